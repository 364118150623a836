/*
 * Sends each log line to the active LogCapture, the stderr console and an optional file, in that
 * order. All three hang off one Sinks object, which SetConsole, SetFile and the captures change
 * and WriteLogLine reads. The constructor of ContentError is here too.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/core/Errors.h"

namespace Zelvo::Platform {

namespace {

struct Sinks {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    // Not owned: a LogCapture puts itself here and restores the previous one when it ends.
    LogCapture* capture = nullptr;

    Sinks() {
        console = std::make_shared<spdlog::logger>("toytown",
                                                   std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        console->set_pattern("%^[%l]%$ %v");
        console->set_level(spdlog::level::info);
    }
};

Sinks& TheSinks() {
    static Sinks sinks;
    return sinks;
}

}  // namespace

void WriteLogLine(LogLevel level, std::string_view text) {
    Sinks& s = TheSinks();
    // The capture comes before the console test, so a silenced console still leaves lines to
    // assert.
    if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
    auto lvl = level == LogLevel::Error     ? spdlog::level::err
               : level == LogLevel::Warning ? spdlog::level::warn
                                            : spdlog::level::info;
    // The text goes in as an argument, so braces in it are not read as format fields.
    if (s.consoleOn) s.console->log(lvl, "{}", text);
    if (s.file) s.file->log(lvl, "{}", text);
}

namespace {
void Write(LogLevel level, std::string_view text) { WriteLogLine(level, text); }
}  // namespace

// The base is initialised before the members, so the message is joined before the strings are
// moved out. An empty place drops its separator too: "a.json: does not exist".
ContentError::ContentError(std::string file, std::string place, std::string reason)
    : std::runtime_error(file + (place.empty() ? "" : ": " + place) + ": " + reason),
      file_(std::move(file)), place_(std::move(place)), reason_(std::move(reason)) {}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetConsole(bool on) { TheSinks().consoleOn = on; }

bool Log::SetFile(const std::string& path) {
    Sinks& s = TheSinks();
    // The old file is let go before the new one is opened, so a failed open leaves file logging
    // off.
    if (s.file) s.file->flush();
    s.file.reset();
    if (path.empty()) return true;
    try {
        s.file = std::make_shared<spdlog::logger>(
            "toytown-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        s.file->set_pattern("[%l] %v");
        // Info lines may sit in the buffer until Flush or the next warning.
        s.file->flush_on(spdlog::level::warn);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
}

void Log::Flush() {
    Sinks& s = TheSinks();
    s.console->flush();
    if (s.file) s.file->flush();
}

// Captures form a chain through previous_, so they must end in reverse order of creation.
LogCapture::LogCapture() : previous_(TheSinks().capture) { TheSinks().capture = this; }

LogCapture::~LogCapture() { TheSinks().capture = previous_; }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

std::vector<std::string> LogCapture::Problems() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level != LogLevel::Info) out.push_back(l.text);
    return out;
}

}  // namespace Zelvo::Platform
