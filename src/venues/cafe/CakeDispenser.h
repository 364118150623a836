#pragma once
// The cake stand: a tap plays its animation, whose events push out a cake slice (Spawn) and
// sound (PlayAudio). The stand owns at most maxDispsend slices that lie where it put them; the
// oldest goes when one more is pushed out, and a slice the player touches is the player's.
// CakeCleanup clears the slices of its stands (for an event hook).
//
//   {"type": "CakeDispenser", "sliceObject": {"ref": "slice"}, "spawnForceMin": [-1.5, 1],
//    "spawnForceMax": [-0.5, 2], "audioClip": "CakePush"}     // beside a legacy Animation

#include <vector>

#include "input/InputManager.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"

namespace Zelvo::Game {

class CakeDispenser : public Core::InputBehaviour {
public:
    Platform::Handle<Core::PhysicsObject> sliceObject;  // the inactive slice every slice is cloned from
    Platform::Vec2 spawnForce{0.0f};  // not used by the stand
    Platform::Vec2 spawnForceMin{0.0f};
    Platform::Vec2 spawnForceMax{0.0f};
    int maxDispsend = 10;  // most slices that belong to the stand at once
    Platform::AudioClipRef audioClip;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}

    // Animation events of the stand's own clip.
    void Spawn();
    void PlayAudio();
    // Destroys the slices that still belong to the stand.
    void Cleanup();

    Core::PhysicsObject* slice() const { return slice_.Get(); }
    const std::vector<Platform::Handle<Platform::Transform>>& slices() const { return slices_; }

private:
    Platform::Handle<Platform::Animation> animation_;
    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Core::PhysicsObject> slice_;
    std::vector<Platform::Handle<Platform::Transform>> slices_;
};

class CakeCleanup : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<CakeDispenser>> cakes;

    void Describe(Platform::Fields& f) override;
    void Cleanup();
};

}  // namespace Zelvo::Game
