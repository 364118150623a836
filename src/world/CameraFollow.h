#pragma once
// The camera rig: after every frame's updates (after the camera focus system has moved its
// handle) the main camera takes the x and y of `target`, keeping its own z. It sits under the
// street's root, so it stops while the street is hidden and a venue has the camera.

#include "platform/core/Camera.h"
#include "platform/core/Core.h"

namespace Zelvo::Game {

class CameraFollow : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;  // defaults to the own transform
    Platform::Handle<Platform::Camera> camera;     // defaults to the main camera

    void Describe(Platform::Fields& f) override;
    void AfterUpdate() override;
};

}  // namespace Zelvo::Game
