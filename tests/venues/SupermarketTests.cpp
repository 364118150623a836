// The supermarket's machines on a small checkout: the belt and its queue, the cat's pace and
// hurry, the scale's lights and stickers, stickers on goods, and bags.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../world/DoorFixture.h"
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

using namespace Zelvo::Platform;
using Zelvo::Core::InputManager;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::CatSupermarket;
using Zelvo::Game::EndlessBag;
using Zelvo::Game::MachineCheckout;
using Zelvo::Game::MachineScale;
using Zelvo::Game::Sticker;
using Zelvo::Game::StickerTarget;
using Zelvo::Testing::TestWorld;

namespace {

// A floor band y 3.25..6.95 and, above its back edge, a belt from x -2.2 to 5 whose surface (a
// landing collider, from x -1) lies at y 8. Goods travel left: the scanner at x 1, the release point at
// x -1.4, past the belt's surface, where a good let go falls to the floor. The cat has no animator
// here, so a scan is just its timing. A scale with six lights stands at x -4; a bag at x 3.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "transform": {"position": [0, 7.68, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Systems", "components": [{"type": "InputManager"}]},
  {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"},
     "clips": ["StoreScan", "StoreCashMachine", "StoreStickerShow", "StoreStickerApply", "GenericGrab", "GenericDrop"]}],
   "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
  {"name": "Shop", "children": [
    {"name": "Room", "layer": 2, "transform": {"position": [0, 5.1, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [13.3, 4]}, {"type": "PhysicsRoom"}]},
    {"name": "Belt", "transform": {"position": [2, 8, 0]},
     "components": [
       {"type": "BoxCollider2D", "isTrigger": true, "offset": [-0.6, 0.15], "size": [7.2, 0.5]},
       {"type": "InputIgnoreTarget"},
       {"type": "MachineCheckout", "id": "belt", "speed": -2, "scanAreaNode": {"ref": "scanner"},
        "releaseNode": {"ref": "release"}, "audioConveyer": {"ref": "beltSound"}},
       {"type": "AudioSource", "id": "beltSound", "clip": "StoreScan", "loop": true}],
     "children": [
       {"name": "Surface", "layer": "Landing", "transform": {"position": [0, -0.1, 0]},
        "components": [{"type": "BoxCollider2D", "size": [6, 0.2]}, {"type": "InputIgnoreTarget"}]},
       {"name": "Scanner", "id": "scanner", "transform": {"position": [-1, 0, 0]}},
       {"name": "Release", "id": "release", "transform": {"position": [-3.4, 0, 0]}}]},
    {"name": "Cat", "components": [{"type": "CatSupermarket", "checkout": {"ref": "belt"}}]},
    {"name": "Scale", "layer": "Landing", "transform": {"position": [-4, 7, 0]},
     "components": [
       {"type": "BoxCollider2D", "offset": [0, 0.8], "size": [1, 1.6]},
       {"type": "Animation", "clip": "test/ScaleTap"},
       {"type": "MachineScale", "stickerSource": {"ref": "stickerTemplate"},
        "lights": [{"ref": "l0"}, {"ref": "l1"}, {"ref": "l2"}, {"ref": "l3"}, {"ref": "l4"}, {"ref": "l5"}],
        "stickerPoofVFX": {"ref": "poof"}}],
     "children": [
       {"name": "L0", "id": "l0"}, {"name": "L1", "id": "l1"}, {"name": "L2", "id": "l2"},
       {"name": "L3", "id": "l3"}, {"name": "L4", "id": "l4"}, {"name": "L5", "id": "l5"},
       {"name": "Poof", "id": "poof", "components": [{"type": "ParticleSystem", "main": {"playOnEnable": false}}]},
       {"name": "Sticker", "id": "stickerTemplate", "transform": {"position": [0.8, 1.2, 0]},
        "components": [
          {"type": "SpriteRenderer", "sprite": "contents/apple", "sortingLayerName": "Characters", "sortingOrder": 20},
          {"type": "BoxCollider2D", "isTrigger": true, "size": [0.3, 0.3]},
          {"type": "Sticker", "showTime": 0.5, "border": {"ref": "border"}}],
        "children": [{"name": "Border", "id": "border"}]}]}
  ]}
]})";

