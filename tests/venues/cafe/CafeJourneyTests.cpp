// Journeys in the real café: fruit from the crate into the mixer, runs started by the lid, the
// button and a full jug, the colour of the smoothie, the pour into the glass and a guest drinking
// it, a thing the mixer does not take, the cake stand's slices eaten by a guest and by the cat.

#include <gtest/gtest.h>

#include "CafeFixture.h"
#include "items/ItemHoldable.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

using namespace Zelvo::Platform;
using CafeTest::Cafe;
using CafeTest::ExpectColor;
using Zelvo::Game::ItemHoldable;
using Zelvo::Game::Mixer;
using Zelvo::Game::Smoothie;
using Zelvo::Game::SmoothieResim;

namespace {

enum class Start { Lid, Button, FullJug };

struct MixCase {
    const char* name;
    std::vector<std::string> fruit;  // dropped in this order; for a full jug, repeated until full
    Start start;
    Color liquid;  // worked out by hand below
};

// The content's fruit colours: strawberry (0.9, 0.1, 0.2), kiwi (0.45, 0.75, 0.2), blueberry
// (0.3, 0.35, 0.85), banana (1, 0.85, 0.2); the café's liquid alpha is 0.85. The end colour is the
// average with its saturation times 1.1 and its value times 0.85: the largest component becomes
// value', the smallest value' * (1 - saturation'), and the middle one keeps its place between them.
const MixCase kMixes[] = {
    // One strawberry: value' 0.9 * 0.85 = 0.765, saturation' 0.8 / 0.9 * 1.1 = 0.97778, smallest
    // 0.765 * 0.02222 = 0.017, blue (0.2 - 0.1) / 0.8 = 1/8 of the way: 0.017 + 0.748 / 8 = 0.1105.
    {"one fruit, by the lid", {"Strawberry"}, Start::Lid, {0.765f, 0.017f, 0.1105f, 0.85f}},
    // Strawberry, kiwi, blueberry: average (0.55, 0.4, 0.41667); value' 0.4675, saturation'
    // 0.15 / 0.55 * 1.1 = 0.3, smallest 0.4675 * 0.7 = 0.32725, blue 1/9 of the way: 0.342833.
    {"three colours, by the button", {"Strawberry", "Kiwi", "Blueberry"}, Start::Button, {0.4675f, 0.32725f, 0.342833f, 0.85f}},
    // Bananas only: value' 0.85, saturation' 0.8 * 1.1 = 0.88, smallest 0.85 * 0.12 = 0.102, green
    // 0.65 / 0.8 = 0.8125 of the way: 0.102 + 0.748 * 0.8125 = 0.70975.
    {"a full jug of bananas", {"Banana"}, Start::FullJug, {0.85f, 0.70975f, 0.102f, 0.85f}},
};

}  // namespace

