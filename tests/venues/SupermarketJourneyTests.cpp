// Journeys in the real supermarket, entered through its street door: a good from the shelf through
// the checkout into the bag at the belt's end, a crowded belt, the scale's stickers on a good, and
// twenty goods in one bag carried about.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "StreetToysFixture.h"
#include "TestWorld.h"
#include "contents/ObjectGroup.h"
#include "input/InputManager.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "venues/supermarket/Bags.h"
#include "venues/supermarket/Checkout.h"
#include "venues/supermarket/Stickers.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Core::ObjectGroup;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::CatSupermarket;
using Zelvo::Game::DoorConnections;
using Zelvo::Game::Doorway;
using Zelvo::Game::EDoor;
using Zelvo::Game::EndlessBag;
using Zelvo::Game::MachineCheckout;
using Zelvo::Game::MachineScale;
using Zelvo::Game::Sticker;
using Zelvo::Game::StickerTarget;
using Zelvo::Testing::TestWorld;

namespace {

// Finger places in the venue: over the belt's loading end (a good let go there lands on it), on
// the scale's display, and where a peeled sticker waits below it.
const Vec3 kOnTheBelt(6.2f, 8.45f, 0);
const Vec3 kScale(0.1f, 8.6f, 0);

struct Market : StreetToysTest::StreetToysFixture {
    void SetUp() override {
        StreetToysFixture::SetUp();
        // The view moved along the street to the supermarket's door, which is touched open, then
        // touched again: the view goes inside.
        Doorway& door = *w.Get<DoorConnections>("Systems").GetDoorway(EDoor::Supermarket, true);
        const Vec3 at = door.collider()->bounds().center;
        Transform& rig = w.Object("Street/CameraRig").transform();
        rig.setPosition({at.x, rig.position().y, rig.position().z});
        w.Step(5);
        hands.Tap(door.collider()->bounds().center);
        w.Step(16);
        hands.Tap(door.collider()->bounds().center);
        w.Step(20);
        ASSERT_TRUE(w.Object("Supermarket").activeSelf());
        ASSERT_FALSE(w.Object("Street").activeSelf());
    }
    MachineCheckout& Belt() { return w.Get<MachineCheckout>("Supermarket/Checkout/Belt"); }
    CatSupermarket& Cat() { return w.Get<CatSupermarket>("Supermarket/SupermarketInterior/SupermarketCat"); }
    EndlessBag& Bag(int n) { return w.Get<EndlessBag>("Supermarket/Checkout/Bag" + std::to_string(n)); }
    bool Playing(const std::string& clip) { return DoorTest::Playing(w.Object("Audio"), clip); }
    // Takes a good from a shelf (the first shown, or the first of `kind`) and lets go of it at `to`.
    PhysicsObject& Shop(Vec3 to, const std::string& kind = "", int frames = 12) {
        for (ObjectGroup* shelf : w.Object("Supermarket/Shelves").GetComponentsInChildren<ObjectGroup>()) {
            ObjectGroup::Content& tier = shelf->orderedContent.front();
            for (size_t i = 0; i < tier.visuals.size(); ++i) {
                SceneObject* v = tier.visuals[i].Get();
                if (!v || !v->activeSelf() || v->name.rfind(kind, 0) != 0) continue;
                SceneObject& good = *tier.objects[i];
                hands.Carry(v->transform().position() + Vec3(0, 0.2f, 0), to, frames);
                return *good.GetComponent<PhysicsObject>();
            }
        }
        throw std::runtime_error("the shelves have no " + (kind.empty() ? std::string("goods") : kind) + " left");
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
    bool InBag(int n, const PhysicsObject& good) {
        for (SceneObject* o : Bag(n).Goods())
            if (o == &good.sceneObject()) return true;
        return false;
    }
    void ExpectNoProblems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

}  // namespace

// A milk carton from the shelf onto the belt: it rides to the scanner in front of the cat, waits
// there while the cat scans it (the Blip clip and the beep), rides on while the cat types it into
// the till (the Type clip and the cash machine), and is let go at the belt's end, where it drops
// into the bag that stands there.
TEST_F(Market, OneGoodIsCarriedScannedTypedInCarriedOnAndLetGoIntoTheBag) {
    PhysicsObject& milk = Shop(kOnTheBelt, "Milk");
    ASSERT_TRUE(StepUntil([&] { return Belt().IsOnBelt(milk); }, 1.0f)) << "it landed on the belt";
    EXPECT_EQ(Belt().QueueSize(), 1);

    ASSERT_TRUE(StepUntil([&] { return Cat().isScanning; }, 5.0f));
    Animator& cat = *Cat().animator;
    EXPECT_TRUE(cat.GetCurrentStateInfo(0).IsName("Blip"));
    EXPECT_FLOAT_EQ(cat.speed, 1.0f) << "one good: a calm cat";
    EXPECT_NEAR(milk.transform().position().x, 2.6f, 0.1f) << "at the scanner";
    EXPECT_TRUE(StepUntil([&] { return Playing("StoreScan"); }, 0.4f)) << "the beep";
    const float waitingAt = milk.transform().position().x;
    w.StepSeconds(0.5f);
    EXPECT_NEAR(milk.transform().position().x, waitingAt, 1e-3f) << "it waits for its scan";

    EXPECT_TRUE(StepUntil([&] { return milk.transform().position().x < waitingAt - 0.1f; }, 1.0f)) << "it rides on";
    EXPECT_TRUE(StepUntil([&] { return Playing("StoreCashMachine"); }, 2.0f)) << "typed into the till";
    EXPECT_TRUE(cat.GetCurrentStateInfo(0).IsName("Type"));

    EXPECT_TRUE(StepUntil([&] { return InBag(1, milk); }, 4.0f)) << "let go at the end, it fell into the bag";
    EXPECT_FALSE(Belt().IsOnBelt(milk));
    EXPECT_FALSE(milk.isRemoteControlled());
    EXPECT_TRUE(StepUntil([&] { return !Cat().isScanning; }, 3.0f));
    EXPECT_TRUE(cat.GetCurrentStateInfo(0).IsName("Idle")) << "back to its idle";
    ExpectNoProblems();
}

// Fourteen goods put on the belt one after another: with the queue that long the cat works at
// full speed and lets most through unscanned; none is lost or stuck: every one comes off the belt
// at its end, and the belt and the cat are idle again.
TEST_F(Market, ACrowdedBeltSpeedsTheCatUpAndLetsGoodsThroughUnscannedWithNoneLostOrStuck) {
    std::vector<Handle<PhysicsObject>> goods;
    for (int i = 0; i < 14; ++i) goods.emplace_back(&Shop(kOnTheBelt + Vec3(0.2f * (i % 2), 0, 0), "", 6));
    int scans = 0;
    float fastest = 0.0f;
    bool wasScanning = Cat().isScanning;
    int maxQueue = 0;
    for (int f = 0; f < 60 * 40 && (Belt().QueueSize() > 0 || !Belt().allObjects.empty() || f < 60); ++f) {
        w.Step();
        maxQueue = std::max(maxQueue, Belt().QueueSize());
        if (Cat().isScanning && !wasScanning) {
            ++scans;
            fastest = std::max(fastest, Cat().animator->speed);
        }
        wasScanning = Cat().isScanning;
    }
    EXPECT_GE(maxQueue, 12) << "the belt was crowded";
    EXPECT_GT(fastest, 1.0f) << "the cat sped up";
    EXPECT_GE(scans, 1);
    EXPECT_LT(scans, 14) << "goods went through unscanned";
    EXPECT_TRUE(Belt().allObjects.empty());
    EXPECT_EQ(Belt().QueueSize(), 0);
    EXPECT_EQ(Cat().ScanQueueSize(), 0u);
    int bagged = 0;
    for (const auto& g : goods) {
        ASSERT_TRUE(g) << "no good is lost";
        EXPECT_TRUE(g->sceneObject().activeInHierarchy());
        EXPECT_FALSE(g->isRemoteControlled()) << g->sceneObject().name << " is stuck";
        EXPECT_LT(g->transform().position().x, 1.5f) << g->sceneObject().name << " came off at the belt's end";
        bagged += InBag(1, *g) ? 1 : 0;
    }
    EXPECT_GE(bagged, 10) << "most dropped into the bag at the end";
    ExpectNoProblems();
}

// A tap on the scale flashes some of its lights and slides a sticker out; six stickers peeled off
// and let go on a box of cereal: five stay on it, the sixth does not. The box carried away keeps
// its stickers in place.
TEST_F(Market, TheScaleGivesStickersFiveStayOnAGoodAndRideAlongWithIt) {
    MachineScale& scale = w.Get<MachineScale>("Supermarket/Checkout/Scale");
    PhysicsObject& box = Shop(Vec3(2.0f, 4.6f, 0), "Cereal");
    w.Step(30);
    const Vec3 boxCentre = box.collider()->bounds().center;
    std::vector<Handle<SceneObject>> stickers;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        hands.Tap(kScale);
        bool flashed = false;
        for (int f = 0; f < 20; ++f) {
            w.Step();
            for (const auto& l : scale.lights) flashed |= l->sceneObject().activeSelf();
        }
        EXPECT_TRUE(flashed) << "the lights flash";
        Sticker* s = nullptr;
        ASSERT_TRUE(StepUntil([&] { return (s = scale.sticker.Get()) && s->isReady(); }, 1.5f)) << "a sticker slid out";
        stickers.emplace_back(&s->sceneObject());
        // Peeled off, the sticker rides half a unit above the finger.
        hands.Carry(s->transform().position(), boxCentre - Vec3(0, Sticker::kPeelLift, 0) + Vec3(0.03f * i, 0.03f * i, 0), 12);
        w.Step(2);
    }
    StickerTarget& target = *box.sceneObject().GetComponentInChildren<StickerTarget>(true);
    EXPECT_EQ(target.numAttached, 5);
    int on = 0;
    for (int i = 0; i < 6; ++i) on += stickers[i] && stickers[i]->transform().parent() == &target.transform() ? 1 : 0;
    EXPECT_EQ(on, 5);
    EXPECT_FALSE(stickers[5]) << "the sixth is gone";

