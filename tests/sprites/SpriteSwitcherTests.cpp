#include <gtest/gtest.h>

#include "TestFigure.h"
#include "sprites/SpriteSwitcher.h"

using namespace Zelvo::Core;
using namespace Zelvo::Testing;

namespace {

// A behaviour with an event hook that content binds to the switcher's named methods.
class SpriteTestHook : public Behaviour {
public:
    Event<> onPoke;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("onPoke", onPoke);
    }
};
ZELVO_REGISTER(SpriteTestHook)

std::string Switcher(const std::string& more = "", const std::string& moreGroups = "") {
    return R"({"type": "SpriteSwitcher", "id": "switcher", )" + more + R"( "groupsArray": [
        {"identifier": "Hold", "contents": [{"name": "ArmLeft", "postfix": "Hold"}, {"name": "Eyes", "disable": true}]},
        {"identifier": "Sit", "resetToDefault": false, "contents": [{"name": "ArmLeft", "postfix": "Sit"}]},
        {"identifier": "Cap", "lockResolvers": true, "contents": [{"name": "Hat"}]},
        {"identifier": "Open", "resetToDefault": false, "contents": [{"name": "Eyes", "postfix": "Open"}]})" + moreGroups + "]}";
}

struct SwitcherFigure : Figure {
    SpriteSwitcher& s;
    SwitcherFigure(TestWorld& w) : Figure{w}, s(w.Get<SpriteSwitcher>("Toy")) { w.Step(2); }
    SpriteSwitcher::Resolvers Parts(std::initializer_list<const char*> names) {
        SpriteSwitcher::Resolvers out;
        for (const char* n : names) out.emplace_back(&Resolver(n));
        return out;
    }
};

}  // namespace

TEST(SpriteSwitcher, SetupTakesDefaultsAndSkipsIgnoredParts) {
    TestWorld w;
    const std::string ignored = R"(, {"name": "Badge", "active": false, "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteResolver", "category": "testfigure_hat"}, {"type": "SpriteSwitchIgnore"}]},
        {"name": "Scarf", "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteResolver", "category": "testfigure_hat"}, {"type": "SpriteSwitchIgnore", "doInitialUpdate": false}]})";
    w.Load(FigureJson(Switcher(R"("prefix": "", "ignoreForDefault": [{"ref": "Body"}],)",
                               R"(, {"identifier": "Tail", "contents": [{"name": "Tail"}]})"), "", ignored));
    SwitcherFigure f(w);
    EXPECT_TRUE(f.s.IsSetUp());
    // A part switched off at start: scene object on, renderer off.
    EXPECT_TRUE(w.Object("Toy/Hat").activeSelf());
    EXPECT_FALSE(f.Visible("Hat"));
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");
    ASSERT_NE(f.s.DefaultStateOf("Eyes"), nullptr);
    EXPECT_EQ(f.s.DefaultStateOf("Eyes")->label, "Toy_Eyes_Closed");
    EXPECT_EQ(f.s.allResolvers().size(), 4u);  // arms, eyes, hat
    EXPECT_EQ(f.s.DefaultStateOf("Body"), nullptr);
    // Ignored parts have no default state; with the initial update they get a label once, and
    // they keep their scene object's state.
    EXPECT_EQ(f.s.DefaultStateOf("Badge"), nullptr);
    EXPECT_EQ(w.Get<SpriteResolver>("Toy/Badge").GetLabel(), "Toy_Hat_Cap");
    EXPECT_FALSE(w.Object("Toy/Badge").activeSelf());
    EXPECT_EQ(w.Get<SpriteResolver>("Toy/Scarf").GetLabel(), "");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get resolver (content) from: Tail"));
}

