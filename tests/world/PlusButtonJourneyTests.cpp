// Journeys with the plus button on the real street: characters left in two venues and far along
// the street are gathered into view one per frame, each on its own place; pressed in a venue it
// brings everyone in; a toy lying on its area keeps it from being pressed. Also the street by
// night: the lamps light group by group and go out at once by day, a section scrolled into view
// at night shows its lamps lit, and the sun/moon button stays in the street's sky and is gone
// inside a venue.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Ui.h"
#include "world/DayNight.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"
#include "world/PlusButton.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::DayNight;
using Zelvo::Game::DoorConnections;
using Zelvo::Game::Doorway;
using Zelvo::Game::EDoor;
using Zelvo::Game::PlusButton;
using Zelvo::Testing::TestWorld;

namespace {

struct StreetByDayAndNight : ::testing::Test {
    TestWorld w;
    PlusButton* plus = nullptr;
    UiButton* button = nullptr;
    StreetByDayAndNight() {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
        plus = &w.Get<PlusButton>("Main Camera/PlusArea");
        button = plus->button.Get();
    }
    std::vector<Character*> All() {
        std::vector<Character*> out;
        Zelvo::Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) { out.push_back(&c); });
        return out;
    }
    DoorConnections& Doors() { return w.Get<DoorConnections>("Systems"); }
    // Puts the character into the venue behind `door`, the way a passage ends.
    void SendInto(Character& c, EDoor door) {
        Doorway::MoveCharacterToRoom(c, c.GetContainer(), Doors().GetDoorway(door, true), Doors().GetDoorway(door, false), true);
    }
    static bool InView(Character& c) {
        const float x = Camera::Main()->WorldToViewportPoint(c.transform().position()).x;
        return c.sceneObject().activeInHierarchy() && x >= 0.0f && x <= 1.0f;
    }
};

}  // namespace

TEST_F(StreetByDayAndNight, TheButtonAppearsFreeAndGathersEveryoneFromTwoVenuesAndFarAwayOnePerFrame) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->sceneObject().activeInHierarchy()) << "shown once the intro is over";
    EXPECT_TRUE(plus->isEnabled) << "nothing lies on its area";

    // Everyone in view: a press moves nobody and plays nothing.
    button->Click();
    w.StepSeconds(0.5f);
    SceneObject& audio = w.Object("Audio");
    EXPECT_FALSE(DoorTest::Playing(audio, "Teleport"));

    std::vector<Character*> all = All();
    ASSERT_EQ(all.size(), 5u);
    SendInto(*all[0], EDoor::Cafe);
    SendInto(*all[1], EDoor::Cafe);
    SendInto(*all[2], EDoor::Supermarket);
    SendInto(*all[3], EDoor::Supermarket);
    // Far along the street: the room reaches that far once the street is long.
    w.Get<BoxCollider2D>("Street/Room").setSize({200, 4});
    all[4]->container->setPosition({40, 1, 0});
    w.Step(10);
    for (Character* c : all) EXPECT_FALSE(InView(*c)) << c->sceneObject().name;

    auto onAPlace = [&](Character& c) {
        // Back on the street: under its root, or already on the section below it.
        if (c.container->root() != &w.Object("Street").transform()) return false;
        for (const auto& n : plus->nodes)
            if (glm::distance(n->position(), c.container->position()) < 1e-3f) return true;
        return false;
    };
    button->Click();
    std::vector<uint64_t> arrived(all.size(), 0);
    bool teleportBeforeLast = false;
    for (int frame = 0; frame < 60; ++frame) {
        w.Step();
        for (size_t i = 0; i < all.size(); ++i)
            if (!arrived[i] && onAPlace(*all[i]))
                arrived[i] = w.world.time().frameCount;
        const bool allHere = std::all_of(arrived.begin(), arrived.end(), [](uint64_t f) { return f != 0; });
        if (!allHere && DoorTest::Playing(audio, "Teleport")) teleportBeforeLast = true;
    }
    std::set<uint64_t> frames(arrived.begin(), arrived.end());
    EXPECT_EQ(frames.size(), all.size()) << "one per frame";
    EXPECT_EQ(*frames.rbegin() - *frames.begin(), all.size() - 1) << "frame after frame";
    EXPECT_FALSE(teleportBeforeLast);

    std::set<std::pair<long, long>> places;
    w.StepSeconds(1.0f);
    for (Character* c : all) {
        SCOPED_TRACE(c->sceneObject().name);
        EXPECT_TRUE(InView(*c));
        EXPECT_TRUE(onAPlace(*c)) << "on one of the places near the button";
        const Vec3 p = c->container->position();
        places.insert({std::lround(p.x * 100), std::lround(p.y * 100)});
        EXPECT_TRUE(c->IsFree());
        EXPECT_LE(c->height, 0.0f) << "on the ground";
    }
    EXPECT_EQ(places.size(), all.size()) << "each on its own place";
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST_F(StreetByDayAndNight, PressedInAVenueItBringsEveryoneIntoThatVenue) {
    std::vector<Character*> all = All();
    SendInto(*all[0], EDoor::Cafe);
    SendInto(*all[1], EDoor::Restaurant);
    Doors().OpenDoor(EDoor::Supermarket, false);
    w.Step(5);
    button->Click();
    w.StepSeconds(1.5f);
    const Transform& supermarket = w.Object("Supermarket").transform();
    for (Character* c : all) {
        EXPECT_EQ(c->transform().root(), &supermarket) << c->sceneObject().name;
        EXPECT_TRUE(c->sceneObject().activeInHierarchy()) << c->sceneObject().name;
    }
}

