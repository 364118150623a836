// The restaurant's busiest moment, headless and without drawing: five guests walked in, then a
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
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "venues/restaurant/Pot.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::EPotIngredient;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Vec2 Px(Vec3 world) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void Steps(World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
}

// Carries a character by its head into the restaurant's street door, waits until it is inside and
// touches the way out, which takes the view back to the street and leaves the guest inside.
void WalkIn(World& world, Character& c) {
    InputService& input = InputService::Of(world);
    const Vec3 door = world.Find("Street/Backdrop/Fronts/RestaurantFront/DoorClosed")->transform().position() + Vec3(0, 0.8f, 0);
    const Vec3 head(c.GetCenter().x, c.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
    const Vec3 to = door + (head - c.GetCenter());
    input.FingerDown(0, Px(head));
    world.Step(kFrame);
    for (int i = 1; i <= 25; ++i) {
        input.FingerMove(0, Px(head + (to - head) * (i / 25.0f)));
        world.Step(kFrame);
    }
    input.FingerUp(0, Px(to));
    SceneObject& street = *world.Find("Street");
    for (int i = 0; i < 300 && street.activeSelf(); ++i) world.Step(kFrame);
    Steps(world, 10);
    if (street.activeSelf()) return;  // it did not get in
    const Vec3 exit = world.Find("Restaurant/Exit")->GetComponent<Collider2D>()->bounds().center;
    input.FingerDown(0, Px(exit));
    world.Step(kFrame);
    input.FingerUp(0, Px(exit));
    for (int i = 0; i < 120 && !street.activeSelf(); ++i) world.Step(kFrame);
    Steps(world, 10);
}

void BM_RestaurantBatchFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    Steps(world, 60);
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"})
        for (auto* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) WalkIn(world, *dynamic_cast<Character*>(c));
    PlayTouchScript(world, std::filesystem::path(TOYTOWN_CONTENT_DIR) / ".." / "tests" / "world" / "scripts" / "enter_restaurant.json");
    Steps(world, 150);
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
