// Selectables: the selection loop, hand-over, select callbacks, the draggable, items and groups.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "input/DraggableTransform.h"
#include "input/SelectableContent.h"
#include "input/SelectableGroup.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

using Strings = std::vector<std::string>;
// Points at the call list of the live fixture. The recording selectables write through it
// unchecked, so they may only be touched while a fixture exists.
Strings* g_calls = nullptr;

std::string Fmt(Vec2 v) {
    char buf[64];
    // Two decimals hide float noise from the pixel to world conversion, so drags can be compared
    // as exact strings.
    std::snprintf(buf, sizeof buf, "%.2f,%.2f", v.x, v.y);
    return buf;
}

// Records its selection steps as "touch:Name", "leave:Name:1", "drag:Name:dx,dy", "still:Name".
class RecordingSelectable : public SelectableContent {
public:
    // Answer given to the selection check. It can be changed in mid-touch to show when the check
    // is asked.
    bool allowSelect = true;
    bool PreSelectCheck() override { return allowSelect; }
    void OnTouch() override { g_calls->push_back("touch:" + sceneObject().name); }
    void OnTouchLeave(bool wasTouching) override {
        // The suffix tells whether the object still had the touch when it was let go: 1 for a
        // normal release, 0 after the touch had moved to another object.
        g_calls->push_back("leave:" + sceneObject().name + (wasTouching ? ":1" : ":0"));
    }
    void OnTouchDrag(Vec2 d) override { g_calls->push_back("drag:" + sceneObject().name + ":" + Fmt(d)); }
    void OnTouchStill() override { g_calls->push_back("still:" + sceneObject().name); }
};

// Hands the touch over to another object at touch-down, like a tunnel.
class HandOver : public InputBehaviour {
public:
    SceneObject* to = nullptr;
    void OnTouchDown() override { InputManager::SetMainHitAndSelectObject(to); }
    void OnTouchUp() override {}
};

void ExpectNear(Vec3 a, Vec3 b) { EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z; }

}  // namespace

// A world with a camera at the origin (100 pixels a world unit, centred) and an input manager.
struct SelectFixture : ::testing::Test {
    TestWorld w;
    InputService& in = InputService::Of(w.world);
    Strings calls;

    SelectFixture() {
        // Set before any selectable exists. With several fixtures in turn, the latest one receives
        // the calls.
        g_calls = &calls;
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    ~SelectFixture() override { g_calls = nullptr; }

    static Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    template <class T = RecordingSelectable>
    T& Make(const std::string& name, Vec3 at, Vec2 size = {2, 2}) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        // The collider goes on before the selectable, which reports an error when it finds none.
        o.AddComponent<BoxCollider2D>()->setSize(size);
        return *o.AddComponent<T>();
    }
    // Hands out the calls so far and empties the list, so each check covers one stretch of frames.
    Strings Calls() {
        Strings c = calls;
        calls.clear();
        return c;
    }
};

