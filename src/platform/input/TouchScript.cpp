/*
 * Reads a JSON touch script into a checked list of entries and replays them into an InputService,
 * frame by frame. Parse does the checking up front and throws at the first bad value, so Feed can
 * divide by drag lengths and switch on kinds without testing them again. Schedule sorts entry
 * indices into one queue by frame and one by time; Feed pops what is due, merges it with the
 * running drags and acts in file order. The started flags, queue heads and running list carry the
 * playback from one Feed to the next.
 */
#include "platform/input/TouchScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace Zelvo::Platform {

namespace {

using json = Json;

// Checks JSON values and converts them, naming the place of a bad one by its JSON pointer. It
// holds the label by reference, so it must not outlive the string given to Parse.
struct Reader {
    const std::string& label;

    // Being noreturn, this lets the callers use a value right after its check with no else branch,
    // and lets UnitsOf end without a return.
    [[noreturn]] void Fail(const std::string& place, const std::string& reason) const {
        throw ContentError(label, place, reason);
    }

    static std::string At(const std::string& base, const std::string& key) { return base + "/" + key; }

    // Turns a misspelt key into an error; otherwise an optional key with a typo would quietly
    // leave its default in force.
    void OnlyKeys(const json& obj, const std::string& place, std::initializer_list<const char*> keys) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                Fail(At(place, it.key()), "unknown key \"" + it.key() + "\"");
        }
    }

    double Number(const json& v, const std::string& place) const {
        if (!v.is_number()) Fail(place, "expected a number");
        return v.get<double>();
    }

    // The test is made on the signed value, so with a minimum of 1 both 0 and -3 fail. An integer
    // too large for int64_t turns negative there and fails too, and 2.0 fails because JSON holds
    // it as a floating-point number.
    uint64_t Count(const json& v, const std::string& place, uint64_t minimum) const {
        if (!v.is_number_integer() || v.get<int64_t>() < static_cast<int64_t>(minimum))
            Fail(place, "expected a whole number of at least " + std::to_string(minimum));
        return v.get<uint64_t>();
    }

    float Coordinate(const json& v, const std::string& place) const {
        const double d = Number(v, place);
        // Written as a negated <= so that NaN fails as well. The test must come before the cast,
        // because converting a double beyond the float range, such as 1e39, is undefined.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Fail(place, "out of range for a position");
        return static_cast<float>(d);
    }

    Vec2 Point(const json& v, const std::string& place) const {
        if (!v.is_array() || v.size() != 2) Fail(place, "expected a position [x, y]");
        return {Coordinate(v[0], place + "/0"), Coordinate(v[1], place + "/1")};
    }

    // Comparing a JSON value of another type with a string gives false, so a number or a list also
    // ends at Fail.
    TouchScript::Units UnitsOf(const json& v, const std::string& place) const {
        if (v == "pixels") return TouchScript::Units::Pixels;
        if (v == "world") return TouchScript::Units::World;
        Fail(place, "expected \"pixels\" or \"world\"");
    }
};

}  // namespace

std::unique_ptr<TouchScript> TouchScript::Load(const std::filesystem::path& file) {
    return Parse(Files::Read(file), file.string());
}

