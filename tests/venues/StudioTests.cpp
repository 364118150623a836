// The studio's machines on a small studio: the disco switch and its speed control, dancers coming
// and going through the doorway, the mirror ball's turn, the cat's taps, and the tile ball's
// layout, wrap and stars.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterAnimation.h"
#include "characters/CharacterContainer.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "venues/studio/Disco.h"
#include "venues/studio/TileBall.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::CatReactions;
using Zelvo::Game::Character;
using Zelvo::Game::DanceController;
using Zelvo::Game::DanceControllerLite;
using Zelvo::Game::DiscoBall;
using Zelvo::Game::DiscoBall3D;
using Zelvo::Game::DiscoControl;
using Zelvo::Game::DiscoStar;
using Zelvo::Game::Doorway;
using Zelvo::Game::ECharacterAnimation;
using Zelvo::Testing::TestWorld;

namespace {

void AddClip(const std::string& name, float length, bool loop) {
    AnimationClips::Add(name, ParseAnimationClip(R"({"length": )" + std::to_string(length) + R"(, "loop": )" +
                                                     (loop ? "true" : "false") + R"(, "tracks": []})",
                                                 name + ".json"));
}

// A studio with its exit doorway, two birds standing in it, a cat that dances and reacts, the
// speakers, the mirror ball and the switch (speed and pitch from 1 to 2, the ball from 90 to 180
// degrees a second); on the street beside it a doorway and the pig.
const char* kStudio = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 7.68, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Systems", "components": [{"type": "InputManager"}]},
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"}}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Street", "transform": {"position": [40, 0, 0]}, "children": [
    {"name": "Door", "components": [{"type": "BoxCollider2D", "isTrigger": true},
       {"type": "Doorway", "door": "Studio", "slots": [{"ref": "streetSlot"}]}],
     "children": [{"name": "Slot", "id": "streetSlot", "transform": {"position": [0, 4, 0]}}]},
    {"template": "templates/characters/Pig.json", "transform": {"position": [2, 4, 0]}}]},
  {"name": "Studio", "children": [
    {"name": "Room", "layer": 2, "transform": {"position": [0, 5.1, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [13.3, 4]}, {"type": "PhysicsRoom"}]},
    {"name": "Exit", "transform": {"position": [-5.5, 3.5, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "Doorway", "door": "Studio", "isOutside": false,
       "slots": [{"ref": "slot"}, {"ref": "slot2"}]}],
     "children": [{"name": "Slot", "id": "slot", "transform": {"position": [2, 0.5, 0]}},
                  {"name": "Slot2", "id": "slot2", "transform": {"position": [3, 0.5, 0]}}]},
    {"template": "templates/characters/Bird1.json", "transform": {"position": [-2, 4, 0]}},
    {"template": "templates/characters/Bird2.json", "transform": {"position": [0, 4, 0]}},
    {"name": "Cat", "transform": {"position": [3, 7.4, 0]}, "components": [
      {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": [
        {"name": "Idle", "clip": "test/Idle"}, {"name": "Default", "clip": "test/End", "next": "Idle"},
        {"name": "Dance_1", "clip": "test/Dance"}, {"name": "Dance_2", "clip": "test/Dance"},
        {"name": "React_1", "clip": "test/React", "next": "Idle"}, {"name": "React_2", "clip": "test/React", "next": "Idle"},
        {"name": "React_3", "clip": "test/React", "next": "Idle"}]}]},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1.6], "offset": [0, 0.8]},
      {"type": "DanceControllerLite", "animations": ["Dance_1", "Dance_2"]},
      {"type": "CatReactions", "clips": {"data": ["StudioCatReact1", "StudioCatReact2", "StudioCatReact3"]}}]},
    {"name": "Speakers", "components": [{"type": "Animator", "id": "speakers", "layers": [{"name": "Base", "default": "Off",
       "states": [{"name": "On", "clip": "test/Dance"}, {"name": "Off", "clip": "test/Idle"}]}]}]},
    {"name": "Ball", "transform": {"position": [0, 10, 0]},
     "components": [{"type": "DiscoBall3D", "id": "ball", "speedRange": [90, 180], "vfxSpeedRange": [1, 2], "vfx": {"ref": "lights"}}],
     "children": [{"name": "Lights", "components": [{"type": "ParticleSystem", "id": "lights", "main": {"playOnEnable": false}}]}]},
    {"name": "Switch", "transform": {"position": [-2, 9, 0]},
     "components": [{"type": "CircleCollider2D", "isTrigger": true, "radius": 0.4},
       {"type": "DiscoControl", "ball": {"ref": "ball"}, "speakers": {"ref": "speakers"}, "audioTheme": {"ref": "theme"},
        "playbackRange": [1, 2], "pitchRange": [1, 2]},
       {"type": "AudioSource", "id": "theme", "clip": "MusicStudio", "loop": true}]}]}
]})";