// A good: it lands on the belt's surface, takes stickers on its "Stickers" part and goes into bags.
const char* kGood = R"({"name": "$NAME", "layer": "Landing", "transform": {"position": [$X, $Y, 0]},
  "components": [
    {"type": "Rigidbody2D", "freezeRotation": true},
    {"type": "BoxCollider2D", "size": [0.4, 0.4], "offset": [0, 0.2]},
    {"type": "PhysicsObject", "startFrozen": $FROZEN},
    {"type": "PhysicsDraggable"},
    {"type": "EndlessBagItem"},
    {"type": "StickerObject"}],
  "children": [
    {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "contents/apple", "sortingLayerName": "Characters", "sortingOrder": 5}]},
    {"name": "Stickers", "components": [{"type": "SpriteMask", "sprite": "contents/apple"}, {"type": "StickerTarget"}]}]})";

// A bag at $POS whose opening (a trigger, also its take-out spot when $TAKEOUT) is above it.
const char* kBag = R"({"name": "Bag", "layer": "Landing", "transform": {"position": [$POS, 0]},
  "components": [
    {"type": "Rigidbody2D", "freezeRotation": true},
    {"type": "BoxCollider2D", "size": [0.8, 0.8], "offset": [0, 0.4]},
    {"type": "PhysicsObject"},
    {"type": "PhysicsDraggable"},
    {"type": "EndlessBag", "stickNode": {"ref": "stick"}, "removeNode": $TAKEOUT}],
  "children": [
    {"name": "Stick", "id": "stick", "transform": {"position": [0, 0.8, 0]}},
    {"name": "Opening", "id": "opening", "active": $OPEN, "transform": {"position": [0, 0.8, 0]},
     "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [0.8, 0.6]}, {"type": "InputPriorityTarget"}]}]})";

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
    return s;
}

struct Shop : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};

    void SetUp() override {
        Physics2D::LoadContentSettings();
        // The scale's tap: lights at 0.1 s, the sticker at 0.2 s, over at 0.5 s.
        AnimationClips::Add("test/ScaleTap", ParseAnimationClip(R"({"length": 0.5, "tracks": [],
            "events": [{"time": 0.1, "method": "ShowLights"}, {"time": 0.2, "method": "ShowSticker"}]})", "ScaleTap"));
        w.Load(kScene);
        w.Step(3);
    }
    // A good standing at (x, y); on the belt's surface y is 8.
    PhysicsObject& Good(const std::string& name, float x, float y = 8.0f, bool frozen = true) {
        std::string json = Replace(kGood, "$NAME", name);
        json = Replace(json, "$X", std::to_string(x));
        json = Replace(json, "$Y", std::to_string(y));
        json = Replace(json, "$FROZEN", frozen ? "true" : "false");
        SceneObject* o = w.Load(json, &w.Object("Shop").transform()).front();
        return *o->GetComponent<PhysicsObject>();
    }
    EndlessBag& Bag(bool takeOut, const std::string& at = "3, 5", bool open = true) {
        std::string json = Replace(kBag, "$TAKEOUT", takeOut ? R"({"ref": "opening"})" : "null");
        json = Replace(Replace(json, "$POS", at), "$OPEN", open ? "true" : "false");
        w.Load(json, &w.Object("Shop").transform());
        w.Step(3);
        return w.Get<EndlessBag>("Shop/Bag");
    }
    MachineCheckout& Belt() { return w.Get<MachineCheckout>("Shop/Belt"); }
    CatSupermarket& Cat() { return w.Get<CatSupermarket>("Shop/Cat"); }
    MachineScale& Scale() { return w.Get<MachineScale>("Shop/Scale"); }
    bool Playing(const std::string& clip) { return DoorTest::Playing(w.Object("Audio"), clip); }
    int LightsOn() {
        int n = 0;
        for (const auto& l : Scale().lights) n += l->sceneObject().activeSelf() ? 1 : 0;
        return n;
    }
    Sticker* CurrentSticker() { return Scale().sticker.Get(); }
    // Taps the scale and waits until its sticker has slid out.
    Sticker& TakeSticker() {
        hands.Tap(Vec3(-4, 7.8f, 0));
        w.StepSeconds(0.8f);
        Sticker* s = CurrentSticker();
        if (!s || !s->isReady()) throw std::runtime_error("no sticker came out");
        return *s;
    }
};

}  // namespace

