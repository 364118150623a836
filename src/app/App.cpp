#include "app/App.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "foundation/AnalyticsDisable.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/core/Launch.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderService.h"
#include "platform/store/Store.h"
#include "platform/ui/LinkOpener.h"
#include "platform/window/GameWindow.h"

namespace Zelvo::App {

using namespace Zelvo::Platform;

static_assert(kNoDisplay == kNoDisplayStatus, "the window loop's no-display status passes through");

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

namespace {
bool WriteDump(World& world, const std::string& path) {
    std::ofstream out(path);
    if (!out) return false;
    out << Content::Dump(world).dump(2) << '\n';
    return static_cast<bool>(out);
}

// What both modes share before the world exists: the content folder, the log file and the
// settings file.
bool SetUp(const Options& o) {
    if (!o.content.empty()) Content::SetRoot(o.content);
    if (!o.settings.empty()) Store::SetPath(o.settings);
    if (!o.log.empty() && !Log::SetFile(o.log)) {
        std::cerr << "toytown: cannot write the log file " << o.log << "\n";
        return false;
    }
    Core::AnalyticsDisable::Disable();
    return true;
}

// The settings, the first scene and the touch script. False, with a message, when something does
// not load.
bool LoadStart(World& world, const Options& o) {
    if (o.skipIntro) LaunchSwitches::Of(world).Set("skip-intro");
    try {
        // Layer names and the collision matrix, before any scene names a layer.
        Physics2D::LoadContentSettings();
        if (!o.scene.empty()) Content::LoadSceneFile(world, o.scene);
        else Content::LoadSceneAdditive(world, kStartScene);
        if (!o.script.empty()) PlayTouchScript(world, o.script);
    } catch (const ContentError& e) {
        std::cerr << "toytown: content does not load: " << e.what() << "\n";
        Log::Error(e.what());
        Log::Flush();
        return false;
    }
    return true;
}
}  // namespace

int RunHeadless(const Options& o) {
    if (!SetUp(o)) return 1;
    World world(o.seed);
    const int width = o.width > 0 ? o.width : 2048, height = o.height > 0 ? o.height : 1536;
    world.Global<Screen>().Resize(width, height);
    if (!LoadStart(world, o)) return 1;
    int frames = o.frames;
    RenderService* renderer = nullptr;
    if (!o.screenshot.empty()) {
        try {
            renderer = &AddHeadlessRenderer(world, width, height);
        } catch (const RenderError& e) {
            std::cerr << "toytown: cannot draw the screenshot: " << e.what() << "\n";
            return 1;
        }
        const int at = o.at >= 0 ? std::max(o.at, 1) : std::max(o.frames, 1);
        renderer->RequestScreenshot(o.screenshot, static_cast<uint64_t>(at));
        frames = std::max(frames, at);
    }
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    if (renderer && !renderer->ScreenshotWritten()) {
        std::cerr << "toytown: cannot write the screenshot " << o.screenshot << "\n";
        return 1;
    }
    if (!o.dump.empty() && !WriteDump(world, o.dump)) {
        std::cerr << "toytown: cannot write the dump " << o.dump << "\n";
        return 1;
    }
    Log::Flush();
    return 0;
}

int RunWindowed(const Options& o) {
    if (!SetUp(o)) return 1;
    AudioSystem::SetDeviceForNewWorlds(AudioDevice::Default);
    World world(o.seed);
    // Links in the parent information open in the system's browser or mail program.
    LinkOpener::Install(world, std::make_unique<SystemLinkOpener>());
    // The sound device opens now, not at the first sound a touch makes.
    AudioSystem::Of(world);
    WindowOptions w;
    w.fullscreen = o.fullscreen;
    if (o.width > 0 && o.height > 0) {
        w.width = o.width;
        w.height = o.height;
    }
    // What is laid out for the screen when the scene loads sees the window's size (the window
    // itself opens after loading, and tells its real size when it does).
    world.Global<Screen>().Resize(w.width, w.height);
    if (!LoadStart(world, o)) return 1;
    const int status = RunGameWindow(world, w);
    // Without a display the caller runs headless, which needs no sound device.
    if (status == kNoDisplayStatus) AudioSystem::SetDeviceForNewWorlds(AudioDevice::Silent);
    Log::Flush();
    return status;
}

}  // namespace Zelvo::App
