// The street the game starts with: loading it to its first frame, and the cost of a frame, headless
// (no window; drawing measured apart with the headless renderer).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderService.h"

using namespace Zelvo::Platform;

namespace {

void LoadStreet(World& world) {
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
}

// From an empty world to the end of the street's first frame.
void BM_StreetStartUp(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    for (auto _ : state) {
        World world(1);
        LoadStreet(world);
        world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_StreetStartUp)->Unit(benchmark::kMillisecond);

// From an empty world to the street's first frame drawn at 2048 x 1536 (sprites rasterised).
void BM_StreetStartUpToFirstPicture(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    for (auto _ : state) {
        World world(1);
        AddHeadlessRenderer(world).drawEveryFrame = true;
        LoadStreet(world);
        world.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_StreetStartUpToFirstPicture)->Unit(benchmark::kMillisecond);

// A frame of the street without drawing: input, physics, behaviours, animators, particles.
void BM_StreetFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    LoadStreet(world);
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_StreetFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn at 2048 x 1536 through the headless renderer.
void BM_StreetFrameDrawn(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    LoadStreet(world);
    AddHeadlessRenderer(world).drawEveryFrame = true;
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    for (auto _ : state) world.Step(1.0f / 60.0f);
}
BENCHMARK(BM_StreetFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