// The cat's pace and hurry by the size of the queue: calm up to 8, at full speed from 12, and in
// between it lets goods through unscanned with even odds; from 12 on every one passes.
TEST_F(Shop, TheCatWorksFasterAndLetsGoodsThroughAsTheQueueGrows) {
    CatSupermarket& cat = Cat();
    PhysicsObject& good = Good("Milk", 4);
    struct Case { int size; float stress, speed; int passedMin, passedMax; };
    for (const Case c : {Case{4, 0, 1, 0, 0}, Case{8, 0, 1, 20, 80}, Case{10, 0.5f, 2, 20, 80},
                         Case{12, 1, 3, 100, 100}, Case{14, 1.5f, 3, 100, 100}}) {
        SCOPED_TRACE(c.size);
        cat.OnQueueChanged(c.size);
        EXPECT_FLOAT_EQ(cat.stressDelta, c.stress);
        EXPECT_FLOAT_EQ(cat.WorkSpeed(), c.speed);
        int passed = 0;
        for (int i = 0; i < 100; ++i) {
            bool done = false;
            cat.OnScanNeeded(good, [&done] { done = true; });
            passed += done ? 1 : 0;
            cat.OnScanCancelled(good);
        }
        EXPECT_GE(passed, c.passedMin);
        EXPECT_LE(passed, c.passedMax);
    }
    // A good already waiting for the cat is not queued twice: the second request passes at once.
    cat.OnQueueChanged(1);
    bool first = false, second = false;
    cat.OnScanNeeded(good, [&first] { first = true; });
    cat.OnScanNeeded(good, [&second] { second = true; });
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(cat.ScanQueueSize(), 1u);
}

