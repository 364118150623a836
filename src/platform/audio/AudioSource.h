#pragma once
// An audio source: plays one clip at a time on its scene object, with pitch, volume and loop.
//
// Playback is kept in game time, whatever device is behind it: the position and isPlaying()
// advance with the world's clock, so the game behaves the same with a sound card, with none, and
// in a loopback test. A source at pitch p plays its clip p times as fast (a 1 s clip lasts 0.5 s
// at pitch 2); time() is the position in the clip, in seconds at normal pitch.
//
//   Play()        starts the clip from the beginning; a source that is paused resumes instead,
//                 and a position set with setTime() while stopped is where it starts
//   PlayDelayed() starts after that many seconds of game time; isPlaying() is true meanwhile
//   Pause()       holds the position; UnPause() or Play() go on from it
//   Stop()        ends playback and puts the position back to 0
// A source that is not active and enabled does not play; disabling it stops it. Changing the clip
// stops the source. Switching loop off while it plays lets the current round finish.

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace Zelvo::Platform {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 16.0f;

    ~AudioSource() override;
    void Describe(Fields& f) override;

    const AudioClipRef& clip() const { return clip_; }
    void setClip(AudioClipRef clip);
    // Clamped to [kMinPitch, kMaxPitch].
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // Clamped to [0, 1]; the master volume (AudioListener) applies on top.
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool on) { playOnEnable_ = on; }

    // The playback position in the clip, in seconds.
    float time() const;
    // Moves the playback position (clamped to the clip); a stopped source starts there next.
    void setTime(float seconds);
    // Playing, or waiting out the delay of PlayDelayed.
    bool isPlaying() const;
    bool isPaused() const;

    void Play();
    void PlayDelayed(float delay);
    void Pause();
    void UnPause();
    void Stop();

    void Enabled() override;
    void Disabled() override;

private:
    friend class AudioSystem;
    enum class State : uint8_t { Stopped, Scheduled, Playing, Paused };
    struct Now {
        State state;
        double position;
    };
    Now Evaluate(double now) const;
    // Brings the stored state up to the world's clock (a delay that has run out starts, a clip
    // that has ended stops) and tells the device.
    void Refresh();
    double Clock() const;
    AudioSystem& System();
    void Push(bool seek);

    AudioClipRef clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnEnable_ = false;

    State state_ = State::Stopped;
    double anchorTime_ = 0.0;  // Playing: when the position was anchorPos_; Scheduled: the start
    double anchorPos_ = 0.0;   // Playing and Paused: the position at anchorTime_
    double startPos_ = 0.0;    // Stopped and Scheduled: where playback will start
    AudioSystem* system_ = nullptr;  // set on first use; cleared when the system lets it go
};

// The master volume of the running world: 1 is full, 0 silent.
class AudioListener {
public:
    static float volume();
    static void setVolume(float volume);
};

}  // namespace Zelvo::Platform
