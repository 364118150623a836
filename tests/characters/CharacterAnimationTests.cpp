// The animation helpers: dances on a character and on a plain animator, blinking eyelids, the
// seat that closes the eyes and the one that draws the hands, tap-to-play, the idle queue and
// particles switched by animation events.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterAnimation.h"
#include "characters/SeatsForCharacters.h"
#include "input/InputManager.h"
#include "items/ItemHoldableDropTarget.h"
#include "platform/animation/AnimationClip.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using Game::Blink;
using Game::Character;
using Game::ECharacterAnimation;
using A = ECharacterAnimation;

// The path comes from __FILE__, so it is fixed when the test is compiled, and the touch scripts
// must still lie in the journey folder beside this source file when the test runs.
const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "journey";

// Registers the parsed clip under the name that the "clip" fields of the scene JSON use. The tests
// below add their clips before loading the scene whose animator states refer to them.
void AddClip(const std::string& name, const std::string& json) {
    AnimationClips::Add(name, ParseAnimationClip(json, name + ".json"));
}

// Builds the text of a clip that has a length and events but moves nothing, as its track list is
// empty. The events string is pasted in unquoted, so it must itself be a valid JSON array.
// Clip(0.5f, false) gives a length of 0.500000, loop false and an empty event list.
std::string Clip(float length, bool loop, const std::string& events = "[]") {
    return R"({"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "tracks": [], "events": )" + events + "}";
}

// The five characters of the character scene, with the wolf dancing.
struct DanceWorld {
    TestWorld w;
    Character* wolf = nullptr;
    Game::DanceController* dance = nullptr;
    // The order matters: the physics settings are in place before the scene is loaded, and two
    // frames pass before the wolf is looked up and given its dances. The dance controller is added
    // here rather than by the scene, so the list of three dances set below is the one the tests
    // count on.
    DanceWorld() {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "characters");
        w.Step(2);
        wolf = &w.Get<Character>("WolfContainer/Wolf");
        dance = wolf->sceneObject().AddComponent<Game::DanceController>();
        dance->animations = {A::Dance_1, A::Dance_2, A::Dance_3};
    }
};

}  // namespace

// No touch is involved here: the test calls the controller directly and steps one frame before
// looking at the animation. StopDancing has three effects to undo, all checked: the dance itself,
// the ban on eating, and the override that turns a request for Default into the current dance.
TEST(DanceController, StartsAtTheFirstDanceReplaysTheCurrentOneAndStopsBackToDefault) {
    DanceWorld d;
    Character& wolf = *d.wolf;
    d.dance->StartDancing();
    d.w.Step();
    EXPECT_TRUE(wolf.IsAnimationPlaying(A::Dance_1));
    EXPECT_FALSE(wolf.canEat);
    // NextAnimation moves from Dance_1 to Dance_2. The StartDancing that follows must neither
    // advance to Dance_3 nor fall back to Dance_1.
    d.dance->NextAnimation();
    d.dance->StartDancing();  // twice in a row: the current dance again
    d.w.Step();
    EXPECT_TRUE(wolf.IsAnimationPlaying(A::Dance_2));
    wolf.PlayAnimation(A::Default);
    d.w.Step();
    EXPECT_TRUE(wolf.IsAnimationPlaying(A::Dance_2)) << "the dance stands in for Default";

    d.dance->StopDancing();
    d.w.Step();
    EXPECT_TRUE(wolf.IsAnimationPlaying(A::Default));
    EXPECT_TRUE(wolf.canEat);
    EXPECT_FALSE(wolf.overrideDefaultAnim.has_value());
    d.dance->StartDancing();
    d.w.Step();
    EXPECT_TRUE(wolf.IsAnimationPlaying(A::Dance_1)) << "after stopping it starts over";
}

