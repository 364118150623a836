// The garage and its cars on a small scene (the real garage template on a street-like room): the
// door and the queue of cars, the road that holds a car until it is pulled up, the rolling after a
// fling, parking, and the engine's cross-fades.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "physics/PhysicsObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "venues/garage/Car.h"
#include "venues/garage/Garage.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsEngine;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::Car;
using Zelvo::Game::CarAudio;
using Zelvo::Game::Garage;
using Zelvo::Testing::TestWorld;

namespace {

// The garage at the origin on the back edge of a floor band from 0.15 to 3.85; its road band runs
// from 3.0 to 3.75 and its touch area from x -3 to 3, y 3.7 to 6.9 (middle at y 5.3).
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 4.6, -10]}, "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Systems", "components": [{"type": "InputManager"}]},
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"},
     "clips": ["CarHitGround", "GarageDoorOpen", "GarageDoorClose", "GenericGrab", "GenericDrop"]}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Room", "layer": 2, "transform": {"position": [0, 2, 0]},
   "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [60, 4]}, {"type": "PhysicsRoom", "ignoreXAxis": true}]},
  {"name": "Street", "children": [{"template": "templates/garage/garage.json", "transform": {"position": [0, 3.7, 0]}}]}]})";

struct GarageFixture : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};
    Garage* garage = nullptr;
    Vec3 finger{0.0f};

    void SetUp() override {
        Physics2D::LoadContentSettings();
        w.Load(kScene);
        w.Step(3);
        garage = &w.Get<Garage>("Street/Garage");
    }
    Vec3 Middle() const { return garage->collider->bounds().center; }
    void Open() {
        hands.Tap(Middle());
        w.StepSeconds(1.1f);
        ASSERT_TRUE(garage->IsOpen());
    }
    Car& Active() {
        SceneObject* car = garage->activeCar.Get();
        if (!car) throw std::runtime_error("no car in the garage");
        return *car->GetComponent<Car>();
    }
    // The finger down on the middle of the car's body.
    void Grab(Car& car) {
        finger = car.collider()->bounds().center;
        hands.Input().FingerDown(0, DoorTest::Hands::Px(finger));
        w.Step();
    }
    // One stroke of the held finger, and frames for the physics to follow.
    void Stroke(Vec2 by, int frames = 1) {
        finger += Vec3(by, 0.0f);
        hands.Input().FingerMove(0, DoorTest::Hands::Px(finger));
        w.Step(frames);
    }
    void MoveTo(Vec3 to, int strokes) {
        const Vec3 from = finger;
        for (int i = 1; i <= strokes; ++i) Stroke(Vec2(from + (to - from) * (float(i) / strokes)) - Vec2(finger));
    }
    void LetGo() {
        hands.Input().FingerUp(0, DoorTest::Hands::Px(finger));
        w.Step();
    }
    // The shown car taken out and let go far to the right, where it rolls to a stop; the door has
    // closed behind it.
    Car& DriveOut(float toX) {
        Car& car = Active();
        Grab(car);
        MoveTo(Vec3(toX, finger.y, 0), 30);
        w.Step(10);  // held still: the strokes' speed stays
        LetGo();
        w.StepSeconds(6.0f);
        EXPECT_FALSE(garage->IsOpen());
        EXPECT_EQ(car.speed, 0.0f);
        return car;
    }
    int ActiveCars() {
        int n = 0;
        for (auto& h : garage->cars)
            if (h && h->activeSelf() && garage->IsInGarage(*h)) ++n;
        return n;
    }
};

}  // namespace

// The position rule keeps the car on its road band and hangs it over the band's back edge above it.
TEST_F(GarageFixture, TheCarKeepsToItsRoadBand) {
    Open();
    Car& car = Active();
    struct Case {
        float y, height, keptY, floorY;
    };
    Zelvo::Core::PhysicsRoom& room = w.Get<Zelvo::Core::PhysicsRoom>("Room");
    const Vec3 extents(1.5f, 0.5f, 0.0f);
    // In the band it stands where it is; below it, on the band's front edge; above, over the back
    // edge (3.75); at most 16 - 1 above it.
    for (const Case& c : {Case{3.2f, 0, 3.2f, 3.2f}, Case{1.0f, 0, 3.0f, 3.0f}, Case{5.0f, 0, 5.0f, 3.75f},
                          Case{30.0f, 0, 18.75f, 3.75f}, Case{3.5f, 0.5f, 3.5f, 3.0f}}) {
        Vec2 floor(0.0f);
        const Vec2 kept = car.OnConstrainPosition(room, Vec3(7, c.y, 0), extents, c.height, floor);
        EXPECT_FLOAT_EQ(kept.x, 7.0f);
        EXPECT_NEAR(kept.y, c.keptY, 1e-4f) << c.y;
        EXPECT_NEAR(floor.y, c.floorY, 1e-4f) << c.y;
        EXPECT_FLOAT_EQ(floor.x, 7.0f);
    }
}

