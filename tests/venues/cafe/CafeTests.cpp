// The café's behaviours on small fixtures and a few edge cases on the real café: the colour rule,
// many pieces, the fill test's moving rule, the lid while it opens, the stand's eleventh slice and
// the cat's meals.

#include <gtest/gtest.h>

#include "CafeFixture.h"
#include "TestWorld.h"
#include "physics/PhysicsObject.h"
#include "platform/audio/AudioSource.h"

using namespace Zelvo::Platform;
using CafeTest::ExpectColor;
using Zelvo::Game::Mixer;
using Zelvo::Game::MixerLid;
using Zelvo::Testing::TestWorld;

namespace {

// A mixer with one fruit picture, a fill line at y 0 and a lid; pieces float (no gravity).
const char* kMixerScene = R"({"objects": [
  {"name": "Mixer", "components": [
     {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1], "offset": [0, 5]},
     {"type": "Mixer", "ingredients": [{"ref": "tpl"}], "maxNode": {"ref": "max"}, "lid": {"ref": "lid"}}],
   "children": [
     {"name": "Kiwi", "id": "tpl", "active": false, "transform": {"position": [0, 1, 0]},
      "components": [{"type": "SpriteRenderer", "sprite": "food/kiwi"}, {"type": "CircleCollider2D", "radius": 0.2},
                     {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "MixerIngredient", "color": [1, 0, 0]}]},
     {"name": "Max", "id": "max"},
     {"name": "Lid", "id": "lid", "components": [{"type": "MixerLid"}]}]}]})";

struct SmallMixer {
    TestWorld w;
    Mixer* mixer = nullptr;
    SmallMixer() {
        w.Load(kMixerScene);
        w.Step(2);
        mixer = &w.Get<Mixer>("Mixer");
    }
    // A kiwi item far from the trigger, handed to the mixer.
    void AddKiwi() {
        auto objs = w.Load(R"({"name": "Item", "transform": {"position": [20, 0, 0]},
            "components": [{"type": "SpriteRenderer", "sprite": "food/kiwi"}, {"type": "Rigidbody2D", "gravityScale": 0},
                           {"type": "BoxCollider2D"}, {"type": "PhysicsObject"}, {"type": "MixerItem"}]})");
        mixer->Add(*objs[0]->GetComponent<Zelvo::Core::PhysicsObject>());
    }
};

}  // namespace

