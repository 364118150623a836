// The behaviours that give scene objects sounds of their own.

#include <map>
#include <set>

#include "TestWorld.h"
#include "audio/AudioBehaviours.h"
#include "audio/AudioInputBehaviours.h"
#include "audio/AudioPlayer.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using namespace Zelvo::Core;

// Registers a generated tone under `name`, so that the JSON scenes can refer to it as a clip
// without any sound file. It must be added before the scene that names it is loaded.
AudioClipRef AddClip(TestWorld& w, const std::string& name, float seconds = 0.2f) {
    auto c = AudioClip::Tone(name, seconds, 440, 8000);
    AudioClips::Add(c, w.world);
    return c;
}

// Steps frame by frame and notes when the source (re)starts: a playing source at position 0.
struct StartLog {
    std::vector<double> times;
    std::vector<std::string> clips;
    void Watch(TestWorld& w, AudioSource& s, int frames) {
        for (int i = 0; i < frames; ++i) {
            w.Step();
            Note(w, s);
        }
    }
    // Call it once per frame: a second call in the same frame would note the same start twice. A
    // source waiting out a delay also reads as playing at 0, so it would be noted in each frame of
    // the wait; the tests that use this log start their sounds without one.
    void Note(TestWorld& w, AudioSource& s) {
        if (s.isPlaying() && s.time() == 0.0f) {
            times.push_back(w.world.time().time);
            clips.push_back(s.clip() ? s.clip()->name() : "");
        }
    }
};

TEST(AudioPlay, CyclesClipsAndPitchesInTurn) {
    TestWorld w;
    for (const char* n : {"One", "Two", "Three"}) AddClip(w, n);
    w.Load(R"({"name": "Toy", "components": [{"type": "AudioSource"},
               {"type": "AudioPlay", "clips": ["One", "Two", "Three"], "pitches": [1, 2]}]})");
    auto& play = w.Get<AudioPlay>("Toy");
    auto& s = w.Get<AudioSource>("Toy");
    // Clips and pitches wrap separately: the fourth play is back at the first clip (3 mod 3 = 0)
    // but at the second pitch (3 mod 2 = 1).
    const std::pair<const char*, float> expected[] = {{"One", 1}, {"Two", 2}, {"Three", 1}, {"One", 2}};
    for (const auto& [clip, pitch] : expected) {
        play.Play();
        EXPECT_EQ(s.clip()->name(), clip);
        EXPECT_FLOAT_EQ(s.pitch(), pitch);
        EXPECT_TRUE(play.IsPlaying());
    }
}

TEST(AudioPlay, ToggleLetsALoopFinishItsRoundAndPauseOnStopResumes) {
    TestWorld w;
    w.frameTime = 0.1f;
    AddClip(w, "Hum", 1.0f);
    w.Load(R"({"objects": [
        {"name": "Loop", "components": [{"type": "AudioSource", "clip": "Hum", "loop": true}, {"type": "AudioPlay"}]},
        {"name": "Pausing", "components": [{"type": "AudioSource", "clip": "Hum"}, {"type": "AudioPlay", "pauseOnStop": true}]}]})");
    auto& loop = w.Get<AudioPlay>("Loop");
    EXPECT_TRUE(loop.loop());
    loop.Toggle();
    // 15 frames of 0.1 s reach 1.5 s, the middle of the loop's second round.
    w.Step(15);
    EXPECT_TRUE(loop.IsPlaying());
    loop.Toggle();  // not cut: the round ends at 2 s
    // Four frames reach 1.9 s, just short of the round's end; the single frame after them reaches
    // 2 s, where the sound must stop.
    w.Step(4);
    EXPECT_TRUE(loop.IsPlaying());
    w.Step(1);
    EXPECT_FALSE(loop.IsPlaying());
    loop.Toggle();
    // Ending the loop must not leave the source unlooped for the next play.
    EXPECT_TRUE(w.Get<AudioSource>("Loop").loop()) << "playing again loops again";

    auto& pausing = w.Get<AudioPlay>("Pausing");
    pausing.Play();
    // Three frames of 0.1 s bring the sound to 0.3 s, the position the second Play must pick up
    // from instead of 0.
    w.Step(3);
    pausing.Stop();
    EXPECT_FALSE(pausing.IsPlaying());
    pausing.Play();
    EXPECT_NEAR(w.Get<AudioSource>("Pausing").time(), 0.3f, 1e-4) << "resumes where it paused";
}

