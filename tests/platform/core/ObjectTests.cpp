// Handles, cloning with remapped references, fields, named methods, events and the random generator.

#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace Zelvo::Testing;

namespace {

// Apple and Banana count up from 0 and Cherry jumps to 7, so a value is not the same as its
// position in the table.
ZELVO_ENUM(EFruit, int, Apple, Banana, Cherry = 7)
ZELVO_FLAGS(EHandSide, int, None = 0, Left = 1, Right = 2, Both = 3)

struct Row {
    std::string label;
    // The member starts at 0 while the field list names 1.5. The two differ so that tests can tell
    // which one a record got.
    float weight = 0;
    Handle<SceneObject> target;
    void Describe(Fields& f) {
        f("label", label, std::string("row"));
        f("weight", weight, 1.5f);
        f("target", target);
    }
};

// Carries the field kinds the tests load, clone and call: references, lists, enums, flags, records
// and an event. The member values of fruit and speed differ from the defaults in Describe, which
// shows where a new component takes its values from.
class Linker : public Behaviour {
public:
    Handle<SceneObject> other;
    Handle<Linker> peer;
    std::vector<Handle<Transform>> points;
    EFruit fruit = EFruit::Apple;
    EHandSide hands = EHandSide::None;
    std::vector<Row> rows;
    Event<int> onPoke;
    float speed = 0;
    int poked = 0;
    std::string said;

    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("other", other);
        f("peer", peer);
        f("points", points);
        f("fruit", fruit, EFruit::Banana);
        f("hands", hands, EHandSide::None);
        f("rows", rows);
        f("onPoke", onPoke);
        f("speed", speed, 2.0f);
        // Makes the method reachable by name, for events in content and for InvokeNamedMethod. A
        // name not listed here is not found, even if the class has such a method.
        f.method("Poke", &Linker::Poke);
        f.method("Say", &Linker::Say);
    }
    // Adds up instead of overwriting, so a test can see the sum of several calls.
    void Poke(int n) { poked += n; }
    void Say(std::string s) { said = s; }
};
ZELVO_REGISTER(Linker)

}  // namespace

TEST(Objects, HandlesReadAsNoneOnceDestroyed) {
    TestWorld w;
    auto& a = w.Create("A");
    Handle<SceneObject> h(&a);
    // The transform goes with its object: destroying A must empty this handle too.
    Handle<Transform> t(&a.transform());
    EXPECT_TRUE(h);
    EXPECT_EQ(h.Get(), &a);
    w.world.Destroy(a);
    EXPECT_FALSE(h);
    EXPECT_FALSE(t);
    // The object is really removed in this frame; the handle must go on reading as none and give
    // null, not an old address.
    w.Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(h.Get(), nullptr);
}

TEST(Objects, DefaultsComeFromTheFieldList) {
    TestWorld w;
    auto* l = w.Create("A").AddComponent<Linker>();
    // AddComponent applied the field list over the member values: Banana replaced Apple, and 2
    // replaced 0.
    EXPECT_EQ(l->fruit, EFruit::Banana);
    EXPECT_FLOAT_EQ(l->speed, 2.0f);
}

TEST(Objects, ContentSetsFieldsEnumsRecordsAndReferences) {
    TestWorld w;
    // A refers to "b" and "lb" before they appear, so references may point forward. A reference to
    // an object also serves where a Transform or a method's owner is wanted. Enum names ignore
    // case, and null in a list keeps its place as an empty handle.
    w.Load(R"({"objects": [
      {"name": "A", "id": "a", "components": [{"type": "Linker", "id": "la", "fruit": "cherry",
         "hands": "Left|Right", "peer": {"ref": "lb"}, "points": [{"ref": "b"}, null],
         "rows": [{"label": "x", "target": {"ref": "b"}}],
         "onPoke": [{"target": {"ref": "lb"}, "method": "Poke", "argument": 5},
                    {"target": {"ref": "b"}, "method": "Poke"}]}]},
      {"name": "B", "id": "b", "transform": {"position": [1, 2, 3]},
       "components": [{"type": "Linker", "id": "lb", "other": {"ref": "a"}}]}]})");
    auto& la = w.Get<Linker>("A");
    auto& lb = w.Get<Linker>("B");
    EXPECT_EQ(la.fruit, EFruit::Cherry);
    // Left|Right is 1 | 2 = 3, the value of Both.
    EXPECT_EQ(la.hands, EHandSide::Both);
    EXPECT_EQ(la.peer.Get(), &lb);
    ASSERT_EQ(la.points.size(), 2u);
    EXPECT_EQ(la.points[0].Get(), &w.Object("B").transform());
    EXPECT_FALSE(la.points[1]);
    ASSERT_EQ(la.rows.size(), 1u);
    EXPECT_EQ(la.rows[0].label, "x");
    EXPECT_FLOAT_EQ(la.rows[0].weight, 0.0f);  // records loaded from content start from their members
    EXPECT_EQ(la.rows[0].target.Get(), &w.Object("B"));
    EXPECT_EQ(lb.other.Get(), &w.Object("A"));
    // A constant argument, then the event's own argument.
    la.onPoke.Invoke(3);
    // The first entry passes its constant 5, the second has none and passes on the 3 from Invoke:
    // 5 + 3 = 8.
    EXPECT_EQ(lb.poked, 8);
}