// A tap opens the door and shows a car; taken out, the car leaves for the street's root, its seats
// come on and the door closes by itself; a tap while the door moves does nothing.
TEST_F(GarageFixture, TheDoorShowsACarAndClosesByItselfAfterTheCarIsTakenOut) {
    EXPECT_EQ(ActiveCars(), 0) << "every car waits in the closed garage, switched off";
    hands.Tap(Middle());
    ASSERT_TRUE(garage->activeCar);
    Car& car = Active();
    EXPECT_TRUE(garage->IsInGarage(car.sceneObject()));
    EXPECT_FALSE(car.seats->enabled());
    w.StepSeconds(0.3f);
    hands.Tap(Middle());  // the door is still rolling up
    w.StepSeconds(0.8f);
    ASSERT_TRUE(garage->IsOpen());
    EXPECT_NEAR(garage->door->localPosition().y, garage->openLength, 1e-4f);

    Grab(car);
    EXPECT_EQ(car.transform().parent(), &w.Object("Street").transform());
    EXPECT_FALSE(garage->activeCar);
    EXPECT_TRUE(car.seats->enabled());
    MoveTo(Vec3(8, finger.y, 0), 20);
    LetGo();
    EXPECT_TRUE(garage->closeRoutine.IsRunning()) << "the door waits a moment";
    EXPECT_TRUE(garage->IsOpen());
    w.StepSeconds(garage->autoCloseDelay + garage->closeTime);
    EXPECT_FALSE(garage->IsOpen());
    EXPECT_NEAR(garage->door->localPosition().y, 0.0f, 1e-4f);
    EXPECT_TRUE(car.sceneObject().activeSelf()) << "the car out on the street stays out";
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}

// On the road an upward pull of 0.6 keeps the car on it; 0.5 more lifts it by that stroke.
TEST_F(GarageFixture, AnUpwardPullLiftsTheCarOnlyOnceItAddsUpToOneUnit) {
    Open();
    Car& car = Active();
    PhysicsObject& po = *car.physicsObject();
    Grab(car);
    MoveTo(Vec3(6, finger.y, 0), 20);
    w.Step(3);
    const float y = car.transform().position().y;
    ASSERT_LE(po.height, 0.0f);
    Stroke({0.0f, 0.6f}, 3);
    EXPECT_NEAR(car.transform().position().y, y, 1e-3f) << "the first stroke is held by the road";
    EXPECT_LE(po.height, 0.0f);
    Stroke({0.0f, 0.5f}, 3);
    EXPECT_NEAR(car.transform().position().y, y + 0.5f, 2e-3f) << "the second lifts it by its own length";
    EXPECT_GT(po.height, 0.4f);
    // Let go in the air, it drops onto the road, thumps, and stays put.
    LetGo();
    EXPECT_EQ(car.speed, 0.0f);
    bool thumped = false;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        thumped |= DoorTest::Playing(w.Object("Audio"), "CarHitGround");
    }
    EXPECT_TRUE(thumped);
    EXPECT_NEAR(car.transform().position().y, 3.75f, 1e-3f);
    EXPECT_LE(po.height, 0.0f);
}

