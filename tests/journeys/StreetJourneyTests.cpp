// Journeys on the street the game starts with: touches played through the real input service,
// then checks on the world as --dump shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "TestWorld.h"
#include "characters/Character.h"
#include "contents/ObjectGroup.h"
#include "foundation/ExtensionMethods.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "items/FoodItem.h"
#include "items/Fluids.h"
#include "items/ItemClothing.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsDraggable.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsRoom.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/SpriteRenderer.h"

using namespace Zelvo::Platform;
using Zelvo::Core::InputManager;
using Zelvo::Core::ObjectGroup;
using Zelvo::Core::PhysicsObject;
using Zelvo::Core::SelectableContent;
using Zelvo::Game::Character;
using Zelvo::Game::ECharacterAnimation;
using Zelvo::Game::EClothing;
using Zelvo::Game::ItemClothingDropTarget;
using Zelvo::Game::ItemHoldable;
using Zelvo::Testing::DumpComponent;
using Zelvo::Testing::DumpEntry;
using Zelvo::Testing::TestWorld;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "scripts";

struct Street : ::testing::Test {
    TestWorld w;
    Street() {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);  // everything has landed and settled
    }

    InputService& Input() { return InputService::Of(w.world); }
    static Vec2 Px(Vec3 world) {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static Vec3 At(SceneObject& o) { return o.transform().position(); }
    Character& CharacterNamed(const std::string& name) {
        for (Character* c : w.world.Find("Street")->GetComponentsInChildren<Character>())
            if (c->sceneObject().name == name) return *c;
        throw std::runtime_error("no character " + name);
    }

    // Drags finger 0 from `from` to `to` over `frames` frames without letting go.
    void DragTo(Vec3 from, Vec3 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            Input().FingerMove(0, Px(from + (to - from) * (static_cast<float>(i) / frames)));
            w.Step();
        }
    }
    // A whole drag: down, move, up.
    void Carry(Vec3 from, Vec3 to, int frames = 30) {
        Input().FingerDown(0, Px(from));
        w.Step();
        DragTo(from, to, frames);
        Input().FingerUp(0, Px(to));
        w.Step();
    }
    // Whether an effect clip of this name is playing anywhere.
    bool Playing(const std::string& clip) {
        for (AudioSource* s : w.world.Find("Audio")->GetComponentsInChildren<AudioSource>(true))
            if (s->isPlaying() && s->clip() && s->clip()->name() == clip) return true;
        return false;
    }
    void ExpectNoProblems() { EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front(); }
};

}  // namespace

TEST_F(Street, StartsWithoutProblems) {
    w.Step(30);
    ExpectNoProblems();
}

// The road of one touch, step by step: an apple from the bowl fed to Bird1.
TEST_F(Street, AnAppleFromTheBowlIsEatenByBird1) {
    SceneObject& visual = *w.world.Find("Street/Home/FruitBowl/Visuals/AppleFrontVisual");
    SceneObject& apple = *w.world.Find("Street/Home/FruitBowl/Items/AppleFront");
    auto& bowl = w.Get<ObjectGroup>("Street/Home/FruitBowl");
    Character& bird = CharacterNamed("Bird1");
    ASSERT_TRUE(visual.activeSelf());
    ASSERT_FALSE(apple.activeSelf());

    // 1. The touch begins on the bowl, at the apple shown nearest to the finger.
    const Vec3 start = At(visual);
    Input().FingerDown(0, Px(start));
    w.Step();
    // 2. The apple is handed out and selected in the same frame, lifted by 0.5 with the grab sound.
    EXPECT_FALSE(visual.activeSelf()) << "the bowl shows one apple fewer";
    EXPECT_TRUE(apple.activeSelf());
    EXPECT_EQ(InputManager::GetMainSelectObject(), &apple);
    EXPECT_TRUE(apple.GetComponent<SelectableContent>()->isSelected());
    w.Step(3);
    EXPECT_NEAR(apple.GetComponent<PhysicsObject>()->height, 0.5f, 1e-3f);
    EXPECT_TRUE(Playing("GenericGrab") || Playing("FoodSelectApple")) << "a grab sound plays";

    // 3. The finger drags it over to Bird1's mouth; like a player it aims the apple (which rides
    // 0.5 above the finger) onto the mouth.
    const Vec3 mouth = bird.GetMouthCollider()->bounds().center;
    DragTo(start, mouth, 40);
    EXPECT_LT(glm::distance(Vec2(At(apple)), Vec2(mouth)), 1.0f) << "the apple follows the finger";
    const Vec3 aim = mouth - (At(apple) - mouth);
    DragTo(mouth, aim, 10);
    ASSERT_TRUE(ExtensionMethods::Intersects2D(apple.GetComponent<Collider2D>()->bounds(), bird.GetMouthCollider()->bounds()));

    // 4 and 5. Let go over the mouth: Bird1 eats it, and the apple neither falls nor returns.
    Input().FingerUp(0, Px(aim));
    w.Step();
    EXPECT_TRUE(bird.IsEating());
    EXPECT_EQ(bird.lastPlayedAnimation, ECharacterAnimation::Eat);
    w.StepSeconds(3.0f);
    EXPECT_FALSE(apple.activeSelf()) << "the eaten apple is gone";
    EXPECT_FALSE(visual.activeSelf()) << "and the bowl still shows one apple fewer";
    EXPECT_FALSE(bowl.IsFull());
    ExpectNoProblems();
}

