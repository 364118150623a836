// The supermarket's checkout crowded, headless and without drawing: twenty goods put on the belt
// at once, so that the queue is long and the cat works at full speed (and lets most through),
// timed frame by frame while they ride to the scanner, wait, are scanned or passed, ride on and
// drop off the end. Every round puts all twenty back on the belt (untimed) and runs 4 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "platform/content/Content.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "venues/supermarket/Checkout.h"
#include "world/DoorConnections.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsObject;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Game::CatSupermarket;
using Zelvo::Game::MachineCheckout;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGoods = 20;
constexpr int kRoundFrames = 240;

// Puts the goods on the belt's loading part, right of the scanner, side by side.
void PutOnTheBelt(const std::vector<PhysicsObject*>& goods) {
    for (size_t i = 0; i < goods.size(); ++i) {
        PhysicsObject& o = *goods[i];
        const Vec2 at(2.9f + 0.19f * static_cast<float>(i), 8.15f);
        if (Rigidbody2D* b = o.rigidbody()) b->setPosition(at);
        o.transform().setPosition(Vec3(at, 0.0f));
        if (PhysicsRoom* room = PhysicsRoom::Active()) o.PlaceObject(*room);
    }
}

void BM_CrowdedCheckoutFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    World world(1);
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    // Into the supermarket, with nobody taken along.
    Zelvo::Core::SystemManager::GetSystem<Zelvo::Game::DoorConnections>()->OpenDoor(Zelvo::Game::EDoor::Supermarket, false);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);

    // Twenty goods from the shelves' stock; the bags are put away so the goods stay in play.
    SceneObject& venue = *world.Find("Supermarket");
    for (const char* bag : {"Supermarket/Checkout/Bag1", "Supermarket/Checkout/Bag2"}) world.Find(bag)->SetActive(false);
    std::vector<PhysicsObject*> goods;
    for (PhysicsObject* o : world.Find("Supermarket/Shelves")->GetComponentsInChildren<PhysicsObject>(true)) {
        if (static_cast<int>(goods.size()) == kGoods) break;
        o->transform().SetParent(&venue.transform(), true);
        o->sceneObject().SetActive(true);
        goods.push_back(o);
    }
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    MachineCheckout& belt = *world.Find("Supermarket/Checkout/Belt")->GetComponent<MachineCheckout>();
    CatSupermarket& cat = *world.Find("Supermarket/SupermarketInterior/SupermarketCat")->GetComponent<CatSupermarket>();

    double seconds = 0.0, worst = 0.0;
    int frames = 0, longestQueue = 0;
    float fastest = 0.0f;
    for (auto _ : state) {
        PutOnTheBelt(goods);
        double round = 0.0;
        for (int f = 0; f < kRoundFrames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            round += s;
            worst = std::max(worst, s);
            longestQueue = std::max(longestQueue, belt.QueueSize());
            if (cat.isScanning) fastest = std::max(fastest, cat.WorkSpeed());
        }
        seconds += round;
        frames += kRoundFrames;
        state.SetIterationTime(round);
    }
    state.counters["mean_frame_us"] = frames ? seconds / frames * 1e6 : 0.0;
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["longest_queue"] = longestQueue;
    state.counters["cat_speed"] = fastest;
}
BENCHMARK(BM_CrowdedCheckoutFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
