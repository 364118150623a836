/*
 * Loads a list of languages and a table of texts for each from plain text files, then answers
 * lookups by key. Load reads the list first, because the codes in it name the table files; lines
 * and files that can't be read are logged and passed over. Find tries the loaded language, then
 * the first one listed. loaded_ is an index into languages_ that ChangeLanguage moves before it
 * raises its event. The device's culture is kept apart from this and never selects a language
 * here.
 */
#include "platform/locale/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/content/Content.h"
#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

namespace {

// Line feeds are not in the set, since std::getline has already removed them; the '\r' of Windows
// line ends is. A string of blanks alone gives an empty one.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII text can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One pass from left to right, skipping both characters of an escape: two backslashes followed by
// an n give a backslash and the letter n, not a line break. Other escapes and a lone backslash at
// the end stay as written.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "sv_SE.UTF-8@euro" gives "sv-SE"; "C" and "POSIX" give nothing.
std::string CultureFrom(const std::string& locale) {
    std::string s = locale.substr(0, locale.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return {};
    std::replace(s.begin(), s.end(), '_', '-');
    return s;
}

struct Names {
    const char* code;
    const char* name;
};
// The codes must be in lower case: EnglishNameOf lowers the code it is asked for, but not the ones
// in this table.
const Names kCommonLanguages[] = {
    {"ar", "Arabic"},  {"cs", "Czech"},      {"da", "Danish"},   {"de", "German"},    {"el", "Greek"},
    {"en", "English"}, {"es", "Spanish"},    {"fi", "Finnish"},  {"fr", "French"},    {"he", "Hebrew"},
    {"hu", "Hungarian"}, {"is", "Icelandic"}, {"it", "Italian"}, {"ja", "Japanese"},  {"ko", "Korean"},
    {"nb", "Norwegian"}, {"nl", "Dutch"},    {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ru", "Russian"}, {"sv", "Swedish"},  {"tr", "Turkish"},   {"uk", "Ukrainian"},
    {"zh", "Chinese"},
};

}  // namespace

Localization& Localization::Of(World& world) {
    Localization& l = world.Global<Localization>();
    if (!l.loadedOnce_) l.Load(Content::Root() / "locale");
    return l;
}

Localization& Localization::Current() { return Of(World::Current()); }

Localization::Localization() {
    std::string culture;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that isn't empty decides, even if it is "C"; the culture is then
        // empty and the later variables are not asked.
        if (v && *v) {
            culture = CultureFrom(v);
            break;
        }
    }
    deviceCulture_ = culture;
    // No languages are loaded yet, so the name comes from the table of common ones: "sv_SE.UTF-8"
    // becomes "sv-SE", then "sv", then "Swedish".
    systemLanguageName_ = EnglishNameOf(culture.substr(0, culture.find('-')));
}

void Localization::SetDevice(std::string culture, std::string languageName) {
    deviceCulture_ = std::move(culture);
    systemLanguageName_ = std::move(languageName);
}

std::string Localization::EnglishNameOf(const std::string& code) const {
    const std::string c = Lower(code);
    for (const Language& l : languages_)
        if (Lower(l.code) == c) return l.englishName;
    for (const Names& n : kCommonLanguages)
        if (c == n.code) return n.name;
    return {};
}

void Localization::Load(const std::filesystem::path& folder) {
    // Set even if the reading below fails, so that Of does not read the folder again on every
    // call.
    loadedOnce_ = true;
    // Pointers and references handed out by FindLanguage and LoadedLanguage point into this list
    // and are not valid after it is cleared. No onLanguageChanged is raised for a reload.
    languages_.clear();
    tables_.clear();
    fallbackLogged_.clear();
    loaded_ = 0;
    ReadLanguages(folder / "languages.txt");
    for (const Language& l : languages_) {
        const std::filesystem::path file = folder / (l.code + ".txt");
        if (Files::StatusOf(file).kind == Files::Status::Missing) {
            Log::Error("Texts for " + l.englishName + " are missing: " + file.string());
            // Indexing creates an empty table, so each lookup in this language goes on to the
            // default one.
            tables_[l.code];
            continue;
        }
        ReadTable(file, tables_[l.code]);
    }
}

void Localization::ReadLanguages(const std::filesystem::path& file) {
    std::istringstream in;
    try {
        in.str(Files::Read(file));
    } catch (const ContentError& e) {
        Log::Error("The list of languages cannot be read: " + file.string() + " (" + e.Reason() + ")");
        // The list stays empty, and Find then has no text for any key.
        return;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const size_t eq = t.find('=');
        const std::string code = eq == std::string::npos ? "" : Trim(t.substr(0, eq));
        const std::string name = eq == std::string::npos ? "" : Trim(t.substr(eq + 1));
        // The code becomes a file name in Load. An underscore is refused too: FindLanguage turns
        // '_' into '-', so a listed "pt_BR" could never be matched.
        const bool codeOk = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        });
        if (!codeOk || name.empty()) {
            Log::Error(file.string() + ":" + std::to_string(number) + ": expected \"code = English name\"");
            continue;
        }
        // FindLanguage may answer with the language part alone. With "sv" listed, "sv-FI" finds
        // "sv", and the comparison of codes keeps that from counting as a duplicate.
        if (FindLanguage(code) && FindLanguage(code)->code == code) {
            Log::Error(file.string() + ":" + std::to_string(number) + ": the language " + code + " is listed twice");
            continue;
        }
        languages_.push_back(Language{code, name});
    }
}

