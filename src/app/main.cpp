// toytown: the game in a window, or headless for tests and scripted runs.

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/App.h"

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
    cli.add_option("--at", o.at, "Headless: the frame of the screenshot (default: the last one)")
        ->check(CLI::NonNegativeNumber)->needs(shot);
    cli.add_flag("--fullscreen", o.fullscreen, "Window mode: start in full screen (F11 toggles)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    if (!o.headless) {
        if (!Zelvo::App::HasDisplay()) {
            std::cerr << "toytown: there is no display here, so the game cannot open its window.\n"
                         "toytown: running the headless demo instead (toytown --headless --help lists its options).\n";
            o.headless = true;
        } else {
            return Zelvo::App::RunWindowed(o);
        }
    }
    return Zelvo::App::RunHeadless(o);
}