TEST_F(Street, ACharacterLetGoOverTheBenchSitsOnIt) {
    Character& bird = CharacterNamed("Bird3");
    const Vec3 seatDrop = At(*w.world.Find("Street/Home/Bench/DropArea"));
    Carry(bird.GetCenter(), seatDrop);
    w.StepSeconds(2.0f);
    const Json dump = Content::Dump(w.world);
    bool seated = false;
    for (const char* seat : {"Street/Home/Bench/SeatLeft/Bird3", "Street/Home/Bench/SeatRight/Bird3"}) seated |= DumpEntry(dump, seat) != nullptr;
    EXPECT_TRUE(seated) << "Bird3 sits on one of the bench's seats";
    EXPECT_EQ(bird.lastPlayedAnimation, ECharacterAnimation::Sit);
    ExpectNoProblems();
}

// Only the release of the character seats it: another finger's touch ending once it sits (the
// character is still the main select object then) leaves the seated character where it is.
TEST_F(Street, AnotherFingerLiftedAfterASeatedReleaseDoesNotSeatTheCharacterAgain) {
    Character& wolf = CharacterNamed("Wolf");
    const Vec3 from = wolf.GetCenter(), to = At(*w.world.Find("Street/Home/Bench/DropArea"));
    Input().FingerDown(0, Px(from));
    w.Step();
    Input().FingerDown(1, Px(Vec3(0.0f, 7.0f, 0.0f)));  // on nothing
    DragTo(from, to, 30);
    Input().FingerUp(0, Px(to));
    w.Step(2);  // the release, and the frame the wolf sits down
    Input().FingerUp(1);
    w.StepSeconds(1.0f);
    const Transform* seat = wolf.transform().parent();
    ASSERT_TRUE(seat->name() == "SeatLeft" || seat->name() == "SeatRight") << seat->name();
    SpriteRenderer* leg = nullptr;
    for (auto* r : wolf.sceneObject().GetComponentsInChildren<SpriteRenderer>(true))
        if (r->sceneObject().name == "LegLeft") leg = r;
    ASSERT_TRUE(leg);
    EXPECT_FALSE(leg->enabled()) << "the seat's look (sitting legs) stays on";
    ExpectNoProblems();
}

// A finger dragged out to the largest floats, and positions that overflowed to infinity or NaN:
// what it carries stays a finite thing inside the room.
TEST_F(Street, AThingDraggedToPositionsBeyondAnyScreenStaysInTheRoom) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    SceneObject& teddy = *w.world.Find("Street/Home/Teddy");
    auto& body = *teddy.GetComponent<PhysicsObject>();
    Input().FingerDown(0, Px(At(teddy) + Vec3(0, 0.1f, 0)));
    w.Step();
    ASSERT_TRUE(body.isRemoteControlled());
    for (Vec2 p : {Vec2(3e38f, 3e38f), Vec2(-3e38f, 1e30f), Vec2(inf, 700), Vec2(nan, nan), Vec2(-inf, -inf),
                   Vec2(1e20f, -1e20f), Vec2(1000, 500)}) {
        Input().FingerMove(0, p);
        w.Step(2);
    }
    Input().FingerUp(0, Vec2(nan, 0));  // ends where the finger was last seen
    w.StepSeconds(3.0f);
    const Vec2 at = body.rigidbody()->position();
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    Vec2 floor;
    const Vec2 kept = Zelvo::Core::PhysicsRoom::Active()->Constrain(at, Vec2(body.collider()->bounds().extents), 0.0f, floor);
    EXPECT_LT(glm::distance(kept, at), 1e-3f) << "inside the room";
    ExpectNoProblems();
}

