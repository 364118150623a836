// Faults the fuzz targets found, across every loader: each loader refuses a bad file with a
// ContentError naming the file, the place and the reason, and nothing else escapes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TestWorld.h"
#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/input/TouchScript.h"
#include "platform/locale/Localization.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"

using namespace Zelvo::Testing;
namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed afterwards; the content root is put back.
struct TempFolder {
    fs::path root;
    fs::path previousContent = Content::Root();
    TempFolder() {
        root = fs::temp_directory_path() / ("toytown-loaders-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() {
        Content::SetRoot(previousContent);
        Physics2D::LoadContentSettings();
        fs::remove_all(root);
    }
    fs::path Write(const std::string& rel, const std::string& text) const {
        const fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A name the system cannot look at: a link to itself.
    fs::path Loop(const std::string& rel) const {
        const fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        fs::create_symlink(p.filename(), p);
        return p;
    }
};

// Runs `load`, which must refuse with a ContentError of `file` at `place` whose reason holds
// `reason`.
void ExpectRefusal(const std::string& what, const std::function<void()>& load, const std::string& file,
                   const std::string& place, const std::string& reason) {
    SCOPED_TRACE(what);
    try {
        load();
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), file) << e.what();
        EXPECT_EQ(e.Place(), place) << e.what();
        EXPECT_NE(e.Reason().find(reason), std::string::npos) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped as another error: " << e.what();
    }
}

}  // namespace

// The library's number-overflow error is not a parse error; every loader used to have to catch
// it on its own, and four did not.
TEST(Loaders, ANumberTooLargeForADoubleIsRefusedWithItsPlace) {
    TestWorld w;
    TempFolder t;
    const std::string big = "number too large: 1e999";
    ExpectRefusal("scene", [&] { Content::LoadText(w.world, R"({"objects": [{"layer": 1e999}]})", "s.json"); },
                  "s.json", "line 1, column 24", big);
    ExpectRefusal("touch script",
                  [&] { TouchScript::Parse("{\"events\": [\n  {\"frame\": 1e999, \"phase\": \"Ended\"}]}", "t.json"); },
                  "t.json", "line 2, column 13", big);
    ExpectRefusal("sound recipe", [&] { Synth::LoadText(R"({"sampleRate": 1e999, "clips": {}})", "a.json"); },
                  "a.json", "line 1, column 16", big);
    ExpectRefusal("animation clip", [&] { ParseAnimationClip(R"({"length": -1e999})", "c.json"); }, "c.json",
                  "line 1, column 12", "number too large: -1e999");
    ExpectRefusal("sorting layers", [&] { SortingLayers::Parse(R"({"layers": [1e999]})", "l.json"); }, "l.json",
                  "line 1, column 13", big);
    const fs::path physics = t.Write("physics.json", R"({"gravity": [0, 1e999]})");
    ExpectRefusal("physics settings", [&] { Physics2D::LoadSettings(physics); }, physics.string(),
                  "line 1, column 17", big);
}

// The settings store never fails: a file it cannot use is named, moved aside, and the backup (or
// the defaults) take its place, as for any other damage.
TEST(Loaders, TheSettingsStoreStartsFromItsBackupWhenANumberIsTooLarge) {
    TempFolder t;
    LogCapture log;
    Log::SetConsole(false);
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        const fs::path file = t.root / (withBackup ? "a" : "b") / "settings.json";
        if (withBackup) {
            Store(fs::path(file.string() + ".bak")).SetFloat("sound_volume", 0.0f);
        }
        t.Write(file.lexically_relative(t.root).string(), R"({"sound_volume": 1e999})");
        std::unique_ptr<Store> s;
        ASSERT_NO_THROW(s = std::make_unique<Store>(file));
        EXPECT_EQ(s->GetFloat("sound_volume", 1.0f), withBackup ? 0.0f : 1.0f);
        EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
        bool named = false;
        for (const auto& l : log.Lines())
            named |= l.level == LogLevel::Error && l.text.find(file.string()) != std::string::npos &&
                     l.text.find("number too large") != std::string::npos;
        EXPECT_TRUE(named) << ::testing::PrintToString(log.Problems());
    }
    Log::SetConsole(true);
}

