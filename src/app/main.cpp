// toytown: the game in a window, or headless for tests and scripted runs.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/App.h"

// Parses the options, then tries the window unless --headless is given. Only a missing display
// leads on to the headless run; any other window result, failure included, becomes the exit
// status.
int main(int argc, char** argv) {
    Zelvo::App::Options o;
    CLI::App cli{"Toy Town: a small town to play in. Without --headless the game opens in a window."};
    cli.add_flag("--headless", o.headless, "Run without a window or sound device");
    cli.add_option("--frames", o.frames, "Headless: frames to run (at 60 a second)")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed of the random generator, for repeatable runs");
    cli.add_option("--scene", o.scene, "A scene file to run instead of the town")->check(CLI::ExistingFile);
    cli.add_option("--dump", o.dump, "Headless: write every scene object as JSON to this file after the run");
    cli.add_option("--log", o.log, "Also write errors and warnings to this file");
    cli.add_option("--script", o.script, "Headless: play this touch script (JSON, see the README)")->check(CLI::ExistingFile);
    cli.add_option("--content", o.content, "The content folder")->check(CLI::ExistingDirectory);
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Headless: write a PNG of the frame given by --at");
    // Left out, it stays -1 and RunHeadless takes the last frame; 0 is raised to 1 there.
    cli.add_option("--at", o.at, "Headless: the frame of the screenshot (default: the last one)")
        ->check(CLI::NonNegativeNumber)->needs(shot);
    cli.add_flag("--fullscreen", o.fullscreen, "Window mode: start in full screen (F11 toggles)");
    std::string size;
    cli.add_option("--size", size, "The window's size, or headless the screen's (and the screenshot's), as WxH")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion catches trailing characters: "800x600" yields 3 and passes,
            // "800x600p" yields 4 and is refused. An empty string tells CLI11 the value is valid.
            return std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w > 0 &&
                           h > 0 && w <= 8192 && h <= 8192
                       ? std::string()
                       : std::string("expected WIDTHxHEIGHT, such as 2560x1080 (each from 1 to 8192)");
        });
    cli.add_option("--settings", o.settings, "The settings file (default: ~/.config/toytown/settings.json)");
    cli.add_flag("--skip-intro", o.skipIntro, "Start without the intro");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here too, as CLI11 throws for it; exit prints the text and returns 0 for
        // help, nonzero for real errors.
        return cli.exit(e);
    }
    // The check has already accepted the format. Without --size both stay 0, and each mode uses
    // its own default.
    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &o.width, &x, &o.height);
    }

    if (!o.headless) {
        const char* instead =
            "toytown: running the headless demo instead (toytown --headless --help lists its options).\n";
        if (!Zelvo::App::HasDisplay()) {
            std::cerr << "toytown: there is no display here, so the game cannot open its window.\n" << instead;
        } else {
            // HasDisplay only looks at environment variables, so a DISPLAY that names no running
            // display shows up only here, as kNoDisplay.
            const int status = Zelvo::App::RunWindowed(o);
            if (status != Zelvo::App::kNoDisplay) return status;
            std::cerr << "toytown: so the game cannot open its window.\n" << instead;
        }
        o.headless = true;
    }
    // After a failed window start the same options apply to a newly built world, so --frames,
    // --dump and --screenshot still work.
    return Zelvo::App::RunHeadless(o);
}
