// Journeys through the doors of the real street: every venue entered and left by a character
// carried along the street to its door, the lock during a passage, doors touched open and walked
// through by the screenshot scripts, two guests in two slots, and what a character holds and
// wears kept on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "foundation/RootScene.h"
#include "input/InputManager.h"
#include "items/ItemClothing.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsRoom.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Core::InputManager;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Game::Character;
using Zelvo::Game::DoorConnections;
using Zelvo::Game::DoorContent;
using Zelvo::Game::EDoor;
using Zelvo::Game::Doorway;
using Zelvo::Game::EClothing;
using Zelvo::Game::ItemClothingDropTarget;
using Zelvo::Game::ItemHoldable;
using Zelvo::Testing::TestWorld;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "scripts";

struct Venue {
    const char* place;  // the screenshot script's and the template folder's name
    const char* root;   // the venue's content root
    EDoor door;
};
const Venue kVenues[] = {{"restaurant", "Restaurant", EDoor::Restaurant},
                         {"cafe", "Cafe", EDoor::Cafe},
                         {"fashion", "Fashion", EDoor::Fashion},
                         {"supermarket", "Supermarket", EDoor::Supermarket},
                         {"studio", "Studio", EDoor::Studio}};

struct Town {
    TestWorld w;
    DoorTest::Hands hands{w};
    Town() {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
    }
    Character& Named(const std::string& name) {
        for (Zelvo::Game::ICharacter* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) return *dynamic_cast<Character*>(c);
        throw std::runtime_error("no character " + name);
    }
    // The doors as the street's door connections know them, wherever the fronts stand.
    DoorConnections& Doors() { return w.Get<DoorConnections>("Systems"); }
    Doorway& StreetDoor(const Venue& v) { return *Doors().GetDoorway(v.door, true); }
    Doorway& Exit(const Venue& v) { return *Doors().GetDoorway(v.door, false); }
    std::string FrontPath(const Venue& v) { return StreetDoor(v).sceneObject().Path(); }
    bool Inside(const Venue& v) { return w.Object(v.root).activeSelf() && !w.Object("Street").activeSelf(); }
    bool OnTheStreet() {
        for (const Venue& v : kVenues)
            if (w.Object(v.root).activeSelf()) return false;
        return w.Object("Street").activeSelf();
    }
    // Where a finger lets go of a character so that it lands in the door: the door look's middle.
    Vec3 InTheDoor(const Venue& v) {
        return w.Object(FrontPath(v) + "/DoorClosed").transform().position() + Vec3(0, 0.8f, 0);
    }
    Vec3 InTheExitArea(const Venue& v) { return Exit(v).collider()->bounds().center; }
    static Vec3 Head(Character& c) { return {c.GetCenter().x, c.GetCollider()->bounds().Max().y - 0.15f, 0.0f}; }
    // Carries a character so that its centre arrives at `to`, taking it by its head, which nothing
    // it holds or stands behind covers (a touch picks what is drawn on top).
    void CarryCharacter(Character& c, Vec3 to, int frames) {
        const Vec3 head = Head(c);
        hands.Carry(head, to + (head - c.GetCenter()), frames);
    }
    // Carries a character in view to the door of `v`, along the street when the door is out of
    // view (the view follows it held at the screen's edge).
    void CarryCharacterToDoor(Character& c, const Venue& v) {
        const Vec3 head = Head(c), grip = head - c.GetCenter();
        ASSERT_TRUE(hands.CarryAlong(head, [&] { return InTheDoor(v) + grip; })) << "the view followed to the door";
    }
    // Strokes of a finger across the sky until the view is near `p`.
    void ScrollTo(Vec3 p) {
        constexpr float kPixelsPerUnit = 153.6f;
        for (int stroke = 0; stroke < 40; ++stroke) {
            const float away = p.x - Camera::Main()->transform().position().x;
            if (std::abs(away) < 3.0f) return;
            const float dx = std::clamp(-away * kPixelsPerUnit, -1400.0f, 1400.0f);
            const Vec2 from(dx > 0 ? 300.0f : 1748.0f, 1300.0f);
            hands.Input().FingerDown(0, from);
            w.Step();
            for (int i = 1; i <= 20; ++i) {
                hands.Input().FingerMove(0, from + Vec2(dx * (i / 20.0f), 0.0f));
                w.Step();
            }
            hands.Input().FingerUp(0, from + Vec2(dx, 0.0f));
            w.Step(10);
        }
        FAIL() << "the view did not come near x " << p.x;
    }
    // Steps until `done` or the seconds are up.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) w.Step();
        return done();
    }
    void ExpectNoProblems() { EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front(); }
};

struct StreetDoors : ::testing::Test, Town {};

}  // namespace

