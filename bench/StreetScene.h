#pragma once
// What the benchmarks on the real town share: the street loaded from content and settled, a venue
// entered through its door, and frames timed one by one (mean and worst).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "foundation/Systems.h"
#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/core/Launch.h"
#include "platform/physics/Physics.h"
#include "world/DoorConnections.h"

namespace StreetScene {

constexpr float kFrame = 1.0f / 60.0f;

inline void Steps(Zelvo::Platform::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
}

// The street from content, console logging off, run for `settle` frames. `skipIntro` for a
// benchmark that touches the street (the intro keeps touches away while it plays).
inline void LoadStreet(Zelvo::Platform::World& world, bool skipIntro = false, int settle = 30) {
    using namespace Zelvo::Platform;
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    if (skipIntro) LaunchSwitches::Of(world).Set("skip-intro");
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    Steps(world, settle);
}

// Into a venue through its door, with nobody taken along; the view has switched afterwards.
inline void EnterVenue(Zelvo::Platform::World& world, Zelvo::Game::EDoor door) {
    Zelvo::Core::SystemManager::GetSystem<Zelvo::Game::DoorConnections>()->OpenDoor(door, false);
    Steps(world, 30);
}

// Frames stepped and timed one by one.
struct FrameTimes {
    double seconds = 0.0, worst = 0.0;
    int frames = 0;

    // One frame; returns its time in seconds.
    double Step(Zelvo::Platform::World& world) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(kFrame);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += s;
        worst = std::max(worst, s);
        ++frames;
        return s;
    }
    void Report(benchmark::State& state) const {
        state.counters["mean_frame_us"] = frames ? seconds / frames * 1e6 : 0.0;
        state.counters["worst_frame_us"] = worst * 1e6;
    }
};

}  // namespace StreetScene