TEST(DanceController, PickedUpAndLetGoTheDancerFallsLandsAndOnceIdleDancesTheNextDance) {
    DanceWorld d;
    Character& wolf = *d.wolf;
    d.dance->StartDancing();
    // Holds the names of the animations in the order they appear. A name is added only when it
    // differs from the last one, so a state that lasts many frames is listed once, while a return
    // to it after another state would be listed again.
    std::vector<std::string> seen;
    PlayTouchScript(d.w.world, kScripts / "pick_wolf.json");
    for (int frame = 0; frame < 4 * 60; ++frame) {
        d.w.Step();
        for (A a : {A::Dance_1, A::Dance_2, A::Pickup, A::Fall, A::Land, A::Default})
            if (wolf.IsAnimationPlaying(a) && (seen.empty() || seen.back() != EnumTableFor<A>().NameOf(static_cast<int>(a))))
                seen.push_back(EnumTableFor<A>().NameOf(static_cast<int>(a)));
    }
    // Comparing the whole list also rules out a skipped or repeated step among the six animations
    // watched. Default has to appear between Land and Dance_2, which shows that the next dance
    // waits until the wolf is idle.
    EXPECT_EQ(seen, (std::vector<std::string>{"Dance_1", "Pickup", "Fall", "Land", "Default", "Dance_2"}));
    EXPECT_TRUE(d.dance->isDancing);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(d.w.log.Problems().empty()) << d.w.log.Problems().front();
}

TEST(Blink, EveryCharacterBlinksNowAndThenWithItsEyelidsOverItsEyes) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "characters");
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"}) {
        SCOPED_TRACE(name);
        auto& blink = w.Get<Blink>(std::string(name) + "Container/" + name);
        // An assertion rather than an expectation: the first character without an eyelid ends the
        // test.
        ASSERT_TRUE(blink.eyeLid);
        EXPECT_FALSE(blink.IsClosed()) << "open to begin with";
    }
    // closedFrames adds up the frames with closed eyes, while blinks counts only the changes from
    // open to closed. The sequence open, closed, closed, open, closed gives three closed frames
    // but two blinks.
    int closedFrames = 0, blinks = 0;
    bool wasClosed = false;
    auto& wolfBlink = w.Get<Blink>("WolfContainer/Wolf");
    for (int frame = 0; frame < 20 * 60; ++frame) {
        w.Step();
        const bool closed = wolfBlink.IsClosed();
        closedFrames += closed;
        blinks += closed && !wasClosed;
        wasClosed = closed;
    }
    // Over 1200 frames there must be at least three separate blinks, yet fewer than 120 closed
    // frames. The first bound catches eyelids that never move, the second eyelids that stay shut.
    EXPECT_GE(blinks, 3) << "now and then";
    EXPECT_LT(closedFrames, 20 * 60 / 10) << "eyes open most of the time";
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST(EyesControl, ACharacterSeatedOnAnEyeClosingSeatClosesItsEyesAndOpensThemWhenLifted) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "seats_journey");
    auto& bench = w.Get<Game::SeatsForCharacters>("Bench");
    // The bench gets its eye control before the wolf sits down, so the closing is brought about by
    // the act of sitting.
    auto* eyes = bench.sceneObject().AddComponent<Game::EyesControl>();
    eyes->closeEyes = true;
    auto& wolf = w.Get<Character>("WolfContainer/Wolf");
    auto& blink = w.Get<Blink>("WolfContainer/Wolf");

    PlayTouchScript(w.world, kScripts / "sit_wolf.json");
    w.StepSeconds(2.5f);
    // The remaining checks mean nothing unless the script has really seated the wolf, so the test
    // ends here if it has not.
    ASSERT_FALSE(wolf.IsFree()) << "seated";
    // A single open frame among the 480 turns this false for good. The span is long so that
    // ordinary blinking, if it were still running, would get the chance to open the eyes.
    bool alwaysClosed = true;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        w.Step();
        alwaysClosed = alwaysClosed && blink.IsClosed();
    }
    EXPECT_TRUE(alwaysClosed) << "asleep while seated";

    eyes->ChangeState(false);  // the seat's switch: awake in place
    w.Step();
    EXPECT_FALSE(blink.IsClosed());
    // Closing is checked without a step in between, so ChangeState(true) has to act on the sitter
    // at once and not on the next frame.
    eyes->ChangeState(true);
    EXPECT_TRUE(blink.IsClosed());

    PlayTouchScript(w.world, kScripts / "pick_seated_wolf.json");
    w.Step(10);
    EXPECT_TRUE(wolf.IsFree());
    EXPECT_FALSE(blink.IsClosed()) << "lifted, it opens its eyes";
    // Opening the eyes is not enough after the lift: blinking, which the seat had overridden, must
    // start again by itself within eight seconds.
    bool blinkedAgain = false;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        w.Step();
        blinkedAgain = blinkedAgain || blink.IsClosed();
    }
    EXPECT_TRUE(blinkedAgain);
}

