// Journey: a ball picked up by a touch script, dragged over a stack of boxes and let go comes to
// rest on the top box with its shadow hidden; pulling the bottom box out lets the rest fall.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "journey";

// The dumped entry of an object by path.
const Json& Entry(const Json& dump, const std::string& path) {
    if (const Json* e = Zelvo::Testing::DumpEntry(dump, path)) return *e;
    throw std::runtime_error("not in the dump: " + path);
}
using Zelvo::Testing::DumpComponent;
float Y(const Json& entry) { return entry["position"][1].get<float>(); }
float X(const Json& entry) { return entry["position"][0].get<float>(); }

TEST(PhysicsJourney, ABallDroppedOnAStackRestsOnTopAndAPulledBaseLetsTheStackFall) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "physics_journey");

    PlayTouchScript(w.world, kScripts / "pick_ball.json");
    w.StepSeconds(2.5f);
    Json dump = Content::Dump(w.world);
    const Json& ball = Entry(dump, "Ball");
    // The finger ends at x 0; the selection frame takes no drag step, so the ball trails by one
    // frame of the drag.
    EXPECT_NEAR(X(ball), 0.0f, 0.15f);
    EXPECT_NEAR(Y(ball), 3.5f, 1e-3) << "on the top box's top";
    EXPECT_TRUE(DumpComponent(ball, "PhysicsObject")["isSleeping"].get<bool>());
    EXPECT_NEAR(DumpComponent(ball, "PhysicsObject")["height"].get<float>(), 0.0f, 1e-3);
    EXPECT_FALSE(DumpComponent(Entry(dump, "Ball/Shadow"), "SpriteRenderer")["enabled"].get<bool>())
        << "the shadow hides while the ball rests on an object";
    EXPECT_NEAR(Y(Entry(dump, "BoxTop")), 2.5f, 1e-3) << "the stack stays as it was";

    PlayTouchScript(w.world, kScripts / "pull_bottom_box.json");
    w.StepSeconds(3.0f);
    dump = Content::Dump(w.world);
    EXPECT_NEAR(X(Entry(dump, "BoxBottom")), -5.0f, 0.2f);
    for (const char* fallen : {"BoxMiddle", "BoxTop", "Ball"}) {
        SCOPED_TRACE(fallen);
        const Json& e = Entry(dump, fallen);
        EXPECT_NEAR(X(e), 0.0f, 0.15f);
        EXPECT_NEAR(Y(e), 0.5f, 1e-3) << "fell to the floor point the stack stood on";
        EXPECT_TRUE(DumpComponent(e, "PhysicsObject")["isSleeping"].get<bool>());
    }
    EXPECT_TRUE(DumpComponent(Entry(dump, "Ball/Shadow"), "SpriteRenderer")["enabled"].get<bool>());
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

}  // namespace
