// The restaurant's busiest moment, headless and without drawing: all five characters brought in
// by the plus button, then a
// batch completed in the soup pot (two potions, salt, garlic, basil): the pot brews over with its
// green bubbles, the large rainbow and the large sparkles at full, the cook reacts and all five
// guests are scared. Every frame of the following 2.5 seconds is timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/core/Launch.h"
#include "platform/input/TouchScript.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "venues/restaurant/Pot.h"
#include "world/PlusButton.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::EPotIngredient;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Steps(World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
}

void BM_RestaurantBatchFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    LaunchSwitches::Of(world).Set("skip-intro");  // the street takes touches at once
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    // The script drags the street to the restaurant's door and goes in; its frames count from the start.
    PlayTouchScript(world, std::filesystem::path(TOYTOWN_CONTENT_DIR) / ".." / "tests" / "world" / "scripts" / "enter_restaurant.json");
    Steps(world, 240);
    // Inside, the plus button brings all five characters into the restaurant.
    world.Find("Main Camera/PlusArea")->GetComponent<Zelvo::Game::PlusButton>()->Perform();
    Steps(world, 180);
    auto& pot = *world.Find("Restaurant/Kitchen/Pot")->GetComponent<Zelvo::Game::Pot>();
    const Transform* root = world.Find("Restaurant")->transform().root();
    std::vector<ParticleSystem*> systems = world.Find("Restaurant/Kitchen/Pot")->GetComponentsInChildren<ParticleSystem>();

    double seconds = 0.0, worst = 0.0;
    int frames = 0, guests = 0, mostParticles = 0, scared = 0;
    for (auto _ : state) {
        state.PauseTiming();
        guests = 0;
        Zelvo::Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) { guests += c.transform().root() == root; });
        for (EPotIngredient i : {EPotIngredient::Potion, EPotIngredient::Potion, EPotIngredient::Salt, EPotIngredient::Garlic})
            pot.AddIngredient(i);
        Steps(world, 60);
        state.ResumeTiming();
        pot.AddIngredient(EPotIngredient::Basil);
        for (int f = 0; f < 150; ++f) {
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += s;
            worst = std::max(worst, s);
            ++frames;
            state.PauseTiming();
            int particles = 0;
            for (ParticleSystem* p : systems) particles += p->particleCount();
            mostParticles = std::max(mostParticles, particles);
            int now = 0;
            Zelvo::Core::CharacterManager::GetAllCharacters<Character>([&](Character& c) {
                for (const char* s : {"Scare_1", "Scare_2", "Scare_3"})
                    if (c.animator->GetCurrentStateInfo(0).IsName(s)) ++now;
            });
            scared = std::max(scared, now);
            state.ResumeTiming();
        }
        state.PauseTiming();
        Steps(world, 240);  // everyone rests again
        state.ResumeTiming();
    }
    state.counters["guests_inside"] = guests;
    state.counters["guests_scared"] = scared;
    state.counters["most_particles"] = mostParticles;
    state.counters["mean_frame_us"] = frames ? seconds / frames * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
}
BENCHMARK(BM_RestaurantBatchFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