TEST_F(Street, AHatFromTheRackIsWornByTheWolf) {
    SceneObject& hat = *w.world.Find("Street/Home/ClothesRack/Items/TopHat");
    const Vec3 home = At(hat);
    Character& wolf = CharacterNamed("Wolf");
    auto& clothes = *wolf.sceneObject().GetComponent<ItemClothingDropTarget>();
    ASSERT_EQ(clothes.Worn(EClothing::Head), "None");

    Carry(home + Vec3(0, 0.1f, 0), wolf.GetCenter() + Vec3(0, 0.6f, 0), 40);
    EXPECT_EQ(clothes.Worn(EClothing::Head).rfind("Hat_Top", 0), 0u) << "the wolf wears the top hat (in its own cut)";
    w.StepSeconds(1.5f);
    EXPECT_LT(glm::distance(At(hat), home), 0.05f) << "the hat is back on its rack";
    EXPECT_NE(wolf.lastPlayedAnimation, ECharacterAnimation::Default) << "the wolf admires it";
    ExpectNoProblems();
}

TEST_F(Street, ACupFilledFromTheJugIsDrunkByThePig) {
    SceneObject& visual = *w.world.Find("Street/Home/CupShelf/Visuals");
    (void)visual;
    // Take a cup from the shelf and put it down on the pavement.
    auto& shelf = w.Get<ObjectGroup>("Street/Home/CupShelf");
    const Bounds shelfBox = shelf.sceneObject().GetComponent<Collider2D>()->bounds();
    const Vec3 spot(-2.2f, 2.0f, 0.0f);
    Input().FingerDown(0, Px(shelfBox.center));
    w.Step();
    SceneObject* cupObject = InputManager::GetMainSelectObject();
    ASSERT_TRUE(cupObject) << "the shelf hands a cup into the finger";
    ItemHoldable* cup = cupObject->GetComponent<ItemHoldable>();
    ASSERT_TRUE(cup);
    DragTo(shelfBox.center, spot, 30);
    Input().FingerUp(0, Px(spot));
    w.StepSeconds(1.5f);

    // Carry the jug up to the cup and hold it there: it tips, pours, lets go by itself when done,
    // and the cup becomes a drink.
    SceneObject& jug = *w.world.Find("Street/Home/Jug");
    const Vec3 jugFrom = At(jug) + Vec3(0, 0.3f, 0);
    Input().FingerDown(0, Px(jugFrom));
    w.Step();
    DragTo(jugFrom, At(*cupObject) + Vec3(0.4f, 0.4f, 0), 30);
    w.StepSeconds(1.0f);
    // It pours at the cup's rim, where its move put it.
    ASSERT_TRUE(jug.GetComponent<Zelvo::Game::FluidContainer>()->isBusy());
    const Bounds fill = cupObject->transform().Find("FillArea")->sceneObject().GetComponent<Collider2D>()->bounds();
    const Vec2 offset = jug.GetComponent<Zelvo::Game::FluidContainer>()->moveToEdgeOffset;
    const Vec2 edge(fill.center.x + (At(jug).x > fill.center.x ? 1 : -1) * (fill.extents.x + offset.x), fill.center.y + offset.y);
    EXPECT_LT(glm::distance(Vec2(At(jug)), edge), 0.01f);
    w.StepSeconds(3.0f);
    Input().FingerUp(0);
    w.Step();
    EXPECT_TRUE(cup->triggersDrink) << "the filled cup is a drink";

    // Give the drink to the pig: it is held in a hand and the pig drinks.
    Character& pig = CharacterNamed("Pig");
    Carry(At(*cupObject) + Vec3(0, 0.2f, 0), pig.GetCenter(), 40);
    w.Step(2);
    EXPECT_TRUE(cup->IsHeld()) << "the pig holds the cup";
    EXPECT_TRUE(pig.IsDrinking());
    ExpectNoProblems();
}