TEST_F(SelectFixture, SelectsAtBeginDragsInWorldUnitsAndReleasesAtEnd) {
    auto& a = Make("A", {0, 0, 0});
    std::vector<bool> changes;
    a.onSelectChange.AddListener([&](bool s) { changes.push_back(s); });
    w.Step();

    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_TRUE(a.isSelected());  // in the same frame as the touch began
    EXPECT_EQ(Calls(), Strings{"touch:A"});
    // 50 pixels right and 25 down, which at 100 pixels a unit is the drag (0.50, -0.25).
    in.FingerMove(0, Px(0.5f, -0.25f));
    w.Step();
    EXPECT_EQ(Calls(), Strings{"drag:A:0.50,-0.25"});
    w.Step();  // the finger stays where it is: a still frame, no zero drag
    EXPECT_EQ(Calls(), Strings{"still:A"});
    // The finger jumps three units in the same frame as it lifts. That distance is dropped: the
    // end of a touch yields only the leave call.
    in.FingerUp(0, Px(3, 0));
    w.Step();
    EXPECT_FALSE(a.isSelected());
    EXPECT_EQ(Calls(), Strings{"leave:A:1"});  // no drag in the frame of the end
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// A refusal is final for the touch. Moving with the finger still down does not select the object
// later, even once the check would pass.
TEST_F(SelectFixture, PreSelectCheckFalseKeepsTheObjectUnselectedForTheWholeTouch) {
    auto& a = Make("A", {0, 0, 0});
    a.allowSelect = false;
    w.Step();
    in.FingerDown(0, Px(0, 0));
    w.Step();
    a.allowSelect = true;  // asked only when the touch begins
    in.FingerMove(0, Px(1, 0));
    w.Step(2);
    EXPECT_FALSE(a.isSelected());
    EXPECT_TRUE(Calls().empty());
}

TEST(SelectHandOver, WithAndWithoutIgnoreExitDeselect) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoreExitDeselect" : "plain");
        // Each pass needs a fresh world and manager, so the fixture is built by hand inside the
        // loop. The empty test body is only there to make the class concrete.
        struct Rig : SelectFixture {
            void TestBody() override {}
        } r;
        auto& a = r.Make("A", {0, 0, 0});
        a.ignoreExitDeselect = ignore;
        auto& b = r.Make("B", {10, 0, 0});
        r.w.Step();
        r.in.FingerDown(0, r.Px(0, 0));
        r.w.Step();
        ASSERT_TRUE(a.isSelected());
        // Drops the touch-down call, so that the checks below see only what the hand-over causes.
        r.Calls();
        // Something hands the running touch to B (as an object group does with a fresh item).
        InputManager::SetMainHitAndSelectObject(&b.sceneObject());
        r.in.FingerMove(0, r.Px(0.5f, 0));
        r.w.Step();
        // Without the flag A notices in the next frame that it is no longer the main object and
        // lets go. With the flag it stays selected until the finger lifts. Both ways it leaves
        // with 0, because the touch was no longer its own.
        EXPECT_EQ(a.isSelected(), ignore);
        EXPECT_EQ(r.Calls(), ignore ? Strings{} : Strings{"leave:A:0"});
        r.in.FingerUp(0, r.Px(0.5f, 0));
        r.w.Step();
        EXPECT_FALSE(a.isSelected());
        EXPECT_EQ(r.Calls(), ignore ? Strings{"leave:A:0"} : Strings{});
    }
}

// The callbacks form a chain ordered by priority, and the draggable's own readiness step comes at
// its end. A callback that returns true takes the selection for itself, and the object is then
// selected but does not move.
TEST_F(SelectFixture, CallbacksRunByPriorityAndTrueStopsTheRest) {
    auto& d = Make<DraggableTransform>("D", {0, 0, 0});
    w.Step();
    Strings order;
    bool foodAccepts = false;
    // Registered first but with the higher number, so it must run second.
    d.RegisterOnSelectCallback([&](bool s) { order.push_back(std::string("p10:") + (s ? "1" : "0")); return false; }, 10);
    // Returns true only on select, so it never stops the deselect calls from reaching the rest.
    d.RegisterOnSelectCallback([&](bool s) { order.push_back(std::string("p2:") + (s ? "1" : "0")); return s && foodAccepts; }, 2);
    // Two callbacks with the same priority would have no defined order, so the second registration
    // throws.
    EXPECT_THROW(d.RegisterOnSelectCallback([](bool) { return false; }, 2), GameError);

    // A plain touch: both run in ascending priority, then the readiness callback lets it move.
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_EQ(order, (Strings{"p2:1", "p10:1"}));
    EXPECT_TRUE(d.isReady());
    in.FingerMove(0, Px(1, 0.5f));
    w.Step();
    ExpectNear(d.transform().position(), Vec3(1, 0.5f, 0));
    in.FingerUp(0, Px(1, 0.5f));
    w.Step();
    EXPECT_FALSE(d.isReady());

    // Priority 2 answers true on select: nothing after it runs, the draggable stays put.
    order.clear();
    foodAccepts = true;
    in.FingerDown(0, Px(1, 0.5f));
    w.Step();
    EXPECT_EQ(order, Strings{"p2:1"});
    in.FingerMove(0, Px(3, 0));
    w.Step();
    EXPECT_TRUE(d.isSelected());
    // Readiness is set by a callback that the true answer kept from running. The finger goes on to
    // x = 3 while the draggable stays at (1, 0.5).
    EXPECT_FALSE(d.isReady());
    ExpectNear(d.transform().position(), Vec3(1, 0.5f, 0));
}

