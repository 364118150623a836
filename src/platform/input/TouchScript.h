#pragma once
// Timed touches for headless runs and tests (toytown --headless --script FILE).
//
// A script is a JSON file (comments allowed):
//   {
//     "units": "pixels",            // default units of positions: "pixels" (default) or "world"
//     "events": [
//       {"frame": 10, "finger": 0, "phase": "Began", "position": [1024, 768]},
//       {"frame": 12, "phase": "Moved", "position": [1100, 768]},
//       {"frame": 14, "phase": "Ended"},                   // at the finger's latest position
//       {"time": 1.5, "drag": {"from": [-2, 0], "to": [3, 1], "duration": 0.5}, "units": "world"},
//       {"frame": 90, "drag": {"from": [0, 0], "to": [200, 0], "frames": 10, "end": false}},
//       {"frame": 120, "phase": "Cancelled", "finger": 1},
//       {"time": 3.0, "focus": "lost"},                    // or "gained"
//       {"frame": 200, "key": "Space", "down": true}       // Left, Right, Up, Down, Space, Enter, Escape
//     ]
//   }
// Each event has exactly one of "frame" (the frame count, 1 is the first frame) or "time" (game
// seconds; the event is delivered in the first frame whose time has reached it), and exactly one
// of "phase", "drag", "focus" or "key". "finger" defaults to 0.
//   - "phase": Began or Moved need a "position"; Ended takes one optionally; Cancelled takes none.
//     Stationary is what a down finger does on frames without events, so it is not written.
//   - "drag": Began at "from", a move every frame along the straight line, Ended at "to" after
//     "duration" seconds or "frames" frames (one of them, greater than zero). With "end": false
//     the finger stays down at "to".
// Positions are [x, y]: screen pixels with the origin at the bottom left, or world units converted
// through the main camera when the event is delivered ("units" on an event overrides the file's).
// Each coordinate must fit a float; a converted position that is not finite is refused by the
// input service (Input.h).
// A frame's touches come out of the InputService as described in Input.h; events of one frame are
// applied in file order.
//
// A script that cannot be used fails to load with a ContentError naming the file and the place of
// the bad value: the JSON pointer, or the line and column where the text is not valid JSON.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace Zelvo::Platform {

class TouchScript {
public:
    // Throws ContentError.
    static std::unique_ptr<TouchScript> Load(const std::filesystem::path& file);
    static std::unique_ptr<TouchScript> Parse(const std::string& json, const std::string& label);

    // Feeds the events due in the running frame (frame count and game time of `world`).
    void Feed(InputService& input, const World& world);
    // True once every event has been delivered.
    bool Finished() const;

    enum class Kind { Phase, Drag, Focus, Key };
    enum class Units { Pixels, World };
    struct Entry {
        Kind kind = Kind::Phase;
        bool byFrame = true;
        uint64_t frame = 0;
        double time = 0.0;
        int finger = 0;
        Units units = Units::Pixels;
        TouchPhase phase = TouchPhase::Began;
        bool hasPosition = false;
        Vec2 position{0.0f}, to{0.0f};
        // Drags: length in frames or seconds, whether they end.
        bool lengthInFrames = false;
        uint64_t frames = 0;
        double duration = 0.0;
        bool end = true;
        bool focus = false;
        Key key = Key::Space;
        bool keyDown = true;
        // Playing state.
        bool started = false, done = false;
        uint64_t startFrame = 0;
        double startTime = 0.0;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    // Playing: the entries timed by frame and by seconds, each in the order they fall due, how
    // many of each have started, and the drags under way (in file order). A frame costs the events
    // due in it and the running drags, never the whole script.
    std::vector<size_t> byFrame_, byTime_;
    size_t nextByFrame_ = 0, nextByTime_ = 0;
    std::vector<size_t> running_, due_, order_;
    void Schedule();
    bool warnedNoCamera_ = false;
    Vec2 ToPixels(const Entry& e, Vec2 p);
};

// Loads FILE and plays it through the input service of `world` from the next frame on.
// Throws ContentError when the script cannot be used (for --script FILE).
void PlayTouchScript(World& world, const std::filesystem::path& file);

}  // namespace Zelvo::Platform