// Works in two stages: file-wide settings first, then each event into an Entry whose unset fields
// keep their defaults. A bad value anywhere throws, so a caller never gets half a script.
std::unique_ptr<TouchScript> TouchScript::Parse(const std::string& text, const std::string& label) {
    const Reader r{label};
    const json doc = Files::ParseJson(text, label);
    if (!doc.is_object()) r.Fail("", "expected an object with \"events\"");
    r.OnlyKeys(doc, "", {"units", "events"});
    Units fileUnits = Units::Pixels;
    // Indexing a const JSON object needs the key to exist, which is why contains is asked first,
    // here and for the other optional keys.
    if (doc.contains("units")) fileUnits = r.UnitsOf(doc["units"], "/units");
    if (!doc.contains("events") || !doc["events"].is_array()) r.Fail("/events", "expected a list of events");

    auto script = std::make_unique<TouchScript>();
    const json& events = doc["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string at = "/events/" + std::to_string(i);
        const json& ev = events[i];
        if (!ev.is_object()) r.Fail(at, "expected an object");
        // This list is the union of the keys of all four kinds; keys that don't suit the kind at
        // hand are turned away further down by refuse.
        r.OnlyKeys(ev, at, {"frame", "time", "finger", "units", "phase", "position", "drag", "focus", "key", "down"});
        Entry e;
        e.units = ev.contains("units") ? r.UnitsOf(ev["units"], at + "/units") : fileUnits;

        const bool hasFrame = ev.contains("frame"), hasTime = ev.contains("time");
        // The two flags are equal both when neither key is given and when both are, so one
        // comparison covers the two mistakes.
        if (hasFrame == hasTime) r.Fail(at, "needs exactly one of \"frame\" or \"time\"");
        if (hasFrame) {
            e.byFrame = true;
            e.frame = r.Count(ev["frame"], at + "/frame", 1);
        } else {
            e.byFrame = false;
            e.time = r.Number(ev["time"], at + "/time");
            if (e.time < 0.0) r.Fail(at + "/time", "must not be negative");
        }
        if (ev.contains("finger")) {
            const json& f = ev["finger"];
            // The range is tested on the 64-bit value, before the narrowing to int could change
            // it.
            if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > 1000)
                r.Fail(at + "/finger", "expected a finger id from 0 to 1000");
            e.finger = f.get<int>();
        }

        // Each bool counts as 0 or 1, so a sum of 1 means exactly one kind; the if chain below can
        // then take the last branch as "key" without asking.
        const int kinds = int(ev.contains("phase")) + int(ev.contains("drag")) + int(ev.contains("focus")) +
                          int(ev.contains("key"));
        if (kinds != 1) r.Fail(at, "needs exactly one of \"phase\", \"drag\", \"focus\" or \"key\"");
        auto refuse = [&](const char* key, const char* why) {
            if (ev.contains(key)) r.Fail(at + "/" + key, why);
        };

        if (ev.contains("phase")) {
            e.kind = Kind::Phase;
            const json& p = ev["phase"];
            const std::string where = at + "/phase";
            if (p == "Began") e.phase = TouchPhase::Began;
            else if (p == "Moved") e.phase = TouchPhase::Moved;
            else if (p == "Ended") e.phase = TouchPhase::Ended;
            else if (p == "Cancelled") e.phase = TouchPhase::Cancelled;
            else if (p == "Stationary") r.Fail(where, "a down finger is Stationary on frames without events; leave it out");
            else r.Fail(where, "expected Began, Moved, Ended or Cancelled");
            // An Ended without a position passes with hasPosition false, which tells Feed to lift
            // the finger where it last was.
            if (ev.contains("position")) {
                if (e.phase == TouchPhase::Cancelled) r.Fail(at + "/position", "a cancel has no position");
                e.position = r.Point(ev["position"], at + "/position");
                e.hasPosition = true;
            } else if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
                r.Fail(at, std::string(TouchPhaseName(e.phase)) + " needs a \"position\"");
            }
            refuse("down", "only key events have \"down\"");
        } else if (ev.contains("drag")) {
            e.kind = Kind::Drag;
            const json& d = ev["drag"];
            const std::string where = at + "/drag";
            if (!d.is_object()) r.Fail(where, "expected {\"from\", \"to\", \"duration\" or \"frames\"}");
            r.OnlyKeys(d, where, {"from", "to", "duration", "frames", "end"});
            if (!d.contains("from")) r.Fail(where, "needs \"from\"");
            if (!d.contains("to")) r.Fail(where, "needs \"to\"");
            e.position = r.Point(d["from"], where + "/from");
            e.to = r.Point(d["to"], where + "/to");
            e.hasPosition = true;
            // As with frame and time, equal flags mean none or both.
            if (d.contains("duration") == d.contains("frames"))
                r.Fail(where, "needs exactly one of \"duration\" or \"frames\"");
            if (d.contains("frames")) {
                e.lengthInFrames = true;
                // A minimum of 1 here, and a duration above zero below, keep Feed from dividing by
                // zero when it works out the progress.
                e.frames = r.Count(d["frames"], where + "/frames", 1);
            } else {
                e.duration = r.Number(d["duration"], where + "/duration");
                if (!(e.duration > 0.0)) r.Fail(where + "/duration", "must be greater than zero");
            }
            if (d.contains("end")) {
                if (!d["end"].is_boolean()) r.Fail(where + "/end", "expected true or false");
                e.end = d["end"].get<bool>();
            }
            refuse("position", "a drag takes \"from\" and \"to\" instead");
            refuse("down", "only key events have \"down\"");
        } else if (ev.contains("focus")) {
            e.kind = Kind::Focus;
            const json& f = ev["focus"];
            if (f == "lost") e.focus = false;
            else if (f == "gained") e.focus = true;
            else r.Fail(at + "/focus", "expected \"lost\" or \"gained\"");
            refuse("position", "a focus change has no position");
            refuse("down", "only key events have \"down\"");
        } else {
            e.kind = Kind::Key;
            const json& k = ev["key"];
            // The type is tested first because get<std::string> on another type would throw the
            // JSON library's own exception instead of a ContentError. KeyFromName writes the key
            // into e.key.
            if (!k.is_string() || !KeyFromName(k.get<std::string>(), e.key))
                r.Fail(at + "/key", "expected one of Left, Right, Up, Down, Space, Enter, Escape");
            // Without "down" the entry keeps its default of true, so a bare "key" is a press.
            if (ev.contains("down")) {
                if (!ev["down"].is_boolean()) r.Fail(at + "/down", "expected true or false");
                e.keyDown = ev["down"].get<bool>();
            }
            refuse("position", "a key has no position");
        }
        // An entry's index in entries_ is its place in the file; Feed relies on this when it sorts
        // indices to get file order.
        script->entries_.push_back(e);
    }
    script->Schedule();
    return script;
}

