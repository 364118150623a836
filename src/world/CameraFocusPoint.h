#pragma once
// A spot worth settling the view on: on its first frame it hands its transform to the camera
// focus system and removes itself (the behaviour, not its scene object).

#include "platform/core/Core.h"

namespace Zelvo::Game {

class CameraFocusPoint : public Platform::Behaviour {
public:
    void FirstFrame() override;
};

}  // namespace Zelvo::Game
