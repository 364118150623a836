// The drop protocol: the target under the finger, the nearest character, vetoes, disabled and
// inactive targets, and the order of a completed drop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../characters/FakeCharacter.h"
#include "TestWorld.h"
#include "input/InputManager.h"
#include "items/DropManager.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using CharacterTest::MakeFake;
using Zelvo::Testing::TestWorld;

namespace {

// Drops one item through DropManager::HandleDrop and tells from a log of names which target took
// it and in what order the parties were told. A recording target writes its entry and calls
// OnDrop, from which the droppable and then the listeners add theirs; g_log leads them to the
// running fixture's vector. Two pairing enums give targets of unlike type, so a target of the
// wrong pairing can lie under the finger. Tests touch first, since the hits must be known before
// Drop is called.
ZELVO_ENUM(EPairing, int, Unused)
ZELVO_ENUM(EOtherPairing, int, Unused)

std::vector<std::string>* g_log = nullptr;

template <class T>
class RecordingTarget : public DropTarget<T> {
public:
    bool HandleDrop(SceneObject& go, IDropable<T>& dropable) override {
        g_log->push_back("handle:" + this->sceneObject().name);
        // The string is built explicitly because Droppable reads the std::any as std::string; a
        // bare literal would be held as const char* and the any_cast would throw.
        this->OnDrop(go, dropable, std::string("data"));
        return true;
    }
};

class Droppable : public Behaviour, public IDropable<EPairing> {
public:
    bool check = true;
    std::string veto;  // the name of a target's object this droppable refuses
    EPairing type() const override { return EPairing::Unused; }
    bool checkCharacters() const override { return check; }
    bool AllowDrop(DropTarget<EPairing>& target) override { return target.sceneObject().name != veto; }
    void DroppedInTarget(DropTarget<EPairing>& target, const std::any& data) override {
        g_log->push_back("dropped:" + target.sceneObject().name + ":" + std::any_cast<std::string>(data));
    }
};

class Listener : public IDropListener {
public:
    std::string name;
    explicit Listener(std::string n) : name(std::move(n)) {}
    void OnDrop(SceneObject& go) override { g_log->push_back("listener:" + name + ":" + go.name); }
};

struct DropFixture : ::testing::Test {
    TestWorld w;
    std::vector<std::string> log;
    Droppable* item = nullptr;

    DropFixture() {
        // Must point at this fixture's log before any drop, as the recorders write through it
        // unchecked. The destructor clears it while log still exists, so it never dangles between
        // tests.
        g_log = &log;
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<Zelvo::Core::InputManager>();
        SceneObject& o = w.Create("Item");
        // Parked at x 9.5..10.5, away from the touches at 0 and -5, so the item never counts as a
        // hit itself.
        o.transform().setPosition({10, 0, 0});
        o.AddComponent<BoxCollider2D>()->setSize({1, 1});
        item = o.AddComponent<Droppable>();
    }
    ~DropFixture() override { g_log = nullptr; }

    SceneObject& Thing(const std::string& name, Vec3 at) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        o.AddComponent<BoxCollider2D>()->setSize({1, 1});
        return o;
    }
    // A touch begins at x (world units) and the hit search runs.
    void TouchAt(float x) {
        // Pixel (1024, 768) is the world origin and a unit is 100 pixels: x = -5 becomes pixel
        // 524. The step must run before Drop, which relies on the hits found in it.
        InputService::Of(w.world).FingerDown(0, {1024 + 100 * x, 768});
        w.Step();
    }
    // No step follows, so Drop has to measure distance and overlap from the position just set.
    void PlaceItem(Vec3 at) { item->transform().setPosition(at); }
    bool Drop() { return DropManager::HandleDrop<EPairing>(item->sceneObject(), *item); }
    // Hands over the entries and empties the log, so each check sees what happened since the
    // previous one.
    std::vector<std::string> Log() {
        auto l = log;
        log.clear();
        return l;
    }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(DropFixture, UnderTheFingerTheFirstAcceptingTargetOfThePairingWins) {
    Thing("Other", {0, 0, 0}).AddComponent<RecordingTarget<EOtherPairing>>();
    auto* target = Thing("Plate", {0, 0, 0}).AddComponent<RecordingTarget<EPairing>>();
    item->check = false;
    w.Step();
    TouchAt(0);
    // Both boxes must be under the finger; otherwise the refusals below would pass merely because
    // nothing was hit.
    ASSERT_EQ(Zelvo::Core::InputManager::GetObjectHitCount(), 2);

    EXPECT_TRUE(Drop());
    EXPECT_EQ(Log(), (Strings{"handle:Plate", "dropped:Plate:data"})) << "the other pairing is ignored";

    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    };
    const Case refusals[] = {
        {"disabled", [&] { target->disableDropable = true; }, [&] { target->disableDropable = false; }},
        {"inactive", [&] { target->sceneObject().SetActive(false); }, [&] { target->sceneObject().SetActive(true); }},
        {"vetoed", [&] { item->veto = "Plate"; }, [&] { item->veto.clear(); }},
    };
    // Neither a step nor a new touch comes between apply and Drop, so the target's state has to be
    // checked at the drop itself. Undoing each change keeps the refusals independent.
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_FALSE(Drop());
        EXPECT_TRUE(Log().empty());
        c.undo();
    }
}

