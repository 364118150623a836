#include <gtest/gtest.h>

#include "TestFigure.h"
#include "platform/animation/Animator.h"
#include "sprites/SpriteSwitchAnimationTracker.h"
#include "sprites/SpriteSwitcher2.h"

using namespace Zelvo::Core;
using namespace Zelvo::Testing;

namespace {

// Hand at 100 and seat at 200 both set the left arm; the seat also sets the body; Hide (200)
// hides the right arm that Wave (100) shows.
const std::string kSwitcher2 = R"({"type": "SpriteSwitcher2", "id": "switcher", "groupsArray": [
    {"identifier": "Hand", "contents": [{"name": "ArmLeft", "postfix": "Hold"}]},
    {"identifier": "Seat", "priority": 200, "contents": [{"name": "ArmLeft", "postfix": "Sit"},
                                                         {"name": "Body", "postfix": "Sit"}]},
    {"identifier": "Wave", "contents": [{"name": "ArmRight", "postfix": "Hold"}]},
    {"identifier": "Hide", "priority": 200, "contents": [{"name": "ArmRight", "disable": true}]},
    {"identifier": "Cap", "priority": 50, "contents": [{"name": "Hat"}]},
    {"identifier": "Blink", "contents": [{"name": "Eyes", "postfix": "Open"}, {"name": "Tail"}]}]})";

SpriteSwitcher2& Switcher(TestWorld& w) { return w.Get<SpriteSwitcher2>("Toy"); }

}  // namespace

TEST(LabelRules, PrefixReplacesTheFirstSegmentAndPostfixTheLast) {
    TestWorld w;
    struct Case {
        const char *label, *prefix, *postfix, *expect;
    };
    for (const Case& c : {Case{"A_Arm_Side", "P", "", "P_Arm_Side"}, Case{"A_Arm_Side", "P", "Hold", "P_Arm_Hold"},
                          Case{"P_Arm_Side", "", "Hold", "P_Arm_Hold"}, Case{"P_Arm_Hold", "", "Hold", "P_Arm_Hold"},
                          Case{"P_Arm__Side", "", "Hold", "P_Arm_Hold"}, Case{"A_Arm_Side", "", "", "A_Arm_Side"},
                          Case{"_Side", "", "Hold", "_Hold"},
                          // Without a delimiter a prefix changes nothing, and no postfix follows.
                          Case{"Arm", "P", "Hold", "Arm"}}) {
        EXPECT_EQ(RebuildLabel(c.label, c.prefix, c.postfix), c.expect) << c.label << " " << c.prefix << " " << c.postfix;
    }
    EXPECT_TRUE(w.log.Problems().empty());

    EXPECT_EQ(RebuildLabel("Arm", "", "Hold"), "Arm");
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Label has no delimiter for the postfix Hold: Arm"));
    EXPECT_EQ(RebuildLabel("", "P", "Hold"), "");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Can't rebuild label without length."));
}

TEST(LabelRules, UpdateLabelRefusesAnEmptyLabelAndKeepsTheCategory) {
    TestWorld w;
    w.Load(FigureJson(R"({"type": "SpriteSwitcher2"})"));
    Figure f{w};
    auto& arm = f.Resolver("ArmLeft");
    EXPECT_FALSE(UpdateLabel(arm, ""));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Invalid label for: ArmLeft"));
    EXPECT_EQ(arm.GetLabel(), "Toy_Arm_Side");
    EXPECT_TRUE(SpriteResolverExtensions::SetLabel(arm, "Toy_Arm_Hold"));
    EXPECT_EQ(arm.GetCategory(), "testfigure_arm");
    EXPECT_EQ(w.Get<SpriteRenderer>("Toy/ArmLeft").sprite->name(), "testfigure_arm/Toy_Arm_Hold");
    EXPECT_EQ(SpriteNameHash("Hand"), SpriteNameHash(std::string("Hand")));
    EXPECT_NE(SpriteNameHash("Hand"), SpriteNameHash("Seat"));
}

