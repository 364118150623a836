// The rubbish bin's creature on a small scene: its pose from the distance and height of the
// rubbish it is after, the one squeak of an approach, and shrinking back from rubbish let go too
// low or that it cannot take.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "venues/street/RubbishBin.h"

using namespace Zelvo::Platform;
using Zelvo::Game::RubbishBin;
using Zelvo::Testing::TestWorld;

namespace {

// The bin at the origin (its creature's source at (0, 1.5, 0.6)) and a piece of rubbish without a
// physics object, which the creature follows but can never snatch.
const char* kScene = R"({"objects": [
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"}}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"template": "templates/street/rubbish_bin.json"},
  {"name": "Rubbish", "transform": {"position": [-5, 0, 0]}, "components": [{"type": "RubbishItem"}]}]})";

struct Bin : ::testing::Test {
    TestWorld w;
    RubbishBin* bin = nullptr;
    Transform* rubbish = nullptr;
    std::set<AudioSource*> squeaking;
    int squeaks = 0;

    void SetUp() override {
        w.Load(kScene);
        w.Step();
        bin = &w.Get<RubbishBin>("RubbishBin");
        rubbish = &w.Object("Rubbish").transform();
        bin->target.Reset(rubbish);
    }
    // The rubbish at this offset from the source; one frame; counts squeaks that began.
    void At(float dx, float dy, int frames = 1) {
        rubbish->setPosition(bin->source->position() + Vec3(dx, dy, 0));
        for (int i = 0; i < frames; ++i) {
            w.Step();
            for (AudioSource* s : w.Object("Audio").GetComponentsInChildren<AudioSource>(true)) {
                const bool on = s->isPlaying() && s->clip() && s->clip()->name().rfind("BinSqueak", 0) == 0;
                if (on && squeaking.insert(s).second) ++squeaks;
                if (!on) squeaking.erase(s);
            }
        }
    }
};

}  // namespace

// The pose grows from 0 at two units to 1 at one, lowered by how far the rubbish is below the
// source; the creature leans to the rubbish's side.
TEST_F(Bin, ThePoseFollowsTheDistanceAndTheHeightOfTheRubbish) {
    struct Case {
        float dx, dy, pose, blend;
    };
    // Offsets from the source; the pose is 2 - distance, less the depth below the source once
    // that is more than half a unit.
    for (const Case& c : {Case{-1.5f, 0, 0.5f, 0}, Case{1.5f, 0, 0.5f, 1}, Case{-1.2f, 0.3f, 0.763f, 0},
                          Case{1.6f, -0.3f, 0.372f, 1}, Case{-1.0f, -0.6f, 0.234f, 0}, Case{-1.4f, -0.7f, 0.0f, 0},
                          Case{1.9f, 0, 0.1f, 1}}) {
        At(c.dx, c.dy);
        EXPECT_NEAR(bin->pose(), c.pose, 2e-3f) << c.dx << ", " << c.dy;
        EXPECT_EQ(bin->animator->GetFloat("Blend"), c.blend);
        EXPECT_TRUE(bin->animator->GetCurrentStateInfo(RubbishBin::kLayer).IsName("Sneak"));
    }
}

// One squeak while the rubbish hovers in front of the creature; another only after it has almost
// hidden; rubbish that ends up far away and low is forgotten.
TEST_F(Bin, TheCreatureSqueaksOncePerApproachAndForgetsRubbishFarAndLow) {
    At(-1.5f, 0);
    EXPECT_EQ(squeaks, 1);
    for (int i = 0; i < 30; ++i) At(i % 2 ? -1.2f : -1.55f, 0, 2);
    EXPECT_EQ(squeaks, 1) << "no squeak again while it hovers";
    At(-1.85f, 0, 3);  // pose 0.15: still out
    At(-1.5f, 0, 3);
    EXPECT_EQ(squeaks, 1);
    At(-1.95f, 0, 3);  // pose 0.05: almost hidden
    At(-1.5f, 0, 3);
    EXPECT_EQ(squeaks, 2);
    At(-2.5f, 0, 3);
    EXPECT_TRUE(bin->target) << "high enough, it is kept";
    At(-2.5f, -1.0f);
    EXPECT_FALSE(bin->target);
    EXPECT_EQ(w.log.Problems().size(), 0u);
}

// Within a unit of the source the creature ends its approach: rubbish too low (and rubbish
// without a physics object, however high) is not taken; it shrinks back at two pose units a
// second and sneaks again, and the rubbish stays.
TEST_F(Bin, RubbishItCannotTakeMakesItShrinkBackAtTwoUnitsASecond) {
    for (float dy : {-0.7f, 0.0f}) {
        bin->target.Reset(rubbish);
        At(-1.2f, 0);
        ASSERT_NEAR(bin->pose(), 0.8f, 1e-3f);
        At(-0.3f, dy);
        EXPECT_EQ(bin->mode, RubbishBin::EMode::None);
        EXPECT_FALSE(bin->target);
        w.StepSeconds(0.2f);
        EXPECT_NEAR(bin->pose(), 0.4f, 0.05f);
        w.StepSeconds(0.25f);
        EXPECT_EQ(bin->mode, RubbishBin::EMode::Sneak);
        EXPECT_EQ(bin->pose(), 0.0f);
        EXPECT_FALSE(bin->animator->GetCurrentStateInfo(RubbishBin::kLayer).IsName("Snatch"));
        EXPECT_TRUE(w.Object("Rubbish").activeSelf());
    }
}
