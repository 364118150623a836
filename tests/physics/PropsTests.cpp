// Physics props: the conveyor's wait, carry and exit; a wheel's turn; a swallowing area and a
// held item; the teleport's timing.

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "TestWorld.h"
#include "physics/PhysicsProps.h"

using namespace Zelvo::Platform;
using namespace PhysicsTest;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

// The belt's trigger spans x 0 to 6 and all three boxes start inside it. Two items alone would
// wait; the third sets the oldest, A, moving.
TEST(PhysicsConveyor, TwoItemsWaitAThirdStartsTheOldestWhichIsReleasedWhenItLeaves) {
    TestWorld w;
    QuietLandingLayer();
    w.Load(SceneJson({Room(),
                      R"({"name": "Belt", "transform": {"position": [3, 1, 0]},
                          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [6, 2]},
                                         {"type": "PhysicsConveyor", "speed": 2}]})",
                      Box("A", 1, 0.5f), Box("B", 2, 0.5f), Box("C", 3, 0.5f)}));
    w.Step(4);
    auto& belt = w.Get<PhysicsConveyor>("Belt");
    auto& a = w.Get<PhysicsObject>("A");
    ASSERT_EQ(belt.movingObjects.size(), 1u);
    EXPECT_EQ(belt.movingObjects[0].Get(), &a);
    // A has gone from the waiting list to the moving one, so only B and C are left here.
    EXPECT_EQ(belt.objects.size(), 2u);

    w.StepSeconds(1.0f);
    EXPECT_TRUE(a.IsController(w.Object("Belt")));
    // The belt's control is not exclusive, which is why the hand can still take A further down.
    EXPECT_FALSE(a.isExclusiveControl);
    EXPECT_NEAR(w.Get<Rigidbody2D>("A").position().x, 3.0f, 0.15f) << "carried at 2 units a second";
    EXPECT_NEAR(w.Get<Rigidbody2D>("B").position().x, 2.0f, 1e-4) << "waiting";

    // The finger takes the carried item: the belt leaves it alone while it is held.
    SceneObject& hand = w.Create("Hand");
    ASSERT_TRUE(a.TakeControl(hand));
    w.StepSeconds(0.05f);  // a move the belt queued before is still applied
    // Read only after the queued move has been applied, so that any later change in x would come
    // from the belt.
    const float heldX = w.Get<Rigidbody2D>("A").position().x;
    w.StepSeconds(0.5f);
    EXPECT_NEAR(w.Get<Rigidbody2D>("A").position().x, heldX, 1e-4);
    ASSERT_TRUE(a.ReleaseControl(hand));

    w.StepSeconds(4.0f);
    // A is one unit wide, so its left edge clears the belt's end at 6 when its centre reaches 6.5.
    // The bound leaves a little slack.
    EXPECT_GT(w.Get<Rigidbody2D>("A").position().x, 6.4f);
    EXPECT_FALSE(a.isRemoteControlled()) << "let go once off the belt";
    EXPECT_TRUE(belt.movingObjects.empty());
    EXPECT_EQ(belt.objects.size(), 2u);
}

