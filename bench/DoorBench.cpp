// Walking through a door of the street, headless: the frames of a passage into the café and
// back out (input locked, door looks, the character's fall and wait, the view switch with the
// rooms handing over), timed frame by frame.

#include <benchmark/benchmark.h>

#include "StreetScene.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "input/InputManager.h"
#include "platform/input/Input.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::Doorway;

namespace {

using namespace StreetScene;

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

// Frames from the letting go until `done` (at most 600), each timed.
template <class F>
void TimedFramesUntil(World& world, F done, FrameTimes& times) {
    for (int frames = 0; !done() && frames < 600; ++frames) times.Step(world);
}

// A whole passage in and out of the café; reports the mean and the worst frame (the view switch).
void BM_DoorPassageFrame(benchmark::State& state) {
    World world(1);
    LoadStreet(world, true, 60);  // the intro would keep the finger from the bird
    Character* bird = nullptr;
    for (auto* c : Zelvo::Core::CharacterManager::Characters())
        if (c->GetSceneObject().name == "Bird3") bird = dynamic_cast<Character*>(c);
    SceneObject& street = *world.Find("Street");
    SceneObject& cafe = *world.Find("Cafe");
    const Vec3 door = world.Find("Street/Home/Fronts/CafeFront/DoorClosed")->transform().position() + Vec3(0, 0.8f, 0);
    Doorway* exit = world.Find("Cafe/Exit")->GetComponent<Doorway>();

    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        Carry(world, *bird, door);
        state.ResumeTiming();
        TimedFramesUntil(world, [&] { return cafe.activeSelf() && !street.activeSelf(); }, times);
        state.PauseTiming();
        Steps(world, 10);
        Carry(world, *bird, exit->collider()->bounds().center);
        state.ResumeTiming();
        TimedFramesUntil(world, [&] { return street.activeSelf(); }, times);
        state.PauseTiming();
        Steps(world, 10);
        state.ResumeTiming();
    }
    state.counters["frames_per_passage"] = static_cast<double>(times.frames) / state.iterations();
    times.Report(state);
}
BENCHMARK(BM_DoorPassageFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