// A template path too long for the system, and a content folder the system cannot look into,
// used to throw the filesystem's own error out of the loaders.
TEST(Loaders, PathsThatCannotBeLookedAtAreRefusedAsUnreadable) {
    TestWorld w;
    TempFolder t;
    const std::string longName = "templates/" + std::string(300, 'a') + ".json";
    ExpectRefusal("a template path too long",
                  [&] { Content::LoadText(w.world, R"({"objects": [{"template": ")" + longName + R"("}]})", "s.json"); },
                  "s.json", "/objects/0/template", "cannot be read: File name too long");
    ExpectRefusal("a template outside the content folder",
                  [&] { Content::LoadText(w.world, R"({"template": "../outside.json"})", "s.json"); }, "s.json",
                  "/template", "not a path inside the content folder");
    ExpectRefusal("a folder in place of a template", [&] { Content::InstantiateTemplate(w.world, "templates"); },
                  "templates", "/template", "it is not a file");

    // A content folder that cannot be read: every loader that looks into it says so.
    const fs::path root = t.Loop("content");
    Content::SetRoot(root);
    const std::string loop = "cannot be read: Too many levels of symbolic links";
    ExpectRefusal("the physics settings", [] { Physics2D::LoadContentSettings(); },
                  (root / "settings" / "physics.json").string(), "", loop);
    ExpectRefusal("a scene", [&] { Content::LoadSceneAdditive(w.world, "street"); },
                  (root / "scenes" / "street.json").string(), "", loop);
    ExpectRefusal("a template", [&] { Content::InstantiateTemplate(w.world, "templates/a.json"); },
                  "templates/a.json", "/template", loop);
    ExpectRefusal("an animation clip", [] { AnimationClips::Get("loop/clip"); }, "animations/loop/clip.json", "",
                  loop);
    ExpectRefusal("the sound recipes", [&] { AudioLibrary::LoadFolder(root / "audio"); }, (root / "audio").string(),
                  "", loop);
}

TEST(Loaders, AnUnreadableSpriteSaysWhyAndIsNotCalledMissing) {
    TestWorld w;
    TempFolder t;
    t.Write("sprites/things/good.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
    t.Loop("sprites/things/loop.svg");
    t.Loop("sprites/shut");
    auto& lib = SpriteLibrary::Of(w.world);
    lib.SetRoot(t.root / "sprites");
    const std::string why = " cannot be used: cannot be read: Too many levels of symbolic links";
    for (const auto& [category, label] : {std::pair{"things", "loop"}, std::pair{"shut", "any"}}) {
        w.log.Clear();
        const SpritePtr s = lib.Get(category, label);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isPlaceholder());
        const fs::path file = t.root / "sprites" / category / (std::string(label) + ".svg");
        EXPECT_TRUE(w.log.Has(LogLevel::Error, "Sprite " + file.string() + why))
            << ::testing::PrintToString(w.log.Problems());
    }
    // A missing one is still "no such file", and a good one loads.
    w.log.Clear();
    lib.Get("things", "gone");
    const std::string missing = "Sprite " + (t.root / "sprites/things/gone.svg").string() +
                                " cannot be used: there is no such file";
    ASSERT_EQ(w.log.Lines().size(), 1u);
    EXPECT_EQ(w.log.Lines()[0].text.rfind(missing, 0), 0u) << w.log.Lines()[0].text;
    EXPECT_FALSE(lib.Get("things", "good")->isPlaceholder());
    EXPECT_EQ(lib.Labels("shut"), std::vector<std::string>{});
    EXPECT_EQ(lib.Labels("things"), (std::vector<std::string>{"good", "loop"}));
}

TEST(Loaders, AnUnreadableTextTableSaysWhyAndIsNotCalledMissing) {
    TestWorld w;
    TempFolder t;
    t.Write("locale/languages.txt", "en = English\nsv = Swedish\nfi = Finnish\n");
    t.Write("locale/en.txt", "Hello = Hello\n");
    t.Loop("locale/sv.txt");
    Localization texts;
    texts.Load(t.root / "locale");
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Texts cannot be read: " + (t.root / "locale/sv.txt").string() +
                                               " (cannot be read: Too many levels of symbolic links)"))
        << ::testing::PrintToString(w.log.Problems());
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Texts for Finnish are missing: " + (t.root / "locale/fi.txt").string()));
    EXPECT_TRUE(texts.ChangeLanguage("sv"));
    EXPECT_EQ(texts.Get("Hello"), "Hello");  // from the default language
}

// Without the physics settings no layer has a name, and the first template that names one used to
// be blamed for it.
TEST(Loaders, AMissingPhysicsSettingsFileIsReportedAsItself) {
    TempFolder t;
    t.Write("templates/thing.json", R"({"name": "Thing", "layer": "Ground"})");
    Content::SetRoot(t.root);
    ExpectRefusal("no settings/physics.json", [] { Physics2D::LoadContentSettings(); },
                  (t.root / "settings" / "physics.json").string(), "", "there is no such file");
}

TEST(Loaders, JsonNestedTooDeeplyIsRefusedWithItsPlace) {
    TestWorld w;
    std::string deep = "{\"objects\": [";
    for (int i = 0; i < 300; ++i) deep += "{\"children\": [";
    ExpectRefusal("nested children", [&] { Content::LoadText(w.world, deep, "s.json"); }, "s.json",
                  // The 257th bracket: the "{" of the 128th child, after the 13 bytes of the start.
                  "line 1, column " + std::to_string(13 + 127 * 14 + 1), "nested deeper than 256 levels");
}