TEST(HandsSeat, DrawsTheSittersFreeHandsInItsLookAndFollowsItsHands) {
    Physics2D::LoadContentSettings();
    // Each case says what the sitter holds on sitting down and which of the car's hands should
    // then be drawn. An item in the left hand that shows Both hides the two of them; an item in
    // the right hand hides only the right.
    struct Case {
        const char* what;
        Game::EHand inLeft;  // Any: nothing held
        bool inRight;
        bool left, right;  // hands drawn
    };
    for (const Case c : {Case{"empty hands", Game::EHand::Any, false, true, true},
                         Case{"a two-handed item", Game::EHand::Both, false, false, false},
                         Case{"something in the right", Game::EHand::Any, true, true, false}}) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        // Both of the car's hands start with a Bird1 label although a wolf will sit there, so the
        // later label check can pass only if the seat takes over the sitter's look.
        w.Load(R"({"objects": [
            {"template": "templates/characters/Wolf.json", "transform": {"position": [5, 0, 0]}},
            {"name": "Car", "components": [{"type": "Seats", "seats": [{"ref": "seat"}]},
                                           {"type": "Hands", "checkHoldables": true, "resolvers": [{"ref": "l"}, {"ref": "r"}]}],
             "children": [{"name": "Seat", "id": "seat"},
               {"name": "Hand_left", "components": [{"type": "SpriteRenderer"},
                  {"type": "SpriteResolver", "id": "l", "category": "character_hand", "label": "Bird1_Hand_Default"}]},
               {"name": "Hand_right", "components": [{"type": "SpriteRenderer"},
                  {"type": "SpriteResolver", "id": "r", "category": "character_hand", "label": "Bird1_Hand_Default"}]}]}]})");
        w.Step();
        auto& wolf = w.Get<Character>("WolfContainer/Wolf");
        auto& target = *wolf.GetComponent<Game::ItemHoldableDropTarget>();
        SceneObject& left = w.Object("Car/Hand_left");
        SceneObject& right = w.Object("Car/Hand_right");
        EXPECT_FALSE(left.activeSelf() || right.activeSelf()) << "hidden while the seat is free";
        // Puts an item straight under the hand's node without raising OnHandUpdated. Since this
        // happens before the seat is taken, the seat has to find the item for itself when the wolf
        // sits down.
        auto hold = [&](Transform* node, Game::EHand showHand) {
            SceneObject& item = w.Create("Item", node);
            item.AddComponent<Game::ItemHoldable>()->showHand = showHand;
        };
        if (c.inLeft != Game::EHand::Any) hold(target.GetHand(true), c.inLeft);
        if (c.inRight) hold(target.GetHand(false), Game::EHand::Right);

        auto& seats = w.Get<Core::Seats>("Car");
        // The expectations that follow run without a step, so the hands must be updated within the
        // call that occupies the seat.
        seats.OccupySeat(&w.Object("Car/Seat").transform(), wolf.transform());
        EXPECT_EQ(left.activeSelf(), c.left);
        EXPECT_EQ(right.activeSelf(), c.right);
        EXPECT_EQ(left.GetComponent<SpriteResolver>()->GetLabel(), "Wolf_Hand_Default") << "the sitter's own hands";

        // The items are still attached to the wolf's hands here; only the event says they are
        // gone. The drawn hands must therefore follow the event's hand and flag, where false means
        // that the hand is empty.
        target.OnHandUpdated.Invoke(Game::EHand::Left, false);  // the item is taken away
        target.OnHandUpdated.Invoke(Game::EHand::Right, false);
        EXPECT_TRUE(left.activeSelf() && right.activeSelf());
        target.OnHandUpdated.Invoke(Game::EHand::Both, true);
        EXPECT_FALSE(left.activeSelf() || right.activeSelf());

        // The wolf lets go first, and then the seats are told to look again at who is still
        // seated. That refresh is what lets the car's hands disappear.
        wolf.FreeOurself(false);
        seats.RefreshTakenSeats();
        EXPECT_FALSE(left.activeSelf() || right.activeSelf()) << "gone with the sitter";
        // While the wolf was seated, such an event would have drawn both hands. It must do nothing
        // now, or a character that has left could still switch the hands of an empty seat.
        target.OnHandUpdated.Invoke(Game::EHand::Both, false);
        EXPECT_FALSE(left.activeSelf()) << "no longer listening";
    }
}

