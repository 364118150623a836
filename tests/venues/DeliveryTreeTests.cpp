// The food delivery hatch, the watering can and the tree on small scenes built from their real
// templates: which menu picture a touch orders, the delivery's journey and its doorway, the can's
// tilt and pour, and the fruit growing back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../contents/ContentsFixture.h"
#include "contents/ObjectGroup.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "venues/street/FoodDelivery.h"
#include "venues/street/WaterCan.h"
#include "venues/street/WaterTree.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Core::ObjectGroup;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::Doorway;
using Zelvo::Game::FoodDelivery;
using Zelvo::Game::WaterCan;
using Zelvo::Game::WaterTreeHandler;
using Zelvo::Game::WaterTreeTarget;

namespace {

// The effect player with the door, grab and drop sounds, and a street room (its floor band from
// y 0.15 to 3.85) for the dishes and the can; as on the street, touches pass through the room.
const char* kPlace = R"({"objects": [
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"}, "clips": ["DoorOpen", "DoorClose", "GenericGrab", "GenericDrop"]}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Room", "layer": 2, "transform": {"position": [0, 2, 0]},
   "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [40, 4]}, {"type": "PhysicsRoom", "ignoreXAxis": true}]}]})";

struct Place : ContentsFixture {
    Place() {
        Physics2D::LoadContentSettings();
        w.Load(kPlace);
        w.Get<Zelvo::Core::InputManager>("Input").inputMask = ~(1u << 2);
    }
    void Problems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

// The hatch at the origin: its menu pictures at (-0.86, 0.64), (0, 0.64) and (0.86, 0.64).
struct Hatch : Place {
    FoodDelivery* hatch = nullptr;
    Doorway* door = nullptr;
    Animator* cat = nullptr;

