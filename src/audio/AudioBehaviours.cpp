/*
 * Turns selection changes, enabling, movement and direct calls into sound on audio sources reached
 * through handles. Where a behaviour has a Created(), it fills the handles that content left empty
 * from its own object, so it has to run before the first trigger. A trigger then looks its source
 * up again through the handle, sets the next clip if there are any, and plays. AudioPlay and
 * AudioPlayTwo are triggered through a SelectChangeHook, which stays attached from Created() to
 * Destroyed(). AudioPlayInterval and AudioPlaySequence do their waiting in routines, and
 * AudioPlayMove compares positions after each update.
 */
#include "audio/AudioBehaviours.h"

#include <glm/gtx/norm.hpp>

#include "audio/AudioPlayer.h"

template class UniqueQueueBase<Zelvo::Platform::AudioClipRef>;
template class UniqueQueueBase<Zelvo::Platform::Handle<Zelvo::Platform::AudioSource>>;

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(AudioPlay)
ZELVO_REGISTER(AudioPlayAnimation)
ZELVO_REGISTER(AudioPlayInterval)
ZELVO_REGISTER(AudioPlayMove)
ZELVO_REGISTER(AudioPlayOnActive)
ZELVO_REGISTER(AudioPlaySequence)
ZELVO_REGISTER(AudioPlayStep)
ZELVO_REGISTER(AudioPlayTunnel)
ZELVO_REGISTER(AudioPlayTwo)

namespace {

// The next index in turn: after the last comes the first; an index that content set out of
// range starts over.
int NextIndex(int index, size_t count) {
    const int next = index + 1;
    // With 3 clips, -1 gives 0, 1 gives 2, and both 2 and 7 give 0. A count of 0 also gives 0, so
    // callers check for an empty list before they index with the result.
    return next < 0 || next >= static_cast<int>(count) ? 0 : next;
}

void UseOwnSourceIfUnset(Handle<AudioSource>& audio, const Component& self) {
    if (!audio) audio.Reset(self.GetComponent<AudioSource>());
}

// With useSelectable and no content set, the selectable on the behaviour's own object.
void UseOwnSelectableIfUnset(bool useSelectable, Handle<SelectableContent>& content, const Component& self) {
    if (useSelectable && !content) content.Reset(self.GetComponent<SelectableContent>());
}

}  // namespace

// ---- SelectChangeHook ---------------------------------------------------------------------------

void SelectChangeHook::Attach(SelectableContent* content, std::function<void(bool)> handler) {
    // Dropping the old listener first keeps the hook to one listener at a time, and attaching null
    // simply leaves it detached.
    Detach();
    if (!content) return;
    content_.Reset(content);
    id_ = content->onSelectChange.AddListener(std::move(handler));
}

void SelectChangeHook::Detach() {
    // The handle gives null once the selectable is gone, and its listeners went with it, so there
    // is nothing to remove. A second Detach finds an empty handle and does nothing.
    if (SelectableContent* c = content_.Get()) c->onSelectChange.RemoveListener(id_);
    content_.Reset();
    id_ = 0;
}

// ---- AudioPlay ----------------------------------------------------------------------------------

void AudioPlay::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("useSelectable", useSelectable, true);
    f("toggle", toggle, true);
    f("content", content);
    f("clips", clips);
    f("pitches", pitches);
    f("pauseOnStop", pauseOnStop, false);
    f("clipIndex", clipIndex, -1);
    f("pitchIndex", pitchIndex, -1);
    f.method("Play", &AudioPlay::Play);
    f.method("Stop", &AudioPlay::Stop);
    f.method("Toggle", &AudioPlay::Toggle);
}

void AudioPlay::Created() {
    audioSource.Reset(GetComponent<AudioSource>());
    AudioSource* s = audioSource.Get();
    // Remembered here because Stop() ends a loop by clearing the source's loop flag; Play() puts
    // this value back.
    loop_ = s && s->loop();
    // The source's own clip becomes a list of one, so Play() needs no special case for it.
    if (clips.empty() && s && s->clip()) clips.push_back(s->clip());
    UseOwnSelectableIfUnset(useSelectable, content, *this);
    // The handler captures this, so it must not outlive the behaviour; Destroyed() detaches the
    // hook. Deselecting does nothing here.
    selectHook_.Attach(content.Get(), [this](bool selected) {
        if (!selected) return;
        if (toggle) Toggle();
        else Play();
    });
}

void AudioPlay::Play() {
    AudioSource* s = audioSource.Get();
    if (!s) return;
    if (!clips.empty()) {
        // The index moves on before it is used, so the default of -1 starts with the first clip.
        // Clips and pitches advance separately: 2 clips and 3 pitches play as 0/0, 1/1, 0/2, 1/0,
        // and the pairs repeat after 6 plays.
        clipIndex = NextIndex(clipIndex, clips.size());
        s->setClip(clips[clipIndex]);
    }
    if (!pitches.empty()) {
        pitchIndex = NextIndex(pitchIndex, pitches.size());
        s->setPitch(pitches[pitchIndex]);
    }
    s->setLoop(loop_);
    s->Play();
}

