// The supermarket's checkout crowded, headless and without drawing: twenty goods put on the belt
// at once, so that the queue is long and the cat works at full speed (and lets most through),
// timed frame by frame while they ride to the scanner, wait, are scanned or passed, ride on and
// drop off the end. Every round puts all twenty back on the belt (untimed) and runs 4 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "StreetScene.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "venues/supermarket/Checkout.h"
#include "world/DoorConnections.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsObject;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Game::CatSupermarket;
using Zelvo::Game::MachineCheckout;

namespace {

using namespace StreetScene;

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
    World world(1);
    LoadStreet(world);
    EnterVenue(world, Zelvo::Game::EDoor::Supermarket);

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
    Steps(world, 5);
    MachineCheckout& belt = *world.Find("Supermarket/Checkout/Belt")->GetComponent<MachineCheckout>();
    CatSupermarket& cat = *world.Find("Supermarket/SupermarketInterior/SupermarketCat")->GetComponent<CatSupermarket>();

    FrameTimes times;
    int longestQueue = 0;
    float fastest = 0.0f;
    for (auto _ : state) {
        PutOnTheBelt(goods);
        double round = 0.0;
        for (int f = 0; f < kRoundFrames; ++f) {
            round += times.Step(world);
            longestQueue = std::max(longestQueue, belt.QueueSize());
            if (cat.isScanning) fastest = std::max(fastest, cat.WorkSpeed());
        }
        state.SetIterationTime(round);
    }
    times.Report(state);
    state.counters["longest_queue"] = longestQueue;
    state.counters["cat_speed"] = fastest;
}
BENCHMARK(BM_CrowdedCheckoutFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
