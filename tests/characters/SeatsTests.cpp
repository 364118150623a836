// Seat sets: free seats, occupying and leaving, placement rules, per-name offsets, seat groups,
// and the seat set for characters taking a released character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/Seats.h"
#include "characters/SeatsForCharacters.h"
#include "input/InputManager.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using Zelvo::Core::SeatGroup;
using Zelvo::Core::Seats;
using Zelvo::Core::SeatSettings;
using Zelvo::Game::Character;
using Zelvo::Game::ECharacterAnimation;
using Zelvo::Game::SeatsForCharacters;
using Zelvo::Testing::TestWorld;

namespace {

// A bench of three seats at x -1, 0 and 1 (y 1) below the bench, with a drop area. Ids are the
// bench's name followed by "s0".."s2" and "area"; the seat set's own id is the name.
std::string Bench(const std::string& name = "Bench", const std::string& type = "Seats",
                  const std::string& extra = "", float x = 0.0f) {
    // `extra` is pasted straight after the seats array, so it has to begin with a comma. The
    // children's positions are local, so `x` shifts the whole set: with x 3 the seats stand at 2,
    // 3 and 4, and the drop area covers x 1.25 to 4.75 and y 0 to 2.
    const std::string& n = name;
    return R"({"name": ")" + n + R"(", "transform": {"position": [)" + std::to_string(x) + R"(, 0, 0]},
      "components": [{"type": ")" + type + R"(", "id": ")" + n + R"(", "dropArea": {"ref": ")" + n + R"(area"},
                      "seats": [{"ref": ")" + n + R"(s0"}, {"ref": ")" + n + R"(s1"}, {"ref": ")" + n + R"(s2"}])" + extra + R"(}],
      "children": [
        {"name": "Seat0", "id": ")" + n + R"(s0", "transform": {"position": [-1, 1, 0]}},
        {"name": "Seat1", "id": ")" + n + R"(s1", "transform": {"position": [0, 1, 0]}},
        {"name": "Seat2", "id": ")" + n + R"(s2", "transform": {"position": [1, 1, 0]}},
        {"name": "Area", "id": ")" + n + R"(area", "layer": 2, "transform": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [3.5, 2]}]}]})";
}

// The comma is left out just after the opening bracket. Later objects find a closing brace at the
// end of the text and get one, and an empty list still gives a valid empty array.
std::string SceneOf(std::initializer_list<std::string> objects) {
    std::string s = R"({"objects": [)";
    for (const auto& o : objects) s += (s.back() == '[' ? "" : ",") + o;
    return s + "]}";
}

// Turns null into text, so that "no free seat" and "the object is gone" can be compared like any
// seat or object name.
std::string SeatName(const Transform* t) { return t ? t->name() : "none"; }

// Logs each seat event as text with its frame number, so one comparison covers the kind, the seat,
// the object, the order and the timing.
struct SeatFixture : ::testing::Test {
    TestWorld w;
    Seats* bench = nullptr;
    std::vector<std::string> events;  // "+Seat1:Thing" and "-Seat1:Thing", with the frame

    void LoadBench(const std::string& extra = "") {
        w.Load(SceneOf({Bench("Bench", "Seats", extra)}));
        bench = &w.Get<Seats>("Bench");
        // The callback gets just the seat set; what happened is read from its last event model, so
        // it must be copied out here before the next event replaces it.
        bench->onSeatUpdate.AddListener([this](Seats& s) {
            const auto& e = s.lastEventModel();
            events.push_back((e.isSeated ? "+" : "-") + SeatName(e.seat.Get()) + ":" + SeatName(e.obj.Get()) + "@" +
                             std::to_string(w.world.time().frameCount));
        });
        w.Step();
    }
    Transform& Seat(int i) { return w.Object("Bench/Seat" + std::to_string(i)).transform(); }
    Transform& Thing(const std::string& name, Vec3 at = {0, 0, 0}) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        return o.transform();
    }
    // The frame suffix as the listener writes it. Negative offsets name past frames: in frame 12,
    // Frame(-2) gives "@10".
    std::string Frame(int offset = 0) const { return "@" + std::to_string(w.world.time().frameCount + offset); }
};

}  // namespace