// The camera is looked up on every call, so a drag in world units follows a camera that moves
// while the drag runs.
Vec2 TouchScript::ToPixels(const Entry& e, Vec2 p) {
    if (e.units == Units::Pixels) return p;
    if (const Camera* cam = Camera::Main()) {
        const Vec3 s = cam->WorldToScreenPoint(Vec3{p, 0.0f});
        return {s.x, s.y};
    }
    // No camera: the design view, centred on the origin.
    if (!warnedNoCamera_) {
        Log::Warning("Touch script: no main camera; world positions use the design view");
        warnedNoCamera_ = true;
    }
    // The same scale serves both axes. A world y of kDesignOrthographicSize gives half the height
    // plus half the height, the top edge, and (0, 0) gives the centre of the screen.
    const Screen& screen = Screen::Current();
    const float pixelsPerUnit = screen.height * 0.5f / Camera::kDesignOrthographicSize;
    return {screen.width * 0.5f + p.x * pixelsPerUnit, screen.height * 0.5f + p.y * pixelsPerUnit};
}

void TouchScript::Schedule() {
    // Each kind of timing in its own queue, in the order the events fall due (file order among
    // equals); a frame then looks only at the heads of the queues and at the running drags.
    byFrame_.clear();
    byTime_.clear();
    // Each index goes into exactly one queue, so the two sizes add up to the number of entries;
    // Feed tests this sum to see whether the queues are up to date.
    for (size_t i = 0; i < entries_.size(); ++i) (entries_[i].byFrame ? byFrame_ : byTime_).push_back(i);
    // The indices were added in ascending order, and only a stable sort is sure to keep that order
    // for entries due in the same frame.
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](size_t a, size_t b) { return entries_[a].frame < entries_[b].frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](size_t a, size_t b) { return entries_[a].time < entries_[b].time; });
    nextByFrame_ = nextByTime_ = 0;
    running_.clear();
}

