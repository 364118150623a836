// The street props on small scenes: balloons from the seller flying away and given to a character,
// the mailbox's mail, the traffic sign flipping as it is grabbed by its top, and the broom's strokes
// and its way back to its resting place; and a balloon's journey on the real street.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "contents/ObjectGroup.h"
#include "input/InputManager.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsObject.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "venues/street/Balloon.h"
#include "venues/street/Broom.h"
#include "venues/street/Mailbox.h"
#include "venues/street/TrafficSign.h"

using namespace Zelvo::Platform;
using Zelvo::Core::InputManager;
using Zelvo::Core::ObjectGroup;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::Balloon;
using Zelvo::Game::BalloonAudio;
using Zelvo::Game::Broom;
using Zelvo::Game::Character;
using Zelvo::Game::ItemHoldable;
using Zelvo::Game::Mailbox;
using Zelvo::Testing::TestWorld;

namespace {

// The street's camera, input mask and floor band, an effect player, and what a test adds.
std::string Scene(const std::string& things) {
    return R"({"objects": [
      {"name": "Camera", "transform": {"position": [0, 4.6, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Input", "components": [{"type": "InputManager", "inputMask": 4294966267}]},
      {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "source"},
         "clips": ["GenericGrab", "GenericDrop", "CharacterGrab", "CharacterDrop", "CharacterPickupItem"]}],
       "children": [{"name": "Source", "id": "source", "components": [{"type": "AudioSource"}]}]},
      {"name": "Room", "layer": 2, "transform": {"position": [0, 2, 0]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [40, 4]}, {"type": "PhysicsRoom"}]},
      )" + things + "]}";
}

struct Props : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};
    Vec3 finger_{0.0f};

    void Load(const std::string& things) {
        Physics2D::LoadContentSettings();
        w.Load(Scene(things));
        w.Step(5);
    }
    void Down(Vec3 at) {
        finger_ = at;
        hands.Input().FingerDown(0, DoorTest::Hands::Px(at));
        w.Step();
    }
    // The finger along to `to` in `frames` even steps.
    void MoveTo(Vec3 to, int frames) {
        const Vec3 from = finger_;
        for (int i = 1; i <= frames; ++i) {
            finger_ = from + (to - from) * (static_cast<float>(i) / frames);
            hands.Input().FingerMove(0, DoorTest::Hands::Px(finger_));
            w.Step();
        }
    }
    void Up() {
        hands.Input().FingerUp(0, DoorTest::Hands::Px(finger_));
        w.Step();
    }
    void NoProblems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

// ---- Balloons -----------------------------------------------------------------------------------

struct Balloons : Props {
    ObjectGroup* bunch = nullptr;
    void SetUp() override {
        Load(R"({"template": "templates/street/balloon_seller.json", "transform": {"position": [-2, 3.1, 0]}},
                {"template": "templates/characters/Wolf.json", "transform": {"position": [3, 1, 0]}},
                {"template": "templates/holdables/guitar.json", "transform": {"position": [6, 1, 0]}})");
        bunch = &w.Get<ObjectGroup>("BalloonSeller");
    }
    SceneObject& Visual(const std::string& colour) { return w.Object("BalloonSeller/Bunch/" + colour); }
    // A touch on the balloon of that colour in the bunch: the finger holds a copy of it.
    Balloon& Take(const std::string& colour) {
        const Transform& v = Visual(colour).transform();
        Down(v.position() + v.up() * 2.0f);
        SceneObject* held = InputManager::GetMainSelectObject();
        EXPECT_TRUE(held && held->GetComponent<Balloon>()) << "the finger holds a balloon";
        EXPECT_EQ(held ? held->name : "", "Balloon" + colour) << "the one touched";
        return *held->GetComponent<Balloon>();
    }
    Character& Wolf() { return w.Get<Character>("WolfContainer/Wolf"); }
};