// pauseOnStop wins over the loop handling. Otherwise a first Stop() on a looping source only
// clears its loop flag, and a second one during that last round finds the flag cleared and cuts
// the sound off.
void AudioPlay::Stop() {
    AudioSource* s = audioSource.Get();
    if (!s) return;
    if (pauseOnStop) s->Pause();
    else if (s->loop()) s->setLoop(false);  // ends with the current round
    else s->Stop();
}

void AudioPlay::Toggle() {
    // A loop that is playing its last round still counts as playing, so a toggle at that moment
    // stops it at once instead of starting it again.
    if (IsPlaying()) Stop();
    else Play();
}

bool AudioPlay::IsPlaying() const {
    const AudioSource* s = audioSource.Get();
    return s && s->isPlaying();
}

// ---- AudioPlayAnimation -------------------------------------------------------------------------

void AudioPlayAnimation::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("clips", clips);
    f.method("Play", &AudioPlayAnimation::Play);
    f.method("Pause", &AudioPlayAnimation::Pause);
    f.method("Stop", &AudioPlayAnimation::Stop);
}

void AudioPlayAnimation::Created() { UseOwnSourceIfUnset(audio, *this); }

void AudioPlayAnimation::Play() {
    AudioSource* s = audio.Get();
    if (!s) return;
    // With an empty queue the source keeps the clip it already has.
    if (clips.DataCount() > 0) s->setClip(clips.Fetch(false));
    s->Play();
}

void AudioPlayAnimation::Pause() {
    if (AudioSource* s = audio.Get()) s->Pause();
}

void AudioPlayAnimation::Stop() {
    if (AudioSource* s = audio.Get()) s->Stop();
}

// ---- AudioPlayInterval --------------------------------------------------------------------------

void AudioPlayInterval::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("clips", clips);
    f("interval", interval, 1.0f);
    f("useEnable", useEnable, false);
    f.method("Play", &AudioPlayInterval::Play);
    f.method("Stop", &AudioPlayInterval::Stop);
}

void AudioPlayInterval::Created() { UseOwnSourceIfUnset(audio, *this); }

void AudioPlayInterval::Enabled() {
    if (useEnable) Play();
}

void AudioPlayInterval::Disabled() {
    if (useEnable) Stop();
}

// Calling this during a run starts the interval over, beginning with a new sound.
void AudioPlayInterval::Play() {
    routine.Stop();  // one run at a time
    routine = StartRoutine(IntervalRoutine());
}

// Ends the repetition only; a sound that has already started plays on to its end.
void AudioPlayInterval::Stop() { routine.Stop(); }

// The interval counts from one start to the next, not from the end of a clip. Source and interval
// are read anew each round, so a changed interval applies from the next wait, and a lost source
// leaves the rounds running silently.
Routine AudioPlayInterval::IntervalRoutine() {
    while (true) {
        if (AudioSource* s = audio.Get()) {
            if (clips.DataCount() > 0) s->setClip(clips.Fetch(true));
            s->Play();
        }
        co_await Seconds(interval);  // at least a frame, even for an interval of 0
    }
}

// ---- AudioPlayMove ------------------------------------------------------------------------------

void AudioPlayMove::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("pauseOnStop", pauseOnStop, true);
    f("minPlayTime", minPlayTime, 0.0f);
}

void AudioPlayMove::Created() {
    UseOwnSourceIfUnset(audio, *this);
    // Measured from where the object starts, so an object that never moves stays silent.
    lastPosition = transform().position();
    content.Reset(GetComponent<SelectableContent>());
}

// Switches between two states. While hasAffected is false it waits for a move and starts a burst;
// while it is true it waits for the burst to end and ignores the position. Since lastPosition
// keeps the place where the burst began, movement during the burst can start the next one.
void AudioPlayMove::AfterUpdate() {
    AudioSource* s = audio.Get();
    if (!s) return;
    const float now = static_cast<float>(world().time().SinceSceneLoaded());
    if (!hasAffected) {
        const Vec3 position = transform().position();
        if (content && !content->isSelected()) {
            // Moves while nobody holds it (a fall after the release) are not the drag's: the next
            // burst counts from where a new hold finds it.
            lastPosition = position;
            return;
        }
        // The limit is on the squared distance, so it stands for 0.00001 units. Smaller moves
        // leave lastPosition alone and therefore add up: at 0.000004 units a frame, the third
        // frame starts the burst.
        if (glm::distance2(position, lastPosition) < 1e-10f) return;
        if (!s->isPlaying()) s->Play();  // a paused source resumes
        hasAffected = true;
        lastPosition = position;
        startPlayTime = now;
        return;
    }
    // A clip that played out on its own ends the burst, so the next move starts another.
    if (!s->isPlaying()) {
        hasAffected = false;
        return;
    }
    // With minPlayTime 0.5, a burst begun at 10.0 seconds is left alone until the clock reaches
    // 10.5. With 0 it ends on the next update.
    if (minPlayTime > 0.0f && now - startPlayTime < minPlayTime) return;
    hasAffected = false;
    if (pauseOnStop) s->Pause();
    else s->Stop();
}

