#pragma once
// Animation clips: JSON content under content/animations/, named by their path without ".json"
// ("characters/bird/Wave"). A clip:
//
//   {
//     "name": "Wave",              // optional; the file's stem otherwise
//     "length": 1.0,               // seconds, above 0
//     "loop": true,                // optional, default false
//     "tracks": [
//       {"path": "Body/ArmLeft",   // the animated object below the animator's ("" is itself)
//        "property": "rotation",   // position | rotation | scale | spriteEnabled | color | active
//        "interpolation": "linear",// linear (default) | stepped; enabled flags are always stepped
//        "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 30}]}
//     ],
//     "events": [{"time": 0.5, "method": "OnServeFilled", "argument": 2}]   // argument optional
//   }
//
// Values: position and scale are [x, y] or [x, y, z] (scale also a single number), local to the
// parent; rotation is degrees about z or Euler angles [x, y, z], interpolated as given (0 to 360
// turns a full circle); colours are [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)"; flags are true/false.
// Keys are in time order. Events call the named method on the behaviours of the animator's
// object. A damaged clip fails with a ContentError naming the file and the place.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Zelvo::Platform {

enum class TrackProperty { Position, Rotation, Scale, SpriteEnabled, Color, Active };

struct Keyframe {
    float time = 0.0f;
    Vec4 value{0.0f};
};

struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    bool stepped = false;
    std::vector<Keyframe> keys;
    // The value at `time` (seconds into the clip): the first key before it, the last after it.
    Vec4 Sample(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    MethodArg argument;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // in time order
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// Reads a clip from JSON text; `label` names it in errors and gives the default name.
ClipRef ParseAnimationClip(const std::string& text, const std::string& label);

// Clips by name, loaded from content/animations/<name>.json on first use and kept (clips never
// change while the game runs).
class AnimationClips {
public:
    // The clip, or a ContentError when its file is missing or damaged.
    static ClipRef Get(const std::string& name);
    // Makes a clip known under `name` without a file (generated clips, tests).
    static void Add(const std::string& name, ClipRef clip);
    static void Forget(const std::string& name);
};

}  // namespace Zelvo::Platform
