// Doorways on a small street with one venue: walking in and out, touching doors, slots, the
// venue's clean-up delay, fetching everyone, and content that cannot make a passage.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "foundation/RootScene.h"
#include "foundation/Systems.h"
#include "input/InputManager.h"
#include "physics/PhysicsRoom.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Core::InputManager;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Game::Character;
using Zelvo::Game::DoorConnections;
using Zelvo::Game::DoorContent;
using Zelvo::Game::Doorway;
using Zelvo::Game::EDoor;
using Zelvo::Testing::TestWorld;

namespace {

// A street (camera at y 4.6, floor band y 0..4) with one door at x 0 whose area reaches down to
// y 3, and a venue (floor band y 3.1..7.1) whose exit area lies at x -5.5. Bird1 and Bird2 stand
// on the pavement. $DOOR names the venue; $STREETDOOR and $VENUE are the street doorway and the
// venue content, so that a test can break them.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 4.6, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Systems", "components": [
    {"type": "InputManager", "inputMask": 4294967291},
    {"type": "DoorConnections", "allDoors": [$DOORS],
     "allContent": [{"ref": "venue"}]}]},
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"},
     "clips": ["DoorOpen", "DoorClose", "StoreDoorOpen", "Teleport", "CharacterGrab", "CharacterDrop"]}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Street", "id": "street", "components": [{"type": "RootScene"}], "children": [
    {"name": "Room", "id": "streetRoom", "layer": 2, "transform": {"position": [0, 2, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [13.3, 4]}, {"type": "PhysicsRoom"}]},
    $STREETDOOR,
    {"template": "templates/characters/Bird1.json", "transform": {"position": [-3, 1, 0]}},
    {"template": "templates/characters/Bird2.json", "transform": {"position": [3, 1, 0]}}]},
  $VENUE
]})";

const char* kStreetDoor = R"(
    {"name": "Door", "id": "streetDoor", "transform": {"position": [0, 3.8, 0]},
     "components": [
       {"type": "BoxCollider2D", "isTrigger": true, "offset": [0, 0.2], "size": [1.6, 1.6]},
       {"type": "Doorway", "door": "$DOOR", "physicsRoom": {"ref": "streetRoom"},
        "slots": [{"ref": "s0"}, {"ref": "s1"}], "doorOpen": {"ref": "open"}, "doorClosed": {"ref": "closed"}}],
     "children": [
       {"name": "DoorOpen", "id": "open", "active": false},
       {"name": "DoorClosed", "id": "closed"},
       {"name": "Slot0", "id": "s0", "transform": {"position": [-0.6, -1.6, 0]}},
       {"name": "Slot1", "id": "s1", "transform": {"position": [0.6, -1.6, 0]}}]})";

const char* kExitDoorway = R"(,
       {"type": "Doorway", "door": "$DOOR", "isOutside": false, "physicsRoom": {"ref": "venueRoom"},
        "rootScene": {"ref": "street"}, "slots": [{"ref": "e0"}, {"ref": "e1"}, {"ref": "e2"}]})";

const char* kVenue = R"(
  {"name": "Venue", "id": "venue", "active": false, "components": [{"type": "DoorContent", "door": "$DOOR"}],
   "children": [
    {"name": "Room", "id": "venueRoom", "active": false, "layer": 2, "transform": {"position": [0, 5.1, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [13.3, 4]}, {"type": "PhysicsRoom"}]},
    {"name": "Exit", "id": "exit", "transform": {"position": [-5.5, 3.5, 0]},
     "components": [
       {"type": "BoxCollider2D", "isTrigger": true, "offset": [0, 0.8], "size": [1.6, 2]} $EXITDOORWAY],
     "children": [
       {"name": "Slot0", "id": "e0", "transform": {"position": [2.2, 0.3, 0]}},
       {"name": "Slot1", "id": "e1", "transform": {"position": [3.4, 0.3, 0]}},
       {"name": "Slot2", "id": "e2", "transform": {"position": [4.6, 0.3, 0]}}]}]})";

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
    return s;
}