// Let go, the balloon rises ever faster (each frame its rise grows by (rise + acceleration) x frame
// time), leaves the top of the view, stays while its flying sound plays and is then gone; meanwhile
// the bunch lacks it, and then has it again. Caught on the way up, it stops and stays with the finger.
TEST_F(Balloons, ALetGoBalloonRisesEverFasterAndOnceGoneAboveTheViewTheSellerHasItAgain) {
    Balloon& balloon = Take("Red");
    const Handle<SceneObject> flying(&balloon.sceneObject());
    EXPECT_FALSE(Visual("Red").activeSelf()) << "the bunch hands that balloon out";
    MoveTo(finger_ + Vec3(1.5f, -0.5f, 0), 20);
    Up();
    ASSERT_TRUE(balloon.isFree);
    ASSERT_TRUE(balloon.ControlsFlight()) << "it flies under its own, shared control";
    ASSERT_TRUE(balloon.audioSource->isPlaying()) << "with its flying sound";

    // Caught again a few frames later: it stops and goes along with the finger; let go, off again.
    w.Step(6);
    Down(balloon.transform().position() + Vec3(0, 1.9f, 0));
    ASSERT_EQ(InputManager::GetMainSelectObject(), &balloon.sceneObject());
    EXPECT_FALSE(balloon.isFree);
    EXPECT_FALSE(balloon.audioSource->isPlaying());
    const float caughtAt = balloon.transform().position().y;
    MoveTo(finger_ + Vec3(0.5f, 0, 0), 10);
    EXPECT_NEAR(balloon.transform().position().y, caughtAt, 0.05f) << "held, it does not rise";
    Up();
    ASSERT_TRUE(balloon.isFree);

    const float dt = w.frameTime;
    float expected = 0.0f, lastY = balloon.transform().position().y;
    bool everFaster = true;
    int frames = 0;
    while (flying && !balloon.isDying && frames < 120) {
        w.Step();
        ++frames;
        if (balloon.isDying) break;
        expected += (expected + balloon.acceleration) * dt;
        EXPECT_NEAR(balloon.speed, expected, 1e-4f) << "frame " << frames;
        everFaster &= balloon.transform().position().y >= lastY;
        lastY = balloon.transform().position().y;
    }
    EXPECT_TRUE(everFaster);
    ASSERT_TRUE(balloon.isDying) << "it left the view after " << frames << " frames";
    EXPECT_GT(frames, 20) << "slow at first";
    EXPECT_GE(Camera::Main()->WorldToViewportPoint(balloon.transform().position()).y, 1.0f);
    EXPECT_FALSE(Visual("Red").activeSelf()) << "not back before it is gone";
    ASSERT_TRUE(balloon.audioSource->isPlaying()) << "its sound still plays";
    while (flying && balloon.audioSource->isPlaying()) w.Step();
    w.Step();
    EXPECT_FALSE(flying) << "gone once its sound has ended";
    EXPECT_TRUE(Visual("Red").activeSelf()) << "the seller has it again";
    EXPECT_TRUE(bunch->IsFull());
    Take("Red");
    EXPECT_FALSE(Visual("Red").activeSelf()) << "and hands it out again";
    NoProblems();
}