    Hatch() {
        w.Load(R"({"template": "templates/street/food_hatch.json"})");
        w.Step();
        hatch = &w.Get<FoodDelivery>("FoodHatch");
        door = &w.Get<Doorway>("FoodHatch/Door");
        cat = hatch->catAnimator.Get();
        hatch->delay = 0.5f;
        hatch->leaveDelay = 0.5f;
    }
    SceneObject* Tray() { return hatch->foodGroupClone.Get(); }
    // A turn about the screen axis in (-180, 180].
    static float Turn(const Transform& t) {
        const float z = t.localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    bool DoorOpen() { return hatch->doorOpen->activeSelf() && !hatch->doorClosed->activeSelf(); }
    bool CatShown() { return cat->sceneObject().activeSelf(); }
    // Takes every dish off the tray on its way, one touch each, and lets it go on the pavement.
    void TakeAllDishes() {
        ObjectGroup& group = *Tray()->GetComponent<ObjectGroup>();
        for (int i = 0; i < 3 && !group.IsEmpty(); ++i) {
            const Vec3 at = Tray()->transform().position() + Vec3(-0.48f + 0.48f * i, 0.2f, 0);
            Tap(at.x, at.y, false);
            ASSERT_NE(Held(), Tray()) << "a dish is in the finger";
            for (int f = 1; f <= 10; ++f) {
                in.FingerMove(0, Px(at.x, at.y - 0.3f * f));
                w.Step();
            }
            Release(at.x, at.y - 3.0f);
        }
        EXPECT_TRUE(group.IsEmpty());
    }
};

}  // namespace

// The touch orders the picture nearest to where it ends, wherever on the hatch it is; the picture
// wobbles and comes to rest straight.
TEST_F(Hatch, TheMenuPictureNearestToTheTouchIsOrdered) {
    const std::string trays[] = {"FruitTray", "CakeTray", "SweetsTray"};
    struct Case { Vec2 at; int picture; };
    for (const Case& c : {Case{{0.0f, 0.64f}, 1}, Case{{-1.3f, 3.6f}, 0}, Case{{1.4f, 0.1f}, 2},
                          Case{{0.3f, 2.5f}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        ASSERT_FALSE(hatch->IsDelivering());
        Tap(c.at.x, c.at.y);
        ASSERT_TRUE(hatch->IsDelivering());
        Transform& picture = *hatch->foodItems[c.picture];
        w.StepSeconds(0.1f);
        EXPECT_GT(std::abs(Turn(picture)), 0.5f) << "the ordered picture wobbles";
        EXPECT_LT(std::abs(Turn(picture)), 25.0f);
        for (int other = 0; other < 3; ++other)
            if (other != c.picture)
                EXPECT_EQ(hatch->foodItems[other]->localRotation(), Quat(1, 0, 0, 0));
        w.StepSeconds(0.5f);
        ASSERT_NE(Tray(), nullptr);
        EXPECT_EQ(Tray()->name, trays[c.picture]);
        EXPECT_NEAR(Turn(picture), 0.0f, 1e-3f) << "it comes to rest straight";
        // Switched off and on again, the hatch is idle for the next case.
        hatch->sceneObject().SetActive(false);
        hatch->sceneObject().SetActive(true);
        w.Step();
    }
    Problems();
}

// The cat comes with the tray while the doorway is busy, a tap meanwhile orders nothing, the cat
// leaves once every dish has been taken, and the doorway is free again.
TEST_F(Hatch, TheCatBringsTheTrayAndLeavesOnceItIsEmpty) {
    hatch->leaveDelay = 1.0f;
    door->isBusy = true;  // a passage through the door: the menu is not served
    Tap(0.0f, 0.64f);
    EXPECT_FALSE(hatch->IsDelivering());
    door->isBusy = false;

    Tap(0.0f, 0.64f);
    ASSERT_TRUE(hatch->IsDelivering());
    EXPECT_TRUE(door->isBusy);
    EXPECT_FALSE(DoorOpen());
    EXPECT_FALSE(CatShown());
    w.StepSeconds(0.52f);
    ASSERT_NE(Tray(), nullptr);
    EXPECT_TRUE(Tray()->activeInHierarchy()) << "the cat carries a copy of the cake tray";
    EXPECT_FALSE(w.Object("FoodHatch/DeliveryCat/Root/Trays/CakeTray").activeSelf()) << "the original stays put";
    EXPECT_TRUE(DoorOpen());
    EXPECT_TRUE(CatShown());
    EXPECT_TRUE(cat->GetCurrentStateInfo(0).IsName("Walk"));
    const Handle<SceneObject> tray(Tray());
    Tap(0.86f, 0.64f);
    EXPECT_EQ(Tray(), tray.Get()) << "a tap during the delivery orders nothing";

    w.StepSeconds(1.3f);
    EXPECT_GE(cat->GetCurrentStateInfo(0).normalizedTime, 1.0f);
    w.StepSeconds(2.0f);
    EXPECT_TRUE(tray) << "the cat waits while there is food on its tray";
    TakeAllDishes();
    w.StepSeconds(0.5f);
    EXPECT_TRUE(tray) << "it waits leaveDelay after the last dish";
    w.StepSeconds(0.7f);
    EXPECT_FALSE(tray);
    EXPECT_TRUE(cat->GetCurrentStateInfo(0).IsName("Leave"));
    EXPECT_TRUE(door->isBusy);
    w.StepSeconds(1.05f);
    EXPECT_FALSE(hatch->IsDelivering());
    EXPECT_FALSE(CatShown());
    EXPECT_FALSE(DoorOpen());
    EXPECT_FALSE(door->isBusy);
    EXPECT_EQ(hatch->LooseDishCount(), 3u) << "the dishes stay about the street";
    Problems();
}

// Switched off while it waits for the cat or while the cat is there, the hatch closes its door,
// hides the cat, takes the tray away and frees its doorway; then it takes orders again.
TEST_F(Hatch, SwitchedOffMidDeliveryItCleansUp) {
    for (float after : {0.2f, 1.0f}) {
        SCOPED_TRACE(after);
        Tap(-0.86f, 0.64f);
        w.StepSeconds(after);
        const Handle<SceneObject> tray(Tray());
        hatch->sceneObject().SetActive(false);
        w.Step();
        EXPECT_FALSE(tray);
        EXPECT_FALSE(CatShown());
        EXPECT_FALSE(DoorOpen());
        EXPECT_FALSE(door->isBusy);
        hatch->sceneObject().SetActive(true);
        w.Step();
        EXPECT_FALSE(hatch->IsDelivering());
        EXPECT_EQ(w.Object("FoodHatch/DeliveryCat/Root/Trays").transform().childCount(), 3) << "no copy is left";
    }
    Tap(-0.86f, 0.64f);
    EXPECT_TRUE(hatch->IsDelivering());
    Problems();
}

// A doorway busy with someone else is left busy when the hatch is switched off.
TEST_F(Hatch, SwitchedOffIdleItLeavesAnotherUserOfTheDoorAlone) {
    door->isBusy = true;
    hatch->sceneObject().SetActive(false);
    EXPECT_TRUE(door->isBusy);
}

// A tray whose group has sub-groups delivers one of them; dishes from earlier trays that nobody
// uses are taken back beyond maxLooseDishes, the oldest first.
TEST_F(Place, SubGroupTraysAndTheBoundOnLooseDishes) {
    auto sub = [](const std::string& n) {
        return R"({"name": "Sub)" + n + R"(", "id": "sub)" + n + R"(", "active": false, "components": [
              {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}, {"type": "InputPriorityTarget"},
              {"type": "ObjectGroupRandom", "slots": [{"ref": "slot)" + n + R"("}], "objects": {"data": [{"ref": "dish)" + n + R"("}]}}],
            "children": [{"name": "Slot", "id": "slot)" + n + R"("},
                         {"name": "Dish)" + n + R"(", "id": "dish)" + n + R"(", "active": false,
                          "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.5]},
                                         {"type": "DraggableTransform", "parentToRootOnSelect": true}]}]})";
    };
    w.Load(R"({"name": "Hatch", "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1]},
        {"type": "FoodDelivery", "foodItems": [{"ref": "menu"}], "foodGroups": [{"ref": "trays"}], "delay": 0.1, "leaveDelay": 0.1,
         "maxLooseDishes": 2}],
      "children": [
        {"name": "Menu", "id": "menu"},
        {"name": "Trays", "id": "trays", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "ObjectGroupRandom", "objects": {"data": [{"ref": "subA"}, {"ref": "subB"}]}}],
         "children": [)" + sub("A") + ", " + sub("B") + "]}]}");
    w.Step();
    auto& hatch = w.Get<FoodDelivery>("Hatch");
    std::vector<Handle<SceneObject>> dishes;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Tap(0.5f, 0.0f);
        w.StepSeconds(0.15f);
        SceneObject* tray = hatch.foodGroupClone.Get();
        ASSERT_NE(tray, nullptr);
        EXPECT_TRUE(tray->name == "SubA" || tray->name == "SubB") << tray->name;
        EXPECT_EQ(tray->transform().parent(), &w.Object("Hatch/Trays").transform()) << "beside the sub-groups";
        EXPECT_LE(hatch.LooseDishCount(), 2u);
        Tap(0.0f, 3.0f, false);
        dishes.emplace_back(Held());
        Release(0.0f, 3.0f);
        w.StepSeconds(0.2f);
        ASSERT_FALSE(hatch.IsDelivering()) << "the tray was emptied";
    }
    EXPECT_FALSE(dishes[0]) << "the oldest unused dishes were taken back";
    EXPECT_FALSE(dishes[1]);
    EXPECT_TRUE(dishes[2] && dishes[3] && dishes[4]) << "the last tray's dish joins the others at the next order";
    Problems();
}

