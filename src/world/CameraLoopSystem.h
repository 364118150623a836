#pragma once
// Cuts the camera's viewport at an area's left edge: while the area's left edge lies inside the
// view, the camera draws only from there to the right of the screen; once the area has left the
// view to the left, the whole screen again.

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class CameraLoopSystem : public Platform::Behaviour {
public:
    Platform::Handle<Platform::BoxCollider2D> area;  // set on the scene object
    Platform::Handle<Platform::Camera> cameraMain;   // set on the scene object
    Platform::Bounds areaBounds;                     // the area's bounds, taken when created
    bool isClipped = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
};

}  // namespace Zelvo::Game
