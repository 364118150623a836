/*
 * Checks the scene start-up helpers against a live TestWorld: moving the camera as a root scene
 * hides and shows, registering a runner, finding behaviours by interface, confining a position to
 * a box and loading scenes. The loader tests write small JSON scenes into a temporary directory,
 * point Content at it and create a loader object whose fields steer the run. Probe behaviours
 * inside those scenes append to a list held by the world, so a test can read back which roots were
 * told, in what order and in what state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "TestWorld.h"
#include "foundation/RootScene.h"
#include "foundation/RoutineRunner.h"
#include "foundation/SceneLoader.h"
#include "foundation/SceneObjectExtensions.h"
#include "foundation/TransformExtensions.h"

using namespace Zelvo::Testing;
using namespace Zelvo::Core;
using Zelvo::Game::RootScene;
namespace fs = std::filesystem;

namespace {

// Notes each OnLoaded call with its object's name and whether the object was active then.
struct LoadedCalls {
    std::vector<std::pair<std::string, bool>> calls;
};

class RootProbe : public Behaviour, public IRootObject {
public:
    // The active state is read during the call, which is how the tests tell whether a root was
    // switched off before or after it was told.
    void OnLoaded() override { world().Global<LoadedCalls>().calls.emplace_back(name(), sceneObject().activeSelf()); }
};

class SecondProbe : public Behaviour, public IRootObject {
public:
    // The flag is a fixed true, not the object's state, so this entry stays true even when the
    // object has been deactivated.
    void OnLoaded() override { world().Global<LoadedCalls>().calls.emplace_back("second " + name(), true); }
};

// Compares each component within 1e-5, because positions that went through transform arithmetic
// may differ in the last float digits.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

ZELVO_REGISTER(RootProbe)
ZELVO_REGISTER(SecondProbe)

TEST(RootScene, HidingAndShowingMovesTheCameraAndKeepsItsPlace) {
    TestWorld w;
    auto* camera = w.Create("Camera").AddComponent<Camera>();
    auto& street = w.Create("Street");
    auto* root = street.AddComponent<RootScene>();
    // Adding the component was enough to register it; the test makes no Add call of its own.
    EXPECT_EQ(SystemManager::GetSystem<RootScene>().Get(), root);

    camera->transform().setPosition(Vec3(4.0f, 1.0f, -10.0f));
    root->Activate();  // before any Deactivate: to the stored default
    ExpectNear(camera->transform().position(), Vec3(0.0f));

    camera->transform().setPosition(Vec3(3.0f, 2.0f, -10.0f));
    // The camera's place has to be stored before the camera is moved away. In the other order
    // cameraPosition would hold (0, 7.68, -10) and the next Activate could not bring back (3, 2,
    // -10).
    root->Deactivate();
    ExpectNear(root->cameraPosition, Vec3(3.0f, 2.0f, -10.0f));
    ExpectNear(camera->transform().position(), Vec3(0.0f, 7.68f, -10.0f));
    EXPECT_FALSE(street.activeSelf());
    EXPECT_TRUE(SystemManager::GetSystem<RootScene>());  // hidden, still registered

    root->Activate();
    ExpectNear(camera->transform().position(), Vec3(3.0f, 2.0f, -10.0f));
    EXPECT_TRUE(street.activeSelf());
}

TEST(RoutineRunner, IsRegisteredWhileEnabled) {
    TestWorld w;
    auto& obj = w.Create("Runner");
    auto* runner = obj.AddComponent<RoutineRunner>();
    EXPECT_EQ(SystemManager::GetSystem<RoutineRunner>().Get(), runner);
    obj.SetActive(false);
    // Asks HasSystem here because GetSystem without an argument raises when nothing is registered.
    EXPECT_FALSE(SystemManager::HasSystem<RoutineRunner>());
    obj.SetActive(true);
    EXPECT_EQ(SystemManager::GetSystem<RoutineRunner>().Get(), runner);
}

TEST(SceneObjectExtensions, FindBehavioursByInterface) {
    TestWorld w;
    auto& obj = w.Create("Obj");
    obj.AddComponent<Camera>();
    auto* a = obj.AddComponent<SecondProbe>();
    auto* b = obj.AddComponent<RootProbe>();
    // The first match in the order of adding wins: Camera does not implement the interface and is
    // passed over, and SecondProbe was added before RootProbe.
    EXPECT_EQ(SceneObjectExtensions::GetNonComponent<IRootObject>(obj), a);
    std::vector<IRootObject*> seen;
    SceneObjectExtensions::GetNonComponents<IRootObject>(&obj, [&](IRootObject& r) { seen.push_back(&r); });
    EXPECT_EQ(seen, (std::vector<IRootObject*>{a, b}));

    // No Step follows, so lookups must treat the object as gone straight after Destroy, both
    // through the raw pointer and through a handle.
    w.world.Destroy(obj);
    seen.clear();
    SceneObjectExtensions::GetNonComponents<IRootObject>(&obj, [&](IRootObject& r) { seen.push_back(&r); });
    SceneObjectExtensions::GetNonComponents<IRootObject>(Handle<SceneObject>(&obj), [&](IRootObject& r) { seen.push_back(&r); });
    EXPECT_TRUE(seen.empty());
}

TEST(TransformExtensions, ConfineMovesToTheNearestPointOfTheBoxAndKeepsZ) {
    TestWorld w;
    auto& t = w.Create("T").transform();
    // The second vector is the half size, so the box spans x -2 to 2 and y -1 to 1. A start of (5,
    // 0, 9) ends at (2, 0, 9): x is pulled to the edge, while z stays 9 although the box spans z 4
    // to 6.
    const Bounds box{Vec3(0.0f, 0.0f, 5.0f), Vec3(2.0f, 1.0f, 1.0f)};
    struct Case { Vec3 from, to; };
    for (auto c : {Case{{0.5f, 0.5f, -3.0f}, {0.5f, 0.5f, -3.0f}}, Case{{5.0f, 0.0f, 9.0f}, {2.0f, 0.0f, 9.0f}},
                   Case{{-5.0f, -5.0f, 0.0f}, {-2.0f, -1.0f, 0.0f}}}) {
        t.setPosition(c.from);
        TransformExtensions::Confine(t, box);
        ExpectNear(t.position(), c.to);
    }
}

// ---- SceneLoader ---------------------------------------------------------------------------------

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        content = fs::temp_directory_path() / ("toytown-loader-" + std::to_string(::getpid()));
        fs::create_directories(content / "scenes");
        Write("A", R"({"objects": [
            {"name": "A1", "components": [{"type": "RootProbe"}]},
            {"name": "A2", "components": [{"type": "SecondProbe"}]}]})");
        Write("B", R"({"objects": [{"name": "B1", "components": [{"type": "RootProbe"}]}]})");
    }
    void TearDown() override {
        fs::remove_all(content);
        // The content root outlives a single test, so it is pointed back to the configured
        // directory for the tests that run next.
        if (const char* root = std::getenv("TOYTOWN_CONTENT")) Content::SetRoot(root);
    }
    void Write(const std::string& scene, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a loader reads it. The scenes directory must already exist, since a file stream does not
        // create one.
        std::ofstream(content / "scenes" / (scene + ".json")) << json;
    }
    // Names are pasted into the JSON as they are and must form a JSON array. The content root is
    // set before Load because a loader with no delay reads its scenes while Load is still running.
    void AddLoader(TestWorld& w, int delayFrames, bool deactivateRoots, const std::string& names = R"(["A", "B"])") {
        Content::SetRoot(content);
        w.Load(R"({"name": "Loader", "components": [{"type": "SceneLoader", "sceneNames": )" + names +
               R"(, "delayFrames": )" + std::to_string(delayFrames) +
               R"(, "deactivateRoots": )" + (deactivateRoots ? "true" : "false") + "}]}");
    }
    fs::path content;
};

TEST_F(SceneLoaderTest, WithoutADelayTheScenesLoadWhenTheLoaderIsCreated) {
    TestWorld w;
    AddLoader(w, 0, false);
    ASSERT_NE(w.world.FindScene("A"), nullptr);
    ASSERT_NE(w.world.FindScene("B"), nullptr);
    EXPECT_EQ(&w.world.ActiveScene(), w.world.FindScene("B"));  // the last one loaded
    EXPECT_TRUE(w.Object("A1").activeSelf());
    using Calls = std::vector<std::pair<std::string, bool>>;
    // Roots are told scene by scene in the order of the name list, and within a scene in the order
    // of its objects.
    EXPECT_EQ(w.world.Global<LoadedCalls>().calls, (Calls{{"A1", true}, {"second A2", true}, {"B1", true}}));
}

TEST_F(SceneLoaderTest, WithADelayEachLoadWaitsThatManyFrames) {
    for (int delay : {1, 3}) {
        SCOPED_TRACE(delay);
        TestWorld w;
        AddLoader(w, delay, false);
        // With a delay of 3, scene A is still absent after two frames and both scenes are there
        // after the third. With a delay of 1 this steps zero frames, so it checks the moment right
        // after creation.
        w.Step(delay - 1);
        EXPECT_EQ(w.world.FindScene("A"), nullptr);
        w.Step();
        EXPECT_NE(w.world.FindScene("A"), nullptr);
        EXPECT_NE(w.world.FindScene("B"), nullptr);
    }
}

TEST_F(SceneLoaderTest, DeactivatedRootsStillHearOnLoaded) {
    TestWorld w;
    AddLoader(w, 0, true);
    EXPECT_FALSE(w.Object("A1").activeSelf());
    EXPECT_FALSE(w.Object("A2").activeSelf());
    EXPECT_FALSE(w.Object("B1").activeSelf());
    using Calls = std::vector<std::pair<std::string, bool>>;
    // A1 and B1 report false, so the roots were switched off before the calls went out.
    EXPECT_EQ(w.world.Global<LoadedCalls>().calls, (Calls{{"A1", false}, {"second A2", true}, {"B1", false}}));
    // Objects made afterwards land in the last scene that was made active.
    EXPECT_EQ(w.Create("Later").scene(), w.world.FindScene("B"));
}

TEST_F(SceneLoaderTest, AMissingSceneIsReportedAndTheOthersStillLoad) {
    TestWorld w;
    AddLoader(w, 0, false, R"(["Missing", "B"])");
    EXPECT_NE(w.world.FindScene("B"), nullptr);
    bool named = false;
    // Looks for the scene's name in any reported line, so the wording of the message may change
    // freely.
    for (const auto& line : w.log.Problems()) named = named || line.find("Missing") != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(w.log.Problems());
}
