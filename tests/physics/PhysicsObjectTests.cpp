// Physics objects: landing, stacking, the control API, re-placing and the hit-ground hook.

#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestScene.h"
#include "TestWorld.h"
#include "physics/PhysicsObject.h"

using namespace Zelvo::Platform;
using namespace PhysicsTest;
using Zelvo::Core::PhysicsEngine;
using Zelvo::Core::PhysicsObject;
using Zelvo::Testing::TestWorld;

namespace {

struct PhysicsObjectTest : ::testing::Test {
    TestWorld w;
    SceneObject* hand = nullptr;
    PhysicsObjectTest() {
        QuietLandingLayer();
        hand = &w.Create("Hand");
    }

    PhysicsObject& Obj(const std::string& name) { return w.Get<PhysicsObject>(name); }
    Vec2 Body(const std::string& name) { return w.Get<Rigidbody2D>(name).position(); }

    // What the finger does: take control, lift by 0.5, move.
    void Pick(PhysicsObject& o, Vec2 move = Vec2(0.0f)) {
        // A failed ASSERT here returns from this helper alone; the calling test carries on with an
        // object that was never picked up.
        ASSERT_TRUE(o.TakeControl(*hand));
        o.SetTargetHeight(0.5f);
        // The move is an offset, not a target, and it adds to the lift: a thing resting at y 0.5
        // is held at 1.0, so a move of (1, 0) takes it from x 0 to x 1 at that height.
        o.Move(move);
        // Gives the world a few frames to find the new landing place and to wake whatever rested
        // on the object, both of which callers check right after picking.
        w.StepSeconds(0.1f);
    }
    // Needs a preceding Pick, because a release by anyone but the holder returns false. Nothing is
    // stepped here, so the caller decides whether to look at the fall or at the landing.
    void Drop(PhysicsObject& o) {
        o.SetTargetHeight(0.0f);
        ASSERT_TRUE(o.ReleaseControl(*hand));
    }
};

TEST_F(PhysicsObjectTest, DroppedAboveASleepingStackableObjectItLandsOnItsTopElseOnTheFloor) {
    w.Load(SceneJson({Room(), Box("Base", 0, 0.5f, R"(, "stackable": true)"), Box("Item", 5, 0.5f)}));
    // The first frames finish initialization and put the objects to sleep; picking or reading
    // landing places is meaningful only after that.
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    ASSERT_FALSE(item.isInitializing);
    std::vector<bool> hits;
    // The flag tells what was hit: true for another object, false for the floor. Collecting the
    // calls in a list also proves that each landing reports exactly once.
    item.AddOnHitGroundCallback([&](bool hit) { hits.push_back(hit); });

    Pick(item, Vec2(-5, 1.5f));  // over the base, its bottom at 2
    EXPECT_EQ(item.fallingOntoObject.Get(), &Obj("Base"));
    Drop(item);
    w.StepSeconds(1.0f);
    EXPECT_TRUE(item.isSleeping);
    EXPECT_NEAR(Body("Item").y, 1.5f, 1e-4) << "on the base's top";
    EXPECT_NEAR(item.height, 0.0f, 1e-4);
    EXPECT_EQ(hits, std::vector<bool>{true});

    // The item starts from the base's top at 1.5, so the spot below it lies behind the floor band
    // and the landing point is pulled forward to 0.85.
    Pick(item, Vec2(5, 0));  // beside the base, over the plain floor
    EXPECT_FALSE(item.fallingOntoCollider);
    Drop(item);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(Body("Item").y, 0.85f, 1e-4) << "the back edge of the floor band";
    EXPECT_NEAR(Body("Item").x, 5.0f, 1e-4);
    EXPECT_NEAR(w.Object("Item").transform().position().z, 0.0f, 1e-4);
    EXPECT_EQ(hits, (std::vector<bool>{true, false}));
}

// Same scene and same move as in the test before, so the flag alone makes the difference: the
// stackable base is never chosen as landing place and the item ends at 0.85 instead of 1.5.
TEST_F(PhysicsObjectTest, OnlyFloorObjectsFallThroughOthersToTheFloor) {
    w.Load(SceneJson({Room(), Box("Base", 0, 0.5f, R"(, "stackable": true)"),
                  Box("Item", 5, 0.5f, R"(, "onlyFloor": true)")}));
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    Pick(item, Vec2(-5, 1.5f));
    EXPECT_FALSE(item.fallingOntoCollider);
    Drop(item);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(Body("Item").y, 0.85f, 1e-4);
}

TEST_F(PhysicsObjectTest, AStackWakesWhenTheObjectBeneathIsTakenAndFallsToTheNextThingBelow) {
    // Bottom on the floor at depth 0.5, Middle on it, Top on Middle.
    w.Load(SceneJson({Room(), Box("Bottom", 0, 0.5f, R"(, "stackable": true)"),
                  Box("Middle", 0, 1.5f, R"(, "stackable": true)"), Box("Top", 0, 2.5f, R"(, "stackable": true)")}));
    w.Step(4);
    PhysicsObject &bottom = Obj("Bottom"), &middle = Obj("Middle"), &top = Obj("Top");
    ASSERT_EQ(middle.fallingOntoObject.Get(), &bottom);
    ASSERT_EQ(top.fallingOntoObject.Get(), &middle);
    EXPECT_NEAR(top.fallingOntoPosition.y, 0.5f, 1e-4) << "the ground of a stack is its base's floor point";
    EXPECT_TRUE(top.isSleeping);
    bool topLandedOnObject = false;
    // Registered after the stack has settled and starting at false, so only the later fall onto
    // the bottom box can set it.
    top.AddOnHitGroundCallback([&](bool hit) { topLandedOnObject = hit; });

    // The 0.1 s inside Pick is short enough to catch the top box awake and still on its way down;
    // the full second after it lets it come to rest one box lower, from 2.5 to 1.5.
    Pick(middle, Vec2(4, 0));
    EXPECT_FALSE(top.isSleeping) << "the object above woke when its base was carried away";
    w.StepSeconds(1.0f);
    EXPECT_TRUE(top.isSleeping);
    EXPECT_EQ(top.fallingOntoObject.Get(), &bottom);
    EXPECT_NEAR(Body("Top").y, 1.5f, 1e-4);
    EXPECT_NEAR(Body("Top").x, 0.0f, 1e-4);
    EXPECT_TRUE(topLandedOnObject);
}

// A stack stands the same whatever order its objects are listed in: listed top first, each still
// rests on the one below, and taking the middle away lets the top fall onto the bottom.
TEST_F(PhysicsObjectTest, AStackDoesNotDependOnTheOrderItsObjectsAreListedIn) {
    w.Load(SceneJson({Room(), Box("Top", 0, 2.5f, R"(, "stackable": true)"), Box("Middle", 0, 1.5f, R"(, "stackable": true)"),
                      Box("Bottom", 0, 0.5f, R"(, "stackable": true)")}));
    w.Step(4);
    PhysicsObject &bottom = Obj("Bottom"), &middle = Obj("Middle"), &top = Obj("Top");
    EXPECT_EQ(middle.fallingOntoObject.Get(), &bottom);
    EXPECT_EQ(top.fallingOntoObject.Get(), &middle);
    EXPECT_NEAR(top.fallingOntoPosition.y, 0.5f, 1e-4) << "the ground of a stack is its base's floor point";
    // Height counts from the surface the object rests on, not from the floor: the body is at 2.5
    // and its floor point at 0.5, yet the height is 0.
    EXPECT_NEAR(top.height, 0.0f, 1e-4) << "resting on the middle";
    EXPECT_NEAR(Body("Top").y, 2.5f, 1e-4);

    Pick(middle, Vec2(4, 0));
    w.StepSeconds(1.0f);
    EXPECT_TRUE(top.isSleeping);
    EXPECT_EQ(top.fallingOntoObject.Get(), &bottom);
    EXPECT_NEAR(Body("Top").y, 1.5f, 1e-4) << "on the bottom, inside the band";
}

// PhysicsStepCount is the number of objects running at present, not a running total: it goes from
// 0 to 1 while B is held and back to 0 once B sleeps.
TEST_F(PhysicsObjectTest, SleepingObjectsCostNoPhysicsStepUntilTheirStateChanges) {
    w.Load(SceneJson({Room(), Box("A", -3, 0.5f), Box("B", 0, 0.5f), Box("C", 3, 0.5f)}));
    w.Step(4);
    ASSERT_TRUE(Obj("A").isSleeping && Obj("B").isSleeping && Obj("C").isSleeping);
    EXPECT_EQ(w.world.PhysicsStepCount(), 0u) << "all three rest";
    Pick(Obj("B"), Vec2(1, 0));
    EXPECT_EQ(w.world.PhysicsStepCount(), 1u) << "only the one picked up runs";
    Drop(Obj("B"));
    w.StepSeconds(1.0f);
    EXPECT_TRUE(Obj("B").isSleeping);
    EXPECT_NEAR(Body("B").x, 1.0f, 1e-4);
    EXPECT_EQ(w.world.PhysicsStepCount(), 0u);
    // Moved while asleep: it wakes, is placed again, and rests once more.
    w.Object("A").transform().setPosition(Vec3(-5, 0.5f, 0));
    // This short time must cover the whole round of waking, finding the new place and falling
    // asleep again, or the count below would not be 0.
    w.StepSeconds(0.1f);
    EXPECT_NEAR(Obj("A").fallingOntoPosition.x, -5.0f, 1e-4);
    EXPECT_EQ(w.world.PhysicsStepCount(), 0u);
}

// The limit is measured from the falling object's top, here 3: a shelf top of 3.2 is 0.2 above it
// and accepted, 3.3 is 0.3 above it and refused.
TEST_F(PhysicsObjectTest, ACollidersTopMoreThanAQuarterAboveTheObjectsTopIsNotLandedOn) {
    struct Case {
        float shelfTop;
        bool landsOnIt;
    };
    for (Case c : {Case{3.2f, true}, Case{3.3f, false}}) {
        SCOPED_TRACE(c.shelfTop);
        TestWorld t;
        QuietLandingLayer();
        // A plain shelf on the landing layer (no physics object), reaching from 0.5 to shelfTop.
        const float h = c.shelfTop - 0.5f;
        // The offset of half the height puts the collider's lower edge at the shelf's own y of
        // 0.5, so only the upper edge differs between the cases.
        t.Load(SceneJson({Room(), Box("Item", 0, 0.5f),
                      R"({"name": "Shelf", "layer": 8, "transform": {"position": [0, 0.5, 0]},
                          "components": [{"type": "BoxCollider2D", "size": [1, )" +
                          std::to_string(h) + R"(], "offset": [0, )" + std::to_string(h / 2) + "]}]}"}));
        t.Step(4);
        auto& item = t.Get<PhysicsObject>("Item");
        t.Get<Rigidbody2D>("Item").setPosition(Vec2(0, 2));  // its own top at 3
        // Asked directly and read without a step in between, so the item cannot fall away from y 2
        // before the check.
        item.RefreshFallingOnto(Vec2(0, 2), Vec2(0, 0.85f));
        // The shelf has no PhysicsObject, so the collider is what shows the landing place.
        EXPECT_EQ(item.fallingOntoCollider.Get() != nullptr, c.landsOnIt);
    }
}

TEST_F(PhysicsObjectTest, ASleepingObjectPushedSidewaysIsPlacedAgainOnlyBeyondAQuarter) {
    for (float push : {0.2f, 0.3f}) {
        SCOPED_TRACE(push);
        TestWorld t;
        t.Load(SceneJson({Room(), R"({"name": "Cart", "children": [)" + Box("Item", 0, 0.5f) + "]}"}));
        t.Step(4);
        auto& item = t.Get<PhysicsObject>("Cart/Item");
        ASSERT_TRUE(item.isSleeping);
        // Moving the parent shifts the sleeping child in the world without touching its own
        // transform. A shift of 0.2 keeps the old landing point at x 0; 0.3 exceeds the quarter
        // and moves it to 0.3.
        t.Object("Cart").transform().setPosition(Vec3(push, 0, 0));
        t.StepSeconds(0.1f);
        EXPECT_NEAR(item.fallingOntoPosition.x, push > 0.25f ? push : 0.0f, 1e-4);
    }
}

TEST_F(PhysicsObjectTest, PickingUpLiftsByHalfAUnitAtOnceAndDroppingFallsBack) {
    w.Load(SceneJson({Room(), Box("Item", 2, 0.5f)}));
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    ASSERT_TRUE(item.TakeControl(*hand));
    item.SetTargetHeight(0.5f);
    // Checked before any step: SetTargetHeight itself moves the body from 0.5 to 1.0.
    EXPECT_NEAR(Body("Item").y, 1.0f, 1e-5) << "lifted at once";
    w.StepSeconds(0.1f);
    EXPECT_NEAR(item.height, 0.5f, 1e-4);
    EXPECT_NEAR(w.Object("Item").transform().position().z, 0.5f, 1e-4) << "z is the height";
    // The landing point stays at the floor spot while the object is held above it.
    EXPECT_NEAR(item.fallingOntoPosition.y, 0.5f, 1e-4);

    Drop(item);
    // Long enough to start the fall, short enough that the half unit is not yet covered.
    w.StepSeconds(0.05f);
    EXPECT_TRUE(item.isFalling());
    EXPECT_GT(Body("Item").y, 0.5f) << "falls under gravity, no teleport";
    w.StepSeconds(1.0f);
    EXPECT_TRUE(item.isSleeping);
    EXPECT_NEAR(Body("Item").y, 0.5f, 1e-5);
    EXPECT_NEAR(Body("Item").x, 2.0f, 1e-5);
    EXPECT_NEAR(item.height, 0.0f, 1e-5);
}

// A falling thing never passes through where it lands, not even for the frames between two
// physics steps: on the floor's front edge, on the floor and on a stackable top.
TEST_F(PhysicsObjectTest, AFallingObjectIsNeverBelowWhereItLands) {
    w.Load(SceneJson({Room(), Box("Base", 0, 0.5f, R"(, "stackable": true)"), Box("Item", 5, 0.5f)}));
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    struct Case {
        Vec2 move;   // from where the finger holds it, 0.5 above its spot
        float land;  // the body's y once it lies still
    };
    // Each case starts at the y where the last one ended. From 0.5 the item is held at 0.65 and
    // drops to 0.15; from 0.15 it is held at 3.65 and lands at 0.85; from 0.85 it is held at 2.35
    // over the base and lands at 1.5.
    for (const Case c : {Case{{0.0f, -0.35f}, 0.15f}, Case{{0.0f, 3.0f}, 0.85f}, Case{{-5.0f, 1.0f}, 1.5f}}) {
        Pick(item, c.move);
        const float from = Body("Item").y;
        Drop(item);
        float lowest = from;
        // Looks after every single frame, since a dip below the landing place would be corrected
        // by the time the item sleeps and the final position would not show it.
        for (int frame = 0; frame < 90; ++frame) {
            w.Step();
            lowest = std::min(lowest, Body("Item").y);
        }
        EXPECT_TRUE(item.isSleeping);
        EXPECT_NEAR(Body("Item").y, c.land, 1e-4) << "from " << from;
        EXPECT_GE(lowest, c.land - 1e-4f) << "from " << from;
        Pick(item, Vec2(5.0f, 0.0f) - Vec2(Body("Item").x, 0.0f));  // back beside the base
        Drop(item);
        w.StepSeconds(1.0f);
    }
}

// Whether a second requester gets the object depends on how the present holder took it, not on how
// the newcomer asks. Control is exclusive unless false is passed.
TEST_F(PhysicsObjectTest, ExclusiveControlRefusesOthersAndANonExclusiveControllerIsReplaced) {
    w.Load(SceneJson({Room(), Box("Item", 0, 0.5f)}));
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    SceneObject& belt = w.Create("Belt");
    const char* taken = "PhysicsObject is already controlled!";
    const char* notHeld = "PhysicsObject is not controlled or already controlled by another requester, can't release!";

    ASSERT_TRUE(item.TakeControl(*hand));
    // While held the body is kinematic, so gravity does not pull it; the release makes it dynamic
    // again.
    EXPECT_TRUE(w.Get<Rigidbody2D>("Item").isKinematic());
    EXPECT_FALSE(item.TakeControl(belt, false));
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, taken));
    EXPECT_TRUE(item.IsController(*hand));
    EXPECT_FALSE(item.ReleaseControl(belt));
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, notHeld));
    ASSERT_TRUE(item.ReleaseControl(*hand));
    EXPECT_EQ(w.Get<Rigidbody2D>("Item").bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FALSE(item.isRemoteControlled());

    // Drops the two warnings provoked above, so that the check for problems below covers the
    // replacement alone.
    w.log.Clear();
    ASSERT_TRUE(item.TakeControl(belt, false));
    EXPECT_TRUE(item.TakeControl(*hand)) << "a non-exclusive controller is replaced";
    EXPECT_TRUE(item.IsController(*hand));
    EXPECT_TRUE(w.log.Problems().empty());

    // A destroyed controller no longer holds the object.
    w.world.DestroyImmediate(*hand);
    // The fixture's pointer must not keep referring to the destroyed object.
    hand = &w.Create("Hand2");
    // The destroyed hand held the item exclusively, so this would be refused if its hold outlived
    // it.
    EXPECT_TRUE(item.TakeControl(belt));
}

