// The garage on the real street: a car taken out, two characters seated in it, the car flung along
// the road (it rolls on and slows to a stop, its engine running, then idling), held by the road
// under a small upward pull and lifted by a larger one, and parked again in the open garage, where
// its passengers get out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "platform/render/DrawOrder.h"
#include "platform/ui/Ui.h"
#include "venues/garage/Car.h"
#include "venues/garage/Garage.h"
#include "world/PlusButton.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Car;
using Zelvo::Game::Character;
using Zelvo::Game::Garage;
using Zelvo::Game::PlusButton;
using Zelvo::Testing::TestWorld;

namespace {

struct GarageOnTheStreet : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};
    Vec3 finger{0.0f};

    void SetUp() override {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
    }
    Garage& TheGarage() {
        auto all = w.Object("Street").GetComponentsInChildren<Garage>(true);
        EXPECT_EQ(all.size(), 1u);
        return *all.front();
    }
    Vec3 Middle() { return TheGarage().collider->bounds().center; }
    void Down(Vec3 at) {
        finger = at;
        hands.Input().FingerDown(0, DoorTest::Hands::Px(finger));
        w.Step();
    }
    void MoveTo(Vec3 to, int frames) {
        const Vec3 from = finger;
        for (int i = 1; i <= frames; ++i) {
            finger = from + (to - from) * (float(i) / frames);
            hands.Input().FingerMove(0, DoorTest::Hands::Px(finger));
            w.Step();
        }
    }
    void Up() {
        hands.Input().FingerUp(0, DoorTest::Hands::Px(finger));
        w.Step();
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
    std::vector<Character*> Characters() {
        std::vector<Character*> out;
        Zelvo::Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) { out.push_back(&c); });
        return out;
    }
};

}  // namespace

TEST_F(GarageOnTheStreet, ACarTakenOutCarriesTwoCharactersRollsOnAndParksAgain) {
    hands.ViewTo(Middle().x + 3.0f);
    Garage& garage = TheGarage();
    hands.Tap(Middle());
    ASSERT_TRUE(StepUntil([&] { return garage.IsOpen(); }, 2.0f));
    Car& car = *garage.activeCar->GetComponent<Car>();
    const float road = car.transform().position().y;

    // Out of the garage and along the road, set down gently a few units to the right.
    Down(car.collider()->bounds().center);
    MoveTo(finger + Vec3(5.0f, 0, 0), 40);
    MoveTo(finger + Vec3(0.05f, 0, 0), 10);
    Up();
    ASSERT_TRUE(StepUntil([&] { return car.speed == 0.0f; }, 3.0f));
    EXPECT_NEAR(car.transform().position().y, road, 0.02f);
    ASSERT_TRUE(StepUntil([&] { return !garage.IsOpen(); }, 3.0f)) << "the door rolls down by itself";

    // Everyone to the garage (the plus button), then two of them let go over the car.
    w.Get<PlusButton>("Main Camera/PlusArea").button->Click();
    w.StepSeconds(1.5f);
    std::vector<Character*> all = Characters();
    ASSERT_GE(all.size(), 2u);
    Zelvo::Core::Seats& seats = *car.seats;
    for (int i = 0; i < 2; ++i) {
        Character& c = *all[i];
        Down(c.GetCollider()->bounds().center);
        MoveTo(car.transform().position() + Vec3(i == 0 ? -0.8f : 0.5f, 1.8f, 0), 30);
        Up();
        ASSERT_TRUE(StepUntil([&] { return c.transform().parent() && c.transform().parent()->parent() == &car.transform(); }, 2.0f))
            << c.sceneObject().name << " takes a seat";
        EXPECT_TRUE(car.audio->hasEngineStarted()) << "the first passenger starts the engine";
    }
    EXPECT_FALSE(seats.IsAllSeatsFree());
    w.StepSeconds(2.0f);
    EXPECT_TRUE(car.audio->audioIdle->isPlaying());
    EXPECT_FALSE(car.audio->isEngineRunning());

    // Flung along the road with a slight upward pull: it stays on the road, rolls on with its
    // passengers, running, slows to a stop and idles again.
    const Vec3 seated = all[0]->transform().position() - car.transform().position();
    Down(car.collider()->bounds().center);
    MoveTo(finger + Vec3(3.0f, 0.8f, 0), 20);
    EXPECT_NEAR(car.transform().position().y, road, 0.02f) << "a pull of less than a unit keeps it on the road";
    Up();
    const float flung = car.speed;
    EXPECT_GT(flung, 1.0f);
    const float from = car.transform().position().x;
    w.StepSeconds(0.7f);
    EXPECT_TRUE(car.audio->isEngineRunning());
    EXPECT_LT(car.speed, flung);
    ASSERT_TRUE(StepUntil([&] { return car.speed == 0.0f; }, 10.0f));
    EXPECT_GT(car.transform().position().x - from, 0.5f * flung * flung / car.slowFactor - 0.2f);
    EXPECT_NEAR(car.transform().position().y, road, 0.02f);
    EXPECT_NEAR(glm::distance(all[0]->transform().position() - car.transform().position(), seated), 0.0f, 1e-3f)
        << "the passengers ride along";
    w.StepSeconds(0.7f);
    EXPECT_FALSE(car.audio->isEngineRunning());
    EXPECT_TRUE(car.audio->audioIdle->isPlaying()) << "idling once it stands";

    // A pull of more than a unit lifts it off the road; carried into the opened garage and let go
    // there, it is parked and its passengers get out.
    hands.Tap(Middle() + Vec3(2.3f, 1.0f, 0));
    ASSERT_TRUE(StepUntil([&] { return garage.IsOpen(); }, 2.0f));
    Down(car.collider()->bounds().center);
    MoveTo(finger + Vec3(0, 1.6f, 0), 16);
    w.Step(3);
    EXPECT_GT(car.physicsObject()->height, 0.4f) << "lifted";
    EXPECT_TRUE(IsDrawnLifted(car.sceneObject())) << "carried, it is drawn in front of what it passes";
    MoveTo(Middle() + Vec3(0.3f, -0.4f, 0), 40);
    Up();
    EXPECT_TRUE(garage.IsInGarage(car.sceneObject()));
    EXPECT_EQ(garage.activeCar.Get(), &car.sceneObject());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(all[i]->IsFree()) << all[i]->sceneObject().name << " gets out";
    EXPECT_TRUE(seats.IsAllSeatsFree());
    ASSERT_TRUE(StepUntil([&] { return !car.audio->hasEngineStarted(); }, 1.5f)) << "the engine stops";
    w.StepSeconds(1.0f);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(all[i]->isGrounded()) << all[i]->sceneObject().name;
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}
