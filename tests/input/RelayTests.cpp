// Input relays and switches: tunnels, the slider, triggers, buttons, switches, easy selection.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "input/InputRelays.h"
#include "input/SelectableContent.h"
#include "input/Switch.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

// Counts how often it is switched and remembers the last state.
class SwitchProbe : public Behaviour, public ISwitchTarget {
public:
    // One entry for each call, so the size is the number of switches.
    std::vector<bool> states;
    void ChangeState(bool on) override { states.push_back(on); }
};

struct RelayFixture : ::testing::Test {
    TestWorld w;
    // Bound to the world declared above it, which must be constructed first.
    InputService& in = InputService::Of(w.world);

    RelayFixture() {
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    static Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    SceneObject& Box(const std::string& name, Vec3 at, Vec2 size = {1, 1}, Transform* parent = nullptr) {
        SceneObject& o = w.Create(name, parent);
        // Sets the world position after parenting, so a child box lands where the test says
        // whatever its parent's position.
        o.transform().setPosition(at);
        o.AddComponent<BoxCollider2D>()->setSize(size);
        return o;
    }
    // Down and up are given separate steps so that the manager sees a beginning and an end in
    // different frames. No touch is left held afterwards.
    void Tap(Vec2 worldPoint) {
        in.FingerDown(0, Px(worldPoint.x, worldPoint.y));
        w.Step();
        in.FingerUp(0, Px(worldPoint.x, worldPoint.y));
        w.Step();
    }
};

}  // namespace

// GetDelta maps a handle position to a value: the share of the travel is limited to 0 to 1, scaled
// into min to max, then rounded to tenths if asked.
TEST(SliderRounding, TenthsWithHalvesToEven) {
    // Used without an object or world, which works because GetDelta needs only the slider's own
    // settings.
    InputSlider s;  // the defaults: min 0, max 1, handleStart 0, handleRange 1, round
    s.min = 0;
    s.max = 1;
    s.handleStart = 0;
    s.handleRange = 1;
    s.round = true;
    struct Case { float position, value; };
    // Halves go to the even tenth: 0.25 gives 0.2 and 0.35 gives 0.4, but 0.45 gives 0.4 again.
    // Positions off the track, -3 and 7, end at the limits.
    for (Case c : {Case{0.5f, 0.5f}, Case{0.54f, 0.5f}, Case{0.56f, 0.6f}, Case{0.25f, 0.2f}, Case{0.35f, 0.4f},
                   Case{0.45f, 0.4f}, Case{-3.0f, 0.0f}, Case{7.0f, 1.0f}, Case{0.04f, 0.0f}, Case{0.96f, 1.0f}}) {
        EXPECT_FLOAT_EQ(s.GetDelta(c.position), c.value) << c.position;
    }
    s.round = false;
    s.min = 10;
    s.max = 20;
    s.handleStart = 2;
    s.handleRange = 4;
    // Position 3 is (3 - 2) / 4 = 0.25 of the travel, so the value is 10 + 0.25 x 10 = 12.5,
    // unrounded.
    EXPECT_FLOAT_EQ(s.GetDelta(3.0f), 12.5f);
    s.handleRange = 0;  // no travel: the minimum, not a division by zero
    EXPECT_FLOAT_EQ(s.GetDelta(3.0f), 10.0f);
}

