// Hands: which hand takes an item, pushing out what a hand held, the attach one frame later, the
// blend, touch priority, taking a held item out, and how hold settings place an item.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputMarkers.h"
#include "input/SelectableContent.h"
#include "items/ItemHoldableDropTarget.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using Zelvo::Core::HoldSettings;
using Zelvo::Testing::TestWorld;

namespace {

// A pair of hands at x = -1 and x = +1 (y = 1) on "Bird2", with an animator carrying "Blend" and a
// switcher whose holding looks are the groups Left/Right plus a postfix.
const char* kHands = R"({"name": "Bird2", "components": [
    {"type": "BoxCollider2D", "size": [2, 2], "offset": [0, 1]},
    {"type": "Animator", "id": "anim", "parameters": [{"name": "Blend", "value": 0}], "layers": [
        {"name": "Base", "default": "Default", "states": [{"name": "Default"}]},
        {"name": "Arms", "default": "None", "states": [{"name": "None"}, {"name": "HoldItem"}]}]},
    {"type": "ItemHoldableDropTarget", "id": "hands", "animator": {"ref": "anim"}, "handNodeLeft": {"ref": "left"},
     "handNodeRight": {"ref": "right"}, "leftShowGroup": "Left", "rightShowGroup": "Right", "noHandPostfix": "NoHand",
     "topHandPostfix": "Top", "changePriorityOnItem": true}],
  "children": [{"name": "HandLeft", "id": "left", "transform": {"position": [-1, 1, 0]}},
               {"name": "HandRight", "id": "right", "transform": {"position": [1, 1, 0]}}]})";

// Each test gets its own world with one pair of hands. The listener turns every OnHandUpdated into
// a short string, such as "L+" when the left hand reports an item and "R-" when the right one
// reports none, so a test can compare the order of events as plain text.
struct Hands : ::testing::Test {
    TestWorld w;
    ItemHoldableDropTarget* hands = nullptr;
    std::vector<std::string> updates;

    Hands() {
        w.Load(kHands);
        hands = &w.Get<ItemHoldableDropTarget>("Bird2");
        hands->OnHandUpdated.AddListener([this](EHand h, bool has) {
            // "A" stands for whatever is not Left, Right or Both.
            updates.push_back(std::string(h == EHand::Left ? "L" : h == EHand::Right ? "R" : h == EHand::Both ? "B" : "A") +
                              (has ? "+" : "-"));
        });
    }
    // The position has to be set before Drop, because with the default EHand::Any the item's x
    // decides which hand takes it.
    ItemHoldable& Item(const std::string& name, Vec3 at, EHand targets = EHand::Any) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        o.AddComponent<BoxCollider2D>();
        o.AddComponent<Zelvo::Core::SelectableContent>();
        auto* item = o.AddComponent<ItemHoldable>();
        item->targets = targets;
        return *item;
    }
    // Hands the item straight to the drop target, with no finger or physics involved. The hand is
    // chosen within this call; the attach still needs a w.Step() afterwards.
    bool Drop(ItemHoldable& item) { return hands->HandleDrop(item.sceneObject(), item); }
    float Blend() { return w.Get<Animator>("Bird2").GetFloat("Blend"); }
};

}  // namespace

TEST_F(Hands, AnItemGoesToTheHandItWantsOrTheNearerOne) {
    struct Case {
        const char* what;
        EHand targets;
        float x;
        bool left;
    };
    // With hands at -1 and +1, x = -0.5 is 0.5 from the left and 1.5 from the right. A tie at 0
    // goes right. The last two rows lie only 0.1 from the hand they do not want, so they show that
    // targets outranks distance.
    for (const Case& c : {Case{"nearer left", EHand::Any, -0.5f, true}, Case{"nearer right", EHand::Any, 0.5f, false},
                          Case{"equal distance", EHand::Any, 0.0f, false}, Case{"left wanted", EHand::Left, 0.9f, true},
                          Case{"right wanted", EHand::Right, -0.9f, false}}) {
        SCOPED_TRACE(c.what);
        ItemHoldable& item = Item(std::string("Cup_") + c.what, {c.x, 1, 0}, c.targets);
        ASSERT_TRUE(Drop(item));
        EXPECT_EQ(hands->leftHand.item == &item, c.left);
        EXPECT_EQ(hands->rightHand.item == &item, !c.left);
        // Empties the hand just filled, so the next case starts with both free; the two frames let
        // work put off by the drop run out first.
        hands->DropItem(c.left);
        w.Step(2);
    }
}

