#pragma once
// The root of the street scene. Hidden while a venue is open (Deactivate) and shown again when
// the player comes back (Activate); the main camera's position is kept across the switch.
// Registered as a system when created, and never removed.

#include "foundation/Systems.h"

namespace Zelvo::Game {

class RootScene : public Platform::Behaviour, public Core::ISystem {
public:
    // Where the main camera stood when the street was hidden.
    Platform::Vec3 cameraPosition{0.0f};

    // The camera position used while the street is hidden.
    static constexpr Platform::Vec3 kHiddenCameraPosition{0.0f, 7.68f, -10.0f};

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Moves the main camera to cameraPosition, then activates this scene object.
    void Activate();
    // Keeps the main camera's position in cameraPosition, moves the camera to
    // kHiddenCameraPosition, then deactivates this scene object.
    void Deactivate();
};

}  // namespace Zelvo::Game
