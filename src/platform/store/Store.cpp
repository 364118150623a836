#include "platform/store/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace Zelvo::Platform {

namespace fs = std::filesystem;

namespace {

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "'" + text + "'".
std::string Quoted(const fs::path& p) {
    std::string out = "'";
    out += p.string();
    out += '\'';
    return out;
}

// CRC-32 (the polynomial of zip and PNG): it catches every change of one bit and every burst of
// up to 32 bits.
uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The first line of a file the store writes: the length and checksum of everything after it.
constexpr std::string_view kHeaderStart = "// toytown settings 2, ";

std::string HeaderFor(std::string_view body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    return std::string(kHeaderStart) + std::to_string(body.size()) + " bytes, crc32 " + crc;
}

// Moves a file that cannot be used out of the way, so that it is kept for inspection and the next
// write does not trip over it. Answers the name it now has (empty when it could not be moved).
fs::path MoveAside(const fs::path& file) {
    const fs::path aside = WithSuffix(file, ".damaged");
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (!ec) return aside;
    fs::remove(file, ec);
    return {};
}

// Writes all of `text` to `file`, flushed to the disk.
bool WriteSynced(const fs::path& file, const std::string& text, std::string& reason) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void SyncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct MainStore {
    std::unique_ptr<Store> store;
    std::optional<fs::path> path;
};

MainStore& TheMain() {
    static MainStore main;
    return main;
}

}  // namespace

Store::Store(fs::path file) : file_(std::move(file)) { Load(); }

bool Store::HasKey(const std::string& key) const { return values_.count(key) != 0; }

float Store::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* f = std::get_if<float>(&it->second);
    return f ? *f : fallback;
}

std::string Store::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

void Store::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Settings value for " + key + " is not a finite number and was not stored");
        return;
    }
    values_[key] = value;
    Changed();
}

void Store::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Changed();
}

void Store::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Changed();
}

void Store::DeleteAll() {
    values_.clear();
    Changed();
}

void Store::Changed() { Save(); }

bool Store::ReadFile(const fs::path& file, std::map<std::string, Value>& out, std::string& reason) {
    out.clear();
    std::string text;
    try {
        text = Files::Read(file);
    } catch (const ContentError& e) {
        reason = e.Reason();
        return false;
    }
    std::string_view body = text;
    if (body.substr(0, kHeaderStart.size()) == kHeaderStart) {
        // Everything after the first line must have exactly the length and checksum it names.
        const size_t newline = body.find('\n');
        if (newline == std::string_view::npos) {
            reason = "it is cut off in its first line";
            return false;
        }
        const std::string_view header = body.substr(0, newline);
        body.remove_prefix(newline + 1);
        if (header != HeaderFor(body)) {
            reason = "its contents do not match their checksum";
            return false;
        }
    } else {
        // A file written before the store kept checksums: a plain JSON object. No damage of a file
        // with a checksum reads as one (a changed first byte is never "{" or a space, and a cut-off
        // file keeps its first line), so only such old files take this way.
        const size_t first = body.find_first_not_of(" \t\r\n");
        if (first == std::string_view::npos || body[first] != '{') {
            reason = body.empty() ? "it is empty" : "it is not a settings file";
            return false;
        }
    }
    Json j;
    try {
        j = Files::ParseJson(body, file.string(), false);
    } catch (const ContentError& e) {
        reason = e.Place() + ": " + e.Reason();
        return false;
    }
    if (!j.is_object()) {
        reason = "expected an object of settings at the top level";
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (value.is_number()) {
            const double d = value.get<double>();
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                out[key] = static_cast<float>(d);
                continue;
            }
        } else if (value.is_string()) {
            out[key] = value.get<std::string>();
            continue;
        }
        // One odd entry does not cost the others: it is left out and named.
        Log::Warning("Settings file " + Quoted(file) + ": /" + key +
                     ": expected a number or a text; the entry is ignored");
    }
    return true;
}