// The colour rule in both directions, and red, green and blue together: their
// average is grey, so the end colour is a grey of value 1/3 * 0.85; a saturation above 1 gives
// components below 0 (no clamping).
TEST(CafeColours, TheEndColourIsTheAverageMadeMoreSaturatedAndDarker) {
    struct Case { Vec3 rgb, hsv; };
    for (const Case& c : {Case{{1, 0, 0}, {0, 1, 1}}, Case{{0, 0.5f, 0}, {1 / 3.0f, 1, 0.5f}},
                          Case{{0.2f, 0.4f, 0.8f}, {0.6111111f, 0.75f, 0.8f}}, Case{{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
                          Case{{1, 0, 0.5f}, {0.9166667f, 1, 1}}}) {
        const Vec3 hsv = Zelvo::Game::RgbToHsv(c.rgb);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(hsv[i], c.hsv[i], 1e-5f) << i;
        const Vec3 back = Zelvo::Game::HsvToRgb(hsv);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.rgb[i], 1e-5f) << i;
    }
    const std::vector<Color> primaries{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const float grey = 0.85f / 3.0f;
    ExpectColor(Mixer::MakeEndColor(primaries, 3, 0.5f), {grey, grey, grey, 0.5f}, 1e-5f);
    const Gradient g = Mixer::MakeGradient(primaries, 3);
    ASSERT_EQ(g.colorKeys.size(), 3u);
    EXPECT_NEAR(g.colorKeys[0].time, 1 / 3.0f, 1e-6f);
    EXPECT_NEAR(g.colorKeys[1].time, 2 / 3.0f, 1e-6f);
    EXPECT_NEAR(g.colorKeys[2].time, 1.0f, 1e-6f);
    // Red: saturation 1.1, so green and blue go below 0: 0.85 * (1 - 1.1).
    ExpectColor(Mixer::MakeEndColor({{1, 0, 0, 1}}, 1, 1.0f), {0.85f, -0.085f, -0.085f, 1.0f}, 1e-5f);
}

// Ten pieces: 8 colours enter the gradient, their keys end at 0.8, and the average of a kept 8
// divides by 10; the two choices are drawn independently.
TEST(CafeColours, OfTenPiecesEightColoursAreKept) {
    SmallMixer m;
    for (int i = 0; i < 10; ++i) m.AddKiwi();
    m.w.Step();
    ASSERT_EQ(m.mixer->contents().size(), 10u);
    for (int i = 0; i < 10; ++i) m.mixer->contents()[i]->color = Color(0.1f * i, 0.0f, 0.0f, 1.0f);
    bool differ = false;
    for (int round = 0; round < 5; ++round) {
        const auto a = m.mixer->KeptColors(), b = m.mixer->KeptColors();
        ASSERT_EQ(a.size(), 8u);
        for (const Color& c : a) {
            const float k = c.r * 10.0f;
            EXPECT_NEAR(k, std::round(k), 1e-4f) << "a piece's own colour";
        }
        differ = differ || a != b;
        const Gradient g = Mixer::MakeGradient(a, 10);
        ASSERT_EQ(g.colorKeys.size(), 8u);
        EXPECT_NEAR(g.colorKeys.back().time, 0.8f, 1e-6f);
        float sum = 0.0f;
        for (const Color& c : a) sum += c.r;
        // Only red: the value is the average red times 0.85.
        EXPECT_NEAR(Mixer::MakeEndColor(a, 10, 1.0f).r, sum / 10.0f * 0.85f, 1e-5f);
    }
    EXPECT_TRUE(differ) << "each read draws its own 8";
}

// A piece that never moved faster than 0.1 units per second does not fill the jug, however high it
// lies; once it has moved and settled there, it does.
TEST(CafeMixerRules, OnlyAPieceThatMovedAndSettledFillsTheJug) {
    SmallMixer m;
    m.w.Get<MixerLid>("Mixer/Lid").isOpen = true;  // a closed lid would start the run at once
    m.AddKiwi();
    m.w.Step(10);
    ASSERT_EQ(m.mixer->contents().size(), 1u);
    EXPECT_TRUE(m.mixer->isReady()) << "above the fill line, but it never moved";
    Rigidbody2D* body = m.mixer->contents()[0]->rigidbody();
    body->setVelocity(Vec2(0.0f, 0.5f));
    m.w.Step();
    EXPECT_TRUE(m.mixer->isReady()) << "moving";
    body->setVelocity(Vec2(0.0f));
    m.w.Step();
    EXPECT_FALSE(m.mixer->isReady()) << "settled above the line: full";
    EXPECT_TRUE(m.mixer->isRunning());
}

// A tap on the lid while it is still opening does nothing; a lid closed while it opens stays
// closed once the opening would have ended.
TEST(CafeMixerRules, TheLidIgnoresTapsWhileItOpens) {
    TestWorld w;
    w.Load(R"({"name": "Lid", "components": [{"type": "BoxCollider2D"}, {"type": "MixerLid", "openDuration": 0.25}]})");
    w.Step();
    auto& lid = w.Get<MixerLid>("Lid");
    lid.OnTouchDown();
    EXPECT_TRUE(lid.isOpen);
    EXPECT_TRUE(lid.isOpening());
    lid.OnTouchDown();
    EXPECT_TRUE(lid.isOpen) << "ignored while opening";
    w.StepSeconds(0.3f);
    EXPECT_FALSE(lid.isOpening());
    EXPECT_NEAR(lid.transform().localEulerAngles().z, 360.0f - 65.0f, 1e-2f);
    lid.OnTouchDown();
    EXPECT_FALSE(lid.isOpen);
    EXPECT_NEAR(lid.transform().localEulerAngles().z, 0.0f, 1e-3f);

    lid.Open();
    w.Step(3);
    lid.Close();
    w.StepSeconds(0.3f);
    EXPECT_NEAR(lid.transform().localEulerAngles().z, 0.0f, 1e-3f) << "closed mid-swing stays closed";
    lid.isLocked = true;
    lid.OnTouchDown();
    EXPECT_FALSE(lid.isOpen) << "a locked lid does not open";
}

// Ten slices belong to the stand; the eleventh makes the oldest untouched one vanish. A slice the
// player touched is the player's and is never removed by the stand.
TEST(CafeStand, TheEleventhSliceTakesTheOldestUntouchedOne) {
    CafeTest::Cafe cafe;
    auto& stand = cafe.stand();
    stand.Spawn();
    cafe.w.StepSeconds(1.5f);
    Handle<Transform> touched = stand.slices().front();
    cafe.Tap(touched->position() + Vec3(0, 0.12f, 0));
    ASSERT_TRUE(stand.slices().empty());
    for (int i = 0; i < 10; ++i) {
        stand.Spawn();
        cafe.w.Step(3);
    }
    ASSERT_EQ(stand.slices().size(), 10u);
    Handle<Transform> oldest = stand.slices().front();
    stand.Spawn();
    cafe.w.Step();
    EXPECT_FALSE(oldest) << "the oldest untouched slice is gone";
    EXPECT_TRUE(touched) << "the touched slice stays";
    EXPECT_EQ(stand.slices().size(), 10u);
    stand.Cleanup();
    cafe.w.Step();
    EXPECT_TRUE(stand.slices().empty());
    EXPECT_TRUE(touched);
}

// The cat's meals: a second meal while one goes on starts again (the first never reaches its
// yum); of three meals in a row, the second ends with a yum.
TEST(CafeCat, AMealRestartsAndTheSecondOfThreeEndsWithAYum) {
    CafeTest::Cafe cafe;
    auto& cat = cafe.cat();
    AudioSource& yum = *cat.yumAudio;
    const Zelvo::Game::FoodEmitSettings crumbs;
    const Vec2 delay(0.2f, 0.2f);
    cat.Eat(Zelvo::Game::EFoodType::Gooey, crumbs, 2, delay);
    cafe.w.StepSeconds(0.3f);
    cat.Eat(Zelvo::Game::EFoodType::Gooey, crumbs, 2, delay);  // restarts: the first draw is still ahead
    ASSERT_TRUE(cafe.StepUntil([&] { return !cat.isEating(); }, 2.0f));
    EXPECT_FALSE(yum.isPlaying()) << "first meal: no yum";
    EXPECT_EQ(cat.yumQueue().GetQueueSize(), 2);
    cat.Eat(Zelvo::Game::EFoodType::Fruit, crumbs, 0, delay);
    ASSERT_TRUE(cafe.StepUntil([&] { return !cat.isEating(); }, 1.0f));
    EXPECT_TRUE(yum.isPlaying()) << "second meal: yum";
}
