#pragma once
// Touches, the pointer, focus and keys as the game sees them, one consistent picture per frame.
//
// Sources (the touch script, the SDL translation in SdlInput.h) feed raw finger, focus and key
// events into the world's InputService at any time between frames. At step 3 of every frame the
// service turns what arrived into this frame's touches:
//   - a finger that went down reports Began (delta zero) in the first frame after its down;
//   - a running touch reports Moved when its position changed since the last frame, else
//     Stationary; delta is the movement since the previous frame;
//   - an up reports Ended (a cancel Cancelled) with the up position, once; then the touch is gone.
// A down and an up between the same two frames still give a Began frame and then an Ended frame,
// so short taps are never lost. Positions are screen pixels with the origin at the bottom left
// (the convention of Platform::Camera).
//
// The platform may lose ends of touches; the service keeps its picture sound:
//   - a focus loss ends every running touch (Ended in the next frame) and releases held keys;
//   - a down for a finger that is already down ends the old touch first (Ended, then Began one
//     frame later for the new one);
//   - sources that can ask the platform which fingers are down end touches whose finger vanished
//     (SdlInput::EndVanishedTouches).
//
// The interface layer drawn over the game claims the touches that begin on its panels (Claim):
// from then until they end they are left out of Touches(), so the game behind a panel never sees
// them. AllTouches() still holds them.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Cancelled;
    Vec2 position{0.0f};  // screen pixels, origin bottom left
    Vec2 delta{0.0f};     // pixels moved since the previous frame
};

enum class Key : int { Left, Right, Up, Down, Space, Enter, Escape, Count };
const char* KeyName(Key key);
// A key by its name as KeyName gives it; false when there is none.
bool KeyFromName(const std::string& name, Key& out);

class TouchScript;

class InputService : public WorldService {
public:
    InputService();
    ~InputService() override;

    // The input service of `world`, added on first use.
    static InputService& Of(World& world);

    // ---- This frame's picture (valid from step 3 of the frame on)
    // The touches of this frame in finger order.
    const std::vector<Touch>& Touches() const { return touches_; }
    // This frame's touch of a finger, or null.
    const Touch* FindTouch(int fingerId) const;
    // Every touch of this frame, claimed ones included.
    const std::vector<Touch>& AllTouches() const { return allTouches_; }
    // Leaves the finger's running touch out of Touches() from now until it has ended (its Ended or
    // Cancelled frame included). Nothing for a finger without a touch this frame.
    void Claim(int fingerId);
    bool IsClaimed(int fingerId) const { return claimed_.count(fingerId) > 0; }
    // The last known pointer position: the mouse, or the last touch position on a touch screen.
    Vec2 PointerPosition() const { return pointer_; }
    bool HasFocus() const { return hasFocus_; }
    // Focus was lost (gained) since the previous frame.
    bool FocusLost() const { return focusLost_; }
    bool FocusGained() const { return focusGained_; }
    bool KeyHeld(Key key) const { return keys_[Index(key)].held; }
    // The key went down (up) since the previous frame.
    bool KeyPressed(Key key) const { return keys_[Index(key)].pressed; }
    bool KeyReleased(Key key) const { return keys_[Index(key)].released; }

    // ---- Raw events from the sources (between frames)
    // A position that is not finite (an overflowed conversion) is refused: a down or a move with
    // one is dropped, an up with one ends the touch at its latest position. Finite positions are
    // kept within kReach screen sizes past the screen's edges (Screen::Current()), so that
    // nothing downstream overflows and no drag moves the view further than a pointer can.
    static constexpr float kReach = 1.0f;
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position);
    void FingerUp(int fingerId, Vec2 position);
    // Ends the finger's touch at its latest position.
    void FingerUp(int fingerId);
    void FingerCancel(int fingerId);
    // True while the finger is down as far as the events so far tell.
    bool IsFingerDown(int fingerId) const;
    std::vector<int> FingersDown() const;
    // The position of the finger's latest event (the pointer when it has none).
    Vec2 LatestPosition(int fingerId) const;
    void PointerMoved(Vec2 position) {
        if (Usable(position)) pointer_ = position;
    }
    void SetFocus(bool focused);
    void SetKey(Key key, bool down);

    // Plays `script` from the next frame on (replacing one that is playing).
    void Play(std::unique_ptr<TouchScript> script);
    const TouchScript* Script() const { return script_.get(); }

    void ReadInput() override;

private:
    enum class RawKind { Down, Move, Up, Cancel };
    struct Raw {
        RawKind kind;
        Vec2 position;
    };
    struct Finger {
        bool running = false;  // a touch was reported Began and has not ended yet
        bool down = false;     // down after every queued event
        Vec2 reported{0.0f};   // position in the last reported touch
        Vec2 latest{0.0f};     // position after every queued event
        std::deque<Raw> queue;
    };
    struct KeyState {
        bool held = false, pressed = false, released = false;
        bool downNow = false;  // after every event since the last frame
        bool pressedPending = false, releasedPending = false;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    // False for a position that is not finite; otherwise true, with the position kept in reach.
    static bool Usable(Vec2& position);

    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<Touch> allTouches_;
    std::set<int> claimed_;
    Vec2 pointer_{0.0f};
    bool hasFocus_ = true, focusLost_ = false, focusGained_ = false;
    bool focusLostPending_ = false, focusGainedPending_ = false;
    KeyState keys_[static_cast<size_t>(Key::Count)];
    std::unique_ptr<TouchScript> script_;
};

}  // namespace Zelvo::Platform
