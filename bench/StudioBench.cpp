// The studio's party, headless and without drawing: all five characters dancing, the mirror ball
// turning with its light flecks, the speakers pumping, the tune playing and the tile ball turning
// with its stars, at the fastest speed, timed frame by frame.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "StreetScene.h"
#include "platform/particles/ParticleSystem.h"
#include "venues/studio/Disco.h"
#include "venues/studio/TileBall.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::DiscoBall;
using Zelvo::Game::DiscoControl;
using Zelvo::Game::Doorway;

namespace {

using namespace StreetScene;

constexpr int kRoundFrames = 240;

void BM_StudioPartyFrame(benchmark::State& state) {
    World world(1);
    LoadStreet(world);
    // Into the studio, then everyone brought in (as the plus button does there).
    EnterVenue(world, Zelvo::Game::EDoor::Studio);
    world.Find("Studio/Exit")->GetComponent<Doorway>()->BringAllCharacters();
    Steps(world, 60);

    DiscoControl& disco = *world.Find("Studio/Disco/Deck/Switch")->GetComponent<DiscoControl>();
    DiscoBall& tiles = *world.Find("Studio/Disco/TileBall")->GetComponent<DiscoBall>();
    const ParticleSystem& lights = *world.Find("Studio/Disco/MirrorBall/Lights")->GetComponent<ParticleSystem>();
    disco.OnSpeedChange(1.0f);
    disco.Play();
    tiles.SetRotate(true);
    Steps(world, 120);  // the flecks fill the room

    FrameTimes times;
    int mostLights = 0;
    for (auto _ : state) {
        double round = 0.0;
        for (int f = 0; f < kRoundFrames; ++f) {
            round += times.Step(world);
            mostLights = std::max(mostLights, lights.particleCount());
        }
        state.SetIterationTime(round);
    }
    times.Report(state);
    state.counters["dancers"] = static_cast<double>(disco.dancers.size());
    state.counters["tiles"] = static_cast<double>(tiles.items().size());
    state.counters["light_flecks"] = mostLights;
}
BENCHMARK(BM_StudioPartyFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
