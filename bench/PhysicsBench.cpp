// Physics: a step with a sleeping crowd and a few falling bodies, the hit query under a finger,
// and trigger tracking.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "Numbered.h"

using namespace Zelvo::Platform;

namespace {

Rigidbody2D* AddBox(World& world, const std::string& name, Vec2 at, RigidbodyType2D type, bool withBody) {
    SceneObject& o = world.CreateObject(name);
    o.transform().setPosition(Vec3(at, 0));
    Rigidbody2D* rb = nullptr;
    if (withBody) {
        rb = o.AddComponent<Rigidbody2D>();
        rb->setBodyType(type);
    }
    o.AddComponent<BoxCollider2D>()->setSize({1, 1});
    return rb;
}

// 1,000 dynamic bodies resting asleep on a grid and 30 awake bodies falling freely beside them
// (put back on top every 100 steps so that they keep falling).
void BM_StepSleepingCrowdAnd30Falling(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    for (int i = 0; i < 1000; ++i)
        AddBox(world, Numbered("Rest", i), {(i % 50) * 1.5f, (i / 50) * 1.5f}, RigidbodyType2D::Dynamic, true)
            ->Sleep();
    std::vector<Rigidbody2D*> falling;
    for (int i = 0; i < 30; ++i)
        falling.push_back(AddBox(world, Numbered("Fall", i), {100.0f + i * 2.0f, 50}, RigidbodyType2D::Dynamic, true));
    Physics2D::Simulate(0.02f);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 100 == 0)
            for (size_t i = 0; i < falling.size(); ++i) {
                falling[i]->setPosition({100.0f + i * 2.0f, 50});
                falling[i]->setVelocity({0, 0});
            }
        Physics2D::Simulate(0.02f);
    }
    const auto stats = Physics2D::GetStats();
    state.counters["awake"] = stats.awakeBodies;
    state.counters["bodies"] = stats.bodies;
}
BENCHMARK(BM_StepSleepingCrowdAnd30Falling)->Unit(benchmark::kMillisecond);

// What lies under a finger among 10,000 colliders: the zero-length ray of the input manager into
// an 8-hit buffer.
void BM_HitUnderFingerAmong10000(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    for (int i = 0; i < 10000; ++i)
        AddBox(world, Numbered("C", i), {(i % 100) * 0.8f, (i / 100) * 0.8f}, RigidbodyType2D::Static, false);
    std::array<RaycastHit2D, 8> hits;
    std::vector<Vec2> fingers;
    for (int i = 0; i < 64; ++i) fingers.push_back({(i * 37 % 100) * 0.8f + 0.3f, (i * 61 % 100) * 0.8f + 0.1f});
    size_t k = 0;
    int found = 0;
    for (auto _ : state) {
        found += Physics2D::Raycast(fingers[k++ & 63], {0, 0}, hits, 1000);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hitsPerQuery"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitUnderFingerAmong10000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// 50 kinematic triggers sweeping through 1,000 lone colliders: the whole physics step, of which
// trigger tracking is nearly all (the bodies are kinematic, nothing collides). Arg 0 runs the same
// scene without the trigger flag, for comparison.
void BM_StepWith50TriggersAmong1000(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    for (int i = 0; i < 1000; ++i)
        AddBox(world, Numbered("C", i), {(i % 50) * 1.5f, (i / 50) * 1.5f}, RigidbodyType2D::Static, false);
    std::vector<Rigidbody2D*> triggers;
    for (int i = 0; i < 50; ++i) {
        Rigidbody2D* rb = AddBox(world, Numbered("T", i), {(i % 10) * 7.0f, (i / 10) * 6.0f},
                                 RigidbodyType2D::Kinematic, true);
        rb->GetComponent<BoxCollider2D>()->setIsTrigger(state.range(0) != 0);
        rb->GetComponent<BoxCollider2D>()->setSize({2, 2});
        rb->setVelocity({3, 1});
        triggers.push_back(rb);
    }
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 500 == 0)  // back to the start before they leave the crowd
            for (size_t i = 0; i < triggers.size(); ++i) triggers[i]->setPosition({(i % 10) * 7.0f, (i / 10) * 6.0f});
        Physics2D::Simulate(0.02f);
    }
    state.counters["pairs"] = Physics2D::GetStats().triggerPairs;
}
BENCHMARK(BM_StepWith50TriggersAmong1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
