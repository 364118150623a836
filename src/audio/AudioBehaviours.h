#pragma once
// Small behaviours that give scene objects sounds of their own, without code in the machines.
// Each plays an audio source (its own unless another is set), except AudioPlayStep, which plays
// through the AudioPlayer. Clips that vary come from unique random queues.

#include <vector>

#include "audio/AudioQueues.h"
#include "input/SelectableContent.h"
#include "input/Switch.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace Zelvo::Core {

using Platform::AudioClipRef;
using Platform::AudioSource;
using Platform::Handle;

// A handler on a selectable's onSelectChange that is taken off again when its owner goes, so the
// selectable never calls into a destroyed behaviour.
class SelectChangeHook {
public:
    SelectChangeHook() = default;
    SelectChangeHook(const SelectChangeHook&) {}  // a copy (a cloned behaviour) listens to nothing yet
    SelectChangeHook& operator=(const SelectChangeHook&) { return *this; }
    ~SelectChangeHook() { Detach(); }
    void Attach(SelectableContent* content, std::function<void(bool)> handler);
    void Detach();

private:
    Handle<SelectableContent> content_;
    Platform::Event<bool>::ListenerId id_ = 0;
};

// Plays clips in turn, and pitches in turn, on its own source.
class AudioPlay : public Platform::Behaviour {
public:
    bool useSelectable = true;          // listen to a selectable
    bool toggle = true;                 // a select starts a silent sound and stops a playing one
    Handle<SelectableContent> content;  // with useSelectable and none set: the one on its object
    std::vector<AudioClipRef> clips;  // in turn; none set: the source's own clip
    std::vector<float> pitches;       // in turn; may be empty
    bool pauseOnStop = false;         // Stop pauses instead
    Handle<AudioSource> audioSource;  // its own, found when created
    int clipIndex = -1;               // the last clip and pitch used
    int pitchIndex = -1;

    // Whether the source was set to loop on the template (taken when created).
    bool loop() const { return loop_; }

    void Play();
    // Pauses (pauseOnStop), lets a loop end with its current round, or stops at once.
    void Stop();
    void Toggle();
    bool IsPlaying() const;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override { selectHook_.Detach(); }

private:
    bool loop_ = false;
    SelectChangeHook selectHook_;
};

// Plays for animation events: the next clip of its queue, in order.
class AudioPlayAnimation : public Platform::Behaviour {
public:
    Handle<AudioSource> audio;  // its own if not set
    QueueAudioClip clips;

    void Play();
    void Pause();
    void Stop();

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

// Plays at once and then every `interval` seconds, a clip drawn at random from its queue each
// time; on Play(), or while enabled with useEnable.
class AudioPlayInterval : public Platform::Behaviour {
public:
    Handle<AudioSource> audio;  // its own if not set
    QueueAudioClip clips;
    float interval = 1.0f;
    bool useEnable = false;
    Platform::RoutineHandle routine;

    void Play();
    void Stop();

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

private:
    Platform::Routine IntervalRoutine();
};

// Sounds while its object moves, in bursts of at least minPlayTime; a paused burst resumes where
// it left off.
class AudioPlayMove : public Platform::Behaviour {
public:
    Handle<AudioSource> audio;  // its own if not set
    bool pauseOnStop = true;
    float minPlayTime = 0.0f;
    Platform::Vec3 lastPosition{0.0f};
    bool hasAffected = false;  // a burst is running
    // The selectable on its own object, or none: with one, only a selected object sounds.
    Handle<SelectableContent> content;
    float startPlayTime = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
};

// Plays when enabled, optionally after a delay; with ignoreFirst, only when its own object is
// switched on, not when it first appears or when a parent is switched on.
class AudioPlayOnActive : public Platform::Behaviour {
public:
    Handle<AudioSource> audio;  // its own if not set
    QueueAudioClip clips;
    bool ignoreFirst = false;
    float delay = 0.0f;
    bool ignoreAutoPlay = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
};

// Plays its sources one after another when enabled: each waits its timing after the previous
// start (the first after the enabling).
class AudioPlaySequence : public Platform::Behaviour {
public:
    std::vector<Handle<AudioSource>> sources;
    std::vector<float> timings;  // seconds, one per source

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

private:
    Platform::Routine SequenceRoutine();
};

// Plays its clips in turn through the AudioPlayer.
class AudioPlayStep : public Platform::Behaviour {
public:
    std::vector<AudioClipRef> clips;
    int clipIndex = 0;

    void Play();
    void Describe(Platform::Fields& f) override;
};

// Plays when a character enters a tunnel; bound to a tunnel's event hook.
class AudioPlayTunnel : public Platform::Behaviour {
public:
    Handle<AudioSource> audio;  // its own

    void OnTunnelChange(bool enter, Platform::SceneObject* character);
    void OnTunnelChange(bool enter) { OnTunnelChange(enter, nullptr); }

    void Describe(Platform::Fields& f) override;
    void Created() override;
};

// Plays one clip for on (selected) and another for off (deselected).
class AudioPlayTwo : public Platform::Behaviour, public ISwitchTarget {
public:
    bool useSelectable = true;
    Handle<SelectableContent> content;  // with useSelectable and none set: the one on its object
    AudioClipRef clipOn;
    AudioClipRef clipOff;
    Handle<AudioSource> audioSource;  // its own

    void Play(bool on);
    void ChangeState(bool isOn) override { Play(isOn); }

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override { selectHook_.Detach(); }

private:
    SelectChangeHook selectHook_;
};

}  // namespace Zelvo::Core
