// The item content: every food, holdable, jug, shelf, rack and food-player template loads and runs
// without a logged problem; the fruit is real food and the bowl gets its eaten fruit back; the
// food player has a sound for every food; a cup the jug pours into becomes a drink; a hat let go
// in the air flies back to its rack.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestWorld.h"
#include "contents/ObjectGroup.h"
#include "items/AudioFoodPlayer.h"
#include "items/Fluids.h"
#include "items/FoodItem.h"
#include "items/ItemClothing.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsDraggable.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using namespace Zelvo::Game;

// An eater that is not a character: it takes food anywhere and counts its meals.
class MealCounter : public Behaviour, public IEater {
public:
    // Raised once per Eat call, whatever the food; as GetCanEat is always true, the eater itself
    // never turns food away.
    int meals = 0;
    bool GetCanEat() const override { return true; }
    void Eat(EFoodType, const FoodEmitSettings&, int, Vec2) override { ++meals; }
};
// Registering the class lets the scene text below create it by the type name "MealCounter".
ZELVO_REGISTER(MealCounter)

// A floor band at y 0..1 with the effect player, the food player, an eater "Cat" at x -8, and
// `objects` (more scene objects, each followed by a comma).
std::string Scene(const std::string& objects) {
    // The extra objects go in front of the fixed ones, so their trailing comma is always followed
    // by "Systems". The room's box is 1 high around y 0.5, which gives the band 0..1; the Cat's
    // box spans x -9..-7 and y -1..2, so food placed at x -6 starts outside its reach.
    return R"({"objects": [)" + objects + R"(
        {"name": "Systems", "components": [{"type": "InputManager"}]},
        {"name": "Main Camera", "transform": {"position": [0, 3, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "src"},
                   "clips": ["GenericGrab", "GenericDrop", "ItemPickup", "ItemClothBack", "CharacterPickupItem"]}],
         "children": [{"name": "Source", "id": "src", "components": [{"type": "AudioSource"}]}]},
        {"template": "templates/audio/food_player.json"},
        {"name": "Room", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [30, 1]}, {"type": "PhysicsRoom"}]},
        {"name": "Cat", "transform": {"position": [-8, 0.5, 0]},
         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 3]}, {"type": "MealCounter"}, {"type": "FoodDropTarget"}]}]})";
}

