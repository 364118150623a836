/*
 * Turns a tap on a menu picture into a tray brought by the cat. OnTouchUp picks the nearest
 * picture and starts DeliveryRoutine, which holds the doorway, puts out a copy of the tray with
 * the same index, walks the cat in, waits until the copy is empty and clears up. trayDishes_
 * records what came with the present tray, while dishes_ keeps what left it, so that later
 * deliveries can take old dishes back. Disabled does the closing work when the routine is cut off
 * midway.
 */
#include "venues/street/FoodDelivery.h"

#include <algorithm>
#include <limits>

#include "audio/AudioPlayer.h"
#include "contents/ObjectGroup.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/SceneObjectExtensions.h"
#include "input/SelectableContent.h"
#include "platform/tween/Tween.h"
#include "world/Doorway.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;
using Core::IObjectGroup;
using Core::InputManager;

ZELVO_REGISTER(FoodDelivery)

namespace {
// The wobble of an ordered picture: six turns there and back, then home.
constexpr int kShakeTurns = 6;
constexpr float kShakeTurnShare = 0.167f - 0.085f;
constexpr float kShakeHomeShare = 0.085f;
}  // namespace

void FoodDelivery::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("catAnimator", catAnimator);
    f("doorway", doorway);
    f("doorOpen", doorOpen);
    f("doorClosed", doorClosed);
    f("foodItems", foodItems);
    f("foodGroups", foodGroups);
    f("itemShakeDuration", itemShakeDuration, 1.0f);
    f("itemShakeValue", itemShakeValue, 1.0f);
    f("itemShakeEaseType", itemShakeEaseType, Ease::Unset);
    f("delay", delay, 1.0f);
    f("leaveDelay", leaveDelay, 1.0f);
    f("maxLooseDishes", maxLooseDishes, 8);
    f("audio", audio);
}

void FoodDelivery::Created() {
    if (!audio) audio.Reset(GetComponent<AudioSource>());
    // A mismatch is only logged here; OnTouchUp turns down a picture whose index has no tray.
    if (foodItems.size() != foodGroups.size())
        Log::Warning("Food delivery has " + std::to_string(foodItems.size()) + " menu pictures and " +
                     std::to_string(foodGroups.size()) + " trays: " + sceneObject().Path());
}

void FoodDelivery::Disabled() {
    // The delivery's routine has stopped with the hatch: nothing of it may stay behind.
    ShowDoor(false);
    SetCatShown(false);
    deliveryRoutine = RoutineHandle();
    // The doorway's flag is shared, so it is cleared only if this delivery set it; otherwise
    // another user's hold would be dropped.
    if (holdsDoorway_) {
        if (Doorway* d = doorway.Get()) d->isBusy = false;
        holdsDoorway_ = false;
    }
    if (SceneObject* tray = foodGroupClone.Get(); tray && !world().IsTearingDown()) {
        // Must come before Destroy: dishes carried off are recognised by no longer being under the
        // tray.
        KeepDeliveredDishes();
        world().Destroy(*tray);
    }
    foodGroupClone.Reset();
    trayDishes_.clear();
}

