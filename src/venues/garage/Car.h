#pragma once
// A toy car from the garage, its engine sounds and a keyboard control.
//
// The car keeps to the road band (roadRange: its lowest and highest y). Dragged along the road it
// slides in x only, until the player has pulled upwards by one unit in total: then it follows the
// finger up and off the road. Let go on the road it rolls on with the speed of the last drag
// strokes (their x deltas summed, times speedMultiplier) and slows down by slowFactor units per
// second squared; let go in the air it drops back onto the road. Characters let go over it are
// seated (its Seats, whose seat event is bound to OnSeated): the first starts the engine, which
// idles while the car stands and runs while it rolls; the last to leave stops it. Dropped back
// into the open garage it is parked and its passengers get out.
//
// The scene object carries a rigid body, a PhysicsObject, a CarAudio and the seats.

#include <string>
#include <vector>

#include "characters/Seats.h"
#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class Garage;

// The engine's three sources: the start, the idle loop and the run loop.
class CarAudio : public Platform::Behaviour {
public:
    Platform::Handle<Platform::AudioSource> audioStart, audioIdle, audioRun;
    float crossFadeDuration = 0.5f;

    void Describe(Platform::Fields& f) override;

    // Any of the three plays.
    bool hasEngineStarted() const;
    // The run loop plays.
    bool isEngineRunning() const;

    // Plays the start, and the idle loop from half-way through it; returns the start's length.
    float StartEngine();
    // Fades out the loops that play.
    void StopEngine();
    // Idle down, run up.
    void StartRun();
    // Run down, idle up (only while the run loop plays).
    void StopRun();
    // Fades the source's volume to `target` over `duration` (a silent source is started first
    // when the target is above 0; a fade to 0 stops it at the end). A new fade of a source
    // replaces the one running on it; asked for the same target again, the running one goes on.
    void Fade(Platform::AudioSource& source, float target, float duration);

private:
    struct FadeState {
        Platform::RoutineHandle routine;
        float target = 0.0f;
    };
    Platform::Routine FadeRoutine(Platform::Handle<Platform::AudioSource> source, float target, float duration);
    FadeState& FadeOf(const Platform::AudioSource& source);
    FadeState fades_[4];  // the start, idle and run sources, and any other
};

class Car : public Core::SelectableContent {
public:
    // Strokes whose x deltas make the speed of a car let go.
    static constexpr size_t kSpeedStrokes = 10;
    // The upward pull (world units, in total) that lifts a car off the road.
    static constexpr float kRoadStick = 1.0f;
    // Lifted higher than this, the engine no longer runs.
    static constexpr float kRunHeight = 1.0f;

    Platform::Handle<Garage> garage;
    Platform::Vec2 roadRange{0.0f};  // lowest and highest y of the road band
    float speedMultiplier = 1.0f;    // from the sum of the last strokes to speed
    float maxSpeed = 5.0f;           // kept for content; the rolling is not limited by it
    float slowFactor = 1.0f;         // deceleration, units per second squared
    Platform::Handle<Core::Seats> seats;  // disabled while the car is in the garage
    Platform::Handle<Platform::Rigidbody2D> rigidbody;
    Platform::Handle<CarAudio> audio;
    bool isMovingRight = false;  // kept for content; not used by the motion
    float speed = 0.0f;          // rolling speed along x, units per second
    std::vector<float> speedQueue;  // the x deltas of the last strokes on the road
    bool hasLeftGarage = false;    // the drag has left the garage's return range
    float roadStick = 0.0f;        // upward pull gathered on the road

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;
    void EveryFrame() override;

    Core::PhysicsObject* physicsObject() const { return physicsObject_.Get(); }

    void OnTouch() override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    void OnTouchLeave(bool wasTouching) override;
    // Carried, it is drawn in front of everything it is carried over.
    bool DrawsLiftedWhileSelected() const override { return true; }

    // Landing: the thump of a car on the road (not when it lands on a thing).
    void OnHitGround(bool hitObject);
    // The physics object's position rule: the road band instead of the room's floor.
    Platform::Vec2 OnConstrainPosition(Core::PhysicsRoom& room, Platform::Vec3 position, Platform::Vec3 extents,
                                       float height, Platform::Vec2& floorPosition);
    // The seats' event: the first passenger starts the engine, the last to leave stops it.
    void OnSeated(Core::Seats& seats);

    // The sum of speedQueue times speedMultiplier.
    float StrokeSpeed() const;
    // Draws the car as part of the garage (with the garage's layer and order) or on its own.
    void SetDrawnInside(bool inside, const std::string& layerName, int order);

private:
    void SetSeatsEnabled(bool enabled);
    void FreePassengers();
    void OnSeatedFromContent();

    Platform::Handle<Core::PhysicsObject> physicsObject_;
    std::string ownLayerName_;
    int ownOrder_ = 0;
    bool ownSortingKept_ = false;
};

// Drives a physics engine from the keyboard: right arrow forwards, else left arrow backwards;
// space brakes.
class CarControl : public Platform::Behaviour {
public:
    Platform::Handle<Core::PhysicsEngine> engine;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
};

}  // namespace Zelvo::Game
