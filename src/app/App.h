#pragma once
// Running the game: the options of the command line, and the headless run.

#include <cstdint>
#include <optional>
#include <string>

namespace Zelvo::App {

struct Options {
    bool headless = false;
    int frames = 600;                 // headless: how many frames to run
    uint64_t seed = 0;
    std::string scene;                // a scene file instead of the town
    std::string dump;                 // write the world as JSON here after the run
    std::string log;                  // write errors and warnings here too
    std::string content;              // the content folder
    std::string script;               // a touch script (headless)
    std::string screenshot;           // a PNG of the frame `at`
    int at = -1;
    bool fullscreen = false;
    int width = 0;                    // --size: the window's or the headless screen's size
    int height = 0;                   // (0: 2048 x 1536 headless, 1024 x 768 in a window)
    std::string settings;             // the settings file (default: the user's)
    bool skipIntro = false;
};

// The scene the game starts with when no --scene is given.
inline constexpr const char* kStartScene = "street";

// Runs `frames` frames at a fixed 1/60 s without a window or sound device. Returns the exit
// status: 0, or 1 with a message on standard error when content does not load.
int RunHeadless(const Options& options);

// Opens the game window and plays until it is closed. Returns 0, or 1 with a message when the
// content does not load or no window can be opened; kNoDisplay, with a message, when no display
// can be opened (a DISPLAY that names no running display).
inline constexpr int kNoDisplay = 3;
int RunWindowed(const Options& options);

// True when a display can be opened for window mode.
bool HasDisplay();

}  // namespace Zelvo::App
