// The street the game starts with: loading it to its first frame, and the cost of a frame, headless
// (no window; drawing measured apart with the headless renderer).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderService.h"
#include "platform/render/SpriteRenderer.h"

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

namespace {

// The whole street scrolling without end: the camera's handle moves 0.25 units a frame (15 units
// a second, a brisk drag), so a section goes round every 64 frames and the street shifts back
// towards the origin now and then. Counters: the sprite renderers switched on in the street, and
// (drawn) the quads of the last frame: what is out of view is not drawn at all.
void ScrollStreet(benchmark::State& state, bool draw) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    LoadStreet(world);
    RenderService* renderer = draw ? &AddHeadlessRenderer(world) : nullptr;
    if (renderer) renderer->drawEveryFrame = true;
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
    Transform& rig = world.Find("Street/CameraRig")->transform();
    for (auto _ : state) {
        rig.setPosition(rig.position() + Vec3(0.25f, 0, 0));
        world.Step(1.0f / 60.0f);
    }
    int on = 0;
    for (SpriteRenderer* r : world.Find("Street")->GetComponentsInChildren<SpriteRenderer>())
        if (r->isActiveAndEnabled()) ++on;
    state.counters["renderersOn"] = on;
    if (renderer) state.counters["quadsDrawn"] = renderer->quadsDrawn();
}

void BM_StreetScrolling(benchmark::State& state) { ScrollStreet(state, false); }
BENCHMARK(BM_StreetScrolling)->Unit(benchmark::kMicrosecond);

void BM_StreetScrollingDrawn(benchmark::State& state) { ScrollStreet(state, true); }
BENCHMARK(BM_StreetScrollingDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
