#pragma once
// One of the playable characters. A character is a physics object (grabbed, dragged, dropped,
// falling until it lands) that also owns its animator and plays named animations, finds its body
// parts by name, and reacts to being picked up, let go and landing.
//
// Its scene object's name is its identity (an ECharacter name, exactly). Below `nodeRoot` every
// transform is named after an ECharacterNode ("Hand_Left" finds HandLeft). Its parent when it is
// created is its container: while the character's parent is the container it is free; seats and
// vehicles re-parent it, and FreeOurself (or the next pick-up) brings it home.
//
// The drawn parts share the node hierarchy, so pieces that are no body part (the clothing slots,
// the eyes and ears that clothing may hide) sit among the nodes; they carry CharacterNodeIgnore,
// and the node search passes over them and their children.

#include <optional>
#include <unordered_map>

#include "audio/AudioQueues.h"
#include "characters/CharacterTypes.h"
#include "characters/ICharacter.h"
#include "characters/ICharacterHands.h"
#include "foundation/UniqueQueue.h"
#include "items/FoodTypes.h"
#include "input/InputManager.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Game {

class CharacterContainer;

struct QueueAdmire : UniqueQueueObject<EAdmire> {};

// Marks a transform below a character's node root that is no body part: the node search passes
// over it and its children instead of reporting it.
class CharacterNodeIgnore : public Platform::Behaviour {};

class Character : public Core::PhysicsObject, public Core::IInputTarget, public ICharacter, public IEater {
public:
    ECharacter type = ECharacter::Any;
    bool canEat = false;
    bool isLarge = false;
    Platform::Handle<Platform::Transform> nodeRoot;
    Platform::Handle<Platform::Transform> visualRoot;
    Platform::Vec2 visualOffset{0.0f};
    Platform::Handle<Platform::Collider2D> mouthCollider;
    // Eating, drinking and admiring tuning.
    Platform::Handle<Platform::ParticleSystem> eatParticles;
    Platform::Vec2 eatPitchRange{1.0f};
    Platform::Vec2 drinkPitchRange{1.0f};
    Platform::Vec2 drinkSoupPitchRange{1.0f};
    Platform::Vec2 drinkSoupDelayRange{1.0f};
    Platform::Handle<Platform::AudioSource> yumAudio;
    Platform::Vec2 yumPitchRange{1.0f};
    Platform::Vec2 admireDelayRange{1.0f};
    QueueAudioClip admireAudioQueue;
    QueueAdmire admireQueue;
    Platform::Vec2 admirePitchRange{1.0f};
    Platform::Handle<Platform::Animator> animator;
    Platform::Handle<Platform::Transform> container;
    ECharacterAnimation lastPlayedAnimation = ECharacterAnimation::None;
    std::optional<ECharacterAnimation> overrideDefaultAnim;
    QueueInt scareIndices;
    QueueInt reactionIndices;
    QueueInt clothReactionsIndices;
    QueueInt headBobIndicies;
    QueueBool reactQueue;
    QueueBool yumQueue;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;
    void Destroyed() override;
    bool IsCharacter() const override { return true; }

    // ---- Identity and places
    bool IsLarge() const { return isLarge; }
    // True while the parent is the container (for a character without one: while it has no parent).
    bool IsFree() const;
    // The body part; raises "Failed to get transform from node: " + name when it was not found.
    Platform::Transform& GetNode(ECharacterNode node) const;
    bool HasNode(ECharacterNode node) const { return nodes_.contains(node); }
    Platform::Collider2D* GetMouthCollider() const { return mouthCollider.Get(); }
    // The container behaviour on `container`, or null.
    CharacterContainer* GetContainer() const;

    // ---- ICharacter
    Platform::SceneObject& GetSceneObject() override { return sceneObject(); }
    Platform::Transform& GetTransform() override { return transform(); }
    Platform::Collider2D* GetCollider() override { return collider(); }
    Platform::Vec3 GetCenter() override;

    // ---- Animation
    // Plays the state named after `animation`: None does nothing unless forced (then the empty
    // state plays); Default gives way to the override when one is set. Switches the animator on.
    void PlayAnimation(ECharacterAnimation animation, float transitionTime = 0.0f, int layer = 0, bool force = false);
    // Whether a clip named after `animation` plays on `layer`; with no clip playing, returnTrueOnNone.
    bool IsAnimationPlaying(ECharacterAnimation animation, int layer = 0, bool returnTrueOnNone = false) const;
    void StopAnimation(int layer = 0);
    void SetAnimationOverride(ECharacterAnimation animation) { overrideDefaultAnim = animation; }
    // Clears the override; when it is what layer 0 shows, plays Default.
    void ClearAnimationOverride();
    void SetPlaybackSpeed(float speed);
    void ResetPlaybackSpeed() { SetPlaybackSpeed(1.0f); }
    // Switches the animator off; the next PlayAnimation switches it on again.
    void DisableAnimator();

    // The look the character rests in: its seat's animation while it sits on a seat set for
    // characters, Default otherwise.
    ECharacterAnimation RestingAnimation() const;

    // ---- Idle reactions: only while Default plays on layer 0.
    void PlayScareAnimation();
    void PlayReactAnimation();
    void PlayHeadBobAnimation();
    void PlayClothReaction();

    // ---- Hands
    ICharacterHands* GetHands() const { return hands_.Get() ? hands_iface_ : nullptr; }
    // Nothing more can be put into the hands.
    void DisableHoldable();

    // ---- Places and falling
    // Back to the container, keeping the world position; with playAnimation, plays Default
    // (forceDefault, or on the floor) or Fall, forced.
    void FreeOurself(bool playAnimation = true, bool forceDefault = false);
    // Plays `animation` (Default for None) at once and makes held items touchable again.
    void EndFall(ECharacterAnimation animation);

    // ---- Eating, drinking and admiring (CharacterEating.cpp)
    bool GetCanEat() const override { return canEat; }
    // Stops a running meal (without its end steps) and starts this one.
    void Eat(EFoodType foodType, const FoodEmitSettings& settings, int repeat, Platform::Vec2 delayRange) override;
    // Each stops a running drink or soup and starts its own.
    void Drink(EDrink drink);
    void DrinkSoup();
    // The admiring reaction to new clothing: a sound, an animation, both or nothing, after a delay.
    void ReactToClothing();
    // Hooks the admiring reaction to the clothing target's update hook; part of creation.
    void BindClothingReaction();
    bool IsEating() const { return eatRoutine.IsRunning(); }
    bool IsDrinking() const { return drinkRoutine.IsRunning(); }
    Platform::RoutineHandle eatRoutine;
    Platform::RoutineHandle drinkRoutine;

    // ---- IInputTarget
    void OnTouchDown() override;
    void OnTouchUp() override;

private:
    Platform::Routine PickupRoutine();
    void FindNodes(Platform::Transform& t);
    void PlayIdleReaction(QueueInt& queue);
    void SetHeldItemsTouchable(bool touchable);
    Platform::Routine EatRoutine(EFoodType foodType, FoodEmitSettings settings, int repeat, Platform::Vec2 delayRange);
    Platform::Routine DrinkRoutine(EDrink drink);
    Platform::Routine DrinkSoupRoutine();
    void EndDrink();
    Platform::Routine AdmireRoutine(EAdmire admire);

    std::unordered_map<ECharacterNode, Platform::Handle<Platform::Transform>> nodes_;
    Platform::Handle<Platform::Behaviour> hands_;
    ICharacterHands* hands_iface_ = nullptr;
    HitGroundId hitGroundId_ = 0;
    bool registered_ = false;
};

}  // namespace Zelvo::Game