struct SceneParts {
    std::string door = "Cafe";
    std::string streetDoor = kStreetDoor;
    std::string venue = kVenue;
    std::string exitDoorway = kExitDoorway;
    std::string doors = R"({"ref": "streetDoor"}, {"ref": "exit"})";
};

std::string Scene(const SceneParts& p) {
    std::string s = Replace(kScene, "$STREETDOOR", p.streetDoor);
    s = Replace(s, "$VENUE", p.venue);
    s = Replace(s, "$EXITDOORWAY", p.exitDoorway);
    s = Replace(s, "$DOORS", p.doors);
    return Replace(s, "$DOOR", p.door);
}

struct DoorWorld {
    TestWorld w;
    DoorTest::Hands hands{w};

    void Build(const SceneParts& parts = {}) {
        Physics2D::LoadContentSettings();
        w.Load(Scene(parts));
        w.Step(30);  // everyone has landed
    }
    Character& Bird(int n) {
        const std::string name = "Bird" + std::to_string(n);
        for (Zelvo::Game::ICharacter* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) return *dynamic_cast<Character*>(c);
        throw std::runtime_error("no character " + name);
    }
    Doorway& StreetDoor() { return w.Get<Doorway>("Street/Door"); }
    Doorway& Exit() { return w.Get<Doorway>("Venue/Exit"); }
    SceneObject& Street() { return w.Object("Street"); }
    SceneObject& Venue() { return w.Object("Venue"); }
    bool Playing(const std::string& clip) { return DoorTest::Playing(w.Object("Audio"), clip); }
    Vec3 CameraAt() { return Camera::Main()->transform().position(); }
    // The character picked up where it stands and let go inside the street door's area.
    void DropInStreetDoor(Character& c) { hands.Carry(c.GetCenter(), Vec3(0, 4.3f, 0)); }
    void ExpectOnTheStreet() {
        EXPECT_TRUE(Street().activeSelf());
        EXPECT_FALSE(Venue().activeSelf());
        EXPECT_FALSE(InputManager::GetIsLocked());
        EXPECT_NEAR(CameraAt().y, 4.6f, 1e-4f);
        EXPECT_EQ(PhysicsRoom::Active(), &w.Get<PhysicsRoom>("Street/Room"));
    }
};

struct Doors : ::testing::Test, DoorWorld {};

}  // namespace

