/*
 * Derives the view rectangle from the main camera and the screen, and caches it per world. A
 * camera moved after the frame's first call shows up only in the next frame.
 */
#include "world/CameraHelper.h"

#include "platform/core/Camera.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

Bounds CameraHelper::GetWorldBounds() {
    World& w = TheWorld();
    State& s = w.Global<State>();
    const auto frame = static_cast<int64_t>(w.time().frameCount);
    if (s.lastFrameUpdate == frame) return s.bounds;
    // Marked before the camera lookup, so empty bounds are cached for the frame too.
    s.lastFrameUpdate = frame;
    s.bounds = Bounds{};
    if (const Camera* cam = Camera::Main()) {
        const Screen& screen = Screen::Current();
        const Vec3 p = cam->transform().position();
        const float size = cam->orthographicSize;
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
        // On a 1920 x 1080 screen with size 5 the half size is about 8.89 by 5.
        s.bounds = Bounds{Vec3(p.x, p.y, 0.0f), Vec3(aspect * size, size, 0.0f)};
    }
    return s.bounds;
}

bool CameraHelper::Intersects(const Bounds& bounds) {
    const Bounds v = GetWorldBounds();
    const Vec3 a0 = v.Min(), a1 = v.Max(), b0 = bounds.Min(), b1 = bounds.Max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

}  // namespace Zelvo::Game
