/*
 * Playback is worked out from the world's clock, not counted up: a source stores a state, an
 * anchor time and a position, and Evaluate() derives from them where it stands at a given moment.
 * Getters such as time() and isPlaying() only evaluate. Methods that change the state, position or
 * rate call Refresh() first, so that they start from an up-to-date state, then alter the stored
 * values and use Push() to mirror them on the device. A source joins the world's AudioSystem when
 * it first starts; until then Push() does nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace Zelvo::Platform {

namespace {
// The same tolerance as routines waiting for seconds, so a source held for a clip's length and
// the clip itself end in the same frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

ZELVO_REGISTER(AudioSource)

AudioSource::~AudioSource() {
    // The system keeps a raw pointer to this source, so its entry has to go before the memory
    // does. Forget() clears system_, so a source let go earlier skips this.
    if (system_) system_->Forget(*this);
}

void AudioSource::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("clip", clip_);
    f("volume", volume_, 1.0f);
    f("pitch", pitch_, 1.0f);
    f("loop", loop_, false);
    f("playOnEnable", playOnEnable_, false);
    f.method("Play", &AudioSource::Play);
    f.method("PlayDelayed", &AudioSource::PlayDelayed);
    f.method("Pause", &AudioSource::Pause);
    f.method("UnPause", &AudioSource::UnPause);
    f.method("Stop", &AudioSource::Stop);
}

double AudioSource::Clock() const { return IsAlive() ? world().time().time : 0.0; }

AudioSystem& AudioSource::System() {
    // Joining happens once. Play() and PlayDelayed() come here before their Push(), which needs
    // system_ to reach the device.
    if (!system_) {
        system_ = &AudioSystem::Of(world());
        system_->Join(*this);
    }
    return *system_;
}

// Changes nothing stored, so the state it returns can be ahead of state_ until the next Refresh().
AudioSource::Now AudioSource::Evaluate(double now) const {
    switch (state_) {
        case State::Stopped: return {State::Stopped, startPos_};
        case State::Paused: return {State::Paused, anchorPos_};
        case State::Scheduled:
            if (now + kTimeEpsilon < anchorTime_) return {State::Scheduled, startPos_};
            [[fallthrough]];
        case State::Playing: {
            const double length = clip_ ? clip_->length() : 0.0;
            if (length <= 0) return {State::Stopped, 0.0};
            const double from = state_ == State::Scheduled ? startPos_ : anchorPos_;
            // With an anchor of 0 at 10 s, pitch 2 and a 1 s clip, p is 0.5 at 10.25 s and reaches
            // the end at 10.5 s.
            const double p = from + (now - anchorTime_) * pitch_;
            // A loop wraps round: 2.25 s into a 1 s clip is position 0.25. The max covers a
            // delayed start taken up to kTimeEpsilon early, when p is just below 0.
            if (loop_) return {State::Playing, std::fmod(std::max(p, 0.0), length)};
            // The tolerance is in game seconds; times the pitch it becomes seconds of the clip.
            if (p + kTimeEpsilon * pitch_ >= length) return {State::Stopped, 0.0};
            return {State::Playing, std::max(p, 0.0)};
        }
    }
    return {State::Stopped, 0.0};
}

void AudioSource::Refresh() {
    const double now = Clock();
    const Now n = Evaluate(now);
    if (n.state == state_) return;
    if (state_ == State::Scheduled && n.state == State::Playing) {
        // The position already includes any lateness: a start due at 2.00 s but noticed at 2.01 s
        // begins at 0.01 with pitch 1.
        anchorTime_ = now;
        anchorPos_ = n.position;
        startPos_ = 0.0;
        state_ = State::Playing;
        Push(true);
        return;
    }
    // A clip that has played out.
    state_ = State::Stopped;
    startPos_ = 0.0;
    Push(false);
}

void AudioSource::Push(bool seek) {
    if (system_) system_->Push(*this, seek);
}

float AudioSource::time() const { return static_cast<float>(Evaluate(Clock()).position); }

bool AudioSource::isPlaying() const {
    const State s = Evaluate(Clock()).state;
    return s == State::Playing || s == State::Scheduled;
}

bool AudioSource::isPaused() const { return Evaluate(Clock()).state == State::Paused; }

void AudioSource::setClip(AudioClipRef clip) {
    if (clip == clip_) return;
    Refresh();
    if (state_ != State::Stopped) Stop();
    clip_ = std::move(clip);
    startPos_ = 0.0;
    Push(false);
}

void AudioSource::setPitch(float pitch) {
    pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, kMinPitch, kMaxPitch);
    if (pitch == pitch_) return;
    Refresh();
    // Evaluate() applies one pitch to all the time since the anchor. After 0.4 s at pitch 1,
    // switching to 2 without a new anchor would jump from 0.4 to 0.8.
    if (state_ == State::Playing) {  // keep the position continuous across the change
        const double now = Clock();
        anchorPos_ = Evaluate(now).position;
        anchorTime_ = now;
    }
    pitch_ = pitch;
    Push(false);
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    Push(false);
}

void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    Refresh();
    // Without this, a 1 s clip looping for 2.25 s would count as past its end once loop is off;
    // anchored at 0.25, it plays the remaining 0.75 s.
    if (state_ == State::Playing) {  // the position within the current round
        const double now = Clock();
        anchorPos_ = Evaluate(now).position;
        anchorTime_ = now;
    }
    loop_ = loop;
    Push(false);
}

void AudioSource::setTime(float seconds) {
    Refresh();
    const double length = clip_ ? clip_->length() : 0.0;
    double t = std::clamp(std::isfinite(seconds) ? static_cast<double>(seconds) : 0.0, 0.0, length);
    // For a loop the end is the same point as the start.
    if (loop_ && length > 0 && t >= length) t = 0.0;
    switch (state_) {
        case State::Playing:
            anchorPos_ = t;
            anchorTime_ = Clock();
            Push(true);
            Refresh();  // a non-looping source moved to its end has finished
            break;
        case State::Paused: anchorPos_ = t; break;
        case State::Stopped:
        case State::Scheduled: startPos_ = t; break;
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source: " + sceneObject().Path());
        return;
    }
    Refresh();
    if (state_ == State::Paused) {
        UnPause();
        return;
    }
    // A position chosen with setTime() counts only from Stopped; a source that is playing or
    // waiting starts over at 0.
    const double start = state_ == State::Stopped ? startPos_ : 0.0;
    System();
    state_ = State::Playing;
    anchorTime_ = Clock();
    anchorPos_ = start;
    startPos_ = 0.0;
    Push(true);
    Refresh();  // no clip, or an empty one: nothing plays
}

void AudioSource::PlayDelayed(float delay) {
    // Written this way round so that NaN, like zero and negative delays, starts at once.
    if (!(delay > 0)) {
        Play();
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source: " + sceneObject().Path());
        return;
    }
    Refresh();
    const double start = state_ == State::Stopped ? startPos_ : 0.0;
    System();
    state_ = State::Scheduled;
    anchorTime_ = Clock() + delay;
    startPos_ = start;
    Push(true);
}

void AudioSource::Pause() {
    Refresh();
    if (state_ == State::Playing) {
        anchorPos_ = Evaluate(Clock()).position;
    } else if (state_ == State::Scheduled) {
        anchorPos_ = startPos_;  // a paused wait starts when unpaused
    } else {
        return;
    }
    state_ = State::Paused;
    Push(false);
}

void AudioSource::UnPause() {
    Refresh();
    if (state_ != State::Paused || !isActiveAndEnabled()) return;
    state_ = State::Playing;
    anchorTime_ = Clock();
    Push(true);
    // setTime() may have left the paused position at the clip's end, in which case this stops it
    // at once.
    Refresh();
}

void AudioSource::Stop() {
    Refresh();
    state_ = State::Stopped;
    startPos_ = 0.0;
    Push(false);
}

void AudioSource::Enabled() {
    if (playOnEnable_) Play();
}

void AudioSource::Disabled() {
    // A source already stopped is left alone, so a start position set with setTime() survives
    // being disabled.
    if (state_ != State::Stopped) Stop();
}

// ---- Master volume ------------------------------------------------------------------------------

float AudioListener::volume() {
    World& w = World::Current();
    // Find() keeps a mere read from creating an audio system; setVolume() does create one, so that
    // the value has somewhere to live.
    AudioSystem* s = AudioSystem::Find(w);
    return s ? s->masterVolume() : 1.0f;
}

void AudioListener::setVolume(float volume) { AudioSystem::Of(World::Current()).setMasterVolume(volume); }

}  // namespace Zelvo::Platform