struct Studio : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};
    void SetUp() override {
        AddClip("test/Idle", 2.0f, true);
        AddClip("test/End", 0.2f, false);
        AddClip("test/Dance", 1.0f, true);
        AddClip("test/React", 0.5f, false);
        Physics2D::LoadContentSettings();
        w.Load(kStudio);
        w.Step(3);
    }
    DiscoControl& Disco() { return w.Get<DiscoControl>("Studio/Switch"); }
    DiscoBall3D& Ball() { return w.Get<DiscoBall3D>("Studio/Ball"); }
    Character& Bird(int n) { return w.Get<Character>("Studio/Bird" + std::to_string(n) + "Container/Bird" + std::to_string(n)); }
    Character& Pig() { return w.Get<Character>("Street/PigContainer/Pig"); }
    Animator& Cat() { return w.Get<Animator>("Studio/Cat"); }
    Animator& Speakers() { return w.Get<Animator>("Studio/Speakers"); }
    AudioSource& Theme() { return w.Get<AudioSource>("Studio/Switch"); }
    Doorway& Exit() { return w.Get<Doorway>("Studio/Exit"); }
    Doorway& StreetDoor() { return w.Get<Doorway>("Street/Door"); }
    static bool Dancing(Character& c) {
        const DanceController* d = c.GetComponent<DanceController>();
        return d && d->isDancing && c.animator->GetCurrentStateInfo(0).IsName(EnumTableFor<ECharacterAnimation>().NameOf(
                                        static_cast<int64_t>(d->animations[d->animationIndex])));
    }
    void ExpectNoProblems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

}  // namespace

// The switch plays and stops everything; at every position of the speed control (a position
// outside 0..1 counts as the nearer end) the dancers, the cat and the speakers run at the point of
// the playback range, the tune at the point of the pitch range and the ball at the point of its
// spin and particle speed ranges.
TEST_F(Studio, TheSwitchStartsAndStopsThePartyAndTheSpeedControlSetsEveryonesSpeed) {
    EXPECT_FALSE(Disco().isPlaying()) << "off after creation";
    EXPECT_EQ(Disco().dancers.size(), 2u) << "the two birds in the studio, not the pig on the street";
    EXPECT_FLOAT_EQ(Disco().currentPlaybackSpeed, 0.0f) << "until the control reports";

    hands.Tap(Vec3(-2, 9, 0));
    ASSERT_TRUE(Disco().isPlaying());
    EXPECT_TRUE(Ball().vfx->isPlaying());
    EXPECT_TRUE(Speakers().GetCurrentStateInfo(0).IsName("On"));
    EXPECT_TRUE(Theme().isPlaying());
    EXPECT_TRUE(Cat().GetCurrentStateInfo(0).IsName("Dance_1"));
    EXPECT_TRUE(Dancing(Bird(1)) && Dancing(Bird(2)));
    EXPECT_FALSE(Pig().GetComponent<DanceController>()->isDancing);

    struct Case { float control, speed; };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.5f}, Case{1.0f, 2.0f}, Case{1.7f, 2.0f}, Case{-0.3f, 1.0f}}) {
        SCOPED_TRACE(c.control);
        Disco().OnSpeedChange(c.control);
        w.Step();
        EXPECT_FLOAT_EQ(Bird(1).animator->speed, c.speed);
        EXPECT_FLOAT_EQ(Bird(2).animator->speed, c.speed);
        EXPECT_FLOAT_EQ(Cat().speed, c.speed);
        EXPECT_FLOAT_EQ(Speakers().speed, c.speed);
        EXPECT_FLOAT_EQ(Theme().pitch(), c.speed);
        EXPECT_FLOAT_EQ(Ball().speed, 90.0f * c.speed);
        EXPECT_FLOAT_EQ(Ball().vfx->main.simulationSpeed, c.speed);
        EXPECT_FLOAT_EQ(Pig().animator->speed, 1.0f) << "the pig is not at the party";
    }

    Disco().OnSpeedChange(0.5f);
    hands.Tap(Vec3(-2, 9, 0));
    EXPECT_FALSE(Disco().isPlaying());
    EXPECT_FALSE(Ball().vfx->isPlaying());
    EXPECT_TRUE(Speakers().GetCurrentStateInfo(0).IsName("Off"));
    EXPECT_FALSE(Theme().isPlaying());
    EXPECT_FALSE(Bird(1).GetComponent<DanceController>()->isDancing);
    EXPECT_FLOAT_EQ(Bird(1).animator->speed, 1.0f);
    EXPECT_FLOAT_EQ(Cat().speed, 1.0f) << "the cat rests at its own pace";
    w.StepSeconds(0.5f);
    EXPECT_TRUE(Cat().GetCurrentStateInfo(0).IsName("Idle")) << "the end of its dance, then its idle";

    // The control moved while the disco is off: the next party starts at that speed, the cat too.
    Disco().OnSpeedChange(1.0f);
    hands.Tap(Vec3(-2, 9, 0));
    EXPECT_FLOAT_EQ(Cat().speed, 2.0f);
    EXPECT_FLOAT_EQ(Bird(2).animator->speed, 2.0f);
    EXPECT_FLOAT_EQ(Theme().pitch(), 2.0f);
    ExpectNoProblems();
}

