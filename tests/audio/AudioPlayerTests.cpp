// The central effect player: durations, the pool, ids, loops and its errors; and AudioAutoResume.

#include "TestWorld.h"
#include "audio/AudioPlayer.h"
#include "platform/audio/AudioSystem.h"

namespace Zelvo::Testing {
namespace {

using Core::AudioPlayer;
using Core::EAudio;

// The default of one second makes a clip last ten steps at the 0.1 s frame time most of these
// tests use.
AudioClipRef Clip(const std::string& name, float seconds = 1.0f) { return AudioClip::Tone(name, seconds, 440, 8000); }

// A player on "Audio" with a template source "Audio/Source", clips named after effects (one in
// other letter case, one with a blank), and a clock of 0.1 s a frame.
struct PlayerWorld {
    TestWorld w;
    // Points into the world, which owns the component, so it is usable only while w lives and the
    // object "Audio" has not been destroyed.
    AudioPlayer* player = nullptr;

    // clipNames is pasted as it stands into the scene text, so it must be a complete JSON array.
    // With the default list the name "Door Open" matches no effect, so a fresh PlayerWorld already
    // has one error in its log; tests that count problems must allow for it or pass their own
    // list.
    explicit PlayerWorld(const std::string& clipNames = R"(["doorOPEN", "Door Open", "GenericGrab"])") {
        w.frameTime = 0.1f;
        // Clips are added to the world before the scene that refers to them by name is loaded.
        // "genericgrab" and "Teleport" are known to the world but missing from the default list,
        // which lets a test tell a registered clip from one the player has mapped.
        for (const char* n : {"doorOPEN", "Door Open", "GenericGrab", "genericgrab", "Teleport"}) AudioClips::Add(Clip(n), w.world);
        AudioClips::Add(Clip("Half", 0.5f), w.world);
        w.Load(R"({"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "src"}, "clips": )" +
               clipNames + R"(}],
                   "children": [{"name": "Source", "id": "src", "layer": 5,
                                 "components": [{"type": "AudioSource", "volume": 0.8}]}]})");
        player = &w.Get<AudioPlayer>("Audio");
    }
    // Copies of the template are numbered from 1 in the order in which they are made and stay
    // under "Audio", so n follows creation, not the order in the idle queue.
    AudioSource& Pooled(int n) { return w.Get<AudioSource>("Audio/Source (" + std::to_string(n) + ")"); }
};

TEST(AudioPlayer, DurationCountsPitchAndDelayAndTheSourceIsHeldForTheClipsLength) {
    struct Case {
        float pitch, delay, duration;
    };
    // The reported duration is the delay plus the length divided by the pitch: 0.5 + 1 / 2 = 1.0,
    // then 0.5 + 1 / 0.5 = 2.5, and 0 + 1 / 1 = 1.0.
    for (Case c : {Case{2.0f, 0.5f, 1.0f}, Case{0.5f, 0.5f, 2.5f}, Case{1.0f, 0.0f, 1.0f}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " delay " + std::to_string(c.delay));
        PlayerWorld p;
        const float d = AudioPlayer::Play(AudioClips::Find("GenericGrab", p.w.world), c.delay, c.pitch);
        EXPECT_FLOAT_EQ(d, c.duration);
        // Adding 0.5 before the cast rounds to the nearest frame, so a small float error cannot
        // lose one: 0.5 * 10 + 0.5 = 5.5 gives 5.
        const int delayFrames = static_cast<int>(c.delay * 10 + 0.5f);
        if (delayFrames > 0) {
            p.w.Step(delayFrames - 1);
            EXPECT_EQ(p.player->SourceCount(), 0u) << "nothing is taken from the pool during the delay";
            p.w.Step();
        }
        ASSERT_EQ(p.player->SourceCount(), 1u) << "without a delay the source starts within the call";
        AudioSource& s = p.Pooled(1);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.pitch(), c.pitch);
        // The hold runs from the start of the sound and ignores the pitch: ten frames for a
        // one-second clip in all three cases. With pitch 0.5 and a delay of 0.5 s the source is
        // back at 1.5 s, although the reported duration is 2.5 s.
        p.w.Step(9);
        EXPECT_TRUE(p.player->IdleSources().empty()) << "still held";
        p.w.Step();
        ASSERT_EQ(p.player->IdleSources().size(), 1u) << "back in the pool one clip length after the start";
        EXPECT_EQ(p.player->IdleSources().front().Get(), &s);
    }
}