// One good on the belt: it travels to the scanner and waits; the beep comes 0.25 s into the scan,
// the scan completes at 1 s and the good moves again in the next frame, rides on to the release
// point and is let go there: the belt no longer holds it and it falls to the floor.
TEST_F(Shop, AGoodTravelsWaitsForItsScanRidesOnAndIsLetGo) {
    PhysicsObject& good = Good("Milk", 3);
    MachineCheckout& belt = Belt();
    w.Step(3);
    ASSERT_TRUE(belt.IsOnBelt(good));
    EXPECT_EQ(belt.QueueSize(), 1);
    EXPECT_EQ(Cat().unscannedQueueSize, 1);

    int frames = 0;
    while (!Cat().isScanning && frames++ < 120) w.Step();
    ASSERT_TRUE(Cat().isScanning);
    EXPECT_TRUE(w.Get<AudioSource>("Shop/Belt").isPlaying()) << "the belt sounds while it moves";
    w.Step(2);  // the last move of the belt is applied in the next physics step
    const float atScanner = good.transform().position().x;
    EXPECT_NEAR(atScanner, 1.0f, 0.1f);
    w.StepSeconds(0.17f);
    EXPECT_FALSE(Playing("StoreScan"));
    w.StepSeconds(0.1f);
    EXPECT_TRUE(Playing("StoreScan")) << "the beep";
    EXPECT_NEAR(good.transform().position().x, atScanner, 1e-4f) << "it waits while it is scanned";
    EXPECT_TRUE(w.Get<AudioSource>("Shop/Belt").isPaused()) << "the belt stands still";
    w.StepSeconds(0.72f);
    EXPECT_EQ(belt.QueueSize(), 0) << "scanned, it has left the queue";
    EXPECT_EQ(Cat().unscannedQueueSize, 0);
    w.Step(3);
    EXPECT_LT(good.transform().position().x, atScanner - 0.05f) << "it rides on";
    w.StepSeconds(1.0f);
    EXPECT_TRUE(Playing("StoreCashMachine")) << "typed into the till";

    w.StepSeconds(1.5f);
    EXPECT_FALSE(belt.IsOnBelt(good));
    EXPECT_FALSE(good.isRemoteControlled());
    EXPECT_NEAR(good.transform().position().x, -1.4f, 0.1f);
    EXPECT_LT(good.transform().position().y, 7.0f) << "let go past the belt's end, it fell to the floor";
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// A good put down past the scanner goes out unscanned; a good lifted off mid-queue leaves the belt
// and the cat's scan queue; while a good waits at the scanner no queued good moves.
TEST_F(Shop, GoodsPastTheScannerOrLiftedOffAreNotScanned) {
    PhysicsObject& past = Good("Past", 0.5f);
    PhysicsObject& first = Good("First", 1.6f);
    PhysicsObject& second = Good("Second", 4.0f);
    w.Step(4);
    MachineCheckout& belt = Belt();
    EXPECT_TRUE(belt.IsOnBelt(past));
    EXPECT_EQ(belt.QueueSize(), 2) << "the one past the scanner is not queued";
    w.StepSeconds(0.5f);
    ASSERT_TRUE(Cat().IsQueued(first));
    EXPECT_FALSE(Cat().IsQueued(past));
    const float secondAt = second.transform().position().x;
    w.StepSeconds(0.3f);
    EXPECT_NEAR(second.transform().position().x, secondAt, 1e-4f) << "the queue stands while one is scanned";

    // The waiting good is picked up and carried away: off the belt, out of the cat's queue.
    hands.Carry(first.transform().position() + Vec3(0, 0.2f, 0), Vec3(-3, 5, 0), 10);
    w.Step(2);
    EXPECT_FALSE(belt.IsOnBelt(first));
    EXPECT_FALSE(Cat().IsQueued(first));
    w.StepSeconds(2.0f);
    EXPECT_FALSE(belt.IsOnBelt(past)) << "it went out at the release point";
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// With six lights a tap flashes ceil(1.5) to ceil(4.5) of them; every light is used once before
// any repeats, across taps; a tap while the sticker slides out is ignored, and a tap after it is
// out but untouched replaces it with a puff.
TEST_F(Shop, TheScaleFlashesItsLightsAndSlidesOutStickers) {
    MachineScale& scale = Scale();
    EXPECT_EQ(scale.LightCount(0.0f), 2);
    EXPECT_EQ(scale.LightCount(1.0f), 5);
    EXPECT_EQ(LightsOn(), 0);

    // Which lights come on, in order, while stepping.
    std::vector<int> flashes;
    std::vector<bool> was(6, false);
    auto watch = [&](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            w.Step();
            for (int i = 0; i < 6; ++i) {
                const bool on = scale.lights[i]->sceneObject().activeSelf();
                if (on && !was[i]) flashes.push_back(i);
                was[i] = on;
            }
        }
    };
    hands.Tap(Vec3(-4, 7.8f, 0));
    watch(0.3f);
    EXPECT_TRUE(Playing("StoreStickerShow"));
    Sticker* firstSticker = CurrentSticker();
    ASSERT_NE(firstSticker, nullptr);
    EXPECT_FALSE(firstSticker->isReady()) << "it is still sliding out";
    hands.Tap(Vec3(-4, 7.8f, 0));
    EXPECT_EQ(CurrentSticker(), firstSticker) << "a tap while it slides out is ignored";
    watch(1.0f);
    const size_t firstFlash = flashes.size();
    EXPECT_GE(firstFlash, 2u);
    EXPECT_LE(firstFlash, 5u);
    ASSERT_TRUE(firstSticker->isReady());
    EXPECT_NEAR(firstSticker->transform().position().y, 7.0f + 1.2f - 1.0f, 1e-3f) << "one unit down";
    EXPECT_EQ(LightsOn(), 0);

    Handle<Sticker> old(firstSticker);
    hands.Tap(Vec3(-4, 7.8f, 0));
    w.Step(2);
    EXPECT_FALSE(old) << "the untouched sticker went in a puff";
    EXPECT_TRUE(w.Get<ParticleSystem>("Shop/Scale/Poof").isPlaying());
    watch(1.2f);
    // Every light once before any light repeats, across the two taps.
    ASSERT_GE(flashes.size(), firstFlash + 2);
    const std::set<int> firstRound(flashes.begin(), flashes.begin() + static_cast<long>(std::min<size_t>(6, flashes.size())));
    EXPECT_EQ(firstRound.size(), std::min<size_t>(6, flashes.size()));
    w.StepSeconds(0.6f);
    ASSERT_NE(CurrentSticker(), nullptr);
    EXPECT_NE(CurrentSticker(), old.Get());
}

// Six stickers peeled off and let go on one good: five stay on it, each inside the good's shape
// box at a whole-degree angle, the sixth is gone; a sticker let go over nothing is gone. The
// stickered good carried away keeps them in place; refilled into its shelf it comes back clean and
// takes stickers again.
TEST_F(Shop, FiveStickersStayOnAGoodAndMoveWithIt) {
    PhysicsObject& good = Good("Cheese", -2, 5);
    w.Step(3);
    const Vec3 onGood = good.transform().position() + Vec3(0, 0.2f, 0);
    // A peeled sticker rides half a unit above the finger.
    const Vec3 lift(0, Sticker::kPeelLift, 0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Sticker& s = TakeSticker();
        Handle<Sticker> handle(&s);
        hands.Carry(s.transform().position(), onGood - lift + Vec3(0.05f * i, 0, 0), 10);
        w.Step();
        EXPECT_FALSE(handle) << "stuck on (a plain picture now) or gone";
        if (i < 5) {
            EXPECT_TRUE(Playing("StoreStickerApply"));
        }
    }
    StickerTarget& target = w.Get<StickerTarget>("Shop/Cheese/Stickers");
    Transform& stickers = target.transform();
    EXPECT_EQ(target.numAttached, 5);
    EXPECT_EQ(stickers.childCount(), 5);
    EXPECT_TRUE(target.IsFull());
    std::vector<Vec3> local;
    const Bounds box = w.Get<SpriteMask>("Shop/Cheese/Stickers").sprite->bounds();
    for (int i = 0; i < stickers.childCount(); ++i) {
        Transform& s = *stickers.GetChild(i);
        EXPECT_EQ(s.sceneObject().GetComponent<Sticker>(), nullptr);
        EXPECT_EQ(s.sceneObject().GetComponent<SpriteRenderer>()->maskInteraction, ESpriteMaskInteraction::VisibleInsideMask);
        const float angle = s.localEulerAngles().z;
        EXPECT_NEAR(angle, std::round(angle), 1e-3f);
        EXPECT_LE(std::fabs(s.localPosition().x - box.center.x), box.extents.x + 1e-4f);
        EXPECT_LE(std::fabs(s.localPosition().y - box.center.y), box.extents.y + 1e-4f);
        local.push_back(s.localPosition());
    }

    Sticker& stray = TakeSticker();
    Handle<Sticker> strayHandle(&stray);
    hands.Carry(stray.transform().position(), Vec3(1, 4, 0), 10);
    w.Step();
    EXPECT_FALSE(strayHandle);
    EXPECT_EQ(stickers.childCount(), 5);

    // Carried away, the stickers ride along in place.
    hands.Carry(onGood, Vec3(2, 4, 0), 20);
    w.StepSeconds(1.0f);
    EXPECT_NEAR(good.transform().position().x, 2.0f, 0.25f);
    for (int i = 0; i < stickers.childCount(); ++i) EXPECT_EQ(stickers.GetChild(i)->localPosition(), local[i]);

    // Refilled (the shelf's refill calls this), it comes back clean and takes stickers again.
    good.GetComponent<Zelvo::Game::StickerObject>()->OnRefill();
    w.Step();
    EXPECT_EQ(stickers.childCount(), 0);
    EXPECT_EQ(target.numAttached, 0);
    EXPECT_TRUE(target.enabled());
}

// Bags: a held good goes in when let go over the opening; the newest sits in the opening and the
// older ones sink and shrink out of sight; the take-out spot hands the newest back into the finger.
TEST_F(Shop, BagsTakeGoodsAndHandThemBack) {
    EndlessBag& bag = Bag(true);
    PhysicsObject& a = Good("A", -2, 5);
    PhysicsObject& b = Good("B", -1, 5);
    w.Step(3);
    hands.Carry(a.transform().position() + Vec3(0, 0.2f, 0), Vec3(3, 6.1f, 0), 15);
    w.Step(2);
    ASSERT_EQ(bag.Goods().size(), 1u);
    EXPECT_EQ(a.transform().parent(), &bag.transform());
    EXPECT_FALSE(a.collider()->enabled());

    hands.Carry(b.transform().position() + Vec3(0, 0.2f, 0), Vec3(3, 6.0f, 0), 15);
    w.StepSeconds(0.6f);
    ASSERT_EQ(bag.Goods().size(), 2u);
    EXPECT_NEAR(a.transform().localScale().x, 0.0f, 1e-4f) << "the older one sank out of sight";
    EXPECT_NEAR(b.transform().localScale().x, 1.0f, 1e-4f);

    // The take-out spot hands the newest into the finger; the older one comes back up.
    hands.Input().FingerDown(0, DoorTest::Hands::Px(Vec3(3, 5.8f, 0)));
    w.Step(2);
    EXPECT_EQ(InputManager::GetMainSelectObject(), &b.sceneObject());
    EXPECT_TRUE(b.collider()->enabled());
    hands.Input().FingerMove(0, DoorTest::Hands::Px(Vec3(0, 4, 0)));
    w.Step(3);
    hands.Input().FingerUp(0, DoorTest::Hands::Px(Vec3(0, 4, 0)));
    w.StepSeconds(0.6f);
    EXPECT_EQ(bag.Goods().size(), 1u);
    EXPECT_NEAR(b.transform().position().x, 0.0f, 0.1f);
    EXPECT_NEAR(a.transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();

    bag.contents.clear();
    bag.HideTop();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Nothing to hide!"));
}

// Goods falling past a bag that stands high on a ledge (its opening switched on once they fall):
// one coming from above goes in, one below the bag's position does not. A bag without a take-out
// spot keeps only the newest good.
TEST_F(Shop, FallingGoodsGoInFromAboveAndABagWithoutATakeOutSpotKeepsOnlyTheNewest) {
    w.Load(R"({"name": "Ledge", "layer": "Landing", "transform": {"position": [6, 7.9, 0]},
               "components": [{"type": "BoxCollider2D", "size": [1, 0.2]}]})", &w.Object("Shop").transform());
    EndlessBag& bag = Bag(false, "6, 8", false);
    Handle<SceneObject> low(&Good("Low", 6, 7.6f, false).sceneObject());
    Handle<SceneObject> high(&Good("High", 6, 8.9f, false).sceneObject());
    w.Step(4);
    ASSERT_TRUE(low->GetComponent<PhysicsObject>()->isFalling());
    ASSERT_TRUE(high->GetComponent<PhysicsObject>()->isFalling());
    w.Object("Shop/Bag/Opening").SetActive(true);
    w.Step(2);
    EXPECT_EQ(bag.topVisuals.Get(), high.Get());
    EXPECT_NE(low->transform().parent(), &bag.transform());

    Handle<SceneObject> next(&Good("Next", 6, 8.9f, false).sceneObject());
    w.StepSeconds(0.5f);
    EXPECT_EQ(bag.topVisuals.Get(), next.Get());
    EXPECT_FALSE(high) << "the older one is gone";
}
