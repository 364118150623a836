// The small transform and object behaviours: mirroring, following, aligning and attaching; showing
// and hiding on taps, as switch targets and with another object; the second enable; the dots.

#include <string>
#include <vector>

#include "TestWorld.h"
#include "behaviours/ObjectBehaviours.h"
#include "behaviours/TransformBehaviours.h"
#include "input/InputManager.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

// Compares the distance between the points, not each coordinate, and prints the actual value on
// failure. A failure is reported at this line, so loops over cases add a trace to tell them apart.
void ExpectNear(Vec3 a, Vec3 b) { EXPECT_LT(glm::distance(a, b), 1e-4f) << a.x << "," << a.y << "," << a.z; }

// An object made inactive, so that the behaviours added to it are set up before they first run.
SceneObject& Inactive(TestWorld& w, const std::string& name, Vec3 at = Vec3(0.0f)) {
    SceneObject& o = w.Create(name);
    o.SetActive(false);
    o.transform().setPosition(at);
    return o;
}

// Counts the enable steps of its object.
class EnableCounter : public Behaviour {
public:
    // Counts activations of the object as well as the first enable, so switching it off and on
    // again adds one.
    int enables = 0;
    void Enabled() override { ++enables; }
};

// A world with a camera at the origin (100 pixels a world unit, centred) and an input manager.
struct TapFixture : ::testing::Test {
    TestWorld w;
    // Has to stay below w, because members are initialised in the order of their declaration and
    // this one is taken from the world.
    InputService& in = InputService::Of(w.world);
    TapFixture() {
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    // Turns world units into screen pixels around the centre (1024, 768): Px(0.2, 0) is (1044,
    // 768).
    static Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    template <class T>
    T& Make(const std::string& name, Vec3 at) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        // The collider gives touches something to hit, half a unit to each side of the position. T
        // is added last, to an object that is already active, so settings made on the returned
        // reference come after its first enable.
        o.AddComponent<BoxCollider2D>()->setSize({1, 1});
        return *o.AddComponent<T>();
    }
    // Press and release each get a frame of their own, so a tap takes two frames, and both happen
    // at the same spot so that it does not count as a drag.
    void Tap(Vec2 at) {
        in.FingerDown(0, at);
        w.Step();
        in.FingerUp(0, at);
        w.Step();
    }
};

}  // namespace

TEST(TransformFlipTest, FlipsAndShiftsAlongItsAxisAndTwoFlipsGiveBackTheStart) {
    struct Case {
        bool horizontal;
        Vec3 flipped;
    };
    // "horizontal" names the mirror line, not the direction of the change. With an offset of 0.5
    // the vertical case negates the x scale and moves x from 1 to 1.5; the horizontal one negates
    // the y scale and moves y from 2 to 2.5.
    for (const Case c : {Case{false, {1.5f, 2.0f, 0.0f}}, Case{true, {1.0f, 2.5f, 0.0f}}}) {
        SCOPED_TRACE(c.horizontal ? "horizontal" : "vertical");
        TestWorld w;
        SceneObject& o = w.Create("Flipped");
        o.transform().setLocalPosition({1, 2, 0});
        auto* flip = o.AddComponent<TransformFlip>();
        flip->horizontal = c.horizontal;
        flip->offset = 0.5f;
        flip->Flip();
        ExpectNear(o.transform().localPosition(), c.flipped);
        ExpectNear(o.transform().localScale(), c.horizontal ? Vec3(1, -1, 1) : Vec3(-1, 1, 1));
        // The second flip has to take the offset back. If it were added each time, x would end at
        // 2.0 instead of 1.
        flip->Flip();
        ExpectNear(o.transform().localPosition(), {1, 2, 0});
        ExpectNear(o.transform().localScale(), {1, 1, 1});
    }
}

