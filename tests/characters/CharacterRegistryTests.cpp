// The character registry, containers and their puff, character areas.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeCharacter.h"
#include "characters/Character.h"
#include "characters/CharacterArea.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "TestWorld.h"

using namespace Zelvo::Platform;
using Zelvo::Core::CharacterManager;
using Zelvo::Game::Character;
using Zelvo::Game::CharacterArea;
using Zelvo::Game::CharacterContainer;
using Zelvo::Game::ICharacter;
using Zelvo::Testing::TestWorld;
using CharacterTest::FakeCharacter;
using CharacterTest::MakeFake;

namespace {

// Turns a missing character into "none", so that finding nobody can be compared like any other
// result.
std::string NameOf(ICharacter* c) { return c ? c->GetSceneObject().name : "none"; }

}  // namespace

// The two range checks treat the limit differently: at a distance of exactly 2 with a range of 2,
// GetClosestCharacter finds nobody while IsAnyCharacterInRange says yes. Code that uses one to
// guard the other has to allow for that.
TEST(CharacterManager, ClosestCharacterTiesRangesAndAxes) {
    TestWorld w;
    // A and B are both 2 from the origin; C is 3 away in x but level in y with nothing else.
    MakeFake(w, "A", {2, 0, 0});
    MakeFake(w, "B", {-2, 0, 0});
    MakeFake(w, "C", {1, 5, 0});
    struct Case {
        Vec3 point;
        float maxRange;
        bool onlyX;
        const char* expected;
    };
    // A range of zero or less means no limit. In the last case B is 0.5 from the point and so
    // within 0.6, while A is 3.5 away. The tie in the first case depends on A being created before
    // B above.
    const Case cases[] = {
        {{0, 0, 0}, 0, false, "A"},     // a tie goes to the earlier registered
        {{0, 0, 0}, 2, false, "none"},  // exactly at the limit: excluded
        {{0, 0, 0}, 2.01f, false, "A"},
        {{0, 0, 0}, -1, false, "A"},    // no limit below zero either
        {{1, 0, 0}, 0, true, "C"},      // in x only, C is right at the point
        {{1, 0, 0}, 0, false, "A"},
        {{-1.5f, 0, 0}, 0.6f, false, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + " range " + std::to_string(c.maxRange));
        EXPECT_EQ(NameOf(CharacterManager::GetClosestCharacter(c.point, c.maxRange, c.onlyX)), c.expected);
    }
    // The range query counts the limit.
    EXPECT_TRUE(CharacterManager::IsAnyCharacterInRange({0, 0, 0}, 2.0f));
    EXPECT_FALSE(CharacterManager::IsAnyCharacterInRange({0, 0, 0}, 1.99f));
}

TEST(CharacterManager, UnregisteredAndDestroyedCharactersAreNeverFound) {
    TestWorld w;
    FakeCharacter& a = MakeFake(w, "A", {0, 0, 0});
    FakeCharacter& b = MakeFake(w, "B", {1, 0, 0});
    MakeFake(w, "C", {5, 0, 0});
    CharacterManager::Unregister(a);
    EXPECT_EQ(NameOf(CharacterManager::GetClosestCharacter({0, 0, 0})), "B");
    w.world.Destroy(b.sceneObject());
    // Asked before any step has run, so a character must be passed over from the moment Destroy is
    // called on its object.
    EXPECT_EQ(NameOf(CharacterManager::GetClosestCharacter({0, 0, 0})), "C");
    w.Step();
    // Only C is left. The registry is reached through static functions, so the count also relies
    // on earlier worlds having left no characters behind.
    EXPECT_EQ(CharacterManager::Characters().size(), 1u);
}

