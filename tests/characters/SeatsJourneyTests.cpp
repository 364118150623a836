// Journey on the seat scene: the wolf dropped over the bench sits on the nearer seat, plays Sit,
// is frozen and hides its legs; picked up again, the bench reports the departure one frame after
// the wolf went home to its container, and the legs come back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/SeatsForCharacters.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"
#include "sprites/SpriteSwitcher2.h"

using namespace Zelvo::Platform;
using Zelvo::Core::SpriteSwitcher2;
using Zelvo::Game::Character;
using Zelvo::Game::SeatsForCharacters;
using Zelvo::Testing::DumpComponent;
using Zelvo::Testing::DumpEntry;
using Zelvo::Testing::TestWorld;

namespace {

// Built from __FILE__, so the journey folder beside this source must still be at its compiled-in
// path when the test runs.
const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "journey";

// A missing control or a single hidden leg gives false, so each EXPECT_TRUE on this also proves
// that both controls exist.
bool LegsHidden(const SpriteSwitcher2& s) {
    const auto* left = s.Control("LegLeft");
    const auto* right = s.Control("LegRight");
    return left && right && !left->GetTopState().isVisible && !right->GetTopState().isVisible;
}

}  // namespace

TEST(SeatsJourney, TheWolfDroppedOnTheBenchSitsFrozenAndPickedUpLeavesItTheNextFrame) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "seats_journey");
    auto& bench = w.Get<SeatsForCharacters>("Bench");
    // The references are taken before anything moves: once seated, the wolf is found under
    // Bench/SeatRight and the path used here no longer leads to it.
    auto& wolf = w.Get<Character>("WolfContainer/Wolf");
    auto& switcher = *wolf.sceneObject().GetComponent<SpriteSwitcher2>();

    PlayTouchScript(w.world, kScripts / "sit_wolf.json");
    w.StepSeconds(2.5f);
    Json dump = Content::Dump(w.world);
    // Entries are looked up by hierarchy path, so finding this one already proves the wolf's new
    // parent.
    const Json* seated = DumpEntry(dump, "Bench/SeatRight/Wolf");
    ASSERT_TRUE(seated) << "the wolf sits on the seat nearer to where it was let go";
    const Json& c = DumpComponent(*seated, "Character");
    EXPECT_EQ(c["lastPlayedAnimation"], "Sit");
    EXPECT_TRUE(c["isSleeping"].get<bool>());
    EXPECT_TRUE(c["isFrozen"].get<bool>());
    EXPECT_NEAR((*seated)["position"][0].get<float>(), 2.0f, 1e-4);
    EXPECT_NEAR((*seated)["position"][1].get<float>(), 0.9f, 1e-4);
    EXPECT_TRUE(LegsHidden(switcher)) << "the bench's sprite group is on";
    EXPECT_FALSE(wolf.IsFree());

    // Zero means not seen yet. The listener skips arrivals and other objects, and notes the frame
    // in which the wolf's departure is reported.
    uint64_t wentHome = 0, departed = 0;
    bench.onSeatUpdate.AddListener([&](Zelvo::Core::Seats& s) {
        if (!s.lastEventModel().isSeated && s.lastEventModel().obj == &wolf.transform()) departed = w.world.time().frameCount;
    });
    PlayTouchScript(w.world, kScripts / "pick_seated_wolf.json");
    // Stops at the reported departure, or after 60 frames so that a missing report fails below
    // instead of looping on.
    for (int frame = 0; frame < 60 && !departed; ++frame) {
        w.Step();
        // Looked at after each step: if the wolf goes home during frame 40, this stores 40 and the
        // report has to carry 41.
        if (!wentHome && wolf.IsFree()) wentHome = w.world.time().frameCount;
        if (!departed) {
            EXPECT_TRUE(LegsHidden(switcher)) << "until the departure is reported";
        }
    }
    ASSERT_NE(wentHome, 0u);
    EXPECT_EQ(departed, wentHome + 1) << "the seat set notices the departure on the next frame";
    EXPECT_FALSE(LegsHidden(switcher)) << "the sprite group is switched off";
    EXPECT_TRUE(bench.IsAllSeatsFree());

    w.Step(2);
    dump = Content::Dump(w.world);
    ASSERT_TRUE(DumpEntry(dump, "WolfContainer/Wolf"));
    EXPECT_EQ(DumpComponent(*DumpEntry(dump, "WolfContainer/Wolf"), "Character")["lastPlayedAnimation"], "Pickup");
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}
