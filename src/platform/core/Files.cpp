/*
 * Reads files, JSON documents and folder listings, and reports failures as a ContentError with a
 * label and, for faults in JSON, the line and column. ReadJson chains Read, which loads the bytes
 * within a size limit, and ParseJson, which runs the library's event parser through Builder to
 * enforce a depth limit and keep the place of the fault. StatusOf answers with a value instead of
 * throwing, and List builds on it to tell a missing folder, which gives an empty list, from one
 * that cannot be read, which throws.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"

namespace Zelvo::Platform::Files {

namespace fs = std::filesystem;

namespace {

// ENOTDIR arises when a parent in the path is a plain file, as in "a.txt/b", so nothing can exist
// at that path either.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

std::string Label(const fs::path& file, const std::string& label) { return label.empty() ? file.string() : label; }

// Builds the document like the library's own parser, but keeps the first fault (with its byte
// offset) instead of throwing, and stops at kMaxDepth.
class Builder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    // `false` tells the library's builder not to throw. The document is written straight into
    // `root`, which must outlive this object and is incomplete after a failure.
    explicit Builder(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    // The depth is checked before the event is passed on, so a container that is too deep is never
    // created.
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(Json::string_t& k) { return dom_.key(k); }
    bool end_object() { --depth_; return dom_.end_object(); }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() { --depth_; return dom_.end_array(); }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        failed_ = true;
        // Id 406 is the library's out-of-range number error. For `[1e999]` the position is 6 and
        // the token has 5 characters, so the fault is placed at offset 1, the first digit.
        if (ex.id == 406) {
            // A number beyond a double ("1e999"). The position is just past it: place its start.
            at_ = position >= token.size() ? position - token.size() : 0;
            reason_ = "number too large: " + token;
        } else {
            // The position counts the characters read, including the bad one, so position 5 means
            // offset 4, which PlaceOf shows as column 5 on the first line.
            at_ = position == 0 ? 0 : position - 1;  // the character at which the text went wrong
            // Two shapes of message are trimmed: one containing "parse error" loses everything up
            // to its first ": ", others lose just the bracketed id. The id itself spells
            // parse_error with an underscore, so it does not trigger the first case.
            reason_ = ex.what();
            // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
            // The place is given separately, counted the same way for every loader.
            if (const size_t colon = reason_.find(": "); reason_.find("parse error") != std::string::npos &&
                                                         colon != std::string::npos)
                reason_ = reason_.substr(colon + 2);
            else if (const size_t close = reason_.find("] "); close != std::string::npos)
                reason_ = reason_.substr(close + 2);
            reason_ = "not valid JSON: " + reason_;
        }
        return false;
    }

    bool Failed() const { return failed_; }
    bool TooDeep() const { return tooDeep_; }
    size_t At() const { return at_; }
    const std::string& Reason() const { return reason_; }

private:
    // Exactly kMaxDepth nested containers pass; the next opening bracket stops the parse.
    bool Deeper() {
        if (++depth_ <= kMaxDepth) return true;
        // The library stops at once when a step answers false; the place is found by the caller.
        tooDeep_ = true;
        return false;
    }

    Dom dom_;
    int depth_ = 0;
    bool failed_ = false, tooDeep_ = false;
    size_t at_ = 0;
    std::string reason_;
};

// The byte offset of the first bracket nested deeper than kMaxDepth (outside strings and
// comments), for the place of that fault.
size_t TooDeepAt(std::string_view text) {
    // Called after Builder has stopped for depth, so the text before that bracket has already
    // parsed. Skipping comments is therefore right even when they are not allowed, as one would
    // have failed earlier.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Jumps over the escaped character, so that `\"` does not end the string and expose
            // brackets inside it.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            // Must use the same limit as Builder::Deeper, or the reported place would be a
            // different bracket.
            if (++depth > kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

Status StatusOf(const fs::path& path) noexcept {
    Status s;
    struct stat st {};
    // stat follows symbolic links, so a link whose target is gone counts as missing. An empty path
    // is missing too, without a system call.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        const int error = path.empty() ? ENOENT : errno;
        if (IsMissing(error)) {
            s.kind = Status::Missing;
        } else {
            s.kind = Status::Unreadable;
            s.why = std::strerror(error);
        }
        return s;
    }
    s.kind = S_ISREG(st.st_mode) ? Status::File : S_ISDIR(st.st_mode) ? Status::Folder : Status::Other;
    return s;
}

std::string Read(const fs::path& file, const std::string& label) {
    const std::string name = Label(file, label);
    auto fail = [&](const std::string& why) -> ContentError { return ContentError(name, "", why); };
    // Non-blocking, so that a pipe in place of the file is refused instead of waited on.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before any string is built, because allocation may change it.
        const int error = errno;
        throw fail(IsMissing(error) ? std::string("there is no such file")
                                    : std::string("cannot be read: ") + std::strerror(error));
    }
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asks the open descriptor rather than the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw fail(std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw fail("cannot be read: it is a folder");
    if (!S_ISREG(st.st_mode)) throw fail("cannot be read: it is not a regular file");
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        throw fail("cannot be read: larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    std::string text;
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            // The file may have grown since fstat: keep reading until the end, within the limit.
            if (text.size() >= kMaxFileBytes)
                throw fail("cannot be read: larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
            // A 100-byte file fills the buffer in one read, the buffer grows to 4096, and the next
            // read returns 0 and ends the loop. The growth also matters for size 0: a read of zero
            // bytes would look like the end of the file.
            text.resize(std::min(kMaxFileBytes, std::max<size_t>(4096, text.size() * 2)));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so the same read is tried
            // again.
            if (errno == EINTR) continue;
            throw fail(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // Cuts off the unused part of the buffer, also when the file shrank after fstat.
    text.resize(done);
    return text;
}

std::string PlaceOf(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

Json ParseJson(std::string_view text, const std::string& label, bool comments) {
    Json root;
    Builder b(root);
    // `true` makes the parse strict: anything but whitespace (or allowed comments) after the
    // document is a fault.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &b, nlohmann::detail::input_format_t::json, true, comments);
    // A stop for depth does not go through parse_error, so it has its own flag and its place is
    // found by a second scan of the text.
    if (b.TooDeep())
        throw ContentError(label, PlaceOf(text, TooDeepAt(text)),
                           "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (b.Failed()) throw ContentError(label, PlaceOf(text, b.At()), b.Reason());
    if (!ok) throw ContentError(label, PlaceOf(text, text.size()), "not valid JSON");
    return root;
}

Json ReadJson(const fs::path& file, const std::string& label, bool comments) {
    // The label is settled once, so read errors and parse errors name the file in the same way.
    const std::string name = Label(file, label);
    return ParseJson(Read(file, name), name, comments);
}

std::vector<fs::path> List(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> out;
    const Status s = StatusOf(folder);
    if (s.kind == Status::Missing) return out;
    auto fail = [&](const std::string& why) { return ContentError(folder.string(), "", "cannot be read: " + why); };
    if (s.kind == Status::Unreadable) throw fail(s.why);
    if (s.kind != Status::Folder) throw fail("it is not a folder");
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) throw fail(ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw fail(ec.message());
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        // A plain, case-sensitive suffix test, so the extension must include its dot. The name
        // must be longer than the extension: a file called just ".json" is skipped.
        if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // Unreadable entries stay in the list, so that reading them later reports an error instead
        // of the file silently vanishing. Folders, pipes and dangling links are dropped.
        const Status::Kind kind = StatusOf(p).kind;
        if (kind == Status::File || kind == Status::Unreadable) out.push_back(p);
    }
    // A failed increment can turn the iterator into the end iterator, which leaves the loop before
    // the check inside it runs.
    if (ec) throw fail(ec.message());
    // Directory order is unspecified; sorting gives the same list on every run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Zelvo::Platform::Files