// A hat carried over a character is drawn in front of the character's head (the child must see
// it at the target), and it is what a touch there would pick.
TEST_F(Street, AHatCarriedOverACharacterIsDrawnInFrontOfItsHead) {
    SceneObject& hat = *w.world.Find("Street/Home/ClothesRack/Items/TopHat");
    Character& bird = CharacterNamed("Bird2");
    PlayTouchScript(w.world, kScripts / "hat_over_bird2.json");
    w.StepSeconds(1.5f);
    ASSERT_TRUE(hat.GetComponent<SelectableContent>()->isSelected()) << "still held";
    const SpriteRenderer& hatDrawn = *hat.GetComponent<SpriteRenderer>();
    const SpriteRenderer& head = *bird.GetNode(Zelvo::Game::ECharacterNode::Head).sceneObject().GetComponentInChildren<SpriteRenderer>();
    ASSERT_TRUE(ExtensionMethods::Intersects2D(hatDrawn.bounds(), head.bounds())) << "held over the head";
    for (const SpriteRenderer* part : bird.sceneObject().GetComponentsInChildren<SpriteRenderer>())
        EXPECT_GT(CompareDrawKeys(DrawKeyOf(hatDrawn), DrawKeyOf(*part)), 0) << part->sceneObject().Path();

    Input().FingerUp(0);
    w.StepSeconds(1.5f);
    EXPECT_FALSE(IsDrawnLifted(hat)) << "back on its hook it sorts as before";
    EXPECT_LT(CompareDrawKeys(DrawKeyOf(hatDrawn), DrawKeyOf(head)), 0);
    ExpectNoProblems();
}

// A character that stands behind the toy crate, with toys lying at its feet, is drawn in front of
// the crate's box, so a touch on it picks it up, not the crate.
TEST_F(Street, ACharacterBehindTheToyCrateCanStillBePickedUp) {
    Character& pig = CharacterNamed("Pig");
    const Bounds box = w.world.Find("Street/Home/ToyCrate")->GetComponent<Collider2D>()->bounds();
    Carry(pig.GetCenter(), Vec3(box.center.x, box.Min().y + 0.9f, 0.0f));
    w.StepSeconds(1.5f);
    ASSERT_TRUE(pig.isGrounded());
    // Where the pig and the crate's box overlap.
    const Bounds body = pig.GetCollider()->bounds();
    const Vec2 lo = glm::max(Vec2(body.Min()), Vec2(box.Min())), hi = glm::min(Vec2(body.Max()), Vec2(box.Max()));
    ASSERT_TRUE(hi.x - lo.x > 0.3f && hi.y - lo.y > 0.5f) << "the pig stands behind the crate's box";
    // Two toys from the crate put down in front of its feet.
    for (float dx : {-0.3f, 0.3f}) {
        Input().FingerDown(0, Px(box.center));
        w.Step();
        ASSERT_NE(InputManager::GetMainSelectObject(), nullptr);
        const Vec3 from = InputManager::GetMainSelectObject()->transform().position();
        DragTo(from, At(pig.sceneObject()) + Vec3(dx, -0.2f, 0), 20);
        Input().FingerUp(0);
        w.StepSeconds(1.0f);
    }

    const Vec2 mid = (lo + hi) * 0.5f;
    for (const Vec3& at : {Vec3(mid, 0.0f), Vec3(mid.x, lo.y + 0.15f, 0.0f), Vec3(mid.x, hi.y - 0.15f, 0.0f)}) {
        Input().FingerDown(0, Px(at));
        w.Step();
        EXPECT_EQ(InputManager::GetMainSelectObject(), &pig.sceneObject()) << at.x << " " << at.y;
        Input().FingerUp(0);
        w.StepSeconds(1.0f);
    }
    ExpectNoProblems();
}