// ---- The watering can -----------------------------------------------------------------------------

namespace {

struct Can : Place {
    WaterCan* can = nullptr;
    ParticleSystem* water = nullptr;
    AudioSource* sound = nullptr;
    Vec2 finger{0.0f};

    Can() {
        w.Load(R"({"template": "templates/street/watering_can.json", "transform": {"position": [0, 2, 0]}})");
        w.Step(20);
        can = &w.Get<WaterCan>("WateringCan");
        water = can->water.Get();
        sound = can->audio.Get();
    }
    float Angle() {
        const float z = can->transform().localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    void MoveTo(Vec2 to, int frames = 10) {
        const Vec2 from = finger;
        for (int i = 1; i <= frames; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / frames);
            in.FingerMove(0, Px(finger.x, finger.y));
            w.Step();
        }
    }
};

}  // namespace

// Picked up on the floor it stays upright; lifted above the floor's back edge to half a unit or
// more it tips to 45 degrees and then pours; carried lower again it goes on pouring, and the water
// lands on the floor point under it; let go, it stops and tips back in half the time.
TEST_F(Can, ItTiltsAndPoursOnlyWhenHeldHighEnoughAndTipsBackWhenLetGo) {
    finger = Vec2(0.1f, 2.25f);
    in.FingerDown(0, Px(finger.x, finger.y));
    w.Step();
    MoveTo({0.1f, 3.0f});
    w.Step(30);
    ASSERT_TRUE(can->IsHeld());
    EXPECT_LT(can->physicsObject->height, WaterCan::kMinHeight);
    EXPECT_FALSE(can->IsTilting());
    EXPECT_FALSE(can->IsPouring());
    EXPECT_NEAR(Angle(), 0.0f, 1e-3f);

    MoveTo({0.1f, 5.0f});
    w.Step(2);
    ASSERT_GE(can->physicsObject->height, WaterCan::kMinHeight);
    EXPECT_TRUE(can->IsTilting());
    EXPECT_FALSE(can->IsPouring()) << "the water comes once it has tipped";
    w.StepSeconds(0.27f);
    EXPECT_NEAR(Angle(), 45.0f, 1e-2f);
    EXPECT_TRUE(can->IsPouring());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(can->waterFloor->position().y, can->physicsObject->fallingOntoPosition.y, 1e-4f);
    EXPECT_NEAR(can->waterFloor->eulerAngles().z, 0.0f, 1e-3f) << "the water's floor stays level";

    MoveTo({0.1f, 3.0f});
    w.StepSeconds(0.5f);
    EXPECT_LT(can->physicsObject->height, WaterCan::kMinHeight);
    EXPECT_TRUE(can->IsPouring()) << "held lower, it keeps pouring";
    EXPECT_GT(water->particleCount(), 0);

    Release(finger.x, finger.y);
    w.Step();  // the can is let go after this frame's updates, and stops in the next
    EXPECT_FALSE(can->IsPouring());
    EXPECT_TRUE(sound->isPaused());
    w.StepSeconds(0.07f);
    EXPECT_GT(Angle(), 1.0f);
    w.StepSeconds(0.07f);
    EXPECT_NEAR(Angle(), 0.0f, 1e-2f);
    Problems();
}

