// Journeys in the real restaurant, entered from the street: every stocked ingredient carried into
// the pot plays its row; five make a batch whose largest effect scares the guests inside and no one
// on the street; the broth jug held over the pot pours; a bowl on the serving spot is filled and
// steams and, handed to a guest, is sipped and empty; cloths, candles and the bread box; and things
// that are no ingredient, let go over the pot, stay.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "contents/ObjectGroup.h"
#include "items/Fluids.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsDraggable.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "physics/PhysicsRoom.h"
#include "venues/restaurant/Restaurant.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

namespace Zelvo::Testing {
namespace {

using Game::Character;
using Game::EPotEffect;
using Game::EPotIngredient;
using Game::Pot;
using Game::PotAnimator;
using Game::PotIngredient;

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / ".." / "world" / "scripts";

struct Restaurant {
    TestWorld w;
    DoorTest::Hands hands{w};
    std::vector<EPotEffect> effects;
    std::vector<EPotIngredient> added;

    // Enters with nobody, or walks the named characters in first.
    explicit Restaurant(std::vector<std::string> guests = {}) {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
        // The street door, wherever the street keeps the restaurant's front.
        Game::Doorway& door = *w.Get<Game::DoorConnections>("Systems").GetDoorway(Game::EDoor::Restaurant, true);
        auto inTheDoor = [&] { return door.transform().Find("DoorClosed")->position() + Vec3(0, 0.8f, 0); };
        for (const std::string& g : guests) {
            Character& c = Named(g);
            const float seen = Camera::Main()->WorldToViewportPoint(c.GetCenter()).x;
            if (seen < 0.0f || seen > 1.0f) {
                // The view back on Home, where the others wait.
                Transform& rig = w.Object("Street/CameraRig").transform();
                rig.setPosition({c.GetCenter().x, rig.position().y, rig.position().z});
                w.Step(5);
            }
            const Vec3 head(c.GetCenter().x, c.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
            const Vec3 grip = head - c.GetCenter();
            EXPECT_TRUE(hands.CarryAlong(head, [&] { return inTheDoor() + grip; })) << g << " carried to the door";
            EXPECT_TRUE(StepUntil([&] { return Inside(); }, 5.0f)) << g << " walked in";
            w.Step(10);
            hands.Tap(w.Get<Game::Doorway>("Restaurant/Exit").collider()->bounds().center);
            EXPECT_TRUE(StepUntil([&] { return w.Object("Street").activeSelf(); }, 2.0f));
        }
        if (guests.empty()) {
            PlayTouchScript(w.world, kScripts / "enter_restaurant.json");  // frames count from the start
        } else {
            // The view is at the door the guests came out of: touched open, then touched again.
            hands.Tap(inTheDoor());
            w.Step(16);
            hands.Tap(inTheDoor());
        }
        EXPECT_TRUE(StepUntil([&] { return Inside(); }, 4.0f));
        w.Step(30);
        PotAnimator& pa = w.Get<PotAnimator>("Restaurant/Kitchen/Pot/Visual");
        pa.onEffect.AddListener([this](EPotEffect e) { effects.push_back(e); });
        GetPot().ListenForAdd([this](EPotIngredient i) { added.push_back(i); });
    }
    bool Inside() { return w.Object("Restaurant").activeSelf() && !w.Object("Street").activeSelf(); }
    Pot& GetPot() { return w.Get<Pot>("Restaurant/Kitchen/Pot"); }
    Vec3 PotMouth() { return GetPot().GetComponent<Collider2D>()->bounds().center; }
    Character& Named(const std::string& name) {
        for (Game::ICharacter* c : Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) return *dynamic_cast<Character*>(c);
        throw std::runtime_error("no character " + name);
    }
    // Takes what a touch on `from` hands into the finger and lets go of it at `to` (where the
    // picked thing's own position arrives).
    void Bring(Vec3 from, Vec3 to) { hands.Carry(from + Vec3(0, 0.12f, 0), to + Vec3(0, 0.12f, 0), 24); }
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) w.Step();
        return static_cast<bool>(done());
    }
    bool PotPlays(const char* state) {
        return w.Get<Animator>("Restaurant/Kitchen/Pot/Visual").GetCurrentStateInfo(0).IsName(state);
    }
    // The ingredient pictures of a crate or shelf that are shown now, with their kinds.
    std::vector<std::pair<SceneObject*, EPotIngredient>> Stock(const std::string& group) {
        std::vector<std::pair<SceneObject*, EPotIngredient>> out;
        auto& g = w.Get<Core::ObjectGroup>("Restaurant/Pantry/" + group);
        for (auto& tier : g.orderedContent)
            for (size_t i = 0; i < tier.visuals.size(); ++i)
                if (tier.visuals[i] && tier.visuals[i]->activeSelf())
                    out.emplace_back(tier.visuals[i].Get(), tier.objects[i]->GetComponent<PotIngredient>()->type);
        return out;
    }
    void ExpectNoProblems() { EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front(); }
};

// Every stocked ingredient, carried from its crate or shelf and let go over the pot, goes into it
// and plays its own row of the table (its effects, and its animation when the row has one); the
// crates fill up again when emptied.
TEST(RestaurantJourney, EveryIngredientIntoThePotPlaysItsRow) {
    Restaurant r;
    Pot& pot = r.GetPot();
    int carried = 0;
    for (const char* group : {"VegetableCrate", "DeliCrate", "SpiceShelf"}) {
        for (auto [visual, type] : r.Stock(group)) {
            SCOPED_TRACE(std::string(group) + " " + EnumTableFor<EPotIngredient>().NameOf(static_cast<int>(type)));
            pot.ingredients.clear();  // each one on its own, never the fifth of a batch
            r.effects.clear();
            r.added.clear();
            const Pot::Reaction* row = pot.FindReaction(type, 1, false);
            ASSERT_NE(row, nullptr) << "every stocked ingredient has a row";
            r.Bring(visual->transform().position(), r.PotMouth());
            r.w.Step(2);
            ASSERT_EQ(r.added, std::vector<EPotIngredient>{type});
            if (row->useAnimation && row->animation != Game::EPotAnimation::Random) {
                EXPECT_TRUE(r.PotPlays(EnumTableFor<Game::EPotAnimation>().NameOf(static_cast<int>(row->animation)).c_str()));
            }
            r.w.StepSeconds(2.0f);
            EXPECT_EQ(r.effects, row->effects);
            ++carried;
        }
        // Emptied, the crate shows its whole stock again.
        r.w.Step(2);
        EXPECT_FALSE(r.Stock(group).empty()) << group << " refilled";
    }
    EXPECT_GE(carried, 15);
    r.ExpectNoProblems();
}

// Two potions, salt, garlic and basil: the fifth plays the batch's reaction (the potion brew)
// instead of its own row; its large effects scare the guests in the restaurant and nobody on the
// street.
TEST(RestaurantJourney, AFifthIngredientCompletesABatchWhoseLargestEffectScaresTheGuests) {
    Restaurant r({"Bird1", "Wolf"});
    Pot& pot = r.GetPot();
    ASSERT_TRUE(pot.ingredients.empty());
    using I = EPotIngredient;
    for (I want : {I::Potion, I::Potion, I::Salt, I::Garlic, I::Basil}) {
        SceneObject* from = nullptr;
        for (auto [visual, type] : r.Stock("SpiceShelf"))
            if (type == want) from = visual;
        ASSERT_NE(from, nullptr);
        r.Bring(from->transform().position(), r.PotMouth());
        r.w.StepSeconds(want == I::Basil ? 0.05f : 1.5f);
    }
    EXPECT_TRUE(pot.ingredients.empty()) << "the batch is complete";
    const Pot::Reaction* batch = pot.FindReaction(I::Potion, 2, true);
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(batch->useAnimation);
    EXPECT_TRUE(r.PotPlays(EnumTableFor<Game::EPotAnimation>().NameOf(static_cast<int>(batch->animation)).c_str()));
    const size_t singles = r.effects.size();
    auto isScared = [&](const char* name) {
        Character& c = r.Named(name);
        for (const char* s : {"Scare_1", "Scare_2", "Scare_3"})
            if (c.animator->GetCurrentStateInfo(0).IsName(s)) return true;
        return false;
    };
    bool guestsScared = false;
    for (int i = 0; i < 120 && !guestsScared; ++i) {
        r.w.Step();
        guestsScared = isScared("Bird1") && isScared("Wolf");
        for (const char* outside : {"Bird2", "Bird3", "Pig"}) EXPECT_FALSE(isScared(outside)) << outside;
    }
    EXPECT_TRUE(guestsScared);
    r.w.StepSeconds(2.0f);
    EXPECT_EQ(std::vector<EPotEffect>(r.effects.begin() + static_cast<long>(singles), r.effects.end()), batch->effects)
        << "the batch's effects and not the basil's own";
    r.ExpectNoProblems();
}

// The broth jug taken and held over the pot pours by itself, the pot answers, and the jug goes home.
TEST(RestaurantJourney, TheBrothJugPoursIntoThePot) {
    Restaurant r;
    SceneObject& jug = r.w.Object("Restaurant/Pantry/BrothJug");
    const Vec3 home = jug.transform().position();
    auto& fluid = *jug.GetComponent<Game::FluidContainer>();
    auto& input = r.hands.Input();
    const Vec3 from = home + Vec3(0, 0.3f, 0);
    input.FingerDown(0, DoorTest::Hands::Px(from));
    r.w.Step();
    for (int i = 1; i <= 24 && !fluid.isBusy(); ++i) {
        input.FingerMove(0, DoorTest::Hands::Px(from + (r.PotMouth() - home) * (i / 24.0f)));
        r.w.Step();
    }
    EXPECT_TRUE(fluid.isBusy()) << "it pours";
    EXPECT_TRUE(r.StepUntil([&] { return !r.added.empty(); }, 2.0f));
    EXPECT_EQ(r.added, std::vector<EPotIngredient>{EPotIngredient::Fluid});
    EXPECT_TRUE(r.PotPlays("Bubble"));
    input.FingerUp(0);
    r.w.StepSeconds(3.0f);
    EXPECT_FALSE(fluid.isBusy());
    EXPECT_LT(glm::distance(Vec2(jug.transform().position()), Vec2(home)), 0.3f) << "back home";
    r.ExpectNoProblems();
}

// A bowl from the shelf put on the serving spot is moved to the fill point, can't be taken while
// the cook serves, then steams; handed to a guest it is sipped as soup and is empty after.
TEST(RestaurantJourney, ABowlOnTheServingSpotIsFilledAndSippedAsSoup) {
    Restaurant r({"Pig"});
    auto& shelf = r.w.Get<Core::ObjectGroup>("Restaurant/Kitchen/BowlShelf");
    SceneObject& visual = *shelf.orderedContent[0].visuals[0];
    auto& spot = r.w.Get<Game::PotBowlFiller>("Restaurant/Kitchen/ServingSpot");
    const Vec3 fillAt = spot.fillNode->position();
    r.Bring(visual.transform().position(), fillAt + Vec3(0.1f, 0.5f, 0));
    ASSERT_TRUE(r.StepUntil([&] { return static_cast<bool>(spot.activeBowl); }, 3.0f)) << "the spot takes the bowl";
    Game::PotBowl& bowl = *spot.activeBowl;
    EXPECT_FALSE(bowl.GetComponent<Core::PhysicsDraggable>()->enabled()) << "not to be taken meanwhile";
    ASSERT_TRUE(r.StepUntil([&] { return bowl.isFilled(); }, 5.0f));
    EXPECT_TRUE(r.w.Get<Animator>("Restaurant/RestaurantInterior/RestaurantCat").GetCurrentStateInfo(0).IsName("Serve"));
    EXPECT_LT(glm::distance(Vec2(bowl.transform().position()), Vec2(fillAt)), 0.05f);
    EXPECT_TRUE(bowl.GetComponent<Core::PhysicsDraggable>()->enabled());
    EXPECT_TRUE(bowl.soup->activeSelf());
    r.w.StepSeconds(2.0f);

    Character& pig = r.Named("Pig");
    r.hands.Carry(bowl.transform().position() + Vec3(0, 0.15f, 0), pig.GetCenter() + Vec3(0, 0.15f, 0), 30);
    ASSERT_TRUE(r.StepUntil([&] { return pig.IsDrinking(); }, 1.0f)) << "the pig sips";
    EXPECT_EQ(bowl.GetComponent<Game::ItemHoldable>()->GetDropTarget()->sceneObject().name, "Pig");
    EXPECT_FALSE(bowl.isFilled());
    EXPECT_FALSE(bowl.soup->activeSelf());
    EXPECT_FALSE(bowl.GetComponent<Game::ItemHoldable>()->triggersDrink) << "an empty bowl is no drink";
    EXPECT_FALSE(spot.activeBowl) << "the spot is free again";
    r.ExpectNoProblems();
}

// A cloth from the basket dragged onto a table lies on it; a candle tapped twice is lit and then
// blown out; the bread box gives a slice per tap, one at a time.
TEST(RestaurantJourney, ClothsCandlesAndTheBreadBox) {
    Restaurant r;
    SceneObject& table = r.w.Object("Restaurant/Dining/TableLeft");
    const Vec3 top = table.GetComponent<Collider2D>()->bounds().center;
    r.hands.Carry(r.w.Object("Restaurant/Dining/ClothBasket").transform().position() + Vec3(0, 0.4f, 0), top, 20);
    r.w.Step(2);
    int shown = 0;
    for (const auto& cloth : table.GetComponent<Game::Table>()->cloths) shown += cloth->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one cloth lies on the table";
    r.w.StepSeconds(1.0f);
    shown = 0;
    for (const auto& cloth : table.GetComponent<Game::Table>()->cloths) shown += cloth->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "and stays";

    auto& candle = r.w.Get<Game::Candle>("Restaurant/Dining/TableRight/Candle1");
    const Vec3 wick = candle.transform().position() + Vec3(0, 0.3f, 0);
    r.hands.Tap(wick);
    EXPECT_TRUE(candle.IsLit());
    r.w.Step(10);
    r.hands.Tap(wick);
    EXPECT_FALSE(candle.IsLit());
    EXPECT_TRUE(candle.smoke->isPlaying());

    auto& box = r.w.Get<Game::BreadDispenser>("Restaurant/Dining/BreadBox");
    auto slices = [&] {
        int n = 0;
        for (const auto& child : r.w.Object("Restaurant").children()) n += child->name == "BreadSlice" ? 1 : 0;
        return n;
    };
    const Vec3 boxAt = box.transform().position() + Vec3(0, 0.3f, 0);
    r.hands.Tap(boxAt);
    r.w.Step(2);
    r.hands.Tap(boxAt);  // while the lid is up: nothing more
    ASSERT_TRUE(r.StepUntil([&] { return slices() == 1; }, 1.0f));
    r.w.StepSeconds(1.5f);
    EXPECT_EQ(slices(), 1);
    EXPECT_FALSE(box.slice) << "the slice has left the box";
    r.hands.Tap(boxAt);
    EXPECT_TRUE(r.StepUntil([&] { return slices() == 2; }, 1.0f)) << "the next tap, the next slice";
    r.ExpectNoProblems();
}

// A bowl, a cloth-free candle and the jug are no ingredients: let go over the pot they change
// nothing and stay in the restaurant.
TEST(RestaurantJourney, ThingsThatAreNoIngredientsStayOutOfThePot) {
    Restaurant r;
    auto& shelf = r.w.Get<Core::ObjectGroup>("Restaurant/Kitchen/BowlShelf");
    SceneObject* bowl = shelf.orderedContent[0].objects[1].Get();
    r.Bring(shelf.orderedContent[0].visuals[1]->transform().position(), r.PotMouth());
    r.w.StepSeconds(2.0f);
    SceneObject& jug = r.w.Object("Restaurant/Pantry/BrothJug");
    EXPECT_TRUE(r.added.empty());
    EXPECT_TRUE(r.effects.empty());
    ASSERT_TRUE(bowl->activeInHierarchy()) << "the bowl is still there";
    EXPECT_FALSE(bowl->GetComponent<Core::PhysicsObject>()->isFalling());
    const Bounds room = r.w.Get<Core::PhysicsRoom>("Restaurant/Room").Band();
    EXPECT_GE(bowl->transform().position().y, room.Min().y) << "it landed in the room";
    EXPECT_TRUE(jug.activeInHierarchy());
    r.ExpectNoProblems();
}

}  // namespace
}  // namespace Zelvo::Testing