TEST(AudioPlayer, PoolIsReusedFirstInFirstOut) {
    PlayerWorld p;
    AudioPlayer::Play(AudioClips::Find("GenericGrab", p.w.world));  // 1 s
    // The first source is still busy, so this call has to make a second one.
    AudioPlayer::Play(AudioClips::Find("Half", p.w.world));         // 0.5 s: back first
    ASSERT_EQ(p.player->SourceCount(), 2u);
    AudioSource& first = p.Pooled(1);
    AudioSource& second = p.Pooled(2);
    EXPECT_EQ(first.clip()->name(), "GenericGrab");
    EXPECT_EQ(second.clip()->name(), "Half");
    // Copies of the template, beside it, with its settings.
    EXPECT_EQ(first.sceneObject().parent(), &p.w.Object("Audio"));
    EXPECT_EQ(first.sceneObject().layer(), 5);
    // Eleven frames pass both ends, 0.5 s and 1.0 s, with one frame to spare. The idle queue then
    // holds the second source in front of the first, the reverse of the order in which they were
    // made.
    p.w.Step(11);
    ASSERT_EQ(p.player->IdleSources().size(), 2u);
    AudioPlayer::Play(AudioClips::Find("GenericGrab", p.w.world));
    EXPECT_EQ(p.player->SourceCount(), 2u) << "no new source while one is idle";
    EXPECT_TRUE(second.isPlaying()) << "the source returned first is reused first";
    EXPECT_FALSE(first.isPlaying());
}

TEST(AudioPlayer, ClipNamesMatchEffectsIgnoringCaseAndOthersAreSkipped) {
    PlayerWorld p;
    ASSERT_TRUE(p.player->ClipFor(EAudio::DoorOpen));
    EXPECT_EQ(p.player->ClipFor(EAudio::DoorOpen)->name(), "doorOPEN");
    // Only letter case is ignored. A blank still counts as a character, so this name is reported
    // and skipped while the rest of the list is mapped.
    EXPECT_TRUE(p.w.log.Has(LogLevel::Error, "Failed to find EAudio for clip: Door Open"));
    EXPECT_FLOAT_EQ(AudioPlayer::Play(EAudio::DoorOpen), 1.0f);
    EXPECT_FLOAT_EQ(AudioPlayer::GetLength(EAudio::GenericGrab), 1.0f);

    // The world has a clip named "Teleport", but the player's list does not name it, and only that
    // list decides which effects can sound.
    EXPECT_FLOAT_EQ(AudioPlayer::Play(EAudio::Teleport), 0.0f);
    EXPECT_TRUE(p.w.log.Has(LogLevel::Error, "No audio for: Teleport"));
    // Emptied so that the next check can be met only by an error that GetLength logs itself.
    p.w.log.Clear();
    EXPECT_FLOAT_EQ(AudioPlayer::GetLength(EAudio::Teleport), 0.0f);
    EXPECT_TRUE(p.w.log.Has(LogLevel::Error, "No audio for: Teleport"));
}

TEST(AudioPlayer, TwoClipsForOneEffectKeepTheFirst) {
    PlayerWorld p(R"(["GenericGrab", "genericgrab", "Teleport"])");
    EXPECT_EQ(p.player->ClipFor(EAudio::GenericGrab)->name(), "GenericGrab");
    // The one problem is the second clip for the same effect, as this list has no name that fails
    // to match.
    EXPECT_EQ(p.w.log.Problems().size(), 1u);
    EXPECT_TRUE(p.player->ClipFor(EAudio::Teleport)) << "clips after the fault are still mapped";
}

