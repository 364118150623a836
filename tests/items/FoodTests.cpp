// Food: the sound tables, where food may be dropped, what becomes of eaten food, the apple's
// pick-up sound; pouring: the jug's tilt, a tap's one cup at a time, steam; particle touches.

#include <gtest/gtest.h>

#include "FoodTestSupport.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "items/AudioFoodPlayer.h"
#include "items/Fluids.h"
#include "items/FoodItem.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using namespace Zelvo::Game;

// Tries out eating, pouring and particle effects on small worlds loaded from JSON. FoodWorld sets
// a snack between two takers: FakeEater, which records its meals and can be told to refuse, and
// Bird1, which takes food at its mouth. Sounds are observed by polling a PlayLog, whose result
// depends on polling both after a start and after the clip has ended. The fluid tests link
// triggers and effects in code after loading, then call the components directly or move cups and
// step the world.
class FakeEater : public Behaviour, public IEater {
public:
    bool canEat = true;
    int meals = 0;
    EFoodType last{};
    bool GetCanEat() const override { return canEat; }
    void Eat(EFoodType type, const FoodEmitSettings&, int, Vec2) override {
        ++meals;
        last = type;
    }
};
// FoodWorld's JSON names FakeEater as a component type, so the loader has to know it.
ZELVO_REGISTER(FakeEater)

TEST(AudioFoodPlayer, PicksTheCharactersOverrideTheGeneralClipsOrTheChanceDeck) {
    TestWorld w;
    FoodTest::PlayLog plays;
    // The clips are added before the tables that name them are loaded. All last 0.2 seconds, which
    // the expected lengths below build on.
    for (const char* n : {"Crunch", "CrunchBird2", "Gooey", "Gulp"}) FoodTest::AddClip(w, n, 0.2f);
    w.Load(R"({"objects": [)" + FoodTest::AudioJson(R"(
        "foodAudios": [{"foodType": "Cruncy", "clips": {"data": ["Crunch"]},
                        "overrides": [{"character": "Bird2", "clips": {"data": ["CrunchBird2"]}}]},
                       {"foodType": "Gooey", "chance": {"data": [true, false, false]}, "clips": {"data": ["Gooey"]}}],
        "drinkAudios": [{"drink": "Default", "clips": {"data": ["Gulp"]}}])") + "]}");
    struct Case {
        ECharacter who;
        const char* clip;
    };
    for (const Case c : {Case{ECharacter::Bird2, "CrunchBird2"}, Case{ECharacter::Wolf, "Crunch"}, Case{ECharacter::Any, "Crunch"}}) {
        plays.started.clear();
        // The 0.2 second clip at pitch 2 lasts 0.1 seconds.
        EXPECT_FLOAT_EQ(AudioFoodPlayer::Play(c.who, EFoodType::Cruncy, 2.0f), 0.1f) << "length over pitch";
        plays.Poll(w.world);
        ASSERT_EQ(plays.started.size(), 1u);
        EXPECT_EQ(plays.started[0], c.clip);
        // Outlasts the clip, so the second poll notes the source as silent. Wolf and Any both play
        // Crunch, and that note makes the repeat count as a new start.
        w.StepSeconds(0.3f);
        plays.Poll(w.world);
    }
    int gooey = 0;
    // A silent turn returns 0, so the comparison counts the audible ones. Nine calls go through
    // the three-entry deck three times, with one true in each pass: exactly 3, whatever the order
    // inside a pass.
    for (int i = 0; i < 9; ++i) gooey += AudioFoodPlayer::Play(ECharacter::Pig, EFoodType::Gooey, 1.0f) > 0.0f;
    EXPECT_EQ(gooey, 3) << "one eating in three";
    EXPECT_FLOAT_EQ(AudioFoodPlayer::Play(ECharacter::Pig, EFoodType::Fruit, 1.0f), 0.0f) << "no table for fruit";
    // The EDrink argument picks the overload that reads the drink tables; 0.2 seconds at pitch 1
    // stays 0.2.
    EXPECT_FLOAT_EQ(AudioFoodPlayer::Play(ECharacter::Pig, EDrink::Default, 1.0f), 0.2f);

    // Destruction is complete after the step. Play is static and can still be called with no
    // player left: it returns 0 and logs an error.
    w.world.Destroy(w.Object("Food"));
    w.Step();
    EXPECT_FLOAT_EQ(AudioFoodPlayer::Play(ECharacter::Pig, EFoodType::Cruncy, 1.0f), 0.0f);
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "No AudioFoodPlayer available!"));
}