// Given to a character the balloon stays in its hand; pushed out of the hand by another item (the
// guitar takes both hands) it flies away.
TEST_F(Balloons, ABalloonGivenToACharacterStaysAndFliesOffWhenAnotherItemPushesItOut) {
    Balloon& balloon = Take("Blue");
    const Handle<SceneObject> flying(&balloon.sceneObject());
    MoveTo(Wolf().GetCenter(), 30);
    Up();
    w.Step(2);
    ItemHoldable& holdable = *balloon.sceneObject().GetComponent<ItemHoldable>();
    ASSERT_TRUE(holdable.IsHeld()) << "the wolf holds the balloon";
    EXPECT_FALSE(balloon.isFree);
    const Vec3 inHand = balloon.transform().position();
    w.StepSeconds(2.0f);
    EXPECT_LT(glm::distance(balloon.transform().position(), inHand), 0.05f) << "it does not rise from the hand";
    EXPECT_GT(std::abs(balloon.transform().rotation().w), 0.9999f) << "it floats upright on its string";
    EXPECT_FALSE(balloon.audioSource->isPlaying());

    SceneObject& guitar = w.Object("Guitar");
    Down(guitar.transform().position() + Vec3(0, 0.3f, 0));
    MoveTo(Wolf().GetCenter(), 30);
    Up();
    w.Step(2);
    ASSERT_TRUE(guitar.GetComponent<ItemHoldable>()->IsHeld());
    EXPECT_FALSE(holdable.IsHeld());
    EXPECT_TRUE(balloon.isFree) << "pushed out, it flies away";
    EXPECT_TRUE(balloon.audioSource->isPlaying());
    const float from = balloon.transform().position().y;
    w.Step(30);
    EXPECT_GT(balloon.transform().position().y, from + 1.0f);
    for (int i = 0; i < 300 && flying; ++i) w.Step();
    EXPECT_FALSE(flying);
    EXPECT_TRUE(Visual("Blue").activeSelf());
    NoProblems();
}

// ---- The mailbox --------------------------------------------------------------------------------

struct Mail : Props {
    Mailbox* box = nullptr;
    void SetUp() override {
        Load(R"({"template": "templates/street/mailbox.json", "transform": {"position": [0, 3.1, 0]}})");
        box = &w.Get<Mailbox>("Mailbox");
    }
    // On the box, clear of the mail's touch area.
    Vec3 BoxPoint() { return box->centerNode->position() + Vec3(0.42f, 0.45f, 0); }
    void TapBox() {
        Down(BoxPoint());
        Up();
    }
    // The mail on offer, taken a long way out (it closes the box).
    void TakeOut() {
        Transform* mail = box->activeObject.Get();
        ASSERT_TRUE(mail);
        mail->setPosition(mail->position() + Vec3(2.5f, -1.0f, 0));
        w.Step();
        ASSERT_FALSE(box->IsOpen());
    }
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        for (const auto& h : box->objects.GetQueue()) out.push_back(h->name);
        return out;
    }
    std::string OnOffer() { return box->activeObject ? box->activeObject->sceneObject().name : std::string("(none)"); }
};

// The first opening offers the present; later ones the queue's mail in order, the present among
// them again once the queue has been refilled. A second tap on the open box does nothing.
TEST_F(Mail, TheFirstOpeningOffersThePresentAndLaterOnesTheQueueInOrder) {
    TapBox();
    ASSERT_TRUE(box->IsOpen());
    EXPECT_EQ(OnOffer(), "Present");
    EXPECT_TRUE(box->activeObject->sceneObject().activeSelf());
    EXPECT_EQ(box->activeObject->parent(), &w.Object("Mailbox/Mail").transform()) << "it waits in the box";
    const Transform* first = box->activeObject.Get();
    TapBox();
    EXPECT_EQ(box->activeObject.Get(), first) << "a second tap does nothing";
    EXPECT_EQ(w.Object("Mailbox/Mail").transform().childCount(), 5) << "no second piece of mail";
    TakeOut();

    const std::vector<std::string> rest = Queued();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(std::set<std::string>(rest.begin(), rest.end()), (std::set<std::string>{"Letter", "LetterBlue", "Parcel"}));
    for (const std::string& name : rest) {
        TapBox();
        EXPECT_EQ(OnOffer(), name);
        TakeOut();
    }
    std::set<std::string> second;
    for (int i = 0; i < 4; ++i) {
        TapBox();
        second.insert(OnOffer());
        TakeOut();
    }
    EXPECT_EQ(second, (std::set<std::string>{"Letter", "LetterBlue", "Parcel", "Present"}));
    NoProblems();
}