TEST(TransformFollowTest, KeepsItsOffsetOrSnapsAndTheAxisFollowerTakesOneCoordinate) {
    TestWorld w;
    SceneObject& target = w.Create("Target");
    target.transform().setPosition({1, 1, 0});
    // Starts (1, 2, 1) away from the target and turned by 30 degrees; this is the offset it has to
    // keep.
    SceneObject& follower = Inactive(w, "Follower", {2, 3, 1});
    follower.transform().setEulerAngles({0, 0, 30});
    auto* follow = follower.AddComponent<TransformFollow>();
    follow->target.Reset(&target.transform());
    // Starts well away from the target, so that a kept offset could not be mistaken for snapping.
    SceneObject& snapper = Inactive(w, "Snapper", {-5, 0, 0});
    auto* snap = snapper.AddComponent<TransformFollow>();
    snap->target.Reset(&target.transform());
    snap->snap = true;
    snap->onlyPosition = true;
    // The axis follower copies the coordinate itself and keeps no offset. The rider starts one
    // unit left of the target, yet ends at exactly the target's x of 4, with its own y and z
    // untouched.
    SceneObject& rider = w.Create("Rider");
    rider.transform().setPosition({0, 4, 2});
    rider.AddComponent<TransformFollowAxis>()->target.Reset(&target.transform());
    SceneObject& climber = w.Create("Climber");
    auto* vertical = climber.AddComponent<TransformFollowAxis>();
    vertical->target.Reset(&target.transform());
    vertical->followHorizontal = false;
    follower.SetActive(true);
    snapper.SetActive(true);
    // This frame passes before the target moves, so the followers have started from the original
    // positions.
    w.Step();

    target.transform().setPosition({4, -1, 0});
    target.transform().setEulerAngles({0, 0, 90});
    w.Step();
    // (4, -1, 0) + (1, 2, 1) = (5, 1, 1). The position offset is not turned with the target,
    // although its 90 degrees are added to the follower's own 30.
    ExpectNear(follower.transform().position(), {5, 1, 1});
    EXPECT_NEAR(follower.transform().eulerAngles().z, 120.0f, 1e-3f);
    ExpectNear(snapper.transform().position(), {4, -1, 0});
    EXPECT_NEAR(snapper.transform().eulerAngles().z, 0.0f, 1e-3f) << "only the position";
    ExpectNear(rider.transform().position(), {4, 4, 2});
    ExpectNear(climber.transform().position(), {0, -1, 0});
}

TEST(TransformAlignTest, UpPointsAtTheTargetOrAwayAndOneSpotResetsTheRotation) {
    TestWorld w;
    SceneObject& target = w.Create("Target");
    target.transform().setPosition({3, 0, 0});
    SceneObject& pointer = w.Create("Pointer");
    pointer.AddComponent<TransformAlign>()->target.Reset(&target.transform());
    SceneObject& away = w.Create("Away");
    auto* inverse = away.AddComponent<TransformAlign>();
    inverse->target.Reset(&target.transform());
    inverse->inverse = true;
    SceneObject& upright = w.Create("Upright");
    upright.transform().setEulerAngles({0, 0, 45});
    // Needs no target: it turns the object's up direction to the world's, here from a tilt of 45
    // degrees.
    upright.AddComponent<TransformAlignAxis>();
    w.Step();
    ExpectNear(pointer.transform().up(), {1, 0, 0});
    ExpectNear(away.transform().up(), {-1, 0, 0});
    ExpectNear(upright.transform().up(), {0, 1, 0});

    // The target now lies exactly on the pointer, so there is no direction to point in. The
    // rotation goes back to upright instead of keeping the last one or becoming invalid.
    target.transform().setPosition({0, 0, 0});
    w.Step();
    ExpectNear(pointer.transform().up(), {0, 1, 0});
}

