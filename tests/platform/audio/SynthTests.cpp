// The synthesiser: recipes make the clips they describe, and bad recipes are refused with the
// file and the place.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestWorld.h"
#include "platform/audio/Synth.h"

namespace Zelvo::Testing {
namespace {

// Crossings of zero per second in [from, to) seconds of a clip: twice the frequency of a tone.
double CrossingRate(const AudioClip& c, float from, float to) {
    // Seconds become sample indexes. The end is held to the clip's size, so a window reaching past
    // the end reads only what is there.
    const auto d = c.data();
    const size_t a = static_cast<size_t>(from * c.frequency()), b = std::min(d.size(), static_cast<size_t>(to * c.frequency()));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i)
        if ((d[i - 1] < 0) != (d[i] < 0)) ++n;
    // Divides by the window asked for, not by the part found, so a window that runs past the end
    // gives too low a rate.
    return n / (to - from);
}

double Energy(const AudioClip& c, float from, float to) {
    const auto d = c.data();
    // The same window as in CrossingRate, start included and end left out.
    const size_t a = static_cast<size_t>(from * c.frequency()), b = std::min(d.size(), static_cast<size_t>(to * c.frequency()));
    double e = 0;
    for (size_t i = a; i < b; ++i) e += d[i] * d[i];
    // The mean square rather than the sum, so windows of different lengths can be compared. An
    // empty window gives 0 instead of dividing by zero.
    return e / std::max<size_t>(1, b - a);
}

// The strongest frequency in [lo, hi] Hz over [from, to) seconds, in 5 Hz steps (Goertzel).
double Dominant(const AudioClip& c, float from, float to, double lo, double hi) {
    const auto d = c.data();
    const size_t a = static_cast<size_t>(from * c.frequency()), b = std::min(d.size(), static_cast<size_t>(to * c.frequency()));
    // Starting below any real power lets the first frequency win even over silence, so the result
    // is lo and not 0.
    double best = 0, bestPower = -1;
    for (double f = lo; f <= hi; f += 5) {
        // The filter needs just this one factor for each frequency tried, worked out from the
        // clip's own sample rate.
        const double k = 2 * std::cos(2 * M_PI * f / c.frequency());
        double s1 = 0, s2 = 0;
        for (size_t i = a; i < b; ++i) {
            // A resonator tuned to f: it builds up when the samples hold that frequency and stays
            // small when they do not. Only its last two states are kept.
            const double s0 = d[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The last two states give the power directly, with no need for the phase. On a tie the
        // lower frequency stays.
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (power > bestPower) { bestPower = power; best = f; }
    }
    return best;
}

AudioClipRef One(const std::string& recipe) {
    // Wraps one recipe as the only clip of a file, so at(0) is that clip. A bad recipe throws
    // ContentError from LoadText.
    auto clips = Synth::LoadText(R"({"clips": {"X": )" + recipe + "}}", "test.json");
    return clips.at(0);
}

TEST(Synth, ToneChirpAndRepeatMakeWhatTheyDescribe) {
    // With no attack or release the tone is at full level from the first sample to the last. Half
    // a second giving 22050 samples means 44100 a second when the recipe sets no rate.
    auto tone = One(R"({"layers": [{"type": "tone", "frequency": "A4", "duration": 0.5, "envelope": {"attack": 0, "release": 0}}]})");
    EXPECT_EQ(tone->samples(), 22050);
    EXPECT_NEAR(CrossingRate(*tone, 0, 0.5f) / 2, 440, 5);

    auto chirp = One(R"({"layers": [{"type": "tone", "from": 200, "to": 800, "duration": 1}]})");
    // Halfway through these windows a straight sweep would be at 230 and 770 Hz, and one by equal
    // ratios at about 214 and 746 Hz. The tolerances take either.
    EXPECT_NEAR(CrossingRate(*chirp, 0, 0.1f) / 2, 215, 20);
    EXPECT_NEAR(CrossingRate(*chirp, 0.9f, 1.0f) / 2, 760, 40);

    // Three bursts 0.2 s apart: sound at each start, silence between.
    auto bursts = One(R"({"layers": [{"type": "noise", "duration": 0.05, "repeat": {"count": 3, "every": 0.2}}]})");
    // The third burst starts at 0.4 s and lasts 0.05 s. The clip ends with it, without a further
    // gap.
    EXPECT_NEAR(bursts->length(), 0.45f, 1e-3);
    for (float at : {0.0f, 0.2f, 0.4f}) {
        // Measured 0.01 s inside both edges of the burst, so that a soft start or end does not
        // weigh in.
        EXPECT_GT(Energy(*bursts, at + 0.01f, at + 0.04f), 0.05) << at;
        // The clip is over after the last burst, so there is no gap left to measure.
        if (at < 0.4f) {
            EXPECT_EQ(Energy(*bursts, at + 0.06f, at + 0.19f), 0.0) << at;
        }
    }

    // Layers too loud together are scaled down rather than clipped.
    auto loud = One(R"({"gain": 4, "layers": [{"type": "tone", "frequency": 300, "duration": 0.2},
                                               {"type": "tone", "frequency": 300, "duration": 0.2}]})");
    float peak = 0;
    for (float s : loud->data()) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f);
    // The upper limit alone would also pass for a clip turned down far too much; the scaled peak
    // has to stay close to full level.
    EXPECT_GT(peak, 0.95f);
}

