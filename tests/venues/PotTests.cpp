// The soup pot on a small scene: which reaction each ingredient and each batch plays (the batch's
// leader and its ties, final rows, the fallback every third unmatched batch), the timing of a
// reaction's effects against the animation's key frame, and the pot's clip names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "venues/restaurant/Pot.h"

namespace Zelvo::Testing {
namespace {

using Game::EPotAnimation;
using Game::EPotEffect;
using Game::EPotIngredient;
using Game::Pot;
using Game::PotAnimator;

// A pot whose animator plays the real pot clips (their key frames call EffetKeyFrame), with the
// reaction table and fallbacks given.
std::string PotScene(const std::string& reactions, const std::string& fallbacks = "[]") {
    std::string states = R"({"name": "Idle", "clip": "restaurant/pot/Idle"})";
    for (const char* a : {"Bounce", "Bubble", "Eat", "Explode", "Shake", "Sneeze", "Wobble"})
        states += std::string(R"(, {"name": ")") + a + R"(", "clip": "restaurant/pot/)" + a + R"(", "next": "Idle"})";
    return R"({"name": "Pot", "components": [{"type": "Pot", "animator": {"ref": "pa"}, "reactions": )" + reactions +
           R"(, "reactionsRandom": {"data": )" + fallbacks + R"(}}],
      "children": [{"name": "Visual", "components": [
        {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": [)" + states + R"(]}]},
        {"type": "PotAnimator", "id": "pa"}],
        "children": [{"name": "Body", "children": [{"name": "Lid"}]}]}]})";
}

struct PotFixture {
    TestWorld w;
    Pot* pot = nullptr;
    PotAnimator* animator = nullptr;
    std::vector<EPotEffect> effects;  // every effect played, in order
    explicit PotFixture(const std::string& reactions, const std::string& fallbacks = "[]") {
        w.Load(PotScene(reactions, fallbacks));
        w.Step();
        pot = &w.Get<Pot>("Pot");
        animator = &w.Get<PotAnimator>("Pot/Visual");
        animator->onEffect.AddListener([this](EPotEffect e) { effects.push_back(e); });
    }
    bool Plays(const char* state) { return w.Get<Animator>("Pot/Visual").GetCurrentStateInfo(0).IsName(state); }
};

// One row per ingredient and a row for each kind of batch: the size-1 rows answer single
// ingredients, the final rows answer batches led by at least their count.
const char* const kTable = R"([
  {"title": "tomato batch", "type": "Tomato", "count": 2, "isFinal": true, "effects": ["RainbowLarge"], "effectDelays": [0]},
  {"title": "salt exactly three", "type": "Salt", "count": 3, "effects": ["SparklesLarge"], "effectDelays": [0]},
  {"title": "tomato", "type": "Tomato", "effects": ["Red"], "effectDelays": [0]},
  {"title": "salt", "type": "Salt", "effects": ["SparklesSmall"], "effectDelays": [0]},
  {"title": "cheese", "type": "Cheese", "effects": ["Yellow"], "effectDelays": [0]},
  {"title": "basil", "type": "Basil", "effects": ["Green"], "effectDelays": [0]}])";