// Bird3 let go in each street door ends inside that venue in an exit slot, input unlocked and the
// street off; let go in the exit area it comes back to a slot of the same street door.
TEST_F(StreetDoors, EachDoorLeadsIntoItsVenueAndTheExitBackToTheSameDoor) {
    Character& bird = Named("Bird3");
    for (const Venue& v : kVenues) {
        SCOPED_TRACE(v.root);
        // The door area is where the door is drawn.
        const Bounds area = StreetDoor(v).collider()->bounds();
        EXPECT_NEAR(area.center.x, w.Object(FrontPath(v) + "/DoorClosed").transform().position().x, 1e-3f);

        CarryCharacterToDoor(bird, v);
        ASSERT_TRUE(StepUntil([&] { return Inside(v); }, 4.0f)) << "walked in";
        EXPECT_FALSE(InputManager::GetIsLocked());
        EXPECT_EQ(Camera::Main()->transform().position(), Zelvo::Game::RootScene::kHiddenCameraPosition);
        EXPECT_EQ(DoorTest::ContainerPlace(bird).rfind(std::string(v.root) + "/Exit/Slot", 0), 0u) << DoorTest::ContainerPlace(bird);
        w.Step(5);
        EXPECT_EQ(PhysicsRoom::Active(), &w.Get<PhysicsRoom>(std::string(v.root) + "/Room"));
        EXPECT_TRUE(DoorContent::Open() && DoorContent::Open()->sceneObject().name == v.root);
        EXPECT_TRUE(bird.sceneObject().activeInHierarchy());

        CarryCharacter(bird, InTheExitArea(v), 25);
        ASSERT_TRUE(StepUntil([&] { return OnTheStreet(); }, 3.0f)) << "came out";
        EXPECT_EQ(DoorTest::ContainerPlace(bird).rfind(FrontPath(v) + "/Slot", 0), 0u) << DoorTest::ContainerPlace(bird);
        EXPECT_NEAR(Camera::Main()->transform().position().y, 4.6f, 1e-4f);
        w.Step(5);
        EXPECT_EQ(PhysicsRoom::Active(), &w.Get<PhysicsRoom>("Street/Room"));
    }
    ExpectNoProblems();
}

// While the wolf walks into the café, a second finger on the pig picks up nothing.
TEST_F(StreetDoors, ASecondFingerPicksUpNothingDuringAPassage) {
    const Venue& cafe = kVenues[1];
    hands.Carry(Named("Wolf").GetCenter(), InTheDoor(cafe), 25);
    w.Step(3);
    ASSERT_TRUE(InputManager::GetIsLocked());
    Character& pig = Named("Pig");
    hands.Input().FingerDown(1, DoorTest::Hands::Px(pig.GetCenter()));
    w.Step(5);
    EXPECT_EQ(InputManager::GetMainSelectObject(), nullptr);
    EXPECT_LE(pig.height, 0.0f);
    hands.Input().FingerUp(1);
    EXPECT_TRUE(StepUntil([&] { return Inside(cafe); }, 3.0f));
    EXPECT_EQ(DoorTest::ContainerPlace(pig), "Street/Home") << "the pig stayed on the street";
}

// The screenshot scripts scroll the street to a door (when it is not on Home), touch it open and
// touch it again: the view goes into the venue with nobody taken along. A touch on the exit brings the view back; a door touched once closes again.
TEST(StreetDoorScripts, TheScreenshotScriptsTouchTheirWayIntoEachVenue) {
    for (const Venue& v : kVenues) {
        SCOPED_TRACE(v.root);
        Town t;  // the scripts count frames from the start
        PlayTouchScript(t.w.world, kScripts / (std::string("enter_") + v.place + ".json"));
        EXPECT_TRUE(t.StepUntil([&] { return t.Inside(v); }, 4.0f));
        t.w.Step(10);
        t.hands.Tap(t.InTheExitArea(v));
        // A venue may hold the way out for a moment to wind down (the studio stops its party).
        EXPECT_TRUE(t.StepUntil([&] { return t.OnTheStreet(); }, 0.5f));
        EXPECT_FALSE(t.StreetDoor(v).IsDoorOpen());
        for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"})
            EXPECT_EQ(DoorTest::ContainerPlace(t.Named(name)), "Street/Home") << "nobody was taken along";
        t.ExpectNoProblems();
    }
}

// A door touched once opens, and closes by itself after its autoCloseTime.
TEST_F(StreetDoors, ATouchedDoorClosesByItself) {
    const Venue& studio = kVenues[4];
    hands.Tap(InTheDoor(studio));
    EXPECT_TRUE(StreetDoor(studio).IsDoorOpen());
    w.StepSeconds(StreetDoor(studio).autoCloseTime - 0.1f);
    EXPECT_TRUE(StreetDoor(studio).IsDoorOpen());
    w.StepSeconds(0.2f);
    EXPECT_FALSE(StreetDoor(studio).IsDoorOpen());
    EXPECT_TRUE(OnTheStreet());
}

