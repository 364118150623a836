/*
 * Exercises the settings store against real files: a test writes through one Store or plants file
 * contents by hand, then opens a Store on the same path and compares what comes back. The fixture
 * provides a private folder, the paths of the three sibling files (temporary, backup, damaged) and
 * a log capture, so that tests can check which file was used and what was reported. Many tests
 * open the second Store while the first is still alive, so they depend on each change reaching the
 * disk within the call that made it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace fs = std::filesystem;
using namespace Zelvo::Platform;

namespace {

// A fresh folder per test, removed afterwards; the console stays quiet and log lines are kept.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id plus test name keeps test processes running side by side apart. A process id
        // can come round again, so leftovers under the same name are cleared before the folder is
        // made.
        dir = fs::temp_directory_path() / ("toytown-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override {
        Log::SetConsole(true);
        fs::remove_all(dir);
    }

    // Binary mode keeps the bytes exactly as given, which the damage tests need. The stream closes
    // on return, so a Store opened next sees the whole text.
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The level must match exactly while the text need only contain the part, so a warning that
    // names a file does not satisfy a check for an error.
    bool Logged(LogLevel level, const std::string& part) const {
        for (const auto& l : log.Lines())
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The suffix goes after the full name, giving settings.json.tmp rather than settings.tmp.
    fs::path Tmp() const { return fs::path(file.string() + ".tmp"); }
    fs::path Bak() const { return fs::path(file.string() + ".bak"); }
    fs::path Damaged() const { return fs::path(file.string() + ".damaged"); }

    fs::path dir, file;
    // Collects lines for the whole test, so loops over several cases call Clear before each one;
    // otherwise an error from an earlier case could satisfy a later check.
    LogCapture log;
};

TEST_F(StoreTest, FloatsAndTextsSurviveAReopen) {
    {
        Store s(file);
        s.SetFloat("sound_volume", 0.0f);
        // 0.1 has no exact binary form, so the exact comparison below passes only if the saved
        // text reads back as the same float.
        s.SetFloat("tiny", 0.1f);
        s.SetFloat("big", -123456.75f);
        s.SetString("collection_mailbox", "0,3");
        s.SetString("empty", "");
        s.SetString("quotes", "a \"b\"\n\\ c");
        s.SetFloat("changes", 1.0f);
        s.SetString("changes", "now text");
    }
    Store s(file);
    // The fallback differs from the stored value, so a lost key would show up as 1 instead of 0.
    EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), 0.0f);
    EXPECT_EQ(s.GetFloat("tiny"), 0.1f);
    EXPECT_EQ(s.GetFloat("big"), -123456.75f);
    EXPECT_EQ(s.GetString("collection_mailbox"), "0,3");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_EQ(s.GetString("quotes"), "a \"b\"\n\\ c");
    // A key holds one kind at a time; asking for the other kind gives the fallback.
    EXPECT_EQ(s.GetString("changes"), "now text");
    EXPECT_EQ(s.GetFloat("changes", 7.0f), 7.0f);
    EXPECT_EQ(s.GetString("sound_volume", "fallback"), "fallback");
    EXPECT_FALSE(s.HasKey("missing"));
    EXPECT_EQ(s.GetFloat("missing", 1.0f), 1.0f);
    EXPECT_TRUE(log.Problems().empty());
}

TEST_F(StoreTest, DeletedKeysStayDeleted) {
    {
        Store s(file);
        s.SetFloat("a", 1.0f);
        s.SetFloat("b", 2.0f);
        s.DeleteKey("a");
    }
    Store s(file);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetFloat("b"), 2.0f);
    s.DeleteAll();
    // The previous file still held "b", so an emptied store must read as empty and not fall back
    // to older contents.
    EXPECT_FALSE(Store(file).HasKey("b"));
}

TEST_F(StoreTest, AMissingFileGivesTheDefaultsQuietly) {
    Store s(file);
    EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), 1.0f);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(file));  // nothing is written until something changes
}

TEST_F(StoreTest, EachWriteKeepsThePreviousFileAsTheBackup) {
    Store s(file);
    s.SetFloat("v", 1.0f);
    s.SetFloat("v", 2.0f);
    // Opening the backup as a store of its own shows the order: the first write made the current
    // file with 1, and the second moved that aside before 2 took its place.
    EXPECT_EQ(Store(Bak()).GetFloat("v"), 1.0f);
    EXPECT_EQ(Store(file).GetFloat("v"), 2.0f);
    EXPECT_FALSE(fs::exists(Tmp()));
}

// A damaged current file is named in an error, moved aside, and the backup takes its place; with
// no backup the defaults are used. Either way the store works afterwards.
TEST_F(StoreTest, ADamagedFileFallsBackToTheBackupOrTheDefaults) {
    struct Case {
        const char* what;
        std::string contents;
    };
    // The garbage case passes its length, 16, because the bytes include zeros; without it the
    // string would end at the first zero, after 8 bytes.
    const Case cases[] = {
        {"truncated", R"({"sound_volume": 0, "collection_x": "0,)"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"empty", ""},
        {"not an object", R"([1, 2, 3])"},
        {"a directory", ""},
    };
    for (const auto& c : cases) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withBackup ? " with backup" : " without backup"));
            // The directory case leaves a folder with a child here or under the damaged name, and
            // a plain remove fails on a folder that is not empty.
            fs::remove_all(file);
            fs::remove_all(Damaged());
            fs::remove(Bak());
            log.Clear();
            if (std::string(c.what) == "a directory") fs::create_directories(file / "inside");
            else Write(file, c.contents);
            if (withBackup) Write(Bak(), R"({"sound_volume": 0.0, "collection_x": "1"})");

            Store s(file);
            EXPECT_TRUE(Logged(LogLevel::Error, file.string())) << ::testing::PrintToString(log.Problems());
            EXPECT_TRUE(fs::exists(Damaged()));
            // The backup says 0 and the fallback is 1, so the value tells which of the two was
            // used.
            EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), withBackup ? 0.0f : 1.0f);
            EXPECT_EQ(s.GetString("collection_x"), withBackup ? "1" : "");

            s.SetFloat("after", 3.0f);
            Store again(file);
            EXPECT_EQ(again.GetFloat("after"), 3.0f);
            EXPECT_EQ(again.GetFloat("sound_volume", 1.0f), withBackup ? 0.0f : 1.0f);
        }
    }
}

// Every single flipped bit and every cut-off end of a file the store wrote is found out: the file
// is named and moved aside, and the backup's values are used, never a changed value.
TEST_F(StoreTest, EveryFlippedBitAndEveryCutOffEndIsDetected) {
    {
        Store s(file);
        s.SetString("collection_mailbox", "0,3");
        s.SetFloat("sound_volume", 0.0f);  // the backup holds these two
        s.SetFloat("scale", 12.5f);
    }
    const std::string good = Read(file), backup = Read(Bak());
    // Searching backwards from position 0 can match only at the start, making this a prefix test.
    // It is an ASSERT because the damage below means little if the file lacks this header.
    ASSERT_EQ(good.rfind("// toytown settings 2, ", 0), 0u) << good;
    std::vector<std::string> damaged;
    // Each byte gives eight flipped copies, and the loop after this adds one cut per length from 0
    // to size - 1. A file of 100 bytes would give 800 + 100 = 900 damaged versions.
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string d = good;
            d[i] = static_cast<char>(d[i] ^ (1 << bit));
            damaged.push_back(d);
        }
    for (size_t n = 0; n < good.size(); ++n) damaged.push_back(good.substr(0, n));

    int missed = 0;
    for (const std::string& d : damaged) {
        // The damaged file from the previous round has to go, or its mere presence would pass the
        // check for this round.
        for (const auto& p : {file, Tmp(), Damaged()}) fs::remove(p);
        Write(file, d);
        Write(Bak(), backup);
        log.Clear();
        Store s(file);
        // "scale" was only in the last write, so its absence together with the two older values
        // proves that the backup was read.
        const bool fromBackup = s.GetFloat("sound_volume", -1.0f) == 0.0f && !s.HasKey("scale") &&
                                s.GetString("collection_mailbox") == "0,3";
        if (!fromBackup || !Logged(LogLevel::Error, file.string()) || !fs::exists(Damaged())) ++missed;
    }
    EXPECT_EQ(missed, 0) << "of " << damaged.size() << " damaged files";
}

// A write cut off at any length is never taken for a whole one: with no current file, the backup
// is used instead.
TEST_F(StoreTest, AWriteCutOffAtAnyLengthIsNeverTakenForAWholeOne) {
    {
        Store s(file);
        s.SetFloat("v", 1.0f);
        s.SetFloat("v", 2.0f);  // its whole file is the temporary file's contents below
    }
    const std::string whole = Read(file);
    fs::remove(file);
    // Stops one short of the full length; the whole text is tried after the loop.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        for (const auto& p : {file, Tmp(), Bak()}) fs::remove(p);
        Write(Bak(), R"({"v": 1})");
        Write(Tmp(), whole.substr(0, n));
        EXPECT_EQ(Store(file).GetFloat("v"), 1.0f);
    }
    // The complete text must be accepted, which shows that the cuts were refused for their missing
    // end and not because temporary files are ignored.
    Write(Tmp(), whole);
    EXPECT_EQ(Store(file).GetFloat("v"), 2.0f);
}

// Files written before the store kept checksums are plain JSON objects; they are still read, and
// the next write gives them a checksum.
TEST_F(StoreTest, AFileWithoutAChecksumFromBeforeIsStillRead) {
    Write(file, "{\n  \"sound_volume\": 0.0,\n  \"collection_x\": \"1,2\"\n}\n");
    Store s(file);
    EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), 0.0f);
    EXPECT_EQ(s.GetString("collection_x"), "1,2");
    EXPECT_TRUE(log.Problems().empty()) << ::testing::PrintToString(log.Problems());
    s.SetFloat("sound_volume", 1.0f);
    EXPECT_EQ(Read(file).rfind("// toytown settings 2, ", 0), 0u);
    // A key that was not touched has to be carried over into the new format.
    EXPECT_EQ(Store(file).GetString("collection_x"), "1,2");
}

TEST_F(StoreTest, ADamagedBackupIsNamedAndTheDefaultsAreUsed) {
    Write(file, "{");
    Write(Bak(), "also broken");
    Store s(file);
    EXPECT_TRUE(Logged(LogLevel::Error, file.string()));
    EXPECT_TRUE(Logged(LogLevel::Error, Bak().string()));
    EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), 1.0f);
    // The backup is set aside under its own name plus the suffix, separate from the damaged
    // current file.
    EXPECT_TRUE(fs::exists(fs::path(Bak().string() + ".damaged")));
}

// The moments at which a write can be cut off, as the files they leave behind.
TEST_F(StoreTest, AnInterruptedWriteLosesAtMostThatWrite) {
    struct Case {
        const char* what;
        const char* current;  // null: missing
        const char* tmp;
        const char* bak;
        float expected;  // of "v"; -1 for the default
    };
    // Where present, the current file holds 2, the temporary file 3 and the backup 1, so the value
    // read names its source. The expected order is the current file, then a whole temporary file,
    // then the backup, then the default.
    const Case cases[] = {
        {"cut off while writing the temporary file", R"({"v": 2})", R"({"v": 3)", R"({"v": 1})", 2.0f},
        {"temporary file whole, not yet renamed", R"({"v": 2})", R"({"v": 3})", R"({"v": 1})", 2.0f},
        {"only the backup is left", nullptr, nullptr, R"({"v": 1})", 1.0f},
        {"only a whole temporary file (first write)", nullptr, R"({"v": 3})", nullptr, 3.0f},
        {"cut-off temporary file and a backup", nullptr, R"({"v": 3, "w)", R"({"v": 1})", 1.0f},
        {"only a cut-off temporary file", nullptr, R"({"v)", nullptr, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& p : {file, Tmp(), Bak(), Damaged()}) fs::remove(p);
        if (c.current) Write(file, c.current);
        if (c.tmp) Write(Tmp(), c.tmp);
        if (c.bak) Write(Bak(), c.bak);
        log.Clear();

        Store s(file);
        EXPECT_EQ(s.GetFloat("v", -1.0f), c.expected);
        // An interrupted write is not damage, so lines of lower levels may appear but no error.
        for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;

        // The next write leaves a clean set of files with the new value.
        s.SetFloat("w", 5.0f);
        EXPECT_FALSE(fs::exists(Tmp()));
        Store again(file);
        // Saving "w" must also write out the recovered "v"; in the last case "v" must stay absent,
        // giving -1.
        EXPECT_EQ(again.GetFloat("v", -1.0f), c.expected);
        EXPECT_EQ(again.GetFloat("w"), 5.0f);
    }
}

TEST_F(StoreTest, AnUnwritableFolderIsReportedAndTheValuesLastTheRun) {
    // A regular file where the folder should be: no folder can be made there, whoever runs this.
    Write(dir / "blocked", "x");
    const fs::path bad = dir / "blocked" / "toytown" / "settings.json";
    Store s(bad);
    s.SetFloat("sound_volume", 0.0f);
    EXPECT_TRUE(Logged(LogLevel::Error, bad.string()));
    // The value is kept in memory even though saving it failed.
    EXPECT_EQ(s.GetFloat("sound_volume", 1.0f), 0.0f);
    EXPECT_FALSE(s.Save());
}

TEST_F(StoreTest, OddEntriesAreSkippedAndTheRestKept) {
    // 1e300 is valid JSON but far above the largest float, about 3.4e38, so that entry is dropped
    // like those of an unsupported kind. The file itself parses, so it is not moved aside.
    Write(file, R"({"a": 1.5, "flag": true, "list": [1], "b": "text", "huge": 1e300})");
    Store s(file);
    EXPECT_EQ(s.GetFloat("a"), 1.5f);
    EXPECT_EQ(s.GetString("b"), "text");
    EXPECT_FALSE(s.HasKey("flag"));
    EXPECT_FALSE(s.HasKey("huge"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "/flag"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "/list"));
    EXPECT_FALSE(fs::exists(Damaged()));
}

TEST_F(StoreTest, NonFiniteFloatsAreRefused) {
    Store s(file);
    s.SetFloat("v", 1.0f);
    s.SetFloat("v", std::nanf(""));
    s.SetFloat("v", INFINITY);
    // Both refused calls must leave the earlier 1 on disk; JSON has no number form for NaN or
    // infinity.
    EXPECT_EQ(Store(file).GetFloat("v"), 1.0f);
    EXPECT_TRUE(Logged(LogLevel::Warning, "v"));
}

TEST_F(StoreTest, TheMainStoreFollowsItsPath) {
    // The main store is shared by the whole process, so the path set here outlasts this test
    // unless it is changed again, as happens below.
    Store::SetPath(file);
    Store::Main().SetString("k", "v");
    EXPECT_EQ(Store(file).GetString("k"), "v");
    Store::SetPath("");  // in memory only
    Store::Main().SetString("k", "w");
    EXPECT_EQ(Store::Main().GetString("k"), "w");
    EXPECT_EQ(Store(file).GetString("k"), "v");
}

TEST_F(StoreTest, TheDefaultPathIsUnderTheConfigurationFolder) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned; afterwards the
    // pointer serves only to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Store::DefaultPath(), fs::path("/tmp/xdg/toytown/settings.json"));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(Store::DefaultPath(), fs::path(home) / ".config/toytown/settings.json");
    }
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

}  // namespace