TEST(Synth, AClipIsRenderedWhenItsSamplesAreFirstAskedForOnceWhateverTheThread) {
    const char* recipe = R"({"layers": [{"type": "noise", "color": "pink", "duration": 0.3}]})";
    auto clip = One(recipe);
    // Has to be asked before anything calls data(), since that call does the rendering.
    EXPECT_FALSE(clip->IsRendered());
    // 0.3 s at 44100 samples a second.
    EXPECT_EQ(clip->samples(), 13230);
    EXPECT_NEAR(clip->length(), 0.3f, 1e-6);
    std::span<const float> a, b;
    // Both threads may ask first. Whichever does, the other must get the same finished samples,
    // which the equal pointers below show.
    std::thread other([&] { a = clip->data(); });
    b = clip->data();
    // The other thread writes a, so it must have ended before a is read.
    other.join();
    EXPECT_TRUE(clip->IsRendered());
    EXPECT_EQ(a.data(), b.data());
    ASSERT_EQ(b.size(), 13230u);
    // A second clip with samples of its own: the noise has to come out the same on every
    // synthesis, not merely be kept from the first.
    const auto twin = One(recipe);
    const auto again = twin->data();
    EXPECT_TRUE(std::equal(b.begin(), b.end(), again.begin(), again.end())) << "the same recipe gives the same samples";
}