TEST_F(Hands, AnItemNamedLikeTheOneInTheRightHandGoesLeftEvenWhenNearerTheRight) {
    ItemHoldable& first = Item("IceCream", {0.9f, 1, 0});
    Drop(first);
    // By distance alone this would go right as well (0.1 against 1.9) and push the first one out.
    ItemHoldable& second = Item("IceCream", {0.9f, 1, 0});
    Drop(second);
    EXPECT_EQ(hands->rightHand.item, &first);
    EXPECT_EQ(hands->leftHand.item, &second);
}

TEST_F(Hands, TheItemIsAttachedOneFrameLaterAndTheDropCompletesThen) {
    // 0.4 from the left hand and 1.6 from the right. The height of 3 and the double scale set
    // below are there for the attach to correct.
    ItemHoldable& item = Item("Cup", {-0.6f, 3, 0});
    item.showHand = EHand::Right;  // drawn in the other hand only: this one gets the no-hand look
    item.transform().setLocalScale({2, 2, 1});
    ASSERT_TRUE(Drop(item));
    EXPECT_EQ(hands->leftHand.item, &item) << "the hand counts as holding it at once";
    // hand.item is set during the drop, while IsHeld turns true only with the attach.
    EXPECT_FALSE(item.IsHeld());
    EXPECT_TRUE(updates.empty());
    w.Step();
    EXPECT_TRUE(item.IsHeld());
    EXPECT_EQ(item.transform().parent(), hands->handNodeLeft.Get());
    EXPECT_EQ(item.transform().position(), Vec3(-1, 1, 1)) << "node x and y, its own z (one unit up for priority)";
    EXPECT_EQ(item.transform().localScale(), Vec3(1));
    EXPECT_EQ(updates, (std::vector<std::string>{"L+"}));
    // The identifier is the hand's show group plus a postfix: "Left" + "NoHand", because showHand
    // names the right hand and the item landed in the left.
    EXPECT_EQ(hands->leftHand.identifier, "LeftNoHand");
    // Blend is 0 with only the left hand full, 0.5 with both and 1 with only the right.
    EXPECT_FLOAT_EQ(Blend(), 0.0f);
}

