// Journeys on the street the game starts with: touch scripts played through the real input
// service, then checks on the world as --dump writes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "characters/Character.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Testing::TestWorld;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "scripts";

struct Street : ::testing::Test {
    TestWorld w;
    Street() {
        Physics2D::LoadSettings(Content::Root() / "settings" / "physics.json");
        Content::LoadSceneAdditive(w.world, "street");
        w.Step();
    }
    void Play(const std::string& script, float seconds) {
        PlayTouchScript(w.world, kScripts / script);
        w.StepSeconds(seconds);
    }
    // The dump's entry for the object at `path`, or null.
    static const Json* Entry(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
};

}  // namespace

TEST_F(Street, StartsWithoutProblems) {
    w.Step(30);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST_F(Street, ACharacterLetGoOverTheBenchSitsOnIt) {
    Play("seat_bird3.json", 2.5f);
    const Json dump = Content::Dump(w.world);
    const Json* seated = Entry(dump, "Street/Bench/SeatLeft/Bird3");
    ASSERT_TRUE(seated) << "Bird3 sits on the seat nearer to where it was let go";
    for (const Json& c : (*seated)["components"])
        if (c["type"] == "Character") EXPECT_EQ(c["lastPlayedAnimation"], "Sit");
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}