// Bird1 let go in the street door walks in: input locked, the door opens with its sound, the bird
// waits in the open door, the door closes, and the view switches to the venue with the bird in an
// exit slot. Landing in the exit area brings it back to the street door's first slot.
TEST_F(Doors, ACharacterLetGoInTheDoorWalksInAndLandingInTheExitAreaComesBack) {
    Build();
    Character& bird = Bird(1);
    DropInStreetDoor(bird);
    w.Step(2);
    EXPECT_TRUE(StreetDoor().isBusy);
    EXPECT_TRUE(InputManager::GetIsLocked());
    EXPECT_TRUE(StreetDoor().IsDoorOpen());
    EXPECT_TRUE(Playing("DoorOpen"));

    w.StepSeconds(0.6f);
    EXPECT_EQ(bird.transform().parent(), &w.Object("Street/Door/DoorOpen").transform()) << "it waits in the open door";
    EXPECT_TRUE(Street().activeSelf()) << "the view has not switched yet";
    w.StepSeconds(1.5f);
    EXPECT_FALSE(Street().activeSelf());
    EXPECT_TRUE(Venue().activeSelf());
    EXPECT_FALSE(InputManager::GetIsLocked());
    EXPECT_FALSE(StreetDoor().isBusy);
    EXPECT_FALSE(StreetDoor().IsDoorOpen()) << "the street door is closed behind it";
    EXPECT_EQ(CameraAt(), Zelvo::Game::RootScene::kHiddenCameraPosition);
    EXPECT_EQ(DoorContent::Open(), &w.Get<DoorContent>("Venue"));
    EXPECT_EQ(DoorTest::ContainerPlace(bird).rfind("Venue/Exit/Slot", 0), 0u) << DoorTest::ContainerPlace(bird);
    EXPECT_TRUE(bird.IsFree());
    w.Step(3);
    EXPECT_EQ(PhysicsRoom::Active(), &w.Get<PhysicsRoom>("Venue/Room")) << "the venue's room took over";
    EXPECT_NEAR(bird.transform().position().y, bird.container->position().y, 0.05f) << "it stands in its slot";
    EXPECT_TRUE(bird.sceneObject().activeInHierarchy());

    // Back: carried into the exit area and let go there, it lands and goes out.
    hands.Carry(bird.GetCenter(), Vec3(-5.5f, 4.2f, 0), 20);
    w.StepSeconds(1.5f);
    ExpectOnTheStreet();
    EXPECT_EQ(DoorTest::ContainerPlace(bird), "Street/Door/Slot0");
    EXPECT_NEAR(bird.transform().position().x, -0.6f, 0.05f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// The door sounds, per venue: the supermarket's door is silent on the way in.
TEST(DoorSounds, WalkingInPlaysTheDoorSoundsExceptAtTheSupermarket) {
    for (const char* door : {"Cafe", "Supermarket"}) {
        SCOPED_TRACE(door);
        DoorWorld d;
        SceneParts parts;
        parts.door = door;
        d.Build(parts);
        const bool sounds = std::string(door) != "Supermarket";
        d.DropInStreetDoor(d.Bird(1));
        d.w.Step(2);
        EXPECT_EQ(d.Playing("DoorOpen"), sounds);
        bool closeHeard = false;
        for (int i = 0; i < 150 && d.Street().activeSelf(); ++i) {
            d.w.Step();
            closeHeard |= d.Playing("DoorClose");
        }
        EXPECT_EQ(closeHeard, sounds);
        EXPECT_TRUE(d.Venue().activeSelf());
    }
}

// Let go in front of the door area's bottom edge, or with the door in use, nobody walks in.
TEST_F(Doors, NothingStartsBelowTheDoorAreaOrWhileTheDoorIsBusy) {
    Build();
    Character& bird = Bird(1);
    hands.Carry(bird.GetCenter(), Vec3(0, 2.9f, 0));  // the collider reaches into the area, the feet do not
    w.StepSeconds(2.0f);
    EXPECT_TRUE(Street().activeSelf());
    EXPECT_FALSE(StreetDoor().isBusy);
    EXPECT_EQ(DoorTest::ContainerPlace(bird), "Street");

    StreetDoor().isBusy = true;
    DropInStreetDoor(bird);
    w.StepSeconds(3.0f);
    EXPECT_TRUE(Street().activeSelf());
    EXPECT_FALSE(InputManager::GetIsLocked());
}

// While a passage runs, a second finger picks up nothing.
TEST_F(Doors, InputIsLockedWhileAPassageRuns) {
    Build();
    DropInStreetDoor(Bird(1));
    w.Step(3);
    Character& other = Bird(2);
    hands.Input().FingerDown(1, DoorTest::Hands::Px(other.GetCenter()));
    w.Step(3);
    EXPECT_EQ(InputManager::GetMainSelectObject(), nullptr);
    EXPECT_LE(other.height, 0.0f) << "Bird2 is not lifted";
    hands.Input().FingerUp(1);
    w.StepSeconds(2.5f);
    EXPECT_TRUE(Venue().activeSelf());
}

// Touching a closed door opens it; it closes by itself after autoCloseTime. Touched again while
// open, the view goes into the venue and the street door closes; touching the exit comes back.
TEST_F(Doors, TouchingTheDoorsOpensThemAndSwitchesTheViewWithoutACharacter) {
    Build();
    const Vec3 door(0, 4.4f, 0);
    hands.Tap(door);
    EXPECT_TRUE(StreetDoor().IsDoorOpen());
    w.StepSeconds(1.8f);
    EXPECT_TRUE(StreetDoor().IsDoorOpen());
    w.StepSeconds(0.3f);
    EXPECT_FALSE(StreetDoor().IsDoorOpen()) << "closed after 2 s";
    EXPECT_TRUE(Playing("DoorClose"));

    hands.Tap(door);
    w.StepSeconds(1.0f);
    hands.Tap(door);
    EXPECT_TRUE(Venue().activeSelf());
    EXPECT_FALSE(Street().activeSelf());
    EXPECT_FALSE(StreetDoor().IsDoorOpen());
    EXPECT_EQ(DoorTest::ContainerPlace(Bird(1)), "Street") << "nobody was taken along";
    w.Step(3);

    hands.Tap(Vec3(-5.5f, 4.3f, 0));
    ExpectOnTheStreet();
    EXPECT_TRUE(Playing("DoorOpen"));
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// A venue that cleans up on leaving: its onLeaving runs, input stays locked for the 0.1 s it
// asks for, then the view switches.
TEST_F(Doors, LeavingWaitsForTheVenuesCleanUp) {
    Build();
    hands.Tap(Vec3(0, 4.4f, 0));
    hands.Tap(Vec3(0, 4.4f, 0));
    ASSERT_TRUE(Venue().activeSelf());
    int calls = 0;
    Exit().onLeaving = [&] { ++calls; return 0.1f; };
    hands.Tap(Vec3(-5.5f, 4.3f, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(InputManager::GetIsLocked());
    EXPECT_TRUE(Venue().activeSelf());
    w.StepSeconds(0.12f);
    ExpectOnTheStreet();
}

// Street doorways hand out their slots in turn and start again; exit doorways take a free slot at
// random, and with every slot taken log the error and use any.
TEST_F(Doors, SlotsAreTakenInTurnOnTheStreetAndFreeAtRandomInside) {
    Build();
    Doorway& street = StreetDoor();
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        SceneObject& thing = w.Create("Thing" + std::to_string(i));
        street.PlaceObject(thing.transform());
        order.push_back(thing.transform().parent()->sceneObject().name);
        EXPECT_EQ(thing.transform().position(), thing.transform().parent()->position());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Slot0", "Slot1", "Slot0"}));

    Doorway& exit = Exit();
    std::set<Transform*> used;
    for (int i = 0; i < 3; ++i) {
        SceneObject& guest = w.Create("Guest" + std::to_string(i));
        exit.PlaceObject(guest.transform());
        used.insert(guest.transform().parent());
    }
    EXPECT_EQ(used.size(), 3u) << "three guests, three different slots";
    EXPECT_FALSE(w.log.Has(LogLevel::Error, "Failed to get free slot!"));
    SceneObject& fourth = w.Create("Guest3");
    exit.PlaceObject(fourth.transform());
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get free slot!"));
    EXPECT_TRUE(used.contains(fourth.transform().parent())) << "one of the taken slots is used";
}

// Two characters taken in one after the other stand in two different exit slots.
TEST_F(Doors, TwoCharactersWalkingInFillTwoSlots) {
    Build();
    DropInStreetDoor(Bird(1));
    w.StepSeconds(2.5f);
    ASSERT_TRUE(Venue().activeSelf());
    hands.Carry(Bird(1).GetCenter(), Vec3(-5.5f, 4.2f, 0));
    w.StepSeconds(1.0f);
    ASSERT_TRUE(Street().activeSelf());
    const std::string firstBack = DoorTest::ContainerPlace(Bird(1));

    // Bird2 goes in; then Bird1 follows it.
    DropInStreetDoor(Bird(2));
    w.StepSeconds(2.5f);
    ASSERT_TRUE(Venue().activeSelf());
    hands.Tap(Vec3(-5.5f, 4.3f, 0));
    ASSERT_TRUE(Street().activeSelf());
    DropInStreetDoor(Bird(1));
    w.StepSeconds(2.5f);
    ASSERT_TRUE(Venue().activeSelf());
    const std::string a = DoorTest::ContainerPlace(Bird(1)), b = DoorTest::ContainerPlace(Bird(2));
    EXPECT_EQ(a.rfind("Venue/Exit/Slot", 0), 0u) << a;
    EXPECT_EQ(b.rfind("Venue/Exit/Slot", 0), 0u) << b;
    EXPECT_NE(a, b);
    EXPECT_EQ(firstBack, "Street/Door/Slot0");
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// The plus button's call: every character in another place is fetched into the open venue with a
// puff, and the teleport sound plays once.
TEST_F(Doors, BringAllCharactersFetchesEveryoneFromTheStreet) {
    Build();
    hands.Tap(Vec3(0, 4.4f, 0));
    hands.Tap(Vec3(0, 4.4f, 0));
    ASSERT_TRUE(Venue().activeSelf());
    std::vector<std::string> heard;
    Exit().RegisterForCharacterMoved([&](Character& c, bool arrived) { if (arrived) heard.push_back(c.sceneObject().name); });
    Exit().BringAllCharacters();
    EXPECT_EQ(heard, (std::vector<std::string>{"Bird1", "Bird2"}));
    EXPECT_TRUE(Playing("Teleport"));
    EXPECT_NE(DoorTest::ContainerPlace(Bird(1)), DoorTest::ContainerPlace(Bird(2)));
    w.StepSeconds(0.5f);
    for (int n : {1, 2}) {
        EXPECT_EQ(DoorTest::ContainerPlace(Bird(n)).rfind("Venue/Exit/Slot", 0), 0u);
        EXPECT_TRUE(Bird(n).sceneObject().activeInHierarchy()) << "shown again after the puff";
    }
    Exit().BringAllCharacters();  // everyone is here already
    EXPECT_EQ(heard.size(), 2u);
}

// Content that cannot make a passage: an error naming the object, and nothing switched.
TEST(DoorContentErrors, BadContentIsNamedAndNothingIsHalfSwitched) {
    struct Case {
        const char* what;
        std::string (*edit)(SceneParts&);
    };
    const Case cases[] = {
        {"a venue doorway without slots",
         [](SceneParts& p) {
             p.exitDoorway = Replace(p.exitDoorway, R"("slots": [{"ref": "e0"}, {"ref": "e1"}, {"ref": "e2"}])", R"("slots": [])");
             return std::string("Doorway has no slots: Venue/Exit");
         }},
        {"a venue without an exit doorway",
         [](SceneParts& p) {
             p.exitDoorway = "";
             p.doors = R"({"ref": "streetDoor"})";
             return std::string("Venue has no exit doorway: Venue");
         }},
        {"two street doorways for the same venue",
         [](SceneParts& p) {
             std::string second = kStreetDoor;
             for (auto [from, to] : {std::pair{"\"Door\"", "\"Door2\""}, {"streetDoor", "streetDoor2"}, {"\"open\"", "\"open2\""},
                                     {"\"closed\"", "\"closed2\""}, {"\"s0\"", "\"t0\""}, {"\"s1\"", "\"t1\""}})
                 second = Replace(second, from, to);
             p.streetDoor += "," + second;
             p.doors += R"(, {"ref": "streetDoor2"})";
             return std::string("Two street doorways for Cafe: Street/Door and Street/Door2 (the later one is used)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoorWorld d;
        SceneParts parts;
        const std::string error = Replace(c.edit(parts), "$DOOR", "Cafe");
        d.Build(parts);
        EXPECT_TRUE(d.w.log.Has(LogLevel::Error, error)) << "at start: " << error;
        d.w.log.Clear();
        if (std::string(c.what).starts_with("two")) continue;  // the later doorway is used: passages work

        // A character let go in the door stays on the street; a touch switches nothing.
        d.DropInStreetDoor(d.Bird(1));
        d.w.Step(3);
        EXPECT_TRUE(d.w.log.Has(LogLevel::Error, error)) << "at the passage: " << error;
        EXPECT_FALSE(d.StreetDoor().IsDoorOpen()) << "the door does not even open";
        EXPECT_FALSE(InputManager::GetIsLocked());
        d.w.StepSeconds(2.5f);
        d.ExpectOnTheStreet();
        EXPECT_FALSE(d.StreetDoor().IsDoorOpen());
        EXPECT_EQ(DoorTest::ContainerPlace(d.Bird(1)), "Street");
    }
}