// A food item beside an eater that is not a character, and Bird1 with its mouth.
struct FoodWorld {
    TestWorld w;
    FoodTest::PlayLog plays;
    FoodItem* food = nullptr;

    // The fields are pasted into the snack's FoodItem JSON, so they must be valid members without
    // a trailing comma. The sound table covers Apple alone, which leaves the default Fruit silent
    // when picked up.
    explicit FoodWorld(const std::string& foodFields = R"("foodType": "Fruit")") {
        Physics2D::LoadContentSettings();
        FoodTest::AddClip(w, "AppleSelect", 0.05f);
        w.Load(R"({"objects": [)" + FoodTest::AudioJson(R"("foodSelectAudios": [{"foodType": "Apple", "clips": {"data": ["AppleSelect"]}}])") + R"(,
            {"name": "Cat", "transform": {"position": [-3, 0, 0]},
             "components": [{"type": "BoxCollider2D"}, {"type": "FakeEater"}, {"type": "FoodDropTarget"}]},
            {"template": "templates/characters/Bird1.json", "transform": {"position": [3, 0.5, 0]},
             "overrides": {"Bird1": {"components": [{"type": "FoodDropTarget"}]}}},
            {"name": "Snack", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.3]},
                                             {"type": "SelectableContent"}, {"type": "FoodItem", )" + foodFields + "}]}]}");
        w.Step(2);
        food = &w.Get<FoodItem>("Snack");
    }
    // Food is paired with targets by EFoodGroup, while the item itself carries an EFoodType.
    DropTarget<EFoodGroup>& Target(const std::string& path) { return w.Get<FoodDropTarget>(path); }
    Character& Bird() { return w.Get<Character>("Bird1Container/Bird1"); }
    void PlaceFood(Vec3 at) {
        food->transform().setPosition(at);
        w.Step();
    }
};

TEST(FoodItem, IsAllowedOnlyOnAnEaterThatCanEatAndOnACharactersMouth) {
    FoodWorld f;
    auto& cat = f.Target("Cat");
    // The snack is still at the origin and the cat at x = -3, so distance plays no part for this
    // eater.
    EXPECT_TRUE(f.food->AllowDrop(cat)) << "an eater that is not a character takes food anywhere";
    f.w.Get<FakeEater>("Cat").canEat = false;
    EXPECT_FALSE(f.food->AllowDrop(cat));

    auto& bird = f.Target("Bird1Container/Bird1");
    // Kept in a variable because the mouth handle is emptied further down, when this place is
    // needed once more.
    const Vec3 mouth = f.Bird().GetMouthCollider()->bounds().center;
    f.PlaceFood(mouth);
    EXPECT_TRUE(f.food->AllowDrop(bird));
    f.Bird().canEat = false;  // dancing
    EXPECT_FALSE(f.food->AllowDrop(bird));
    f.Bird().canEat = true;
    // canEat is true again, so the refusal comes from the place alone.
    f.PlaceFood(f.Bird().GetCenter() - Vec3(0, 0.4f, 0));
    EXPECT_FALSE(f.food->AllowDrop(bird)) << "on the body, away from the mouth";
    f.PlaceFood(mouth);
    f.Bird().mouthCollider.Reset();
    EXPECT_FALSE(f.food->AllowDrop(bird)) << "no mouth, no eating";
}

