#pragma once
// The game in a window: the renderer's window loop with the window's mouse, touch, focus and key
// events feeding the input service.

#include "platform/core/World.h"
#include "platform/render/RenderService.h"

namespace Zelvo::Platform {

// Opens the window and runs `world` on the real clock until the window is closed. Returns the
// exit status: 0, or 1 with a message when no window can be opened.
int RunGameWindow(World& world, const WindowOptions& options);

}  // namespace Zelvo::Platform