// Dancers follow the doorway: the pig arriving while the disco plays dances at the party's speed
// (one arriving while it is off does not dance); a bird leaving stops and plays at speed 1; a
// dancer whose animation falls back to the default one (put down, landed) dances again; and the
// doorway's leaving hook stops the party and asks for a tenth of a second.
TEST_F(Studio, DancersComeAndGoWithTheDoorwayAndLeavingStopsTheParty) {
    Disco().OnSpeedChange(0.25f);
    Disco().Play();
    Character& pig = Pig();
    Doorway::MoveCharacterToRoom(pig, pig.GetContainer(), &StreetDoor(), &Exit(), true);
    w.Step();
    EXPECT_TRUE(Dancing(pig));
    EXPECT_FLOAT_EQ(pig.animator->speed, 1.25f);
    EXPECT_EQ(Disco().dancers.size(), 3u);

    Character& bird = Bird(1);
    Doorway::MoveCharacterToRoom(bird, bird.GetContainer(), &Exit(), &StreetDoor(), false);
    w.Step();
    EXPECT_FALSE(bird.GetComponent<DanceController>()->isDancing);
    EXPECT_TRUE(bird.IsAnimationPlaying(ECharacterAnimation::Default));
    EXPECT_FLOAT_EQ(bird.animator->speed, 1.0f);
    EXPECT_EQ(Disco().dancers.size(), 2u);
    w.Step(30);
    EXPECT_FALSE(bird.GetComponent<DanceController>()->isDancing) << "gone from the party for good";

    // Landed: the animator went on to its default state; the party picks the dancer up again.
    Bird(2).animator->Play("Default");
    w.Step(2);
    EXPECT_TRUE(Dancing(Bird(2)));
    EXPECT_FLOAT_EQ(Bird(2).animator->speed, 1.25f);

    ASSERT_TRUE(Exit().onLeaving);
    EXPECT_FLOAT_EQ(Exit().onLeaving(), 0.1f);
    EXPECT_FALSE(Disco().isPlaying());
    EXPECT_FALSE(Theme().isPlaying());
    EXPECT_FALSE(Dancing(pig) || Dancing(Bird(2)));

    // Off: the bird coming back is told to rest.
    Doorway::MoveCharacterToRoom(bird, bird.GetContainer(), &StreetDoor(), &Exit(), true);
    w.Step();
    EXPECT_FALSE(bird.GetComponent<DanceController>()->isDancing);
    EXPECT_FLOAT_EQ(bird.animator->speed, 1.0f);
    ExpectNoProblems();
}

// While enabled the ball turns about its own y axis at its speed, its angle kept within a turn;
// disabled, it stands still.
TEST_F(Studio, TheMirrorBallTurnsAboutItsOwnYAxisWhileTheDiscoPlays) {
    DiscoBall3D& ball = Ball();
    Disco().OnSpeedChange(1.0f);  // 180 degrees a second
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(ball.rotation, 0.0f) << "off: still";
    Disco().Play();
    const int frames = 150;  // 2.5 s: 450 degrees
    w.Step(frames);
    const float turned = 180.0f * frames / 60.0f;
    EXPECT_NEAR(ball.rotation, std::fmod(turned, 360.0f), 0.01f);
    const Quat expected = glm::angleAxis(glm::radians(turned), Vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(ball.transform().localRotation(), expected)), 1.0f, 1e-4f);
    Disco().Stop();
    const Quat stopped = ball.transform().localRotation();
    w.Step(30);
    EXPECT_EQ(ball.transform().localRotation(), stopped);
}