TEST(FoodItem, EatenFoodIsDestroyedHiddenOrHandedToItsCallbacks) {
    struct Callbacks : IFoodItemCallbacks {
        int eaten = 0;
        void OnEaten(FoodItem&) override { ++eaten; }
    };
    // CallbackWithout is a label of this test, not an action: it loads Callback but sets no
    // receiver, to show that eating works without one.
    for (const char* action : {"Destroy", "Hide", "Callback", "CallbackWithout"}) {
        SCOPED_TRACE(action);
        const std::string a = action;
        FoodWorld f(R"("foodType": "Gooey", "eatenAction": ")" + (a == "CallbackWithout" ? std::string("Callback") : a) + "\"");
        Callbacks cb;
        if (a == "Callback") f.food->SetCallbacks(&cb);
        // Called directly, so AllowDrop is not asked, and with an empty std::any, as the food
        // needs no data from the target. The step lets a destroyed snack disappear before it is
        // looked up.
        f.food->DroppedInTarget(f.Target("Cat"), {});
        f.w.Step();
        EXPECT_EQ(f.w.Get<FakeEater>("Cat").meals, 1);
        EXPECT_EQ(f.w.Get<FakeEater>("Cat").last, EFoodType::Gooey);
        SceneObject* snack = f.w.world.Find("Snack");
        if (a == "Destroy") {
            EXPECT_EQ(snack, nullptr);
            continue;
        }
        ASSERT_NE(snack, nullptr);
        // Hiding switches the object off but leaves it findable. With Callback the snack stays
        // active, receiver or not.
        EXPECT_EQ(snack->activeSelf(), a != "Hide");
        EXPECT_EQ(cb.eaten, a == "Callback" ? 1 : 0);
    }
}

TEST(FoodItem, AnAppleSoundsOnItsFirstTouchAndAgainAfterBeingShownAgain) {
    for (const char* type : {"Apple", "Fruit"}) {
        SCOPED_TRACE(type);
        FoodWorld f(std::string(R"("foodType": ")") + type + "\"");
        auto& sel = f.w.Get<Core::SelectableContent>("Snack");
        // The poll right after Select catches the start. The 0.1 seconds outlast the 0.05 second
        // clip, so the last poll sees it ended and a replay would count again.
        auto touch = [&] {
            sel.Select(true);
            f.plays.Poll(f.w.world);
            sel.Deselect(true);
            f.w.StepSeconds(0.1f);
            f.plays.Poll(f.w.world);
        };
        touch();
        touch();
        // No step runs between off and on, so the switch itself must make the sound ready again.
        // The apple then sounds on touches one and three, which gives 2.
        f.food->sceneObject().SetActive(false);
        f.food->sceneObject().SetActive(true);
        touch();
        EXPECT_EQ(f.plays.Count("AppleSelect"), std::string(type) == "Apple" ? 2 : 0);
    }
}

// ---- Pouring and particles ----------------------------------------------------------------------

TEST(ItemFluidContainer, TiltsTowardsTheCupFromEitherSideAndPoursAboveIt) {
    for (float from : {-1.0f, 1.0f}) {
        TestWorld w;
        w.Load(R"({"objects": [
            {"name": "Cup", "transform": {"position": [0, 0, 0]}, "components": [{"type": "BoxCollider2D", "size": [0.4, 0.5]}, {"type": "ItemFluidTarget"}]},
            {"name": "Pour", "components": [{"type": "ParticleSystem", "main": {"duration": 0.2, "loop": false, "playOnEnable": false}}]},
            {"name": "Jug", "components": [{"type": "BoxCollider2D"}, {"type": "ItemFluidContainer", "tapOffset": [0.3, 0.1, 0]}]}]})");
        auto& jug = w.Get<ItemFluidContainer>("Jug");
        jug.effect.Reset(&w.Get<ParticleSystem>("Pour"));
        // The side is taken from where the jug stands relative to the cup at x = 0. FoundTarget
        // then moves and tilts it at once, as the checks run before any step.
        jug.transform().setPosition(Vec3(from, 1, 0));
        jug.FoundTarget(w.Get<ItemFluidTarget>("Cup"));
        EXPECT_TRUE(jug.isPouring);
        // Euler angles are read as 0..360, so a tilt of -45 degrees shows as 315.
        EXPECT_NEAR(jug.transform().localEulerAngles().z, from < 0 ? 315.0f : 45.0f, 1e-3);
        // tapOffset's x of 0.3 is used as it is from the left and mirrored from the right. For y,
        // 0 + 0.5 + 0.1 gives 0.6.
        EXPECT_NEAR(jug.transform().position().x, from < 0 ? 0.3f : -0.3f, 1e-4);
        EXPECT_NEAR(jug.transform().position().y, 0.6f, 1e-4) << "cup y + box height + offset";
        w.Step(2);
        EXPECT_TRUE(w.Get<ParticleSystem>("Pour").isPlaying());
        // Longer than the 0.2 second effect, which does not loop; by then the jug has finished
        // pouring and stands upright.
        w.StepSeconds(0.8f);
        EXPECT_FALSE(jug.isPouring);
        EXPECT_NEAR(jug.transform().localEulerAngles().z, 0.0f, 1e-3);
    }
}