TEST(AudioPlayer, StopSilencesAtOnceButTheCallbackKeepsItsTime) {
    PlayerWorld p;
    auto clip = AudioClips::Find("GenericGrab", p.w.world);
    // The ids start at -2, which is neither a handed-out id (0 and up) nor the failure value -1,
    // so a call that leaves them alone is noticed.
    int id = -2, doneCount = 0;
    double doneAt = -1;
    // The callback holds references to these locals, so it has to run before the test ends; it
    // does so at the tenth frame.
    const float d = AudioPlayer::Play(clip, id, [&] {
        ++doneCount;
        doneAt = p.w.world.time().time;
    });
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_EQ(id, 0);
    AudioSource& s = p.Pooled(1);
    p.w.Step(3);
    // Stop works by setting the volume to zero rather than by ending the play. The return to the
    // pool and the callback therefore keep the time fixed when the play began.
    AudioPlayer::Stop(id);
    EXPECT_FLOAT_EQ(s.volume(), 0.0f);
    EXPECT_TRUE(p.player->IdleSources().empty()) << "the source keeps its place";
    // Three frames and these six make 0.9 s, one frame short of the end.
    p.w.Step(6);
    EXPECT_EQ(doneCount, 0);
    p.w.Step();
    EXPECT_EQ(doneCount, 1);
    EXPECT_NEAR(doneAt, 1.0, 1e-6);
    EXPECT_EQ(p.player->IdleSources().size(), 1u);
    // The source now waits in the pool and may be given to another play, so an old id must no
    // longer reach it.
    AudioPlayer::Stop(id);  // finished: nothing happens

    int second = -2;
    AudioPlayer::Play(clip, second, nullptr);
    EXPECT_EQ(second, 1) << "ids only count up";
    EXPECT_FLOAT_EQ(s.volume(), 1.0f) << "the next play sets the volume again";
    int none = -2;
    EXPECT_FLOAT_EQ(AudioPlayer::Play(nullptr, none, nullptr), 0.0f);
    EXPECT_EQ(none, -1);
    EXPECT_TRUE(p.w.log.Problems().size() == 1u) << "only the skipped clip's error";
}

TEST(AudioPlayer, LoopsRunUntilStoppedAndAStopDuringTheDelayMeansSilence) {
    PlayerWorld p;
    SceneObject& owner = p.w.Create("Owner");
    SceneObject& other = p.w.Create("Other");

    // Passing an owner makes the play a loop. It is counted for that owner from the call on, while
    // the delay is still running.
    AudioPlayer::Play(EAudio::DoorOpen, 0.5f, &owner);
    EXPECT_EQ(p.player->LoopCount(&owner), 1u);
    p.w.Step(2);
    // A loop is found by effect and owner together; a match on just one of them leaves it running.
    AudioPlayer::StopLoop(EAudio::GenericGrab, &owner);  // not looped by this owner
    AudioPlayer::StopLoop(EAudio::DoorOpen, &other);
    EXPECT_EQ(p.player->LoopCount(&owner), 1u);
    AudioPlayer::StopLoop(EAudio::DoorOpen, &owner);
    EXPECT_EQ(p.player->LoopCount(&owner), 0u);
    // Two seconds are well past the 0.5 s delay. A source count of zero shows that the cancelled
    // start did not even take a source.
    p.w.Step(20);
    EXPECT_EQ(p.player->SourceCount(), 0u) << "the loop never started";

    AudioPlayer::Play(EAudio::DoorOpen, 0.0f, &owner);
    AudioPlayer::Play(EAudio::GenericGrab, 0.0f, &owner);
    AudioSource& door = p.Pooled(1);
    EXPECT_TRUE(door.loop());
    // 2.5 s is two and a half clip lengths; a plain play would have gone back to the pool after
    // the first.
    p.w.Step(25);
    EXPECT_TRUE(door.isPlaying()) << "loops past its length";
    EXPECT_TRUE(p.player->IdleSources().empty());
    AudioPlayer::StopLoop(EAudio::DoorOpen, &owner);
    // Unlike Stop with an id, StopLoop really ends the playback and gives the source back within
    // the call, since a loop has no end time to wait for.
    EXPECT_FALSE(door.isPlaying());
    ASSERT_EQ(p.player->IdleSources().size(), 1u);
    EXPECT_EQ(p.player->IdleSources().front().Get(), &door);
    EXPECT_EQ(p.player->LoopCount(&owner), 1u);
    AudioPlayer::StopLoop(EAudio::GenericGrab, &owner);
    EXPECT_EQ(p.player->LoopCount(&owner), 0u);

    AudioPlayer::Play(EAudio::DoorOpen);
    EXPECT_TRUE(door.isPlaying()) << "the stopped loop's source is reused first";
    // The source came back with its loop flag set, so the next play has to clear it.
    EXPECT_FALSE(door.loop()) << "a plain play from the pool does not loop";
}