TEST(AudioPlayInterval, PlaysAtOnceThenEveryIntervalWithoutRepeatsInACycle) {
    TestWorld w;
    w.frameTime = 0.1f;
    for (const char* n : {"A", "B", "C"}) AddClip(w, n);
    w.Load(R"({"name": "Bird", "components": [{"type": "AudioSource"},
               {"type": "AudioPlayInterval", "useEnable": true, "interval": 1, "clips": {"data": ["A", "B", "C"]}}]})");
    auto& s = w.Get<AudioSource>("Bird");
    StartLog log;
    // The first sound starts while the scene loads, before any step, so it has to be noted here or
    // Watch would miss it.
    log.Note(w, s);
    // 89 frames end at 8.9 s, which gives starts at 0, 1, up to 8 s: nine in all, or three full
    // cycles of three clips. One more frame would reach the tenth start.
    log.Watch(w, s, 89);
    ASSERT_EQ(log.times.size(), 9u);
    for (size_t i = 0; i < log.times.size(); ++i) EXPECT_NEAR(log.times[i], static_cast<double>(i), 1e-3);
    // Random draws from the queue: each cycle of three holds every clip once (a clip may open
    // the next cycle right after closing the last).
    for (size_t cycle = 0; cycle < 3; ++cycle) {
        std::set<std::string> seen(log.clips.begin() + cycle * 3, log.clips.begin() + cycle * 3 + 3);
        EXPECT_EQ(seen.size(), 3u) << "cycle " << cycle;
    }
    w.Get<AudioPlayInterval>("Bird").Stop();
    // Three more seconds would add about three starts if Stop had not ended the interval.
    log.Watch(w, s, 30);
    EXPECT_EQ(log.times.size(), 9u);

    w.Object("Bird").SetActive(false);
    w.Object("Bird").SetActive(true);  // with useEnable, enabling starts it again
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioPlaySequence, TimingsAreWaitsBetweenStarts) {
    TestWorld w;
    w.frameTime = 0.05f;
    AddClip(w, "Tick", 0.1f);
    w.Load(R"({"name": "Show", "active": false, "components": [{"type": "AudioPlaySequence",
                 "sources": [{"ref": "first"}, {"ref": "second"}], "timings": [0.5, 1]}],
               "children": [{"name": "First", "id": "first", "components": [{"type": "AudioSource", "clip": "Tick"}]},
                            {"name": "Second", "id": "second", "components": [{"type": "AudioSource", "clip": "Tick"}]}]})");
    // The object is inactive during these frames, so time moves on to 0.2 s before it is enabled.
    // The waits must count from enabling, not from the start of the world.
    w.Step(4);
    const double enabledAt = w.world.time().time;
    w.Object("Show").SetActive(true);
    StartLog first, second;
    // 40 frames of 0.05 s cover 2 s, enough for both starts and for a repeat of either to show up
    // in the counts.
    for (int i = 0; i < 40; ++i) {
        w.Step();
        first.Note(w, w.Get<AudioSource>("Show/First"));
        second.Note(w, w.Get<AudioSource>("Show/Second"));
    }
    ASSERT_EQ(first.times.size(), 1u);
    ASSERT_EQ(second.times.size(), 1u);
    EXPECT_NEAR(first.times[0] - enabledAt, 0.5, 1e-3);
    // The second wait is added to the first: 0.5 + 1 = 1.5 s. Timings taken as offsets from
    // enabling would give 1 s.
    EXPECT_NEAR(second.times[0] - enabledAt, 1.5, 1e-3);
}

