// Shadows: the physics shadow's scale and visibility, the caster shadow's ground ray and scale.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "TestWorld.h"
#include "physics/PhysicsShadow.h"
#include "platform/content/Content.h"

using namespace Zelvo::Platform;
using namespace PhysicsTest;
using Zelvo::Core::PhysicsObject;
using Zelvo::Core::PhysicsShadow;
using Zelvo::Testing::TestWorld;

namespace {

// A physics object "Item" with a shadow child whose scale is 2 when created.
std::string ItemWithShadow(float x, float y) {
    std::string item = Box("Item", x, y);
    item.pop_back();  // reopen the object for its id and children
    return item + R"(, "id": "item", "children": [{"name": "Shadow", "transform": {"position": [0, 0, 0.1], "scale": 2},
              "components": [{"type": "SpriteRenderer"}, {"type": "PhysicsShadow", "physicsObject": {"ref": "item"}}]}]})";
}

TEST(PhysicsShadow, ShrinksWithHeightToAFifthAtTheWallHeight) {
    TestWorld w;
    // A room box from y 0 to 4: band 0.15 to 3.85, wall height 12.3.
    w.Load(SceneJson({R"({"name": "Room", "transform": {"position": [0, 2, 0]},
                          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [20, 4]},
                                         {"type": "PhysicsRoom"}]})",
                      ItemWithShadow(1, 0.5f)}));
    w.Step(4);
    auto& item = w.Get<PhysicsObject>("Item");
    auto& shadow = w.Object("Item/Shadow").transform();
    EXPECT_NEAR(shadow.localScale().x, 2.0f, 1e-4) << "full size on the floor";

    SceneObject& hand = w.Create("Hand");
    ASSERT_TRUE(item.TakeControl(hand));
    item.SetTargetHeight(6.15f);
    w.StepSeconds(0.1f);
    ASSERT_NEAR(item.height, 6.15f, 1e-4);
    // Half way between full size (2) and a fifth of it (0.4).
    EXPECT_NEAR(shadow.localScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(shadow.localScale().y, 1.2f, 1e-4);
    EXPECT_NEAR(shadow.position().x, 1.0f, 1e-4);
    EXPECT_NEAR(shadow.position().y, 0.5f, 1e-4) << "at the ground point";
    EXPECT_NEAR(shadow.position().z, 0.1f, 1e-4);

    // The object tilted (a watering can pouring): its shadow stays flat on the ground.
    item.SetRotation(45.0f);
    w.StepSeconds(0.1f);
    ASSERT_GT(std::abs(item.transform().localEulerAngles().z), 1.0f);
    EXPECT_NEAR(std::abs(shadow.rotation().w), 1.0f, 1e-4);
}

TEST(PhysicsShadow, HiddenWhileTheObjectWouldLandOnAnotherObject) {
    TestWorld w;
    QuietLandingLayer();
    w.Load(SceneJson({Room(), Box("Base", 0, 0.5f, R"(, "stackable": true)"), ItemWithShadow(5, 0.5f)}));
    w.Step(4);
    auto& item = w.Get<PhysicsObject>("Item");
    auto& shadow = w.Get<PhysicsShadow>("Item/Shadow");
    EXPECT_TRUE(shadow.IsShown());
    SceneObject& hand = w.Create("Hand");
    ASSERT_TRUE(item.TakeControl(hand));
    item.SetTargetHeight(0.5f);
    item.Move(Vec2(-5, 1.5f));
    w.StepSeconds(0.1f);
    ASSERT_TRUE(item.fallingOntoCollider);
    EXPECT_FALSE(shadow.IsShown());
    EXPECT_FALSE(w.Get<SpriteRenderer>("Item/Shadow").enabled());
    item.Move(Vec2(5, 0));
    w.StepSeconds(0.1f);
    EXPECT_TRUE(shadow.IsShown()) << "over the plain floor again";
}

// A caster 2.5 above a Ground collider whose top is at y 0, its shadow starting at the caster.
std::string CasterScene(const std::string& extra) {
    return SceneJson({R"({"name": "Floor", "layer": "Ground", "transform": {"position": [0, -1, 0]},
                           "components": [{"type": "BoxCollider2D", "size": [10, 2]}, {"type": "Ground"}]})",
                      R"({"name": "Caster", "id": "caster", "transform": {"position": [0, 2.5, 0]}})",
                      R"({"name": "Shadow", "transform": {"position": [0, 2.5, 0]},
                          "components": [{"type": "Shadow", "caster": {"ref": "caster"}}]})" + extra});
}

TEST(Shadow, ScaleFallsLinearlyWithTheDistanceToTheGround) {
    struct Case {
        const char* what;
        std::string extra;
    };
    const Case cases[] = {
        {"plain ground below", ""},
        {"the ray starts inside a collider that is not the Ground: it is skipped",
         R"(, {"name": "Crate", "layer": "Ground", "transform": {"position": [0, 2.5, 0]},
               "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics2D::LoadContentSettings();
        TestWorld w;
        w.Load(CasterScene(c.extra));
        w.Step(2);
        const Transform& shadow = w.Object("Shadow").transform();
        EXPECT_NEAR(shadow.localScale().x, 0.55f, 1e-4);
        EXPECT_NEAR(shadow.position().y, 0.0f, 1e-4) << "on the ground";
        EXPECT_NEAR(shadow.position().x, 0.0f, 1e-4);
        // On the ground the shadow is full size.
        w.Object("Caster").transform().setPosition(Vec3(0, 0.001f, 0));
        w.Step();
        EXPECT_NEAR(w.Object("Shadow").transform().localScale().x, 1.0f, 1e-3);
    }
}

}  // namespace