TEST(Synth, NoteNames) {
    EXPECT_FLOAT_EQ(Synth::NoteFrequency("A4"), 440.0f);
    // Counted in semitones from A4, each a factor of 2^(1/12): C4 is 9 below, C#5 is 4 above and
    // Eb3 is 18 below, so 440 / 2^1.5 = 155.56.
    EXPECT_NEAR(Synth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(Synth::NoteFrequency("C#5"), 554.37f, 0.01f);
    EXPECT_NEAR(Synth::NoteFrequency("Eb3"), 155.56f, 0.01f);
    // An unreadable name gives 0 and does not throw; 0 is no note's frequency, so callers can test
    // for it.
    for (const char* bad : {"H4", "A", "A44", "", "4A"}) EXPECT_EQ(Synth::NoteFrequency(bad), 0.0f) << bad;
}

TEST(Synth, BadRecipesNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        // A path of keys and list indexes down to the fault, or line and column where the text is
        // not JSON at all.
        const char* place;
    };
    // Where a needed key is absent, the place is the object that lacks it, as for the tone without
    // a duration. A single 40 s duration is blamed on its own key, but 40 rounds of 1 s, each
    // value fine alone, are blamed on the layer.
    const Case cases[] = {
        {R"({"clips": {"A": {"layers": [{"type": "tone", "wave": "sinus", "frequency": 440, "duration": 1}]}}})",
         "/clips/A/layers/0/wave"},
        {R"({"clips": {"A": {"layers": [{"type": "tone", "frequency": 440}]}}})", "/clips/A/layers/0"},
        {R"({"clips": {"A": {"layers": [{"type": "tone", "frequency": 30000, "duration": 1}]}}})",
         "/clips/A/layers/0/frequency"},
        {R"({"clips": {"A": {"layers": [{"type": "noise", "duration": 1, "volum": 1}]}}})", "/clips/A/layers/0/volum"},
        {R"({"clips": {"A": {"layers": [{"type": "noise", "duration": 1, "lowpass": [100]}]}}})",
         "/clips/A/layers/0/lowpass"},
        {R"({"clips": {"A": {"layers": [{"type": "tone", "frequency": "Q9", "duration": 1}]}}})",
         "/clips/A/layers/0/frequency"},
        {R"({"clips": {"A": {"layers": [{"type": "tone", "from": 300, "duration": 1}]}}})", "/clips/A/layers/0"},
        {R"({"clips": {"A": {"layers": [{"type": "noise", "duration": 40}]}}})", "/clips/A/layers/0/duration"},
        {R"({"clips": {"A": {"layers": [{"type": "noise", "duration": 1, "repeat": {"count": 40, "every": 1}}]}}})",
         "/clips/A/layers/0"},
        {R"({"clips": {"A": {"layers": []}}})", "/clips/A/layers"},
        {R"({"clips": {"A": {"layers": [{"type": "beep", "duration": 1}]}}})", "/clips/A/layers/0/type"},
        {R"({"sampleRate": 100, "clips": {}})", "/sampleRate"},
        {R"({"clips": {"A": {"tracks": [{"instrument": {"type": "tone"}, "notes": "A4 Q9"}]}}})", "/clips/A/tracks/0/notes"},
        {R"({"clips": {"A": {"tracks": [{"instrument": {"type": "noise"}, "notes": "x A4"}]}}})", "/clips/A/tracks/0/notes"},
        {R"({"clips": {"A": {"tracks": [{"instrument": {"type": "tone", "frequency": 440}, "notes": "A4"}]}}})",
         "/clips/A/tracks/0/instrument"},
        {R"({"clips": {"A": {"tracks": [{"instrument": {"type": 3}, "notes": "A4"}]}}})",
         "/clips/A/tracks/0/instrument/type"},
        {R"({"clips": {"A": {"tempo": 90, "layers": [{"type": "noise", "duration": 1}]}}})", "/clips/A/tempo"},
        {R"({"clips": {"A": {"loopFade": 2, "layers": [{"type": "noise", "duration": 1}]}}})", "/clips/A/loopFade"},
        {"{\"clips\": {\n  \"A\": {\"layers\": [}\n}}", "line 2, column 20"},
    };
    for (const Case& c : cases) {
        try {
            // The name is only for the error; the recipe comes from the text. No samples are asked
            // for, so mistakes must show at loading and not when a clip is first played.
            Synth::LoadText(c.text, "content/audio/bad.json");
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "content/audio/bad.json");
            EXPECT_EQ(e.Place(), c.place) << c.text << "\n" << e.what();
        }
    }
}

// How far the clip jumps from its last sample to its first, against the largest step between two
// neighbouring samples inside it: a loop without a seam jumps no further than it steps anyway.
double SeamRatio(const AudioClip& c) {
    const auto d = c.data();
    // Not zero, so that a clip of constant level does not divide by zero.
    double step = 1e-9;
    for (size_t i = 1; i < d.size(); ++i) step = std::max(step, static_cast<double>(std::fabs(d[i] - d[i - 1])));
    return std::fabs(d.front() - d.back()) / step;
}

TEST(Synth, TracksPlayTheirNotesOnTheBeatAndALoopFadeJoinsTheEndToTheBeginning) {
    auto tune = One(R"({"tempo": 120, "tracks": [{"instrument": {"type": "tone", "envelope": {"attack": 0.01, "release": 0.01}},
                                                 "notes": "A4 . | C5 -"}]})");
    // A beat lasts 0.5 s: A4 fills the first, the dot is a rest, and the dash holds C5 for a
    // second beat. The bar line takes no time.
    EXPECT_NEAR(tune->length(), 2.0f, 1e-3) << "four beats at 120 a minute";
    EXPECT_NEAR(Dominant(*tune, 0.05f, 0.45f, 200, 1000), 440, 5);
    EXPECT_LT(Energy(*tune, 0.55f, 0.95f), 1e-6) << "the rest";
    // C5 is 523.25 Hz, but the search goes up from 200 in steps of 5 and can at best answer 525,
    // hence the tolerance.
    EXPECT_NEAR(Dominant(*tune, 1.1f, 1.9f, 200, 1000), 523, 5) << "held for two beats";

    // 437.25 Hz does not fit a whole number of times into the second: cut, the loop clicks.
    const std::string steady = R"("length": 1, "layers": [{"type": "tone", "frequency": 437.25, "duration": 1.2,
                                                           "envelope": {"attack": 0, "release": 0}}])";
    // The cut falls a quarter cycle past a whole number. For a sine that is the crest: a jump of
    // about the full height, against steps of some 0.06 of it, makes a ratio near 16.
    EXPECT_GT(SeamRatio(*One("{" + steady + "}")), 5.0);
    // The tone runs 0.2 s beyond the clip's 1 s length, as long as the fade.
    EXPECT_LT(SeamRatio(*One(R"({"loopFade": 0.2, )" + steady + "}")), 1.05);

    for (const char* name : {"MusicDay", "MusicNight", "AmbienceDay", "AmbienceNight"}) {
        auto loop = AudioLibrary::Content().Find(name);
        ASSERT_TRUE(loop) << name;
        EXPECT_GT(loop->length(), 5.0f) << name;
        EXPECT_LT(SeamRatio(*loop), 1.05) << name << " loops without a click";
        // A silent clip would pass the seam check with a ratio of 0, so sound is asked for
        // separately.
        EXPECT_GT(Energy(*loop, 0, loop->length()), 1e-4) << name;
    }
}

