// The order of lifecycle steps within and across frames, activation, enabling and destroy.

#include <algorithm>
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace Zelvo::Testing;

namespace {

// Writes every step it runs into a shared journal.
std::vector<std::string>* g_journal = nullptr;

// Steps go to whichever Journal is alive through g_journal, and with none alive they are dropped.
// Tests declare the world before the Journal, so the Journal goes first at the end of a test and
// steps run while the world is torn down find a null pointer instead of a dead list.
class Recorder : public Behaviour {
public:
    std::string tag = "r";
    // Listing tag as a field is what lets content set it with "tag": "a"; without one it becomes
    // "r". The base call comes along so that the fields of Behaviour stay in the list.
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("tag", tag, std::string("r"));
    }
    void Note(const char* step) {
        if (g_journal) g_journal->push_back(tag + "." + step);
    }
    void Created() override { Note("created"); }
    void Enabled() override { Note("enabled"); }
    void FirstFrame() override { Note("first"); }
    void EveryFrame() override { Note("frame"); }
    void AfterUpdate() override { Note("after"); }
    void Disabled() override { Note("disabled"); }
    void Destroyed() override { Note("destroyed"); }
};
ZELVO_REGISTER(Recorder)

class EarlyRecorder : public Recorder {};
// Behaves exactly like Recorder; only the order given at registration differs. The lower number
// runs earlier, so -100 puts it ahead of a Recorder registered without one.
ZELVO_REGISTER(EarlyRecorder, -100)

struct Journal {
    std::vector<std::string> lines;
    // The global points at the member itself, so a Journal must stay where it was built, and one
    // at a time: a second would take over the pointer and clear it when it ends.
    Journal() { g_journal = &lines; }
    ~Journal() { g_journal = nullptr; }
    // Hands over the lines and leaves the list empty, so a check sees just the steps since the
    // previous Take. The vector object stays in place, which keeps g_journal valid.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, StepsRunInOrderWithinAndAcrossFrames) {
    TestWorld w;
    Journal j;
    w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "tag": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "tag": "b"}]}]})");
    // Every behaviour of a load is created before any is enabled.
    EXPECT_EQ(j.Take(), (Lines{"a.created", "b.created", "a.enabled", "b.enabled"}));
    // A phase runs through both behaviours before the next phase starts, so b.first comes before
    // a.frame. FirstFrame belongs to the first frame alone, and the second Step below must not
    // show it again.
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a.first", "b.first", "a.frame", "b.frame", "a.after", "b.after"}));
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a.frame", "b.frame", "a.after", "b.after"}));
}

TEST(Lifecycle, ExecutionOrderDecidesWhoRunsFirst) {
    TestWorld w;
    Journal j;
    // The early one is listed second on purpose: by load order "late" would come first, so the
    // expected result can only come from the registered order.
    w.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "tag": "late"}]},
        {"name": "B", "components": [{"type": "EarlyRecorder", "tag": "early"}]}]})");
    w.Step();
    // Drops the creation and first-frame steps, leaving one plain frame to compare.
    j.Take();
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"early.frame", "late.frame", "early.after", "late.after"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedOnItsFirstActivation) {
    TestWorld w;
    Journal j;
    w.Load(R"({"objects": [{"name": "T", "active": false, "components": [{"type": "Recorder", "tag": "t"}]}]})");
    // Two whole frames pass without even Created: an object loaded inactive leaves its behaviours
    // untouched.
    w.Step(2);
    EXPECT_TRUE(j.Take().empty());
    // SetActive runs Created and Enabled before it returns; no Step is needed. FirstFrame waits
    // for the next frame.
    w.Object("T").SetActive(true);
    EXPECT_EQ(j.Take(), (Lines{"t.created", "t.enabled"}));
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"t.first", "t.frame", "t.after"}));
    // Deactivating disables; activating again enables without a second creation or first frame.
    w.Object("T").SetActive(false);
    // Off and on between two frames is not folded into nothing: both callbacks run, in that order.
    w.Object("T").SetActive(true);
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"t.disabled", "t.enabled", "t.frame", "t.after"}));
}