// A test world holding the scene above plus the objects of one test, two frames after loading. The
// physics settings are loaded before the scene, so its bodies start out under them.
struct ContentWorld {
    TestWorld w;
    explicit ContentWorld(const std::string& objects) {
        Physics2D::LoadContentSettings();
        w.Load(Scene(objects));
        w.Step(2);
    }
    // Plays touches given in world units from the next frame on (`events` of a touch script).
    void Touch(const std::string& name, const std::string& events) {
        // The name becomes part of the file name, so a second call with the same name overwrites
        // the first script; a test that plays several gives each its own.
        const auto file = std::filesystem::temp_directory_path() / ("item_content_" + name + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the script is read back.
        std::ofstream(file) << R"({"units": "world", "events": [)" << events << "]}";
        PlayTouchScript(w.world, file);
    }
};

// Makes one scene entry from a template path below templates/, with the trailing comma Scene
// needs. The default y of 0.5 is the middle of the floor band.
std::string At(const std::string& templ, float x, float y = 0.5f) {
    return R"({"template": "templates/)" + templ + R"(", "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + ", 0]}},";
}

TEST(ItemContent, EveryTemplateLoadsAndSettlesWithoutProblems) {
    ContentWorld c(At("food/apple.json", -6) + At("food/banana.json", -5) + At("food/biscuit.json", -4) +
                   At("food/sweet.json", -3) + At("holdables/cup.json", -2) + At("holdables/ice_cream.json", -1) +
                   At("holdables/guitar.json", 0.5f) + At("holdables/teddy.json", 2) + At("holdables/jug.json", 3.5f) +
                   At("contents/clothes_rack.json", 10) +
                   R"({"name": "Kitchen", "components": [{"type": "ObjectGroupRefill"}], "children": [)" +
                   At("contents/cup_shelf.json", 6) + At("contents/fruit_bowl.json", -10) + R"({"name": "Floor"}]},)");
    // Time for the loose items to come to rest before they are asked whether they are grounded.
    c.w.StepSeconds(2.0f);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
    for (const char* item : {"Apple", "Banana", "Biscuit", "Sweet", "Cup", "IceCream", "Guitar", "Teddy", "Jug"}) {
        SCOPED_TRACE(item);
        auto* physics = c.w.Object(item).GetComponent<Core::PhysicsObject>();
        ASSERT_NE(physics, nullptr);
        EXPECT_TRUE(physics->isGrounded()) << "fell onto the floor band";
        EXPECT_NE(c.w.Object(item).GetComponent<Core::PhysicsDraggable>(), nullptr) << "can be carried";
    }
    auto& teddy = c.w.Get<ItemHoldable>("Teddy");
    EXPECT_TRUE(teddy.largeObject->activeSelf()) << "the big look while free";
    EXPECT_FALSE(teddy.smallObject->activeSelf());
    // Switches the teddy from its big look to the small one without putting it in a hand.
    teddy.ShowObject(false);
    EXPECT_TRUE(teddy.smallObject->activeSelf());
    EXPECT_EQ(c.w.Get<ItemHoldable>("Guitar").type(), EHand::Both);
    EXPECT_TRUE(c.w.Get<ItemHoldable>("Guitar").ClearBothHands());
    // The shelf must still have all its cups after the two seconds, so none of them fell out while
    // settling.
    EXPECT_TRUE(c.w.Object("Kitchen/CupShelf").GetComponent<Core::ObjectGroup>()->IsFull());
}

TEST(ItemContent, FoodTemplatesAndTheBowlsFruitAreFoodOfTheirKind) {
    ContentWorld c(At("food/apple.json", -6) + At("food/banana.json", -5) + At("food/biscuit.json", -4) +
                   At("food/sweet.json", -3) + At("contents/fruit_bowl.json", 4));
    struct Case {
        const char* path;
        EFoodType type;
        EFoodEatenAction action;
    };
    // Loose food is destroyed when eaten, while the bowl's fruit is only hidden, because the
    // refill has to bring the same objects back. Apples have a food type of their own; bananas
    // count as Fruit.
    for (const Case& k : {Case{"Apple", EFoodType::Apple, EFoodEatenAction::Destroy},
                          Case{"Banana", EFoodType::Fruit, EFoodEatenAction::Destroy},
                          Case{"Biscuit", EFoodType::Cruncy, EFoodEatenAction::Destroy},
                          Case{"Sweet", EFoodType::Gooey, EFoodEatenAction::Destroy},
                          Case{"FruitBowl/Items/AppleFront", EFoodType::Apple, EFoodEatenAction::Hide},
                          Case{"FruitBowl/Items/AppleBack", EFoodType::Apple, EFoodEatenAction::Hide},
                          Case{"FruitBowl/Items/BananaFront", EFoodType::Fruit, EFoodEatenAction::Hide},
                          Case{"FruitBowl/Items/BananaBack", EFoodType::Fruit, EFoodEatenAction::Hide}}) {
        SCOPED_TRACE(k.path);
        auto* food = c.w.Object(k.path).GetComponent<FoodItem>();
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->foodType, k.type);
        EXPECT_EQ(food->eatenAction, k.action);
        // type() is the food group, separate from foodType, and is Unused for all of these foods.
        EXPECT_EQ(food->type(), EFoodGroup::Unused);
        EXPECT_NE(food->GetComponent<Collider2D>(), nullptr) << "a collider to meet a mouth with";
        EXPECT_LT(food->emitSettings.minCount, food->emitSettings.maxCount) << "crumbs at every bite";
    }
}

TEST(ItemContent, ABowlAppleFedToAnEaterIsHiddenAndTheRefillBringsItBack) {
    ContentWorld c(R"({"name": "Kitchen", "components": [{"type": "ObjectGroupRefill"}],
                       "children": [)" + At("contents/fruit_bowl.json", 0, 1) + R"({"name": "Floor"}]},)");
    auto& bowl = c.w.Get<Core::ObjectGroup>("Kitchen/FruitBowl");
    SceneObject& apple = c.w.Object("Kitchen/FruitBowl/Items/AppleFront");
    // Tells whether the object still exists; the plain reference would dangle if eating destroyed
    // the apple.
    Handle<SceneObject> alive(&apple);
    // Taken from the bowl next to the front apple and carried over to the eater.
    c.Touch("bowl", R"({"frame": )" + std::to_string(c.w.world.time().frameCount + 2) +
                        R"(, "drag": {"from": [-0.5, 1.5], "to": [-8, 1], "frames": 30}})");
    // The script begins two frames ahead, so after four the finger is down and the 30-frame drag
    // has only just started.
    c.w.Step(4);
    ASSERT_TRUE(apple.activeSelf()) << "handed into the finger";
    ASSERT_NE(apple.GetComponent<FoodItem>(), nullptr);
    EXPECT_FALSE(bowl.IsFull());
    // 44 frames since the script was set, against 2 + 30 for the drag, which leaves some over for
    // the eating. The drag ends at (-8, 1), inside the Cat's box.
    c.w.Step(40);
    EXPECT_EQ(c.w.Get<MealCounter>("Cat").meals, 1);
    // An assert, because the next line reads the apple through the plain reference.
    ASSERT_TRUE(alive) << "hidden, not destroyed";
    EXPECT_FALSE(apple.activeSelf());

    SceneObject& kitchen = c.w.Object("Kitchen");
    // Switching the kitchen off and on sets off its ObjectGroupRefill; the frame in between lets
    // the off state take effect first.
    kitchen.SetActive(false);
    c.w.Step();
    kitchen.SetActive(true);
    c.w.Step();
    EXPECT_TRUE(bowl.IsFull()) << "the eaten fruit is back in the bowl";
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