TEST_F(SeatFixture, TheNearestFreeSeatWithTiesAndRanges) {
    LoadBench();
    bench->OccupySeat(&Seat(2), Thing("Taken"));
    struct Case {
        Vec3 at;
        float range;
        const char* expected;
    };
    // Seat2 is taken, which leaves the seats at x -1 and 0. A range of 0 sets no limit: from x 5
    // Seat1 is found 5 units away. In the last row Seat0 is 3 away along z alone, just beyond 2.9.
    const Case cases[] = {
        {{-0.5f, 1, 0}, 0, "Seat0"},  // halfway between two seats: the earlier one
        {{0.2f, 1, 0}, 0, "Seat1"},
        {{5, 1, 0}, 0, "Seat1"},      // the nearest is taken
        {{0, 2, 0}, 1.0f, "Seat1"},   // exactly at the range: included
        {{0, 2.5f, 0}, 1.0f, "none"},
        {{-1, 1, 3}, 2.9f, "none"},   // the distance is measured in 3D
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " range " + std::to_string(c.range));
        EXPECT_EQ(SeatName(bench->GetFreeSeat(c.at, c.range)), c.expected);
    }
    // Inside bounds (edges included), in array order.
    EXPECT_EQ(SeatName(bench->GetFreeSeat(Bounds{{0.5f, 1, 0}, {0.5f, 0.5f, 0}})), "Seat1");
    // Bounds are given as centre and half size. This one spans x 0.5 to 1.5 and holds just the
    // taken Seat2; the one above spans 0 to 1, with Seat1 exactly on its edge.
    EXPECT_EQ(SeatName(bench->GetFreeSeat(Bounds{{1, 1, 0}, {0.5f, 0.5f, 0}})), "none");
    // At random: only free seats.
    for (int i = 0; i < 20; ++i) EXPECT_NE(SeatName(bench->GetFreeSeat()), "Seat2");
    // Fills the two seats that are left, after which the random pick has to return null rather
    // than a taken seat.
    bench->OccupySeat(&Seat(0), Thing("A"));
    bench->OccupySeat(&Seat(1), Thing("B"));
    EXPECT_EQ(bench->GetFreeSeat(), nullptr);
    EXPECT_FALSE(bench->HasAnyFreeSeat());
}

TEST_F(SeatFixture, OccupyingANullOrTakenSeatRaisesAndChangesNothing) {
    LoadBench();
    Transform& a = Thing("A");
    Transform& b = Thing("B", {4, 0, 0});
    EXPECT_THROW(
        {
            try {
                bench->OccupySeat(nullptr, a);
            } catch (const GameError& e) {
                EXPECT_STREQ(e.what(), "Can't occupy NULL seat!");
                // Thrown on so that EXPECT_THROW still sees the error; the inner handler is there
                // to check its text.
                throw;
            }
        },
        GameError);
    EXPECT_TRUE(bench->IsAllSeatsFree());
    bench->OccupySeat(&Seat(1), a);
    // Drops the event of the valid seating, so that an empty log at the end proves the refused one
    // raised none.
    events.clear();
    try {
        bench->OccupySeat(&Seat(1), b);
        ADD_FAILURE() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Seat is already taken!");
    }
    // The refusal has to come before the object is touched: B keeps its place at x 4 and has no
    // parent, and A keeps the seat.
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(b.position(), Vec3(4, 0, 0));
    EXPECT_EQ(bench->SeatedOn(Seat(1)), &a);
    EXPECT_TRUE(events.empty());
}

