#pragma once
// Error and warning logging. Every line goes to the console (and to a file when asked), and to
// the capturing sink of the running world so that tests can assert the exact texts.

#include <string>
#include <string_view>
#include <vector>

namespace Zelvo::Platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // Console output can be silenced (tests keep it quiet and read the capture instead).
    static void SetConsole(bool on);
    // Also write every line to this file; an empty path stops it. False when it cannot be opened.
    static bool SetFile(const std::string& path);
    static void Flush();
};

void WriteLogLine(LogLevel level, std::string_view text);

// Collects every line logged while it exists (the innermost capture wins).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Has(LogLevel level, std::string_view text) const;
    // Lines at warning level or above.
    std::vector<std::string> Problems() const;
    void Clear() { lines_.clear(); }

private:
    friend void WriteLogLine(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* previous_;
};

}  // namespace Zelvo::Platform
