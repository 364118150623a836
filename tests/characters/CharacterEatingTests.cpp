// The character as an eater: bites and crumbs, a meal or drink replacing the running one, the yum
// sound, soup, and admiring new clothing.

#include <gtest/gtest.h>

#include "../items/FoodTestSupport.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/SeatsForCharacters.h"
#include "items/ItemClothing.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using Game::Character;
using Game::EAdmire;
using Game::ECharacterAnimation;
using Game::EDrink;
using Game::EFoodType;
using Game::FoodEmitSettings;

// A world with one bird whose crumbs and yum sound are replaced by the test's own objects. The
// crumb system emits nothing by itself, and its particles live 100 seconds without moving, so the
// particle count is the total number of crumbs so far and each stays where it came out.
struct EatingWorld {
    TestWorld w;
    FoodTest::PlayLog plays;
    Character* c = nullptr;
    ParticleSystem* crumbs = nullptr;

    EatingWorld() {
        Physics2D::LoadContentSettings();
        for (const char* n : {"EatFruit", "EatSoup", "Yum", "Admire"}) FoodTest::AddClip(w, n, 0.1f);
        // The gulp is given its own, longer length because the yum after a drink is timed from the
        // end of this sound.
        FoodTest::AddClip(w, "Gulp", 0.3f);
        w.Load(R"({"objects": [)" + FoodTest::AudioJson(R"(
              "foodAudios": [{"foodType": "Fruit", "clips": {"data": ["EatFruit"]}},
                             {"foodType": "Soup", "clips": {"data": ["EatSoup"]}}],
              "drinkAudios": [{"drink": "Default", "clips": {"data": ["Gulp"]}}])") + R"(,
            {"name": "Crumbs", "components": [{"type": "ParticleSystem",
              "main": {"loop": false, "playOnEnable": false, "startLifetime": [100, 100], "startSpeed": [0, 0]},
              "emission": {"rateOverTime": 0}}]},
            {"name": "Yum", "components": [{"type": "AudioSource", "clip": "Yum"}]},
            {"template": "templates/characters/Bird1.json", "transform": {"position": [1, 0.5, 0]}}]})");
        w.Step(2);
        c = &w.Get<Character>("Bird1Container/Bird1");
        crumbs = &w.Get<ParticleSystem>("Crumbs");
        c->eatParticles.Reset(crumbs);
        c->yumAudio.Reset(&w.Get<AudioSource>("Yum"));
        // Never a head-bob, so the animations the tests look at stay put; always a yum.
        const bool no[] = {false}, yes[] = {true};
        c->reactQueue.SetupFrom(no);
        c->yumQueue.SetupFrom(yes);
    }
    // Polls after each frame, because a sound of 0.1 s could start and finish unnoticed if the log
    // were read only at the end of the run.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += w.frameTime) {
            w.Step();
            plays.Poll(w.world);
        }
    }
};

FoodEmitSettings TwoCrumbs() {
    FoodEmitSettings s;
    s.minCount = 2;
    s.maxCount = 3;  // exclusive: always two
    s.size = Vec3(0.3f);
    s.color = Color(1, 0, 0, 1);
    return s;
}

TEST(CharacterEating, RepeatThreeBitesFourTimesAtTheMouthThenStopsEatAndSaysYum) {
    EatingWorld e;
    e.c->Eat(EFoodType::Fruit, TwoCrumbs(), 3, Vec2(0.2f, 0.2f));
    // Polled before the first step, since Eat itself may already have started the sound.
    e.plays.Poll(e.w.world);
    EXPECT_TRUE(e.c->IsAnimationPlaying(ECharacterAnimation::Eat));
    EXPECT_EQ(e.crumbs->particleCount(), 2) << "the first bite comes at once";
    const Vec3 mouth = e.c->GetMouthCollider()->bounds().center;
    EXPECT_NEAR(e.crumbs->transform().position().x, mouth.x, 1e-4);
    EXPECT_NEAR(e.crumbs->transform().position().y, mouth.y, 1e-4);
    EXPECT_FLOAT_EQ(e.crumbs->particles()[0].size, 0.3f);
    EXPECT_EQ(e.crumbs->particles()[0].color, Color(1, 0, 0, 1));

    e.Run(0.7f);
    EXPECT_EQ(e.crumbs->particleCount(), 8) << "four bites";
    EXPECT_TRUE(e.c->IsEating()) << "it waits after the last bite too";
    e.Run(1.0f);
    EXPECT_EQ(e.crumbs->particleCount(), 8);
    EXPECT_FALSE(e.c->IsEating());
    EXPECT_FALSE(e.c->IsAnimationPlaying(ECharacterAnimation::Eat));
    // The eating sound belongs to the meal and not to the bite: four bites, one sound.
    EXPECT_EQ(e.plays.Count("EatFruit"), 1);
    EXPECT_EQ(e.plays.Count("Yum"), 1);
}