TEST(AudioPlayOnActive, IgnoreFirstPlaysOnlyWhenTheObjectItselfIsSwitchedOn) {
    TestWorld w;
    w.frameTime = 0.1f;
    AddClip(w, "Ding", 0.2f);
    w.Load(R"({"objects": [
        {"name": "Place", "children": [{"name": "Bell", "components": [{"type": "AudioSource", "clip": "Ding"},
                                       {"type": "AudioPlayOnActive", "ignoreFirst": true}]}]},
        {"name": "Plain", "components": [{"type": "AudioSource", "clip": "Ding"},
                                         {"type": "AudioPlayOnActive", "delay": 0.5}]}]})");
    auto& bell = w.Get<AudioSource>("Place/Bell");
    EXPECT_FALSE(bell.isPlaying()) << "silent when the place first appears";
    w.Object("Place").SetActive(false);
    // Switching the parent changes whether the bell is active in the hierarchy but not the bell's
    // own switch, and that is what tells the two cases apart.
    w.Object("Place").SetActive(true);
    EXPECT_FALSE(bell.isPlaying()) << "silent when the place is switched on again";
    w.Object("Place/Bell").SetActive(false);
    w.Object("Place/Bell").SetActive(true);
    EXPECT_TRUE(bell.isPlaying()) << "plays when the object itself is switched on";

    auto& plain = w.Get<AudioSource>("Plain");
    // No frame has been stepped so far, so the whole delay of 0.5 s is still ahead. A source
    // counts as playing during its delay, with its time held at 0.
    EXPECT_TRUE(plain.isPlaying()) << "waiting out its delay";
    w.Step(4);
    EXPECT_FLOAT_EQ(plain.time(), 0.0f);
    // 0.4 s were still within the delay; these two frames reach 0.6 s, so 0.1 s of the clip has
    // played.
    w.Step(2);
    EXPECT_NEAR(plain.time(), 0.1f, 1e-3);
}

TEST(AudioPlayMove, StillObjectsAreSilentAndMovesSoundForAtLeastTheMinimum) {
    TestWorld w;
    w.frameTime = 0.05f;
    AddClip(w, "Roll", 1.0f);
    // The cart starts away from the origin, so taking the origin for its last position would show
    // up as a move in the first frame.
    w.Load(R"({"name": "Cart", "transform": {"position": [2, 1, 0]},
               "components": [{"type": "AudioSource", "clip": "Roll", "loop": true},
                              {"type": "AudioPlayMove", "minPlayTime": 0.3}]})");
    auto& s = w.Get<AudioSource>("Cart");
    auto& t = w.Object("Cart").transform();
    for (int i = 0; i < 20; ++i) {
        w.Step();
        ASSERT_FALSE(s.isPlaying()) << "standing still, frame " << i;
    }
    t.setPosition({2.5f, 1, 0});  // one nudge
    w.Step();
    EXPECT_TRUE(s.isPlaying());
    w.Step(5);  // 0.25 s later
    EXPECT_TRUE(s.isPlaying()) << "a burst lasts at least minPlayTime";
    // 0.35 s after the burst began, past the minimum of 0.3 s, with no further move to keep it
    // going.
    w.Step(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    const float pausedAt = s.time();
    w.Step(10);
    EXPECT_FALSE(s.isPlaying()) << "no move since the burst began: no new burst";
    t.setPosition({3.0f, 1, 0});
    w.Step();
    EXPECT_TRUE(s.isPlaying());
    // The tolerance is far below one frame of 0.05 s, so the frame that resumes the sound must not
    // advance it yet.
    EXPECT_NEAR(s.time(), pausedAt, 1e-4) << "the next burst resumes where the last one paused";
}

