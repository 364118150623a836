#pragma once
// Balloons on strings. Let go anywhere but in a hand, a balloon flies away: it rises ever faster,
// with a flying sound, and once it has left the top of the view and its sound has ended it is
// gone. Given to a character it stays in the hand; pushed out of the hand by another item it flies
// away too; while in a hand it floats upright on its string. A balloon handed out by a cloning group (the balloon seller's bunch) gives its place in
// the bunch back when it is gone, so the seller has it again.
//
// The balloon's object also carries a PhysicsObject, an ItemHoldable and a PhysicsDraggable. While
// it flies it holds its physics object's control without exclusivity; the finger's control is
// exclusive, so a balloon that is caught again stops flying.

#include "audio/AudioQueues.h"
#include "physics/PhysicsObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace Zelvo::Game {

// The shared pool of flying sounds, drawn in turn.
class BalloonAudio : public Platform::Behaviour {
public:
    QueueAudioClip audioClips;

    void Describe(Platform::Fields& f) override;
    Platform::AudioClipRef GetClip() { return audioClips.Fetch(false); }
};

class Balloon : public Platform::Behaviour {
public:
    // The selection-callback priority: after food, holdables and returning content.
    static constexpr int kSelectPriority = 15;

    float acceleration = 1.0f;
    float angleChangeSpeed = 1.0f;  // not used
    Platform::Handle<Platform::AudioSource> audioSource;  // the flying sound
    Platform::Handle<BalloonAudio> audioClips;
    Platform::Handle<Core::PhysicsObject> physicsObject;  // its own, taken when created
    float speed = 0.0f;  // the current rise, world units a frame
    bool isFree = false;
    Platform::Handle<Platform::Transform> startParent;  // recorded when created, not used further
    Platform::Vec3 startPosition{0.0f};
    bool isDying = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Destroyed() override;
    void EveryFrame() override;

    // Starts flying away from where it is.
    void SetFree();
    // Stops flying (held again): the flight's control ends and the sound stops.
    void LostFreedom();
    // Flies off above the view and is gone once its sound has ended.
    Platform::Routine EndRoutine();
    // Whether the balloon's own flight holds its physics object.
    bool ControlsFlight() const;

private:
    bool OnSelectChange(bool isSelected);
    void OnDropUpdate(bool isAdded, bool isReplaced);
    // Gives its place back to the group that handed it out (if any) and destroys the balloon.
    void Vanish();

    Platform::RoutineHandle endRoutine_;
    Platform::Handle<Platform::Behaviour> selectable_;
    Platform::Handle<Platform::Behaviour> holdable_;
    Platform::Event<bool, bool, Platform::SceneObject*>::ListenerId dropListener_ = 0;
};

}  // namespace Zelvo::Game
