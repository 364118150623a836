// The bathroom's machines on small scenes: the cubicle's animator and the rooster's tap lock.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "venues/bathroom/Rooster.h"

using namespace Zelvo::Platform;
using Zelvo::Game::EToiletAnimation;
using Zelvo::Game::RoosterAnimator;
using Zelvo::Game::ToiletAnimator;
using Zelvo::Testing::TestWorld;

namespace {

const char* kCubicle = R"({"name": "Shell", "components": [
  {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": [
    {"name": "Idle", "clip": "venues/fashion/ToiletIdle"},
    {"name": "Explosion", "clip": "venues/fashion/ToiletExplosion"}, {"name": "Compress", "clip": "venues/fashion/ToiletCompress"},
    {"name": "Wiggle", "clip": "venues/fashion/ToiletWiggle"}, {"name": "Bend", "clip": "venues/fashion/ToiletBend"},
    {"name": "Wide", "clip": "venues/fashion/ToiletWide"}]}]},
  {"type": "ToiletAnimator", "audioClips": ["Wiggle", "DoorOpen"]}]})";

}  // namespace

// Random plays one of Explosion, Compress, Wiggle or Bend, never Wide; every play reaches its key
// moment and then its end. A clip that is named after no animation is reported and left out.
TEST(ToiletAnimator, RandomPlaysOneOfTheFirstFourAndEachReachesItsKeyMomentAndItsEnd) {
    TestWorld w;
    w.Load(kCubicle);
    auto& toilet = w.Get<ToiletAnimator>("Shell");
    auto& animator = w.Get<Animator>("Shell");
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to find EAudio for clip: DoorOpen"));
    EXPECT_TRUE(toilet.audioMappings.contains(EToiletAnimation::Wiggle));
    std::map<std::string, int> played;
    for (int i = 0; i < 24; ++i) {
        bool key = false, done = false, keyBeforeDone = false;
        toilet.Play(EToiletAnimation::Random, [&] { key = true; }, [&] { keyBeforeDone = key; done = true; });
        for (const char* n : {"Explosion", "Compress", "Wiggle", "Bend", "Wide"})
            if (animator.GetCurrentStateInfo(0).IsName(n)) ++played[n];
        for (int f = 0; f < 200 && !done; ++f) w.Step();
        ASSERT_TRUE(done);
        EXPECT_TRUE(keyBeforeDone);
    }
    EXPECT_EQ(played.count("Wide"), 0u);
    EXPECT_EQ(played.size(), 4u) << "each of the four comes up";
}

// A tap makes the rooster react and locks it for a second; taps meanwhile are ignored.
TEST(RoosterAnimator, ATapReactsAndLocksForASecond) {
    TestWorld w;
    w.Load(R"({"name": "Rooster", "components": [
      {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": [
        {"name": "Idle", "clip": "venues/fashion/RoosterIdle"},
        {"name": "React1", "clip": "venues/fashion/RoosterReact1", "next": "Idle"},
        {"name": "React2", "clip": "venues/fashion/RoosterReact2", "next": "Idle"},
        {"name": "React3", "clip": "venues/fashion/RoosterReact3", "next": "Idle"}]}]},
      {"type": "RoosterAnimator"}]})");
    auto& rooster = w.Get<RoosterAnimator>("Rooster");
    auto& animator = w.Get<Animator>("Rooster");
    w.Step();
    rooster.OnTouchDown();
    EXPECT_TRUE(rooster.isLocked);
    const int first = animator.GetCurrentStateInfo(0).shortNameHash;
    EXPECT_NE(first, AnimatorStateHash("Idle"));
    w.StepSeconds(0.3f);
    rooster.OnTouchDown();  // ignored
    w.StepSeconds(0.75f);
    EXPECT_FALSE(rooster.isLocked);
    rooster.OnTouchDown();
    EXPECT_TRUE(rooster.isLocked);
    EXPECT_NE(animator.GetCurrentStateInfo(0).shortNameHash, first) << "the next reaction is another one";
}
