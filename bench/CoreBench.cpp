// The frame with many behaviours and routines, and cloning a template.

#include <benchmark/benchmark.h>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "Numbered.h"

using namespace Zelvo::Platform;

namespace {

class Ticker : public Behaviour {
public:
    int ticks = 0;
    float speed = 1;
    Handle<SceneObject> target;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        // The default given here repeats the member's initial value; keep the two equal.
        f("speed", speed, 1.0f);
        f("target", target);
    }
    // The cast drops fractions: speed 1 adds one tick a frame, 0.5 would add none.
    void EveryFrame() override { ticks += static_cast<int>(speed); }
    // Never finishes by itself. The co_await is what hands control back each frame; without it the
    // loop would spin forever. It shares ticks with EveryFrame.
    Routine Loop() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};
ZELVO_REGISTER(Ticker)

// 10,000 behaviours, each with an every-frame step and a routine waiting one frame.
void BM_FrameWith10000Behaviours(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    for (int i = 0; i < 10000; ++i) {
        auto* t = world.CreateObject(Numbered("T", i)).AddComponent<Ticker>();
        t->StartRoutine(t->Loop());
    }
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // Counts behaviours rather than frames, so the reported rate is behaviour updates per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000Behaviours)->Unit(benchmark::kMillisecond);

// A template of 50 objects and 100 behaviours, with references inside it.
void BM_CloneTemplate50Objects(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    SceneObject& root = world.CreateObject("Template");
    root.SetActive(false);
    std::vector<SceneObject*> all{&root};
    for (int i = 1; i < 50; ++i) {
        // Builds a tree with up to three children per object: 1 to 3 hang under the root, 4 to 6
        // under object 1, and 49 under 16. The parent's index is always below i, so it is already
        // in the list.
        SceneObject& o = world.CreateObject(Numbered("C", i), &all[(i - 1) / 3]->transform());
        all.push_back(&o);
    }
    // Each target lies seven places on and wraps round (43 points to 0), so every reference stays
    // inside the template.
    for (int i = 0; i < 50; ++i)
        for (int k = 0; k < 2; ++k) all[i]->AddComponent<Ticker>()->target = Handle<SceneObject>(all[(i + 7) % 50]);
    for (auto _ : state) {
        SceneObject& copy = world.Instantiate(root);
        benchmark::DoNotOptimize(&copy);
        // The copy is destroyed off the clock, which keeps the world the same size for each
        // iteration and leaves only the cloning timed.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneTemplate50Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
