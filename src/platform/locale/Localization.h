#pragma once
// The localisation service: the supported languages, the loaded language, text by key, and
// changing the language.
//
// The texts live in plain text files a translator can edit, in the content folder's locale/:
//
//   languages.txt    one line per supported language, "code = English name", in the order the
//                    language button steps through them; the first is the default and the
//                    language whose texts stand in for missing ones.
//   <code>.txt       the texts of one language, one "key = text" a line. Lines that start with
//                    '#' and empty lines are left out. A line that starts with a space or a tab
//                    continues the text above it (joined with one space), so long texts can be
//                    wrapped. In a text, "\n" is a line break and "\\" a backslash.
//
// A line that cannot be read (no '=' and not a continuation, an empty key) or a key given twice
// is logged with the file and the line number, and left out (the first text of a key is kept).
// A language file that is missing is logged, and that language shows the default language's
// texts. A key missing in the loaded language is taken from the default language, and logged
// once per language and key.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace Zelvo::Platform {

class World;

struct Language {
    std::string code;         // "sv"
    std::string englishName;  // "Swedish"
    bool operator==(const Language& o) const { return code == o.code; }
};

class Localization {
public:
    // The service of `world`, loaded from Content::Root()/locale on first use.
    static Localization& Of(World& world);
    static Localization& Current();

    Localization();
    // Loads the tables of `folder` anew; the loaded language becomes the default one.
    void Load(const std::filesystem::path& folder);

    const std::vector<Language>& SupportedLanguages() const { return languages_; }
    // The loaded language (a record with an empty code when no language is known).
    const Language& LoadedLanguage() const;
    // The language whose code is `code`, or, for a culture such as "sv-SE" or "sv_SE.UTF-8" that
    // is not supported itself, the one of its language part. Null when there is none.
    const Language* FindLanguage(const std::string& code) const;
    bool IsSupported(const std::string& code) const { return FindLanguage(code) != nullptr; }
    // Loads the language (through FindLanguage); false, with a warning logged, when unsupported.
    bool ChangeLanguage(const std::string& code);

    // The text of `key` in the loaded language, else in the default one (logged once); none when
    // neither has it.
    std::optional<std::string> Find(const std::string& key);
    // Find, or the empty text.
    std::string Get(const std::string& key);
    bool Has(const std::string& key) { return Find(key).has_value(); }

    // Raised after the loaded language changed.
    Event<> onLanguageChanged;

    // The device's culture and its language's English name, from the environment (LC_ALL,
    // LC_MESSAGES, LANG; "C" and "POSIX" count as none). Tests set them.
    const std::string& DeviceCulture() const { return deviceCulture_; }
    const std::string& SystemLanguageName() const { return systemLanguageName_; }
    void SetDevice(std::string culture, std::string languageName);

    // The English name of a language code ("sv" gives "Swedish"), from the supported languages
    // or a table of common languages; empty when unknown.
    std::string EnglishNameOf(const std::string& code) const;

private:
    void ReadLanguages(const std::filesystem::path& file);
    void ReadTable(const std::filesystem::path& file, std::map<std::string, std::string>& out);

    std::vector<Language> languages_;
    std::map<std::string, std::map<std::string, std::string>> tables_;  // code -> key -> text
    size_t loaded_ = 0;
    std::set<std::pair<std::string, std::string>> fallbackLogged_;
    std::string deviceCulture_, systemLanguageName_;
    bool loadedOnce_ = false;
};

}  // namespace Zelvo::Platform