TEST(CharacterManager, BoundsSelectionCursorAndRootQueries) {
    TestWorld w;
    // The selection and cursor queries further down work from a touch, which needs a camera and an
    // input manager in the world.
    SceneObject& cam = w.Create("Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    w.Create("Input").AddComponent<Zelvo::Core::InputManager>();
    SceneObject& root = w.Create("Root");
    FakeCharacter& a = MakeFake(w, "A", {0, 0, 0});
    FakeCharacter& b = MakeFake(w, "B", {3, 0, 0});
    // Only A is placed under Root, which is why the count under it is 1 although two characters
    // exist.
    a.transform().SetParent(&root.transform());
    w.Step();

    // A box from x 0.5 to 2.5 overlaps A (to 0.5 only touching: no) and B (from 2.5: touching).
    const Bounds touching{{1.5f, 0, 0}, {1.0f, 1.0f, 0}};
    EXPECT_EQ(CharacterManager::GetCharacterInBounds<FakeCharacter>(touching), nullptr);
    // The second vector is half the size, so this box runs from x 0.4 to 2.6 and overlaps both
    // characters by 0.1, where the previous one only touched them.
    const Bounds both{{1.5f, 0, 0}, {1.1f, 1.0f, 0}};
    std::vector<FakeCharacter*> found;
    EXPECT_TRUE(CharacterManager::GetCharactersInBounds<FakeCharacter>(both, found));
    EXPECT_EQ(found, (std::vector<FakeCharacter*>{&a, &b}));
    a.sceneObject().SetActive(false);
    EXPECT_EQ(CharacterManager::GetCharacterInBounds<FakeCharacter>(both), &b) << "inactive characters are skipped";
    a.sceneObject().SetActive(true);
    EXPECT_EQ(CharacterManager::GetCharacterCountUnderRoot(root.transform()), 1);

    EXPECT_EQ(CharacterManager::GetSelectedCharacter<FakeCharacter>(), nullptr);
    // The middle of the screen is x 1024, over the origin. A finger 300 pixels to the right lands
    // on B, which stands at x 3, and not on A.
    InputService::Of(w.world).FingerDown(0, {1024 + 300, 768});
    w.Step();
    EXPECT_EQ(CharacterManager::GetSelectedCharacter<FakeCharacter>(), &b);
    EXPECT_EQ(CharacterManager::GetCharacterUnderCursor<FakeCharacter>(), &b);
    std::vector<std::string> all;
    // Asks by the interface type instead of the concrete class, and still gets the characters in
    // the order they were registered.
    CharacterManager::GetAllCharacters<ICharacter>([&](ICharacter& c) { all.push_back(NameOf(&c)); });
    EXPECT_EQ(all, (std::vector<std::string>{"A", "B"}));
}

// ---- Container ---------------------------------------------------------------------------------

namespace {

// A container with a plain object as its character, since hiding and moving need no more than
// that. The particle system emits nothing over time and its particles live five seconds, so the
// seven counted right after a puff can come only from the container's emitCount.
struct ContainerFixture {
    TestWorld w;
    CharacterContainer* container = nullptr;
    SceneObject* character = nullptr;
    ParticleSystem* particles = nullptr;

    ContainerFixture() {
        w.Load(R"({"objects": [
          {"name": "Container", "id": "c", "components": [
             {"type": "CharacterContainer", "character": {"ref": "wolf"}, "emitSource": {"ref": "src"},
              "particles": {"ref": "puff"}, "emitCount": 7}],
           "children": [
             {"name": "Wolf", "id": "wolf", "transform": {"position": [2, 1, 0]}},
             {"name": "Source", "id": "src", "transform": {"position": [2, 1.5, 0]}},
             {"name": "Puff", "id": "puff", "components": [
                {"type": "ParticleSystem", "main": {"loop": false, "startLifetime": [5, 5]},
                 "emission": {"rateOverTime": 0}}]}]}]})");
        container = &w.Get<CharacterContainer>("Container");
        character = &w.Object("Container/Wolf");
        particles = &w.Get<ParticleSystem>("Container/Puff");
        w.Step();
    }
};

}  // namespace

TEST(CharacterContainer, PuffWithoutHidingOnlyEmits) {
    ContainerFixture f;
    bool done = false;
    f.container->ShowPoofEffect(false, [&] { done = true; });
    EXPECT_EQ(f.particles->particleCount(), 7);
    // The particle object has no position of its own in the JSON, so the container must have moved
    // it to the emit source before the burst.
    EXPECT_EQ(f.particles->transform().position(), Vec3(2, 1.5f, 0));
    // Half a second is well past the 0.1 s after which a hiding puff calls onDone, so a late call
    // would be noticed.
    f.w.StepSeconds(0.5f);
    EXPECT_TRUE(f.character->activeSelf());
    EXPECT_FALSE(done) << "onDone is only called when the character is hidden";
}

// The sequence is: hidden at once, about 0.1 s later active at the hidden position while onDone
// runs, inactive and back in place one frame after that, and active again on the next. Moving back
// happens while the character is inactive, so no step ends with it visible in the wrong place.
TEST(CharacterContainer, PuffWithHidingShowsTheCharacterFarAwayWhileOnDoneRuns) {
    ContainerFixture f;
    const double start = f.w.world.time().time;
    struct Seen {
        bool active;
        Vec3 position;
    };
    std::vector<Seen> atDone;
    f.container->ShowPoofEffect(true, [&] {
        // The state is recorded inside the callback because it is gone again by the end of the
        // following step.
        atDone.push_back({f.character->activeInHierarchy(), f.character->transform().position()});
    });
    EXPECT_FALSE(f.character->activeSelf()) << "hidden at once";
    EXPECT_EQ(f.particles->particleCount(), 7);

    int frames = 0;
    // The limit of 30 frames makes a callback that never comes fail at the assertion below instead
    // of looping forever.
    while (atDone.empty() && frames < 30) {
        f.w.Step();
        ++frames;
        if (atDone.empty()) {
            EXPECT_FALSE(f.character->activeSelf());
        }
    }
    ASSERT_EQ(atDone.size(), 1u);
    // The lower bound forgives rounding in the summed frame times; the upper one allows one and a
    // half frames, as the wait can end only on a frame.
    EXPECT_GE(f.w.world.time().time - start, 0.1 - 1e-6);
    EXPECT_LT(f.w.world.time().time - start, 0.1 + 1.5 / 60.0);
    EXPECT_TRUE(atDone[0].active);
    EXPECT_EQ(atDone[0].position, CharacterContainer::kHiddenPosition);

    f.w.Step();
    EXPECT_FALSE(f.character->activeSelf());
    EXPECT_EQ(f.character->transform().position(), Vec3(2, 1, 0)) << "back where it was";
    f.w.Step();
    EXPECT_TRUE(f.character->activeSelf());
    EXPECT_EQ(f.character->transform().position(), Vec3(2, 1, 0));
    // The two extra steps must not have called onDone a second time.
    EXPECT_EQ(atDone.size(), 1u);
}