    std::vector<Vec3> offsets;
    for (int i = 0; i < 5; ++i) offsets.push_back(stickers[i]->transform().position() - box.transform().position());
    hands.Carry(boxCentre, Vec3(-2.5f, 4.0f, 0), 25);
    w.StepSeconds(1.0f);
    EXPECT_LT(box.transform().position().x, -2.0f);
    for (int i = 0; i < 5; ++i) {
        const Vec3 offset = stickers[i]->transform().position() - box.transform().position();
        EXPECT_NEAR(offset.x, offsets[i].x, 1e-3f);
        EXPECT_NEAR(offset.y, offsets[i].y, 1e-3f);
    }
    ExpectNoProblems();
}

// Twenty goods let go one by one over the opening of the bag on the floor: all are inside it, the
// newest in its opening; the bag picked up and carried across the shop takes them all along.
TEST_F(Market, TwentyGoodsGoIntoOneBagAndTheBagCarriesThem) {
    EndlessBag& bag = Bag(2);
    const Vec3 opening = w.Object("Supermarket/Checkout/Bag2/Opening").transform().position();
    std::vector<Handle<PhysicsObject>> goods;
    for (int i = 0; i < 20; ++i) {
        goods.emplace_back(&Shop(opening - Vec3(0, 0.15f, 0), "", 10));
        w.Step(2);
    }
    w.StepSeconds(0.5f);
    ASSERT_EQ(bag.Goods().size(), 20u);
    for (const auto& g : goods) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->transform().parent(), &bag.transform()) << g->sceneObject().name;
    }
    EXPECT_EQ(bag.Goods().back(), &goods.back()->sceneObject()) << "the newest sits in the opening";

    const Vec3 before = bag.transform().position();
    hands.Carry(before + Vec3(0, 0.25f, 0), Vec3(-1.0f, 4.0f, 0), 30);
    w.StepSeconds(1.0f);
    const Vec3 moved = bag.transform().position() - before;
    EXPECT_LT(moved.x, -4.0f) << "the bag was carried";
    ASSERT_EQ(bag.Goods().size(), 20u);
    for (const auto& g : goods) EXPECT_NEAR(g->transform().position().x, bag.transform().position().x, 0.3f);
    ExpectNoProblems();
}