TEST(AudioPlayMove, AClipThatPlaysOutEndsTheBurst) {
    TestWorld w;
    w.frameTime = 0.05f;
    AddClip(w, "Squeak", 0.1f);
    w.Load(R"({"name": "Toy", "components": [{"type": "AudioSource", "clip": "Squeak"},
               {"type": "AudioPlayMove", "minPlayTime": 1, "pauseOnStop": false}]})");
    auto& s = w.Get<AudioSource>("Toy");
    auto& t = w.Object("Toy").transform();
    t.setPosition({1, 0, 0});
    // 0.25 s is well past the 0.1 s clip but far short of the 1 s minimum. The burst must end with
    // its clip, or the next move would be taken as part of it and stay silent.
    w.Step(5);  // the squeak has played out
    EXPECT_FALSE(s.isPlaying());
    t.setPosition({2, 0, 0});
    w.Step(2);
    EXPECT_TRUE(s.isPlaying()) << "a new move sounds again";
}

TEST(AudioPlayStep, PlaysItsClipsInTurnThroughThePlayer) {
    TestWorld w;
    auto a = AddClip(w, "StepA"), b = AddClip(w, "StepB");
    w.Load(R"({"objects": [{"name": "Audio", "components": [{"type": "AudioPlayer"}]},
                           {"name": "Stairs", "components": [{"type": "AudioPlayStep", "clips": ["StepA", "StepB"]}]}]})");
    auto& step = w.Get<AudioPlayStep>("Stairs");
    // No frame passes between the three plays, so none of the sounds has ended and each gets a
    // source of its own, numbered from 1.
    for (int i = 0; i < 3; ++i) step.Play();
    const char* expected[] = {"StepA", "StepB", "StepA"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.Get<AudioSource>("Audio/AudioSource (" + std::to_string(i + 1) + ")").clip()->name(), expected[i]);
    // The index points at the clip to play next: it went 0, 1, 0 for the three plays and now
    // stands at 1, for StepB.
    EXPECT_EQ(step.clipIndex, 1);
}

TEST(AudioPlayTwoTunnelAndAnimation, PlayWhatTheyAreAskedFor) {
    TestWorld w;
    for (const char* n : {"On", "Off", "Whoosh", "Tap1", "Tap2"}) AddClip(w, n);
    w.Load(R"({"objects": [
        {"name": "Lamp", "components": [{"type": "AudioSource"}, {"type": "AudioPlayTwo", "clipOn": "On", "clipOff": "Off"}]},
        {"name": "Tunnel", "components": [{"type": "AudioSource", "clip": "Whoosh"}, {"type": "AudioPlayTunnel"}]},
        {"name": "Dancer", "components": [{"type": "AudioSource"}, {"type": "AudioPlayAnimation", "clips": {"data": ["Tap1", "Tap2"]}}]}]})");
    auto& lamp = w.Get<AudioPlayTwo>("Lamp");
    lamp.Play(true);
    EXPECT_EQ(w.Get<AudioSource>("Lamp").clip()->name(), "On");
    lamp.Play(false);
    EXPECT_EQ(w.Get<AudioSource>("Lamp").clip()->name(), "Off");
    EXPECT_TRUE(w.Get<AudioSource>("Lamp").isPlaying());

    auto& tunnel = w.Get<AudioPlayTunnel>("Tunnel");
    // The method is looked up by its name as text, so renaming it in the behaviour needs the same
    // change here.
    InvokeNamedMethod(tunnel, "OnTunnelChange", MethodArg(false));
    EXPECT_FALSE(w.Get<AudioSource>("Tunnel").isPlaying()) << "leaving is silent";
    InvokeNamedMethod(tunnel, "OnTunnelChange", MethodArg(true));
    EXPECT_TRUE(w.Get<AudioSource>("Tunnel").isPlaying());

    auto& dancer = w.Get<AudioPlayAnimation>("Dancer");
    auto& ds = w.Get<AudioSource>("Dancer");
    // The order of the draws is random, so the test compares which clips were heard and not their
    // order.
    std::set<std::string> played;
    for (int i = 0; i < 2; ++i) {
        InvokeNamedMethod(dancer, "Play", MethodArg());
        played.insert(ds.clip()->name());
    }
    EXPECT_EQ(played.size(), 2u) << "each clip of the queue in one cycle";
    dancer.Pause();
    EXPECT_TRUE(ds.isPaused());
    dancer.Stop();
    // Stop must also clear the pause; checking isPlaying alone would not show this, as a paused
    // source is not playing either.
    EXPECT_FALSE(ds.isPaused());
    EXPECT_FALSE(ds.isPlaying());
    EXPECT_TRUE(w.log.Problems().empty());
}

}  // namespace
}  // namespace Zelvo::Testing

