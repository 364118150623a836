// The café's smoothie mixer at full swirl, headless and without drawing: a full jug of fruit
// pieces shaking and fading, the jug's and the glass's swirls playing, the liquid rising, in the
// real café with the rest of the town around it. Each iteration fills the jug, starts a run and
// times every frame of the mixing; the pour that resets the mixer is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "StreetScene.h"
#include "platform/input/Input.h"
#include "platform/particles/ParticleSystem.h"
#include "venues/cafe/Mixer.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Mixer;

namespace {

using namespace StreetScene;

constexpr int kPieces = 6;  // a full jug
const char* const kFruit[] = {"strawberry", "kiwi", "blueberry", "banana"};

Vec2 Px(Vec3 world) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void BM_MixerRunFrame(benchmark::State& state) {
    World world(1);
    LoadStreet(world, true);
    EnterVenue(world, Zelvo::Game::EDoor::Cafe);
    SceneObject& cafe = *world.Find("Cafe");
    Mixer& mixer = *world.Find("Cafe/Mixer")->GetComponent<Mixer>();
    auto& swirl = *world.Find("Cafe/Mixer/Swirl")->GetComponent<ParticleSystem>();
    const Vec3 jug = mixer.transform().position() + Vec3(0, 1.0f, 0);
    const Vec3 spot = world.Find("Cafe/Mixer/GlassSpot")->transform().position() + Vec3(0, 0.3f, 0);
    const Vec3 button = world.Find("Cafe/Mixer/StartButton")->transform().position();
    InputService& input = InputService::Of(world);

    FrameTimes times;
    int particles = 0, pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kPieces; ++i) {
            SceneObject& fruit = Content::InstantiateTemplate(world, std::string("templates/food/") + kFruit[i % 4] + ".json",
                                                              &cafe.transform());
            fruit.AddComponent<Zelvo::Game::MixerItem>();  // as the café's crates mark their fruit
            fruit.transform().setPosition(mixer.transform().position() + Vec3(0, 1.9f, 0));
            // Let go over the jug's opening, it falls into the mixer's trigger and becomes a piece.
            for (int f = 0; f < 20; ++f) world.Step(kFrame);
        }
        // The start button starts the run (or lets a full jug's run go on).
        input.FingerDown(0, Px(button));
        world.Step(kFrame);
        input.FingerUp(0, Px(button));
        while (!swirl.isPlaying()) world.Step(kFrame);
        pieces = std::max(pieces, static_cast<int>(mixer.contents().size()));
        state.ResumeTiming();
        // Mixing: from the swirl's start until the pieces are gone.
        while (!mixer.contents().empty()) {
            times.Step(world);
            particles = std::max(particles, swirl.particleCount());
        }
        state.PauseTiming();
        while (!mixer.isWaitingForPour()) world.Step(kFrame);
        input.FingerDown(0, Px(jug));
        world.Step(kFrame);
        input.FingerMove(0, Px(spot));
        world.Step(kFrame);
        input.FingerUp(0, Px(spot));
        while (!mixer.isReady()) world.Step(kFrame);
        state.ResumeTiming();
    }
    times.Report(state);
    state.counters["swirl_particles"] = particles;
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_MixerRunFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