TEST_F(SeatFixture, DeparturesAreReportedOnTheNextFramesOneAtATime) {
    LoadBench();
    Transform& a = Thing("A");
    Transform& b = Thing("B");
    bench->OccupySeat(&Seat(0), a);
    bench->OccupySeat(&Seat(2), b);
    EXPECT_EQ(events, (std::vector<std::string>{"+Seat0:A" + Frame(), "+Seat2:B" + Frame()}));
    events.clear();

    // Leaving a seat takes no call to the seat set. It finds out by itself, when it looks and the
    // object is no longer under its seat.
    a.SetParent(nullptr);
    b.SetParent(nullptr);
    EXPECT_TRUE(events.empty()) << "nothing until the seat set looks";
    w.Step();
    w.Step();
    w.Step();
    // One departure is reported a frame, in seat order: A in the first of the three steps, B in
    // the second, and nothing in the third.
    EXPECT_EQ(events, (std::vector<std::string>{"-Seat0:A" + Frame(-2), "-Seat2:B" + Frame(-1)}));
    EXPECT_TRUE(bench->IsAllSeatsFree());

    // A seated object that is destroyed has left too; RefreshTakenSeats reports it at once.
    Transform& c = Thing("C");
    bench->OccupySeat(&Seat(1), c);
    events.clear();
    w.world.DestroyImmediate(c.sceneObject());
    // Looks without waiting for the next frame, so the event carries the current one. The object
    // no longer resolves by then, hence "none" as its name.
    bench->RefreshTakenSeats();
    EXPECT_EQ(events, (std::vector<std::string>{"-Seat1:none" + Frame()}));

    // Moved straight from one seat to another, it leaves the first before it takes the second.
    Transform& d = Thing("D");
    bench->OccupySeat(&Seat(0), d);
    events.clear();
    bench->OccupySeat(&Seat(2), d);
    EXPECT_EQ(events, (std::vector<std::string>{"-Seat0:D" + Frame(), "+Seat2:D" + Frame()}));
    // Gives the regular look a chance to report Seat0 again; the move must already have cleared
    // that seat's record.
    w.Step();
    EXPECT_EQ(events.size(), 2u) << "and nothing is reported late";
}

TEST(SeatPlacement, EachTypeKeepsItsAxisAndClearsTheRotation) {
    struct Case {
        const char* type;
        Vec3 expectedLocal;
    };
    // The thing starts 0.4, 0.3 and 0.5 away from Seat1 along x, y and z. Normal drops all three,
    // Horizontal keeps the 0.4, Vertical keeps the 0.3, and z ends at 0 in each case.
    for (const Case& c : {Case{"Normal", {0, 0, 0}}, Case{"Horizontal", {0.4f, 0, 0}}, Case{"Vertical", {0, 0.3f, 0}}}) {
        SCOPED_TRACE(c.type);
        TestWorld w;
        w.Load(SceneOf({Bench("Bench", "Seats", std::string(R"(, "seatType": ")") + c.type + "\"")}));
        w.Step();
        SceneObject& thing = w.Create("Thing");
        thing.transform().setPosition({0.4f, 1.3f, 0.5f});  // Seat1 is at (0, 1, 0)
        thing.transform().setEulerAngles({0, 0, 30});
        w.Get<Seats>("Bench").OccupySeat(&w.Object("Bench/Seat1").transform(), thing.transform());
        EXPECT_EQ(thing.transform().parent(), &w.Object("Bench/Seat1").transform());
        EXPECT_LT(glm::distance(thing.transform().localPosition(), c.expectedLocal), 1e-5f);
        EXPECT_LT(glm::distance(thing.transform().localEulerAngles(), Vec3(0.0f)), 1e-3f);
    }
}