TEST(FluidFillSource, ServesTheFirstCupUntilItLeavesAndHotFluidSteamsOnce) {
    TestWorld w;
    Physics2D::LoadContentSettings();
    w.Load(R"({"objects": [
        {"name": "Spout", "components": [{"type": "ParticleSystem", "main": {"playOnEnable": false}}, {"type": "ParticlesTriggerFluid", "triggerType": "Hot"}]},
        {"name": "Tap", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]},
                                        {"type": "FluidFillSource"}]},
        {"name": "Steam", "components": [{"type": "ParticleSystem", "main": {"playOnEnable": false}}]},
        {"name": "CupA", "transform": {"position": [5, 0, 0]}, "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [0.3, 0.3]}, {"type": "FluidTarget"}]},
        {"name": "CupB", "transform": {"position": [-5, 0, 0]}, "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [0.3, 0.3]}, {"type": "FluidTarget"}]}]})");
    auto& tap = w.Get<FluidFillSource>("Tap");
    auto& trigger = w.Get<ParticlesTriggerFluid>("Spout");
    tap.triggers = {Handle<Core::ParticlesTriggerBase>(&trigger)};
    w.Get<FluidTarget>("CupA").heatEffect.Reset(&w.Get<ParticleSystem>("Steam"));
    // The steps let physics report the cup entering or leaving. The tap covers x -0.5..0.5, so 0
    // and 0.1 are inside and 5 is well outside.
    auto move = [&](const char* cup, float x) {
        w.Object(cup).transform().setPosition(Vec3(x, 0, 0));
        w.Step(2);
    };
    move("CupA", 0);
    EXPECT_EQ(trigger.GetTarget(), &w.Object("CupA"));
    move("CupB", 0.1f);
    EXPECT_EQ(trigger.GetTarget(), &w.Object("CupA")) << "one cup at a time";

    auto& steam = w.Get<ParticleSystem>("Steam");
    // Called by hand with an empty particle list; the steam belongs to CupA, the target the tap
    // has given the trigger.
    trigger.OnParticleTrigger(w.Get<ParticleSystem>("Spout"), {});
    EXPECT_TRUE(steam.isPlaying());
    trigger.type = EFluidType::Cold;
    // Stopped first, or the steam from the hot call would still be playing and hide the result of
    // the cold one.
    steam.Stop();
    trigger.OnParticleTrigger(w.Get<ParticleSystem>("Spout"), {});
    EXPECT_FALSE(steam.isPlaying()) << "cold fluid makes no steam";

    // CupB is still inside at 0.1, yet the target becomes null: a waiting cup is not taken over.
    // It has to go out and come in again, as the next two moves do.
    move("CupA", 5);
    EXPECT_EQ(trigger.GetTarget(), nullptr);
    move("CupB", 5);
    move("CupB", 0);
    EXPECT_EQ(trigger.GetTarget(), &w.Object("CupB")) << "served once it comes in after the first left";
}

TEST(PlayParticles, PlaysOnTouchAndStopsOnlyWhenAllowed) {
    for (bool allowStop : {false, true}) {
        TestWorld w;
        w.Load(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "main": {"playOnEnable": false}}]},
                   {"name": "Button", "components": [{"type": "PlayParticles"}]}]})");
        auto& button = w.Get<Core::PlayParticles>("Button");
        auto& fx = w.Get<ParticleSystem>("Fx");
        button.systems = {Handle<ParticleSystem>(&fx)};
        button.allowStop = allowStop;
        button.OnTouchDown();
        EXPECT_TRUE(fx.isEmitting());
        button.OnTouchDown();
        // With stopping allowed, the three touches start, stop and start the effect; without it,
        // the second touch leaves it emitting.
        EXPECT_EQ(fx.isEmitting(), !allowStop);
        button.OnTouchDown();
        EXPECT_TRUE(fx.isEmitting());
    }
}

}  // namespace
}  // namespace Zelvo::Testing