TEST(Lifecycle, DisabledBehaviourIsCreatedButNotEnabled) {
    TestWorld w;
    Journal j;
    // Here the object is active and the behaviour alone is off. Unlike an inactive object this
    // still runs Created at load, but Enabled, FirstFrame and the updates wait for
    // setEnabled(true).
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "tag": "a", "enabled": false}]}]})");
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a.created"}));
    w.Get<Recorder>("A").setEnabled(true);
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a.enabled", "a.first", "a.frame", "a.after"}));
}

TEST(Lifecycle, ParentDeactivationReachesChildren) {
    TestWorld w;
    Journal j;
    // The content may also be a single object with children instead of an "objects" list; paths
    // then start at that object, as in "P/C".
    w.Load(R"({"name": "P", "children": [{"name": "C", "components": [{"type": "Recorder", "tag": "c"}]}]})");
    j.Take();
    w.Object("P").SetActive(false);
    EXPECT_EQ(j.Take(), (Lines{"c.disabled"}));
    EXPECT_FALSE(w.Object("P/C").activeInHierarchy());
    // The child's own switch is untouched by its parent. activeInHierarchy takes the parents into
    // account, activeSelf does not, so code that asks whether an object really runs needs the
    // former.
    EXPECT_TRUE(w.Object("P/C").activeSelf());
}

TEST(Lifecycle, DestroyIsDeferredButDeadAtOnce) {
    TestWorld w;
    Journal j;
    w.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "tag": "a"}]}]})");
    w.Step();
    j.Take();
    // Both handles are taken before the destroy: one to the component, one to the object, to show
    // that destroying an object also empties handles to what sits on it.
    Handle<Recorder> h(&w.Get<Recorder>("A"));
    Handle<SceneObject> ho(&w.Object("A"));
    w.world.Destroy(w.Object("A"));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ho);
    EXPECT_TRUE(h.IsDestroyed());
    EXPECT_TRUE(j.Take().empty());  // the steps come at the end of the frame
    w.Step();
    // There is no a.frame although a whole frame ran: once marked for destruction the behaviour
    // gets no more updates, just Disabled and then Destroyed.
    EXPECT_EQ(j.Take(), (Lines{"a.disabled", "a.destroyed"}));
    EXPECT_EQ(w.world.Find("A"), nullptr);
}

TEST(Lifecycle, DestroyImmediateRunsStepsAtOnce) {
    TestWorld w;
    Journal j;
    w.Load(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "tag": "b"}]}]})");
    j.Take();
    w.world.Destroy(w.Object("A/B"));  // a pending destroy inside the tree must not dangle
    // B is now due twice, once as part of A's tree and once from the pending destroy. Its steps
    // must still run a single time, and the Step below must find nothing left to do for it.
    w.world.DestroyImmediate(w.Object("A"));
    EXPECT_EQ(j.Take(), (Lines{"b.disabled", "b.destroyed"}));
    w.Step();
    EXPECT_TRUE(j.Take().empty());
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsNextFrame) {
    TestWorld w;
    Journal j;
    auto& o = w.Create("O");
    // Created and Enabled run inside AddComponent, so values set on the returned pointer come too
    // late for those two steps but in time for FirstFrame.
    auto* r = o.AddComponent<Recorder>();
    r->tag = "n";
    EXPECT_EQ(j.Take(), (Lines{"r.created", "r.enabled"}));  // tag was set after the steps
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"n.first", "n.frame", "n.after"}));
}

