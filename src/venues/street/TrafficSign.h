#pragma once
// The traffic sign: a sign on a post that the child drags about like any other thing. Grabbed by
// its top, the plate flips over (mirrored) and the drag goes on with the whole sign. The top's
// touch area fires an event hook bound to OnTopSelected.

#include "platform/core/Core.h"

namespace Zelvo::Game {

class TrafficSign : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> sign;  // the plate

    void Describe(Platform::Fields& f) override;
    // Mirrors the plate and hands the running touch to the sign itself, which the finger then drags.
    void OnTopSelected();
};

}  // namespace Zelvo::Game