// With radius 0.5 the circumference is pi, so a move of pi to the right turns the wheel by -360
// degrees.
TEST(PhysicsWheel, TurnsOnceRoundPerCircumferenceBackwardsWhenTheVehicleMovesRight) {
    TestWorld w;
    w.Load(R"({"name": "Car", "id": "car",
               "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D"},
                              {"type": "PhysicsObject", "startFrozen": false}],
               "children": [{"name": "Wheel", "components": [{"type": "PhysicsWheel", "radius": 0.5,
                                                             "belongsTo": {"ref": "car"}}]}]})");
    // A step before the car moves, so that the turn measured next comes from that move alone.
    w.Step();
    auto& wheel = w.Get<PhysicsWheel>("Car/Wheel");
    w.Object("Car").transform().setPosition(Vec3(3.1415927f, 0, 0));
    w.Step();
    EXPECT_NEAR(wheel.lastRotation, -360.0f, 1e-2);
    w.Object("Car").transform().setPosition(Vec3(3.1415927f - 0.785398f, 0, 0));
    w.Step();
    // Back by pi / 4 is a quarter turn forwards. lastRotation holds the turn of the latest move,
    // not the sum, which would be -270.
    EXPECT_NEAR(wheel.lastRotation, 90.0f, 1e-2);
    EXPECT_NEAR(w.Object("Car/Wheel").transform().localEulerAngles().z, 90.0f, 1e-2);

    w.Get<PhysicsObject>("Car").isFrozen = true;
    w.Object("Car").transform().setPosition(Vec3(10, 0, 0));
    w.Step();
    // The value of the last real turn stays; it is not reset to 0 by the frozen step.
    EXPECT_NEAR(wheel.lastRotation, 90.0f, 1e-2) << "a frozen vehicle's wheels stay";
}

TEST(PhysicsTriggerObjectDisabler, AHeldItemIsSwallowedOnlyOnceLetGo) {
    TestWorld w;
    QuietLandingLayer();
    w.Load(SceneJson({Room(),
                      // Above the room's trigger box, which it would swallow too.
                      R"({"name": "Bin", "transform": {"position": [5, 2.2, 0]},
                          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]},
                                         {"type": "PhysicsTriggerObjectDisabler"}]})",
                      Box("Item", 0, 0.5f)}));
    w.Step(4);
    auto& item = w.Get<PhysicsObject>("Item");
    SceneObject& hand = w.Create("Hand");
    ASSERT_TRUE(item.TakeControl(hand));
    // Raised by 0.5, the item's box reaches from about 1 to 2 and so overlaps the bin, which
    // starts at y 1.2.
    item.SetTargetHeight(0.5f);
    item.Move(Vec2(5, 0));
    w.StepSeconds(0.5f);
    EXPECT_TRUE(w.Object("Item").activeSelf()) << "visible while held inside";
    EXPECT_EQ(w.Get<PhysicsTriggerObjectDisabler>("Bin").objects.size(), 1u);

    // Back at height 0 the box spans 0.5 to 1.5 and still reaches into the bin, so letting go is
    // what decides the outcome.
    item.SetTargetHeight(0);
    ASSERT_TRUE(item.ReleaseControl(hand));
    w.Step(2);
    EXPECT_FALSE(w.Object("Item").activeSelf()) << "swallowed once let go";
}

TEST(Teleport, PerformHidesThePuffsOnceAndShowsAgainAtTheSamePlaceAfterATenthAndAFrame) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Thing", "id": "thing", "transform": {"position": [2, 3, 0]}},
                           {"name": "Teleport", "components": [{"type": "Teleport", "target": {"ref": "thing"}}]}]})");
    w.Step();
    w.Get<Teleport>("Teleport").Perform();
    SceneObject& thing = w.Object("Thing");
    EXPECT_FALSE(thing.activeSelf());
    w.StepSeconds(0.08f);
    EXPECT_FALSE(thing.activeSelf());
    int frames = 0;
    // The cap of 10 frames makes a thing that never returns fail the checks below instead of
    // hanging the test.
    while (!thing.activeSelf() && frames < 10) {
        w.Step();
        ++frames;
    }
    EXPECT_GE(w.world.time().time, 0.1);
    // The clock also counts the step taken before Perform, hence an allowance of more than one
    // frame over the tenth of a second.
    EXPECT_LE(w.world.time().time, 0.1 + 1.5 * w.frameTime);
    EXPECT_TRUE(thing.activeSelf());
    EXPECT_NEAR(thing.transform().position().y, -10000.0f, 1e-2) << "shown out of sight for one frame";
    w.Step();
    // Compared exactly: the old position is put back unchanged.
    EXPECT_EQ(thing.transform().position(), Vec3(2, 3, 0));
}

}  // namespace