TEST(Pot, EachIngredientPlaysItsRowAndTheFifthOnlyTheBatchReaction) {
    struct Case {
        const char* name;
        std::vector<EPotIngredient> batch;
        std::vector<EPotEffect> played;  // by the whole sequence
    };
    using I = EPotIngredient;
    using E = EPotEffect;
    const Case cases[] = {
        // four singles, then the batch led by two tomatoes against two salts: the tomato came first
        {"tie goes to the first", {I::Tomato, I::Salt, I::Tomato, I::Salt, I::Cheese},
         {E::Red, E::SparklesSmall, E::Red, E::SparklesSmall, E::RainbowLarge}},
        // the leader has four: the final row of count 2 answers
        {"final row answers more", {I::Tomato, I::Tomato, I::Tomato, I::Tomato, I::Basil},
         {E::Red, E::Red, E::Red, E::Red, E::RainbowLarge}},
        // five different ones: the first leads with one, and its single row answers the batch
        {"all different", {I::Cheese, I::Tomato, I::Salt, I::Basil, I::Garlic},
         {E::Yellow, E::Red, E::SparklesSmall, E::Green, E::Yellow}},
        // three salts match the exact row; the fifth ingredient's own row does not play
        {"exact count", {I::Salt, I::Salt, I::Basil, I::Salt, I::Cheese},
         {E::SparklesSmall, E::SparklesSmall, E::Green, E::SparklesSmall, E::SparklesLarge}},
        // Ignore is never recorded, nor told to listeners
        {"ignore", {I::Ignore, I::Ignore}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PotFixture f(kTable);
        std::vector<EPotIngredient> heard;
        f.pot->ListenForAdd([&](EPotIngredient i) { heard.push_back(i); });
        for (EPotIngredient i : c.batch) {
            f.pot->AddIngredient(i);
            f.w.Step();
        }
        EXPECT_EQ(f.effects, c.played);
        std::vector<EPotIngredient> recorded;
        for (EPotIngredient i : c.batch)
            if (i != EPotIngredient::Ignore) recorded.push_back(i);
        EXPECT_EQ(heard, recorded);
        EXPECT_EQ(f.pot->ingredients.size(), recorded.size() % 5) << "a full batch is emptied";
    }
}

TEST(Pot, EveryThirdUnmatchedBatchPlaysAFallbackAndAMatchedOneLeavesTheCountAlone) {
    PotFixture f(kTable, R"([{"title": "fallback", "type": "Random", "effects": ["GreenBrew"], "effectDelays": [0]}])");
    auto batch = [&](EPotIngredient leader) {
        for (int i = 0; i < 5; ++i) f.pot->AddIngredient(i < 3 ? leader : EPotIngredient::Garlic);
        f.w.Step();
    };
    auto fallbacks = [&] { return std::count(f.effects.begin(), f.effects.end(), EPotEffect::GreenBrew); };
    batch(EPotIngredient::Garlic);  // no row for garlic at all
    batch(EPotIngredient::Garlic);
    EXPECT_EQ(fallbacks(), 0);
    EXPECT_EQ(f.pot->randomTriggerValue, 2);
    batch(EPotIngredient::Tomato);  // matched: the count stays
    EXPECT_EQ(f.pot->randomTriggerValue, 2);
    batch(EPotIngredient::Garlic);
    EXPECT_EQ(fallbacks(), 1);
    EXPECT_EQ(f.pot->randomTriggerValue, 0);

    // With no fallbacks at all the count still restarts and nothing plays.
    PotFixture empty(kTable);
    for (int b = 0; b < 3; ++b)
        for (int i = 0; i < 5; ++i) empty.pot->AddIngredient(EPotIngredient::Garlic);
    empty.w.Step();
    EXPECT_TRUE(empty.effects.empty());
    EXPECT_EQ(empty.pot->randomTriggerValue, 0);
}

// With an animation, an undelayed effect waits for the animation's key frame; a delayed one
// counts from the effect before it. Random plays one of the seven real states.
TEST(Pot, EffectsWaitForTheKeyFrameOrTheirDelay) {
    PotFixture f(R"([{"type": "Tomato", "useAnimation": true, "animation": "Bounce", "effects": ["Red", "Pink"],
                      "effectDelays": [0, 0.5]},
                     {"type": "Salt", "useAnimation": true, "animation": "Random"},
                     {"type": "Cheese", "effects": ["Yellow"], "effectDelays": [0]}])");
    const float keyFrame = 0.25f;  // the Bounce clip's EffetKeyFrame
    f.pot->AddIngredient(EPotIngredient::Tomato);
    EXPECT_TRUE(f.Plays("Bounce"));
    f.w.StepSeconds(keyFrame - 0.05f);
    EXPECT_TRUE(f.effects.empty()) << "not before the key frame";
    f.w.StepSeconds(0.1f);
    ASSERT_EQ(f.effects, std::vector<EPotEffect>{EPotEffect::Red});
    f.w.StepSeconds(0.4f);
    EXPECT_EQ(f.effects.size(), 1u);
    f.w.StepSeconds(0.15f);
    EXPECT_EQ(f.effects.back(), EPotEffect::Pink);

    // Without an animation an effect plays at once.
    f.pot->AddIngredient(EPotIngredient::Cheese);
    EXPECT_EQ(f.effects.back(), EPotEffect::Yellow);

    for (int i = 0; i < 20; ++i) {
        f.pot->AddIngredient(EPotIngredient::Salt);
        f.pot->ingredients.clear();
        const AnimatorStateInfo now = f.w.Get<Animator>("Pot/Visual").GetCurrentStateInfo(0);
        EXPECT_FALSE(now.IsName("Random"));
        EXPECT_FALSE(now.IsName("Idle"));
    }
    EXPECT_TRUE(f.w.log.Problems().empty()) << f.w.log.Problems().front();
}

// The pot's clips are found by the names of animations and effects, ignoring case; a clip with
// another name is reported and left out.
TEST(Pot, ClipsAreMappedByNameAndAStrangeNameIsReported) {
    TestWorld w;
    AudioClips::Add(AudioClip::Tone("bounce", 0.1f, 440), w.world);
    AudioClips::Add(AudioClip::Tone("Sparkly", 0.1f, 440), w.world);
    w.Load(R"({"name": "Pot", "components": [{"type": "PotAnimator",
              "audioAnimations": ["bounce", "Sparkly"], "audioEffects": ["BlackSmoke"]}]})");
    w.Step();
    auto& pa = w.Get<PotAnimator>("Pot");
    ASSERT_NE(pa.ClipFor(EPotAnimation::Bounce), nullptr);
    EXPECT_EQ(pa.ClipFor(EPotAnimation::Bounce)->name(), "bounce");
    EXPECT_NE(pa.ClipFor(EPotEffect::BlackSmoke), nullptr);
    EXPECT_EQ(pa.ClipFor(EPotAnimation::Wobble), nullptr);
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to find for clip: Sparkly"));
    EXPECT_TRUE(pa.audioAnimations.empty()) << "the arrays are dropped once mapped";
}

}  // namespace
}  // namespace Zelvo::Testing