// A teddy given to a character sits in its hand and stays there while the character is carried
// about, let go in the air, falls and dances.
TEST_F(Street, ATeddyInACharactersHandFollowsTheHand) {
    SceneObject& teddy = *w.world.Find("Street/Home/Teddy");
    Character& wolf = CharacterNamed("Wolf");
    Carry(At(teddy) + Vec3(0, 0.3f, 0), wolf.GetCenter(), 40);
    w.StepSeconds(1.0f);
    ASSERT_TRUE(teddy.GetComponent<ItemHoldable>()->IsHeld());
    Transform* hand = teddy.transform().parent();
    ASSERT_NE(hand, nullptr);
    const Vec3 offset = At(teddy) - hand->position();
    EXPECT_LT(glm::length(Vec2(offset)), 0.4f) << "where its hold settings put it, not half a unit away";
    // It moves with the hand as long as it keeps its place in it.
    const Vec3 local = teddy.transform().localPosition();
    auto away = [&] { return glm::distance(teddy.transform().localPosition(), local); };

    // Taken by the head, up in a few frames, let go: the wolf falls back to the floor.
    const Vec3 from(wolf.GetCenter().x, wolf.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
    const Vec3 to = from + Vec3(-1.0f, 1.5f, 0);
    Input().FingerDown(0, Px(from));
    w.Step();
    float worst = 0.0f;
    for (int i = 1; i <= 6; ++i) {
        Input().FingerMove(0, Px(from + (to - from) * (i / 6.0f)));
        w.Step();
        worst = std::max(worst, away());
    }
    ASSERT_EQ(InputManager::GetMainSelectObject(), &wolf.sceneObject());
    Input().FingerUp(0, Px(to));
    for (int i = 0; i < 120; ++i) {
        w.Step();
        worst = std::max(worst, away());
    }

    ASSERT_TRUE(wolf.isGrounded());
    wolf.PlayAnimation(ECharacterAnimation::Dance_5);
    for (int i = 0; i < 120; ++i) {
        w.Step();
        worst = std::max(worst, away());
    }
    EXPECT_TRUE(teddy.GetComponent<ItemHoldable>()->IsHeld());
    EXPECT_EQ(teddy.transform().parent(), hand);
    EXPECT_LT(worst, 0.02f) << "the teddy stays where it sits in the hand";
    ExpectNoProblems();
}

// An item given to a hand is no longer the finger's: once it leaves the hand again it falls and
// lies still, and no other finger drags it anywhere.
TEST_F(Street, AnItemThatLeavesAHandIsHeldByNoFinger) {
    Character& pig = CharacterNamed("Pig");
    std::vector<std::pair<SceneObject*, Vec3>> resting;
    for (const char* name : {"Teddy", "Guitar", "IceCream"}) {
        SCOPED_TRACE(name);
        SceneObject& item = *w.world.Find(std::string("Street/Home/") + name);
        auto& draggable = *item.GetComponent<Zelvo::Core::PhysicsDraggable>();
        auto& body = *item.GetComponent<PhysicsObject>();
        // Taken where a touch picks it (what is drawn in front of it covers the rest).
        const Bounds b = item.GetComponent<Collider2D>()->bounds();
        Vec3 grip = b.center;
        for (float up : {0.1f, 0.5f, 0.9f}) {
            const Vec3 p(b.center.x, b.Min().y + up * b.Size().y, 0.0f);
            if (InputManager::HitTest(Vec2(p)) == &item.transform()) {
                grip = p;
                break;
            }
        }
        Carry(grip, pig.GetCenter(), 30);
        w.Step(2);
        ASSERT_TRUE(item.GetComponent<ItemHoldable>()->IsHeld());
        EXPECT_FALSE(draggable.isReady) << "the finger that let go is up";
        EXPECT_FALSE(body.isRemoteControlled());

        // Taken out of the hand and put down on the pavement, away from the characters.
        const float x = name[0] == 'T' ? -3.05f : name[0] == 'G' ? 3.9f : 4.6f;
        Carry(item.GetComponent<Collider2D>()->bounds().center, Vec3(x, 0.25f, 0.0f), 30);
        w.StepSeconds(2.0f);
        EXPECT_FALSE(item.GetComponent<ItemHoldable>()->IsHeld());
        EXPECT_FALSE(draggable.isReady);
        EXPECT_FALSE(body.isRemoteControlled());
        resting.emplace_back(&item, At(item));
    }
    // Another finger drags across the sky, beginning on nothing: the street scrolls, the things
    // lying on it stay where they are.
    Carry(Vec3(-2.0f, 10.0f, 0.0f), Vec3(2.0f, 10.5f, 0.0f), 20);
    w.Step(5);
    for (const auto& [item, rest] : resting)
        EXPECT_LT(glm::distance(At(*item), rest), 1e-3f) << item->name << ": only a finger on it moves it";
    ExpectNoProblems();
}