TEST(Synth, FolderRefusesAClipMadeTwice) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tt-synth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const char* recipe = R"({"clips": {"Pop": {"layers": [{"type": "tone", "frequency": 500, "duration": 0.1}]}}})";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // folder is read.
    std::ofstream(dir / "a.json") << recipe;
    std::ofstream(dir / "b.json") << recipe;
    try {
        AudioLibrary::LoadFolder(dir);
        ADD_FAILURE() << "a clip name given twice loads";
    } catch (const ContentError& e) {
        // The blame falls on the later name, so files have to be taken in a fixed order, whatever
        // order the file system lists them in.
        EXPECT_EQ(e.File(), (dir / "b.json").string());
        EXPECT_EQ(e.Place(), "/clips/Pop");
    }
    std::filesystem::remove(dir / "b.json");
    EXPECT_EQ(AudioLibrary::LoadFolder(dir).Names(), std::vector<std::string>{"Pop"});
    std::filesystem::remove_all(dir);
}

// The game's effects: every clip is made, fits in [-1, 1], repeats exactly, and a few sound
// like their names.
TEST(Synth, GameEffectsSoundLikeTheirNames) {
    TestWorld w;
    const AudioLibrary& lib = AudioLibrary::Content();
    ASSERT_GE(lib.Size(), 24u);
    for (const auto& name : lib.Names()) {
        auto c = lib.Find(name);
        EXPECT_GT(c->length(), 0.02f) << name;
        // rfind from position 0 tests for a prefix. Music and ambience are loops and may run
        // longer than the 3 s allowed to effects.
        const bool loop = name.rfind("Music", 0) == 0 || name.rfind("Ambience", 0) == 0;
        if (!loop) {
            EXPECT_LT(c->length(), 3.0f) << name;
        }
        float peak = 0;
        for (float s : c->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << name << " is nearly silent";
        EXPECT_LE(peak, 1.0f) << name;
    }
    // Loads the recipes afresh, past the library, so these clips synthesise their own samples to
    // compare with the library's.
    auto again = Synth::LoadFile(Content::Root() / "audio" / "effects.json");
    for (const auto& c : again) {
        auto first = lib.Find(c->name());
        ASSERT_TRUE(first);
        EXPECT_TRUE(std::equal(c->data().begin(), c->data().end(), first->data().begin(), first->data().end()))
            << c->name() << " differs between two syntheses";
    }

    // A grab rises.
    auto grab = lib.Find("CharacterGrab");
    EXPECT_GT(CrossingRate(*grab, 0.08f, 0.11f), 1.5 * CrossingRate(*grab, 0.0f, 0.03f));
    // A door closing creaks, then ends in a low thump that is louder than the creak.
    auto close = lib.Find("DoorClose");
    EXPECT_LT(CrossingRate(*close, 0.41f, 0.5f) / 2, 200);
    // Energy is a mean, so the 0.05 s thump and the 0.25 s creak compare fairly.
    EXPECT_GT(Energy(*close, 0.4f, 0.45f), Energy(*close, 0.1f, 0.35f));
    // The till rings a bell at G6 that rings on.
    auto till = lib.Find("StoreCashMachine");
    EXPECT_NEAR(Dominant(*till, 0.6f, 0.9f, 200, 4000), 1568, 10);
    // The scanner beeps at a steady high pitch.
    auto scan = lib.Find("StoreScan");
    EXPECT_NEAR(Dominant(*scan, 0.01f, 0.12f, 200, 4000), 1800, 10);
}

}  // namespace
}  // namespace Zelvo::Testing