TEST(SeatSettings, TheFirstRowWhoseLowerCaseFilterOccursInTheNameShiftsTheObject) {
    TestWorld w;
    w.Load(R"({"name": "Settings", "components": [{"type": "SeatSettings", "settings": [
        {"filter": "Bird", "offset": [9, 9, 9]},
        {"filter": "bird", "offset": [0, 0.2, 0]},
        {"filter": "ird1", "offset": [5, 5, 5]},
        {"filter": "wol", "offset": [0.1, 0, 0]}]}]})");
    // The name is lower-cased but the filter is not, so "Bird" can't occur in "bird1" and its 9s
    // are passed over. The row "bird" then applies and ends the search: "ird1" would match too,
    // but its 5s are not added. "wolf" contains "wol", and "pig" matches nothing and stays put.
    const auto& settings = w.Get<SeatSettings>("Settings");
    struct Case {
        const char* name;
        Vec3 moved;
    };
    for (const Case& c : {Case{"Bird1", {0, 0.2f, 0}}, Case{"Wolf", {0.1f, 0, 0}}, Case{"Pig", {0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        SceneObject& o = w.Create(c.name);
        o.transform().setPosition({1, 1, 0});
        settings.Apply(o.transform(), o.name);
        EXPECT_LT(glm::distance(o.transform().position(), Vec3(1, 1, 0) + c.moved), 1e-5f);
    }
}

TEST(SeatGroup, ASeatTakenInOneSetBlocksTheOthersForTheRestOfTheFrame) {
    for (bool resetEveryFrame : {true, false}) {
        SCOPED_TRACE(resetEveryFrame);
        TestWorld w;
        // C is built like the others but left out of the group's list, as the control that no
        // block reaches.
        w.Load(SceneOf({Bench("A"), Bench("B", "Seats", "", 10), Bench("C", "Seats", "", 20),
                      std::string(R"({"name": "Group", "components": [{"type": "SeatGroup",
                         "seats": [{"ref": "A"}, {"ref": "B"}], "resetEveryFrame": )") +
                          (resetEveryFrame ? "true" : "false") + "}]}"}));
        auto& a = w.Get<Seats>("A");
        auto& b = w.Get<Seats>("B");
        auto& c = w.Get<Seats>("C");
        w.Step();
        EXPECT_TRUE(b.HasAnyFreeSeat());
        // Takes one seat of three in A and none in B, so a set that reports no free seat
        // afterwards can owe it to the group alone.
        a.OccupySeat(&w.Object("A/Seat0").transform(), w.Create("Thing").transform());
        EXPECT_FALSE(a.HasAnyFreeSeat()) << "the set that took the seat is blocked as well";
        EXPECT_FALSE(b.HasAnyFreeSeat());
        EXPECT_TRUE(c.HasAnyFreeSeat()) << "not in the group";
        w.Step();
        // With the reset, the block ends with the next frame. Without it, B stays blocked although
        // its three seats are empty.
        EXPECT_EQ(b.HasAnyFreeSeat(), resetEveryFrame);
    }
}

// ---- Seats for characters ------------------------------------------------------------------------

namespace {

// A room (floor band y 0..1), a camera at the origin (100 pixels a unit), the input manager
// seeing layer 8 only, and Wolf standing at (-3, 0.5) in its container.
std::string CharacterRoom() {
    // A bare list of objects without the enclosing brackets, so that the fixture can append more.
    // Input mask 256 is 1 << 8, Wolf's layer. Wolf's collider is 1.5 high and offset by 0.75,
    // which puts the transform at its feet.
    return R"({"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Input", "components": [{"type": "InputManager", "inputMask": 256}]},
      {"name": "Room", "transform": {"position": [0, 0.5, 0]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [20, 1]}, {"type": "PhysicsRoom"}]},
      {"name": "WolfHome", "children": [{"name": "Wolf", "id": "wolf", "layer": 8, "transform": {"position": [-3, 0.5, 0]},
        "components": [
          {"type": "Rigidbody2D", "freezeRotation": true},
          {"type": "BoxCollider2D", "size": [1, 1.5], "offset": [0, 0.75]},
          {"type": "Animator", "layers": [{"name": "Base", "default": "Default", "states": [
             {"name": "Default"}, {"name": "Sit"}, {"name": "SitArms"}, {"name": "Pickup"}, {"name": "Fall"}, {"name": "Land"}]}]},
          {"type": "Character"},
          {"type": "PhysicsDraggable", "useAudio": false, "physicsObject": {"ref": "wolf"}}]}]})";
}

struct SitFixture : ::testing::Test {
    TestWorld w;
    // Bound from `w`, so it must stay declared after it: members are initialised in the order of
    // declaration.
    InputService& in = InputService::Of(w.world);

    // World to screen for the room's camera, with the origin at pixel (1024, 768): (3.3, 1.2)
    // becomes (1354, 888).
    static Vec2 Px(Vec2 at) { return {1024 + 100 * at.x, 768 + 100 * at.y}; }
    void Load(std::initializer_list<std::string> more) {
        std::string objects = CharacterRoom();
        for (const auto& m : more) objects += "," + m;
        w.Load(R"({"objects": [)" + objects + "]}");
        // Kept as a pointer because sitting down changes Wolf's path, and a later lookup under
        // WolfHome would miss it.
        wolf = &w.Get<Character>("WolfHome/Wolf");
        w.StepSeconds(0.5f);
    }
    Character* wolf = nullptr;
    Character& Wolf() { return *wolf; }
    // Picks Wolf up at its middle and lets go at `to`; the frame of the release has run after it.
    void DragWolfTo(Vec2 to, int frames = 20) {
        // 0.7 above the feet, inside the collider that reaches from 0 to 1.5 above them.
        const Vec2 from = Vec2(Wolf().transform().position()) + Vec2(0, 0.7f);
        in.FingerDown(0, Px(from));
        w.Step();
        for (int i = 1; i <= frames; ++i) {
            // Moves in equal parts, one a frame: from x -3 to 3.3 in 20 frames that is 0.315 a
            // frame. The last part ends exactly at `to`, so the finger lifts without a jump.
            in.FingerMove(0, Px(from + (to - from) * (float(i) / frames)));
            w.Step();
        }
        in.FingerUp(0, Px(to));
        w.Step();
    }
};

}  // namespace

