#pragma once
// Behaviours that make plain scene objects into sources, containers and drop spots:
//   ContentsObject      a container that a tap opens and closes; its contents show only when open
//   ContentCloner       a source that puts a fresh clone of an item into the finger
//   SelfClonableContent an item that leaves a copy of itself in place when it is picked up
//   ContentPositioner   a drop spot that snaps a physics object let go on it to a point
//   ReturnContent       an item that goes back to where it started when it is let go

#include <vector>

#include "foundation/UniqueQueue.h"
#include "items/ItemHoldable.h"
#include "input/InputManager.h"
#include "physics/PhysicsObject.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Core {

class ContentsObject : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SceneObject> shared;  // shown in both states
    Platform::Handle<Platform::SceneObject> open;
    Platform::Handle<Platform::SceneObject> closed;
    float padding = 0.0f;
    Platform::Handle<Platform::SceneObject> contents;  // shown only while open
    bool allowManual = true;                           // a tap toggles it
    bool startsOpen = false;
    Platform::Event<bool> stateEvent;  // raised with the new open state

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    bool isOpen() const { return open && open->activeSelf(); }
    void ChangeState(bool isOpen, bool invokeCallback);
    void SetAllowManual(bool allow) { allowManual = allow; }

    // Relative to the object's position; zero until computed.
    const Platform::Bounds& boundsOpen() const { return boundsOpen_; }
    const Platform::Bounds& boundsClosed() const { return boundsClosed_; }
    // The object had its own box collider, which is then never resized.
    bool ignoreAutoChange() const { return ignoreAutoChange_; }
    Platform::BoxCollider2D* box() const { return box_.Get(); }

private:
    Platform::Handle<Platform::BoxCollider2D> box_;
    bool ignoreAutoChange_ = false;
    Platform::Bounds boundsOpen_, boundsClosed_;
};

class ContentCloner : public InputBehaviour {
public:
    int maxClones = -1;  // -1: unlimited
    bool destroyGoOnEmpty = false;
    // The visible stock: with limited clones, the first ones go off as clones are taken.
    std::vector<Platform::Handle<Platform::SceneObject>> visuals;
    bool parentToRoot = true;
    Platform::Handle<Platform::SceneObject> sourceObject;
    std::vector<Platform::Handle<Platform::SceneObject>> sourceObjects;  // when sourceObject is none
    Platform::AudioClipRef audioClip;
    QueueInt indices;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}

private:
    void Reduce();
};

class SelfClonableContent : public InputBehaviour {
public:
    int maxClones = -1;  // -1: unlimited
    bool parentToRoot = true;
    // A hidden, untouched copy from which every later copy is made.
    Platform::Handle<SelfClonableContent> cleanCopy;
    // How many of the items taken away may lie about unused (negative: no limit): taking one more
    // takes back the oldest nobody uses, so that a source without a count cannot fill the world.
    int maxLooseCopies = 8;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}

protected:
    // A copy of the clean copy (or of this object) in the source's place, named as the source.
    SelfClonableContent* MakeCopy();

private:
    // On the clean copy: notes `taken` and takes back the oldest unused items beyond the limit.
    void KeepTaken(Platform::SceneObject& taken);
    std::vector<Platform::Handle<Platform::SceneObject>> taken_;  // oldest first
};

class ContentPositioner : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> target;  // the snap point
    std::vector<Platform::Handle<PhysicsObject>> restrictTo;  // empty: every physics object

    void Describe(Platform::Fields& f) override;
    void EveryFrame() override;

private:
    Platform::Routine Snap(Platform::Handle<PhysicsObject> object);
};

class ReturnContent : public Platform::Behaviour {
public:
    static constexpr int kSelectPriority = 10;
    static constexpr float kMinDuration = 0.1f;

    bool isRemoteControlled = false;  // while set, a release does not send it home
    bool resetReturnOnEnable = true;
    Platform::Ease easeType = Platform::Ease::OutQuad;
    float speed = 5.0f;  // units per second; not above 0: returns at once

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Destroyed() override;

    void Return();
    void ReturnInstant();

    Platform::Vec3 returnPoint() const { return returnPoint_; }
    float returnDuration() const { return returnDuration_; }
    bool isReturning() const { return tween_.IsActive(); }

private:
    void Remember();
    void Arrived();

    Platform::Handle<Platform::Behaviour> selectable_;
    Platform::Vec3 returnPoint_{0.0f};
    Platform::Quat returnAngles_{1.0f, 0.0f, 0.0f, 0.0f};
    Platform::Handle<Platform::Transform> parent_;
    float returnDuration_ = 0.0f;
    Platform::Tween tween_;
};

// Sends a held item back home when another item pushes it out of a hand: one frame after the
// item leaves a hand because it was replaced, its ReturnContent returns it. Needs ItemHoldable and
// ReturnContent on the same object.
class HoldableReturn : public Platform::Behaviour {
public:
    void Created() override;
    void Destroyed() override;

private:
    void OnDropUpdate(bool isAdded, bool isReplaced);
    Platform::Routine ReturnNextFrame();
    Platform::Handle<Game::ItemHoldable> holdable_;
    uint64_t listener_ = 0;
};

}  // namespace Zelvo::Core
