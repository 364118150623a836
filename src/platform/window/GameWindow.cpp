#include "platform/window/GameWindow.h"

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace Zelvo::Platform {

int RunGameWindow(World& world, const WindowOptions& options) {
    std::unique_ptr<SdlInput> input;
    auto onOpen = [&](RenderService& renderer) {
        input = std::make_unique<SdlInput>(InputService::Of(world));
        input->SetWindowSize(options.width, options.height);
        renderer.AddEventListener([&input](const SDL_Event& e) { input->HandleEvent(e); });
    };
    // SDL can lose a finger-up: touches whose finger is gone end before each frame.
    auto beforeFrame = [&input] {
        if (input) input->EndVanishedTouches();
    };
    return RunWindow(world, options, onOpen, beforeFrame);
}

}  // namespace Zelvo::Platform
