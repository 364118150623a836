#pragma once
// Random touches for soak runs: a seeded generator of everything a child and a flaky platform can
// send the input service. The same seed gives the same events, so a run that breaks something can
// be replayed from its seed.
//
// Each frame gets none, one or a few raw events:
//   - downs for one to five fingers (ids 0 to 4), now and then for a stray id up to 1000, and
//     sometimes a second down for a finger that is already down;
//   - moves of down fingers, which walk toward a goal (a point of interest given by the caller,
//     or anywhere) so that things are really carried about, with the odd jump;
//   - ups (with or without a position) and cancels, also for fingers that are not down;
//   - focus losses and gains, key downs and ups, and mouse-like pointer moves.
// Positions are screen pixels: mostly on the screen, sometimes just off it, sometimes very far
// (up to the largest float) and sometimes not finite at all (infinite, NaN).
//
//   TouchMonkey monkey(seed, {2048, 1536});
//   monkey.SetPointsOfInterest([&] { return pointsOnScreen(); });
//   while (monkey.EventCount() < n) { monkey.Feed(InputService::Of(world)); world.Step(dt); }
//
// WriteScript gives the recorded events as a touch script (TouchScript.h) that --script plays,
// frame by frame; pointer-only moves (a script has none) and events whose position no script can
// hold (infinite, NaN) are left out of it and counted in the returned number.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace Zelvo::Platform {

class TouchMonkey {
public:
    enum class Kind { Down, Move, Up, UpAtLatest, Cancel, Pointer, FocusLost, FocusGained, KeyDown, KeyUp };
    struct Event {
        Kind kind = Kind::Move;
        int finger = 0;
        Vec2 position{0.0f};
        Key key = Key::Space;
    };

    TouchMonkey(uint64_t seed, Vec2 screenSize);

    // Points (screen pixels) where downs and drags like to go: what the caller wants handled.
    void SetPointsOfInterest(std::function<std::vector<Vec2>()> points) { pointsOfInterest_ = std::move(points); }

    // The events of the next frame (possibly none); they count toward EventCount().
    std::vector<Event> NextFrame();
    // Makes the next frame's events and sends them to `input`; returns them.
    std::vector<Event> Feed(InputService& input);
    static void Apply(InputService& input, const Event& event);

    uint64_t EventCount() const { return events_; }
    uint64_t FrameCount() const { return frames_; }

    // Keeps every generated frame for WriteScript (off by default: a long soak would fill memory).
    void Record(bool record) { record_ = record; }
    // The recorded frames as touch-script JSON, frame numbers counted from `firstFrame`. Returns
    // how many events were left out because a script cannot hold their position.
    size_t WriteScript(std::string& out, uint64_t firstFrame = 1) const;

private:
    struct Finger {
        int id = 0;
        Vec2 at{0.0f};
        Vec2 goal{0.0f};
        int stepsLeft = 0;
    };
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    Vec2 OnScreen();
    Vec2 Anywhere();
    Vec2 NearInterest();
    int PickFingerId();
    Finger* FindDown(int id);

    std::mt19937_64 rng_;
    Vec2 screen_;
    std::function<std::vector<Vec2>()> pointsOfInterest_;
    std::vector<Finger> down_;
    bool focused_ = true;
    std::vector<Key> keysDown_;
    uint64_t events_ = 0, frames_ = 0;
    bool record_ = false;
    std::vector<std::vector<Event>> recorded_;
};

}  // namespace Zelvo::Platform