// Squared distances are enough for comparing. Empty entries are skipped without shifting the
// index, a tie goes to the earlier picture, and -1 means there is none.
int FoodDelivery::NearestItem(Vec3 point) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < foodItems.size(); ++i) {
        const Transform* t = foodItems[i].Get();
        if (!t) continue;
        const float d = ExtensionMethods::DistanceSqr(t->position(), point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void FoodDelivery::OnTouchUp() {
    if (IsDelivering()) return;
    if (const Doorway* d = doorway.Get(); d && d->isBusy) return;
    const int index = NearestItem(InputManager::GetWorldPosition());
    if (index < 0) return;
    if (index >= static_cast<int>(foodGroups.size()) || !foodGroups[index]) {
        Log::Error("No food tray for menu picture " + std::to_string(index) + ": " + sceneObject().Path());
        return;
    }
    deliveryRoutine = StartRoutine(DeliveryRoutine(foodGroups[index]));
    if (AudioSource* a = audio.Get()) a->Play();
    if (Transform* item = foodItems[index].Get()) Shake(*item);
}

void FoodDelivery::Shake(Transform& item) {
    Tweens::Kill(item);
    const float turn = itemShakeDuration * kShakeTurnShare;
    // Delays line the turns up, each starting as the one before ends. The signs alternate, so with
    // a value of 5 the angles -5, 5, -5 and so on add up to 0 after six.
    for (int i = 0; i < kShakeTurns; ++i) {
        const float angle = i % 2 == 0 ? -itemShakeValue : itemShakeValue;
        Tweens::RotateLocalBy(item, Vec3(0.0f, 0.0f, angle), turn).SetDelay(turn * i).SetEase(itemShakeEaseType);
    }
    Tweens::RotateLocal(item, Vec3(0.0f), itemShakeDuration * kShakeHomeShare)
        .SetDelay(turn * kShakeTurns)
        .SetEase(itemShakeEaseType);
}

void FoodDelivery::ShowDoor(bool open) {
    if (SceneObject* o = doorOpen.Get()) o->SetActive(open);
    if (SceneObject* c = doorClosed.Get()) c->SetActive(!open);
}

void FoodDelivery::SetCatShown(bool shown) {
    if (Animator* a = catAnimator.Get()) a->sceneObject().SetActive(shown);
}

// False without an animator, so the routine's waits end at once instead of hanging.
bool FoodDelivery::CatStateRunning() const {
    const Animator* a = catAnimator.Get();
    return a && a->GetCurrentStateInfo(0).normalizedTime < 1.0f;
}

// The tray comes as a handle because it is looked up after the delay, when it may be gone.
Routine FoodDelivery::DeliveryRoutine(Handle<Transform> foodGroup) {
    if (Doorway* d = doorway.Get()) {
        d->isBusy = true;
        holdsDoorway_ = true;
    }
    ShowDoor(false);
    co_await Seconds(delay);

    // The tray, or one of its sub-groups, goes out as a copy; the original stays as it is.
    Transform* trayTransform = foodGroup.Get();
    IObjectGroup* group =
        trayTransform ? Core::SceneObjectExtensions::GetNonComponent<IObjectGroup>(trayTransform->sceneObject()) : nullptr;
    if (!group) {
        // The cat still comes and goes, without a tray: foodGroupClone is empty, so the wait for
        // emptying ends at once.
        Log::Error("Food tray has no object group: " + (trayTransform ? trayTransform->sceneObject().Path() : "(none)"));
    } else {
        SceneObject* tray = &trayTransform->sceneObject();
        // If the random draw yields nothing, the whole tray goes out.
        if (group->HasSubGroups())
            if (IObjectGroup* sub = group->GetRandomSubGroup())
                if (SceneObject* subTray = sub->GetSceneObject()) tray = subTray;
        Transform& from = tray->transform();
        SceneObject& clone = world().Instantiate(*tray, from.parent());
        clone.transform().setLocalPosition(from.localPosition());
        clone.transform().setLocalRotation(from.localRotation());
        clone.transform().setLocalScale(from.localScale());
        foodGroupClone.Reset(&clone);
        trayDishes_.clear();
        for (auto* s : clone.GetComponentsInChildren<Core::SelectableContent>(true))
            trayDishes_.emplace_back(&s->sceneObject());
        // The new tray's dishes are not in dishes_ yet, so only those of former deliveries are
        // considered.
        TakeBackDishes();
        clone.SetActive(true);
    }
    IObjectGroup* cloneGroup =
        foodGroupClone ? Core::SceneObjectExtensions::GetNonComponent<IObjectGroup>(*foodGroupClone) : nullptr;
    const Handle<Behaviour> cloneGroupAlive(dynamic_cast<Behaviour*>(cloneGroup));

    ShowDoor(true);
    AudioPlayer::Play(EAudio::DoorOpen, 0.0f, nullptr, 1.0f, 1.0f);
    SetCatShown(true);
    if (Animator* a = catAnimator.Get()) a->Play(animationWalk, 0, 0.0f);
    // Gives the animator a frame to enter the walk; the former state's progress could otherwise
    // end the wait early.
    co_await NextFrame();
    While walking([this] { return CatStateRunning(); });
    co_await walking;

    // The handle is tested first, so a destroyed group counts as empty and its raw pointer is not
    // touched.
    Until emptied([cloneGroupAlive, cloneGroup] { return !cloneGroupAlive || cloneGroup->IsEmpty(); });
    co_await emptied;
    co_await Seconds(leaveDelay);
    if (SceneObject* tray = foodGroupClone.Get()) {
        KeepDeliveredDishes();
        world().Destroy(*tray);
    }
    foodGroupClone.Reset();
    trayDishes_.clear();
    if (Animator* a = catAnimator.Get()) a->Play(animationLeave, 0, 0.0f);
    co_await NextFrame();
    While leaving([this] { return CatStateRunning(); });
    co_await leaving;

    ShowDoor(false);
    AudioPlayer::Play(EAudio::DoorClose, 0.0f, nullptr, 1.0f, 1.0f);
    SetCatShown(false);
    deliveryRoutine = RoutineHandle();
    // Freed after the door is shut and the cat hidden, so the doorway stays taken for the whole
    // visit.
    if (Doorway* d = doorway.Get(); d && holdsDoorway_) d->isBusy = false;
    holdsDoorway_ = false;
}

// Of three dishes, one destroyed, one still under the tray and one carried off, only the last goes
// into dishes_. With the tray itself gone, each surviving dish counts as carried off.
void FoodDelivery::KeepDeliveredDishes() {
    const SceneObject* tray = foodGroupClone.Get();
    for (const auto& h : trayDishes_)
        if (SceneObject* dish = h.Get(); dish && (!tray || !dish->transform().IsChildOf(tray->transform())))
            dishes_.push_back(h);
    trayDishes_.clear();
}

void FoodDelivery::TakeBackDishes() { Core::TakeBackOldestUnused(dishes_, maxLooseDishes); }

// Handles of destroyed dishes may linger in the list and are not counted.
size_t FoodDelivery::LooseDishCount() const {
    return static_cast<size_t>(std::count_if(dishes_.begin(), dishes_.end(), [](const auto& h) { return static_cast<bool>(h); }));
}

}  // namespace Zelvo::Game
