// Audio sources keep time with the game whatever device is behind them, and a loopback device
// renders what they play.

#include <cmath>

#include "TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace Zelvo::Testing {
namespace {

// Checks that a source's position follows the world's frame time through play, pause, delay,
// looping, clip changes and deactivation, and that a loopback device renders what is playing. Each
// test builds its own TestWorld and attaches a source to a new object, mostly through this helper.
// Tests of time call Step and read time() and isPlaying(), which react within the call that
// changes them. Loopback tests pull samples with Render and measure them by zero crossings or
// peak, and there game time still moves only through Step.
AudioSource& MakeSource(TestWorld& w, AudioClipRef clip, const std::string& name = "Source") {
    auto* s = w.Create(name).AddComponent<AudioSource>();
    s->setClip(std::move(clip));
    return *s;
}

TEST(AudioSource, KeepsTimeWithTheGameClock) {
    TestWorld w;
    AudioSystem::Install(w.world, {AudioDevice::Silent});
    w.frameTime = 0.05f;
    auto& s = MakeSource(w, AudioClip::Tone("Beep", 1.0f, 440));

    s.Play();
    EXPECT_TRUE(s.isPlaying()) << "playing within the call itself";
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    w.Step(4);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    w.Step(4);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4) << "paused sources hold their place";
    s.Play();  // resumes a paused source
    w.Step(2);
    EXPECT_NEAR(s.time(), 0.3f, 1e-4);

    s.setPitch(2.0f);  // the rest, 0.7 s of clip, now lasts 0.35 s
    // Each frame now moves the clip by 0.05 s times 2, so six frames go from 0.3 to 0.9 s. The
    // seventh reaches the 1 s end, where the source stops and its time reads 0 again.
    w.Step(6);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.9f, 1e-4);
    w.Step(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);

    s.Play();
    w.Step(2);
    // Unlike Pause, Stop gives up the place: the 0.2 s just played are gone.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST(AudioSource, PitchScalesHowLongAClipLasts) {
    struct Case {
        float pitch;
        int framesPlaying;  // at 0.1 s a frame, for a 1 s clip
    };
    // The frame that reaches the end no longer counts as playing, so each number is one below the
    // clip's length in frames: 1 s at pitch 2 takes 5 frames, of which 4 count.
    for (Case c : {Case{1.0f, 9}, Case{2.0f, 4}, Case{0.5f, 19}}) {
        TestWorld w;
        w.frameTime = 0.1f;
        auto& s = MakeSource(w, AudioClip::Tone("Beep", 1.0f, 440));
        s.setPitch(c.pitch);
        s.Play();
        int frames = 0;
        // Forty frames are 4 s, twice the 2 s of the slowest case, so a source that fails to stop
        // shows up as too high a count.
        for (int i = 0; i < 40; ++i) {
            w.Step();
            if (s.isPlaying()) ++frames;
        }
        EXPECT_EQ(frames, c.framesPlaying) << "pitch " << c.pitch;
    }
}