// ---- The tree -------------------------------------------------------------------------------------

namespace {

struct Tree : Place {
    WaterTreeTarget* tree = nullptr;
    ObjectGroup* fruit = nullptr;
    std::vector<SceneObject*> visuals;

    Tree() {
        w.Load(R"({"template": "templates/street/tree.json"})");
        w.Step();
        tree = &w.Get<WaterTreeTarget>("Tree/WaterTarget");
        fruit = tree->group.Get();
        for (const auto& v : fruit->orderedContent[0].visuals) visuals.push_back(v.Get());
    }
};

}  // namespace

// Watered with three apples missing, they grow back one after the other: after 1, 1.035 and
// 1.0665 seconds each begins to grow, and a quarter of a second later it is full size. The
// growing tree ignores more water (a fourth apple picked meanwhile stays missing) until the
// last one has grown.
TEST_F(Tree, WaterGrowsTheMissingFruitWithGrowingDelays) {
    w.frameTime = 0.001f;
    for (int i : {1, 3, 4}) visuals[i]->SetActive(false);
    tree->AddWater();
    EXPECT_TRUE(tree->isGrowing);
    std::vector<float> began(visuals.size(), -1.0f);
    float t = 0.0f;
    bool fourthPicked = false;
    while (t < 1.5f) {
        w.Step();
        t += w.frameTime;
        for (size_t i = 0; i < visuals.size(); ++i)
            if (began[i] < 0.0f && visuals[i]->transform().localScale().x > 0.0f && visuals[i]->activeSelf()) began[i] = t;
        if (!fourthPicked && t > 0.5f) {
            visuals[0]->SetActive(false);
            tree->AddWater();
            fourthPicked = true;
        }
    }
    EXPECT_NEAR(began[1], 1.0f, 0.003f);
    EXPECT_NEAR(began[3], 1.035f, 0.003f);
    EXPECT_NEAR(began[4], 1.0665f, 0.003f);
    for (int i : {1, 3, 4}) EXPECT_FLOAT_EQ(visuals[i]->transform().localScale().x, 1.0f);
    EXPECT_FALSE(tree->isGrowing);
    EXPECT_FALSE(visuals[0]->activeSelf()) << "water while it grew was ignored";

    w.frameTime = 1.0f / 60.0f;
    tree->AddWater();
    w.StepSeconds(1.3f);
    EXPECT_TRUE(visuals[0]->activeSelf());
    EXPECT_TRUE(fruit->IsFull());
    tree->AddWater();
    EXPECT_FALSE(tree->isGrowing) << "a full tree ignores water";
    Problems();
}

// Water hitting an object waters it only when it is named "WaterTarget" and is a tree.
TEST_F(Tree, OnlyTheNamedTargetIsWatered) {
    w.Load(R"({"name": "Water", "components": [{"type": "ParticleSystem"}, {"type": "WaterTreeHandler"}]})");
    w.Step();
    auto& handler = w.Get<WaterTreeHandler>("Water");
    SceneObject& target = tree->sceneObject();
    visuals[2]->SetActive(false);
    target.name = "Crown";
    handler.OnParticleCollision(*handler.system, target);
    EXPECT_FALSE(tree->isGrowing);
    handler.OnParticleCollision(*handler.system, w.Object("Water"));
    target.name = "WaterTarget";
    handler.OnParticleCollision(*handler.system, target);
    EXPECT_TRUE(tree->isGrowing);
}