TEST(CharacterEating, ASecondMealStopsTheFirstOnesBitesAndEndSteps) {
    EatingWorld e;
    e.c->Eat(EFoodType::Fruit, TwoCrumbs(), 3, Vec2(0.2f, 0.2f));
    e.Run(0.1f);
    // The second meal comes at 0.1 s, before the first one's next bite at 0.2 s. Each has then
    // taken one bite of two crumbs, which makes four. If the first meal went on, its three
    // remaining bites would add six more, and its end a second yum.
    e.c->Eat(EFoodType::Fruit, TwoCrumbs(), 0, Vec2(0.2f, 0.2f));
    e.Run(2.0f);
    EXPECT_EQ(e.crumbs->particleCount(), 4) << "one bite of each meal";
    EXPECT_EQ(e.plays.Count("Yum"), 1) << "only the second meal ends";
}

// A meal or a drink ends in the look the character rests in, not in the empty state: standing, in
// Default, where the head-bob that may follow can play; seated, in its seat's look.
TEST(CharacterEating, AMealOrADrinkEndsInTheRestingLookSoTheHeadBobCanFollow) {
    enum class Treat { Meal, Drink, Soup };
    struct Case {
        Treat treat;
        bool seated;
    };
    for (const Case k : {Case{Treat::Meal, false}, Case{Treat::Drink, false}, Case{Treat::Soup, false},
                         Case{Treat::Meal, true}, Case{Treat::Drink, true}}) {
        // Packs the case into one number: the tens are the treat and the units tell whether the
        // bird is seated, so 11 is a seated drink.
        SCOPED_TRACE(static_cast<int>(k.treat) * 10 + k.seated);
        EatingWorld e;
        const bool yes[] = {true};
        // Overrides the fixture, which had switched the head-bob off. With it switched on, the
        // seated cases also show that no bob replaces the seat's look.
        e.c->reactQueue.SetupFrom(yes);
        e.c->drinkSoupDelayRange = Vec2(0.5f, 0.5f);
        ECharacterAnimation rest = ECharacterAnimation::Default;
        // Seating takes two calls: OccupySeat takes the place on the bench, and EndFall puts the
        // bird into the sitting look that it should later return to.
        if (k.seated) {
            e.w.Load(R"({"name": "Bench", "components": [{"type": "SeatsForCharacters", "animation": "SitArms",
                         "seats": [{"ref": "seat"}]}], "children": [{"name": "Seat", "id": "seat"}]})");
            e.w.Step();
            e.w.Get<Game::SeatsForCharacters>("Bench").OccupySeat(&e.w.Object("Bench/Seat").transform(), e.c->transform());
            e.c->EndFall(ECharacterAnimation::SitArms);
            rest = ECharacterAnimation::SitArms;
        } else {
            e.c->PlayAnimation(ECharacterAnimation::Default);
        }
        ASSERT_EQ(e.c->RestingAnimation(), rest);
        switch (k.treat) {
            // A single bite followed by a pause of 0.8 s, so the meal is still going on at the
            // check after 0.7 s.
            case Treat::Meal: e.c->Eat(EFoodType::Fruit, TwoCrumbs(), 0, Vec2(0.8f, 0.8f)); break;
            case Treat::Drink: e.c->Drink(EDrink::Default); break;
            case Treat::Soup: e.c->DrinkSoup(); break;
        }
        e.Run(0.7f);
        EXPECT_NE(e.c->lastPlayedAnimation, rest) << "eating or drinking";
        e.Run(1.0f);
        ASSERT_FALSE(e.c->IsEating() || e.c->IsDrinking());
        if (k.seated) {
            EXPECT_EQ(e.c->lastPlayedAnimation, ECharacterAnimation::SitArms) << "back in the seat's look";
            EXPECT_TRUE(e.c->IsAnimationPlaying(ECharacterAnimation::SitArms));
        } else {
            // The head-bobs are the animations with the enum values 70 to 72, and any of them will
            // do.
            const int bob = static_cast<int>(e.c->lastPlayedAnimation);
            EXPECT_TRUE(bob >= 70 && bob <= 72) << "the head-bob plays after it: " << bob;
        }
        EXPECT_FALSE(e.c->IsAnimationPlaying(ECharacterAnimation::None, 0, true)) << "never the empty state";
    }
}

// The sip does not loop: played on its own, it ends and the character stands in Default again.
TEST(CharacterEating, TheDrinkClipEndsInDefault) {
    EatingWorld e;
    // Plays the animation directly instead of calling Drink, so no drinking routine is there to
    // bring the character back: the return to Default has to come from the animation itself.
    e.c->PlayAnimation(ECharacterAnimation::Drink);
    e.Run(0.5f);
    EXPECT_TRUE(e.c->IsAnimationPlaying(ECharacterAnimation::Drink));
    e.Run(1.5f);
    EXPECT_TRUE(e.c->IsAnimationPlaying(ECharacterAnimation::Default));
}

