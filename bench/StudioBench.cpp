// The studio's party, headless and without drawing: all five characters dancing, the mirror ball
// turning with its light flecks, the speakers pumping, the tune playing and the tile ball turning
// with its stars, at the fastest speed, timed frame by frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "venues/studio/Disco.h"
#include "venues/studio/TileBall.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::DiscoBall;
using Zelvo::Game::DiscoControl;
using Zelvo::Game::Doorway;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRoundFrames = 240;

void BM_StudioPartyFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    // Into the studio, then everyone brought in (as the plus button does there).
    Zelvo::Core::SystemManager::GetSystem<Zelvo::Game::DoorConnections>()->OpenDoor(Zelvo::Game::EDoor::Studio, false);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    world.Find("Studio/Exit")->GetComponent<Doorway>()->BringAllCharacters();
    for (int i = 0; i < 60; ++i) world.Step(kFrame);

    DiscoControl& disco = *world.Find("Studio/Disco/Deck/Switch")->GetComponent<DiscoControl>();
    DiscoBall& tiles = *world.Find("Studio/Disco/TileBall")->GetComponent<DiscoBall>();
    const ParticleSystem& lights = *world.Find("Studio/Disco/MirrorBall/Lights")->GetComponent<ParticleSystem>();
    disco.OnSpeedChange(1.0f);
    disco.Play();
    tiles.SetRotate(true);
    for (int i = 0; i < 120; ++i) world.Step(kFrame);  // the flecks fill the room

    double seconds = 0.0, worst = 0.0;
    int frames = 0, mostLights = 0;
    for (auto _ : state) {
        double round = 0.0;
        for (int f = 0; f < kRoundFrames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            round += s;
            worst = std::max(worst, s);
            mostLights = std::max(mostLights, lights.particleCount());
        }
        seconds += round;
        frames += kRoundFrames;
        state.SetIterationTime(round);
    }
    state.counters["mean_frame_us"] = frames ? seconds / frames * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["dancers"] = static_cast<double>(disco.dancers.size());
    state.counters["tiles"] = static_cast<double>(tiles.items().size());
    state.counters["light_flecks"] = mostLights;
}
BENCHMARK(BM_StudioPartyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