TEST_F(Hands, ABothHandsItemPushesOutBothAndSitsMidway) {
    ItemHoldable& a = Item("A", {-1, 1, 0});
    ItemHoldable& b = Item("B", {1, 1, 0});
    Drop(a);
    Drop(b);
    w.Step();
    EXPECT_FLOAT_EQ(Blend(), 0.5f);
    // Forgets the reports for A and B, so that the count of "B+" below covers the guitar alone.
    updates.clear();

    ItemHoldable& guitar = Item("Guitar", {0, 4, 0}, EHand::Both);
    guitar.useTopHand = true;
    Drop(guitar);
    // Both old items are out as soon as the drop returns, a frame before the guitar itself is
    // attached.
    EXPECT_FALSE(a.IsHeld());
    EXPECT_FALSE(b.IsHeld());
    EXPECT_EQ(hands->leftHand.item, &guitar);
    EXPECT_EQ(hands->rightHand.item, &guitar);
    w.Step();
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back(), "B+");
    // One item in two hands is reported once for the pair, not once for each hand.
    EXPECT_EQ(std::count(updates.begin(), updates.end(), "B+"), 1);
    // Midway between the nodes: (-1 + 1) / 2 = 0, at their height of 1, although it was dropped at
    // height 4.
    EXPECT_FLOAT_EQ(guitar.transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(guitar.transform().position().y, 1.0f);
    EXPECT_FLOAT_EQ(Blend(), 0.5f);
    EXPECT_EQ(hands->leftHand.identifier, "LeftTop") << "shows its hand (showHand Any)";

    // A one-handed item on a two-handed one pushes it out and takes one hand.
    ItemHoldable& cup = Item("Cup", {1, 1, 0});
    Drop(cup);
    // The guitar fills both slots, so the left one must be cleared too, even though the cup only
    // takes the right.
    EXPECT_FALSE(guitar.IsHeld());
    EXPECT_FALSE(hands->leftHand.hasItem());
    EXPECT_EQ(hands->rightHand.item, &cup);
    EXPECT_TRUE(hands->leftHand.identifier.empty());
    // No frame has passed since the drop, so Blend follows the hands at once and does not wait for
    // the attach.
    EXPECT_FLOAT_EQ(Blend(), 1.0f);
}

