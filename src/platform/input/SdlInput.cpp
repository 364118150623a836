/*
 * Changes SDL's mouse, touch, key and window events into calls on InputService, in screen pixels
 * with y pointing up. HandleEvent takes one event at a time; fingers_ links an SDL device and
 * finger pair to a small id from its down to its end, and a motion or an up without an entry there
 * is ignored. The window size scales mouse positions, while touches come normalised and do not
 * need it. EndVanishedTouches belongs after the event loop, so that an up still waiting in the
 * queue is handled with its own position first.
 */
#include "platform/input/SdlInput.h"

#include <cmath>
#include <set>
#include <vector>

#include "platform/core/Camera.h"

namespace Zelvo::Platform {

namespace {

// Allocate hands out ids from 1, so the mouse never shares a touch with an SDL finger.
constexpr int kMouseFinger = 0;

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// On false, out is not written, so the caller must not read it. The keypad's enter has a keycode
// of its own and is not matched.
bool KeyOf(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN: out = Key::Enter; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        default: return false;
    }
}

}  // namespace

// Only a reference is kept, so the service must outlive this object.
SdlInput::SdlInput(InputService& input) : input_(input) {}

void SdlInput::SetWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
    const Screen& s = Screen::Current();
    // SDL counts y from the top, the service from the bottom: on an 800 by 600 screen (0.25, 0.25)
    // becomes (200, 450).
    return {x * static_cast<float>(s.width), (1.0f - y) * static_cast<float>(s.height)};
}

Vec2 SdlInput::FromWindow(float x, float y) const {
    const Screen& s = Screen::Current();
    // A size of zero or less falls back to the screen's, which makes the scale one to one. In a
    // 400 by 300 window on an 800 by 600 screen, the mouse at (100, 75) gives (0.25, 0.25) and so
    // (200, 450).
    const float w = windowWidth_ > 0 ? static_cast<float>(windowWidth_) : static_cast<float>(s.width);
    const float h = windowHeight_ > 0 ? static_cast<float>(windowHeight_) : static_cast<float>(s.height);
    return FromNormalised(x / w, y / h);
}

int SdlInput::FingerIdOf(SDL_TouchID touch, SDL_FingerID finger) const {
    auto it = fingers_.find({touch, finger});
    return it == fingers_.end() ? -1 : it->second;
}

int SdlInput::Allocate(SDL_TouchID touch, SDL_FingerID finger) {
    // A finger that is already known keeps its id; with a new one the service could not tell that
    // the old touch has to end.
    if (int id = FingerIdOf(touch, finger); id >= 0) return id;
    std::set<int> used;
    for (const auto& [key, id] : fingers_) used.insert(id);
    // With ids 1 and 3 in use the search stops at 2. An id can be reused at once, because the
    // service queues the new down behind the old up.
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[{touch, finger}] = id;
    return id;
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The touch itself arrives as a finger event, so taking its made-up mouse event too
            // would give two touches for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            const Vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input_.FingerDown(kMouseFinger, p);
            else
                input_.FingerUp(kMouseFinger, p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            const Vec2 p = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input_.PointerMoved(p);
            input_.FingerMove(kMouseFinger, p);  // no touch unless the button is down
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const SDL_TouchFingerEvent& t = e.tfinger;
            if (t.touchId == SDL_MOUSE_TOUCHID) return false;
            const Vec2 p = FromNormalised(t.x, t.y);
            // A driver's position that is not finite: a down or a move is dropped, an up still
            // ends the touch (where it was last seen).
            if (!Finite(p) && e.type != SDL_FINGERUP) return true;
            if (e.type == SDL_FINGERDOWN) {
                // A second down for a finger that is down: the service ends the old touch first.
                input_.FingerDown(Allocate(t.touchId, t.fingerId), p);
                return true;
            }
            // This only looks up and does not allocate, so a motion or an up cannot start a touch.
            const int id = FingerIdOf(t.touchId, t.fingerId);
            if (id < 0) return false;  // its down went to another window or was lost
            if (e.type == SDL_FINGERMOTION) {
                input_.FingerMove(id, p);
            } else {
                if (Finite(p)) input_.FingerUp(id, p);
                else input_.FingerUp(id);
                // Erased after the up has been sent, which frees the id for the next finger.
                fingers_.erase({t.touchId, t.fingerId});
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    input_.SetFocus(false);
                    // With the entries gone, a late motion or up from an old finger finds no id
                    // and is reported as unused.
                    fingers_.clear();
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    input_.SetFocus(true);
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SetWindowSize(e.window.data1, e.window.data2);
                    return true;
                default:
                    return false;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key key;
            if (!KeyOf(e.key.keysym.sym, key)) return false;
            // A repeat counts as used although nothing is passed on.
            if (e.key.repeat) return true;
            input_.SetKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::EndVanishedTouches(const std::function<bool(SDL_TouchID, SDL_FingerID)>& fingerDown,
                                  bool mouseDown) {
    // The mouse has no entry in fingers_, so it is checked on its own.
    if (!mouseDown && input_.IsFingerDown(kMouseFinger)) input_.FingerUp(kMouseFinger);
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        if (!fingerDown(it->first.first, it->first.second)) {
            // A lost up brings no position, so the touch ends at its latest one.
            input_.FingerUp(it->second);
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlInput::EndVanishedTouches() {
    auto down = [](SDL_TouchID touch, SDL_FingerID finger) {
        // SDL gives fingers by index, not by id, so the device's list is searched. A device that
        // reports no fingers gives false, which ends its touches.
        const int n = SDL_GetNumTouchFingers(touch);
        for (int i = 0; i < n; ++i) {
            const SDL_Finger* f = SDL_GetTouchFinger(touch, i);
            if (f && f->id == finger) return true;
        }
        return false;
    };
    // Only the button mask is wanted, hence the null coordinates.
    const bool mouse = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    EndVanishedTouches(down, mouse);
}

}  // namespace Zelvo::Platform