TEST(TransformAttachTest, BecomesAChildAtItsOffsetThenLeavesOrKeepsItUpright) {
    TestWorld w;
    SceneObject& parent = w.Create("Parent");
    parent.transform().setPosition({10, 0, 0});
    // The offset has only x and y. The z of -0.5 set here is kept as the local z after attaching,
    // which leaves the sticker in front of or behind its parent as before.
    SceneObject& sticker = Inactive(w, "Sticker", {0, 0, -0.5f});
    auto* attach = sticker.AddComponent<TransformAttach>();
    attach->target.Reset(&parent.transform());
    attach->offset = {1, 2};
    attach->localRotation = 90.0f;
    // Activation does the attaching at once, so target, offset and rotation must be set before it,
    // and the checks need no step.
    sticker.SetActive(true);
    EXPECT_EQ(sticker.transform().parent(), &parent.transform());
    ExpectNear(sticker.transform().localPosition(), {1, 2, -0.5f});
    EXPECT_NEAR(sticker.transform().localEulerAngles().z, 90.0f, 1e-3f);
    w.Step();
    // Only the component goes; the object stays a child of its new parent.
    EXPECT_EQ(sticker.GetComponent<TransformAttach>(), nullptr) << "its work is done";

    SceneObject& upright = Inactive(w, "Upright");
    auto* keep = upright.AddComponent<TransformAttach>();
    // With this flag the component has to stay, because each later turn of the parent would tilt
    // the child again.
    keep->keepYUp = true;
    keep->target.Reset(&parent.transform());
    upright.SetActive(true);
    // The child would inherit these 30 degrees if its rotation were not corrected in the following
    // frame.
    parent.transform().setEulerAngles({0, 0, 30});
    w.Step();
    EXPECT_NE(upright.GetComponent<TransformAttach>(), nullptr);
    EXPECT_EQ(upright.transform().parent(), &parent.transform());
    ExpectNear(upright.transform().up(), {0, 1, 0});
}

TEST(WaitingDotsTest, CountsUpToTheMostAndBackDownToOne) {
    TestWorld w;
    SceneObject& o = w.Create("Dots");
    auto* label = o.AddComponent<TextLabel>();
    auto* dots = o.AddComponent<WaitingDots>();
    dots->text.Reset(label);
    dots->maxDots = 3;
    dots->delay = 0.5f;
    // The object was active when the component was added, before its label, maximum and delay were
    // set. Switching it off and on starts the count afresh with these values.
    o.SetActive(false);
    o.SetActive(true);
    // The first dot is there right after enabling, before any time has passed.
    std::vector<std::string> seen{label->text};
    for (int i = 0; i < 6; ++i) {
        w.StepSeconds(0.5f);
        seen.push_back(label->text);
    }
    // Both ends are shown once per turn: after three dots come two, and after one dot come two
    // again.
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "..", ".", "..", "..."}));
}

TEST_F(TapFixture, AnEnablerShowsOnATapHidesAfterItsTimeAndIgnoresADrag) {
    auto& enabler = Make<ObjectEnabler>("Enabler", {0, 0, 0});
    SceneObject& target = w.Create("Target");
    target.SetActive(false);
    enabler.target.Reset(&target);
    enabler.autoDisableAfterTime = 2.0f;
    w.Step();

    in.FingerDown(0, Px(0, 0));
    w.Step();
    // 0.2 units are 20 pixels. The finger is still over the enabler's box when released, so the
    // movement alone rules out the tap.
    in.FingerMove(0, Px(0.2f, 0));
    w.Step();
    in.FingerUp(0, Px(0.2f, 0));
    w.Step();
    EXPECT_FALSE(target.activeSelf()) << "a drag is no tap";

    Tap(Px(0, 0));
    EXPECT_TRUE(target.activeSelf());
    // Just short of the 2 s limit; the next 0.2 s bring the total to 2.1 s and pass it.
    w.StepSeconds(1.9f);
    EXPECT_TRUE(target.activeSelf());
    w.StepSeconds(0.2f);
    EXPECT_FALSE(target.activeSelf());

    // As a switch target the enabler takes over the state it is given, without a tap.
    enabler.ChangeState(true);
    EXPECT_TRUE(target.activeSelf());
    enabler.ChangeState(false);
    EXPECT_FALSE(target.activeSelf());
}

TEST_F(TapFixture, AToggleableEnablerFlipsItsTargetOnEachTap) {
    auto& enabler = Make<ObjectEnabler>("Enabler", {0, 0, 0});
    SceneObject& target = w.Create("Target");
    enabler.target.Reset(&target);
    // The target starts out active, so the first tap hides it. Without this flag a tap shows the
    // target, as in the test above.
    enabler.isToggable = true;
    w.Step();
    Tap(Px(0, 0));
    EXPECT_FALSE(target.activeSelf());
    Tap(Px(0, 0));
    EXPECT_TRUE(target.activeSelf());
}