// Delivers the due entries and moves each running drag one step. Frame and time come from the
// world, so it is meant to run once per frame.
void TouchScript::Feed(InputService& input, const World& world) {
    const uint64_t frame = world.time().frameCount;
    const double now = world.time().time;
    // Game time summed from small steps can land a hair below a round value; the tolerance
    // delivers the event in that frame and not one later.
    constexpr double kEps = 1e-6;
    if (byFrame_.size() + byTime_.size() != entries_.size()) Schedule();

    // The events that fall due in this frame.
    due_.clear();
    // The queue is sorted, so the first entry not yet due ends the loop. The >= also picks up
    // entries whose frame has already gone by.
    while (nextByFrame_ < byFrame_.size() && frame >= entries_[byFrame_[nextByFrame_]].frame)
        due_.push_back(byFrame_[nextByFrame_++]);
    while (nextByTime_ < byTime_.size() && now + kEps >= entries_[byTime_[nextByTime_]].time)
        due_.push_back(byTime_[nextByTime_++]);
    // Sorting by index restores file order across the two queues, and the merge needs sorted
    // input. With 7 due by frame, 2 due by time and drag 4 running, order_ becomes 2, 4, 7.
    std::sort(due_.begin(), due_.end());

    // New events and running drags act in file order, as if every entry were visited in turn.
    order_.clear();
    std::merge(due_.begin(), due_.end(), running_.begin(), running_.end(), std::back_inserter(order_));
    // order_ now holds the running drags, so the list can be emptied; the loop puts back those
    // that go on, in ascending order, which keeps it sorted for the next merge.
    running_.clear();
    for (const size_t index : order_) {
        Entry& e = entries_[index];
        if (!e.started) {
            e.started = true;
            e.startFrame = frame;
            e.startTime = now;
            switch (e.kind) {
                case Kind::Phase: {
                    // Parse lets only Ended and Cancelled come without a position, and a cancel
                    // doesn't use p.
                    const Vec2 p = e.hasPosition ? ToPixels(e, e.position) : input.LatestPosition(e.finger);
                    switch (e.phase) {
                        case TouchPhase::Began: input.FingerDown(e.finger, p); break;
                        case TouchPhase::Moved: input.FingerMove(e.finger, p); break;
                        case TouchPhase::Ended: input.FingerUp(e.finger, p); break;
                        default: input.FingerCancel(e.finger); break;
                    }
                    e.done = true;
                    break;
                }
                case Kind::Focus:
                    input.SetFocus(e.focus);
                    e.done = true;
                    break;
                case Kind::Key:
                    input.SetKey(e.key, e.keyDown);
                    e.done = true;
                    break;
                case Kind::Drag:
                    // The starting frame sends only the down; moves begin with the next Feed.
                    input.FingerDown(e.finger, ToPixels(e, e.position));
                    running_.push_back(index);
                    break;
            }
            continue;
        }
        // A running drag: where along the line it is in this frame.
        double progress = e.lengthInFrames ? double(frame - e.startFrame) / double(e.frames)
                                           : (now - e.startTime) / e.duration;
        // Only timed drags need the tolerance, as a frame quotient reaches 1 exactly. A drag of 10
        // frames started at frame 90 is at 5 / 10 = 0.5 in frame 95, so from (0, 0) to (200, 0) it
        // stands at (100, 0), and it completes in frame 100.
        if (!e.lengthInFrames && progress + kEps >= 1.0) progress = 1.0;
        progress = std::min(progress, 1.0);
        const Vec2 from = ToPixels(e, e.position), to = ToPixels(e, e.to);
        const Vec2 p = from + (to - from) * static_cast<float>(progress);
        // Tested before the move so that a finger already lifted gets no further events. Skipping
        // the push_back below takes the drag off the running list, which lets Finished become
        // true.
        if (!input.IsFingerDown(e.finger)) {
            e.done = true;  // something else ended this finger (a focus loss)
            continue;
        }
        input.FingerMove(e.finger, p);
        // The last move has already gone out, so the finger reaches the goal before it is lifted.
        // With end false no up is sent, and a later entry can go on with the same finger.
        if (progress >= 1.0) {
            if (e.end) input.FingerUp(e.finger, to);
            e.done = true;
            continue;
        }
        running_.push_back(index);
    }
}

// Queues used up are not enough, since a drag leaves its queue when it starts; the running list
// must be empty too. A script without events is finished at once.
bool TouchScript::Finished() const {
    return nextByFrame_ == byFrame_.size() && nextByTime_ == byTime_.size() && running_.empty();
}

// Load throws before Play is called, so a faulty script never starts. Ownership of the script
// passes to Play.
void PlayTouchScript(World& world, const std::filesystem::path& file) {
    InputService::Of(world).Play(TouchScript::Load(file));
}

}  // namespace Zelvo::Platform