// The first Wave starts at about 0.5 s and ends at 1.0 s, when the two-second pause begins. Look
// interrupts it at about 1.5 s, with 1.5 s still to go, and holds the animator until 2.5 s. The
// rest of the pause then runs out at about 4.0 s, which is 3.5 s after the first start.
TEST(AnimationAutoQueue, ThePauseAfterAClipRunsDownOnlyInIdle) {
    AddClip("aq/Idle", Clip(1.0f, true));
    AddClip("aq/Wave", Clip(0.5f, false));
    AddClip("aq/Look", Clip(1.0f, false));
    TestWorld w;
    // Wave and Look both lead back to Idle through "next", and the wait range of [2, 2] leaves
    // only one possible pause, so the start times can be predicted.
    w.Load(R"({"name": "Prop", "components": [
        {"type": "Animator", "layers": [{"name": "Base", "default": "Idle", "states": [
            {"name": "Idle", "clip": "aq/Idle"}, {"name": "Wave", "clip": "aq/Wave", "next": "Idle"},
            {"name": "Look", "clip": "aq/Look", "next": "Idle"}]}]},
        {"type": "AnimationAutoQueue", "delay": 0.5, "animations": [{"name": "Wave", "waitRange": [2, 2]}]}]})");
    auto& queue = w.Get<Game::AnimationAutoQueue>("Prop");
    auto& animator = w.Get<Animator>("Prop");
    const int wave = AnimatorStateHash("Wave");
    std::vector<double> starts;
    bool looked = false;
    int previous = 0;
    while (w.world.time().time < 6.0) {
        w.Step();
        const double now = w.world.time().time;
        if (!looked && !starts.empty() && now > starts[0] + 1.0) {
            animator.Play("Look");  // a second in another state: the pause waits
            looked = true;
        }
        // Only the frame in which the active animation becomes Wave is recorded, giving one start
        // time for each time it plays.
        if (queue.activeAnimation() == wave && previous != wave) starts.push_back(now);
        previous = queue.activeAnimation();
    }
    // Exactly two starts fit, since a third would come at about 6.5 s, after the loop has ended.
    // The assertion also guards the indexing below.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0], 0.5, 0.05);
    EXPECT_NEAR(starts[1] - starts[0], 0.5 + 2.0 + 1.0, 0.1) << "clip, two seconds of Idle, and the look";
}

