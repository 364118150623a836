#pragma once
// What every loader's fuzz target shares. A target feeds its input to one loader as the text of
// that loader's file. The loader may refuse it, but only with a ContentError that names the file
// and the reason; any other exception, a sanitizer report or a hang is a fault.
//
// The same sources build two ways: with libFuzzer (the fuzz preset, one program per target) and,
// in every normal build, into the replay test that feeds the saved corpus and the past crash
// inputs to each target (there the entry points are renamed per target by the build).

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace Zelvo::Fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run as a crash, which both the fuzzer and the replay report.
[[noreturn]] inline void Fault(const char* what) {
    std::fprintf(stderr, "fuzz target fault: %s\n", what);
    std::abort();
}

// A refusal must say where and why.
inline void CheckRefusal(const Platform::ContentError& e) {
    if (e.File().empty()) Fault("a ContentError without a file");
    if (e.Reason().empty()) Fault("a ContentError without a reason");
}

// Quiet logs: the loaders log what they refuse, and the fuzzer would spend its time printing.
inline void Quiet() { Platform::Log::SetConsole(false); }

// The content folder: $TOYTOWN_CONTENT, else the source tree's.
inline std::string ContentRoot() {
    if (const char* env = std::getenv("TOYTOWN_CONTENT"); env && *env) return env;
    return TOYTOWN_CONTENT_DIR;
}

// A folder of this process's own for targets whose loader reads a file, in memory where the
// system has one (the settings store syncs every write); removed when the process ends.
inline const std::filesystem::path& Scratch() {
    namespace fs = std::filesystem;
    static const fs::path* folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* f = new fs::path(base / ("toytown-fuzz-" + std::to_string(::getpid())));  // outlives exit
        fs::create_directories(*f);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Scratch(), ec);
        });
        return f;
    }();
    return *folder;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace Zelvo::Fuzz