TEST(SpriteSwitcher2, SetupTakesDefaultsAndKeepsEarlyCalls) {
    TestWorld w;
    w.Load(FigureJson(R"({"type": "SpriteSwitcher2", "ignoreForDefault": [{"ref": "Body"}],
        "groupsArray": [{"identifier": "Cap", "contents": [{"name": "Hat"}]}]})"));
    Figure f{w};
    auto& s = Switcher(w);
    s.AddControlUpdate("Cap");  // before the setup: kept until it has finished
    w.Step();
    EXPECT_FALSE(s.IsSetUp());
    EXPECT_EQ(s.Control("ArmLeft"), nullptr);
    w.Step();
    ASSERT_TRUE(s.IsSetUp());
    // A part switched off at start has its scene object on; its default state is hidden.
    EXPECT_TRUE(w.Object("Toy/Hat").activeSelf());
    ASSERT_NE(s.Control("Hat"), nullptr);
    EXPECT_FALSE(s.Control("Hat")->states.at(0).isVisible);
    EXPECT_TRUE(f.Visible("Hat"));  // the early Cap call shows it
    // A resolver without a label starts from the first label of its category.
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");
    EXPECT_EQ(s.Control("Eyes")->defaultLabel(), "Toy_Eyes_Closed");
    // An ignored renderer gets no control.
    EXPECT_EQ(s.Control("Body"), nullptr);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();

    s.RemoveControlUpdate("Cap");
    w.Step();
    EXPECT_FALSE(f.Visible("Hat"));
    EXPECT_TRUE(w.Object("Toy/Hat").activeSelf());
}

TEST(SpriteSwitcher2, HighestPriorityWins) {
    TestWorld w;
    w.Load(FigureJson(kSwitcher2));
    Figure f{w};
    auto& s = Switcher(w);
    w.Step(2);
    struct StepCase {
        bool add;
        const char* group;
        const char* armLeft;
        bool armRightVisible;
    };
    // The arm shows the seat's variant over the hand's; Hide (200) beats Wave (100).
    for (const StepCase& c : {StepCase{true, "Hand", "Toy_Arm_Hold", true}, StepCase{true, "Seat", "Toy_Arm_Sit", true},
                              StepCase{false, "Seat", "Toy_Arm_Hold", true}, StepCase{true, "Hide", "Toy_Arm_Hold", false},
                              StepCase{true, "Wave", "Toy_Arm_Hold", false}, StepCase{false, "Hand", "Toy_Arm_Side", false},
                              StepCase{false, "Hide", "Toy_Arm_Side", true}, StepCase{false, "Wave", "Toy_Arm_Side", true}}) {
        if (c.add) s.AddControlUpdate(c.group);
        else s.RemoveControlUpdate(c.group);
        w.Step();
        SCOPED_TRACE(std::string(c.add ? "add " : "remove ") + c.group);
        EXPECT_EQ(f.Label("ArmLeft"), c.armLeft);
        EXPECT_EQ(f.Visible("ArmRight"), c.armRightVisible);
    }
    EXPECT_EQ(f.Label("ArmRight"), "Toy_Arm_Side");
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Normal");
    EXPECT_TRUE(w.log.Problems().empty());
}

TEST(SpriteSwitcher2, ShowingTwiceFailsPerPartAndOneRemoveUndoesIt) {
    TestWorld w;
    w.Load(FigureJson(kSwitcher2));
    Figure f{w};
    auto& s = Switcher(w);
    w.Step(2);
    s.AddControlUpdate(SpriteNameHash("Seat"));
    s.AddControlUpdate("Seat");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to add state for: Toy_Arm_Sit"));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to add state for: Toy_Body_Sit"));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Priority 200 is already taken on ArmLeft"));
    EXPECT_EQ(s.Control("ArmLeft")->states.size(), 2u);
    w.Step();
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Sit");
    s.RemoveControlUpdate("Seat");
    w.Step();
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Normal");
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");

    // Unknown groups and parts are reported; the rest of a group still applies.
    w.log.Clear();
    s.AddControlUpdate("Nope");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get group from hash: " + std::to_string(SpriteNameHash("Nope"))));
    s.AddControlUpdate("Blink");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get control for: Tail"));
    w.Step();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Open");
    // The default state stays, whatever is removed.
    s.RemoveControlUpdate("Blink");
    s.RemoveControlUpdate("Blink");
    EXPECT_EQ(s.Control("Eyes")->states.size(), 1u);
}