// The mail taken out by the finger: less than closeDistance from the centre the box stays open,
// further out it closes (with its sound); mail that is gone before it was taken out closes it too.
TEST_F(Mail, TakingTheMailOutClosesTheBoxMovingItLessKeepsItOpen) {
    TapBox();
    Transform& mail = *box->activeObject;
    EXPECT_TRUE(DoorTest::Playing(w.Object("Audio"), "MailboxOpen"));
    Down(mail.position() + Vec3(0, 0.15f, 0));
    ASSERT_EQ(InputManager::GetMainSelectObject(), &mail.sceneObject());
    MoveTo(finger_ + Vec3(0.5f, -0.3f, 0), 10);
    EXPECT_TRUE(box->IsOpen()) << "moved " << glm::distance(Vec2(mail.position()), Vec2(box->centerNode->position()));
    MoveTo(finger_ + Vec3(0.6f, -0.8f, 0), 10);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->activeObject);
    EXPECT_TRUE(DoorTest::Playing(w.Object("Audio"), "MailboxClose"));
    Up();

    TapBox();
    ASSERT_TRUE(box->IsOpen());
    w.world.Destroy(box->activeObject->sceneObject());
    w.Step(2);
    EXPECT_FALSE(box->IsOpen()) << "nothing holds it open any more";
    NoProblems();
}

// Mail does not pile up without end: beyond maxLooseMail pieces lying about, opening the box takes
// back the oldest one lying unused, never one in use (in a hand).
TEST_F(Mail, AtMostMaxLooseMailPiecesLieAbout) {
    box->maxLooseMail = 3;
    SceneObject& hand = w.Create("Hand");
    hand.AddComponent<PhysicsObject>();  // a hand is part of a body
    TapBox();
    const Handle<SceneObject> inHand(&box->activeObject->sceneObject());
    TakeOut();
    inHand->transform().SetParent(&hand.transform(), true);
    std::vector<Handle<SceneObject>> lying;
    for (int i = 0; i < 5; ++i) {
        TapBox();
        lying.emplace_back(&box->activeObject->sceneObject());
        TakeOut();
        w.Step(10);
    }
    EXPECT_TRUE(inHand) << "the one in the hand is kept";
    std::vector<bool> kept;
    for (const auto& h : lying) kept.push_back(static_cast<bool>(h));
    EXPECT_EQ(kept, (std::vector<bool>{false, false, false, true, true})) << "the oldest ones went";
    NoProblems();
}

// ---- The traffic sign ---------------------------------------------------------------------------

struct Sign : Props {
    void SetUp() override {
        Load(R"({"template": "templates/street/traffic_sign.json", "transform": {"position": [0, 2, 0]}})");
    }
    SceneObject& TheSign() { return w.Object("TrafficSign"); }
    Transform& Plate() { return w.Object("TrafficSign/Top/Plate").transform(); }
};

// Grabbed by its top the plate flips, and the drag carries the whole sign; grabbed by its post the
// sign is only dragged; the top again flips it back.
TEST_F(Sign, GrabbedByItsTopThePlateFlipsAndTheDragCarriesTheWholeSign) {
    struct Case {
        float grabHeight;  // above the sign's foot
        float scaleX;      // the plate's afterwards
    };
    const float plate = Plate().position().y - TheSign().transform().position().y;
    for (const Case& c : {Case{plate, -1.0f}, Case{0.8f, -1.0f}, Case{plate, 1.0f}}) {
        SCOPED_TRACE(c.grabHeight);
        const Vec3 start = TheSign().transform().position();
        Down(Vec3(start.x, start.y + c.grabHeight, 0));
        EXPECT_EQ(InputManager::GetMainSelectObject(), &TheSign());
        EXPECT_FLOAT_EQ(Plate().localScale().x, c.scaleX);
        MoveTo(finger_ + Vec3(1.0f, 0, 0), 12);
        Up();
        w.Step(40);
        // (The drag step of the frame the finger lets go may not reach the physics step.)
        EXPECT_NEAR(TheSign().transform().position().x, start.x + 1.0f, 0.1f) << "the whole sign went along";
        EXPECT_NEAR(Plate().position().x, TheSign().transform().position().x, 1e-4f);
        EXPECT_TRUE(TheSign().GetComponent<PhysicsObject>()->isGrounded());
    }
    NoProblems();
}