// Strokes that sum to 3 units (the last ten of them) make a car let go roll on for about 3 s and
// about 4.5 units at a slowing of 1 unit/s².
TEST_F(GarageFixture, AFlungCarRollsOnWithTheSpeedOfTheLastStrokesAndSlowsToAStop) {
    Open();
    Car& car = Active();
    car.slowFactor = 1.0f;
    car.speedMultiplier = 1.0f;
    Grab(car);
    for (int i = 0; i < 14; ++i) Stroke({0.3f, 0.0f});
    EXPECT_NEAR(car.StrokeSpeed(), 3.0f, 1e-3f) << "only the last ten strokes count";
    LetGo();
    EXPECT_NEAR(car.speed, 3.0f, 1e-3f);
    const float from = car.transform().position().x;
    float seconds = 0.0f;
    while (car.speed != 0.0f && seconds < 10.0f) {
        w.Step();
        seconds += w.frameTime;
    }
    EXPECT_NEAR(seconds, 3.0f, 0.05f);
    EXPECT_NEAR(car.transform().position().x - from, 4.5f, 0.05f);
    EXPECT_NEAR(car.transform().position().y, 3.75f, 0.01f) << "on the road all the way";
}

// Let go over the open garage but beyond its return range, the car is not parked; within it, it
// is, and the car shown meanwhile goes back into the queue.
TEST_F(GarageFixture, ACarLetGoOverTheOpenGarageIsParkedOnlyWithinTheReturnRange) {
    Open();
    Car& car = DriveOut(9.0f);
    Open();
    Car& shown = Active();
    ASSERT_NE(&shown, &car);

    Grab(car);
    MoveTo(Middle() + Vec3(2.8f, -0.3f, 0), 30);
    const Bounds area = garage->collider->bounds();
    ASSERT_TRUE(finger.x < area.Max().x && finger.y > area.Min().y && finger.y < area.Max().y) << "over the garage";
    LetGo();
    EXPECT_FALSE(garage->IsInGarage(car.sceneObject())) << "2.8 from the middle, beyond 2.5";
    EXPECT_EQ(garage->activeCar.Get(), &shown.sceneObject());
    w.StepSeconds(1.0f);

    Grab(car);
    MoveTo(Middle() + Vec3(0.5f, -0.8f, 0), 30);
    LetGo();
    EXPECT_TRUE(garage->IsInGarage(car.sceneObject()));
    EXPECT_EQ(garage->activeCar.Get(), &car.sceneObject());
    EXPECT_FALSE(shown.sceneObject().activeSelf()) << "the other car is put back";
    EXPECT_FALSE(car.seats->enabled());
    EXPECT_EQ(car.speed, 0.0f);
    w.Step(5);
    EXPECT_NEAR(car.transform().position().x, garage->carStartNode->position().x, 1e-3f);
    EXPECT_NEAR(car.transform().position().y, 3.75f, 1e-3f);
    EXPECT_TRUE(garage->IsOpen()) << "a parked car keeps the door open";
    w.StepSeconds(3.0f);
    EXPECT_TRUE(garage->IsOpen());
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}

// With all three cars out on the street, the garage opens empty; a parked one is shown again once
// the door has closed on it.
TEST_F(GarageFixture, WithEveryCarOutTheGarageOpensEmpty) {
    std::vector<Car*> out;
    for (int i = 0; i < 3; ++i) {
        Open();
        out.push_back(&DriveOut(8.0f + 7.0f * i));
    }
    Open();
    EXPECT_FALSE(garage->activeCar);
    EXPECT_EQ(ActiveCars(), 0);

    Grab(*out[0]);
    MoveTo(Middle() + Vec3(0, -0.8f, 0), 40);
    LetGo();
    ASSERT_TRUE(garage->IsInGarage(out[0]->sceneObject()));
    hands.Tap(Middle() + Vec3(2.5f, 1.2f, 0));  // on the garage beside the car
    w.StepSeconds(1.0f);
    EXPECT_FALSE(garage->IsOpen());
    EXPECT_FALSE(out[0]->sceneObject().activeSelf());
    Open();
    EXPECT_EQ(garage->activeCar.Get(), &out[0]->sceneObject());
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}

// Only the car standing in the open garage can be taken out.
TEST_F(GarageFixture, TakingACarThatIsNotTheActiveCarIsRefusedWithAWarning) {
    Open();
    SceneObject* shown = garage->activeCar.Get();
    SceneObject* other = nullptr;
    for (auto& h : garage->cars)
        if (h.Get() != shown) other = h.Get();
    ASSERT_TRUE(other);
    Transform* parent = other->transform().parent();
    EXPECT_FALSE(garage->Take(*other));
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Car is not active car in garage, can't take it out!"));
    EXPECT_EQ(other->transform().parent(), parent);
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(garage->activeCar.Get(), shown);
    EXPECT_FALSE(garage->closeRoutine.IsRunning());
}

