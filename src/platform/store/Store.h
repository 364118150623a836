#pragma once
// The persistent key-value store: floats and texts by key, kept in one JSON file under the user's
// configuration directory ($XDG_CONFIG_HOME/toytown/settings.json, else
// ~/.config/toytown/settings.json).
//
// The file is a first line giving the length and CRC-32 checksum of the rest, then a JSON object:
//   // toytown settings 2, 57 bytes, crc32 45eea565
//   {
//     "collection_mailbox": "0,3",
//     "sound_volume": 0.0
//   }
// so that a damaged file (a changed bit, a cut-off end) is told from a good one. A file without
// that line, a plain JSON object as the store wrote before it kept checksums, is still read; no
// damage of a file with a checksum looks like one.
//
// Every change is written at once and atomically: the new contents go to "<file>.tmp", which is
// flushed and synced, the current file is kept as "<file>.bak", and the temporary file is renamed
// over the current one. So a crash at any moment loses at most the change being written.
//
// Loading never fails: a file that cannot be read, does not match its checksum or cannot be parsed
// (a number too large for a double among them) is logged with its name, moved aside to
// "<file>.damaged", and a whole unfinished write, the backup or, failing those, empty defaults are
// used instead. A store that cannot be written logs the error and keeps its values in memory for
// the rest of the run.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Zelvo::Platform {

class Store {
public:
    // A store kept in `file`; an empty path keeps the values in memory only (nothing is written).
    explicit Store(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    bool HasKey(const std::string& key) const;
    // The stored float, or `fallback` when the key is missing or holds a text.
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    // The stored text, or `fallback` when the key is missing or holds a float.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // Each setter replaces whatever the key held and writes the file. A value that is not finite
    // cannot be stored: it is logged and ignored.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file now; false (and the error logged) when it cannot be written.
    bool Save();
    // Reads the file again, with the same recovery as at start.
    void Reload();

    // ---- The store the game uses
    // The process-wide store, opened on first use at the path set with SetPath, else DefaultPath().
    static Store& Main();
    // Re-opens the main store at `file` (the executable's --settings, tests' temporary files); an
    // empty path gives a store that is kept in memory only.
    static void SetPath(const std::filesystem::path& file);
    // $XDG_CONFIG_HOME/toytown/settings.json, else $HOME/.config/toytown/settings.json, else
    // ./toytown-settings.json when neither variable is set.
    static std::filesystem::path DefaultPath();

private:
    using Value = std::variant<float, std::string>;
    // Reads `file` into `out` (checking its checksum when it has one); on failure gives the reason.
    static bool ReadFile(const std::filesystem::path& file, std::map<std::string, Value>& out,
                         std::string& reason);
    void Load();
    void Changed();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace Zelvo::Platform
