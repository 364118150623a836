#include "world/CameraFollow.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

// After the camera focus system, before the sections look at the camera.
ZELVO_REGISTER(CameraFollow, 110)

void CameraFollow::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("camera", camera);
}

void CameraFollow::AfterUpdate() {
    if (!camera) camera.Reset(Camera::Main());
    Camera* cam = camera.Get();
    const Transform& t = target ? *target.Get() : transform();
    if (!cam) return;
    const Vec3 from = t.position();
    Vec3 p = cam->transform().position();
    if (p.x == from.x && p.y == from.y) return;
    p.x = from.x;
    p.y = from.y;
    cam->transform().setPosition(p);
}

}  // namespace Zelvo::Game