TEST(ItemContent, TheFoodPlayerHasSoundsForEveryFoodDrinkAndTheBirdsPeck) {
    ContentWorld c("");
    for (EFoodType type : {EFoodType::Cruncy, EFoodType::Fruit, EFoodType::Gooey, EFoodType::Apple, EFoodType::Soup}) {
        float played = 0.0f;
        // Three plays are added up, so a single call may return 0 without failing the test, but
        // not all three.
        for (int i = 0; i < 3; ++i) played += AudioFoodPlayer::Play(ECharacter::Wolf, type, 1.0f);
        EXPECT_GT(played, 0.0f) << "food type " << static_cast<int>(type);
    }
    EXPECT_GT(AudioFoodPlayer::Play(ECharacter::Pig, EDrink::Default, 1.0f), 0.0f);
    const auto* player = AudioFoodPlayer::instance();
    ASSERT_NE(player, nullptr);
    for (const auto& food : player->foodAudios) {
        for (const auto& o : food.overrides) {
            SCOPED_TRACE(static_cast<int>(o.character));
            // Without this an override with no clips would pass, as the loop below would have
            // nothing to check.
            EXPECT_GT(o.clips.DataCount(), 0);
            for (const auto& clip : o.clips.Data()) ASSERT_NE(clip, nullptr) << "every clip name is a clip";
        }
        for (const auto& clip : food.clips.Data()) ASSERT_NE(clip, nullptr);
    }
    // Relies on the crunchy entry being the first in the food player's list; the assert below
    // stops the test if the order changes.
    const auto& crunchy = player->foodAudios.front();
    ASSERT_EQ(crunchy.foodType, EFoodType::Cruncy);
    bool birdsPeck = false;
    // The flag stays false when there is no override for Bird1, so a missing row fails just as a
    // wrong clip does.
    for (const auto& o : crunchy.overrides)
        if (o.character == ECharacter::Bird1) birdsPeck = o.clips.Data().front()->name().starts_with("EatPeck");
    EXPECT_TRUE(birdsPeck);
    // Only checked for logging no problem.
    AudioFoodPlayer::PlaySelect(EFoodType::Apple);
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

TEST(ItemContent, ACupTheJugPoursIntoBecomesADrinkAndTheJugIsLetGo) {
    ContentWorld c(At("holdables/cup.json", 0) + At("holdables/jug.json", 3));
    // Lets the cup and the jug land before the jug is picked up.
    c.w.StepSeconds(1.0f);
    auto& cup = c.w.Get<ItemHoldable>("Cup");
    auto& jug = c.w.Get<Core::PhysicsDraggable>("Jug");
    // The cup must not start out as a drink, or the check after pouring would prove nothing.
    ASSERT_FALSE(cup.triggersDrink);

    // Carried from the right over to the cup, the finger staying down.
    c.Touch("jug", R"({"frame": )" + std::to_string(c.w.world.time().frameCount + 2) +
                       R"(, "drag": {"from": [3, 0.9], "to": [0.4, 0.9], "frames": 20, "end": false}})");
    c.w.Step(3);
    ASSERT_TRUE(jug.isSelected());
    // Together with the three frames above this covers the two frames of lead and the 20 of the
    // drag, so the finger now rests at x 0.4 beside the cup.
    c.w.Step(20);
    EXPECT_TRUE(c.w.Get<FluidContainer>("Jug").isBusy()) << "the jug pours";
    EXPECT_FALSE(c.w.Get<Core::PhysicsDraggable>("Cup").enabled()) << "the cup stays put while filled";
    // Long enough for the jug to move into place and tip, yet short of the end of the pouring.
    c.w.StepSeconds(0.8f);
    EXPECT_TRUE(c.w.Get<ParticleSystem>("Jug/Pour").isPlaying());
    EXPECT_GT(c.w.Object("Jug").transform().eulerAngles().z, 10.0f) << "tipped towards the cup on its left";
    // It pours where its move put it, at the cup's right edge.
    const Bounds fill = c.w.Get<CupFillerTrigger>("Cup/FillArea").collider->bounds();
    const FluidContainer& fluid = c.w.Get<FluidContainer>("Jug");
    const Vec3 edge(fill.center.x + fill.extents.x + fluid.moveToEdgeOffset.x, fill.center.y + fluid.moveToEdgeOffset.y, 0);
    // Compared in x and y only, since the depth of the jug is not part of this rule.
    EXPECT_LT(glm::distance(Vec2(c.w.Object("Jug").transform().position()), Vec2(edge)), 0.01f);

    c.w.StepSeconds(2.0f);
    EXPECT_TRUE(cup.triggersDrink) << "the filled cup is a drink";
    EXPECT_FALSE(c.w.Get<FluidContainer>("Jug").isBusy());
    // The script never lifts the finger, so only the end of the pouring can have ended the
    // selection.
    EXPECT_FALSE(jug.isSelected()) << "let go after pouring";
    // Dragging was switched off for the filling and must come back, or the finished drink could
    // not be picked up.
    EXPECT_TRUE(c.w.Get<Core::PhysicsDraggable>("Cup").enabled());
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

TEST(ItemContent, ARackHatLetGoInTheAirFliesBackToItsRack) {
    ContentWorld c(At("contents/clothes_rack.json", 2, 0.5f));
    // The pieces take turns in one world, so each has to be back on the rack before the next is
    // grabbed.
    for (const char* piece : {"Cap", "TopHat", "Glasses"}) {
        SCOPED_TRACE(piece);
        SceneObject& hat = c.w.Object(std::string("ClothesRack/Items/") + piece);
        auto& clothing = *hat.GetComponent<ItemClothing>();
        // Parent and position are read before the touch, as they are what the piece must return
        // to.
        Transform* rack = hat.transform().parent();
        const Vec3 home = hat.transform().position();
        // The finger goes to the middle of the collider, because the transform's own position need
        // not lie inside it.
        const Vec3 grab = clothing.GetComponent<Collider2D>()->bounds().center;
        c.Touch(piece, R"({"frame": )" + std::to_string(c.w.world.time().frameCount + 2) + R"(, "drag": {"from": [)" +
                           std::to_string(grab.x) + ", " + std::to_string(grab.y) + R"(], "to": [-2, 3.5], "frames": 12, "end": false}})");
        // Two frames of lead and about half of the 12-frame drag: the piece is in the finger and
        // on its way.
        c.w.Step(8);
        EXPECT_TRUE(clothing.isSelected());
        EXPECT_NE(hat.transform().parent(), rack) << "taken off the rack";
        // 16 frames in all, past the 2 + 12 of the script, so the finger now waits at (-2, 3.5),
        // well above the floor band.
        c.w.Step(8);
        // The finger has gone about four units left of the rack at x 2; asking for only one leaves
        // room for the piece to lag behind.
        EXPECT_LT(hat.transform().position().x, home.x - 1.0f) << "follows the finger";
        // The first script left the finger down, so a second one, under its own name, lifts it in
        // mid-air.
        c.Touch(std::string(piece) + "_end", R"({"frame": )" + std::to_string(c.w.world.time().frameCount + 1) +
                                                 R"(, "phase": "Ended"})");
        // Time for the flight back, after which the parent and the place must both be the old
        // ones.
        c.w.StepSeconds(1.5f);
        EXPECT_EQ(hat.transform().parent(), rack);
        EXPECT_NEAR(hat.transform().position().x, home.x, 1e-3);
        EXPECT_NEAR(hat.transform().position().y, home.y, 1e-3);
    }
    EXPECT_EQ(c.w.Get<ItemClothing>("ClothesRack/Items/Cap").type(), EClothing::Head);
    EXPECT_EQ(c.w.Get<ItemClothing>("ClothesRack/Items/Glasses").type(), EClothing::Face);
    // The label is a name of its own and differs from the object's name, TopHat.
    EXPECT_EQ(c.w.Get<ItemClothing>("ClothesRack/Items/TopHat").Label(), "Hat_Top");
    EXPECT_TRUE(c.w.log.Problems().empty()) << c.w.log.Problems().front();
}

}  // namespace
}  // namespace Zelvo::Testing