TEST_F(PhysicsObjectTest, ARemovedHitGroundHandlerIsNotCalled) {
    w.Load(SceneJson({Room(), Box("Item", 0, 0.5f)}));
    w.Step(4);
    PhysicsObject& item = Obj("Item");
    int calls = 0;
    const auto id = item.AddOnHitGroundCallback([&](bool) { ++calls; });
    item.RemoveHitGroundCallback(id);
    // Zero also shows that nothing else in this scene listens to the event.
    EXPECT_EQ(item.onHitGround.ListenerCount(), 0u);
    item.SnapToGround();
    EXPECT_EQ(calls, 0);
}

// With gravity off, velocity changes come from the engine's commands alone. A command must be
// repeated for every physics step it should act on.
TEST(PhysicsEngine, EachCommandLastsOneStep) {
    TestWorld w;
    Zelvo::Platform::Physics2D::setGravity(Vec2(0));
    w.Load(R"({"name": "Car", "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"},
               {"type": "PhysicsEngine", "power": 5, "brakePower": 2, "maxSpeed": 1}]})");
    auto& engine = w.Get<PhysicsEngine>("Car");
    auto& body = w.Get<Rigidbody2D>("Car");
    w.Step();
    engine.Accelerate(true);
    // Several 0.02 s steps pass after one command, but only one adds speed: 5 * 0.02 = 0.1.
    w.StepSeconds(0.1f);
    EXPECT_NEAR(body.velocity().x, 0.1f, 1e-4) << "power 5 for one 0.02 s step";
    // Thirty renewed commands would add 3.0 without the limit, far more than maxSpeed.
    for (int i = 0; i < 30; ++i) {
        engine.Accelerate(true);
        w.world.Step(0.02f);
    }
    EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4) << "capped at maxSpeed";
    // One step of braking takes off 2 * 0.02 = 0.04, leaving 0.96.
    engine.Brake();
    w.world.Step(0.02f);
    EXPECT_NEAR(body.velocity().x, 0.96f, 1e-4);
    // Unlike a brake step, this removes the whole remaining speed within one step.
    engine.FullStop();
    w.world.Step(0.02f);
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-5);
}

}  // namespace