TEST(AnimationPlay, AToggleablePropPlaysPausesAndResumesWhereItPausedAndNeedsACollider) {
    AddClip("ap/Spin", Clip(4.0f, true));
    TestWorld w;
    InputService& in = InputService::Of(w.world);
    w.Load(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Input", "components": [{"type": "InputManager"}]},
        {"name": "Windmill", "components": [{"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "Animator", "layers": [{"name": "Base", "states": [{"name": "Spin", "clip": "ap/Spin"}]}]},
            {"type": "AnimationPlay", "animationName": "Spin", "isToggable": true}]},
        {"name": "Loose", "components": [{"type": "AnimationPlay"}]}]})");
    // The message comes from the object named Loose, which has the component but no collider.
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "AnimationPlay requires a collider!"));
    auto& animator = w.Get<Animator>("Windmill");
    EXPECT_FALSE(animator.enabled());
    // A step separates press and release so that each is seen in its own frame. The point (1024,
    // 768) lies over the windmill, which stands at the origin in front of the camera.
    auto tap = [&] {
        in.FingerDown(0, {1024, 768});
        w.Step();
        in.FingerUp(0, {1024, 768});
        w.Step();
    };
    tap();
    EXPECT_TRUE(animator.enabled());
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Spin"));
    w.StepSeconds(1.0f);
    tap();
    EXPECT_FALSE(animator.enabled());
    // One second of a four-second clip is a normalized time of about 0.25, so 0.2 leaves room for
    // frame rounding. The value must then stay the same through a further second, as a disabled
    // animator does not advance.
    const float paused = animator.GetCurrentStateInfo(0).normalizedTime;
    EXPECT_GT(paused, 0.2f);
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, paused);
    tap();
    EXPECT_TRUE(animator.enabled());
    // A restart would put the time back near zero, well below the paused value.
    EXPECT_GE(animator.GetCurrentStateInfo(0).normalizedTime, paused) << "resumed, not restarted";
}

TEST(DanceControllerLite, CyclesItsAnimatorsDancesAndClipEventsSwitchItsParticles) {
    AddClip("dl/Default", Clip(1.0f, true));
    // The events are spaced for the two checks below: at 0.3 s only the start at 0.1 s has passed,
    // and at 0.8 s the stop at 0.6 s has too, while the looped clip has not yet reached its next
    // start at 1.1 s.
    AddClip("dl/Dance_1", Clip(1.0f, true, R"([{"time": 0.1, "method": "StartEmit"}, {"time": 0.6, "method": "StopEmit"}])"));
    AddClip("dl/Dance_2", Clip(1.0f, true));
    TestWorld w;
    // The particle system does not play when enabled, so it can be found playing only because the
    // clip's event started it.
    w.Load(R"({"name": "Cat", "components": [
        {"type": "Animator", "layers": [{"name": "Base", "default": "Default", "states": [
            {"name": "Default", "clip": "dl/Default"}, {"name": "Dance_1", "clip": "dl/Dance_1"},
            {"name": "Dance_2", "clip": "dl/Dance_2"}]}]},
        {"type": "DanceControllerLite", "animations": ["Dance_1", "Dance_2"]},
        {"type": "ParticleSystem", "main": {"playOnEnable": false}},
        {"type": "AnimationParticles"}]})");
    auto& cat = w.Get<Game::DanceControllerLite>("Cat");
    auto& animator = w.Get<Animator>("Cat");
    auto& particles = w.Get<ParticleSystem>("Cat");
    cat.OnTouchUp();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Default")) << "a tap changes nothing before a dance";
    cat.Play();
    w.StepSeconds(0.3f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Dance_1"));
    EXPECT_TRUE(particles.isPlaying());
    w.StepSeconds(0.5f);
    EXPECT_FALSE(particles.isPlaying());
    // A tap moves on to the next dance at once, without a step. With two dances in the list, the
    // second tap wraps round to the first.
    cat.OnTouchUp();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Dance_2"));
    cat.OnTouchUp();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Dance_1")) << "round to the first";
    cat.SetPlaybackSpeed(2.0f);
    EXPECT_FLOAT_EQ(animator.speed, 2.0f);
    cat.Stop();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Default"));
    cat.Play();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Dance_1"));
}

}  // namespace Zelvo::Testing
