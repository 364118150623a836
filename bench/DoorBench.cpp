// Walking through a door of the street, headless: the frames of a passage into the café and
// back out (input locked, door looks, the character's fall and wait, the view switch with the
// rooms handing over), timed frame by frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "input/InputManager.h"
#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::Doorway;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Vec2 Px(Vec3 world) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// One finger carries `c` from where it stands to `to` and lets go there (untimed).
void Carry(World& world, Character& c, Vec3 to) {
    InputService& input = InputService::Of(world);
    const Vec3 from = c.GetCenter();
    input.FingerDown(0, Px(from));
    world.Step(kFrame);
    for (int i = 1; i <= 20; ++i) {
        input.FingerMove(0, Px(from + (to - from) * (i / 20.0f)));
        world.Step(kFrame);
    }
    input.FingerUp(0, Px(to));
}

// Frames from the letting go until `done`, each timed; returns their count and adds their time.
template <class F>
int TimedFramesUntil(World& world, F done, double& seconds, double& worst) {
    int frames = 0;
    while (!done() && frames < 600) {
        const auto start = std::chrono::steady_clock::now();
        world.Step(kFrame);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += s;
        worst = std::max(worst, s);
        ++frames;
    }
    return frames;
}

// A whole passage in and out of the café; reports the mean and the worst frame (the view switch).
void BM_DoorPassageFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    Character* bird = nullptr;
    for (auto* c : Zelvo::Core::CharacterManager::Characters())
        if (c->GetSceneObject().name == "Bird3") bird = dynamic_cast<Character*>(c);
    SceneObject& street = *world.Find("Street");
    SceneObject& cafe = *world.Find("Cafe");
    const Vec3 door = world.Find("Street/Home/Fronts/CafeFront/DoorClosed")->transform().position() + Vec3(0, 0.8f, 0);
    Doorway* exit = world.Find("Cafe/Exit")->GetComponent<Doorway>();

    double seconds = 0.0, worst = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Carry(world, *bird, door);
        state.ResumeTiming();
        frames += TimedFramesUntil(world, [&] { return cafe.activeSelf() && !street.activeSelf(); }, seconds, worst);
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) world.Step(kFrame);
        Carry(world, *bird, exit->collider()->bounds().center);
        state.ResumeTiming();
        frames += TimedFramesUntil(world, [&] { return street.activeSelf(); }, seconds, worst);
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) world.Step(kFrame);
        state.ResumeTiming();
    }
    state.counters["frames_per_passage"] = static_cast<double>(frames) / state.iterations();
    state.counters["mean_frame_us"] = frames ? seconds / frames * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
}
BENCHMARK(BM_DoorPassageFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
