// HoldableReturn: an item pushed out of a hand by another item goes back to its home place.

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "contents/ContentObjects.h"
#include "input/SelectableContent.h"
#include "items/ItemHoldable.h"
#include "items/ItemHoldableDropTarget.h"

using namespace Zelvo::Testing;
using namespace Zelvo::Game;
using Zelvo::Core::HoldableReturn;
using Zelvo::Core::ReturnContent;

namespace {

// One pair of hands at x = -1 and x = +1 (y = 1), and a cup at home on a shelf at (4, 2).
const char* kScene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"},
     "clips": ["GenericDrop", "GenericGrab", "ItemPickup", "CharacterPickupItem"]}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Hands", "components": [
     {"type": "BoxCollider2D", "size": [2, 2], "offset": [0, 1]},
     {"type": "ItemHoldableDropTarget", "handNodeLeft": {"ref": "left"}, "handNodeRight": {"ref": "right"}}],
   "children": [{"name": "HandLeft", "id": "left", "transform": {"position": [-1, 1, 0]}},
                {"name": "HandRight", "id": "right", "transform": {"position": [1, 1, 0]}}]},
  {"name": "Shelf", "transform": {"position": [4, 2, 0]}, "children": [
     {"name": "Cup", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent"},
        {"type": "ItemHoldable"}, {"type": "ReturnContent", "speed": 10}, {"type": "HoldableReturn"}]}]},
  {"name": "Other", "transform": {"position": [-1, 1, 0]},
   "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent"}, {"type": "ItemHoldable"}]}]})";

}  // namespace

TEST(HoldableReturn, APushedOutItemGoesHomeAFrameLater) {
    TestWorld w;
    w.Load(kScene);
    w.Step();
    auto& hands = w.Get<ItemHoldableDropTarget>("Hands");
    auto& cup = w.Get<ItemHoldable>("Shelf/Cup");
    SceneObject& cupObject = cup.sceneObject();
    const Vec3 home = cupObject.transform().position();

    cupObject.transform().setPosition({-1, 1, 0});
    ASSERT_TRUE(hands.HandleDrop(cupObject, cup));
    w.Step(2);
    ASSERT_TRUE(cup.IsHeld());

    // Another item takes the cup's hand: the cup is pushed out and, a frame later, sent home.
    auto& other = w.Get<ItemHoldable>("Other");
    ASSERT_TRUE(hands.HandleDrop(other.sceneObject(), other));
    EXPECT_FALSE(cupObject.GetComponent<ReturnContent>()->isReturning());
    w.Step();
    EXPECT_TRUE(cupObject.GetComponent<ReturnContent>()->isReturning());
    w.StepSeconds(1.5f);
    EXPECT_LT(glm::distance(cupObject.transform().position(), home), 1e-3f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST(HoldableReturn, WithoutAnItemHoldableItSaysSo) {
    TestWorld w;
    w.Load(R"({"name": "Lonely", "components": [{"type": "HoldableReturn"}]})");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "HoldableReturn needs an ItemHoldable! Name: Lonely"));
}