void Store::Load() {
    values_.clear();
    if (file_.empty()) return;
    const fs::path tmp = WithSuffix(file_, ".tmp");
    const fs::path bak = WithSuffix(file_, ".bak");
    std::error_code ec;
    std::string reason;

    // The current file first: it is the last write that was completed.
    const bool hasMain = Files::StatusOf(file_).kind != Files::Status::Missing;
    if (hasMain) {
        if (ReadFile(file_, values_, reason)) {
            fs::remove(tmp, ec);  // an unfinished write of a change that never took effect
            return;
        }
        const fs::path aside = MoveAside(file_);
        Log::Error("Settings file " + Quoted(file_) + " is damaged (" + reason + "); " +
                   (aside.empty() ? std::string("it could not be moved aside") : "moved aside to " + Quoted(aside)) +
                   "; using the backup or the defaults");
    }

    // A write that was interrupted before its rename: the temporary file holds the newest values
    // when it was written out whole (its checksum says so).
    if (Files::StatusOf(tmp).kind != Files::Status::Missing) {
        if (ReadFile(tmp, values_, reason)) {
            Log::Warning("Settings file " + Quoted(file_) + (hasMain ? " was damaged" : " is missing") +
                         "; using the unfinished write " + Quoted(tmp));
            return;
        }
        fs::remove(tmp, ec);
    }

    if (Files::StatusOf(bak).kind != Files::Status::Missing) {
        if (ReadFile(bak, values_, reason)) {
            Log::Warning("Settings file " + Quoted(file_) + (hasMain ? " was damaged" : " is missing") +
                         "; using the backup " + Quoted(bak));
            return;
        }
        const fs::path aside = MoveAside(bak);
        Log::Error("Settings backup " + Quoted(bak) + " is damaged (" + reason + "); " +
                   (aside.empty() ? std::string("it could not be moved aside") : "moved aside to " + Quoted(aside)) +
                   "; using the defaults");
    }
    values_.clear();
}

void Store::Reload() { Load(); }

bool Store::Save() {
    if (file_.empty()) return true;
    auto fail = [this](const std::string& reason) {
        Log::Error("Could not write settings file " + Quoted(file_) + ": " + reason +
                   "; the values are kept for this run only");
        return false;
    };
    std::error_code ec;
    const fs::path dir = file_.parent_path();
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) return fail(ec.message());
    }

    Json j = Json::object();
    for (const auto& [key, value] : values_) {
        if (const float* f = std::get_if<float>(&value)) j[key] = *f;
        else j[key] = std::get<std::string>(value);
    }
    // Bytes that are not UTF-8 are written as U+FFFD rather than failing the whole write.
    const std::string body = j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const std::string text = HeaderFor(body) + "\n" + body;

    const fs::path tmp = WithSuffix(file_, ".tmp");
    const fs::path bak = WithSuffix(file_, ".bak");
    std::string reason;
    if (!WriteSynced(tmp, text, reason)) {
        fs::remove(tmp, ec);
        return fail(reason);
    }
    // Keep the previous file as the backup. A hard link keeps the current file in place until
    // the rename below replaces it, so there is never a moment without a whole current file.
    if (fs::exists(file_, ec)) {
        fs::remove(bak, ec);
        fs::create_hard_link(file_, bak, ec);
        if (ec) fs::copy_file(file_, bak, fs::copy_options::overwrite_existing, ec);
        if (ec) Log::Warning("Could not keep a backup of settings file " + Quoted(file_) + ": " + ec.message());
    }
    fs::rename(tmp, file_, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(tmp, ec);
        return fail(why);
    }
    SyncDirectory(dir);
    return true;
}

// ---- The main store -----------------------------------------------------------------------------

Store& Store::Main() {
    MainStore& m = TheMain();
    if (!m.store) m.store = std::make_unique<Store>(m.path ? *m.path : DefaultPath());
    return *m.store;
}

void Store::SetPath(const fs::path& file) {
    MainStore& m = TheMain();
    m.path = file;
    m.store = std::make_unique<Store>(file);
}

fs::path Store::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "toytown" / "settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "toytown" / "settings.json";
    return fs::path("toytown-settings.json");
}

}  // namespace Zelvo::Platform
