// The headless run: the demo scene, the dump, and content that does not load.

#include <gtest/gtest.h>

#include <fstream>

#include "TestWorld.h"
#include "app/App.h"

using namespace Zelvo::Testing;
namespace fs = std::filesystem;

namespace {
fs::path TempFile(const std::string& name) {
    // The process id keeps test runs going on at the same time from overwriting each other's
    // files.
    return fs::temp_directory_path() / ("toytown-app-" + std::to_string(::getpid()) + "-" + name);
}
Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}
}  // namespace

TEST(App, DemoClonesItsTemplateOnATimerAndDumpsTheWorld) {
    Log::SetConsole(false);
    Zelvo::App::Options o;
    o.headless = true;
    o.frames = 45;  // 0.75 s: the first copy at 0.5 s, the second at 1 s
    o.content = TOYTOWN_CONTENT_DIR;
    o.scene = std::string(TOYTOWN_CONTENT_DIR) + "/scenes/demo.json";
    o.dump = TempFile("dump.json").string();
    // An assertion that ends the test here, as the dump read next is only of use after a run that
    // succeeded.
    ASSERT_EQ(Zelvo::App::RunHeadless(o), 0);
    Json d = ReadJson(o.dump);
    EXPECT_EQ(d["frame"], 45);
    std::vector<std::string> paths;
    for (const auto& obj : d["objects"]) paths.push_back(obj["path"]);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "Field/Windmill 1"), paths.end());
    // 45 frames in 0.75 s are 60 a second: the first copy is due at frame 30, the second at frame
    // 60, after the run has ended.
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "Field/Windmill 2"), paths.end());
    fs::remove(o.dump);
    Log::SetConsole(true);
}

TEST(App, TheGameStartsOnTheStreetWithoutProblems) {
    LogCapture log;
    Log::SetConsole(false);
    Zelvo::App::Options o;
    o.headless = true;
    // No scene is named here, so the run takes the one the game starts with, for two seconds at 60
    // frames each.
    o.frames = 120;
    o.content = TOYTOWN_CONTENT_DIR;
    o.dump = TempFile("street.json").string();
    ASSERT_EQ(Zelvo::App::RunHeadless(o), 0);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Problems().empty()) << log.Problems().front();
    Json d = ReadJson(o.dump);
    int characters = 0;
    for (const auto& obj : d["objects"])
        for (const auto& c : obj["components"])
            if (c["type"] == "Character") ++characters;
    EXPECT_EQ(characters, 5);
    fs::remove(o.dump);
    Log::SetConsole(true);
}

TEST(App, ContentThatDoesNotLoadFailsWithTheFileNamed) {
    Log::SetConsole(false);
    const fs::path scene = TempFile("bad.json");
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the run opens it.
    std::ofstream(scene) << R"({"objects": [{"components": [{"type": "NoSuchType"}]}]})";
    Zelvo::App::Options o;
    o.headless = true;
    o.scene = scene.string();
    o.log = TempFile("log.txt").string();
    // Capturing has to start before the run, as only what is written from here on is collected.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Zelvo::App::RunHeadless(o), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(scene.string()), std::string::npos) << err;
    EXPECT_NE(err.find("NoSuchType"), std::string::npos) << err;
    Log::SetFile("");
    std::ifstream log(o.log);
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("NoSuchType"), std::string::npos);
    fs::remove(scene);
    fs::remove(o.log);
    Log::SetConsole(true);
}
