// Journey: a touch on the fruit bowl between two visuals hands the nearer apple into the finger
// in the same frame; dropped on the floor it falls; switching the place off and on brings it back
// into the bowl.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestWorld.h"
#include "contents/ObjectGroup.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {
// The script folder is derived from this source file's own path, so the test data stays beside the
// test and is not looked up by a bare relative name.
const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "journey";
}

// The bowl hands out the apple itself, not a clone: the object fetched before the touch is the one
// held, dropped and returned, so one reference serves throughout.
TEST(ContentsJourney, AnAppleFromTheBowlFollowsTheFingerFallsAndComesBackWhenThePlaceCloses) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "contents_journey");
    PlayTouchScript(w.world, kScripts / "take_apple.json");
    w.Step(29);
    SceneObject& visual = w.Object("Kitchen/FruitBowl/Visuals/AppleFrontVisual");
    SceneObject& apple = w.Object("Kitchen/FruitBowl/Items/AppleFront");
    // Kept as a copy because the visual is about to be switched off and the later checks measure
    // the apple against this spot.
    const Vec3 visualAt = visual.transform().position();
    ASSERT_TRUE(visual.activeSelf());
    ASSERT_FALSE(apple.activeSelf());

    w.Step();  // the touch begins
    EXPECT_FALSE(visual.activeSelf()) << "its visual goes in the same frame";
    EXPECT_TRUE(w.Object("Kitchen/FruitBowl/Visuals/BananaFrontVisual").activeSelf());
    EXPECT_TRUE(apple.activeSelf());
    // The apple leaves the bowl's branch once taken, so its old path under Items no longer leads
    // to it until it returns.
    EXPECT_EQ(apple.transform().parent(), &w.Object("Kitchen").transform());
    EXPECT_EQ(InputManager::GetMainSelectObject(), &apple);
    EXPECT_TRUE(apple.GetComponent<SelectableContent>()->isSelected()) << "selected in the same frame";
    EXPECT_NEAR(apple.transform().position().x, visualAt.x, 1e-3) << "from the visual's place";
    EXPECT_NEAR(apple.transform().position().y, visualAt.y + 0.5f, 1e-3) << "lifted by the pick-up";

    w.Step(10);
    EXPECT_GT(apple.transform().position().x, visualAt.x + 0.5f) << "it follows the finger";
    w.StepSeconds(2.0f);
    auto& physics = *apple.GetComponent<PhysicsObject>();
    EXPECT_NEAR(apple.transform().position().x, 1.0f, 0.5f) << "where the finger let go";
    EXPECT_LT(apple.transform().position().y, 1.0f) << "fell onto the floor band";
    EXPECT_TRUE(physics.isGrounded());

    SceneObject& kitchen = w.Object("Kitchen");
    // The apple now hangs under Kitchen, so it goes off along with the place. One frame runs in
    // the off state and one after switching on before the result is read.
    kitchen.SetActive(false);
    w.Step();
    kitchen.SetActive(true);
    w.Step();
    EXPECT_TRUE(visual.activeSelf()) << "its visual shows again";
    EXPECT_FALSE(apple.activeSelf());
    EXPECT_EQ(apple.transform().parent(), &w.Object("Kitchen/FruitBowl/Items").transform());
    // Fullness covers the whole group, so this also catches an item other than the apple being
    // left out.
    EXPECT_TRUE(w.Get<ObjectGroup>("Kitchen/FruitBowl").IsFull());
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}