TEST(SpriteSwitcher2, OnlyChangedPartsAreTouchedAndTheSkinFollows) {
    TestWorld w;
    w.Load(FigureJson(kSwitcher2));
    Figure f{w};
    auto& s = Switcher(w);
    w.Step(2);
    // Something else sets the body; the switcher leaves parts alone whose states did not change.
    SpriteResolverExtensions::SetLabel(f.Resolver("Body"), "Toy_Body_Sit");
    s.AddControlUpdate("Hand");
    w.Step();
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Sit");
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");
    // The left arm's skinned sprite took the new sprite's bounds in the same frame.
    EXPECT_FLOAT_EQ(w.Get<SpriteSkin>("Toy/ArmLeft").bounds().Size().x, 0.6f);
    EXPECT_FALSE(s.Control("ArmLeft")->hasChanged());
}

TEST(SpriteSwitcher2, PrefixAppliesToDefaultsAndGroups) {
    TestWorld w;
    w.Load(FigureJson(R"({"type": "SpriteSwitcher2", "prefix": "Pup", "groupsArray": [
        {"identifier": "Hand", "contents": [{"name": "ArmLeft", "postfix": "Hold"}]}]})"));
    Figure f{w};
    w.Step(2);
    EXPECT_EQ(f.Label("ArmLeft"), "Pup_Arm_Side");
    Switcher(w).AddControlUpdate("Hand");
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Pup_Arm_Hold");
}

TEST(SpriteSwitcher2, ADisabledSwitcherCatchesUpWhenEnabled) {
    TestWorld w;
    w.Load(FigureJson(kSwitcher2));
    Figure f{w};
    auto& s = Switcher(w);
    w.Step(2);
    s.setEnabled(false);
    s.AddControlUpdate("Hand");
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    s.setEnabled(true);
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");
}

TEST(SpriteSwitcher2, SetupResumesWhenSwitchedOffWhileWaiting) {
    TestWorld w;
    w.Load(FigureJson(kSwitcher2));
    Figure f{w};
    auto& s = Switcher(w);
    w.Step();
    s.setEnabled(false);
    w.Step(2);
    EXPECT_FALSE(s.IsSetUp());
    s.setEnabled(true);
    w.Step(2);
    ASSERT_TRUE(s.IsSetUp());
    EXPECT_FALSE(f.Visible("Hat"));  // noted as switched off before the switcher switched it on
}

TEST(SpriteSwitchAnimationTracker, ShowsGroupsWhileStatesPlay) {
    TestWorld w;
    const std::string tracker = R"(, {"type": "Animator", "id": "animator", "layers": [{"name": "Base", "default": "Eat",
            "states": [{"name": "Default"}, {"name": "Eat"}, {"name": "Sit"}]}]},
        {"type": "SpriteSwitchAnimationTracker", "animator": {"ref": "animator"}, "spriteSwitcher": {"ref": "switcher"},
         "tracks": [{"name": "Eat", "groupIdentifier": "Blink"}],
         "cleanups": [{"name": "Sit", "groupIdentifiers": ["Seat", "Hand"]}]})";
    w.Load(FigureJson(kSwitcher2, tracker));
    Figure f{w};
    auto& animator = w.Get<Animator>("Toy");
    auto& s = Switcher(w);
    w.Step(2);
    // The first state seen (Eat) was only started, on the first frame, before the switcher's setup.
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Open");
    EXPECT_EQ(w.Get<SpriteSwitchAnimationTracker>("Toy").currentAnimationHash(), AnimatorStateHash("Eat"));

    animator.Play("Sit");
    s.AddControlUpdate("Seat");  // a seat shows its group while the character sits
    s.AddControlUpdate("Hand");
    w.Step();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");  // leaving Eat removed its group
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Sit");

    animator.Play("Default");
    w.Step();
    // Leaving Sit removed every group of its cleanup list.
    EXPECT_EQ(f.Label("Body"), "Toy_Body_Normal");
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    animator.Play("Eat");
    w.Step();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Open");
    // Only the unknown part of Blink is reported; no group was shown twice or removed unknown.
    for (const auto& p : w.log.Problems()) EXPECT_EQ(p, "Failed to get control for: Tail");
}