// ---- AudioPlayOnActive --------------------------------------------------------------------------

void AudioPlayOnActive::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("clips", clips);
    f("ignoreFirst", ignoreFirst, false);
    f("delay", delay, 0.0f);
}

void AudioPlayOnActive::Created() {
    UseOwnSourceIfUnset(audio, *this);
    // Armed before the first Enabled(), which uses it up without playing.
    ignoreAutoPlay = ignoreFirst;
}

void AudioPlayOnActive::Enabled() {
    // The flag swallows one enabling and clears itself, so the next one plays unless Disabled()
    // has armed it again.
    if (ignoreAutoPlay) {
        ignoreAutoPlay = false;
        return;
    }
    AudioSource* s = audio.Get();
    if (!s) return;
    if (clips.DataCount() > 0) s->setClip(clips.Fetch(false));
    if (delay > 0.0f) s->PlayDelayed(delay);
    else s->Play();
}

// When the object itself was switched off, activeSelf() is already false here, so the flag stays
// down and switching it on again plays.
void AudioPlayOnActive::Disabled() {
    // Switched off with a parent, not by itself: stay silent when the parent comes back.
    if (ignoreFirst && sceneObject().activeSelf()) ignoreAutoPlay = true;
}

// ---- AudioPlaySequence --------------------------------------------------------------------------

void AudioPlaySequence::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sources", sources);
    f("timings", timings);
}

void AudioPlaySequence::Enabled() { StartRoutine(SequenceRoutine()); }

Routine AudioPlaySequence::SequenceRoutine() {
    // Waits add up from the enabling: with timings 1 and 0.5 and three sources, the starts come at
    // about 1, 1.5 and 1.5 seconds.
    for (size_t i = 0; i < sources.size(); ++i) {
        const float wait = i < timings.size() ? timings[i] : 0.0f;  // a missing timing starts with the previous
        // A wait of 0 is skipped altogether, because even Seconds(0) would put the source a frame
        // behind the previous one.
        if (wait > 0.0f) co_await Seconds(wait);
        // An empty or destroyed source is passed over after its wait, so the later ones keep their
        // places in time.
        if (AudioSource* s = sources[i].Get()) s->Play();
    }
}

// ---- AudioPlayStep ------------------------------------------------------------------------------

void AudioPlayStep::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("clips", clips);
    f("clipIndex", clipIndex, 0);
    f.method("Play", &AudioPlayStep::Play);
}

void AudioPlayStep::Play() {
    if (clips.empty()) return;
    // Content may set any index, and this one is used before it advances, so it has to be brought
    // into range first. Here clipIndex names the next clip to play, unlike in AudioPlay, where it
    // names the last one.
    if (clipIndex < 0 || clipIndex >= static_cast<int>(clips.size())) clipIndex = 0;
    AudioPlayer::Play(clips[clipIndex]);
    clipIndex = NextIndex(clipIndex, clips.size());
}

// ---- AudioPlayTunnel ----------------------------------------------------------------------------

void AudioPlayTunnel::Describe(Fields& f) {
    Behaviour::Describe(f);
    // OnTunnelChange is overloaded, so the cast is needed to pick the version that takes only the
    // bool.
    f.method("OnTunnelChange", static_cast<void (AudioPlayTunnel::*)(bool)>(&AudioPlayTunnel::OnTunnelChange));
}

void AudioPlayTunnel::Created() { audio.Reset(GetComponent<AudioSource>()); }

void AudioPlayTunnel::OnTunnelChange(bool enter, SceneObject*) {
    // Leaving the tunnel starts nothing and does not cut off a sound still playing.
    if (!enter) return;
    if (AudioSource* s = audio.Get()) s->Play();
}

// ---- AudioPlayTwo -------------------------------------------------------------------------------

void AudioPlayTwo::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("useSelectable", useSelectable, true);
    f("content", content);
    f("clipOn", clipOn);
    f("clipOff", clipOff);
    f.method("Play", &AudioPlayTwo::Play);
    f.method("ChangeState", &AudioPlayTwo::ChangeState);
}

void AudioPlayTwo::Created() {
    audioSource.Reset(GetComponent<AudioSource>());
    UseOwnSelectableIfUnset(useSelectable, content, *this);
    // Both directions are passed on, so a deselect plays clipOff.
    selectHook_.Attach(content.Get(), [this](bool selected) { Play(selected); });
}

// Selection and ChangeState() both end here. The source's clip is replaced on each call, so a clip
// set on the source itself is not kept.
void AudioPlayTwo::Play(bool on) {
    AudioSource* s = audioSource.Get();
    if (!s) return;
    s->setClip(on ? clipOn : clipOff);
    s->Play();
}

}  // namespace Zelvo::Core
