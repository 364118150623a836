#pragma once
// Around the soup pot: the cat cook, the serving of soup, and the dining room's furniture.
//
//   CatRestaurant   the cook: stirs at random intervals, says yum to added ingredients now and
//                   then, puffs black smoke when the pot does, and fills bowls on request
//   PotBowl         a soup bowl: steams while filled; emptied when a character has it in hand
//   PotBowlFiller   the serving spot: moves each bowl put on it to the fill point and has the
//                   cook fill it, one bowl at a time in arrival order
//   Table           shows the cloth dragged onto it
//   TableCloth      a cloth dragged by the finger; let go, it lies on the table below or is gone
//   Candle          a tap lights it or blows it out
//   BreadDispenser  a tap pushes out one slice of bread at a time

#include <deque>
#include <functional>
#include <vector>

#include "audio/AudioQueues.h"
#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Ease.h"
#include "venues/restaurant/Pot.h"

namespace Zelvo::Core {
class PhysicsDraggable;
class PhysicsObject;
class SpriteAlphaTransition;
}  // namespace Zelvo::Core

namespace Zelvo::Game {

class ItemHoldable;

ZELVO_ENUM(ETableClothType, int, Red = 0, Green = 1, White = 2, Blue = 3, SemiRed = 4, BlueSquare = 5)

class CatRestaurant : public Platform::Behaviour {
public:
    ZELVO_NESTED_ENUM(EAnimation, int, Stir1 = 0, Stir2 = 1, Stir3 = 2, Stir4 = 3, Yum = 4, Serve = 5)

    Platform::Handle<Pot> pot;
    Platform::Vec2 animationPlayDelay{1.0f, 1.0f};  // seconds between stirs (min, max)
    QueueFloat animationSpeeds;
    QueueBool yumChance;
    std::vector<EPotIngredient> yumIgnore;
    Platform::Handle<Core::SpriteAlphaTransition> smokeEffect;
    float smokeFadeInDuration = 1.0f;
    float smokeWaitDuration = 2.0f;
    QueueAudioClip admireClips;
    Platform::Handle<Platform::Animator> animator;  // its own, taken when created
    bool isBusy = false;
    QueueInt stirQueue;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Destroyed() override;

    void OnIngredientAdded(EPotIngredient ingredient);
    void OnPotEffect(EPotEffect effect);
    // Fills a bowl: waits while the cat is busy, then plays Serve; its events call the two.
    void PlayServeAnimation(std::function<void()> onFilled, std::function<void()> onDone);

    // Animation events of the cat's clips.
    void OnServeFilled();
    void OnServeDone();
    void OnYumDone();
    void PlaySmokeEffect();
    void PlayAdmireAudio();

    static const char* StateName(EAnimation a);

private:
    Platform::Routine PlayDelayed(EAnimation animation, bool becomeBusy);
    Platform::Routine PlayStirAnimationRoutine();
    Platform::Routine SmokeRoutine();

    std::function<void()> onServeFilled_, onServeDone_;
    Platform::Handle<Pot> listeningPot_;
    Platform::Handle<PotAnimator> listeningAnimator_;
    Pot::ListenerId addListener_ = 0;
    Platform::Event<EPotEffect>::ListenerId effectListener_ = 0;
};

class PotBowl : public Platform::Behaviour {
public:
    Platform::Handle<Platform::ParticleSystem> heatSystem;  // the steam
    // The soup in the bowl, shown while it is filled.
    Platform::Handle<Platform::SceneObject> soup;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    bool isFilled() const;
    void FillBowl();
    // The soup is gone: no steam, no soup, and no longer a drink.
    void EmptyBowl();

private:
    Platform::Handle<ItemHoldable> holdable_;
    uint64_t dropListener_ = 0;
};

class PotBowlFiller : public Platform::Behaviour {
public:
    Platform::Handle<CatRestaurant> cat;
    Platform::Handle<Platform::Transform> fillNode;
    float moveDuration = 0.5f;
    Platform::Ease moveEaseType = Platform::Ease::OutQuad;
    Platform::AudioClipRef audioServe;
    bool isBusy = false;
    std::vector<Platform::Handle<PotBowl>> bowls;  // waiting, first in first out
    Platform::Handle<PotBowl> activeBowl;
    Platform::Handle<Core::PhysicsObject> nextObj;  // entered and not settled yet

    void Describe(Platform::Fields& f) override;
    void EveryFrame() override;
    void Disabled() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    void StartFillRoutine(PotBowl& bowl);

private:
    Platform::Routine FillRoutine(Platform::Handle<PotBowl> bowl);
    static void SetDraggable(PotBowl& bowl, bool enabled);
};

class Table : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<Platform::SceneObject>> cloths;  // by ETableClothType value

    void Describe(Platform::Fields& f) override;
    void PlaceCloth(ETableClothType type);
};

class TableCloth : public Core::SelectableContent {
public:
    ETableClothType type = ETableClothType::Red;

    void Describe(Platform::Fields& f) override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    void OnTouchLeave(bool wasTouching) override;
    bool DrawsLiftedWhileSelected() const override { return true; }
};

class Candle : public Core::InputBehaviour {
public:
    std::vector<Platform::Handle<Platform::ParticleSystem>> lit;  // the flames
    Platform::Handle<Platform::ParticleSystem> smoke;
    Platform::Vec3 touchedPosition{0.0f};
    Platform::AudioClipRef audioLight;  // optional sounds of lighting and blowing out
    Platform::AudioClipRef audioBlow;

    void Describe(Platform::Fields& f) override;
    void OnTouchDown() override;
    void OnTouchUp() override;
    bool IsLit() const;
};

class BreadDispenser : public Core::InputBehaviour {
public:
    Platform::Handle<Core::PhysicsObject> sliceObject;  // inactive; the template of each slice
    Platform::Vec2 spawnForce{0.0f};
    Platform::Handle<Core::PhysicsObject> slice;  // the last slice while it is inside the box

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void OnTouchDown() override;
    void OnTouchUp() override {}
    // The animation event that pushes the slice out.
    void SpawnBread();

private:
    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Platform::Animation> animation_;
};

}  // namespace Zelvo::Game
