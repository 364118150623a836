#pragma once
// Translation of SDL events into the InputService, for window mode. Platform code only: this
// header includes SDL.
//
// The window's event loop, once per frame before World::Step:
//   SdlInput sdlInput(InputService::Of(world));       // kept with the window
//   sdlInput.SetWindowSize(w, h);                      // window size in SDL window coordinates
//   SDL_Event e;
//   while (SDL_PollEvent(&e)) sdlInput.HandleEvent(e);
//   sdlInput.EndVanishedTouches();
//   world.Step(dt);
//
// Mapping:
//   - the left mouse button is finger 0 (SDL_MOUSEBUTTONDOWN/UP, SDL_MOUSEMOTION); mouse motion
//     without the button moves only the pointer; mouse events that SDL makes up from touches are
//     ignored, and so are touch events it makes up from the mouse;
//   - SDL_FINGERDOWN/UP/MOTION: each SDL finger gets the lowest free finger id from 1 while it is
//     down; positions (normalised by SDL) scale to the screen; a down or a move whose position is
//     not finite is dropped, and an up with one ends the touch at its latest position;
//   - SDL_WINDOWEVENT focus lost / gained (and minimised, hidden) change the focus; size changes
//     update the window size;
//   - SDL_KEYDOWN/UP for the arrows, space, return and escape; key repeats are ignored.
// Window coordinates (origin top left) become screen pixels (origin bottom left) scaled to
// Screen::Current().

#include <SDL.h>

#include <functional>
#include <map>
#include <utility>

#include "platform/input/Input.h"

namespace Zelvo::Platform {

class SdlInput {
public:
    explicit SdlInput(InputService& input);

    // The window's size in SDL window coordinates (what mouse events use). Until it is set, the
    // window is taken to be the size of Screen::Current().
    void SetWindowSize(int width, int height);

    // Feeds one event; true when it was an input event that was used.
    bool HandleEvent(const SDL_Event& event);

    // Ends every touch whose finger the platform no longer reports down (SDL can drop an up).
    // Asks SDL for the fingers of its touch devices and the mouse buttons.
    void EndVanishedTouches();
    // The same with the platform's answer given: whether an SDL finger is down, and the left
    // mouse button.
    void EndVanishedTouches(const std::function<bool(SDL_TouchID, SDL_FingerID)>& fingerDown, bool mouseDown);

    // The finger id an SDL finger has while it is down, or -1.
    int FingerIdOf(SDL_TouchID touch, SDL_FingerID finger) const;

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;
    int Allocate(SDL_TouchID touch, SDL_FingerID finger);

    InputService& input_;
    int windowWidth_ = 0, windowHeight_ = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
};

}  // namespace Zelvo::Platform