// Bird1 walks into the supermarket and the view comes back by touch; Bird2 follows it in: the two
// stand in two different exit slots.
TEST_F(StreetDoors, TwoCharactersTakenInFillTwoSlots) {
    const Venue& shop = kVenues[3];
    CarryCharacterToDoor(Named("Bird1"), shop);
    ASSERT_TRUE(StepUntil([&] { return Inside(shop); }, 4.0f));
    w.Step(10);
    hands.Tap(InTheExitArea(shop));
    ASSERT_TRUE(OnTheStreet());
    ScrollTo(Named("Bird2").GetCenter());  // back to Home, where Bird2 stayed
    CarryCharacterToDoor(Named("Bird2"), shop);
    ASSERT_TRUE(StepUntil([&] { return Inside(shop); }, 4.0f));
    const std::string one = DoorTest::ContainerPlace(Named("Bird1")), two = DoorTest::ContainerPlace(Named("Bird2"));
    EXPECT_EQ(one.rfind("Supermarket/Exit/Slot", 0), 0u) << one;
    EXPECT_EQ(two.rfind("Supermarket/Exit/Slot", 0), 0u) << two;
    EXPECT_NE(one, two);
    ExpectNoProblems();
}

// All five characters walk into the supermarket one after another: each stands in a slot of its
// own (there were three, and the fourth logged "Failed to get free slot!").
TEST_F(StreetDoors, EveryCharacterTakenInStandsInASlotOfItsOwn) {
    const Venue& shop = kVenues[3];
    std::set<std::string> places;
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"}) {
        SCOPED_TRACE(name);
        if (!OnTheStreet()) {
            hands.Tap(InTheExitArea(shop));
            ASSERT_TRUE(OnTheStreet());
        }
        hands.Carry(Named(name).GetCenter(), InTheDoor(shop), 25);
        ASSERT_TRUE(StepUntil([&] { return Inside(shop); }, 4.0f));
        w.Step(10);
        places.insert(DoorTest::ContainerPlace(Named(name)));
    }
    EXPECT_EQ(places.size(), 5u);
    for (const std::string& p : places) EXPECT_EQ(p.rfind("Supermarket/Exit/Slot", 0), 0u) << p;
    ExpectNoProblems();
}

// The wolf puts on the top hat and takes the teddy, walks into the fashion booth and comes back:
// it wears and holds them all the way.
TEST_F(StreetDoors, ACharacterKeepsWhatItWearsAndHoldsThroughAPassage) {
    Character& wolf = Named("Wolf");
    auto& clothes = *wolf.sceneObject().GetComponent<ItemClothingDropTarget>();
    SceneObject& hat = *w.world.Find("Street/Home/ClothesRack/Items/TopHat");
    hands.Carry(hat.transform().position() + Vec3(0, 0.1f, 0), wolf.GetCenter() + Vec3(0, 0.6f, 0), 40);
    w.StepSeconds(1.5f);
    ASSERT_EQ(clothes.Worn(EClothing::Head).rfind("Hat_Top", 0), 0u);
    ItemHoldable& teddy = w.Get<ItemHoldable>("Street/Home/Teddy");
    hands.Carry(teddy.transform().position() + Vec3(0, 0.2f, 0), wolf.GetCenter(), 40);
    w.StepSeconds(1.0f);
    ASSERT_TRUE(teddy.IsHeld());

    const Venue& fashion = kVenues[2];
    CarryCharacterToDoor(wolf, fashion);
    ASSERT_TRUE(StepUntil([&] { return Inside(fashion); }, 4.0f));
    w.Step(10);
    EXPECT_EQ(clothes.Worn(EClothing::Head).rfind("Hat_Top", 0), 0u) << "still wears the hat";
    EXPECT_TRUE(teddy.IsHeld());
    EXPECT_TRUE(teddy.sceneObject().activeInHierarchy()) << "the teddy came along";
    EXPECT_EQ(teddy.transform().root(), &w.Object("Fashion").transform());

    CarryCharacter(wolf, InTheExitArea(fashion), 25);
    ASSERT_TRUE(StepUntil([&] { return OnTheStreet(); }, 3.0f));
    w.Step(10);
    EXPECT_EQ(clothes.Worn(EClothing::Head).rfind("Hat_Top", 0), 0u);
    EXPECT_TRUE(teddy.IsHeld());
    EXPECT_TRUE(teddy.sceneObject().activeInHierarchy());
    ExpectNoProblems();
}
