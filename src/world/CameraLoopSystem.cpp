#include "world/CameraLoopSystem.h"

#include <algorithm>

namespace Zelvo::Game {

using namespace Zelvo::Platform;

// After the camera rig has placed the camera.
ZELVO_REGISTER(CameraLoopSystem, 130)

void CameraLoopSystem::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("area", area);
    f("cameraMain", cameraMain);
    f("isClipped", isClipped, false);
}

void CameraLoopSystem::Created() {
    if (const BoxCollider2D* a = area.Get()) areaBounds = a->bounds();
    else Log::Error("CameraLoopSystem " + name() + " has no area");
}

void CameraLoopSystem::AfterUpdate() {
    Camera* cam = cameraMain.Get();
    if (!cam || !area) return;
    // Viewport x over the whole screen: the clipped rectangle itself must not change the measure.
    const Screen& screen = Screen::Current();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
    const float viewWidth = 2.0f * cam->orthographicSize * aspect;
    const float cameraX = cam->transform().position().x;
    float left = (areaBounds.Min().x - cameraX) / viewWidth + 0.5f;
    const float right = (areaBounds.Max().x - cameraX) / viewWidth + 0.5f;
    if (left > 0.0f) {
        left = std::min(left, 1.0f);  // an area right of the view leaves an empty viewport, not a negative one
        cam->rect = Vec4(left, cam->rect.y, 1.0f - left, cam->rect.w);
        isClipped = true;
    } else if (right <= 0.0f && isClipped) {
        cam->rect = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
    }
}

}  // namespace Zelvo::Game