TEST_F(TapFixture, TheToggleFlipsAFrameAfterATapAndAtOnceAsASwitchTarget) {
    auto& toggle = Make<ObjectActiveToggle>("Toggle", {0, 0, 0});
    SceneObject& on = w.Create("On");
    SceneObject& off = w.Create("Off");
    off.SetActive(false);
    // Each object is flipped from its own state, so one that starts on and one that starts off
    // swap places.
    toggle.objects = {Handle<SceneObject>(&on), Handle<SceneObject>(&off)};
    w.Step();

    // The toggle reacts to the press and does not wait for the release: the flip comes one frame
    // later, while the finger is still down.
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_TRUE(on.activeSelf()) << "not in the frame of the tap";
    w.Step();
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    in.FingerUp(0, Px(0, 0));
    w.Step();

    toggle.ChangeState(true);  // flips whatever the state passed
    EXPECT_TRUE(on.activeSelf());
    toggle.ChangeState(true);
    EXPECT_FALSE(on.activeSelf());
}

TEST_F(TapFixture, TheFlipperMirrorsOnATapAndTheLinkFollowsItsBehaviour) {
    SceneObject& o = w.Create("Sign");
    o.AddComponent<BoxCollider2D>()->setSize({1, 1});
    // The flipper has no settings of its own here; the mirroring is done by the TransformFlip on
    // the same object, whose default negates the x scale.
    o.AddComponent<TransformFlip>();
    o.AddComponent<ObjectFlipper>();
    w.Step();
    Tap(Px(0, 0));
    ExpectNear(o.transform().localScale(), {-1, 1, 1});

    SceneObject& lamp = w.Create("Lamp");
    lamp.SetActive(false);
    SceneObject& holder = w.Create("Holder");
    auto* link = holder.AddComponent<ObjectActiveLink>();
    link->target.Reset(&lamp);
    // The link was enabled before it had a target. Enabling it again makes it act on the lamp.
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_TRUE(lamp.activeSelf());
    // Only the behaviour is switched off while its object stays active, so the link follows its
    // own enabled state and not just that of the holder.
    link->setEnabled(false);
    EXPECT_FALSE(lamp.activeSelf());
}

TEST_F(TapFixture, TheStrangeActivatorEnablesItsObjectASecondTimeAfterTheFirstFrameKeepingTheSelection) {
    w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "EnableCounter"}, {"type": "StrangeActivator"}]},
        {"name": "B", "components": [{"type": "StrangeActivator"}]}]})");
    auto& counter = w.Get<EnableCounter>("A");
    // The load enables the object normally once, and the activator has switched it off again by
    // the time the load returns.
    EXPECT_EQ(counter.enables, 1);
    EXPECT_FALSE(w.Object("A").activeSelf());
    w.Step();
    EXPECT_TRUE(w.Object("A").activeSelf());
    EXPECT_EQ(counter.enables, 2);
    w.Step(3);
    EXPECT_EQ(counter.enables, 2) << "only once";
    int hosts = 0;
    // A and B each have an activator, but the root object that brings them back is made once and
    // shared. It is found by its name.
    for (SceneObject* root : w.world.ActiveScene().GetRootObjects()) hosts += root->name == "StrangeActivator";
    EXPECT_EQ(hosts, 1) << "one shared host";

    // Made while it is the main select object: selected again once it is back.
    SceneObject& held = w.Create("Held");
    held.AddComponent<BoxCollider2D>()->setSize({1, 1});
    // The finger is put down and not lifted again, so the object is still being held while it is
    // switched off and on.
    in.FingerDown(0, Px(0, 0));
    w.Step();
    ASSERT_TRUE(InputManager::IsObjectMainSelect(&held));
    // Adding the component to an active object switches it off within this call.
    held.AddComponent<StrangeActivator>();
    EXPECT_FALSE(held.activeSelf());
    w.Step();
    EXPECT_TRUE(held.activeSelf());
    // Coming back is not enough; the selection has to be restored too, or a held object would be
    // dropped by its second enable.
    EXPECT_TRUE(InputManager::IsObjectMainSelect(&held));
}

// Makes the type available by name, which the scene text above needs to create it from
// "EnableCounter".
ZELVO_REGISTER(EnableCounter)