TEST_F(SelectFixture, ItemReleasedAtItsStartPlaceSnapsAtOnce) {
    auto& item = Make<SelectableItem>("Item", {2, 0, 0});
    item.selectedRotation = 20;
    // Shorter than the ten frames held below, so the tilt is complete by the time it is checked.
    item.selectedAnimDuration = 0.1f;
    std::vector<bool> states;
    item.onState.AddListener([&](bool s) { states.push_back(s); });
    int returned = 0;
    item.onReturnItem.AddListener([&] { ++returned; });
    w.Step();
    in.FingerDown(0, Px(2, 0));
    w.Step(10);  // held without moving: tilted to 20 degrees
    EXPECT_NEAR(item.transform().eulerAngles().z, 20.0f, 1e-3f);
    in.FingerUp(0, Px(2, 0));
    w.Step();
    // There is no distance to travel, so no return animation runs: the state change, the return
    // event and the reset of the 20 degree tilt all happen in the release frame.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));  // in the frame of the release
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(item.isReturning());
    EXPECT_NEAR(item.transform().eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(item.transform().localPosition(), Vec3(2, 0, 0));
}

TEST_F(SelectFixture, ItemReturnsTheShortWayRoundAndReportsWhenBack) {
    SceneObject& o = w.Create("Item");
    // Read as the start rotation when the item is created, so it is set before the component is
    // added.
    o.transform().setLocalEulerAngles({0, 0, 5});
    o.AddComponent<BoxCollider2D>();
    auto& item = *o.AddComponent<SelectableItem>();
    item.returnSpeed = 10;  // 5 units away: half a second
    std::vector<bool> states;
    item.onState.AddListener([&](bool s) { states.push_back(s); });
    w.Step();
    EXPECT_FLOAT_EQ(item.startRotation(), 5.0f);

    o.transform().setLocalPosition({5, 0, 0});
    // From 350 to 5 degrees the short way is 15 degrees forward through 0. Blending the plain
    // numbers would turn 345 degrees backwards through 180.
    o.transform().setLocalEulerAngles({0, 0, 350});
    item.Return(true);
    EXPECT_TRUE(item.isReturning());
    std::vector<float> angles;
    for (int i = 0; i < 40; ++i) {
        w.Step();
        angles.push_back(o.transform().eulerAngles().z);
        // A quarter of a second in at 60 frames a second, half the journey: shows that the item
        // travels instead of jumping.
        if (i == 14) {
            EXPECT_GT(o.transform().localPosition().x, 0.1f);  // still on its way
        }
    }
    for (float z : angles) EXPECT_TRUE(z >= 349.99f || z <= 5.01f) << z;  // through 0, never past 180
    // An angle below 4 proves that the turn passed through 0 and came up to 5 from below, rather
    // than snapping at the end.
    EXPECT_TRUE(std::any_of(angles.begin(), angles.end(), [](float z) { return z < 4.0f; }));
    EXPECT_NEAR(angles.back(), 5.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(o.transform().localPosition(), Vec3(0.0f)), 0.0f, 1e-4f);
    // The item was never selected, so the only report is the false that comes with its arrival.
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_FALSE(item.isReturning());
}

// While the group holds its children they are disabled and it passes its own touch on to them. On
// release they leave one at a time, itemLeaveDelay apart, and the group's collider stays off until
// all are done.
TEST_F(SelectFixture, GroupReleasesChildrenOneByOneThenRestoresItsCollider) {
    SceneObject& g = w.Create("Group");
    auto* groupCollider = g.AddComponent<BoxCollider2D>();
    groupCollider->setSize({4, 4});
    std::vector<double> leaveTimes;
    std::vector<RecordingSelectable*> kids;
    for (int i = 0; i < 3; ++i) {
        SceneObject& c = w.Create("Child" + std::to_string(i), &g.transform());
        c.transform().setLocalPosition({0, 0, -1});  // behind the group
        c.AddComponent<BoxCollider2D>();
        kids.push_back(c.AddComponent<RecordingSelectable>());
    }
    auto& group = *g.AddComponent<SelectableGroup>();
    group.itemLeaveDelay = 0.2f;
    w.Step();
    for (auto* k : kids) {
        EXPECT_FALSE(k->enabled());
        // The child is captured by value because the loop variable changes; the rest is captured
        // by reference and outlives the listeners' use. Only deselection is timed.
        k->onSelectChange.AddListener([&, k](bool s) {
            if (!s) leaveTimes.push_back(w.world.time().time);
        });
    }
    ASSERT_EQ(group.children().size(), 3u);

    for (int touch = 0; touch < 2; ++touch) {  // the second touch shows the group holds them again
        SCOPED_TRACE(touch);
        leaveTimes.clear();
        calls.clear();
        in.FingerDown(0, Px(0, 0));
        w.Step();
        in.FingerMove(0, Px(0.5f, 0));
        w.Step();
        // Selected although their behaviours are disabled, so the selection must come from the
        // group and not from their own update.
        for (auto* k : kids) EXPECT_TRUE(k->isSelected());
        // Exactly one drag for the one move: a child must not also pick up the touch by itself.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "drag:Child1:0.50,0.00"), 1);
        in.FingerUp(0, Px(0.5f, 0));
        w.Step();
        const double released = w.world.time().time;
        EXPECT_FALSE(groupCollider->enabled());
        // The last of three children leaves at 0.4 s, yet the collider is still off at 0.55 s. It
        // returns one further delay later, at 0.6 s, which the check at 0.65 s confirms.
        w.StepSeconds(0.55f);
        EXPECT_FALSE(groupCollider->enabled());
        w.StepSeconds(0.1f);
        EXPECT_TRUE(groupCollider->enabled());
        ASSERT_EQ(leaveTimes.size(), 3u);
        // The children are expected at 0, 0.2 and 0.4 s after the release. One frame of tolerance
        // is allowed, as a leave can only happen on a frame.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(leaveTimes[i] - released, 0.2 * i, 1.0 / 60 + 1e-6);
        for (auto* k : kids) EXPECT_TRUE(k->enabled());
    }
}

TEST_F(SelectFixture, GroupWithDestroyOnLeaveIsGoneAfterTheLastChild) {
    SceneObject& g = w.Create("Group");
    g.AddComponent<BoxCollider2D>();
    SceneObject& c = w.Create("Child", &g.transform());
    c.AddComponent<BoxCollider2D>();
    c.AddComponent<RecordingSelectable>();
    auto& group = *g.AddComponent<SelectableGroup>();
    group.destroyOnLeave = true;
    group.itemLeaveDelay = 0.2f;
    // Turns false once the object is destroyed, so it can still be asked when the references g and
    // group are no longer valid.
    Handle<SceneObject> handle(&g);
    w.Step();
    in.FingerDown(0, Px(0, 0));
    w.Step();
    in.FingerUp(0, Px(0, 0));
    w.Step();
    // The single child leaves at once and the group follows one delay later, at 0.2 s. It is
    // therefore alive at 0.1 s and gone at 0.25 s.
    w.StepSeconds(0.1f);
    EXPECT_TRUE(handle);
    w.StepSeconds(0.15f);
    EXPECT_FALSE(handle);
}

TEST_F(SelectFixture, MissingColliderIsReported) {
    SceneObject& root = w.Create("Shelf");
    SceneObject& o = w.Create("Cup", &root.transform());
    o.AddComponent<RecordingSelectable>();
    w.Step();
    // The message carries the object's name and then that of its parent, so that one of many
    // like-named objects can be found.
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "SelectableObject must have a Collider2D component! Name: Cup Shelf"));
}