TEST_F(RelayFixture, SliderFiresOnlyWhenTheRoundedValueChangesAndStopsAtTheEnd) {
    SceneObject& track = w.Create("Track");
    SceneObject& knob = Box("Knob", {0, 0, 0}, {0.5f, 0.5f}, &track.transform());
    knob.SetActive(false);  // created on activation, after the listener is in place
    auto& slider = *knob.AddComponent<InputSlider>();
    std::vector<float> values;
    slider.onUpdate.AddListener([&](float v) { values.push_back(v); });
    knob.SetActive(true);
    w.Step();
    // The knob was placed at 0 but is moved to its starting value when it is created, and that
    // value is reported once. Listeners must be added before activation to hear it.
    EXPECT_FLOAT_EQ(knob.transform().localPosition().x, 0.5f);
    EXPECT_EQ(values, std::vector<float>{0.5f});

    values.clear();
    // The knob now covers x 0.25 to 0.75, so this touch grabs it at its centre.
    in.FingerDown(0, Px(0.5f, 0));
    w.Step();
    in.FingerMove(0, Px(0.54f, 0));
    w.Step();
    EXPECT_TRUE(values.empty());  // 0.54 still rounds to 0.5
    // 0.56 rounds to 0.6, the first change since the start. The height of 0.3 is given to show
    // that it is ignored.
    in.FingerMove(0, Px(0.56f, 0.3f));
    w.Step();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 0.6f);
    EXPECT_FLOAT_EQ(knob.transform().localPosition().y, 0.0f);  // moves along x only
    // Far past the end of the track: the handle stops at 0 + 1 = 1.
    in.FingerMove(0, Px(4, 0));
    w.Step();
    EXPECT_FLOAT_EQ(knob.transform().localPosition().x, 1.0f);  // handleStart + handleRange
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST_F(RelayFixture, SwitchTogglesOnTapsAndFollowsSetState) {
    SceneObject& lamp = w.Create("Lamp");
    SceneObject& other = w.Create("Other");
    // A plain behaviour without the switch interface, there to provoke the error checked below.
    other.AddComponent<Behaviour>();
    SceneObject& button = Box("Button", {0, 0, 0});
    auto* probe = lamp.AddComponent<SwitchProbe>();
    SceneObject& bulb = w.Create("Bulb");
    SceneObject& toggles = w.Create("Toggles");
    auto* toggle = toggles.AddComponent<SwitchToggleTarget>();
    toggle->objects = {&bulb};
    button.SetActive(false);  // the targets are read when it is created, on activation
    auto& sw = *button.AddComponent<Switch>();
    sw.targets = {probe, other.GetComponent<Behaviour>(), toggle};
    button.SetActive(true);
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Switch target does not implement ISwitchTarget: Other"));
    // The unsuitable target is reported but stays in the count, and the other two go on working.
    EXPECT_EQ(sw.SwitchTargetCount(), 3u);

    // The bulb starts active, so the first tap turns the switch on and the bulb off: the toggle
    // target flips what it finds instead of copying the switch state.
    Tap({0, 0});
    EXPECT_TRUE(sw.isOn());
    EXPECT_FALSE(bulb.activeSelf());
    Tap({0.2f, 0});
    EXPECT_FALSE(sw.isOn());  // back where it started
    EXPECT_TRUE(bulb.activeSelf());  // the toggle target flipped twice
    EXPECT_EQ(probe->states, (std::vector<bool>{true, false}));

    // Any non-zero number here means on: 2 behaves like 1 would, and 0 is off. Both calls tell the
    // targets.
    sw.SetState(2);
    EXPECT_TRUE(sw.isOn());
    sw.SetState(0);
    EXPECT_FALSE(sw.isOn());
    // As a target of another switch it follows silently.
    sw.ChangeState(true);
    EXPECT_TRUE(sw.isOn());
    // Two taps and two SetState calls make four. ChangeState changed the switch without adding a
    // fifth, so chained switches do not pass the change on.
    EXPECT_EQ(probe->states.size(), 4u);
    // A switch that does not allow taps ignores them.
    sw.allowManual = false;
    Tap({0, 0});
    EXPECT_TRUE(sw.isOn());
}

TEST_F(RelayFixture, TunnelHandsTheTouchToItsTargetUnlessTheTargetColliderIsOff) {
    // A large touch area below a small item: touches on the area select the item in the same frame.
    SceneObject& item = Box("Item", {0, 0, 0}, {0.2f, 0.2f});
    auto& sel = *item.AddComponent<SelectableContent>();
    // The area covers 1.5 units each way and the item only 0.1, so the touch at (1, 1) meets the
    // area alone.
    SceneObject& area = Box("Area", {0, 0, -1}, {3, 3}, &item.transform());
    area.AddComponent<InputTunnel>();
    w.Step();
    // No target was set: by default the tunnel takes its parent.
    EXPECT_EQ(area.GetComponent<InputTunnel>()->target.Get(), &item);

    in.FingerDown(0, Px(1, 1));
    w.Step();
    EXPECT_EQ(InputManager::GetMainHitObject(), &item);
    EXPECT_TRUE(sel.isSelected());
    in.FingerUp(0, Px(1, 1));
    w.Step();
    EXPECT_FALSE(sel.isSelected());

    // A disabled collider marks the target as not touchable at present, and the tunnel respects
    // that: the area itself stays the main object.
    item.GetComponent<BoxCollider2D>()->setEnabled(false);
    in.FingerDown(0, Px(1, 1));
    w.Step();
    EXPECT_EQ(InputManager::GetMainHitObject(), &area);  // nothing passed on
    EXPECT_FALSE(sel.isSelected());
    in.FingerUp(0, Px(1, 1));
    w.Step();
}