TEST(AudioPlayer, EveryOperationWithoutAPlayerLogsAndReportsNothing) {
    TestWorld w;
    auto clip = Clip("GenericGrab");
    // Starts as a plausible id, so that the -1 below must have been written by the failing call.
    int id = 5;
    EXPECT_FLOAT_EQ(AudioPlayer::Play(EAudio::DoorOpen), 0.0f);
    EXPECT_FLOAT_EQ(AudioPlayer::Play(clip), 0.0f);
    EXPECT_FLOAT_EQ(AudioPlayer::Play(clip, id, nullptr), 0.0f);
    EXPECT_EQ(id, -1);
    EXPECT_FLOAT_EQ(AudioPlayer::GetLength(EAudio::DoorOpen), 0.0f);
    AudioPlayer::Stop(0);
    AudioPlayer::StopLoop(EAudio::DoorOpen, &w.Create("Owner"));
    const auto problems = w.log.Problems();
    // One line for each of the three Play calls, GetLength, Stop and StopLoop.
    EXPECT_EQ(problems.size(), 6u);
    for (const auto& line : problems) EXPECT_EQ(line, "No AudioPlayer instance!");
    w.log.Clear();
    EXPECT_FLOAT_EQ(AudioPlayer::Play(AudioClipRef()), 0.0f);
    EXPECT_TRUE(w.log.Problems().empty()) << "a missing clip returns before the instance check";
}

TEST(AudioPlayer, EveryEffectHasAClipInTheGamesContent) {
    TestWorld w;
    std::string names;
    // Builds the list from the enum table, so a new effect is covered without a change here. The
    // test adds no clips itself; each name has to resolve from the content the world already has.
    for (const auto& [name, value] : EnumTableFor<EAudio>().entries) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    // Keeps the loops from passing on an empty table. The number has to be changed together with
    // the enum.
    ASSERT_EQ(EnumTableFor<EAudio>().entries.size(), 24u);
    w.Load(R"({"name": "Audio", "components": [{"type": "AudioPlayer", "clips": [)" + names + "]}]}");
    EXPECT_TRUE(w.log.Problems().empty());
    for (const auto& [name, value] : EnumTableFor<EAudio>().entries)
        EXPECT_GT(AudioPlayer::GetLength(static_cast<EAudio>(value)), 0.0f) << name;
    // Without a template source the pool makes plain sources under the player.
    AudioPlayer::Play(EAudio::StoreScan);
    EXPECT_TRUE(w.world.Find("Audio/AudioSource (1)"));
}

TEST(AudioPlayer, LastPlayerCreatedIsTheInstance) {
    PlayerWorld p;
    AudioPlayer* first = p.player;
    EXPECT_EQ(AudioPlayer::instance(), first);
    auto& second = *p.w.Create("Second").AddComponent<AudioPlayer>();
    EXPECT_EQ(AudioPlayer::instance(), &second);
    p.w.world.DestroyImmediate(second.sceneObject());
    // The first player still exists, but it does not become the instance again when the later one
    // goes.
    EXPECT_EQ(AudioPlayer::instance(), nullptr);
}

TEST(AudioAutoResume, GoesOnWhereItStoppedWhenSwitchedOnAgain) {
    TestWorld w;
    w.frameTime = 0.1f;
    AudioClips::Add(AudioClip::Tone("Song", 20.0f, 220, 8000), w.world);
    w.Load(R"({"name": "Radio", "components": [{"type": "AudioSource", "clip": "Song", "playOnEnable": true},
                                                 {"type": "AudioAutoResume"}]})");
    auto& s = w.Get<AudioSource>("Radio");
    // 123 frames are 12.3 s, well inside the 20 s clip, so its end plays no part.
    w.Step(123);
    EXPECT_NEAR(s.time(), 12.3f, 1e-3);
    w.Object("Radio").SetActive(false);
    w.Step(10);
    w.Object("Radio").SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    // playOnEnable starts the source again on activation. The ten frames spent switched off do not
    // count, and the position is the one from before, not zero.
    EXPECT_NEAR(s.time(), 12.3f, 1e-3);
    w.Step(2);
    EXPECT_NEAR(s.time(), 12.5f, 1e-3);
}

}  // namespace
}  // namespace Zelvo::Testing