TEST_F(Hands, APushedOutItemFallsFromTheHandAndIsStraightenedAFrameLater) {
    ItemHoldable& old = Item("Old", {-1, 1, 0});
    Drop(old);
    w.Step();
    // Set after the attach, which resets the scale itself; the change must survive until the item
    // is pushed out.
    old.transform().setLocalScale({3, 3, 1});
    old.transform().setLocalEulerAngles({0, 0, 30});
    std::vector<std::string> seen;
    old.onDropUpdate.AddListener([&](bool added, bool replaced, SceneObject* t) {
        seen.push_back(std::string(added ? "added" : "removed") + (replaced ? ":replaced:" : ":") + t->name);
    });
    Drop(Item("New", {-1, 1, 0}));
    // Reported within the drop, with the object of the hands as the target and the flag that
    // another item took its place.
    EXPECT_EQ(seen, (std::vector<std::string>{"removed:replaced:Bird2"}));
    EXPECT_EQ(old.transform().parent(), &w.Object("Bird2").transform()) << "under the topmost transform";
    EXPECT_FALSE(old.sceneObject().GetComponent<Zelvo::Core::InputPriorityTarget>());
    EXPECT_FLOAT_EQ(old.transform().position().z, 0.0f) << "its depth before priority";
    // The new parent and depth are in place at once; scale and rotation are put right only in this
    // frame.
    w.Step();
    EXPECT_EQ(old.transform().localScale(), Vec3(1));
    EXPECT_NEAR(old.transform().eulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(Hands, TouchingAHeldItemTakesItOutAtOnce) {
    ItemHoldable& cup = Item("Cup", {1, 1, 0});
    Drop(cup);
    w.Step();
    updates.clear();
    EXPECT_FALSE(cup.OnSelectChange(true));
    EXPECT_FALSE(cup.IsHeld());
    EXPECT_FALSE(hands->rightHand.hasItem());
    EXPECT_TRUE(hands->rightHand.identifier.empty());
    EXPECT_EQ(updates, (std::vector<std::string>{"R-"}));
    // Empty hands give 0 just as a lone left item does, so Blend by itself does not tell the two
    // apart.
    EXPECT_FLOAT_EQ(Blend(), 0.0f);
}

// The hand counts as holding the item from the drop on; a touch before the attach a frame later
// takes it out just as well, and the item is not attached under the finger.
TEST_F(Hands, TouchingAnItemBeforeItIsAttachedTakesItOutOfTheHand) {
    LogCapture log;
    ItemHoldable& cup = Item("Cup", {1, 1, 0});
    Transform* home = cup.transform().parent();
    Drop(cup);
    updates.clear();
    EXPECT_FALSE(cup.OnSelectChange(true));
    EXPECT_FALSE(hands->rightHand.hasItem());
    // Touch priority is given at the drop, not at the attach, so taking the item out early has to
    // remove it too.
    EXPECT_FALSE(cup.sceneObject().GetComponent<Zelvo::Core::InputPriorityTarget>());
    EXPECT_TRUE(hands->rightHand.identifier.empty());
    // The attach would have come in the first of these frames, so the touch must have cancelled
    // it.
    w.Step(2);
    EXPECT_EQ(cup.transform().parent(), home) << "not attached";
    EXPECT_FALSE(cup.IsHeld());
    Drop(cup);  // let go over the hands again
    w.Step();
    EXPECT_TRUE(cup.IsHeld());
    // Priority left over from the first drop would have made the second one log this error.
    EXPECT_FALSE(log.Has(LogLevel::Error, "Target already has priority, name: Cup"));
}

TEST_F(Hands, EmptyHandsAndDoublePriorityAreReported) {
    LogCapture log;
    hands->DropItem(true);
    hands->ChangePriority(hands->rightHand, true);
    // Each of the two calls on an empty hand logs one line and changes nothing else that is
    // checked here.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "No item in hand!"));

    ItemHoldable& cup = Item("Cup", {1, 1, 0});
    Drop(cup);
    // Read after the drop, which has already moved the item for priority; a second request must
    // not move it again.
    const float z = cup.transform().position().z;
    hands->ChangePriority(hands->rightHand, true);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Target already has priority, name: Cup"));
    EXPECT_FLOAT_EQ(cup.transform().position().z, z);
}

TEST(HoldSettingsTest, TheFirstMatchingRowAndItsSideOverrideApplyAndBirdsSitFurtherRight) {
    TestWorld w;
    w.Load(R"({"name": "Cup", "components": [{"type": "HoldSettings", "settings": [
        {"filter": "BIRD", "position": [1, 0], "overrides": [{"side": 2, "position": [0, 1]}]},
        {"filter": "wolf", "position": [2, 0], "rotation": 90, "scale": 0.5, "mirrorX": true},
        {"filter": "", "depth": 3}]}]})");
    auto& settings = w.Get<HoldSettings>("Cup");
    Transform& t = w.Object("Cup").transform();
    struct Case {
        const char* target;
        int side;
        Vec3 position, scale;
    };
    // A filter matches part of the name in any case, so "BIRD" fits Bird1 and Bird3. Bird3 on side
    // 2 adds the override: (1, 0) + (0, 1) + 0.1 in x gives (1.1, 1). The wolf's scale of 0.5
    // becomes -0.5 in x through mirrorX. The pig only fits the empty filter, which matches any
    // name and so must stand last.
    for (const Case& c : {Case{"Bird1", 1, {1.1f, 0, 0}, {1, 1, 1}}, Case{"Bird3", 2, {1.1f, 1, 0}, {1, 1, 1}},
                          Case{"Wolf", 1, {2, 0, 0}, {-0.5f, 0.5f, 1}}, Case{"Pig", 1, {0, 0, 3}, {1, 1, 1}}}) {
        SCOPED_TRACE(c.target);
        // Starts each case from the same pose, so the wolf's mirrored scale does not carry over to
        // the pig.
        t.setLocalPosition({0, 0, 0});
        t.setLocalScale({1, 1, 1});
        settings.Apply(t, c.target, c.side);
        EXPECT_NEAR(glm::distance(t.localPosition(), c.position), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(t.localScale(), c.scale), 0.0f, 1e-5f);
    }
    // A bird gets the extra 0.1 without any matching row too.
    HoldSettings::Settings none;
    // Removes the catch-all row as well, so that no row is left to match.
    settings.settings = {};
    t.setLocalPosition({0, 0, 0});
    settings.Apply(t, "Bird2", 1);
    EXPECT_NEAR(t.localPosition().x, 0.1f, 1e-6f);
}
