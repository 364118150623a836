// Object groups: serving tiers, handing the nearest item into the finger, the last item pushed
// out, the shrinking touch area, returning, refills and the random slot groups.

#include <set>
#include <stdexcept>
#include <string>

#include "ContentsFixture.h"
#include "contents/ObjectGroup.h"
#include "input/DraggableTransform.h"
#include "physics/PhysicsObject.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;

namespace {

// A place (the root) holding a crate with a front tier of two visuals (FA at x -1, FB at x 1)
// and a back tier of one (BA at x 0, y 0.5), and a store with the three switched-off items.
// `group` holds extra fields of the group; the others extra components of the root and the crate.
std::string Crate(const std::string& group, const std::string& rootComponents = "",
                  const std::string& crateComponents = "") {
    return R"({"name": "Place", "components": [)" + rootComponents + R"(], "children": [
      {"name": "Crate", "components": [
         {"type": "BoxCollider2D", "id": "box", "size": [6, 2]}, )" + crateComponents + R"(
         {"type": "ObjectGroup", "id": "crate", )" + group + R"(
          "orderedContent": [
            {"visuals": [{"ref": "fa"}, {"ref": "fb"}], "objects": [{"ref": "a"}, {"ref": "b"}], "returnParent": {"ref": "store"}},
            {"visuals": [{"ref": "ba"}], "objects": [{"ref": "c"}], "returnParent": {"ref": "store"}}]}],
       "children": [
         {"name": "FA", "id": "fa", "transform": {"position": [-1, 0, 0]}},
         {"name": "FB", "id": "fb", "transform": {"position": [1, 0, 0]}},
         {"name": "BA", "id": "ba", "transform": {"position": [0, 0.5, 0]}}]},
      {"name": "Store", "id": "store", "children": [
         {"name": "A", "id": "a", "active": false, "components": [{"type": "ObjectGroupItem", "group": {"ref": "crate"}}]},
         {"name": "B", "id": "b", "active": false, "components": [{"type": "ObjectGroupItem", "group": {"ref": "crate"}}]},
         {"name": "C", "id": "c", "active": false, "components": [{"type": "ObjectGroupItem", "group": {"ref": "crate"}}]}]},
      {"name": "Hand"}]})";
}

void ExpectAt(SceneObject& o, Vec3 p) { EXPECT_LT(glm::distance(o.transform().position(), p), 1e-4f) << o.name; }

}  // namespace

using ObjectGroupTest = ContentsFixture;

TEST_F(ObjectGroupTest, ServesTheFrontTierNearestFirstThenTheBackTier) {
    w.Load(Crate(""));
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    struct Case { float touchX; const char* item; const char* visual; Vec3 at; };
    // x 0.3 lies between the front visuals, nearer to FB; then FA is the front tier's last.
    for (Case c : {Case{0.3f, "B", "Place/Crate/FB", {1, 0, 0}}, Case{0.3f, "A", "Place/Crate/FA", {-1, 0, 0}},
                   Case{0.3f, "C", "Place/Crate/BA", {0, 0.5f, 0}}}) {
        SCOPED_TRACE(c.item);
        in.FingerDown(0, Px(c.touchX, 0));
        w.Step();
        SceneObject& item = w.Object(std::string("Place/") + c.item);
        EXPECT_EQ(Held(), &item) << "the finger holds the item in the frame the touch began";
        EXPECT_TRUE(item.activeSelf());
        EXPECT_FALSE(On(c.visual));
        ExpectAt(item, c.at);
        Release(c.touchX, 0);
    }
    EXPECT_TRUE(group.IsEmpty());
    Tap(0, 0, false);
    EXPECT_EQ(Held(), &w.Object("Place/Crate")) << "an empty group hands nothing out";
}

TEST_F(ObjectGroupTest, AutoSpawnLastPushesTheLastItemOutWithTheSecondToLast) {
    w.Load(Crate(R"("autoSpawnLast": true,)"));
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    Tap(1, 0);
    EXPECT_FALSE(group.IsEmpty());
    Tap(-1, 0, false);
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_EQ(Held(), &w.Object("Place/A")) << "the touch keeps the item it took";
    EXPECT_TRUE(On("Place/C"));
    ExpectAt(w.Object("Place/C"), {0, 0.5f, 0});
}