TEST(Lifecycle, ReparentingKeepsWorldPlacement) {
    TestWorld w;
    auto& a = w.Create("A");
    a.transform().setPosition({5, 1, 0});
    a.transform().setLocalScale({2, 2, 1});
    // With this rotation and scale the numbers work out as follows: B lies at (1, 0) from A in the
    // world; turning back by 90 degrees gives (0, -1), and dividing by the scale 2 gives the local
    // position (0, -0.5).
    a.transform().setLocalRotation(QuatFromZ(90));
    auto& b = w.Create("B");
    b.transform().setPosition({6, 1, 0});
    b.transform().SetParent(&a.transform());
    EXPECT_NEAR(b.transform().position().x, 6, 1e-5);
    EXPECT_NEAR(b.transform().position().y, 1, 1e-5);
    EXPECT_NEAR(b.transform().localPosition().y, -0.5f, 1e-5);  // rotated and scaled by the parent
    EXPECT_EQ(b.Path(), "A/B");
    // Passing false keeps the local values instead of the world placement, so the local y of -0.5
    // becomes the world y. The call above, without the argument, kept the world position at (6,
    // 1).
    b.transform().SetParent(nullptr, false);
    EXPECT_NEAR(b.transform().position().y, -0.5f, 1e-5);
}

TEST(Lifecycle, EulerAnglesReadInZeroTo360) {
    TestWorld w;
    auto& a = w.Create("A");
    // Negative angles are accepted but read back in the 0 to 360 range: -30 + 360 = 330.
    a.transform().setLocalEulerAngles({0, 0, -30});
    EXPECT_NEAR(a.transform().localEulerAngles().z, 330, 1e-3);
    // Three different angles at once, so that swapped axes or a wrong order of rotation would
    // show.
    a.transform().setLocalEulerAngles({10, 20, 30});
    const Vec3 e = a.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

namespace {
// Switches its target on during its every-frame step, as a touch-down handler does.
class Activator : public Behaviour {
public:
    Handle<SceneObject> target;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("target", target);
    }
    void EveryFrame() override {
        // Called again in later frames too; switching on an object that is already on runs no
        // steps, which the second frame of the test relies on.
        if (target) target->SetActive(true);
    }
};
ZELVO_REGISTER(Activator)
}  // namespace

TEST(Lifecycle, SwitchedOnDuringTheUpdatesRunsItsAfterUpdateInTheSameFrame) {
    TestWorld w;
    Journal j;
    w.Load(R"({"objects": [
        {"name": "T", "id": "t", "active": false, "components": [{"type": "Recorder", "tag": "t"}]},
        {"name": "A", "components": [{"type": "Activator", "target": {"ref": "t"}}]}]})");
    // T is off when the frame starts. A's EveryFrame switches it on, which runs Created and
    // Enabled on the spot; FirstFrame and AfterUpdate still follow in this frame, while EveryFrame
    // starts with the next one.
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"t.created", "t.enabled", "t.first", "t.after"}));
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"t.frame", "t.after"}));
}

namespace {
// Notes its every-frame step; rests in it when asked, and wakes another behaviour when asked.
class Sleeper : public Behaviour {
public:
    std::string tag;
    bool restNext = false;
    // Plain pointers, neither owned nor checked: whatever they name must live as long as this
    // behaviour uses it.
    Behaviour* wakes = nullptr;
    SceneObject* watch = nullptr;
    void EveryFrame() override {
        if (g_journal) g_journal->push_back(tag);
        if (wakes) {
            wakes->Wake();
            // Cleared after use, so that the other behaviour is woken once and can rest again
            // later.
            wakes = nullptr;
        }
        if (restNext) {
            restNext = false;
            // The tag has been noted by now, so the frame in which a behaviour goes to rest still
            // shows it; the first gap comes a frame later. Just this one kind of step is put to
            // rest.
            Rest(kStepEveryFrame);
            if (watch) WakeOnChange(*watch);
        }
    }
};
}  // namespace