TEST(AudioSource, DelayedPlayCountsAsPlayingAndStartsLater) {
    TestWorld w;
    w.frameTime = 0.1f;
    auto& s = MakeSource(w, AudioClip::Tone("Beep", 1.0f, 440));
    s.PlayDelayed(0.5f);
    EXPECT_TRUE(s.isPlaying());
    // 0.3 s into the 0.5 s delay the source already counts as playing, though its position has not
    // moved.
    w.Step(3);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    w.Step(4);  // 0.7 s: 0.2 s in
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);
    w.Step(8);  // 1.5 s: played out
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, LoopsAndLetsTheLastRoundFinish) {
    TestWorld w;
    w.frameTime = 0.1f;
    auto& s = MakeSource(w, AudioClip::Tone("Hum", 1.0f, 220));
    s.setLoop(true);
    s.Play();
    // 2.5 s is two whole rounds and half of a third; time() gives the place within the round, not
    // the total.
    w.Step(25);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3);
    s.setLoop(false);  // the current round plays to its end
    w.Step(4);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.9f, 1e-3);
    w.Step(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, PositionSetWhileStoppedIsWherePlayStarts) {
    TestWorld w;
    w.frameTime = 0.1f;
    auto& s = MakeSource(w, AudioClip::Tone("Song", 20.0f, 220));
    s.setTime(12.3f);
    s.Play();
    EXPECT_NEAR(s.time(), 12.3f, 1e-4);
    w.Step(2);
    EXPECT_NEAR(s.time(), 12.5f, 1e-4);
    // No Step follows, so the source has to notice that it is past the end inside setTime itself.
    s.setTime(50.0f);  // past the end of a clip that does not loop: played out
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, SwitchingOffStopsAndInactiveSourcesDoNotPlay) {
    TestWorld w;
    auto& s = MakeSource(w, AudioClip::Tone("Beep", 1.0f, 440));
    s.Play();
    w.Step(3);
    s.sceneObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Play on an inactive object starts nothing and logs a warning ending in the object's name,
    // here the helper's default.
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Can not play a disabled audio source: Source"));

    // Set while the object is still off, so the activation on the next line is what starts the
    // source. It starts from 0, not from where it was switched off.
    s.setPlayOnEnable(true);
    s.sceneObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST(AudioSource, ChangingTheClipStopsTheSource) {
    TestWorld w;
    auto& s = MakeSource(w, AudioClip::Tone("A", 1.0f, 440));
    s.Play();
    w.Step(3);
    s.setClip(AudioClip::Tone("B", 1.0f, 440));
    EXPECT_FALSE(s.isPlaying());
    s.setClip(nullptr);
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "nothing to play";
}

TEST(AudioSource, LoadsFromContentByClipName) {
    TestWorld w;
    // The clip has to be registered before the load, because the content refers to it by name
    // only.
    AudioClips::Add(AudioClip::Tone("Chime", 0.5f, 880), w.world);
    w.Load(R"({"name": "Bell", "components": [{"type": "AudioSource", "clip": "Chime", "pitch": 1.5,
               "loop": true, "playOnEnable": true}]})");
    auto& s = w.Get<AudioSource>("Bell");
    ASSERT_TRUE(s.clip());
    EXPECT_EQ(s.clip()->name(), "Chime");
    EXPECT_FLOAT_EQ(s.pitch(), 1.5f);
    EXPECT_TRUE(s.loop());
    EXPECT_TRUE(s.isPlaying());

    auto& copy = w.world.Instantiate(s.sceneObject());
    // A copied source refers to the very same clip; the samples are not duplicated.
    EXPECT_EQ(copy.GetComponent<AudioSource>()->clip(), s.clip());

    try {
        w.Load(R"({"name": "Bad", "components": [{"type": "AudioSource", "clip": "NoSuchClip"}]})");
        FAIL() << "an unknown clip name loads";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Place(), "/components/0/clip");
        EXPECT_NE(e.Reason().find("NoSuchClip"), std::string::npos);
    }
    // The failed load must not leave its object behind without the clip.
    EXPECT_EQ(w.world.Find("Bad"), nullptr);
}

TEST(AudioSystem, DefaultDeviceFallsBackToSilentAndStillKeepsTime) {
    TestWorld w;
    auto& sys = AudioSystem::Install(w.world, {AudioDevice::Default});
    // Without a sound card (as on the build machines) the system is silent; with one it plays.
    EXPECT_TRUE(sys.device() == AudioDevice::Silent || sys.device() == AudioDevice::Default);
    w.frameTime = 0.1f;
    auto& s = MakeSource(w, AudioClip::Tone("Beep", 1.0f, 440));
    s.Play();
    // The steps do not wait for real time, so 0.5 s here can only come from the frames, whichever
    // device was chosen.
    w.Step(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-4);
}