// ---- Touches ------------------------------------------------------------------------------------

namespace Zelvo::Testing {
namespace {

// A camera, an input manager and a 2 x 2 touch area at the origin named "Button".
struct TouchWorld {
    TestWorld w;
    // Must stay declared after `w`: members are initialised in the order of declaration, and this
    // reference is taken from its world.
    InputService& in = InputService::Of(w.world);
    TouchWorld() {
        w.frameTime = 0.1f;
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    // Press and release fall in separate frames, so that the input sees both. One tap thus takes
    // two frames, or 0.2 s.
    void Tap() {
        in.FingerDown(0, {1024, 768});  // the centre of the screen: the origin
        w.Step();
        in.FingerUp(0, {1024, 768});
        w.Step();
    }
};

TEST(AudioPlaySimple, TouchPlaysAndIgnoreIsPlayingLetsASoundFinish) {
    TouchWorld t;
    AddClip(t.w, "Honk", 1.0f);
    t.w.Load(R"({"name": "Button", "components": [{"type": "BoxCollider2D", "size": [2, 2]},
               {"type": "AudioSource", "clip": "Honk"}, {"type": "AudioPlaySimple", "ignoreIsPlaying": true}]})");
    auto& s = t.w.Get<AudioSource>("Button");
    t.Tap();
    EXPECT_TRUE(s.isPlaying());
    const float before = s.time();
    t.Tap();
    // The second tap's two frames add 0.2 s to the position. A restart would have set it back
    // towards 0.
    EXPECT_NEAR(s.time(), before + 0.2f, 1e-4) << "not restarted while playing";

    t.w.Get<AudioPlaySimple>("Button").ignoreIsPlaying = false;
    t.w.Get<AudioPlaySimple>("Button").delay = 0.5f;
    // Only a press, without a release: the press alone has to restart the sound, now that playing
    // sounds are no longer left to finish.
    t.in.FingerDown(0, {1024, 768});
    t.w.Step();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f) << "restarted after a delay";
    // Six frames make 0.6 s, of which the delay takes 0.5 s and the clip 0.1 s.
    t.w.Step(6);
    EXPECT_NEAR(s.time(), 0.1f, 1e-3);
}

TEST(AudioPlayStepInput, TouchStepsThePlayer) {
    TouchWorld t;
    AddClip(t.w, "StepA");
    AddClip(t.w, "StepB");
    t.w.Load(R"({"objects": [{"name": "Audio", "components": [{"type": "AudioPlayer"}]},
        {"name": "Button", "components": [{"type": "BoxCollider2D", "size": [2, 2]},
           {"type": "AudioPlayStep", "clips": ["StepA", "StepB"]}, {"type": "AudioPlayStepInput"}]}]})");
    t.Tap();
    t.Tap();
    // The button has no source of its own: each tap moves AudioPlayStep on by one clip, and the
    // sounds come out of the player's numbered sources.
    EXPECT_EQ(t.w.Get<AudioSource>("Audio/AudioSource (1)").clip()->name(), "StepA");
    EXPECT_EQ(t.w.Get<AudioSource>("Audio/AudioSource (2)").clip()->name(), "StepB");
}

}  // namespace
}  // namespace Zelvo::Testing
