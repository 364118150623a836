// The localisation service: reading the translators' files, fallbacks and changing language.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "platform/locale/Localization.h"

namespace {

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;
namespace fs = std::filesystem;

// Every test starts with fresh files in its own directory; the process id in the name keeps test
// processes running side by side apart. `w` is declared first, so its log exists before `l` loads
// and is destroyed after it.
struct Locale : ::testing::Test {
    TestWorld w;
    fs::path dir = fs::temp_directory_path() / ("tt_locale_" + std::to_string(getpid()));
    Localization l;
    Locale() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("languages.txt", "# code = English name\nen = English\nsv = Swedish\nde = German\nfi = Finnish\n");
        // In the file itself the second line of Long holds two backslashes, read as one, and Lines
        // holds a backslash and an n, read as a line break.
        Write("en.txt",
              "# English\n"
              "Greeting = Hello\n"
              "Only.English = Just here\n"
              "Long = The first part\n"
              "  and the second, \\\\ kept\n"
              "Lines = one\\ntwo\n");
        Write("sv.txt",
              "Greeting = Hej\n"
              "this line has no equals sign\n"
              "= no key\n"
              "Greeting = Hallå\n"
              "Long = Första delen\n\tandra delen\n");
        // The hex escape ends at the G only because G is no hex digit; a key starting with A to F
        // would be swallowed by it.
        Write("de.txt", "\xEF\xBB\xBFGreeting = Hallo\r\n");
        l.Load(dir);
    }
    ~Locale() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is closed and complete when the statement ends,
    // before `Load` reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(Locale, TheTranslatorsFilesAreReadWithTheirContinuationsAndEscapes) {
    ASSERT_EQ(l.SupportedLanguages().size(), 4u);
    EXPECT_EQ(l.SupportedLanguages()[1].code, "sv");
    EXPECT_EQ(l.SupportedLanguages()[1].englishName, "Swedish");
    EXPECT_EQ(l.LoadedLanguage().code, "en");
    EXPECT_EQ(l.Get("Greeting"), "Hello");
    EXPECT_EQ(l.Get("Long"), "The first part and the second, \\ kept");
    EXPECT_EQ(l.Get("Lines"), "one\ntwo");
    EXPECT_FALSE(l.Find("No.Such.Key"));
    ASSERT_TRUE(l.ChangeLanguage("sv"));
    EXPECT_EQ(l.Get("Greeting"), "Hej");  // the first of a key given twice
    EXPECT_EQ(l.Get("Long"), "Första delen andra delen");
    ASSERT_TRUE(l.ChangeLanguage("de"));
    EXPECT_EQ(l.Get("Greeting"), "Hallo");  // byte-order mark and CRLF line ends
    const std::string sv = (dir / "sv.txt").string();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, sv + ":2: expected \"key = text\""));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, sv + ":3: expected \"key = text\""));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, sv + ":4: the key Greeting is given twice; the first text is kept"));
    // Finnish is listed but has no file, and this is reported although nobody has switched to it.
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Texts for Finnish are missing: " + (dir / "fi.txt").string()));
}

TEST_F(Locale, AMissingTextFallsBackToTheDefaultLanguageAndIsLoggedOnce) {
    int changes = 0;
    l.onLanguageChanged.AddListener([&] { ++changes; });
    ASSERT_TRUE(l.ChangeLanguage("sv"));
    EXPECT_EQ(l.Get("Only.English"), "Just here");
    EXPECT_EQ(l.Get("Only.English"), "Just here");
    int logged = 0;
    // Counted by hand, since `Has` would not tell one line from two.
    for (const LogLine& line : w.log.Lines())
        if (line.text == "No Swedish text for Only.English; the English one is shown") ++logged;
    EXPECT_EQ(logged, 1);
    // A language without a file shows the default texts.
    ASSERT_TRUE(l.ChangeLanguage("fi"));
    EXPECT_EQ(l.Get("Greeting"), "Hello");
    // Swedish and Finnish; the listener came after `Load`.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(l.ChangeLanguage("xx"));
    EXPECT_EQ(l.LoadedLanguage().code, "fi");
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "The language xx is not supported"));
}

TEST_F(Locale, CulturesFindTheirLanguage) {
    struct Case {
        const char* culture;
        const char* code;  // empty: unsupported
    };
    for (const Case c : {Case{"sv", "sv"}, Case{"sv-SE", "sv"}, Case{"sv_FI.UTF-8", "sv"}, Case{"de_AT@euro", "de"},
                         Case{"EN", "en"}, Case{"pt-BR", ""}, Case{"C", ""}, Case{"", ""}}) {
        // Region, encoding and modifier are ignored, and so is case.
        const Language* found = l.FindLanguage(c.culture);
        EXPECT_EQ(found ? found->code : std::string(), c.code) << c.culture;
    }
    // Dutch is not in languages.txt, yet it has a name.
    EXPECT_EQ(l.EnglishNameOf("nl"), "Dutch");
    EXPECT_EQ(l.EnglishNameOf("sv"), "Swedish");
}

}  // namespace
