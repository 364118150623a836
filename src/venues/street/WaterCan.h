#pragma once
// The watering can. Held by the player at least minHeight (0.5) above its ground point, it tips
// over to rotateAngle degrees about the screen axis, and once tipped its water pours and the
// pouring sound plays; the water falls onto the spot under the can (waterFloor, moved there every
// frame while the can is held high). Let go, it stops pouring and tips back in half the time.
// Held lower, it keeps whatever it was doing.
//
// The water is a particle system whose particles die where they hit a collider of its collision
// layers (the water floor, the tree it waters).

#include "physics/PhysicsObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Core {
class SelectableContent;
}

namespace Zelvo::Game {

class WaterCan : public Platform::Behaviour {
public:
    static constexpr float kMinHeight = 0.5f;

    Platform::Handle<Core::PhysicsObject> physicsObject;  // its own, taken when created
    float rotateAngle = 45.0f;
    float rotateDuration = 0.25f;
    Platform::Handle<Platform::ParticleSystem> water;
    Platform::Handle<Platform::Transform> waterFloor;
    Platform::Handle<Platform::AudioSource> audio;  // its own, taken when created
    Platform::Tween rotateTween;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    bool IsHeld() const;
    bool IsTilting() const { return rotateTween.IsActive(); }
    bool IsPouring() const;

private:
    Platform::Handle<Core::SelectableContent> selectable_;
};

}  // namespace Zelvo::Game
