#pragma once
// The café cat eats what it is fed: food dropped on it (its object carries a FoodDropTarget and a
// collider) makes it play "Eat", make the food's eating sound, drop crumbs at its mouth bite by
// bite and, now and then, say yum. With an auto queue (the cat's own little animations) it eats
// only while it rests in "Idle".
//
//   {"type": "CafeCat", "autoQueue": {"ref": "queue"}, "eatSource": {"ref": "mouth"},
//    "eatParticles": {"ref": "crumbs"}, "eatPitchRange": [0.95, 1.1], "yumAudio": {"ref": "yum"}}

#include "characters/CharacterAnimation.h"
#include "foundation/UniqueQueue.h"
#include "items/FoodTypes.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Game {

class CafeCat : public Platform::Behaviour, public IEater {
public:
    Platform::Handle<AnimationAutoQueue> autoQueue;  // optional
    Platform::Handle<Platform::Transform> eatSource;  // the mouth
    Platform::Handle<Platform::ParticleSystem> eatParticles;  // crumbs
    Platform::Vec2 eatPitchRange{1.0f, 1.0f};
    Platform::Handle<Platform::AudioSource> yumAudio;
    Platform::Vec2 yumPitchRange{1.0f, 1.0f};

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // ---- IEater
    bool GetCanEat() const override;
    // Stops a meal that is going on and starts this one.
    void Eat(EFoodType type, const FoodEmitSettings& settings, int repeat, Platform::Vec2 delayRange) override;

    bool isEating() const { return eatRoutine_.IsRunning(); }
    int idleHash() const { return idleHash_; }
    const QueueBool& yumQueue() const { return yumQueue_; }

private:
    Platform::Routine EatRoutine(EFoodType type, FoodEmitSettings settings, int repeat, Platform::Vec2 delayRange);

    int idleHash_ = 0;
    QueueBool yumQueue_;
    Platform::Handle<Platform::Animator> animator_;
    Platform::RoutineHandle eatRoutine_;
};

}  // namespace Zelvo::Game