TEST(CharacterContainer, MovingInsideAndOutsideSwitchesSectionFollowing) {
    ContainerFixture f;
    // An empty behaviour is enough, because the container only switches its enabled flag: off when
    // moved inside, on when moved outside.
    struct Follower : Behaviour {};
    auto* follower = f.w.Object("Container").AddComponent<Follower>();
    f.container->sectionObject.Reset(follower);
    f.container->MovedInside(false);
    EXPECT_FALSE(follower->enabled());
    EXPECT_TRUE(f.character->activeSelf()) << "no puff without the effect";
    f.container->MovedOutside();
    EXPECT_TRUE(follower->enabled());
}

// ---- Area ---------------------------------------------------------------------------------------

namespace {

// A character standing with its feet at (x, y) inside its own container.
std::string RestingCharacter(const std::string& name, float x, float y) {
    // The container is called name plus "Home", so a character is found under a path such as
    // Bird1Home/Bird1. The collider is one unit high and shifted up by half, which puts its lower
    // edge at the object's own position and makes y the height of the feet.
    return R"({"name": ")" + name + R"(Home", "children": [{"name": ")" + name + R"(", "transform": {"position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0]}, "components": [
             {"type": "Rigidbody2D", "freezeRotation": true},
             {"type": "BoxCollider2D", "size": [1, 1], "offset": [0, 0.5]},
             {"type": "Character"}]}]})";
}

}  // namespace

TEST(CharacterArea, AnnouncesOneRestingCharacterPerFrameAndFiltersByRestAndHeight) {
    TestWorld w;
    // The area spans y 0.6 to 2.4. Bird1 stands at 0.3 and reaches up to 1.3, so its body overlaps
    // the area while its feet are below it. Bird2 stands at 0.8, with its feet inside. That
    // difference is what ignoreUnderArea filters on.
    w.Load(R"({"objects": [
      {"name": "Room", "transform": {"position": [0, 0.5, 0]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [20, 1]}, {"type": "PhysicsRoom"}]},
      {"name": "Area", "transform": {"position": [0, 1.5, 0]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [6, 1.8]}, {"type": "CharacterArea"}]},
      )" + RestingCharacter("Bird1", -1, 0.3f) + "," + RestingCharacter("Bird2", 1, 0.8f) + "]}");
    auto& area = w.Get<CharacterArea>("Area");
    std::vector<std::pair<std::string, uint64_t>> added;
    // Set before the first step, so that no announcement is missed. The frame number is stored
    // with the name to show that the two characters, both there from the start, come in
    // consecutive frames.
    area.onCharacterAdded = [&](Character& c) { added.emplace_back(c.sceneObject().name, w.world.time().frameCount); };
    w.StepSeconds(1.0f);

    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(added[0].first, added[1].first);
    EXPECT_EQ(added[1].second, added[0].second + 1) << "one character per frame";
    EXPECT_FALSE(area.IsEmpty());

    // Sorted because the order in which the characters were added is left open; the checks above
    // only ask that the two names differ.
    auto names = [&](bool ignoreUnderArea) {
        std::vector<std::string> out;
        area.ForEachCharacter([&](Character& c) { out.push_back(c.sceneObject().name); }, ignoreUnderArea);
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(false), (Names{"Bird1", "Bird2"}));
    EXPECT_EQ(names(true), (Names{"Bird2"})) << "Bird1's ground point lies below the area";

    auto& bird2 = w.Get<Character>("Bird2Home/Bird2");
    // Waking affects only the visit: ForEachCharacter passes over Bird2, while Characters() still
    // lists both.
    bird2.Wakeup();
    EXPECT_EQ(names(false), (Names{"Bird1"})) << "an awake character is skipped but kept";
    EXPECT_EQ(area.Characters().size(), 2u);

    // Deactivating the object counts as leaving, and the list is checked without a step. Bird2
    // stays in it although it is still awake.
    w.Object("Bird1Home/Bird1").SetActive(false);
    EXPECT_EQ(area.Characters(), (std::vector<Character*>{&bird2})) << "a character that leaves is forgotten";
}