TEST_F(SelectFixture, CancelledTouchReleasesTheHeldObject) {
    // The manager sends no touch-up for a cancelled touch, but nothing holds the object any more.
    auto& a = Make("A", {0, 0, 0});
    w.Step();
    in.FingerDown(0, Px(0, 0));
    w.Step();
    in.FingerCancel(0);
    w.Step(2);
    // The release comes from the selectable's own check of the current touch, not from a touch-up
    // call. It still counts as leaving while touched, hence the 1.
    EXPECT_FALSE(a.isSelected());
    EXPECT_EQ(Calls(), (Strings{"touch:A", "leave:A:1"}));
}

TEST_F(SelectFixture, ItemRemovedWhileReturningEndsItsReturn) {
    auto& item = Make<SelectableItem>("Item", {0, 0, 0});
    // Taken while the item is alive. After the behaviour is destroyed the item reference is
    // invalid, but the object remains.
    SceneObject& o = item.sceneObject();
    // Two units at one unit a second make a return of two seconds, so it is still under way when
    // the behaviour is removed.
    item.returnSpeed = 1;
    w.Step();
    item.transform().setLocalPosition({2, 0, 0});
    item.Return(true);
    w.Step(5);
    w.world.Destroy(item);  // the behaviour goes, its transform stays
    w.StepSeconds(2.5f);    // past the tween's end: no call into the removed behaviour
    // The object stops on its way instead of reaching 0, so the movement ended together with the
    // behaviour.
    EXPECT_GT(o.transform().localPosition().x, 0.1f);
}
