#pragma once
// The food delivery hatch. Its menu shows pictures of what can be ordered; letting go of a touch
// anywhere on the hatch orders the picture nearest to where the finger was (the picture wobbles
// and the order sound plays). The hatch's door closes, and after `delay` seconds it opens and the
// delivery cat walks in (its animator state "Walk") carrying a copy of the tray that belongs to
// the picture (foodGroups[i] for foodItems[i]). The dishes on the tray are an object group: a
// touch takes the nearest one into the finger, and it can be given to a character to eat. Once
// the tray is empty the cat waits `leaveDelay` seconds, the tray goes and the cat walks off
// ("Leave"), and the door closes behind it.
//
// While a delivery runs its doorway is busy, and while the doorway is busy (a delivery, or some
// other user of the door) a touch orders nothing. A tray whose object group has sub-groups
// delivers one of them at random. Switched off mid-delivery, the hatch closes its door, hides the
// cat, frees its doorway and takes the undelivered tray away.
//
// Dishes taken from the trays stay about the street until eaten; of those nobody uses, at most
// maxLooseDishes are kept: each new delivery takes back the oldest beyond that.

#include <vector>

#include "input/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Game {

class Doorway;

class FoodDelivery : public Core::InputBehaviour {
public:
    Platform::Handle<Platform::Animator> catAnimator;
    Platform::Handle<Doorway> doorway;
    Platform::Handle<Platform::SceneObject> doorOpen, doorClosed;
    std::vector<Platform::Handle<Platform::Transform>> foodItems;   // the menu pictures
    std::vector<Platform::Handle<Platform::Transform>> foodGroups;  // the tray of each picture
    float itemShakeDuration = 1.0f;
    float itemShakeValue = 1.0f;  // degrees
    Platform::Ease itemShakeEaseType = Platform::Ease::Unset;
    float delay = 1.0f;
    float leaveDelay = 1.0f;
    int maxLooseDishes = 8;
    Platform::Handle<Platform::AudioSource> audio;  // the order sound, its own when not set

    Platform::RoutineHandle deliveryRoutine;
    Platform::Handle<Platform::SceneObject> foodGroupClone;  // the tray on its way

    const int animationWalk = Platform::AnimatorStateHash("Walk");
    const int animationLeave = Platform::AnimatorStateHash("Leave");

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;

    void OnTouchDown() override {}
    // Orders the picture nearest to the touch, unless a delivery runs or the doorway is busy.
    void OnTouchUp() override;

    bool IsDelivering() const { return deliveryRoutine.IsRunning(); }
    // The index of the menu picture nearest to `point` (squared 3D distance, the first of equal
    // ones); -1 without pictures.
    int NearestItem(Platform::Vec3 point) const;
    Platform::Routine DeliveryRoutine(Platform::Handle<Platform::Transform> foodGroup);
    // The dishes handed out from earlier trays that are still about.
    size_t LooseDishCount() const;

private:
    void Shake(Platform::Transform& item);
    void ShowDoor(bool open);
    void SetCatShown(bool shown);
    bool CatStateRunning() const;
    // Dishes of the tray on its way that have left it join the delivered ones; the oldest unused
    // ones beyond maxLooseDishes are taken back.
    void KeepDeliveredDishes();
    void TakeBackDishes();

    std::vector<Platform::Handle<Platform::SceneObject>> trayDishes_;  // of the tray on its way
    std::vector<Platform::Handle<Platform::SceneObject>> dishes_;      // delivered, oldest first
    bool holdsDoorway_ = false;
};

}  // namespace Zelvo::Game