// Fruit let go over the jug becomes pieces of its picture inside, the lid flips open; the run
// starts by the lid, the button or the full jug; the swirl takes the pieces' colours and the liquid
// the colour worked out by hand; the swirl slows to a stop; the drag from the jug pours the glass,
// which takes the smoothie's colour, becomes a drink and shows its swirl frozen.
TEST(CafeMixer, EachWayOfStartingMixesTheColourOfThePieces) {
    for (const MixCase& c : kMixes) {
        SCOPED_TRACE(c.name);
        Cafe cafe;
        Mixer& mixer = cafe.mixer();
        Smoothie* glass = mixer.nextSmoothie();
        ASSERT_NE(glass, nullptr);
        ASSERT_FALSE(cafe.lid().isOpen);

        int dropped = 0;
        if (c.start == Start::FullJug) {
            for (; dropped < 12 && mixer.isReady(); ++dropped) {
                cafe.DropFruit(c.fruit[0]);
                cafe.w.Step(40);
            }
            ASSERT_FALSE(mixer.isReady()) << "the jug filled up";
            EXPECT_TRUE(mixer.isRunning());
            EXPECT_FALSE(cafe.lid().isOpen);
            EXPECT_TRUE(cafe.lid().isLocked);
            // A full jug waits for the button.
            cafe.w.StepSeconds(1.0f);
            EXPECT_FALSE(cafe.w.Object("Cafe/Mixer/Swirl").GetComponent<ParticleSystem>()->isPlaying());
        } else {
            for (const std::string& f : c.fruit) {
                cafe.DropFruit(f);
                ++dropped;
            }
        }
        ASSERT_EQ(static_cast<int>(mixer.contents().size()), dropped);
        for (size_t i = 0; i < mixer.contents().size(); ++i) {
            const std::string kind = c.fruit[std::min(i, c.fruit.size() - 1)];
            EXPECT_EQ(mixer.contents()[i]->sceneObject().name, kind + "Piece") << "pieces in order of arrival";
        }
        if (c.start != Start::FullJug) {
            EXPECT_TRUE(cafe.lid().isOpen) << "the lid flipped open";
            EXPECT_TRUE(mixer.isReady());
        }

        if (c.start == Start::Lid) cafe.Tap(cafe.LidMiddle());
        else cafe.Tap(cafe.Button());
        cafe.w.Step();
        ASSERT_TRUE(mixer.isRunning());
        EXPECT_NEAR(cafe.w.Object("Cafe/Mixer/StartButton").transform().localEulerAngles().z, 90.0f, 1e-3f);

        const SpriteRenderer& liquid = cafe.w.Get<SpriteRenderer>("Cafe/Mixer/Liquid");
        ExpectColor(liquid.color, c.liquid);
        const Gradient& g = mixer.lastGradient();
        EXPECT_EQ(g.mode, GradientMode::Fixed);
        ASSERT_EQ(static_cast<int>(g.colorKeys.size()), dropped);
        for (int k = 0; k < dropped; ++k)
            EXPECT_NEAR(g.colorKeys[k].time, static_cast<float>(k + 1) / dropped, 1e-5f);

        // Mixing: the swirl plays in the pieces' colours, the glass shows the same.
        cafe.w.StepSeconds(mixer.mixDelay + 0.1f);
        auto& swirl = cafe.w.Get<ParticleSystem>("Cafe/Mixer/Swirl");
        EXPECT_TRUE(swirl.isPlaying());
        EXPECT_EQ(swirl.main.startColor.mode, ParticleColorMode::RandomFromGradient);
        EXPECT_TRUE(glass->hasVisuals());
        ExpectColor(glass->liquid->color, c.liquid);

        // After mixing and slowing down the pieces are gone and the swirl stands still.
        ASSERT_TRUE(cafe.StepUntil([&] { return mixer.isWaitingForPour(); }, mixer.mixDuration + mixer.mixStopDuration + 0.5f));
        EXPECT_TRUE(mixer.contents().empty());
        EXPECT_FLOAT_EQ(swirl.main.simulationSpeed, 0.0f);
        EXPECT_FLOAT_EQ(glass->GetMixEffect()->main.simulationSpeed, 0.0f);
        EXPECT_FALSE(cafe.w.Object("Cafe/Mixer/Glasses/SmoothieGlass").GetComponent<Collider2D>()->enabled())
            << "the glass can't be taken before the pour";

        // A drag that ends elsewhere does not pour; one that ends on the glass does.
        cafe.Carry(cafe.Jug(), cafe.Jug() + Vec3(-2.0f, -1.0f, 0.0f), 10);
        cafe.w.Step(5);
        EXPECT_TRUE(mixer.isWaitingForPour());
        cafe.Pour();
        EXPECT_FALSE(mixer.isWaitingForPour());
        cafe.w.StepSeconds(mixer.transferDuration + 0.2f);
        EXPECT_TRUE(mixer.isReady());
        EXPECT_FALSE(mixer.isRunning());
        EXPECT_TRUE(glass->GetComponent<ItemHoldable>()->triggersDrink) << "the glass is a drink";
        EXPECT_NEAR(glass->maskInside->localScale().y, 1.0f, 1e-4f);
        EXPECT_NE(glass->GetComponent<SmoothieResim>(), nullptr);
        EXPECT_TRUE(glass->GetComponent<Collider2D>()->enabled());
        EXPECT_FALSE(cafe.lid().isLocked);
        EXPECT_TRUE(cafe.w.log.Problems().empty()) << cafe.w.log.Problems().front();
    }
}

// After a run, the guest is handed the filled glass: it drinks. The empty glass that takes the
// filled one's place is the one the next run fills.
TEST(CafeMixer, AGuestDrinksTheSmoothieAndAFreshGlassTakesItsPlace) {
    Cafe cafe(true);
    ASSERT_TRUE(cafe.Inside());
    Mixer& mixer = cafe.mixer();
    Smoothie* filled = mixer.nextSmoothie();
    cafe.DropFruit("Kiwi");
    cafe.Tap(cafe.Button());
    ASSERT_TRUE(cafe.StepUntil([&] { return mixer.isWaitingForPour(); }, 6.0f));
    cafe.Pour();
    cafe.w.StepSeconds(mixer.transferDuration + 0.2f);
    ASSERT_TRUE(mixer.isReady());

    // Taken, the glass stops copying itself: its Smoothie goes, so keep what outlives it.
    Zelvo::Game::Character& bird = cafe.Bird();
    const Vec3 home = filled->transform().position();
    SceneObject& glass = filled->sceneObject();
    SpriteRenderer& liquid = *filled->liquid;
    const Color colour = liquid.color;
    cafe.Carry(home + Vec3(0, 0.3f, 0), bird.GetCenter(), 40);
    ASSERT_TRUE(cafe.StepUntil([&] { return bird.IsDrinking(); }, 1.5f)) << "the bird drinks";
    EXPECT_TRUE(glass.GetComponent<ItemHoldable>()->IsHeld());
    ExpectColor(liquid.color, colour);

    Smoothie* fresh = mixer.nextSmoothie();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(&fresh->sceneObject(), &glass);
    EXPECT_FALSE(fresh->hasVisuals());
    EXPECT_NEAR(fresh->maskInside->localScale().y, 0.0f, 1e-4f) << "the new glass is empty";
    EXPECT_NEAR(glm::distance(fresh->transform().position(), home), 0.0f, 1e-3f);
    EXPECT_TRUE(cafe.w.log.Problems().empty()) << cafe.w.log.Problems().front();
}

