// The touch-script player: the cost of playing a script should grow with its length, not with the
// square of it (a frame looks only at the events due in it and the running drags).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"

using namespace Zelvo::Platform;

namespace {

// A tap every other frame, and a short drag every tenth, N events in all.
std::string Script(int n) {
    std::string s = R"({"events": [)";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        const int frame = i + 1;
        if (i % 10 == 9)
            s += R"({"frame": )" + std::to_string(frame) + R"(, "finger": 1, "drag": {"from": [0, 0], "to": [50, 0], "frames": 3}})";
        else
            s += R"({"frame": )" + std::to_string(frame) + R"(, "phase": ")" + (i % 2 ? "Ended" : "Began") +
                 R"(", "position": [100, 100]})";
    }
    return s + "]}";
}

void BM_PlayTouchScript(benchmark::State& state) {
    Log::SetConsole(false);
    const std::string text = Script(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        World world(1);
        InputService& input = InputService::Of(world);
        input.Play(TouchScript::Parse(text, "bench.json"));
        while (!input.Script()->Finished()) world.Step(1.0f / 60.0f);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlayTouchScript)->RangeMultiplier(4)->Range(256, 16384)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