TEST_F(ObjectGroupTest, ACloningSelfRefillingGroupNeverRunsOut) {
    // The refill sits on the crate itself.
    w.Load(Crate(R"("cloneItem": true, "refillSource": "Self",)", "", R"({"type": "ObjectGroupRefill"},)"));
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    SceneObject* last = nullptr;
    for (float x : {1.0f, -1.0f, 0.0f}) {
        Tap(x, 0, false);
        last = Held();
        Release(x, 0);
    }
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, &w.Object("Place/Store/C")) << "a clone is handed out, the original went home";
    EXPECT_EQ(last->name, "C");
    EXPECT_TRUE(last->activeSelf());
    EXPECT_TRUE(group.IsFull()) << "the switched-off originals went straight back";
    for (const char* v : {"Place/Crate/FA", "Place/Crate/FB", "Place/Crate/BA"}) EXPECT_TRUE(On(v)) << v;
    EXPECT_FALSE(On("Place/Store/C"));
}

// A crate that never runs out must not fill the street: beyond its limit, handing out a clone
// takes back the oldest one lying unused, never one that is held.
TEST_F(ObjectGroupTest, ACloningGroupTakesBackItsOldestUnusedCloneBeyondItsLimit) {
    w.Load(Crate(R"("cloneItem": true, "refillSource": "Self", "maxLooseClones": 2,)", "",
                 R"({"type": "ObjectGroupRefill"},)"));
    w.Step();
    auto clones = [&] {
        std::vector<std::string> out;
        for (const auto& c : w.Object("Place").children())
            if (c->IsAlive() && c->activeSelf() && c->name.size() == 1) out.push_back(c->name);
        return out;
    };
    Tap(1, 0);   // B
    Tap(-1, 0);  // A
    EXPECT_EQ(clones(), (std::vector<std::string>{"B", "A"}));
    Tap(0, 0.5f);  // C: B, the oldest, goes
    EXPECT_EQ(clones(), (std::vector<std::string>{"A", "C"}));
    SceneObject& held = w.Object("Place/A");
    held.transform().SetParent(&w.Object("Place/Hand").transform(), true);  // in use
    w.Object("Place/Hand").AddComponent<PhysicsObject>();                    // a hand is part of a body
    Tap(1, 0);  // B again: C goes, the A in the hand stays
    EXPECT_EQ(clones(), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(w.Object("Place/Hand/A").activeSelf());
    Tap(-1, 0, false);  // A into the finger, kept however many there are
    EXPECT_EQ(Held()->name, "A");
    EXPECT_TRUE(Held()->IsAlive());
}

// A clone that is gone for good (a balloon that flew away) gives its place back: the item it was
// made from returns to the group, once; anything else is not a clone of the group.
TEST_F(ObjectGroupTest, ACloneGoneForGoodGivesItsPlaceBack) {
    w.Load(Crate(R"("cloneItem": true,)"));
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    SceneObject& original = w.Object("Place/Store/B");
    Tap(1, 0, false);
    SceneObject& clone = *Held();
    Release(1, 0);
    ASSERT_NE(&clone, &original);
    EXPECT_FALSE(On("Place/Crate/FB"));
    EXPECT_FALSE(group.ReturnClone(w.Object("Place/Hand"))) << "not a clone";
    EXPECT_TRUE(group.ReturnClone(clone));
    EXPECT_TRUE(On("Place/Crate/FB"));
    EXPECT_EQ(original.transform().parent(), &w.Object("Place/Store").transform()) << "the original is back in the store";
    EXPECT_FALSE(original.activeSelf());
    EXPECT_TRUE(group.IsFull());
    EXPECT_FALSE(group.ReturnClone(clone)) << "only once";
}

TEST_F(ObjectGroupTest, AGroupThatRefillsItselfDoesNotTakeBackTheItemInTheFinger) {
    w.Load(Crate(R"("refillSource": "Self",)", "", R"({"type": "ObjectGroupRefill"},)"));
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    Tap(1, 0);                 // B: left loose under the root
    Tap(-1, 0);                // A: likewise
    Tap(0, 0.5f, false);       // C empties the group: the loose ones go back, C stays held
    EXPECT_EQ(Held(), &w.Object("Place/C"));
    EXPECT_TRUE(On("Place/C"));
    EXPECT_TRUE(On("Place/Crate/FA"));
    EXPECT_TRUE(On("Place/Crate/FB"));
    EXPECT_FALSE(On("Place/Crate/BA"));
    ASSERT_EQ(group.refill()->Items().size(), 1u);
    EXPECT_EQ(&group.refill()->Items()[0]->sceneObject(), &w.Object("Place/C"));
}

// The last item pushed out empties a group that refills itself; the refill sends loose items
// home, but not the one the finger took in that touch.
TEST_F(ObjectGroupTest, AutoSpawnLastWithASelfRefillKeepsTheItemInTheFinger) {
    w.Load(Crate(R"("autoSpawnLast": true, "refillSource": "Self",)", "", R"({"type": "ObjectGroupRefill"},)"));
    w.Step();
    Tap(1, 0);              // B: left loose under the root
    Tap(-1, 0, false);      // A, and C pushed out with it: the group is empty and refills
    EXPECT_EQ(Held(), &w.Object("Place/A"));
    EXPECT_TRUE(On("Place/A")) << "still in the finger";
    EXPECT_FALSE(On("Place/Crate/FA"));
    EXPECT_TRUE(On("Place/Crate/FB")) << "the loose one went home";
    Release(-1, 0);
}

TEST_F(ObjectGroupTest, RefillReturnsFreeAndSwitchedOffItemsAndKeepsThoseInUse) {
    w.Load(Crate(R"("refillSource": "Root",)", R"({"type": "ObjectGroupRefill", "fillOnDisable": false})"));
    w.Step();
    auto& refill = w.Get<ObjectGroupRefill>("Place");
    Tap(-1, 0);  // A lies loose under the root
    Tap(1, 0);   // B goes into a hand
    Tap(0, 0.5f);
    SceneObject& b = w.Object("Place/B");
    b.transform().SetParent(&w.Object("Place/Hand").transform());
    w.Object("Place/C").SetActive(false);  // C was switched off (eaten, cloned away)

    refill.Perform();
    EXPECT_TRUE(On("Place/Crate/FA"));
    EXPECT_TRUE(On("Place/Crate/BA"));
    EXPECT_FALSE(On("Place/Crate/FB")) << "the item in the hand stays out";
    EXPECT_EQ(w.Object("Place/Store/A").transform().parent(), &w.Object("Place/Store").transform());
    EXPECT_FALSE(On("Place/Store/A"));
    ASSERT_EQ(refill.Items().size(), 1u);
    EXPECT_EQ(&refill.Items()[0]->sceneObject(), &b);

    b.transform().SetParent(&w.Object("Place").transform());  // let go: loose under the root
    refill.Perform();
    EXPECT_TRUE(On("Place/Crate/FB"));
    EXPECT_TRUE(refill.Items().empty());
    EXPECT_TRUE(w.Get<ObjectGroup>("Place/Crate").IsFull());
}

TEST_F(ObjectGroupTest, TheShrinkingTouchAreaComesDownFromTheTop) {
    w.Load(Crate(R"("shrinkCollider": {"ref": "box"}, "topShrinkPerItem": 0.5,)"));
    w.Step();
    auto& box = w.Get<BoxCollider2D>("Place/Crate");
    box.setSize({6, 2});
    Tap(1, 0);
    EXPECT_FLOAT_EQ(box.size().y, 1.5f);
    EXPECT_FLOAT_EQ(box.offset().y - box.size().y / 2, -1.0f) << "the bottom edge stays";
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    group.Return(w.Object("Place/B"));
    EXPECT_FLOAT_EQ(box.size().y, 1.5f) << "a return does not grow it back";
}

TEST_F(ObjectGroupTest, DestroyOnEmptyRemovesTheGroupAndItsTouchArea) {
    w.Load(Crate(R"("destroyOnEmpty": true, "shrinkCollider": {"ref": "box"},)"));
    w.Step();
    for (float x : {1.0f, -1.0f, 0.0f}) Tap(x, 0);
    EXPECT_EQ(w.Object("Place/Crate").GetComponent<ObjectGroup>(), nullptr);
    EXPECT_EQ(w.Object("Place/Crate").GetComponent<BoxCollider2D>(), nullptr);
}

TEST_F(ObjectGroupTest, ReturningAndMembership) {
    std::string crate = Crate("");
    // A is a shelf item as well.
    const std::string marker = R"("id": "a", "active": false, "components": [)";
    crate.insert(crate.find(marker) + marker.size(), R"({"type": "SelectableItem"}, )");
    w.Load(crate);
    w.Step();
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    EXPECT_FALSE(group.Return(w.Object("Place/Hand"))) << "not one of the group's items";
    EXPECT_TRUE(group.IsFull());

    Tap(1, 0);
    auto& b = w.Get<ObjectGroupItem>("Place/B");
    EXPECT_TRUE(b.BelongsTo(&group));
    EXPECT_TRUE(b.ReturnToGroup());
    EXPECT_TRUE(On("Place/Crate/FB"));
    EXPECT_FALSE(On("Place/Store/B"));
    EXPECT_THROW(b.SetGroup(nullptr), std::invalid_argument);

    // A shelf item let go glides back to its start place, and from there into its group.
    Tap(-1, 0);
    w.StepSeconds(1.0f);
    EXPECT_TRUE(On("Place/Crate/FA"));
    EXPECT_FALSE(w.Object("Place/Store/A").activeSelf());

    w.world.Destroy(group);
    w.Step();
    EXPECT_FALSE(w.Get<ObjectGroupItem>("Place/Store/A").ReturnToGroup()) << "its group is gone";
}

TEST_F(ObjectGroupTest, FailuresAreReported) {
    w.Load(Crate(R"("refillSource": "Root",)"));
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Can't refill on empty without ObjectGroupRefill component! Name: Crate"));
    auto& group = w.Get<ObjectGroup>("Place/Crate");
    EXPECT_FALSE(group.HasSubGroups());
    try {
        group.GetRandomSubGroup();
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "No sub groups exist!");
    }
    Tap(1, 0);
    group.ActivateAllVisuals();
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Non-cloning groups should return the items instead!"));
    EXPECT_TRUE(On("Place/Crate/FB"));
}