// The engine: the start, then the idle loop from half-way through it; running cross-fades the idle
// loop out and the run loop in, and back. A fade that is overtaken by the opposite one does not
// stop the source the newer fade brings up; the engine stopped mid-way stops both loops.
TEST(CarAudio, TheEngineIdlesRunsAndStopsWithCrossFades) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Engine", "components": [{"type": "CarAudio", "audioStart": {"ref": "start"},
        "audioIdle": {"ref": "idle"}, "audioRun": {"ref": "run"}}],
      "children": [{"name": "Start", "components": [{"type": "AudioSource", "id": "start", "clip": "JeepEngineStart"}]},
                   {"name": "Idle", "components": [{"type": "AudioSource", "id": "idle", "clip": "JeepEngineIdle", "loop": true}]},
                   {"name": "Run", "components": [{"type": "AudioSource", "id": "run", "clip": "JeepEngineRun", "loop": true, "volume": 0}]}]}]})");
    w.Step();
    CarAudio& audio = w.Get<CarAudio>("Engine");
    AudioSource& idle = *audio.audioIdle;
    AudioSource& run = *audio.audioRun;
    const float length = audio.StartEngine();
    EXPECT_GT(length, 0.5f);
    EXPECT_TRUE(audio.audioStart->isPlaying());
    EXPECT_TRUE(audio.hasEngineStarted());
    w.StepSeconds(length);
    EXPECT_TRUE(idle.isPlaying());
    EXPECT_FALSE(audio.isEngineRunning());

    audio.StartRun();
    w.StepSeconds(0.25f);
    EXPECT_NEAR(run.volume(), 0.5f, 0.05f) << "half-way through the cross-fade";
    EXPECT_NEAR(idle.volume(), 0.5f, 0.05f);
    w.StepSeconds(0.3f);
    EXPECT_TRUE(audio.isEngineRunning());
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_FLOAT_EQ(run.volume(), 1.0f);

    audio.StopRun();
    w.StepSeconds(0.1f);
    audio.StartRun();  // the car is pushed on again before the run loop has faded out
    w.StepSeconds(0.6f);
    EXPECT_TRUE(run.isPlaying());
    EXPECT_FLOAT_EQ(run.volume(), 1.0f);
    EXPECT_FALSE(idle.isPlaying());

    audio.StopRun();
    w.StepSeconds(0.6f);
    EXPECT_FALSE(run.isPlaying());
    EXPECT_TRUE(idle.isPlaying());
    EXPECT_FLOAT_EQ(idle.volume(), 1.0f);
    audio.StopEngine();
    w.StepSeconds(0.6f);
    EXPECT_FALSE(audio.hasEngineStarted());

    // Stopped half-way through a cross-fade, both loops fade out.
    audio.StartEngine();
    w.StepSeconds(length);
    audio.StartRun();
    w.StepSeconds(0.25f);
    audio.StopEngine();
    w.StepSeconds(0.6f);
    EXPECT_FALSE(audio.hasEngineStarted());
}

// The keyboard drives a physics engine: right forwards, left backwards (right wins), space brakes.
TEST(CarControl, TheArrowKeysAccelerateAndSpaceBrakes) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Car", "components": [{"type": "Rigidbody2D", "gravityScale": 0},
      {"type": "BoxCollider2D"}, {"type": "PhysicsEngine", "power": 2, "brakePower": 4, "maxSpeed": 3},
      {"type": "CarControl"}]}]})");
    w.Step();
    InputService& in = InputService::Of(w.world);
    Rigidbody2D& body = w.Get<Rigidbody2D>("Car");
    in.SetKey(Key::Right, true);
    in.SetKey(Key::Left, true);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(body.velocity().x, 2.0f, 0.1f);
    in.SetKey(Key::Right, false);
    w.StepSeconds(2.0f);
    EXPECT_NEAR(body.velocity().x, -2.0f, 0.1f);
    in.SetKey(Key::Left, false);
    in.SetKey(Key::Space, true);
    w.StepSeconds(0.25f);
    EXPECT_NEAR(body.velocity().x, -1.0f, 0.1f);
    w.StepSeconds(0.5f);
    EXPECT_EQ(body.velocity().x, 0.0f);
}