TEST_F(StreetByDayAndNight, AToyLyingOnItsAreaKeepsTheButtonFromBeingPressed) {
    std::vector<Character*> all = All();
    SendInto(*all[0], EDoor::Cafe);
    w.Step(3);
    SceneObject& teddy = w.Object("Street/Home/Teddy");
    teddy.transform().setPosition(plus->transform().position() + Vec3(0, 0, 0.5f));
    w.Step(10);
    EXPECT_FALSE(plus->isEnabled);
    EXPECT_FALSE(button->interactable);
    button->Click();
    w.StepSeconds(1.0f);
    EXPECT_FALSE(all[0]->sceneObject().activeInHierarchy()) << "still in the café";

    teddy.transform().setPosition({-1, 1, 0});
    w.Step(10);
    EXPECT_TRUE(plus->isEnabled);
    button->Click();
    w.StepSeconds(1.0f);
    EXPECT_TRUE(InView(*all[0]));
}

TEST_F(StreetByDayAndNight, NightLightsTheLampsGroupByGroupAndDayPutsThemOutAtOnce) {
    auto& sunMoon = w.Get<DayNight>("Street/CameraRig/SunMoon");
    const std::string lamps = "Street/Home/Looks/Lamps/";
    auto lit = [&](int i) { return w.Object(lamps + "Lamp" + std::to_string(i) + "/Light").activeSelf(); };
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(lit(i));
    const Color day = Camera::Main()->backgroundColor;

    DoorTest::Hands hands{w};
    hands.Tap(sunMoon.transform().position());
    EXPECT_FALSE(DayNight::isDay());
    EXPECT_NE(Camera::Main()->backgroundColor, day);
    std::vector<double> on(4, -1);
    const double night = w.world.time().time;
    for (int frame = 0; frame < 3 * 60; ++frame) {
        w.Step();
        for (int i = 0; i < 4; ++i)
            if (on[i] < 0 && lit(i)) on[i] = w.world.time().time - night;
    }
    for (int i = 0; i < 4; ++i) ASSERT_GE(on[i], 0.0) << "lamp " << i;
    // The middle group (lamps 1 and 2) first, then the outer one (0 and 3), each lamp after the other.
    EXPECT_LT(on[1], on[2]);
    EXPECT_LT(on[2], on[0]);
    EXPECT_LT(on[0], on[3]);

    hands.Tap(sunMoon.transform().position());
    hands.Tap(sunMoon.transform().position());  // night again, and day halfway through
    w.StepSeconds(0.9f);
    hands.Tap(sunMoon.transform().position());
    EXPECT_TRUE(DayNight::isDay());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(lit(i)) << "all out at once";
    EXPECT_EQ(Camera::Main()->backgroundColor, day);
}

// Night falls while the view is on Home: Garage, two sections away, keeps its looks off (a
// section's neighbours get theirs ready before they come into view). The view dragged two
// sections along, Garage shows every lamp lit from the frame its looks come on; the sun/moon
// button went along in the sky. Inside a venue the button is gone and a touch where it stood changes nothing.
TEST_F(StreetByDayAndNight, ASectionScrolledIntoViewAtNightShowsItsLampsLitAndTheButtonStaysOnTheStreet) {
    SceneObject& sunMoon = w.Object("Street/CameraRig/SunMoon");
    SceneObject& looks = w.Object("Street/Garage/Looks");
    std::vector<SceneObject*> lights;
    for (const auto& lamp : looks.transform().Find("Lamps")->sceneObject().children())
        lights.push_back(&lamp->transform().Find("Light")->sceneObject());
    ASSERT_FALSE(lights.empty());
    ASSERT_FALSE(looks.activeSelf()) << "Garage's looks start off";
    const Vec3 sunOnScreen = Camera::Main()->WorldToViewportPoint(sunMoon.transform().position());

    DoorTest::Hands hands{w};
    hands.Tap(sunMoon.transform().position());
    ASSERT_FALSE(DayNight::isDay());
    w.StepSeconds(3.0f);

    // Strokes of the finger leftwards across the sky, a frame at a time, watching Garage come in.
    InputService& in = hands.Input();
    bool cameIntoView = false;
    for (int stroke = 0; stroke < 4; ++stroke) {
        const Vec2 from(1638.4f, 1300.0f);
        in.FingerDown(0, from);
        w.Step();
        for (int i = 1; i <= 24; ++i) {
            in.FingerMove(0, from - Vec2(1228.8f * (i / 24.0f), 0.0f));
            w.Step();
            if (!looks.activeInHierarchy()) continue;
            cameIntoView = true;
            for (SceneObject* light : lights) ASSERT_TRUE(light->activeSelf()) << light->Path() << " lit on coming into view";
        }
        in.FingerUp(0, from - Vec2(1228.8f, 0.0f));
        w.Step(10);
    }
    ASSERT_TRUE(cameIntoView);
    EXPECT_GT(Camera::Main()->transform().position().x, 28.0f) << "the view is on Garage";
    for (SceneObject* light : lights) EXPECT_TRUE(light->activeInHierarchy()) << light->Path();
    const Vec3 sunNow = Camera::Main()->WorldToViewportPoint(sunMoon.transform().position());
    EXPECT_NEAR(sunNow.x, sunOnScreen.x, 1e-3f) << "the button stays in view";
    EXPECT_NEAR(sunNow.y, sunOnScreen.y, 1e-3f);

    Doors().OpenDoor(EDoor::Cafe, false);
    w.Step(5);
    EXPECT_FALSE(sunMoon.activeInHierarchy()) << "not shown inside a venue";
    const Vec3 whereItWas = Camera::Main()->ViewportToWorldPoint(sunOnScreen);
    hands.Tap(whereItWas);
    EXPECT_FALSE(DayNight::isDay()) << "not pressable inside a venue";
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}
