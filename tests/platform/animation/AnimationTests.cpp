/*
 * Checks clip playback from JSON to the posed scene: parsing, states, layers, blending, events,
 * sprite tracks and the simpler Animation component. Most tests add clips, build a small figure
 * whose arm the clips move, advance time and then compare the arm's x with the reported state.
 * Clips must be added before the figure is loaded, since a default state's clip is looked up
 * during loading. Step on the TestWorld counts frames of a sixtieth of a second, while Step on its
 * inner world takes seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/animation/Animator.h"

using namespace Zelvo::Testing;

namespace {

// Records the animation events it receives.
class EventLog : public Behaviour {
public:
    // In order of arrival, so tests can check both the number and the sequence of events.
    std::vector<std::string> calls;
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        // Clip events name their receiver as text, so a method can be called only if it is listed
        // here. Count takes the event's argument and Hit takes none.
        f.method("Hit", &EventLog::Hit);
        f.method("Count", &EventLog::Count);
    }
    void Hit() { calls.push_back("Hit"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
};
// Registration lets scene JSON create the component by its type name.
ZELVO_REGISTER(EventLog)

// Stands in for the sprite renderer.
class FakeSprite : public Behaviour, public SpriteAnimationTarget {
public:
    bool shown = true;
    // Opaque white at first; the animator reads and writes it through the interface below.
    Color color{1.0f};
    void SetAnimatedSpriteEnabled(bool on) override { shown = on; }
    Color AnimatedSpriteColor() const override { return color; }
    void SetAnimatedSpriteColor(const Color& c) override { color = c; }
};
ZELVO_REGISTER(FakeSprite)

void AddClip(const std::string& name, const std::string& json) {
    // Clips are added without reference to a world, so each test keeps its own name prefix, t1 to
    // t11, to avoid clashes. The second argument is the file name that parse errors would report.
    AnimationClips::Add(name, ParseAnimationClip(json, name + ".json"));
}

// A clip that moves "Arm" along x from `from` to `to`.
std::string MoveClip(float length, bool loop, float from, float to, const std::string& events = "[]") {
    // Two keys, at 0 and at `length`, give a straight ramp: from 10 to 20 over 0.5 s, the arm is
    // at 15 after 0.25 s. Equal ends give a fixed pose, which makes blend results easy to read.
    // `events` is a raw JSON array.
    return R"({"length": )" + std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "tracks": [{"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [)" +
           std::to_string(from) + R"(, 0]}, {"time": )" + std::to_string(length) + R"(, "value": [)" +
           std::to_string(to) + R"(, 0]}]}], "events": )" + events + "}";
}

// The pointers refer to objects owned by `w`, so they hold only while the fixture lives and the
// figure is not destroyed. `extra` goes inside the Animator component and must begin with a comma.
struct AnimFixture {
    TestWorld w;
    Animator* animator = nullptr;
    EventLog* events = nullptr;
    Transform* arm = nullptr;

    // A figure with an arm, an animator with the given layers (JSON list) and an event log.
    explicit AnimFixture(const std::string& layers, const std::string& extra = "") {
        w.Load(R"({"name": "Figure", "components": [
                     {"type": "Animator", "layers": )" + layers + extra + R"(},
                     {"type": "EventLog"}],
                   "children": [{"name": "Arm", "components": [{"type": "FakeSprite"}]}]})");
        animator = &w.Get<Animator>("Figure");
        events = &w.Get<EventLog>("Figure");
        arm = &w.Object("Figure/Arm").transform();
    }
    float ArmX() const { return arm->localPosition().x; }
};

}  // namespace

TEST(Animator, StateHashIsThe32BitFnv1aOfTheName) {
    // Both expected hashes are above the largest int, so the casts turn them into negative numbers
    // with the same 32 bits.
    EXPECT_EQ(AnimatorStateHash(""), static_cast<int>(2166136261u));
    EXPECT_EQ(AnimatorStateHash("a"), static_cast<int>(0xe40c292cu));
    // State names are case sensitive.
    EXPECT_NE(AnimatorStateHash("Idle"), AnimatorStateHash("idle"));
}

TEST(Animator, PlaysStatesAndReportsTheCurrentOne) {
    AddClip("t1/Idle", MoveClip(1.0f, true, 0, 1));
    AddClip("t1/Wave", MoveClip(0.5f, false, 10, 20));
    AnimFixture f(R"([{"name": "Base", "default": "Idle", "states": [
        {"name": "Idle", "clip": "t1/Idle"}, {"name": "Wave", "clip": "t1/Wave"}]}])");
    Animator& a = *f.animator;
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    f.w.Step(30);
    // 30 frames are 0.5 s of a clip one second long.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_NEAR(f.ArmX(), 0.5f, 1e-3f);
    f.w.Step(45);  // looping: normalised time counts the passes
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 1.25f, 1e-3f);
    // 75 frames make 1.25 passes; the pose uses only the fraction, the reported time keeps the
    // whole.
    EXPECT_NEAR(f.ArmX(), 0.25f, 1e-3f);

    a.Play("Wave");
    AnimatorStateInfo info = a.GetCurrentStateInfo(0);  // at once, before any update
    EXPECT_EQ(info.shortNameHash, AnimatorStateHash("Wave"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FALSE(info.loop);
    f.w.Step(15);
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    // 15 frames are 0.25 s, half of this clip, so the arm is half way from 10 to 20.
    EXPECT_NEAR(f.ArmX(), 15.0f, 1e-2f);
    a.Play("Wave");  // already playing: goes on
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    a.Play("Wave", 0, 0.0f);  // from its start
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    f.w.Step(60);  // a clip that does not loop holds its last pose; its time goes on
    EXPECT_NEAR(f.ArmX(), 20.0f, 1e-4f);
    EXPECT_GT(a.GetCurrentStateInfo(0).normalizedTime, 1.0f);

    auto clips = a.GetCurrentClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    // The clip's own name is the last part of the path it was added under.
    EXPECT_EQ(clips[0].clip->name, "Wave");

    // Every layer has "None", which plays no clip.
    EXPECT_TRUE(a.HasState(0, AnimatorStateHash("None")));
    a.Play("None");
    EXPECT_TRUE(a.GetCurrentClipInfo(0).empty());
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("None"));

    // A missing state is reported and changes nothing.
    a.Play("Idle");
    a.Play("Missing");
    // Idle was started just before, so a failed Play must leave it running and not fall back to
    // "None".
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(f.w.log.Problems().empty());
}

TEST(Animator, PlayAtANormalisedTimeStartsThere) {
    AddClip("t2/Sneak", MoveClip(2.0f, false, 0, 4));
    AnimFixture f(R"([{"name": "Base", "states": [{"name": "Sneak", "clip": "t2/Sneak"}]}])");
    EXPECT_TRUE(f.animator->GetCurrentStateInfo(0).IsName("None"));  // no default: "None"
    // The third argument is a share of the clip, not seconds: 0.75 of 2 s is 1.5 s, where the arm
    // is at 3.
    f.animator->Play("Sneak", 0, 0.75f);
    EXPECT_FLOAT_EQ(f.animator->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    // Play alone sets the state; an update of zero length applies the pose without moving time on.
    f.animator->Update(0.0f);
    EXPECT_NEAR(f.ArmX(), 3.0f, 1e-4f);
}

// An event fires when the time span of an update passes over it, so frame length must neither lose
// nor repeat one. In the looping clip the event at 0.5 falls due at 0.5, 1.5, 2.5 and 3.5.
TEST(Animator, EventsFireOncePerPassEvenOverALongFrame) {
    AddClip("t3/Loop", MoveClip(1.0f, true, 0, 1, R"([{"time": 0.5, "method": "Hit"}])"));
    AddClip("t3/Once", MoveClip(1.0f, false, 0, 1,
                                R"([{"time": 0, "method": "Count", "argument": 7}, {"time": 0.5, "method": "Hit"}])"));
    AnimFixture f(R"([{"name": "Base", "default": "Loop", "states": [
        {"name": "Loop", "clip": "t3/Loop"}, {"name": "Once", "clip": "t3/Once"}]}])");
    auto& calls = f.events->calls;
    // Steps the inner world directly, to choose the frame length in seconds.
    f.w.world.Step(0.1f);
    EXPECT_TRUE(calls.empty());
    f.w.world.Step(0.8f);  // 0.1 to 0.9 jumps over 0.5
    EXPECT_EQ(calls.size(), 1u);
    f.w.world.Step(1.0f);  // 0.9 to 1.9: the second pass
    EXPECT_EQ(calls.size(), 2u);
    f.w.world.Step(2.0f);  // 1.9 to 3.9: two more passes
    EXPECT_EQ(calls.size(), 4u);
    // 3.9 to 3.95 holds no event, so the count must stay.
    f.w.world.Step(0.05f);
    EXPECT_EQ(calls.size(), 4u);

    // A clip that does not loop: an event at the start fires on the first update, with its
    // argument; a frame far past the end fires the rest once.
    calls.clear();
    f.animator->Play("Once");
    f.w.world.Step(5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Count 7", "Hit"}));
    // The clip's time goes on past its end, but its events are not fired again.
    f.w.world.Step(5.0f);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(Animator, AnEventWithNoReceiverIsReported) {
    AddClip("t4/Clip", MoveClip(1.0f, false, 0, 1, R"([{"time": 0.1, "method": "Nobody"}])"));
    AnimFixture f(R"([{"name": "Base", "default": "A", "states": [{"name": "A", "clip": "t4/Clip"}]}])");
    // 12 frames are 0.2 s, enough to pass the event at 0.1. EventLog is on the figure but lists no
    // method called Nobody, and the warning names both the method and the object.
    f.w.Step(12);
    EXPECT_TRUE(f.w.log.Has(LogLevel::Warning, "Animation event Nobody has no receiver on Figure"));
}

TEST(Animator, ManualModeAdvancesOnlyWhenTold) {
    AddClip("t5/Sneak", MoveClip(1.0f, false, 0, 1, R"([{"time": 0.5, "method": "Hit"}])"));
    AnimFixture f(R"([{"name": "Base", "default": "Sneak", "states": [{"name": "Sneak", "clip": "t5/Sneak"}]}])",
                  R"(, "updateMode": "Manual")");
    f.w.Step(30);
    // The world's steps have no effect in manual mode; only Update moves the time.
    EXPECT_FLOAT_EQ(f.animator->GetCurrentStateInfo(0).normalizedTime, 0.0f);
    f.animator->Update(0.25f);
    EXPECT_NEAR(f.animator->GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-5f);
    EXPECT_NEAR(f.ArmX(), 0.25f, 1e-5f);
    // Set the pose, then advance by a frame, as a driver of the animator does each frame.
    f.animator->Play("Sneak", 0, 0.6f);
    f.animator->Update(0.1f);
    EXPECT_NEAR(f.ArmX(), 0.7f, 1e-5f);
    EXPECT_TRUE(f.events->calls.empty());  // 0.6 to 0.7 does not cross 0.5
    f.animator->updateMode = AnimatorUpdateMode::Normal;
    f.animator->Play("Sneak", 0, 0.4f);
    // Back in normal mode, 12 frames run from 0.4 to 0.6 and cross the event once.
    f.w.Step(12);
    EXPECT_EQ(f.events->calls.size(), 1u);
}

TEST(Animator, CrossFadeBlendsFromTheOldPoseToTheNew) {
    AddClip("t6/Left", MoveClip(1.0f, true, 0, 0));
    AddClip("t6/Right", MoveClip(1.0f, true, 10, 10));
    AnimFixture f(R"([{"name": "Base", "default": "Left", "states": [
        {"name": "Left", "clip": "t6/Left"}, {"name": "Right", "clip": "t6/Right"}]}])");
    Animator& a = *f.animator;
    f.w.Step(2);
    a.CrossFade("Right", 0.5f);
    // The new state counts as the current one from the start of the fade, not from its end.
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Right"));
    EXPECT_TRUE(a.IsInTransition(0));
    f.w.Step(15);
    // 15 frames are 0.25 s, half of the fade, so the arm is half way between 0 and 10.
    EXPECT_NEAR(f.ArmX(), 5.0f, 0.05f);
    auto clips = a.GetCurrentClipInfo(0);
    ASSERT_EQ(clips.size(), 2u);
    // During a fade the new clip comes first and the old one after it; once the fade ends only the
    // new one is listed.
    EXPECT_EQ(clips[0].clip->name, "Right");
    EXPECT_NEAR(clips[0].weight, 0.5f, 0.01f);
    EXPECT_EQ(clips[1].clip->name, "Left");
    f.w.Step(15);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_NEAR(f.ArmX(), 10.0f, 1e-4f);
    EXPECT_EQ(a.GetCurrentClipInfo(0).size(), 1u);
}

TEST(Animator, BlendParameterMixesTheMotions) {
    AddClip("t7/HoldLeft", MoveClip(1.0f, true, -1, -1));
    AddClip("t7/HoldRight", MoveClip(1.0f, true, 1, 1));
    AnimFixture f(R"([{"name": "Base", "default": "HoldItem", "states": [
        {"name": "HoldItem", "blendParameter": "Blend", "motions": [
            {"clip": "t7/HoldLeft", "threshold": 0}, {"clip": "t7/HoldRight", "threshold": 1}]}]}])",
                  R"(, "parameters": [{"name": "Blend", "value": 0}])");
    Animator& a = *f.animator;
    struct Case { float blend, x; size_t clips; };
    // The thresholds are 0 and 1 and the poses -1 and 1, so x is 2 * blend - 1: a blend of 0.75
    // gives 0.5. At either end one motion has no weight and is left out of the clip list, hence 1
    // clip there and 2 in between.
    for (auto c : {Case{0.0f, -1.0f, 1}, Case{1.0f, 1.0f, 1}, Case{0.5f, 0.0f, 2}, Case{0.75f, 0.5f, 2}}) {
        a.SetFloat("Blend", c.blend);
        f.w.Step(1);
        EXPECT_FLOAT_EQ(a.GetFloat("Blend"), c.blend);
        EXPECT_NEAR(f.ArmX(), c.x, 1e-4f);
        EXPECT_EQ(a.GetCurrentClipInfo(0).size(), c.clips);
    }
    // An unknown parameter is only warned about, with the name of the object.
    a.SetFloat("Missing", 1.0f);
    EXPECT_TRUE(f.w.log.Has(LogLevel::Warning, "Animator parameter not found: Missing on Figure"));
}

// Both layers move the same arm, so its position tells which layer has the last word.
TEST(Animator, LaterLayersOverrideAndFinishedStatesLeadOn) {
    AddClip("t8/Base", MoveClip(1.0f, true, 1, 1));
    AddClip("t8/Snatch", MoveClip(0.5f, false, 5, 5));
    AnimFixture f(R"([{"name": "Base", "default": "Base", "states": [{"name": "Base", "clip": "t8/Base"}]},
                      {"name": "Top", "states": [{"name": "Snatch", "clip": "t8/Snatch", "next": "None"}]}])");
    Animator& a = *f.animator;
    f.w.Step(1);
    // The top layer has no default state and so rests in "None", which leaves the base pose
    // visible.
    EXPECT_NEAR(f.ArmX(), 1.0f, 1e-4f);
    a.Play("Snatch", 1);
    f.w.Step(10);
    EXPECT_NEAR(f.ArmX(), 5.0f, 1e-4f);
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Snatch"));
    // 35 frames in all are about 0.58 s, beyond the 0.5 s of Snatch.
    f.w.Step(25);  // past its end: on to "None", and layer 0 shows again
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("None"));
    EXPECT_NEAR(f.ArmX(), 1.0f, 1e-4f);
    // A layer that does not exist is reported.
    a.Play("Snatch", 5);
    EXPECT_FALSE(f.w.log.Problems().empty());
}

TEST(Animator, SpeedAndEnabledGovernHowFastItRuns) {
    AddClip("t9/Walk", MoveClip(1.0f, true, 0, 1));
    AnimFixture f(R"([{"name": "Base", "default": "Walk", "states": [{"name": "Walk", "clip": "t9/Walk", "speed": 0.5}]}])");
    Animator& a = *f.animator;
    a.speed = 2.0f;
    // The animator's speed and the state's speed multiply.
    f.w.Step(30);  // 0.5 s x 2 x 0.5
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    a.setEnabled(false);
    f.w.Step(30);
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);  // paused, not reset
    a.setEnabled(true);
    f.w.Step(30);
    // Time resumes from where it stopped: 0.5 + 0.5, with nothing made up for the disabled half
    // second.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 1.0f, 1e-3f);
}

TEST(Animator, SpriteTracksDriveTheSpriteTarget) {
    // The colour keys use both accepted forms, an array and a hex string. The rotation track is
    // stepped: it holds each key's value until the next key.
    AddClip("t10/Blink", R"({"length": 1, "tracks": [
        {"path": "Arm", "property": "spriteEnabled", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]},
        {"path": "Arm", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": "#00000000"}]},
        {"path": "Arm", "property": "rotation", "interpolation": "stepped",
         "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90}]}]})");
    AnimFixture f(R"([{"name": "Base", "default": "Blink", "states": [{"name": "Blink", "clip": "t10/Blink"}]}])");
    auto& sprite = f.w.Get<FakeSprite>("Figure/Arm");
    f.w.Step(15);
    EXPECT_TRUE(sprite.shown);
    // A quarter of the way from alpha 1 to 0.
    EXPECT_NEAR(sprite.color.a, 0.75f, 1e-3f);
    // Linear interpolation would already give 45 degrees here.
    EXPECT_NEAR(f.arm->localEulerAngles().z, 0.0f, 1e-3f);
    f.w.Step(15);
    // The half-second key has been reached, so the switch and the stepped rotation change
    // together.
    EXPECT_FALSE(sprite.shown);
    EXPECT_NEAR(sprite.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(f.arm->localEulerAngles().z, 90.0f, 1e-3f);
}

TEST(Animation, LegacyClipPlaysOnceWithItsEvents) {
    AddClip("t11/Open", MoveClip(0.5f, false, 0, 2, R"([{"time": 0.25, "method": "Hit"}])"));
    TestWorld w;
    w.Load(R"({"name": "Booth", "components": [{"type": "Animation", "clip": "t11/Open"}, {"type": "EventLog"}],
               "children": [{"name": "Arm"}]})");
    auto& anim = w.Get<Animation>("Booth");
    auto& log = w.Get<EventLog>("Booth");
    // Loading the component with its clip does not start it here; Play does.
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_TRUE(anim.Play());
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_TRUE(anim.IsPlaying("Open"));
    w.Step(15);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_NEAR(w.Object("Booth/Arm").transform().localPosition().x, 1.0f, 1e-2f);
    w.Step(15);
    // 30 frames are the clip's full 0.5 s. It stops by itself and leaves the arm in the last pose.
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(w.Object("Booth/Arm").transform().localPosition().x, 2.0f, 1e-5f);
    EXPECT_FALSE(anim.Play("Missing"));
    // Neither the end of the clip nor the failed Play repeats the event.
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST(AnimationClip, DamagedClipsNameTheFileAndThePlace) {
    struct Case { const char* text; const char* place; };
    for (auto c : {Case{R"({"loop": true})", "/"},
                   Case{R"({"length": 0})", "/length"},
                   Case{R"({"length": 1, "tracks": [{"property": "wobble", "keys": []}]})", "/tracks/0/property"},
                   Case{R"({"length": 1, "tracks": [{"property": "position", "keys": [
                            {"time": 0.5, "value": [0, 0]}, {"time": 0.2, "value": [1, 0]}]}]})",
                        "/tracks/0/keys/1/time"},
                   Case{R"({"length": 1, "tracks": [{"property": "spriteEnabled", "keys": [{"time": 0, "value": 3}]}]})",
                        "/tracks/0/keys/0/value"},
                   Case{R"({"length": 1, "events": [{"time": 2, "method": "Hit"}]})", "/events/0/time"},
                   Case{R"({"length": 1, "evnts": []})", "/evnts"},
                   Case{"{\n  \"length\": 1,\n", "line 3, column 1"}}) {
        SCOPED_TRACE(c.text);
        try {
            ParseAnimationClip(c.text, "animations/bad.json");
            // Reached only if parsing did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "animations/bad.json");
            EXPECT_EQ(e.Place(), c.place);
        }
    }
}

TEST(AnimationClip, AMissingClipFileIsReportedByTheAnimator) {
    TestWorld w;
    w.Load(R"({"name": "Figure", "components": [{"type": "Animator", "layers": [
               {"name": "Base", "default": "A", "states": [{"name": "A", "clip": "no/such/clip"}]}]}]})");
    // Checked before any step, so the problem must be reported during loading.
    EXPECT_FALSE(w.log.Problems().empty());
    w.Step(3);
    // The state still exists and stays current through further steps; it just has no clip to play.
    EXPECT_TRUE(w.Get<Animator>("Figure").GetCurrentStateInfo(0).IsName("A"));
    EXPECT_TRUE(w.Get<Animator>("Figure").GetCurrentClipInfo(0).empty());
}