TEST_F(SitFixture, AReleasedCharacterSitsOnTheNearestFreeSeatFrozenAndPlaysTheSeatAnimation) {
    Load({Bench("Bench", "SeatsForCharacters", R"(, "animation": "SitArms")", 3)});
    auto& bench = w.Get<SeatsForCharacters>("Bench");
    // The seats stand at x 2, 3 and 4, which are 1.3, 0.3 and 0.7 away from the release.
    DragWolfTo({3.3f, 1.2f});
    // Sitting takes two frames: the release only marks the character, and the next frame seats it
    // and clears the mark.
    EXPECT_EQ(SeatsForCharacters::CharacterAboutToSit(), &Wolf()) << "waits for the draggable to let go";
    EXPECT_TRUE(bench.IsAllSeatsFree());
    w.Step();
    EXPECT_EQ(SeatsForCharacters::CharacterAboutToSit(), nullptr);
    EXPECT_EQ(Wolf().transform().parent(), &w.Object("Bench/Seat1").transform()) << "x 3 is nearest to 3.3";
    EXPECT_LT(glm::length(Wolf().transform().localPosition()), 1e-5f);
    EXPECT_EQ(Wolf().lastPlayedAnimation, ECharacterAnimation::SitArms);
    EXPECT_TRUE(Wolf().isSleeping);
    EXPECT_TRUE(Wolf().isFrozen);
    EXPECT_FALSE(Wolf().IsFree());
    EXPECT_TRUE(bench.lastEventModel().isSeated);

    // A second in which gravity or the landing check could still move Wolf or change its
    // animation.
    w.StepSeconds(1.0f);
    EXPECT_LT(glm::distance(Wolf().transform().position(), Vec3(3, 1, 0)), 1e-4f) << "stays on its seat";
    EXPECT_EQ(Wolf().lastPlayedAnimation, ECharacterAnimation::SitArms) << "no landing while seated";
}

TEST_F(SitFixture, OverAFullSeatSetTheCharacterFallsAsUsual) {
    Load({Bench("Bench", "SeatsForCharacters", "", 3)});
    auto& bench = w.Get<SeatsForCharacters>("Bench");
    // Plain objects fill the seats as well as characters do, since OccupySeat takes any transform.
    for (int i = 0; i < 3; ++i)
        bench.OccupySeat(&w.Object("Bench/Seat" + std::to_string(i)).transform(), w.Create("Thing").transform());
    DragWolfTo({3.3f, 1.2f});
    // Checked at the same moment at which the test above finds Wolf waiting, so null means that
    // the full set never claimed it.
    EXPECT_EQ(SeatsForCharacters::CharacterAboutToSit(), nullptr);
    w.StepSeconds(1.5f);
    EXPECT_TRUE(Wolf().IsFree());
    EXPECT_EQ(Wolf().lastPlayedAnimation, ECharacterAnimation::Land);
    // A sit routine without a free seat would pass null to OccupySeat, whose error would show up
    // in the log.
    EXPECT_FALSE(w.log.Has(LogLevel::Error, "Can't occupy NULL seat!")) << "no sit routine was started";
}

TEST_F(SitFixture, TwoOverlappingSeatSetsOfAGroupSeatTheCharacterOnce) {
    // The sets lie 0.2 apart: drop areas from x 1.25 to 4.75 and from 1.45 to 4.95. The release at
    // 3.3 is inside both, so each could claim Wolf.
    Load({Bench("A", "SeatsForCharacters", "", 3), Bench("B", "SeatsForCharacters", "", 3.2f),
          R"({"name": "Group", "components": [{"type": "SeatGroup", "seats": [{"ref": "A"}, {"ref": "B"}]}]})"});
    DragWolfTo({3.3f, 1.2f});
    w.Step(3);
    auto& a = w.Get<SeatsForCharacters>("A");
    auto& b = w.Get<SeatsForCharacters>("B");
    // Which set wins is left open; different answers mean that one holds Wolf and the other is
    // empty.
    EXPECT_NE(a.IsAllSeatsFree(), b.IsAllSeatsFree()) << "seated in exactly one of them";
    EXPECT_FALSE(Wolf().IsFree());
}