// The cat reacts only while it rests in its idle: a tap while it dances moves it to its next dance
// instead, and a tap while it reacts is ignored.
TEST_F(Studio, TheCatReactsOnlyFromItsIdle) {
    const Vec3 cat(3, 8.2f, 0);
    hands.Tap(cat);
    const std::string first = Cat().GetCurrentStateInfo(0).IsName("React_1")   ? "React_1"
                              : Cat().GetCurrentStateInfo(0).IsName("React_2") ? "React_2"
                                                                               : "React_3";
    EXPECT_TRUE(Cat().GetCurrentStateInfo(0).IsName(first));
    hands.Tap(cat);
    EXPECT_TRUE(Cat().GetCurrentStateInfo(0).IsName(first)) << "mid-reaction: ignored";
    w.StepSeconds(0.7f);
    ASSERT_TRUE(Cat().GetCurrentStateInfo(0).IsName("Idle"));

    Disco().OnSpeedChange(0.0f);
    Disco().Play();
    hands.Tap(cat);
    EXPECT_TRUE(Cat().GetCurrentStateInfo(0).IsName("Dance_2")) << "the next dance, no reaction";
    ExpectNoProblems();
}

// ---- The tile ball ---------------------------------------------------------------------------------

namespace {

// A tile ball of 4 columns and 3 rows (half counts) 0.2 apart, drifting left at 1 unit a second
// and wrapping at its left edge, x -0.8; the curve rises from 0 at the centre to 1 at the rim.
std::string TileBall(bool rotate) {
    return std::string(R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 7.68, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Systems", "components": [{"type": "InputManager"}]},
  {"name": "Ball", "transform": {"position": [0, 8, 0]}, "components": [
     {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.8},
     {"type": "DiscoBall", "parent": {"ref": "tiles"}, "imageTemplate": {"ref": "tile"}, "starTemplate": {"ref": "star"},
      "colorQueue": {"data": ["#FF0000", "#00FF00", "#0000FF"]}, "itemSize": 0.2, "numRows": 3, "numColumns": 4,
      "moveSpeed": -1, "endWidth": -0.8, "curve": {"keys": [[0, 0], [1, 1]]}, "endDistortion": [0.5, 0.5, 1],
      "endScale": 0.5, "heightOffset": 0.1, "rotate": )") +
           (rotate ? "true" : "false") + R"(}],
   "children": [
     {"name": "Tiles", "id": "tiles"},
     {"name": "Tile", "active": false, "components": [{"type": "SpriteRenderer", "id": "tile"}]},
     {"name": "Star", "active": false, "components": [{"type": "SpriteRenderer", "id": "star"}, {"type": "DiscoStar"}]}]}
]})";
}

}  // namespace