TEST(CharacterEating, SoupNeverSaysYum) {
    // Fruit is the control: with the same bites and the same running time it gives one yum, so the
    // zero for soup cannot come from stopping too early.
    for (auto [food, yums] : {std::pair{EFoodType::Fruit, 1}, std::pair{EFoodType::Soup, 0}}) {
        EatingWorld e;
        e.c->Eat(food, TwoCrumbs(), 0, Vec2(0.1f, 0.1f));
        e.Run(1.5f);
        EXPECT_EQ(e.plays.Count("Yum"), yums) << static_cast<int>(food);
    }
}

TEST(CharacterEating, DrinkPlaysAfterHalfASecondAndYumFollowsTheGulp) {
    EatingWorld e;
    // The gulp starts at 0.5 s and lasts 0.3 s, and a quarter second later, at about 1.05 s, the
    // yum follows. The checks at 0.4, 0.6 and 1.2 s fall on either side of these moments.
    e.c->Drink(EDrink::Default);
    e.Run(0.4f);
    EXPECT_EQ(e.plays.Count("Gulp"), 0);
    e.Run(0.2f);
    EXPECT_EQ(e.plays.Count("Gulp"), 1);
    EXPECT_TRUE(e.c->IsAnimationPlaying(ECharacterAnimation::Drink));
    EXPECT_EQ(e.plays.Count("Yum"), 0) << "not before the gulp and a quarter second have passed";
    e.Run(0.6f);
    EXPECT_EQ(e.plays.Count("Yum"), 1);
    EXPECT_FALSE(e.c->IsDrinking());
}

TEST(CharacterEating, SoupEndsWithTheSoupSoundUnlessADrinkReplacesIt) {
    {
        EatingWorld e;
        e.c->drinkSoupDelayRange = Vec2(0.5f, 0.5f);
        e.c->DrinkSoup();
        e.Run(1.5f);
        EXPECT_EQ(e.plays.Count("Gulp"), 1);
        EXPECT_EQ(e.plays.Count("EatSoup"), 1);
        EXPECT_EQ(e.plays.Count("Yum"), 0) << "no yum after soup";
    }
    {
        EatingWorld e;
        e.c->drinkSoupDelayRange = Vec2(0.5f, 0.5f);
        e.c->DrinkSoup();
        // By 0.7 s the soup's own gulp has sounded but its closing sound has not. The drink then
        // adds a second gulp, and the replaced routine must not finish with EatSoup.
        e.Run(0.7f);
        e.c->Drink(EDrink::Default);
        e.Run(2.0f);
        EXPECT_EQ(e.plays.Count("EatSoup"), 0) << "the soup routine was stopped";
        EXPECT_EQ(e.plays.Count("Gulp"), 2);
    }
}

TEST(CharacterEating, AdmiringPlaysTheSoundTheReactionBothOrNothingAfterTheDelay) {
    // The number becomes the EAdmire value: 0 does nothing, 1 plays the sound, 2 plays a reaction
    // and 3 does both.
    struct Case {
        int admire;
        int sounds;
        bool reacts;
    };
    for (const Case k : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{3, 1, true}}) {
        SCOPED_TRACE(k.admire);
        EatingWorld e;
        const EAdmire value[] = {static_cast<EAdmire>(k.admire)};
        e.c->admireQueue.SetupFrom(value);
        const AudioClipRef clip[] = {AudioClips::Find("Admire", e.w.world)};
        e.c->admireAudioQueue.SetupFrom(clip);
        e.c->admireDelayRange = Vec2(0.3f, 0.3f);
        // Sets the baseline for the reaction check: an animation other than Default played after
        // the delay counts as a reaction.
        e.c->PlayAnimation(ECharacterAnimation::Default);
        e.Run(0.05f);
        // Clothing changes: the template's clothing target raises its hook, bound at creation.
        e.w.Get<Game::ItemClothingDropTarget>("Bird1Container/Bird1").OnClothUpdate.Invoke();
        // With the delay pinned to 0.3 s, nothing may have happened 0.2 s after the clothing
        // changed, and all of it must have 0.4 s after.
        e.Run(0.2f);
        EXPECT_EQ(e.plays.Count("Admire"), 0);
        EXPECT_EQ(e.c->lastPlayedAnimation, ECharacterAnimation::Default);
        e.Run(0.2f);
        EXPECT_EQ(e.plays.Count("Admire"), k.sounds);
        EXPECT_EQ(e.c->lastPlayedAnimation != ECharacterAnimation::Default, k.reacts);
    }
}

}  // namespace
}  // namespace Zelvo::Testing