void Localization::ReadTable(const std::filesystem::path& file, std::map<std::string, std::string>& out) {
    std::istringstream in;
    try {
        in.str(Files::Read(file));
    } catch (const ContentError& e) {
        Log::Error("Texts cannot be read: " + file.string() + " (" + e.Reason() + ")");
        return;
    }
    const std::string where = file.string() + ":";
    // lastKey is the key a continued line belongs to, empty when there is none. lastKept is false
    // after a repeated key, so that its continued lines are dropped and not added to the first
    // text.
    std::string line, lastKey;
    bool lastKept = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Left in place, the mark would become part of the first key or hide a leading '#'.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line = line.substr(3);  // a byte-order mark
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Looks at the raw line because Trim has removed the indent from t. Comments and blank
        // lines were skipped above without touching lastKey, so a text can continue after them.
        if (line[0] == ' ' || line[0] == '\t') {
            if (lastKey.empty()) {
                Log::Error(where + std::to_string(number) + ": a continued line with no text above it");
            } else if (lastKept) {
                std::string& text = out[lastKey];
                // "one" continued by "two" gives "one two", but after a line break or an empty
                // text no space is put in.
                if (!text.empty() && text.back() != '\n') text += ' ';
                text += Unescape(t);
            }
            continue;
        }
        // Only the first '=' splits the line, so a text may hold more of them.
        const size_t eq = t.find('=');
        const std::string key = eq == std::string::npos ? "" : Trim(t.substr(0, eq));
        if (key.empty()) {
            Log::Error(where + std::to_string(number) + ": expected \"key = text\"");
            // Forgetting the key makes continued lines below an unreadable line get logged too,
            // instead of joining the text before it.
            lastKey.clear();
            continue;
        }
        lastKey = key;
        if (out.count(key)) {
            Log::Error(where + std::to_string(number) + ": the key " + key + " is given twice; the first text is kept");
            lastKept = false;
            continue;
        }
        out[key] = Unescape(Trim(t.substr(eq + 1)));
        lastKept = true;
    }
}

const Language& Localization::LoadedLanguage() const {
    // A static record, so the returned reference stays valid when there is no language to point
    // to.
    static const Language none;
    return languages_.empty() ? none : languages_[std::min(loaded_, languages_.size() - 1)];
}

// The full code is tried over the whole list before the language part, so "pt-BR" gets its own
// entry even if "pt" is listed earlier. Case is ignored.
const Language* Localization::FindLanguage(const std::string& code) const {
    const std::string c = Lower(CultureFrom(code));
    for (const Language& l : languages_)
        if (Lower(l.code) == c) return &l;
    const std::string part = c.substr(0, c.find('-'));
    for (const Language& l : languages_)
        if (Lower(l.code) == part) return &l;
    return nullptr;
}

bool Localization::ChangeLanguage(const std::string& code) {
    const Language* l = FindLanguage(code);
    if (!l) {
        Log::Warning("The language " + code + " is not supported");
        return false;
    }
    const size_t index = static_cast<size_t>(l - languages_.data());
    // Choosing the language already loaded succeeds without raising the event.
    if (index == loaded_) return true;
    // Must be set before the event, so that listeners that look up texts get the new language.
    loaded_ = index;
    onLanguageChanged.Invoke();
    return true;
}

std::optional<std::string> Localization::Find(const std::string& key) {
    if (languages_.empty()) return std::nullopt;
    const Language& current = LoadedLanguage();
    auto& table = tables_[current.code];
    if (auto it = table.find(key); it != table.end()) return it->second;
    const Language& fallback = languages_.front();
    // When the default language itself is loaded there is no other table to try, and the missing
    // key is not logged.
    if (fallback.code == current.code) return std::nullopt;
    auto& defaults = tables_[fallback.code];
    auto it = defaults.find(key);
    if (it == defaults.end()) return std::nullopt;
    // insert reports true only for a new pair, which limits the warning to one per language and
    // key until Load clears the set.
    if (fallbackLogged_.insert({current.code, key}).second)
        Log::Warning("No " + current.englishName + " text for " + key + "; the " + fallback.englishName +
                     " one is shown");
    return it->second;
}

// A missing key and an empty text look the same here; Find or Has tells them apart.
std::string Localization::Get(const std::string& key) { return Find(key).value_or(std::string()); }

}  // namespace Zelvo::Platform
