/*
 * Rolls the door and hands out cars from a queue. Open fetches a car and starts the door tween;
 * the car itself calls Take when grabbed, which starts the delayed close, and Return when dropped
 * back. When a close completes, a car still inside goes back into the queue. A running tween
 * blocks both Open and Close, a pending delayed close blocks Open, and activeCar names the only
 * car that Take accepts.
 */
#include "venues/garage/Garage.h"

#include "audio/AudioPlayer.h"
#include "platform/render/SpriteRenderer.h"
#include "venues/garage/Car.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;

ZELVO_REGISTER(Garage)

void Garage::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("door", door);
    f("openLength", openLength, 6.0f);
    f("openTime", openTime, 1.0f);
    f("openEaseType", openEaseType, Ease::Unset);
    f("closeTime", closeTime, 0.5f);
    f("closeEaseType", closeEaseType, Ease::Unset);
    f("carStartNode", carStartNode);
    f("cars", cars);
    f("returnRange", returnRange, 2.0f);
    f("autoCloseDelay", autoCloseDelay, 1.5f);
    f("insideSortingLayerName", insideSortingLayerName, std::string("Background"));
    f("insideSortingOrder", insideSortingOrder, 2);
    f("isOpen", isOpen, false);
    f("activeCar", activeCar);
    f.method("Open", &Garage::Open);
    f.method("Close", &Garage::Close);
}

void Garage::Created() {
    collider.Reset(GetComponent<Collider2D>());
    carQueue.SetupFrom(cars);
    // The cars are shown in the order the garage lists them (not shuffled: the garage draws
    // nothing from the shared random generator when the street starts), and not refilled.
    carQueue.autoRefill = false;
    carQueue.FillQueueFromData();
    for (const Handle<SceneObject>& h : cars) {
        SceneObject* car = h.Get();
        if (!car) continue;
        // A car whose garage content leaves unset belongs to the garage that lists it.
        if (Car* c = car->GetComponent<Car>(); c && !c->garage) c->garage.Reset(this);
        car->SetActive(false);
    }
}

void Garage::OnTouchDown() {
    if (IsOpen()) Close();
    else Open();
}

void Garage::Open() {
    if (tween.IsActive() || closeRoutine.IsRunning()) return;
    if (Handle<SceneObject> next = carQueue.Fetch(false)) {
        SceneObject& car = *next;
        if (const Transform* spot = carStartNode.Get()) car.transform().setPosition(spot->position());
        car.SetActive(true);
        activeCar = next;
        ShowInside(car, true);
        // Close switched the collider off, so a car shown again needs it back on.
        if (Collider2D* c = car.GetComponent<Collider2D>()) c->setEnabled(true);
    }
    AudioPlayer::Play(EAudio::GarageDoorOpen);
    Transform* d = door.Get();
    if (!d) {
        isOpen = true;
        return;
    }
    // The flag changes only when the tween ends, so a car dropped while the door is still rising
    // is not parked.
    tween = Tweens::MoveLocal(*d, Vec3(0.0f, openLength, 0.0f), openTime).SetEase(openEaseType).OnComplete([this] {
        isOpen = true;
    });
}

void Garage::Close() {
    if (tween.IsActive()) return;
    // Switched off as the door starts to move, not once it is shut, so the car cannot be hit
    // behind the falling door.
    if (SceneObject* car = activeCar.Get())
        if (Collider2D* c = car->GetComponent<Collider2D>()) c->setEnabled(false);
    AudioPlayer::Play(EAudio::GarageDoorClose);
    auto closed = [this] {
        isOpen = false;
        // A delayed close still waiting would shut the door on the next car shown.
        closeRoutine.Stop();
        // Only a car still parented to the spot goes back into the queue. The reset that follows
        // also covers an active car that is not.
        if (SceneObject* car = activeCar.Get(); car && IsInGarage(*car)) PutBack(*car);
        activeCar.Reset();
    };
    Transform* d = door.Get();
    if (!d) {
        closed();
        return;
    }
    tween = Tweens::MoveLocal(*d, Vec3(0.0f), closeTime).SetEase(closeEaseType).OnComplete(closed);
}

Routine Garage::CloseDelayedRoutine() {
    co_await Seconds(autoCloseDelay);
    // No longer pending: the close it starts must not stop this routine.
    closeRoutine = RoutineHandle();
    Close();
}

bool Garage::IsInGarage(const SceneObject& car) const {
    const Transform* spot = carStartNode.Get();
    // The parent decides, not the distance: Take ends this state by moving the car under the root,
    // and Return restores it.
    return spot && car.transform().parent() == spot;
}

bool Garage::IsInReturnRange(Vec3 position) const {
    const Collider2D* c = collider.Get();
    const Vec3 centre = c ? c->bounds().center : transform().position();
    // Depth is ignored and the edge counts as inside. With a range of 2, a point 1.5 across and 1
    // up is about 1.8 away and is accepted.
    return glm::distance(Vec2(centre), Vec2(position)) <= returnRange;
}

bool Garage::Take(SceneObject& car) {
    if (activeCar.Get() != &car) {
        Log::Warning("Car is not active car in garage, can't take it out!");
        return false;
    }
    Transform& t = car.transform();
    // From here on IsInGarage is false for the car, so the coming close does not queue it. A car
    // that is its own root stays where it is.
    if (Transform* root = t.root(); root && root != &t) t.SetParent(root, true);
    ShowInside(car, false);
    // Were the car still active, the delayed close would switch off its collider while the player
    // is using it.
    activeCar.Reset();
    closeRoutine = StartRoutine(CloseDelayedRoutine());
    return true;
}

void Garage::Return(SceneObject& car) {
    // The pending close was meant for the car leaving. With it stopped, an open door that is not
    // already moving stays up until the next tap.
    closeRoutine.Stop();
    // Must come before activeCar is overwritten, or the other car would be left on the spot and
    // out of the queue. The car being returned is excluded, so it is not queued while it is
    // parked.
    if (SceneObject* other = activeCar.Get(); other && other != &car && IsInGarage(*other)) PutBack(*other);
    if (Transform* spot = carStartNode.Get()) {
        car.transform().SetParent(spot, true);
        car.transform().setPosition(spot->position());
    }
    activeCar.Reset(&car);
    ShowInside(car, true);
}

void Garage::PutBack(SceneObject& car) {
    // With automatic refill off, this is what makes the car available to a later Open.
    carQueue.Recycle(Handle<SceneObject>(&car));
    car.SetActive(false);
    if (activeCar.Get() == &car) activeCar.Reset();
}

void Garage::ShowInside(SceneObject& car, bool inside) const {
    if (Car* c = car.GetComponent<Car>()) c->SetDrawnInside(inside, insideSortingLayerName, insideSortingOrder);
}

}  // namespace Zelvo::Game
