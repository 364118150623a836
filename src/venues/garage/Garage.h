#pragma once
// The garage on the street and the toy cars it holds.
//
// A tap on the garage rolls its door up (a tween of the door's local position) and, while it has
// a car to show, puts the next one on the parking spot (first in the order of `cars`). The player drags the car out; the door
// rolls down by itself a little later. A car dropped back into the open garage is parked there
// (the garage's active car again), and the next time the door closes with it inside it goes back
// into the queue of cars to show. The queue does not refill by itself: a car that was driven away
// is offered again only once it has been parked, so with every car out the garage opens empty.
//
// The parked car is drawn as part of the garage (between its back wall and its door: the car's
// sorting group is switched to insideSortingLayerName / insideSortingOrder while it stands
// inside), so the closing door covers it while a car passing on the road is drawn in front.

#include <string>
#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

class Garage : public Core::InputBehaviour {
public:
    Platform::Handle<Platform::Transform> door;  // the roll-up door
    float openLength = 6.0f;                     // local y of the open door
    float openTime = 1.0f;
    Platform::Ease openEaseType = Platform::Ease::Unset;
    float closeTime = 0.5f;
    Platform::Ease closeEaseType = Platform::Ease::Unset;
    // The parking spot: a car parented to it counts as being in the garage.
    Platform::Handle<Platform::Transform> carStartNode;
    std::vector<Platform::Handle<Platform::SceneObject>> cars;
    float returnRange = 2.0f;     // how close to the garage's middle a car must be let go to be parked
    float autoCloseDelay = 1.5f;  // the door closes this long after a car was taken out
    std::string insideSortingLayerName = "Background";
    int insideSortingOrder = 2;

    Platform::Handle<Platform::Collider2D> collider;  // its own, taken when created
    bool isOpen = false;                              // the door is fully open
    QueueSceneObject carQueue;                        // the cars to show, without automatic refill
    Platform::Handle<Platform::SceneObject> activeCar;  // the car standing in the open garage
    Platform::Tween tween;                              // the running door tween
    Platform::RoutineHandle closeRoutine;               // the pending delayed close

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // A tap toggles the door; touch up does nothing.
    void OnTouchDown() override;
    void OnTouchUp() override {}

    // Nothing while the door moves or a delayed close is pending.
    void Open();
    // Nothing while the door moves.
    void Close();
    Platform::Routine CloseDelayedRoutine();

    bool IsOpen() const { return isOpen; }
    bool IsInGarage(const Platform::SceneObject& car) const;
    // The x-y distance from the middle of the garage's collider to `position` is at most returnRange.
    bool IsInReturnRange(Platform::Vec3 position) const;

    // The car leaves the garage: under the root of its hierarchy, and the door closes after
    // autoCloseDelay. Only the active car can be taken; false (with a warning) for any other.
    bool Take(Platform::SceneObject& car);
    // The car is parked on the parking spot and becomes the active car; a different car standing
    // in the garage goes back into the queue.
    void Return(Platform::SceneObject& car);

private:
    void PutBack(Platform::SceneObject& car);
    void ShowInside(Platform::SceneObject& car, bool inside) const;
};

}  // namespace Zelvo::Game