// ---- The broom ----------------------------------------------------------------------------------

struct Brooms : Props {
    Broom* broom = nullptr;
    void SetUp() override {
        Load(R"({"template": "templates/street/broom.json", "transform": {"position": [0, 2, 0]}})");
        broom = &w.Get<Broom>("BroomCorner/Broom");
    }
    bool Plays(const char* state) { return broom->animator->GetCurrentStateInfo(0).IsName(state); }
};

// Quick drag steps along the ground stroke to their side, one stroke at a time; slow ones do not.
// Let go, the broom glides back to its resting place and stands there on the ground.
TEST_F(Brooms, StrokesGoToTheSideOfTheDragAndLetGoTheBroomReturnsToItsPlace) {
    const Vec3 home = w.Object("BroomCorner/Rest").transform().position();
    Down(broom->transform().position() + Vec3(0, 0.9f, 0));
    ASSERT_EQ(InputManager::GetMainSelectObject(), &broom->sceneObject());
    EXPECT_TRUE(broom->physicsObject->isGrounded()) << "it is not lifted";
    MoveTo(finger_ + Vec3(0.3f, 0, 0), 10);  // 0.03 a frame: too slow to stroke
    EXPECT_TRUE(Plays("Broom_Normal"));
    MoveTo(finger_ + Vec3(0.8f, 0, 0), 8);
    EXPECT_TRUE(Plays("Broom_Right"));
    MoveTo(finger_ + Vec3(-0.3f, 0, 0), 3);
    EXPECT_TRUE(Plays("Broom_Right")) << "a stroke plays to its end";
    w.StepSeconds(0.5f);
    EXPECT_TRUE(Plays("Broom_Normal"));
    MoveTo(finger_ + Vec3(-2.4f, -0.6f, 0), 16);
    EXPECT_TRUE(Plays("Broom_Left"));
    const Vec3 away = broom->transform().position();
    ASSERT_GT(glm::distance(Vec2(away), Vec2(home)), 0.5f);
    Up();
    EXPECT_TRUE(broom->IsReturning());
    EXPECT_TRUE(Plays("Broom_Normal"));
    w.StepSeconds(1.0f);
    const Vec3 halfWay = broom->transform().position();
    EXPECT_GT(glm::distance(Vec2(halfWay), Vec2(away)), 0.2f);
    EXPECT_GT(glm::distance(Vec2(halfWay), Vec2(home)), 0.2f);
    w.StepSeconds(1.1f);
    EXPECT_FALSE(broom->IsReturning());
    // (Let go onto the floor, a body sags by one engine step of gravity, 0.004, before it rests.)
    EXPECT_LT(glm::distance(Vec2(broom->transform().position()), Vec2(home)), 0.01f);
    EXPECT_TRUE(broom->physicsObject->isGrounded());
    EXPECT_FALSE(broom->physicsObject->isRemoteControlled()) << "nothing holds it any more";
    w.Step(30);
    EXPECT_LT(glm::distance(Vec2(broom->transform().position()), Vec2(home)), 0.01f) << "it stays there";
    NoProblems();
}

// Caught on its way back, the broom stays with the finger (and goes back again when let go).
TEST_F(Brooms, CaughtOnItsWayBackTheBroomStaysWithTheFinger) {
    const Vec3 home = w.Object("BroomCorner/Rest").transform().position();
    Down(broom->transform().position() + Vec3(0, 0.9f, 0));
    MoveTo(finger_ + Vec3(2.0f, 0, 0), 12);
    Up();
    w.StepSeconds(0.5f);
    ASSERT_TRUE(broom->IsReturning());
    Down(broom->transform().position() + Vec3(0, 0.9f, 0));
    EXPECT_FALSE(broom->IsReturning());
    ASSERT_EQ(InputManager::GetMainSelectObject(), &broom->sceneObject());
    const float offset = finger_.x - broom->transform().position().x;
    MoveTo(finger_ + Vec3(1.0f, 0.3f, 0), 10);
    w.Step(3);
    EXPECT_NEAR(broom->transform().position().x, finger_.x - offset, 0.05f) << "it follows the finger";
    Up();
    w.StepSeconds(2.1f);
    EXPECT_LT(glm::distance(Vec2(broom->transform().position()), Vec2(home)), 0.01f);
    NoProblems();
}


