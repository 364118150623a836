#pragma once
// The rubbish bin and the creature that lives in it. While the player carries a piece of rubbish
// (an item with a RubbishItem) towards the bin, the creature leans out of it, the further the
// closer the rubbish comes and towards the rubbish's side, and squeaks once it is far enough out.
// Rubbish let go close by and high enough is snatched: it travels into the creature's mouth, on
// into its tummy and is gone, and the creature settles back. Let go close by but too low, the
// creature only shrinks back into the bin.
//
// The creature's pose is not played as a normal animation: the bin drives its animator by hand
// (manual updating) and sets the "Sneak" state on layer 1 to a normalised time taken from the
// distance to the rubbish ("Blend" picks the left or the right lean). The animator has layer 1
// states "None", "Sneak" and "Snatch" (which goes on through its swallow and settle states and
// ends in "None").
//
// The Normal mode (feeding the bin by putting rubbish down beside it) only tracks an item that
// enters the trigger area; nothing chooses it, and while in it the bin does nothing else.

#include <functional>
#include <vector>

#include "audio/AudioQueues.h"
#include "foundation/UniqueQueue.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsProps.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

namespace Zelvo::Game {

// Marks the items the bin's creature is after.
class RubbishItem : public Platform::Behaviour {};

class RubbishBin : public Platform::Behaviour {
public:
    enum class EMode { None = 0, Normal = 1, Sneak = 2 };

    Platform::Handle<Platform::Transform> source;  // the creature's reference point in the bin
    Platform::Handle<Platform::Transform> mouthNode, tummyNode;
    Platform::Handle<Core::TriggerTunnel> trigger;
    QueueBool modeQueue;
    QueueAudioClip squeakClips;
    Platform::AudioClipRef snatchClip;   // as the creature lunges, optional
    Platform::AudioClipRef swallowClip;  // as the rubbish reaches its tummy, optional
    float squeakDelta = 0.4f;
    float feedDistance = 1.0f;
    float sneakDistance = 2.0f;
    float snatchDistance = 1.0f;
    float moveToTummyTime = 1.0f;
    float rewindSpeed = 2.0f;
    std::vector<Platform::Handle<Platform::SceneObject>> disableObjects;
    Platform::Handle<Platform::Animator> animator;  // the creature's; the bin's own when not set

    const int animationNone = Platform::AnimatorStateHash("None");
    const int animationFeedLeft = Platform::AnimatorStateHash("FeedLeft");
    const int animationFeedRight = Platform::AnimatorStateHash("FeedRight");
    const int animationSneak = Platform::AnimatorStateHash("Sneak");
    const int animationSnatch = Platform::AnimatorStateHash("Snatch");

    EMode mode = EMode::Normal;
    Platform::Handle<Platform::Transform> target;
    Platform::Handle<Platform::Collider2D> normalCollider;
    Platform::Handle<Core::PhysicsObject> normalItem;
    bool hasSqueaked = false;

    static constexpr int kLayer = 1;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void EveryFrame() override;

    void Reset();
    void SwitchToSneak();
    void SwitchToNormal();
    void SwitchRandom();
    void UpdateTargetFromSelection();
    // Snatches the target (when `snatch` and it has a physics object) or shrinks back from the
    // pose of `distance`.
    Platform::Routine EndSneakRoutine(bool snatch, float distance);
    void Eat(Platform::SceneObject& obj, std::function<void()> onDone);
    Platform::Routine EatRoutine(Platform::Handle<Core::PhysicsObject> obj, std::function<void()> onDone);
    Platform::Routine SwitchDelayRoutine();
    void OnEnter(Platform::Collider2D& other);
    void OnExit(Platform::Collider2D& other);
    Platform::Routine ClearTargetRoutine();
    // The 3D distance from the source to the target; -1 without a target.
    float DistanceToTarget() const;
    bool IsTargetOnLeftSide() const;
    // The pose for a distance: 1 at the snatch distance, 0 at the sneak distance and beyond.
    float PoseFor(float distance) const;
    // The pose last set (0 while the creature hides).
    float pose() const { return pose_; }

private:
    void SneakStep(float dt);
    void SetPose(float p, float dt);
    bool IsHeld(const Platform::Transform& t) const;
    Platform::RoutineHandle endRoutine_;
    float pose_ = 0.0f;
};

}  // namespace Zelvo::Game