TEST(SpriteSwitcher, EventHooksShowGroupsAndTheResetRunsFirst) {
    TestWorld w;
    const std::string hook = R"(, {"type": "SpriteTestHook", "onPoke": [
        {"target": {"ref": "switcher"}, "method": "ShowGroup", "argument": "Open"},
        {"target": {"ref": "switcher"}, "method": "ApplyDefaultState"}]})";
    w.Load(FigureJson(Switcher(), hook));
    SwitcherFigure f(w);
    // ShowGroup, then ApplyDefaultState in the same frame: the reset runs first, the group after.
    w.Get<SpriteTestHook>("Toy").onPoke.Invoke();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");  // nothing before the end of the frame
    w.Step();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Open");
    // A reset alone, and a bound ClearQueuedState, act on the next end of the frame and at once.
    f.s.ApplyDefaultState();
    w.Step();
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");
    EXPECT_EQ(f.s.QueuedStateCount(f.Resolver("Eyes")), 1u);  // queued states are kept by a reset
    Event<> clear;
    clear.bindings.push_back({Handle<Behaviour>(&f.s), "ClearQueuedState", MethodArg(std::string("Open"))});
    clear.Invoke();
    EXPECT_EQ(f.s.QueuedStateCount(f.Resolver("Eyes")), 0u);
    EXPECT_TRUE(w.log.Problems().empty());
}

TEST(SpriteSwitcher, ApplyPreviousGoesBackThenToDefault) {
    TestWorld w;
    w.Load(FigureJson(Switcher()));
    SwitcherFigure f(w);
    f.s.ShowGroup("Hold");
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");
    EXPECT_FALSE(f.Visible("Eyes"));
    f.s.ShowGroup("Sit");  // no reset: the arm's one head state now remembers Hold
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Sit");

    f.s.ApplyPreviousState();
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");
    EXPECT_TRUE(f.Visible("Eyes"));
    // With no queued state left, applying previous resets to the default.
    SpriteResolverExtensions::SetLabel(f.Resolver("Eyes"), "Toy_Eyes_Open");
    f.s.ApplyPreviousState();
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Closed");
    // Applying previous now, ignoring defaults, leaves a part without queued state alone.
    SpriteResolverExtensions::SetLabel(f.Resolver("Eyes"), "Toy_Eyes_Open");
    f.s.PerformApplyPrevious(f.Parts({"Eyes"}), true);
    EXPECT_EQ(f.Label("Eyes"), "Toy_Eyes_Open");
    // ApplyDefaultStateTo drops queued states and resets at the end of the frame.
    f.s.ShowGroup("Hold");
    w.Step();
    f.s.ApplyDefaultStateTo(f.Parts({"ArmLeft", "Eyes"}));
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    EXPECT_TRUE(f.Visible("Eyes"));
    EXPECT_EQ(f.s.QueuedStateCount(f.Resolver("ArmLeft")), 0u);
    EXPECT_TRUE(w.log.Problems().empty());
}

TEST(SpriteSwitcher, LockersHoldPartsAndQueueStates) {
    TestWorld w;
    w.Load(FigureJson(Switcher()));
    SwitcherFigure f(w);
    SceneObject& a = w.Create("LockerA");
    SceneObject& b = w.Create("LockerB");
    auto& arm = f.Resolver("ArmLeft");
    f.s.Lock(arm, &a);
    f.s.Lock(arm, &b);
    f.s.Lock(arm, &a);  // the same locker counts once
    w.Step();
    ASSERT_TRUE(f.s.IsLocked(arm));

    // A group without queueing leaves the locked arm alone and still changes the eyes.
    f.s.ShowGroup("Hold");
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    EXPECT_FALSE(f.Visible("Eyes"));
    EXPECT_EQ(f.s.QueuedStateCount(arm), 0u);

    // On behalf of A, queued; applying previous applies it because A holds the arm.
    f.s.ShowGroupWithLocker("Sit", &a, true);
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Side");
    EXPECT_EQ(f.s.QueuedStateCount(arm), 1u);
    f.s.ApplyPreviousState(f.Parts({"ArmLeft"}));
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Sit");
    EXPECT_EQ(f.s.QueuedStateCount(arm), 0u);

    // Queued by A, then A lets go: B still holds the arm, so the state stays queued.
    f.s.UpdateGroup("Hold", true, &a);
    f.s.Unlock(&a, f.Parts({"ArmLeft"}));
    f.s.ApplyPreviousState(f.Parts({"ArmLeft"}));
    w.Step();
    EXPECT_TRUE(f.s.IsLocked(arm));
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Sit");
    EXPECT_EQ(f.s.QueuedStateCount(arm), 1u);
    f.s.UnlockAllBy(&a);  // holds nothing now: nothing queued
    f.s.UnlockAllBy(&b);
    f.s.ApplyPreviousState(f.Parts({"ArmLeft"}));
    w.Step();
    EXPECT_FALSE(f.s.IsLocked(arm));
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");

    // A locker that is destroyed no longer holds the part.
    SceneObject& c = w.Create("LockerC");
    f.s.Lock(arm, &c);
    w.Step();
    EXPECT_TRUE(f.s.IsLocked(arm));
    w.world.Destroy(c);
    EXPECT_FALSE(f.s.IsLocked(arm));
    EXPECT_TRUE(w.log.Problems().empty());
}