// 8 x 6 tiles on the grid, the odd columns (-3, -1, 1, 3) half a tile higher, coloured in turn
// from the colour deck, each with its star switched off; a tap starts and stops the turning and
// tells the listeners.
TEST(TileBall, LaysOutTheGridWithTheOddColumnsRaisedAndATapTogglesTheTurning) {
    TestWorld w;
    w.Load(TileBall(false));
    w.Step(2);
    DiscoBall& ball = w.Get<DiscoBall>("Ball");
    ASSERT_EQ(ball.items().size(), 48u);
    std::map<int, std::set<float>> rowsOfColumn;
    int red = 0;
    for (const DiscoBall::Tile& tile : ball.items()) {
        const Vec3 p = tile.transform->localPosition();
        const int column = static_cast<int>(std::lround(p.x / 0.2f));
        rowsOfColumn[column].insert(std::round((p.y - (column % 2 != 0 ? 0.1f : 0.0f)) * 1000.0f) / 1000.0f);
        EXPECT_EQ(tile.startY, p.y);
        ASSERT_TRUE(tile.star);
        EXPECT_FALSE(tile.star->activeSelf());
        EXPECT_FALSE(tile.star->GetComponent<DiscoStar>()->first) << "its first enable, at set-up, is past";
        red += tile.transform->sceneObject().GetComponent<SpriteRenderer>()->color == Color(1, 0, 0, 1);
    }
    EXPECT_EQ(red, 16) << "a third of the tiles in each colour";
    ASSERT_EQ(rowsOfColumn.size(), 8u);
    for (const auto& [column, rows] : rowsOfColumn) {
        SCOPED_TRACE(column);
        EXPECT_GE(column, -4);
        EXPECT_LE(column, 3);
        EXPECT_EQ(rows, (std::set<float>{-0.6f, -0.4f, -0.2f, 0.0f, 0.2f, 0.4f})) << "with the odd ones raised by 0.1";
    }

    std::vector<bool> told;
    ball.onStateChange.AddListener([&](bool on) { told.push_back(on); });
    DoorTest::Hands hands{w};
    Transform& middle = *ball.items()[24].transform;  // column 0
    const Vec3 before = middle.localPosition();
    hands.Tap(Vec3(0, 8, 0));
    EXPECT_TRUE(ball.rotate);
    w.Step(10);
    EXPECT_LT(middle.localPosition().x, before.x) << "drifting left";
    hands.Tap(Vec3(0, 8, 0));
    EXPECT_FALSE(ball.rotate);
    const Vec3 stopped = middle.localPosition();
    w.Step(10);
    EXPECT_EQ(middle.localPosition(), stopped);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

// Turning for a while: every tile stays between the left edge and one tile right of the grid,
// the columns keep their spacing (a tile reaching the edge goes on one tile right of the
// right-most), tiles rise and shrink towards the rim, and tiles passing the band near x 0.8 in the
// middle rows sparkle once and switch their stars off again.
TEST(TileBall, TilesWrapFromTheLeftEdgeToTheRightKeepingTheGridAndSparkleInTheBand) {
    TestWorld w;
    w.Load(TileBall(true));
    w.Step(2);
    DiscoBall& ball = w.Get<DiscoBall>("Ball");
    int sparkles = 0;
    std::set<const SceneObject*> sparkled;
    bool starShrankAway = false;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        std::vector<bool> wasOn;
        for (const auto& t : ball.items()) wasOn.push_back(t.star->activeSelf());
        w.Step();
        std::set<int> columns;
        for (size_t k = 0; k < ball.items().size(); ++k) {
            const auto& tile = ball.items()[k];
            const Vec3 p = tile.transform->localPosition();
            ASSERT_GT(p.x, -0.8f);
            ASSERT_LT(p.x, -0.8f + 8 * 0.2f + 1e-3f);
            columns.insert(static_cast<int>(std::lround((p.x - ball.items().front().transform->localPosition().x) / 0.2f * 100.0f)));
            if (tile.star->activeSelf()) {
                sparkled.insert(tile.star.Get());
                const DiscoStar& star = *tile.star->GetComponent<DiscoStar>();
                EXPECT_LE(star.timer, 3 * star.duration + 1e-4f);
            }
        }
        for (int c : columns) ASSERT_EQ(c % 100, 0) << "whole tiles apart";
        ASSERT_EQ(columns.size(), 8u);
        for (const auto& t : ball.items()) starShrankAway |= t.star->activeSelf() && t.star->transform().localScale().x < 0.05f;
        for (size_t k = 0; k < wasOn.size(); ++k) sparkles += !wasOn[k] && ball.items()[k].star->activeSelf();
    }
    EXPECT_GE(sparkles, 6) << "tiles of the middle rows pass the band over and over";
    for (const auto& t : ball.items())
        if (sparkled.count(t.star.Get())) {
            EXPECT_LE(std::abs(t.startY), 0.5f * 0.8f + 0.11f) << "middle rows only";
        }
    EXPECT_TRUE(starShrankAway);

    // Towards the rim tiles are higher and smaller than in the middle.
    const DiscoBall::Tile* middle = nullptr;
    const DiscoBall::Tile* rim = nullptr;
    for (const auto& t : ball.items()) {
        const float x = std::abs(t.transform->localPosition().x);
        if (t.startY == 0.0f && (!middle || x < std::abs(middle->transform->localPosition().x))) middle = &t;
        if (t.startY == 0.0f && (!rim || x > std::abs(rim->transform->localPosition().x))) rim = &t;
    }
    ASSERT_TRUE(middle && rim && middle != rim);
    EXPECT_GT(rim->transform->localPosition().y, middle->transform->localPosition().y);
    EXPECT_LT(rim->transform->localScale().x, middle->transform->localScale().x);
    EXPECT_TRUE(w.log.Problems().empty());
}