// A cake slice is food but not fruit for the mixer: let go over the jug it is not taken, the lid
// stays shut, and the slice is still there afterwards.
TEST(CafeMixer, SomethingThatIsNotAMixerItemIsRefusedAndNotLost) {
    Cafe cafe;
    Zelvo::Game::CakeDispenser& stand = cafe.stand();
    stand.Spawn();
    cafe.w.StepSeconds(1.5f);
    ASSERT_EQ(stand.slices().size(), 1u);
    Handle<Transform> slice = stand.slices().front();
    ASSERT_TRUE(slice);
    cafe.Carry(slice->position() + Vec3(0, 0.12f, 0), cafe.OverTheJug(), 30);
    cafe.w.StepSeconds(1.5f);
    ASSERT_TRUE(slice);
    EXPECT_TRUE(slice->sceneObject().activeInHierarchy());
    EXPECT_TRUE(cafe.mixer().contents().empty());
    EXPECT_FALSE(cafe.lid().isOpen);
    EXPECT_TRUE(cafe.mixer().isReady());
}

// A tap on the stand pushes out a slice; the guest eats it. The cat eats the next one, with
// crumbs at its mouth, but takes nothing while it waves at the guests.
TEST(CafeStand, TheStandHandsOutCakeForTheGuestAndTheCat) {
    Cafe cafe(true);
    Zelvo::Game::CakeDispenser& stand = cafe.stand();
    cafe.Tap(stand.transform().position() + Vec3(0, 0.5f, 0));
    cafe.w.StepSeconds(1.5f);
    ASSERT_EQ(stand.slices().size(), 1u) << "one slice pushed out";
    Handle<Transform> first = stand.slices().front();

    Zelvo::Game::Character& bird = cafe.Bird();
    cafe.CarryOnto(first->sceneObject(), bird.GetMouthCollider()->bounds().center);
    EXPECT_TRUE(bird.IsEating());
    cafe.w.Step(2);
    EXPECT_FALSE(first) << "the slice is eaten";
    EXPECT_TRUE(stand.slices().empty()) << "a slice the player took is no longer the stand's";

    Zelvo::Game::CafeCat& cat = cafe.cat();
    auto& catAnimator = *cat.GetComponent<Animator>();
    auto& queue = *cat.autoQueue;
    // The cat waves now and then; while it does, it takes nothing.
    ASSERT_TRUE(cafe.StepUntil([&] { return queue.activeAnimation() == AnimatorStateHash("Wave"); }, 20.0f));
    cafe.Tap(stand.transform().position() + Vec3(0, 0.5f, 0));
    cafe.w.StepSeconds(0.5f);
    ASSERT_EQ(stand.slices().size(), 1u);
    Handle<Transform> second = stand.slices().front();
    const Vec3 mouth = cat.eatSource->position();
    ASSERT_FALSE(cat.GetCanEat());
    cafe.CarryOnto(second->sceneObject(), mouth);
    ASSERT_TRUE(second) << "refused while waving";
    EXPECT_FALSE(cat.isEating());

    ASSERT_TRUE(cafe.StepUntil([&] { return cat.GetCanEat(); }, 3.0f));
    cafe.w.StepSeconds(0.5f);  // the refused slice has landed
    cafe.CarryOnto(second->sceneObject(), mouth);
    EXPECT_TRUE(cat.isEating());
    EXPECT_TRUE(catAnimator.GetCurrentStateInfo(0).IsName("Eat"));
    cafe.w.Step(2);
    EXPECT_FALSE(second) << "the cat ate it";
    auto& crumbs = *cat.eatParticles;
    EXPECT_GT(crumbs.particleCount(), 0);
    EXPECT_NEAR(glm::distance(Vec2(crumbs.transform().position()), Vec2(mouth)), 0.0f, 1e-3f);
    ASSERT_TRUE(cafe.StepUntil([&] { return !cat.isEating(); }, 3.0f));
    EXPECT_TRUE(cafe.StepUntil([&] { return catAnimator.GetCurrentStateInfo(0).IsName("Idle"); }, 2.0f));
    EXPECT_TRUE(cafe.w.log.Problems().empty()) << cafe.w.log.Problems().front();
}