TEST(Objects, CloningRemapsReferencesInsideAndKeepsOutsideOnes) {
    TestWorld w;
    w.Load(R"({"objects": [
      {"name": "Outside", "id": "out"},
      {"name": "T", "active": false, "components": [{"type": "Linker", "other": {"ref": "out"}, "peer": {"ref": "child"},
          "onPoke": [{"target": {"ref": "child"}, "method": "Poke"}]}],
       "children": [{"name": "C", "components": [{"type": "Linker", "id": "child", "other": {"ref": "t"}}]}],
       "id": "t"}]})");
    // References to something inside the copied tree, the root included, must lead to the copy;
    // "out" lies outside and stays shared with the original.
    SceneObject& copy = w.world.Instantiate(w.Object("T"));
    auto* l = copy.GetComponent<Linker>();
    auto* child = copy.transform().GetChild(0)->sceneObject().GetComponent<Linker>();
    EXPECT_EQ(l->other.Get(), &w.Object("Outside"));
    EXPECT_EQ(l->peer.Get(), child);
    EXPECT_EQ(child->other.Get(), &copy);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_FALSE(child->IsCreated());  // an inactive copy is created when first activated
    l->onPoke.Invoke(4);
    EXPECT_EQ(child->poked, 4);
    // The event's target was remapped as well: the copy's child got the 4 and the original's child
    // nothing.
    EXPECT_EQ(w.Get<Linker>("T/C").poked, 0);
}

TEST(Objects, NamedMethodsAndMissingOnes) {
    TestWorld w;
    auto* l = w.Create("A").AddComponent<Linker>();
    EXPECT_TRUE(InvokeNamedMethod(*l, "Say", MethodArg(std::string("hi"))));
    EXPECT_EQ(l->said, "hi");
    // An unknown name is no exception: the call returns false and leaves a problem in the log.
    EXPECT_FALSE(InvokeNamedMethod(*l, "Dance", MethodArg()));
    EXPECT_FALSE(w.log.Problems().empty());
}

TEST(Objects, EventListenersFromCodeCanBeRemoved) {
    Event<int> e;
    int sum = 0;
    auto id = e.AddListener([&](int v) { sum += v; });
    e.AddListener([&](int v) { sum += 10 * v; });
    e.Invoke(1);
    e.RemoveListener(id);
    e.Invoke(1);
    // The first Invoke adds 1 + 10, the second, with one listener left, adds 10: together 21.
    EXPECT_EQ(sum, 21);
}

TEST(Objects, RandomRangesFollowTheGameConventions) {
    Random r(7);
    bool sawA = false, sawBMinus1 = false;
    // Enough draws that missing 3 or 5 would be next to impossible; the fixed seed makes the run
    // repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);  // b is excluded
        sawA |= v == 3;
        sawBMinus1 |= v == 5;
    }
    EXPECT_TRUE(sawA && sawBMinus1);
    // An empty range gives its start instead of failing.
    EXPECT_EQ(r.Range(4, 4), 4);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        // Unlike whole numbers, a range of floats may include its upper end.
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Objects, EnumTablesParseValuesAndNames) {
    const EnumTable& t = EnumTableFor<EFruit>();
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(*t.Find("Cherry"), 7);
    EXPECT_EQ(*t.Find("banana"), 1);
    // Passing false asks for the exact spelling; the plain call above ignores case. A name not
    // found gives null, so the pointer needs a check before use.
    EXPECT_EQ(t.Find("banana", false), nullptr);
    EXPECT_EQ(EnumTableFor<EHandSide>().NameOf(3), "Both");
    // A value without a name is written as its number.
    EXPECT_EQ(t.NameOf(99), "99");
}