TEST(Lifecycle, ARestingBehaviourSkipsItsStepUntilWokenAndRunsInThePassWhenItsTurnIsAhead) {
    TestWorld w;
    Journal j;
    auto* a = w.Create("A").AddComponent<Sleeper>();
    auto* b = w.Create("B").AddComponent<Sleeper>();
    auto* c = w.Create("C").AddComponent<Sleeper>();
    a->tag = "a";
    b->tag = "b";
    c->tag = "c";
    w.Step();
    j.Take();
    // In the first of the two frames b still runs and then rests, giving a, b, c; the second gives
    // a, c.
    b->restNext = true;
    w.Step();
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a", "b", "c", "a", "c"}));
    EXPECT_TRUE(b->IsResting(kStepEveryFrame));
    // Resting takes b out of the count, leaving a and c.
    EXPECT_EQ(w.world.EveryFrameCount(), 2u);

    a->wakes = b;  // woken before its turn: runs in this very pass
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a", "b", "c"}));
    // Three frames: b runs and rests (a, b, c), c wakes it after its turn has passed (a, c), and b
    // is back (a, b, c).
    b->restNext = true;
    w.Step();
    c->wakes = b;  // woken after its turn: runs from the next pass on
    w.Step();
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a", "b", "c", "a", "c", "a", "b", "c"}));

    // A change of the watched object wakes it; so does being disabled and enabled again.
    SceneObject& shelf = w.Create("Shelf");
    b->restNext = true;
    b->watch = &shelf;
    w.Step();
    w.Step();
    // A move of the watched object is enough; nobody calls Wake. The frame before it shows b
    // resting (a, c), the frame after shows b again.
    shelf.transform().setPosition(Vec3(1, 0, 0));
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a", "b", "c", "a", "c", "a", "b", "c"}));
    b->restNext = true;
    // No watched object this time, so that switching off and on is what brings b back. Without it
    // the second frame would read a, c.
    b->watch = nullptr;
    w.Step();
    b->setEnabled(false);
    b->setEnabled(true);
    w.Step();
    EXPECT_EQ(j.Take(), (Lines{"a", "b", "c", "a", "b", "c"}));
}

namespace {
// Switches its target on when it is switched on itself: activation inside activation.
class ChainActivator : public Behaviour {
public:
    Handle<SceneObject> target;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("target", target);
    }
    // Runs inside the SetActive call that switched this object on, so the call on the target is
    // nested in one that is still under way.
    void Enabled() override {
        if (target) target->SetActive(true);
    }
};
ZELVO_REGISTER(ChainActivator)
}  // namespace

// Switching objects on reuses its lists of changed objects; a switch made from an enabled callback
// takes a list of its own, and the outer switch still reaches everything it switched on.
TEST(Lifecycle, SwitchingOnInsideASwitchReachesEveryObjectOfBoth) {
    TestWorld w;
    Journal j;
    // P1 stands before P2, so the nested switch of Q happens while P2 is still waiting for its
    // Enabled. If the inner switch overwrote the outer one's list, p2 would be missing.
    w.Load(R"({"objects": [
        {"name": "Q", "id": "q", "active": false, "children": [
            {"name": "Q1", "components": [{"type": "Recorder", "tag": "q1"}]},
            {"name": "Q2", "components": [{"type": "Recorder", "tag": "q2"}]},
            {"name": "Q3", "components": [{"type": "Recorder", "tag": "q3"}]}]},
        {"name": "P", "active": false, "children": [
            {"name": "P1", "components": [{"type": "ChainActivator", "target": {"ref": "q"}}]},
            {"name": "P2", "components": [{"type": "Recorder", "tag": "p2"}]}]}]})");
    w.Step();
    j.Take();
    // The first round creates the behaviours, the second finds them created and merely enables
    // them; both must reach all four.
    for (int round = 0; round < 2; ++round) {
        w.Object("P").SetActive(true);
        Lines seen = j.Take();
        for (const char* tag : {"q1", "q2", "q3", "p2"})
            EXPECT_NE(std::find(seen.begin(), seen.end(), std::string(tag) + ".enabled"), seen.end()) << tag;
        w.Object("P").SetActive(false);
        // P going off does not switch off Q, which is not its child. Left on, Q would not change
        // in the next round and no q1.enabled would be written.
        w.Object("Q").SetActive(false);
        j.Take();
    }
}
