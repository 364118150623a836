#pragma once
// The central player of short sound effects, reached through static operations.
//
// Effects are named by EAudio and mapped to the player's clips by name when the player is
// created (a clip named "doorOpen" plays for DoorOpen: case does not matter). Callers may also
// hand over a clip of their own. Every play takes an idle source from a pool (the pool grows by
// one copy of the template source whenever all are busy; sources are never destroyed), plays the
// clip, and returns the source to the back of the pool once the clip's length has passed. Every
// play returns how long the sound lasts: the clip's length divided by the pitch, plus the delay.
//
//   AudioPlayer::Play(EAudio::DoorOpen);
//   float wait = AudioPlayer::Play(clip, 0.0f, random.Range(0.9f, 1.1f));
//   int id;
//   AudioPlayer::Play(clip, id, [this] { OnSoundDone(); });
//   AudioPlayer::Stop(id);                           // silent at once; onDone still runs on time
//   AudioPlayer::Play(EAudio::CarEngineRun, 0, this); // loops until StopLoop(CarEngineRun, this)
//
// Failures are logged and reported as a zero duration (and the id -1): "No AudioPlayer
// instance!", "No audio for: <EAudio>", and at creation "Failed to find EAudio for clip: <name>".

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "audio/EAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace Zelvo::Core {

using Platform::AudioClipRef;
using Platform::AudioSource;

class AudioPlayer : public Platform::Behaviour {
public:
    // One looping play of a loop owner. `source` is set once playback has begun; while the play
    // still waits out its delay, `routine` can cancel it.
    struct LoopMap {
        EAudio audio{};
        Platform::Handle<AudioSource> source;
        Platform::RoutineHandle routine;
    };

    // The player of the running world: the last one created, or null.
    static AudioPlayer* instance();

    static float Play(EAudio audio, float delay = 0.0f, const Platform::Object* loopOwner = nullptr,
                      float pitch = 1.0f, float volume = 1.0f);
    static float Play(const AudioClipRef& clip, float delay = 0.0f, float pitch = 1.0f, float volume = 1.0f);
    // Hands out an id (written before anything plays, so onDone may use it) for Stop; `id` is -1
    // when nothing was started. onDone runs once the clip's length has passed, also after a Stop.
    static float Play(const AudioClipRef& clip, int& id, std::function<void()> onDone, float delay = 0.0f,
                      float pitch = 1.0f, float volume = 1.0f);
    // Silences the play with this id at once; an unknown or finished id does nothing.
    static void Stop(int id);
    // Ends the first loop of `audio` that `loopOwner` runs; one still waiting for its delay never
    // starts.
    static void StopLoop(EAudio audio, const Platform::Object* loopOwner);
    // The clip's length for the effect; 0 when it has none or there is no player.
    static float GetLength(EAudio audio);

    // Set in content.
    std::vector<AudioClipRef> clips;            // named after the EAudio they play
    Platform::Handle<AudioSource> source;       // the template of the pooled sources

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    // For tests and tools.
    const std::deque<Platform::Handle<AudioSource>>& IdleSources() const { return sources_; }
    size_t SourceCount() const { return created_; }
    AudioClipRef ClipFor(EAudio audio) const;
    size_t LoopCount(const Platform::Object* owner) const;

private:
    static AudioPlayer* Validate();
    Platform::Routine PlayRoutine(AudioClipRef clip, int id, float delay, float pitch, float volume,
                                  std::shared_ptr<LoopMap> loop, std::function<void()> onDone);
    AudioSource* GetSource();
    void RecycleSource(AudioSource* source);

    struct LoopOwner {
        std::shared_ptr<Platform::Life> token;  // keeps the owner's identity unique while listed
        std::vector<std::shared_ptr<LoopMap>> loops;
    };

    std::unordered_map<EAudio, AudioClipRef> mappings_;
    std::deque<Platform::Handle<AudioSource>> sources_;
    std::unordered_map<int, Platform::Handle<AudioSource>> activeSources_;
    std::unordered_map<const void*, LoopOwner> loops_;
    int activeSourceIdCounter_ = 0;
    size_t created_ = 0;
};

// Keeps the playback position of the audio source on its own scene object while it plays, and
// puts it back when the object is switched on again, so the sound goes on where it stopped.
class AudioAutoResume : public Platform::Behaviour {
public:
    Platform::Handle<AudioSource> audio;  // its own, found when created
    float time = 0.0f;                    // the last position seen while playing

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void EveryFrame() override;
};

}  // namespace Zelvo::Core
