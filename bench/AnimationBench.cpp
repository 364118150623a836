// Per-frame cost of tweens, animators and particles (release build: build/release/bench/bench_animation).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"

using namespace Zelvo::Platform;

namespace {

// Receives the clip's event.
class EventSink : public Behaviour {
public:
    int count = 0;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        // The name must match the "method" of the event in AddBenchClip, which refers to this
        // function by that string alone.
        f.method("Nothing", &EventSink::Nothing);
    }
    void Nothing() { ++count; }
};
ZELVO_REGISTER(EventSink)

// A looping clip with 10 tracks on ten parts of a figure.
void AddBenchClip() {
    std::string tracks;
    const char* props[] = {"position", "rotation", "scale"};
    for (int i = 0; i < 10; ++i) {
        // The properties take turns: tracks 0, 3, 6 and 9 get position, three get rotation and
        // three get scale.
        const std::string prop = props[i % 3];
        // Rotation keys hold a single number, while position and scale keys hold a pair.
        const std::string a = prop == "rotation" ? "0" : "[0, 0]";
        const std::string b = prop == "rotation" ? "45" : "[1, 1]";
        if (!tracks.empty()) tracks += ",";
        // Three keys run a, b, a over the clip's length of 1, so the end value equals the start
        // value and the loop closes without a jump.
        tracks += R"({"path": "Part)" + std::to_string(i) + R"(", "property": ")" + prop + R"(", "keys": [
            {"time": 0, "value": )" + a + R"(}, {"time": 0.5, "value": )" + b + R"(}, {"time": 1, "value": )" + a + "}]}";
    }
    AnimationClips::Add("bench/Idle", ParseAnimationClip(R"({"length": 1, "loop": true, "tracks": [)" + tracks +
                                                             R"(], "events": [{"time": 0.5, "method": "Nothing"}]})",
                                                         "bench/Idle.json"));
}

// 200 running tweens on 200 objects and 20 animators with 10 tracks each: one frame.
void BM_FrameWith200TweensAnd20Animators(benchmark::State& state) {
    Log::SetConsole(false);
    // The library may call this function several times while it settles on an iteration count, so
    // the clip is added again under the same name on each call.
    AddBenchClip();
    World world(1);
    for (int i = 0; i < 200; ++i) {
        Transform& t = world.CreateObject("T" + std::to_string(i)).transform();
        // Cycles through the values 1 to 30: i = 29 gives 30 and i = 30 gives 1 again. As 30 is
        // even, moves (odd i) get only the even values and rotations only the odd ones.
        const Ease ease = static_cast<Ease>(1 + i % 30);
        // The huge duration keeps the tweens running through the whole measurement; one that ended
        // would make later frames cheaper.
        if (i % 2) Tweens::MoveLocal(t, Vec3(10, 5, 0), 1e6f).SetEase(ease);
        else Tweens::RotateLocal(t, Vec3(0, 0, 300), 1e6f).SetEase(ease);
    }
    for (int i = 0; i < 20; ++i) {
        // The parts, the layers and the event's receiver are all in place before the batch ends.
        world.BeginBatch();
        SceneObject& figure = world.CreateObject("Figure" + std::to_string(i));
        // Part0 to Part9 are the paths that the clip's tracks name, so both loops must keep the
        // same names and count.
        for (int p = 0; p < 10; ++p) world.CreateObject("Part" + std::to_string(p), &figure.transform());
        auto* a = figure.AddComponent<Animator>();
        AnimatorStateDef idle;
        idle.name = "Idle";
        idle.clip = "bench/Idle";
        AnimatorLayerDef base;
        base.name = "Base";
        base.defaultState = "Idle";
        base.states = {idle};
        a->layers = {base};
        figure.AddComponent<EventSink>();
        world.EndBatch();
    }
    // One untimed step first, so that first-frame work stays out of the figures.
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // Read after the loop, so the counters show whether the full load was still there at the end.
    state.counters["tweens"] = static_cast<double>(TweenService::Of(world).ActiveCount());
    state.counters["animators"] = static_cast<double>(AnimationService::Of(world).Count());
}
BENCHMARK(BM_FrameWith200TweensAnd20Animators)->Unit(benchmark::kMillisecond);

// 5,000 live particles in one system (gravity, world space): one frame of simulation.
void BM_FrameWith5000Particles(benchmark::State& state) {
    Log::SetConsole(false);
    World world(1);
    world.BeginBatch();
    auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
    // Leaves room above the 5,000 emitted below.
    ps->main.maxParticles = 6000;
    // Long enough that no particle dies of age during the run.
    ps->main.startLifetime = Vec2(1e6f);
    ps->main.gravityModifier = 1.0f;
    ps->main.loop = true;
    // With no emission over time, the single Emit call supplies the particles and their number
    // stays steady.
    ps->emission.rateOverTime = 0.0f;
    ps->shape.type = ParticleShapeType::Circle;
    world.EndBatch();
    ps->Emit(5000);
    world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_FrameWith5000Particles)->Unit(benchmark::kMillisecond);

}  // namespace