// The street shifted back towards the origin while the broom is on its way home (everything moves
// by the same offset): the broom goes on from where the shift put it, and ends at its place.
TEST_F(Brooms, AStreetShiftedOnItsWayHomeStillBringsTheBroomToItsPlace) {
    Down(broom->transform().position() + Vec3(0, 0.9f, 0));
    MoveTo(finger_ + Vec3(2.0f, 0, 0), 12);
    Up();
    w.StepSeconds(0.5f);
    ASSERT_TRUE(broom->IsReturning());
    Transform& corner = w.Object("BroomCorner").transform();
    const Vec3 shift(-10.0f, 0, 0);
    const Vec3 before = broom->transform().position();
    corner.setPosition(corner.position() + shift);
    w.Step();
    EXPECT_LT(glm::distance(Vec2(broom->transform().position()), Vec2(before + shift)), 0.1f) << "no jump back";
    w.StepSeconds(1.7f);
    const Vec3 home = w.Object("BroomCorner/Rest").transform().position();
    EXPECT_FALSE(broom->IsReturning());
    EXPECT_LT(glm::distance(Vec2(broom->transform().position()), Vec2(home)), 0.01f);
    NoProblems();
}

// ---- On the real street -------------------------------------------------------------------------

// On the Square: a balloon taken from the seller and let go flies up and is gone above the screen,
// and the seller has it again.
TEST(StreetPropsJourney, ABalloonLetGoOnTheSquareFliesOffAboveTheScreenAndTheSellerHasItAgain) {
    TestWorld w;
    DoorTest::Hands hands{w};
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(w.world, "street");
    w.Step(30);
    auto sellers = w.Object("Street").GetComponentsInChildren<BalloonAudio>();
    ASSERT_EQ(sellers.size(), 1u);
    SceneObject& seller = sellers.front()->sceneObject();
    EXPECT_EQ(seller.parent()->name, "Square");
    hands.ViewTo(seller.transform().position().x);
    ObjectGroup& bunch = *seller.GetComponent<ObjectGroup>();
    SceneObject& yellow = seller.transform().Find("Bunch/Yellow")->sceneObject();

    const Vec3 at = yellow.transform().position() + yellow.transform().up() * 2.0f;
    hands.Input().FingerDown(0, DoorTest::Hands::Px(at));
    w.Step();
    SceneObject* taken = InputManager::GetMainSelectObject();
    ASSERT_TRUE(taken && taken->GetComponent<Balloon>()) << "the seller hands a balloon into the finger";
    const Handle<SceneObject> balloon(taken);
    EXPECT_FALSE(yellow.activeSelf());
    const Vec3 to = at + Vec3(2.0f, -1.0f, 0);
    for (int i = 1; i <= 20; ++i) {
        hands.Input().FingerMove(0, DoorTest::Hands::Px(at + (to - at) * (i / 20.0f)));
        w.Step();
    }
    hands.Input().FingerUp(0, DoorTest::Hands::Px(to));
    w.Step();

    bool aboveTheScreen = false;
    for (int i = 0; i < 300 && balloon; ++i) {
        aboveTheScreen |= Camera::Main()->WorldToViewportPoint(balloon->transform().position()).y > 1.0f;
        w.Step();
    }
    EXPECT_TRUE(aboveTheScreen) << "it flew up out of the view";
    EXPECT_FALSE(balloon) << "and is gone";
    EXPECT_TRUE(yellow.activeSelf()) << "the seller has it again";
    EXPECT_TRUE(bunch.IsFull());
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}

}  // namespace
