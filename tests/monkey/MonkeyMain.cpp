// toytown_monkey: a long soak of random touches on the street (scripts/monkey runs it).
//   toytown_monkey [--events N] [--seed S] [--all] [--script FILE]
// Prints the figures and every broken invariant or logged error; exits 1 when there was any.
// --all goes on after a broken invariant (counting them all, listing the first five of each kind);
// --script writes the run as a
// touch script that toytown --headless --script plays.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "StreetMonkey.h"
#include "platform/content/Content.h"

int main(int argc, char** argv) {
    Zelvo::Testing::MonkeyOptions o;
    o.events = 1000000;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "toytown_monkey: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--events") o.events = std::stoull(value());
            else if (a == "--seed") o.seed = std::stoull(value());
            else if (a == "--all") o.stopAtFirst = false;
            else if (a == "--script") script = value();
            else {
                std::cerr << "usage: toytown_monkey [--events N] [--seed S] [--all] [--script FILE]\n";
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "toytown_monkey: " << a << " needs a whole number\n";
            return 2;
        }
    }
    if (!std::getenv("TOYTOWN_CONTENT")) Zelvo::Platform::Content::SetRoot(TOYTOWN_CONTENT_DIR);
    o.record = !script.empty();
    o.progress = [](uint64_t events, uint64_t frames) {
        if (frames % 100000 == 0) std::cerr << "toytown_monkey: " << events << " events, " << frames << " frames\n";
    };
    std::cerr << "toytown_monkey: seed " << o.seed << ", " << o.events << " events\n";
    const Zelvo::Testing::MonkeyResult r = Zelvo::Testing::RunStreetMonkey(o);
    std::cout << r.Summary() << "\n";
    if (!script.empty()) {
        std::ofstream out(script);
        out << r.script << "\n";
        std::cout << "script written to " << script << " (" << r.scriptLeftOut
                  << " events left out: their positions cannot be written)\n";
    }
    return r.Clean() ? 0 : 1;
}