TEST(AudioSystem, LetsGoOfDestroyedSources) {
    TestWorld w;
    auto& sys = AudioSystem::Install(w.world, {AudioDevice::Loopback});
    auto& a = MakeSource(w, AudioClip::Tone("A", 1.0f, 440), "A");
    auto& b = MakeSource(w, AudioClip::Tone("B", 1.0f, 440), "B");
    a.Play();
    b.Play();
    EXPECT_EQ(sys.SourceCount(), 2u);
    w.world.Destroy(a.sceneObject());
    // Destroy is followed by a frame before the count is read, while DestroyImmediate below must
    // take effect within the call.
    w.Step();
    EXPECT_EQ(sys.SourceCount(), 1u);
    w.world.DestroyImmediate(b.sceneObject());
    EXPECT_EQ(sys.SourceCount(), 0u);
}

// ---- Loopback rendering -------------------------------------------------------------------------

int ZeroCrossings(const std::vector<float>& s) {
    // Zero counts as positive, so a stretch of pure silence gives no crossings.
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(AudioLoopback, PlayingSourceSoundsAtThePitchAsked) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        TestWorld w;
        // One channel, so that neighbouring values in the output are neighbouring moments, as
        // counting crossings needs.
        auto& sys = AudioSystem::Install(w.world, {AudioDevice::Loopback, 44100, 1});
        // Even at pitch 2 the 4 s clip lasts 2 s, well beyond the half second rendered.
        auto& s = MakeSource(w, AudioClip::Tone("A", 4.0f, 441));
        s.setPitch(pitch);
        s.Play();
        const auto out = sys.Render(44100 / 2);  // half a second
        // A sine crosses zero twice a cycle: 441 Hz at pitch p gives 441 p cycles a second.
        const double expected = 441.0 * pitch;
        EXPECT_NEAR(ZeroCrossings(out) / 2.0 / 0.5, expected, expected * 0.02) << "pitch " << pitch;
        EXPECT_NEAR(Peak(out), 0.5f, 0.05f);
    }
}

TEST(AudioLoopback, SilenceWhenPausedStoppedMutedOrStillWaiting) {
    TestWorld w;
    w.frameTime = 0.1f;
    auto& sys = AudioSystem::Install(w.world, {AudioDevice::Loopback, 22050, 2});
    // The fourteen blocks rendered below come to 1.4 s, so a 5 s clip cannot cause silence by
    // running out.
    auto& s = MakeSource(w, AudioClip::Tone("A", 5.0f, 300, 22050));
    const int frames = 2205;  // 0.1 s

    EXPECT_EQ(Peak(sys.Render(frames)), 0.0f);
    s.PlayDelayed(0.3f);
    // Rendering does not use up the delay: only the three steps below move game time the 0.3 s.
    EXPECT_LT(Peak(sys.Render(frames)), 1e-4f) << "the delay is still running";
    w.Step(3);
    EXPECT_GT(Peak(sys.Render(frames)), 0.2f) << "starts once game time passes the delay";

    s.setVolume(0.5f);
    sys.Render(frames);  // let the gain change settle
    const float half = Peak(sys.Render(frames));
    s.setVolume(1.0f);
    sys.Render(frames);
    const float full = Peak(sys.Render(frames));
    EXPECT_NEAR(half / full, 0.5f, 0.05f);

    // The master volume is set through a static call, not on this world, so it is put back to 1
    // before the test goes on.
    AudioListener::setVolume(0.0f);
    sys.Render(frames);
    EXPECT_LT(Peak(sys.Render(frames)), 1e-4f) << "master volume off";
    AudioListener::setVolume(1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    s.Pause();
    // The first block after a pause or stop is thrown away, since it may still hold the sound
    // dying down.
    sys.Render(frames);
    EXPECT_LT(Peak(sys.Render(frames)), 1e-4f);
    s.UnPause();
    EXPECT_GT(Peak(sys.Render(frames)), 0.2f);
    s.Stop();
    sys.Render(frames);
    EXPECT_LT(Peak(sys.Render(frames)), 1e-4f);
}

}  // namespace
}  // namespace Zelvo::Testing
