// Rendering cost through the headless accelerated renderer: many rotated alpha sprites in one
// design-sized frame, and the demo scene's start-up to its first drawn frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/render/RenderService.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace Zelvo::Platform;
namespace fs = std::filesystem;

void UseContent() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsole(false);
    if (const char* root = std::getenv("TOYTOWN_CONTENT")) Content::SetRoot(root);
    else Content::SetRoot(TOYTOWN_CONTENT_DIR);
}

// 2,000 rotated 64 x 64 sprites with soft alpha into 2048 x 1536, one frame per iteration.
void BM_RotatedAlphaSprites(benchmark::State& state) {
    UseContent();
    const fs::path dir = fs::temp_directory_path() / ("tt_render_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "b");
    std::ofstream(dir / "b" / "ball.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
           "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"#e63946\" fill-opacity=\"0.7\"/>"
           "<rect x=\"20\" y=\"8\" width=\"24\" height=\"10\" fill=\"#1d3557\"/></svg>";
    World world(1);
    SpriteLibrary::Of(world).SetRoot(dir);
    RenderService& r = AddHeadlessRenderer(world);
    if (!r.accelerated()) state.SkipWithError(("no accelerated headless renderer: " + r.rendererName()).c_str());
    world.CreateObject("Camera").AddComponent<Camera>()->transform().setPosition(Vec3(0, 0, -10));
    const SpritePtr ball = SpriteLibrary::Of(world).Get("b", "ball");
    const int count = static_cast<int>(state.range(0));
    Random& rnd = world.random();
    std::vector<Transform*> moving;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = world.CreateObject("Ball");
        o.transform().setPosition(Vec3(rnd.Range(-10.0f, 10.0f), rnd.Range(-7.5f, 7.5f), 0));
        auto* sr = o.AddComponent<SpriteRenderer>();
        sr->sprite = ball;
        sr->sortingOrder = i % 7;
        moving.push_back(&o.transform());
    }
    float angle = 0;
    for (auto _ : state) {
        angle += 3;
        for (size_t i = 0; i < moving.size(); ++i) moving[i]->setLocalRotation(QuatFromZ(angle + i));
        r.DrawFrame();
        benchmark::DoNotOptimize(r.ReadPixel(1024, 768));  // waits until the frame is really drawn
    }
    state.counters["draw calls"] = r.drawCalls();
    state.counters["quads"] = r.quadsDrawn();
    state.SetLabel(r.rendererName());
    fs::remove_all(dir);
}
BENCHMARK(BM_RotatedAlphaSprites)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

// From an empty process state to the demo scene drawn once: loading, SVG parsing and
// rasterising, opening the renderer, the first frame.
void BM_DemoStartToFirstFrame(benchmark::State& state) {
    UseContent();
    for (auto _ : state) {
        World world(1);
        Content::LoadSceneAdditive(world, "render_demo");
        RenderService& r = AddHeadlessRenderer(world);
        r.drawEveryFrame = true;
        world.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(r.ReadPixel(1024, 768));
    }
}
BENCHMARK(BM_DemoStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
