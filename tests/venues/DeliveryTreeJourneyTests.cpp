// Journeys on the real street with the food delivery hatch on the Market and with the tree and
// the watering can in the Park.

#include <gtest/gtest.h>

#include <string>

#include "StreetToysFixture.h"
#include "characters/Character.h"
#include "contents/ObjectGroup.h"
#include "items/FoodItem.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "venues/street/FoodDelivery.h"
#include "venues/street/WaterCan.h"
#include "venues/street/WaterTree.h"
#include "world/Doorway.h"
#include "world/PlusButton.h"

using namespace Zelvo::Platform;
using Zelvo::Core::ObjectGroup;
using Zelvo::Game::Character;
using Zelvo::Game::FoodDelivery;
using Zelvo::Game::WaterCan;
using Zelvo::Game::WaterTreeTarget;

namespace {

struct StreetProps : StreetToysTest::StreetToysFixture {
    template <class T>
    T& Only() {
        auto all = w.Object("Street").GetComponentsInChildren<T>(true);
        EXPECT_EQ(all.size(), 1u);
        return *all.front();
    }
    void Tap(Vec3 at) { hands.Tap(at); }
    void Problems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

}  // namespace

// The cake picture on the hatch calls the cat, who comes with the cake tray while the hatch's
// doorway is busy; every dish taken off the tray and put down on the pavement, the cat leaves,
// the shutter comes down and the doorway is free again.
TEST_F(StreetProps, AMenuPictureCallsTheCatWhoLeavesOnceEveryDishIsTaken) {
    FoodDelivery& hatch = Only<FoodDelivery>();
    ViewTo(hatch.transform().position().x);
    Zelvo::Game::Doorway& door = *hatch.doorway;
    Animator& cat = *hatch.catAnimator;
    Tap(hatch.foodItems[1]->position() + Vec3(0.1f, 0.1f, 0));
    ASSERT_TRUE(hatch.IsDelivering());
    EXPECT_TRUE(door.isBusy);
    ASSERT_TRUE(StepUntil([&] { return cat.sceneObject().activeInHierarchy(); }, 2.0f)) << "the cat comes";
    SceneObject* tray = hatch.foodGroupClone.Get();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->name, "CakeTray");
    EXPECT_TRUE(hatch.doorOpen->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return cat.GetCurrentStateInfo(0).normalizedTime >= 1.0f; }, 2.0f));

    const Handle<SceneObject> trayHandle(tray);
    ObjectGroup& dishes = *tray->GetComponent<ObjectGroup>();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SceneObject* visual = nullptr;
        dishes.orderedContent[0].ForEachVisual([&](int, SceneObject& v) {
            if (!visual && v.activeSelf()) visual = &v;
        });
        ASSERT_NE(visual, nullptr);
        PickUp(const_cast<SceneObject&>(*visual));
        SceneObject* dish = Zelvo::Core::InputManager::GetMainSelectObject();
        ASSERT_NE(dish, nullptr);
        ASSERT_NE(dish->GetComponent<Zelvo::Game::FoodItem>(), nullptr) << dish->Path() << " is food";
        CarryTo(Vec3(hatch.transform().position().x - 1.5f + i, 1.5f, 0), 20);
        LetGo();
        EXPECT_TRUE(trayHandle) << "the cat waits while food is left";
    }
    EXPECT_TRUE(dishes.IsEmpty());
    ASSERT_TRUE(StepUntil([&] { return !trayHandle; }, 2.0f));
    EXPECT_TRUE(cat.GetCurrentStateInfo(0).IsName("Leave"));
    EXPECT_TRUE(door.isBusy);
    ASSERT_TRUE(StepUntil([&] { return !hatch.IsDelivering(); }, 2.0f));
    EXPECT_FALSE(cat.sceneObject().activeInHierarchy());
    EXPECT_TRUE(hatch.doorClosed->activeSelf());
    EXPECT_FALSE(door.isBusy);
    Problems();
}

// In the park an apple is picked from the tree and eaten by a character; the watering can lifted
// over the tree tips and pours, the water hits the crown and the apple grows back; let go, the
// can stops pouring.
TEST_F(StreetProps, TheCanLiftedOverTheTreeGrowsBackAnAppleThatWasPickedAndEaten) {
    WaterTreeTarget& tree = Only<WaterTreeTarget>();
    ObjectGroup& fruit = *tree.group;
    ViewTo(tree.transform().position().x + 1.5f);
    w.Get<Zelvo::Game::PlusButton>("Main Camera/PlusArea").Perform();  // the characters come to the park
    w.Step(120);

    const SceneObject* visual = fruit.orderedContent[0].visuals[3].Get();
    PickUp(const_cast<SceneObject&>(*visual));
    SceneObject* apple = Zelvo::Core::InputManager::GetMainSelectObject();
    ASSERT_NE(apple, nullptr);
    ASSERT_NE(apple->GetComponent<Zelvo::Game::FoodItem>(), nullptr) << apple->Path();
    EXPECT_FALSE(visual->activeSelf());
    EXPECT_FALSE(fruit.IsFull());
    const Handle<SceneObject> appleHandle(apple);
    Character* eater = nullptr;
    float nearest = 1e9f;
    for (Character* c : w.Object("Street").GetComponentsInChildren<Character>()) {
        const float d = std::abs(c->transform().position().x - Camera::Main()->transform().position().x);
        if (d < nearest) nearest = d, eater = c;
    }
    ASSERT_NE(eater, nullptr);
    // The apple's middle (where it is held from the finger) goes to the mouth.
    w.Step(5);
    const Vec3 held = apple->GetComponent<Collider2D>()->bounds().center - finger_;
    CarryTo(eater->GetMouthCollider()->bounds().center - Vec3(held.x, held.y, 0), 40);
    LetGo();
    EXPECT_TRUE(StepUntil([&] { return !appleHandle; }, 5.0f)) << eater->sceneObject().name << " eats the apple";

    WaterCan& can = Only<WaterCan>();
    const Vec3 crown = tree.GetComponent<Collider2D>()->bounds().center;
    PickUp(can.sceneObject());
    ASSERT_TRUE(can.IsHeld());
    CarryTo(crown + Vec3(2.2f, 1.2f, 0), 40);
    EXPECT_TRUE(StepUntil([&] { return can.IsPouring(); }, 1.0f)) << "held high it pours";
    EXPECT_TRUE(StepUntil([&] { return tree.isGrowing; }, 3.0f)) << "the water reaches the crown";
    EXPECT_TRUE(StepUntil([&] { return fruit.IsFull() && !tree.isGrowing; }, 3.0f));
    EXPECT_TRUE(visual->activeSelf());
    EXPECT_FLOAT_EQ(visual->transform().localScale().x, 1.0f);
    LetGo();
    w.Step(2);
    EXPECT_FALSE(can.IsPouring());
    Problems();
}
