/*
 * Raw events come in at any moment while the game wants a steady picture, so two sets of state sit
 * side by side here. The event methods append to each finger's queue and set pending flags;
 * ReadInput takes from those and rebuilds touches_, allTouches_ and the per-frame key and focus
 * flags. Queries such as IsFingerDown and LatestPosition answer from the event side, so they can
 * run ahead of Touches(). Claim works on the picture: it needs a touch that ReadInput has already
 * listed, and claimed_ carries the choice over to later frames.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Camera.h"
#include "platform/input/TouchScript.h"

namespace Zelvo::Platform {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Cancelled: return "Cancelled";
    }
    return "?";
}

namespace {
// The names stand in the order of Key, because KeyName indexes by the enum value; the assert below
// checks their number, not their order.
const char* const kKeyNames[] = {"Left", "Right", "Up", "Down", "Space", "Enter", "Escape"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

const char* KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // Count itself and a negative value, which wraps to a huge size_t, both give "?".
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "?";
}

// The match is exact, so "left" does not find Left, and out keeps its old value when nothing
// matches.
bool KeyFromName(const std::string& name, Key& out) {
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        if (name == kKeyNames[i]) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

// Constructor and destructor are defined here because the unique_ptr to TouchScript needs the
// complete type, which the header only declares forward.
InputService::InputService() = default;
InputService::~InputService() = default;

InputService& InputService::Of(World& world) {
    if (auto* s = world.FindService<InputService>()) return *s;
    return world.AddService(std::make_unique<InputService>());
}

// Looks in touches_ only, so a claimed touch gives null. The pointer may go stale with the next
// ReadInput or Claim, since both change that vector.
const Touch* InputService::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Erases from touches_ at once, so later readers in the same frame no longer see the touch; a
// caller looping over Touches() must not go on with its old iterators. A second claim finds
// nothing there and returns.
void InputService::Claim(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end()) return;
    claimed_.insert(fingerId);
    touches_.erase(it);
}

bool InputService::Usable(Vec2& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return false;
    // A pointer dragged off the window reports places up to the desktop's edges; beyond a screen's
    // size past any edge a position means nothing more, and the view follows drags one to one.
    const Screen& s = Screen::Current();
    const Vec2 size(static_cast<float>(s.width), static_cast<float>(s.height));
    // With kReach at 1 and a screen 800 wide, x is kept between -800 and 1600, so 5000 becomes
    // 1600.
    position = glm::clamp(position, -size * kReach, size * (1.0f + kReach));
    return true;
}

void InputService::FingerDown(int fingerId, Vec2 position) {
    if (!Usable(position)) return;
    Finger& f = fingers_[fingerId];
    // The platform lost this finger's up: the old touch ends where it was last seen.
    if (f.down) f.queue.push_back({RawKind::Up, f.latest});
    // After a lost up the queue holds Up, then Down. ReadInput stops at the Up, and the Down stays
    // queued for the following frame.
    f.queue.push_back({RawKind::Down, position});
    f.down = true;
    f.latest = position;
    pointer_ = position;
}

void InputService::FingerMove(int fingerId, Vec2 position) {
    if (!Usable(position)) return;
    // The pointer follows even when the finger is not down; only the queue needs a finger that is.
    pointer_ = position;
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end() || !it->second.down) return;
    it->second.queue.push_back({RawKind::Move, position});
    it->second.latest = position;
}

void InputService::FingerUp(int fingerId, Vec2 position) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end() || !it->second.down) return;
    // An up is never lost: without a usable position it ends where the finger was last seen.
    if (!Usable(position)) position = it->second.latest;
    it->second.queue.push_back({RawKind::Up, position});
    it->second.latest = position;
    it->second.down = false;
    pointer_ = position;
}

void InputService::FingerUp(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) FingerUp(fingerId, it->second.latest);
}

// Unlike an up, a cancel leaves pointer_ as it is.
void InputService::FingerCancel(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end() || !it->second.down) return;
    it->second.queue.push_back({RawKind::Cancel, it->second.latest});
    it->second.down = false;
}

bool InputService::IsFingerDown(int fingerId) const {
    auto it = fingers_.find(fingerId);
    return it != fingers_.end() && it->second.down;
}

std::vector<int> InputService::FingersDown() const {
    std::vector<int> out;
    for (const auto& [id, f] : fingers_)
        if (f.down) out.push_back(id);
    return out;
}

// ReadInput forgets a finger once its touch has ended and nothing is queued, so from then on the
// answer is the pointer's position.
Vec2 InputService::LatestPosition(int fingerId) const {
    auto it = fingers_.find(fingerId);
    return it == fingers_.end() ? pointer_ : it->second.latest;
}

void InputService::SetFocus(bool focused) {
    // Repeated reports of the same state must stop here, or one loss could be flagged in two
    // frames.
    if (focused == hasFocus_) return;
    hasFocus_ = focused;
    if (focused) {
        focusGainedPending_ = true;
        return;
    }
    // FingerUp changes entries of fingers_ but adds and removes none, so the loop below may call
    // it while iterating.
    focusLostPending_ = true;
    // Without focus no up or key release arrives: end what is running now.
    for (auto& [id, f] : fingers_)
        if (f.down) FingerUp(id, f.latest);
    // Going through SetKey also sets releasedPending, so the next frame reports the release and
    // not just a key that is no longer held.
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i)
        if (keys_[i].downNow) SetKey(static_cast<Key>(i), false);
}

void InputService::SetKey(Key key, bool down) {
    const size_t i = Index(key);
    if (i >= static_cast<size_t>(Key::Count)) return;
    KeyState& k = keys_[i];
    if (k.downNow == down) return;  // key repeat, or an up without a down
    // A press and a release between two frames set both pending flags: that frame has pressed and
    // released true and held false.
    k.downNow = down;
    (down ? k.pressedPending : k.releasedPending) = true;
}

void InputService::Play(std::unique_ptr<TouchScript> script) { script_ = std::move(script); }

void InputService::ReadInput() {
    // The script feeds first, so that its events count in this frame and not in the next.
    if (script_) script_->Feed(*this, World::Current());

    focusLost_ = focusLostPending_;
    focusGained_ = focusGainedPending_;
    // Cleared once copied, so a change shows for one frame. Both can be true when focus went and
    // came back in between.
    focusLostPending_ = focusGainedPending_ = false;
    for (KeyState& k : keys_) {
        k.pressed = k.pressedPending;
        k.released = k.releasedPending;
        k.held = k.downNow;
        k.pressedPending = k.releasedPending = false;
    }

    // A claimed touch that ended last frame is over; its finger is free again.
    for (const Touch& t : allTouches_)
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) claimed_.erase(t.fingerId);
    // Must come after the loop above, which needs last frame's phases to release claims.
    allTouches_.clear();
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        const int id = it->first;
        Finger& f = it->second;
        if (f.running) {
            Vec2 pos = f.reported;
            TouchPhase phase = TouchPhase::Stationary;
            bool ended = false;
            // Every move up to the next end folds into this frame; an end closes the touch.
            while (!f.queue.empty() && !ended) {
                const Raw ev = f.queue.front();
                if (ev.kind == RawKind::Down) break;  // not queued while running; kept safe
                f.queue.pop_front();
                pos = ev.position;
                if (ev.kind == RawKind::Up) {
                    phase = TouchPhase::Ended;
                    ended = true;
                } else if (ev.kind == RawKind::Cancel) {
                    phase = TouchPhase::Cancelled;
                    ended = true;
                }
            }
            // Only the net change counts: x going from 10 to 14 to 20 gives one Moved with delta
            // 10, while 10 to 14 and back to 10 gives Stationary.
            if (!ended) phase = pos != f.reported ? TouchPhase::Moved : TouchPhase::Stationary;
            allTouches_.push_back({id, phase, pos, pos - f.reported});
            f.reported = pos;
            f.running = !ended;
        } else {
            while (!f.queue.empty() && f.queue.front().kind != RawKind::Down) f.queue.pop_front();
            // Only the Down is taken here; moves and an up queued behind it wait for the next
            // frame. Anything ahead of a Down had no touch to belong to and was dropped above.
            if (!f.queue.empty()) {
                const Vec2 pos = f.queue.front().position;
                f.queue.pop_front();
                claimed_.erase(id);  // a new touch of this finger starts unclaimed
                allTouches_.push_back({id, TouchPhase::Began, pos, Vec2{0.0f}});
                f.reported = pos;
                f.running = true;
            }
        }
        // A finger with a queued Down must stay, or that touch would be lost.
        if (!f.running && !f.down && f.queue.empty())
            it = fingers_.erase(it);
        else
            ++it;
    }
    // Claims last across frames, so the visible list is filtered anew from allTouches_, which
    // follows the map's ascending finger ids.
    touches_.clear();
    for (const Touch& t : allTouches_)
        if (!claimed_.count(t.fingerId)) touches_.push_back(t);
}

}  // namespace Zelvo::Platform
