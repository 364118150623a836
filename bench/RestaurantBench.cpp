// The restaurant's busiest moment, headless and without drawing: all five characters brought in
// by the plus button, then a
// batch completed in the soup pot (two potions, salt, garlic, basil): the pot brews over with its
// green bubbles, the large rainbow and the large sparkles at full, the cook reacts and all five
// guests are scared. Every frame of the following 2.5 seconds is timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "StreetScene.h"

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "platform/input/TouchScript.h"
#include "platform/particles/ParticleSystem.h"
#include "venues/restaurant/Pot.h"
#include "world/PlusButton.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::EPotIngredient;

namespace {

using namespace StreetScene;

void BM_RestaurantBatchFrame(benchmark::State& state) {
    World world(1);
    LoadStreet(world, true, 0);
    // The script drags the street to the restaurant's door and goes in; its frames count from the start.
    PlayTouchScript(world, std::filesystem::path(TOYTOWN_CONTENT_DIR) / ".." / "tests" / "world" / "scripts" / "enter_restaurant.json");
    Steps(world, 240);
    // Inside, the plus button brings all five characters into the restaurant.
    world.Find("Main Camera/PlusArea")->GetComponent<Zelvo::Game::PlusButton>()->Perform();
    Steps(world, 180);
    auto& pot = *world.Find("Restaurant/Kitchen/Pot")->GetComponent<Zelvo::Game::Pot>();
    const Transform* root = world.Find("Restaurant")->transform().root();
    std::vector<ParticleSystem*> systems = world.Find("Restaurant/Kitchen/Pot")->GetComponentsInChildren<ParticleSystem>();

    FrameTimes times;
    int guests = 0, mostParticles = 0, scared = 0;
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
            times.Step(world);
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
    times.Report(state);
}
BENCHMARK(BM_RestaurantBatchFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