TEST_F(ObjectGroupTest, RandomGroupFillsItsSlotsAndHandsOverTheNearest) {
    w.Load(R"({"name": "Stand", "components": [
        {"type": "BoxCollider2D", "size": [8, 2]},
        {"type": "ObjectGroupRandom", "slots": [{"ref": "s0"}, {"ref": "s1"}, {"ref": "s2"}],
         "objects": {"data": [{"ref": "x"}, {"ref": "y"}, {"ref": "z"}]}}],
      "children": [
        {"name": "S0", "id": "s0", "transform": {"position": [-2, 0, 0]}},
        {"name": "S1", "id": "s1", "transform": {"position": [0, 0, 0]}},
        {"name": "S2", "id": "s2", "transform": {"position": [2, 0, 0]}},
        {"name": "X", "id": "x"}, {"name": "Y", "id": "y"}, {"name": "Z", "id": "z"}]})");
    w.Step();
    auto& group = w.Get<ObjectGroupRandom>("Stand");
    std::set<SceneObject*> placed;
    for (const char* s : {"Stand/S0", "Stand/S1", "Stand/S2"}) {
        Transform& slot = w.Object(s).transform();
        ASSERT_EQ(slot.childCount(), 1) << s;
        placed.insert(&slot.GetChild(0)->sceneObject());
        EXPECT_LT(glm::distance(slot.GetChild(0)->position(), slot.position()), 1e-4f);
    }
    EXPECT_EQ(placed.size(), 3u) << "no object drawn twice";
    EXPECT_FALSE(group.IsEmpty());
    EXPECT_FALSE(group.HasSubGroups());

    Tap(1.8f, 0.2f, false);
    EXPECT_EQ(Held(), &w.Object("Stand/S2").transform().GetChild(0)->sceneObject());
}
