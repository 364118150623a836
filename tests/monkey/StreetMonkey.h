#pragma once
// The monkey on the street: random touches (platform/input/TouchMonkey.h) played into the real
// street, and a check of the world after every frame:
//   - finite: every object's world position and every body's position is a finite number;
//   - band: every free physics object (lying loose under its root or in its character's
//     container) is inside the room's floor band, or back inside one frame later;
//   - grab: nothing is selected without a running touch, and no draggable keeps readiness or
//     control of its physics object while it is not selected;
//   - reach: every character has a point where a touch beginning there picks the character (or a
//     part of it), or would once the things a touch can take away were moved (another character
//     standing in front, an item); things in a finger or falling pass by and do not cover it;
//   - count: the number of scene objects stays within a bound above the number at the start.
// Errors and warnings logged during the run are counted by their text; an error is also a finding
// the first time its text comes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Zelvo::Testing {

struct MonkeyOptions {
    uint64_t seed = 1;
    uint64_t events = 10000;  // stop once this many events were generated
    // Objects allowed above the number at the start: what the venues build when first entered (the
    // studio's dance floor is some three hundred) and the loose things the sources keep lying
    // about (a dozen sources, each keeping up to eight things of some five objects with their
    // shadows and touch helpers); a source without bound passes it in a long run.
    size_t objectAllowance = 800;
    // Stop at the first broken invariant; otherwise run all events, counting every finding and
    // keeping the first maxFindings of each kind.
    bool stopAtFirst = true;
    size_t maxFindings = 5;
    // Called now and then with (events so far, frames so far).
    std::function<void(uint64_t, uint64_t)> progress;
    // Keep the generated frames, to write them as a touch script afterwards.
    bool record = false;
};

struct MonkeyFinding {
    uint64_t frame = 0;
    uint64_t events = 0;   // generated up to and including that frame
    // finite, band, grab, count, error, or reach followed by what covers the character: a
    // container (with touch priority), a character, a touch helper (a small thing's enlarged
    // touch area), a trigger or an item.
    std::string check;
    std::string detail;
};

struct MonkeyResult {
    uint64_t events = 0, frames = 0;
    double seconds = 0.0;
    size_t objectsAtStart = 0, objectsMost = 0;
    // How much was looked at: characters checked for reach, loose things checked against the band
    // (one per object and frame), and frames with the input locked (no reach check then).
    uint64_t reachChecks = 0, bandChecks = 0, lockedFrames = 0;
    uint64_t streetFrames = 0;  // frames with the street shown (not a venue)
    std::string grown;          // the names whose objects grew most in number, at the end
    // The first findings of each kind, and how often each kind was found (once per object and
    // frame; once per text for errors).
    std::vector<MonkeyFinding> findings;
    std::map<std::string, uint64_t> counts;
    // Logged errors and warnings during the run, by text, with how often they came.
    std::map<std::string, uint64_t> errors, warnings;
    std::string script;  // with options.record: the touch script of the run
    size_t scriptLeftOut = 0;

    bool Clean() const { return counts.empty(); }
    std::string Summary() const;
};

// Loads the street (content/scenes/street.json) into a fresh world seeded with `options.seed`,
// lets it settle, then plays the monkey's events frame by frame, checking after each frame.
MonkeyResult RunStreetMonkey(const MonkeyOptions& options);

}  // namespace Zelvo::Testing
