/*
 * Checks how a room turns its box collider into a floor band, keeps objects within its limits,
 * measures heights above the band and passes on the role of active room. The rooms are built from
 * JSON and loaded into a fresh TestWorld, after which the tests call the room directly or step the
 * world. Active() is static, so it answers for the rooms as a group, and a change of room needs
 * steps after the old one is switched off or destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "physics/PhysicsRoom.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Testing::TestWorld;

namespace {

// A room whose box spans x from -4 to 4 and y from 0 to 4.
std::string RoomJson(const std::string& name, const std::string& extra = "", const std::string& at = "[0, 2, 0]",
                     const std::string& size = "[8, 4]") {
    // `extra` lands inside the PhysicsRoom component, right after its collider, so it must begin
    // with a comma.
    return R"({"name": ")" + name + R"(", "transform": {"position": )" + at + R"(},
               "components": [{"type": "BoxCollider2D", "id": "box", "size": )" + size + R"(},
                              {"type": "PhysicsRoom", "collider": {"ref": "box"})" + extra + "}]}";
}

TEST(PhysicsRoom, SetUpTrimsTheBoxToTheFloorBand) {
    TestWorld w;
    w.Load(RoomJson("Room"));
    auto& room = w.Get<PhysicsRoom>("Room");
    const Bounds band = room.Band();
    // The box spans y 0 to 4 and loses 0.15 at the front and at the back; its width is left alone.
    EXPECT_NEAR(band.Min().y, 0.15f, 1e-5);
    EXPECT_NEAR(band.Max().y, 3.85f, 1e-5);
    EXPECT_NEAR(band.extents.x, 4.0f, 1e-5);
    // 16 less the band's height of 3.7.
    EXPECT_NEAR(room.roomHeight, 12.3f, 1e-5);
    EXPECT_NEAR(room.GetWallHeight(), 12.3f, 1e-5);
    // From y 1 to the band's back edge at 3.85.
    EXPECT_NEAR(room.GetDistanceToWall(1.0f), 2.85f, 1e-5);
}

TEST(PhysicsRoom, ABandStaysOverItsBoxWhenTheRoomIsMovedAndScaled) {
    TestWorld w;
    // Box of 4 x 2 local units at scale 2, placed at (10, 5): world y from 3 to 7.
    w.Load(R"({"name": "Room", "transform": {"position": [10, 5, 0], "scale": 2},
               "components": [{"type": "BoxCollider2D", "size": [4, 2]},
                              {"type": "PhysicsRoom", "frontPadding": 0.25}]})");
    auto& room = w.Get<PhysicsRoom>("Room");
    const Bounds band = room.Band();
    EXPECT_NEAR(band.center.x, 10.0f, 1e-5);
    // Padding is in world units: at scale 2 the front edge still moves by 0.25, from 3 to 3.25.
    // The back keeps the default 0.15.
    EXPECT_NEAR(band.Min().y, 3.25f, 1e-5);
    EXPECT_NEAR(band.Max().y, 6.85f, 1e-5);
    EXPECT_NEAR(band.extents.x, 4.0f, 1e-5);
    EXPECT_NEAR(room.roomHeight, 16.0f - 3.6f, 1e-5);
}

TEST(PhysicsRoom, ConstrainKeepsObjectsInsideTheRoom) {
    TestWorld w;
    w.Load(RoomJson("Room"));
    w.Load(RoomJson("Open", R"(, "ignoreXAxis": true)"));
    // Stays off until its own check after the table.
    w.Object("Open").SetActive(false);
    auto& room = w.Get<PhysicsRoom>("Room");
    struct Case {
        const char* what;
        Vec2 at, extents;
        float h;
        Vec2 pos, floor;
    };
    // The columns are position, half size, height to keep, then the expected position and floor
    // point. The floor point is the position less the height, held to the band: 2 - 0.5 gives 1.5,
    // while 5 gives 3.85. Sideways, a half width of 1 limits x to -3 to 3; a half width of 5 gives
    // a left limit of 1 and a right one of -1, and 1 is used. The two capped heights fit a top
    // limit of 19.85 less the full height: 18.85 for height 1, -0.15 for height 20.
    const Case cases[] = {
        {"on the floor", {0, 2}, {0.5f, 0.5f}, 0, {0, 2}, {0, 2}},
        {"above the band hangs over its back edge", {0, 5}, {0.5f, 0.5f}, 0, {0, 5}, {0, 3.85f}},
        {"below the front edge with a height to keep", {0, 0.3f}, {0.5f, 0.5f}, 0.5f, {0, 0.65f}, {0, 0.15f}},
        {"held inside the band", {1, 2}, {0.5f, 0.5f}, 0.5f, {1, 2}, {1, 1.5f}},
        {"above the picture", {0, 30}, {0.5f, 0.5f}, 0, {0, 18.85f}, {0, 3.85f}},
        {"past the left wall", {-10, 2}, {1, 0.5f}, 0, {-3, 2}, {-3, 2}},
        {"past the right wall", {10, 2}, {1, 0.5f}, 0, {3, 2}, {3, 2}},
        {"wider than the band: the left limit wins", {0, 2}, {5, 0.5f}, 0, {1, 2}, {1, 2}},
        {"wider than the band, right of the left limit", {2, 2}, {5, 0.5f}, 0, {1, 2}, {1, 2}},
        {"taller than the picture: the lower limit wins", {0, 5}, {0.5f, 10}, 0, {0, -0.15f}, {0, -0.15f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so a floor point left unset shows up.
        Vec2 floor(99);
        const Vec2 pos = room.Constrain(c.at, c.extents, c.h, floor);
        EXPECT_NEAR(pos.x, c.pos.x, 1e-4);
        EXPECT_NEAR(pos.y, c.pos.y, 1e-4);
        EXPECT_NEAR(floor.x, c.floor.x, 1e-4);
        EXPECT_NEAR(floor.y, c.floor.y, 1e-4);
    }

    w.Object("Open").SetActive(true);
    auto& open = w.Get<PhysicsRoom>("Open");
    Vec2 floor;
    const Vec2 pos = open.Constrain({-100, 2}, {1, 0.5f}, 0, floor);
    // With ignoreXAxis the x passes through, though -100 is far beyond the left wall.
    EXPECT_EQ(pos, Vec2(-100, 2));
    EXPECT_EQ(floor, Vec2(-100, 2));
}

TEST(PhysicsRoom, HeightOfAColliderAboveTheBand) {
    TestWorld w;
    w.Load(RoomJson("Room"));
    auto& room = w.Get<PhysicsRoom>("Room");
    SceneObject& thing = w.Create("Thing");
    thing.transform().setPosition(Vec3(0, 5.5f, 0));
    auto* box = thing.AddComponent<BoxCollider2D>();  // bottom at 5
    EXPECT_NEAR(room.GetHeight(*box, 0), 5.0f - 3.85f, 1e-5);
    // The measured 1.15 is below the given minimum of 2, so the minimum is returned.
    EXPECT_NEAR(room.GetHeight(*box, 2), 2.0f, 1e-5);
    thing.transform().setPosition(Vec3(0, 1, 0));
    EXPECT_NEAR(room.GetHeight(*box, 0.25f), 0.25f, 1e-5) << "inside the band: the minimum";
}

TEST(PhysicsRoom, ASecondRoomTakesOverOnceTheFirstIsDisabled) {
    TestWorld w;
    w.Load(RoomJson("Street"));
    w.Step();
    auto& street = w.Get<PhysicsRoom>("Street");
    EXPECT_EQ(PhysicsRoom::Active(), &street);

    w.Load(RoomJson("Venue", "", "[50, 2, 0]"));
    auto& venue = w.Get<PhysicsRoom>("Venue");
    // Several steps, to give the second room the chance to take over wrongly.
    w.Step(3);
    EXPECT_EQ(PhysicsRoom::Active(), &street) << "the registered room keeps its place";

    w.Object("Street").SetActive(false);
    // Disabling clears the active room at once, and the waiting one registers only in a later
    // step. Between the two, callers of Active() get null.
    EXPECT_EQ(PhysicsRoom::Active(), nullptr);
    w.Step(2);
    EXPECT_EQ(PhysicsRoom::Active(), &venue);

    // Back on, the street waits in turn; destroying the venue lets it in.
    w.Object("Street").SetActive(true);
    w.Step(2);
    EXPECT_EQ(PhysicsRoom::Active(), &venue);
    w.world.Destroy(w.Object("Venue"));
    w.Step(2);
    EXPECT_EQ(PhysicsRoom::Active(), &street);
    // A second trim would have brought the back edge down to 3.7.
    EXPECT_NEAR(street.Band().Max().y, 3.85f, 1e-5) << "trimmed once, not again on re-enable";
}

TEST(PhysicsRoom, MarkersLoadFromContent) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Hole", "components": [{"type": "BoxCollider2D"}, {"type": "PhysicsFallThrough"}]},
                           {"name": "Road", "components": [{"type": "BoxCollider2D"}, {"type": "Ground"}]}]})");
    // Both types must be registered under their JSON names, or loading would not produce the
    // components.
    EXPECT_NE(w.Object("Hole").GetComponent<Zelvo::Core::PhysicsFallThrough>(), nullptr);
    EXPECT_NE(w.Object("Road").GetComponent<Zelvo::Core::Ground>(), nullptr);
}

}  // namespace