TEST(SpriteSwitcher, LockListenerAndGroupLocks) {
    TestWorld w;
    w.Load(FigureJson(Switcher()));
    SwitcherFigure f(w);
    std::vector<std::string> locked;
    auto listen = [&](SpriteResolver& r) { locked.push_back(r.sceneObject().name); };

    // Cleared after the next group update even when that group locks nothing.
    f.s.SetLockedResolverListener(listen, true);
    f.s.ShowGroup("Open");
    f.s.Lock(f.Resolver("ArmRight"), &f.s);
    w.Step();
    EXPECT_TRUE(locked.empty());
    EXPECT_FALSE(static_cast<bool>(f.s.onLock));

    // A locking group locks its parts with the switcher as owner and tells the listener.
    f.s.SetLockedResolverListener(listen);
    f.s.ShowGroup("Cap");
    w.Step();
    EXPECT_EQ(locked, std::vector<std::string>{"Hat"});
    EXPECT_TRUE(f.Visible("Hat"));
    EXPECT_TRUE(f.s.IsLocked(f.Resolver("Hat")));
    // A reset leaves locked parts alone.
    f.s.ApplyDefaultState();
    w.Step();
    EXPECT_TRUE(f.Visible("Hat"));
    // The pending reset runs before the queued unlock, so the hat is reset one frame later.
    f.s.UnlockAllBy(&f.s);
    f.s.ApplyDefaultState();
    w.Step();
    EXPECT_TRUE(f.Visible("Hat"));
    f.s.ApplyDefaultState();
    w.Step();
    EXPECT_FALSE(f.Visible("Hat"));
    EXPECT_FALSE(f.s.IsLocked(f.Resolver("ArmRight")));
}

TEST(SpriteSwitcher, PrefixMissingGroupsAndRequestsWhileDisabled) {
    TestWorld w;
    w.Load(FigureJson(Switcher(R"("prefix": "Pup",)")));
    SwitcherFigure f(w);
    EXPECT_EQ(f.Label("ArmLeft"), "Pup_Arm_Side");
    EXPECT_EQ(f.s.DefaultStateOf("ArmLeft")->label, "Pup_Arm_Side");

    f.s.setEnabled(false);
    f.s.ShowGroup("Hold");
    f.s.ShowGroup("Nope");
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Pup_Arm_Side");
    f.s.setEnabled(true);
    w.Step();
    EXPECT_EQ(f.Label("ArmLeft"), "Pup_Arm_Hold");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get group from identifier: Nope"));
    f.s.ClearQueuedState("Nope");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get group from: Nope"));
}

TEST(SpriteSwitcher, APartWithoutAnyLabelIsReportedAndLeftAlone) {
    TestWorld w;
    const std::string ghost = R"(, {"name": "Ghost", "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteResolver", "category": "no_such_category"}]})";
    w.Load(FigureJson(Switcher("", R"(, {"identifier": "Boo", "contents": [{"name": "Ghost", "postfix": "Hold"},
        {"name": "ArmLeft", "postfix": "Hold"}]})"), "", ghost));
    SwitcherFigure f(w);
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Missing label for: Ghost"));
    f.s.ShowGroup("Boo");
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Missing current or default label for: Ghost"));
    EXPECT_EQ(f.Label("Ghost"), "");
    EXPECT_EQ(f.Label("ArmLeft"), "Toy_Arm_Hold");  // the rest of the group still applies
}