TEST_F(DropFixture, OverEmptySpaceOnlyTheClosestCharacterIsTriedWhenItOverlaps) {
    // Near covers x 4.5..5.5, Far (wide) 6..12.
    auto& near = MakeFake(w, "Near", {5, 0, 0});
    auto& far = MakeFake(w, "Far", {9, 0, 0}, {6, 1});
    auto* nearFirst = near.sceneObject().AddComponent<RecordingTarget<EPairing>>();
    near.sceneObject().AddComponent<RecordingTarget<EPairing>>();
    far.sceneObject().AddComponent<RecordingTarget<EPairing>>();
    w.Step();
    TouchAt(-5);  // nothing under the finger

    // The item covers x 5..6 and overlaps Near. Its centre is about 0.54 from Near's and 3.5 from
    // Far's.
    PlaceItem({5.5f, 0.2f, 0});
    EXPECT_TRUE(Drop());
    EXPECT_EQ(Log(), (Strings{"handle:Near", "dropped:Near:data"}));

    nearFirst->disableDropable = true;
    EXPECT_TRUE(Drop()) << "the character's next target";
    // Both targets sit on the object Near and would log the same name, so counting one handle and
    // one dropped entry is enough.
    EXPECT_EQ(Log().size(), 2u);
    nearFirst->disableDropable = false;

    struct Case {
        const char* what;
        Vec3 at;
        bool check;
    };
    // The item covers 3.5..4.5 in the first row, where Near begins at 4.5, and 5.7..6.7 in the
    // second, where Near ends at 5.5. Far is not tried as second choice. The third row repeats the
    // place that worked above.
    const Case misses[] = {
        {"one unit from the closest character: the edges only touch", {4, 0, 0}, true},
        {"the closest (Near, 1.2 away) does not overlap; Far (2.8) does", {6.2f, 0, 0}, true},
        {"the droppable does not ask for characters", {5.5f, 0.2f, 0}, false},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.what);
        PlaceItem(c.at);
        item->check = c.check;
        EXPECT_FALSE(Drop());
        EXPECT_TRUE(Log().empty());
    }
    item->check = true;

    PlaceItem({5.5f, 0.2f, 0});
    // Removed at once, without a step. Place and check flag are back to values that succeeded, so
    // the missing collider is the sole difference.
    w.world.DestroyImmediate(*item->GetComponent<Collider2D>());
    EXPECT_FALSE(Drop()) << "without a collider only the finger's targets count";
}

TEST_F(DropFixture, ACompletedDropTellsTheDroppableFirstThenEachListenerInOrder) {
    auto* target = Thing("Plate", {0, 0, 0}).AddComponent<RecordingTarget<EPairing>>();
    Listener a("a"), b("b");
    IDropTarget& plain = *target;  // listeners and the switch through the untyped interface
    plain.RegisterListener(a);
    plain.RegisterListener(b);
    // Registering twice is kept as two entries, so a is told twice, in the places where it was
    // added.
    plain.RegisterListener(a);
    w.Step();
    TouchAt(0);
    EXPECT_TRUE(Drop());
    EXPECT_EQ(Log(), (Strings{"handle:Plate", "dropped:Plate:data", "listener:a:Item", "listener:b:Item", "listener:a:Item"}));

    // Takes out one entry, the earliest: a, b, a becomes b, a.
    plain.UnregisterListener(a);
    EXPECT_TRUE(Drop());
    EXPECT_EQ(Log(), (Strings{"handle:Plate", "dropped:Plate:data", "listener:b:Item", "listener:a:Item"}));

    plain.SetDisableDropable(true);
    EXPECT_TRUE(target->disableDropable);
    item->check = false;
    EXPECT_FALSE(Drop());
}
