/*
 * Makes up streams of random input for an InputService, mostly plausible and partly broken.
 * NextFrame draws up to four events and keeps its own idea of what is down in down_, keysDown_ and
 * focused_, so that moves and most ups fit an earlier down. Feed applies such a frame and then
 * drops the fingers that the service does not hold down. WriteScript turns the recorded frames
 * into JSON with frame numbers and counts what that format cannot carry.
 */
#include "platform/input/TouchMonkey.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Zelvo::Platform {

namespace {

constexpr int kFingers = 5;       // ids 0 to 4 are the usual fingers
constexpr int kStrayFinger = 1000;  // the largest id a stray event uses

// JSON has no infinity or NaN, and nlohmann would write null for them.
bool ScriptCanHold(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

TouchMonkey::TouchMonkey(uint64_t seed, Vec2 screenSize) : rng_(seed), screen_(screenSize) {}

Vec2 TouchMonkey::OnScreen() { return {Uniform(0.0f, screen_.x), Uniform(0.0f, screen_.y)}; }

Vec2 TouchMonkey::Anywhere() {
    // Of 100 rolls, 80 land on the screen, 10 in a wider box around it, 6 far out and 4 are not
    // finite; a roll of 93 is a far one.
    const int kind = Int(0, 99);
    if (kind < 80) return OnScreen();
    // The box reaches half a screen past each edge, from -400 to 1200 for a width of 800, so it
    // still includes the screen itself.
    if (kind < 90) {
        // Just off the screen, on any side.
        return {Uniform(-0.5f * screen_.x, 1.5f * screen_.x), Uniform(-0.5f * screen_.y, 1.5f * screen_.y)};
    }
    if (kind < 96) {
        // Far away: any magnitude a float can hold, the largest included.
        auto far = [this] {
            // The powers run from 10,000 to 1e38, which stays under the largest float of about
            // 3.4e38.
            const float m = Chance(0.2) ? std::numeric_limits<float>::max()
                                        : std::pow(10.0f, Uniform(4.0f, 38.0f));
            return Chance(0.5) ? m : -m;
        };
        Vec2 p = OnScreen();
        // 0 changes x only, 1 changes y only and 2 changes both, so at least one axis is far out.
        const int axes = Int(0, 2);
        if (axes != 1) p.x = far();
        if (axes != 0) p.y = far();
        return p;
    }
    // Not finite: what an overflowed conversion leaves.
    const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    Vec2 p = OnScreen();
    const int axes = Int(0, 2);
    if (axes != 1) p.x = values[Int(0, 2)];
    if (axes != 0) p.y = values[Int(0, 2)];
    return p;
}

Vec2 TouchMonkey::NearInterest() {
    std::vector<Vec2> points;
    if (pointsOfInterest_) points = pointsOfInterest_();
    // Points that are not finite would spoil the sum below, and an empty list has no index to
    // draw, so both cases are dealt with first.
    points.erase(std::remove_if(points.begin(), points.end(), [](Vec2 p) { return !ScriptCanHold(p); }), points.end());
    if (points.empty()) return OnScreen();
    const Vec2 p = points[static_cast<size_t>(Int(0, static_cast<int>(points.size()) - 1))];
    // Both axes use 3 percent of the height: 18 pixels either way for a height of 600. The result
    // can fall off the screen.
    const float spread = 0.03f * screen_.y;
    return p + Vec2(Uniform(-spread, spread), Uniform(-spread, spread));
}

int TouchMonkey::PickFingerId() {
    if (Chance(0.04)) return Int(kFingers, kStrayFinger);
    return Int(0, kFingers - 1);
}

// The pointer leads into down_, so it must not be used after a push or an erase there.
TouchMonkey::Finger* TouchMonkey::FindDown(int id) {
    auto it = std::find_if(down_.begin(), down_.end(), [id](const Finger& f) { return f.id == id; });
    return it == down_.end() ? nullptr : &*it;
}

std::vector<TouchMonkey::Event> TouchMonkey::NextFrame() {
    ++frames_;
    std::vector<Event> out;
    const int roll = Int(0, 99);
    // Of 100 rolls, 30 give an empty frame, 40 one event, 20 two, and 10 three or four.
    const int count = roll < 30 ? 0 : roll < 70 ? 1 : roll < 90 ? 2 : Int(3, 4);

    for (int n = 0; n < count; ++n) {
        Event e;
        // The limits below are in thousandths. With a finger down and focus held they give 560
        // moves, 140 downs, 130 ups or cancels, 40 pointer moves, 20 focus changes and 110 keys.
        const int what = Int(0, 999);
        // Without fingers down the moves become downs.
        const bool anyDown = !down_.empty();
        if (what < 560 && anyDown) {
            Finger& f = down_[static_cast<size_t>(Int(0, static_cast<int>(down_.size()) - 1))];
            e.kind = Kind::Move;
            e.finger = f.id;
            if (Chance(0.03)) {
                // A jump keeps goal and stepsLeft, so steps still left lead from the new place to
                // the old goal; after a jump to a place that is not finite, a new goal is drawn.
                f.at = Anywhere();
            } else {
                if (f.stepsLeft <= 0 || !ScriptCanHold(f.at)) {
                    f.goal = Chance(0.6) ? NearInterest() : OnScreen();
                    f.stepsLeft = Int(5, 60);
                    if (!ScriptCanHold(f.at)) f.at = OnScreen();
                }
                // Each step takes an equal share of what remains: from 0 to 100 with 4 steps left
                // it moves 25, then 75 / 3, and the last step divides by 1 and reaches the goal. A
                // start that is not finite had to be replaced first, as no step could bring it
                // back.
                f.at += (f.goal - f.at) / static_cast<float>(f.stepsLeft);
                --f.stepsLeft;
            }
            e.position = f.at;
        } else if (what < 700) {
            e.kind = Kind::Down;
            e.finger = PickFingerId();
            // A sixth id is kept one time in ten, so down_ can grow past five.
            if (FindDown(e.finger) == nullptr && down_.size() >= static_cast<size_t>(kFingers) && !Chance(0.1))
                e.finger = down_.front().id;  // five are down: a second down for one of them
            e.position = Chance(0.55) ? NearInterest() : Anywhere();
            if (Finger* f = FindDown(e.finger)) {
                f->at = e.position;
                f->stepsLeft = 0;
            } else {
                // Entered even when the position is not finite and the service will refuse the
                // down; Feed takes such a finger out again. Zero steps left make its next ordinary
                // move draw a goal.
                down_.push_back({e.finger, e.position, e.position, 0});
            }
        } else if (what < 830) {
            // An up or a cancel: mostly for a finger that is down.
            const bool stray = !anyDown || Chance(0.2);
            // Without fingers down stray is true, so an empty down_ is not indexed. A stray id can
            // still happen to be one that is down.
            e.finger = stray ? PickFingerId() : down_[static_cast<size_t>(Int(0, static_cast<int>(down_.size()) - 1))].id;
            const int how = Int(0, 9);
            // Of ten, six are ups with a position, two are ups without one and two are cancels.
            e.kind = how < 6 ? Kind::Up : how < 8 ? Kind::UpAtLatest : Kind::Cancel;
            if (e.kind == Kind::Up) {
                const Finger* f = FindDown(e.finger);
                // This must come before the erase below, which invalidates f. Nine times in ten a
                // finger lifts where it is; otherwise the place can be anything, even not finite.
                e.position = f && ScriptCanHold(f->at) && Chance(0.9) ? f->at : Anywhere();
            }
            down_.erase(std::remove_if(down_.begin(), down_.end(), [&](const Finger& f) { return f.id == e.finger; }),
                        down_.end());
        } else if (what < 870) {
            e.kind = Kind::Pointer;
            e.position = Anywhere();
        } else if (what < 890 || (!focused_ && what < 940)) {
            // The kind is read before focused_ flips. Without focus the share of these rolls grows
            // from 20 to 70 in 1000, so focus tends to come back sooner than it goes.
            e.kind = focused_ ? Kind::FocusLost : Kind::FocusGained;
            focused_ = !focused_;
            if (!focused_) down_.clear();  // a focus loss ends every touch
        } else {
            e.key = static_cast<Key>(Int(0, static_cast<int>(Key::Count) - 1));
            const bool held = std::find(keysDown_.begin(), keysDown_.end(), e.key) != keysDown_.end();
            // Mostly a press or a release; now and then a repeat or an up without a down.
            const bool down = Chance(0.15) ? Chance(0.5) : !held;
            // The coin toss goes against the key's state about 7.5 times in 100.
            e.kind = down ? Kind::KeyDown : Kind::KeyUp;
            if (down && !held) keysDown_.push_back(e.key);
            if (!down) keysDown_.erase(std::remove(keysDown_.begin(), keysDown_.end(), e.key), keysDown_.end());
            // After a key event without focus the list is empty, so the next one mostly comes out
            // as a press.
            if (!focused_) keysDown_.clear();
        }
        out.push_back(e);
    }
    events_ += out.size();
    // Empty frames are recorded too, since WriteScript takes the frame number from the index.
    if (record_) recorded_.push_back(out);
    return out;
}

void TouchMonkey::Apply(InputService& input, const Event& e) {
    switch (e.kind) {
        case Kind::Down: input.FingerDown(e.finger, e.position); break;
        case Kind::Move: input.FingerMove(e.finger, e.position); break;
        case Kind::Up: input.FingerUp(e.finger, e.position); break;
        case Kind::UpAtLatest: input.FingerUp(e.finger); break;
        case Kind::Cancel: input.FingerCancel(e.finger); break;
        case Kind::Pointer: input.PointerMoved(e.position); break;
        case Kind::FocusLost: input.SetFocus(false); break;
        case Kind::FocusGained: input.SetFocus(true); break;
        case Kind::KeyDown: input.SetKey(e.key, true); break;
        case Kind::KeyUp: input.SetKey(e.key, false); break;
    }
}

// The service updates IsFingerDown as each event arrives, so down_ can be matched to it right
// away, without waiting for ReadInput.
std::vector<TouchMonkey::Event> TouchMonkey::Feed(InputService& input) {
    std::vector<Event> events = NextFrame();
    for (const Event& e : events) Apply(input, e);
    // What the service ended by itself (a focus loss) is up for the monkey too.
    down_.erase(std::remove_if(down_.begin(), down_.end(), [&](const Finger& f) { return !input.IsFingerDown(f.id); }),
                down_.end());
    return events;
}

// Returns how many recorded events were left out; zero means the script holds them all. The old
// content of out is replaced, with an empty events array when nothing was recorded.
size_t TouchMonkey::WriteScript(std::string& out, uint64_t firstFrame) const {
    using nlohmann::json;
    json::array_t events;
    size_t left = 0;
    for (size_t i = 0; i < recorded_.size(); ++i) {
        // With firstFrame 100, the events at index 3 get frame 103.
        const uint64_t frame = firstFrame + i;
        for (const Event& e : recorded_[i]) {
            json ev{{"frame", frame}};
            auto position = [&](Vec2 p) {
                ev["position"] = json::array({p.x, p.y});
            };
            const bool positioned = e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up;
            // Kinds without a position pass this check, as none is written for them.
            if ((positioned || e.kind == Kind::Pointer) && !ScriptCanHold(e.position)) {
                ++left;
                continue;
            }
            switch (e.kind) {
                case Kind::Down: ev["phase"] = "Began"; position(e.position); break;
                case Kind::Move: ev["phase"] = "Moved"; position(e.position); break;
                case Kind::Up: ev["phase"] = "Ended"; position(e.position); break;
                case Kind::UpAtLatest: ev["phase"] = "Ended"; break;
                case Kind::Cancel: ev["phase"] = "Cancelled"; break;
                case Kind::Pointer: ++left; continue;  // a script has no pointer-only moves
                case Kind::FocusLost: ev["focus"] = "lost"; break;
                case Kind::FocusGained: ev["focus"] = "gained"; break;
                case Kind::KeyDown: ev["key"] = KeyName(e.key); ev["down"] = true; break;
                case Kind::KeyUp: ev["key"] = KeyName(e.key); ev["down"] = false; break;
            }
            // Focus and key entries belong to no finger; pointer moves have already been skipped
            // in the switch.
            if (e.kind != Kind::FocusLost && e.kind != Kind::FocusGained && e.kind != Kind::KeyDown &&
                e.kind != Kind::KeyUp)
                ev["finger"] = e.finger;
            events.push_back(std::move(ev));
        }
    }
    out = json{{"units", "pixels"}, {"events", events}}.dump(1);
    return left;
}

}  // namespace Zelvo::Platform