TEST_F(RelayFixture, TunnelTargetsByChild) {
    SceneObject& slot = Box("Slot", {0, 0, 0}, {2, 2});
    auto& tunnel = *slot.AddComponent<InputTunnel>();
    // This mode looks for a child again as the frames go by, so an empty slot is a normal state
    // and the target follows what is put in or taken out.
    tunnel.findType = ETargetFind::ChildUpdate;
    SceneObject& empty = Box("Empty", {5, 0, 0});
    // The other mode looks once, when the component is created on activation, so the mode must be
    // set while the object is inactive. Finding no child then is an error.
    empty.SetActive(false);
    empty.AddComponent<InputTunnel>()->findType = ETargetFind::ChildInit;
    empty.SetActive(true);
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "NO CHILD FOUND!"));
    EXPECT_FALSE(tunnel.target);

    SceneObject& cup = Box("Cup", {0, 0, -1}, {0.5f, 0.5f}, &slot.transform());
    w.Step();
    EXPECT_EQ(tunnel.target.Get(), &cup);
    cup.transform().SetParent(nullptr);  // taken out of the slot
    w.Step();
    EXPECT_FALSE(tunnel.target);
    // The cached collider has to go together with the target, or the tunnel would keep judging by
    // an object that has left.
    EXPECT_EQ(tunnel.targetCollider(), nullptr);
}

// The boxes are three units apart and one wide, so each tap reaches one of them. Counts of exactly
// one show that neither hook fires twice for a tap or answers for its neighbour.
TEST_F(RelayFixture, TriggerAndButtonFireTheirHooks) {
    SceneObject& t = Box("Trigger", {0, 0, 0});
    int triggered = 0, clicked = 0;
    t.AddComponent<InputTrigger>()->triggerEvent.AddListener([&] { ++triggered; });
    SceneObject& b = Box("Button", {3, 0, 0});
    b.AddComponent<MenuWorldButton>()->onClickEvent.AddListener([&] { ++clicked; });
    w.Step();
    Tap({0, 0});
    Tap({3, 0});
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(clicked, 1);
}

TEST_F(RelayFixture, EasySelectionGivesASmallObjectARoundTouchArea) {
    SceneObject& bead = Box("Bead", {2, 1, 0}, {0.4f, 0.6f});
    // A layer other than the default, so the check below proves that the helper copies it and
    // stays visible to the same input mask.
    bead.setLayer(3);
    bead.GetComponent<BoxCollider2D>()->setOffset({0.1f, 0});
    auto& sel = *bead.AddComponent<SelectableContent>();
    bead.AddComponent<EasySelectionAdapt>();
    SceneObject& bare = w.Create("Bare");
    bare.AddComponent<EasySelectionAdapt>();
    // The adapt components do their work once and remove themselves, with or without success. Only
    // the helper object remains.
    w.Step(2);
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Can't setup easy selection without a collider!"));
    EXPECT_EQ(bead.GetComponent<EasySelectionAdapt>(), nullptr);
    EXPECT_EQ(bare.GetComponent<EasySelectionAdapt>(), nullptr);
    Transform* helper = bead.transform().Find("InputHelper");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->localPosition(), Vec3(0, 0, -1));
    EXPECT_EQ(helper->sceneObject().layer(), 3);
    auto* circle = helper->GetComponent<CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_NEAR(circle->radius(), 0.5f, 1e-5f);  // 0.625 x 0.4 is below the minimum
    EXPECT_NEAR(circle->offset().x, 0.1f, 1e-5f);
    ASSERT_NE(helper->GetComponent<InputTunnel>(), nullptr);

    // A second adapt finds the tunnel and adds nothing.
    bead.AddComponent<EasySelectionAdapt>();
    w.Step();
    EXPECT_EQ(bead.transform().childCount(), 1);

    // A touch just outside the bead but inside the circle selects the bead, through a script.
    const auto file = std::filesystem::temp_directory_path() / "easy_selection_script.json";
    {
        // The inner block closes the stream, which writes the file out before the script is read.
        // The first point is 0.15 above the bead, whose box ends at y 1.3, and 0.45 from the
        // circle's centre at (2.1, 1), inside its radius of 0.5.
        std::ofstream out(file);
        out << R"({"units": "world", "events": [
            {"frame": 1, "phase": "Began", "position": [2.1, 1.45]},
            {"frame": 2, "phase": "Moved", "position": [2.6, 1.45]},
            {"frame": 3, "phase": "Ended"}]})";
    }
    PlayTouchScript(w.world, file);
    const Vec3 before = bead.transform().position();
    w.Step();
    EXPECT_TRUE(sel.isSelected());
    // Plays frames 2 and 3 of the script, the move and the end.
    w.Step(2);
    EXPECT_FALSE(sel.isSelected());
    EXPECT_EQ(bead.transform().position(), before);  // a plain selectable does not move
    std::filesystem::remove(file);
}
