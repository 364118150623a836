#pragma once
// Reading content and settings files: every loader reads its file and parses its JSON here, so
// that every fault the filesystem or the JSON library can raise reaches the caller as one kind of
// error, a ContentError naming the file, the place and the reason, and nothing else escapes.
//
//   const Json j = Files::ReadJson(file);           // or Files::ParseJson(text, label)
//   switch (Files::StatusOf(path).kind) { ... }     // never throws

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Zelvo::Platform {

using Json = nlohmann::ordered_json;

namespace Files {

// What a path names, found without throwing. `Unreadable` is a path the system cannot look at
// (a name too long, a loop of links, a folder without permission); `why` says what stopped it.
struct Status {
    enum Kind { Missing, File, Folder, Other, Unreadable };
    Kind kind = Missing;
    std::string why;
};
Status StatusOf(const std::filesystem::path& path) noexcept;

// Files larger than this are refused rather than read into memory.
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// JSON nested deeper than this is refused (the loaders walk it recursively).
constexpr int kMaxDepth = 256;

// The whole of a regular file. Throws ContentError(label, "", reason) when there is no such file
// ("does not exist"), or it cannot be read ("cannot be read: <why>"); `label` defaults to the path.
std::string Read(const std::filesystem::path& file, const std::string& label = "");

// Parses JSON text (comments allowed unless `comments` is false). Any fault, a syntax error, a
// number too large for a double ("1e999"), nesting deeper than kMaxDepth, throws
// ContentError(label, "line L, column C", reason).
Json ParseJson(std::string_view text, const std::string& label, bool comments = true);
// Read and ParseJson in one.
Json ReadJson(const std::filesystem::path& file, const std::string& label = "", bool comments = true);

// "line L, column C" (both from 1, columns in bytes) of a byte offset into `text`.
std::string PlaceOf(std::string_view text, size_t byte);

// The regular files directly inside `folder` whose names end in `extension` (".json"), sorted,
// with the names there that cannot be looked at (so that reading them says why). A missing folder
// gives none; a folder that cannot be listed throws ContentError(folder, "", "cannot be read: <why>").
std::vector<std::filesystem::path> List(const std::filesystem::path& folder, const std::string& extension);

}  // namespace Files
}  // namespace Zelvo::Platform
