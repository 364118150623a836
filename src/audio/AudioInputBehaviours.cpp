/*
 * Plays sounds in answer to touches, selection changes and switches. Created() fills unset handles
 * from the behaviour's own object, and the callbacks then act on whatever those handles still
 * reach, doing nothing if the target is gone. AudioPlayStepInput owns no sound and passes the
 * touch on to an AudioPlayStep.
 */
#include "audio/AudioInputBehaviours.h"

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(AudioPlaySimple)
ZELVO_REGISTER(AudioPlayStepInput)
ZELVO_REGISTER(AudioPlaySelectable)
ZELVO_REGISTER(AudioPlaySwitch)

void AudioPlaySimple::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("audio", audio);
    f("ignoreIsPlaying", ignoreIsPlaying, false);
    f("delay", delay, 0.0f);
}

void AudioPlaySimple::Created() {
    if (!audio) audio.Reset(GetComponent<AudioSource>());
}

void AudioPlaySimple::OnTouchDown() {
    AudioSource* s = audio.Get();
    // With ignoreIsPlaying set, a running sound finishes undisturbed; without it, each touch plays
    // again.
    if (!s || (ignoreIsPlaying && s->isPlaying())) return;
    if (delay > 0.0f) s->PlayDelayed(delay);
    else s->Play();
}

void AudioPlayStepInput::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audioPlayStep", audioPlayStep);
}

void AudioPlayStepInput::Created() {
    if (!audioPlayStep) audioPlayStep.Reset(GetComponent<AudioPlayStep>());
}

void AudioPlayStepInput::OnTouchDown() {
    // The step keeps the clip index, so several inputs that share one step advance the same
    // sequence.
    if (AudioPlayStep* step = audioPlayStep.Get()) step->Play();
}

// ---- AudioPlaySelectable

void AudioPlaySelectable::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("audioSelected", audioSelected);
    f("audioDeselected", audioDeselected);
    f("stopOnDeselect", stopOnDeselect, false);
    f("pauseOnDeselect", pauseOnDeselect, false);
}

void AudioPlaySelectable::Created() {
    if (!content) content.Reset(GetComponent<SelectableContent>());
    // The handler captures this, and Destroyed() detaches it before the behaviour goes.
    selectHook_.Attach(content.Get(), [this](bool selected) { OnSelectChange(selected); });
}

void AudioPlaySelectable::OnSelectChange(bool selected) {
    AudioSource* on = audioSelected.Get();
    if (selected && on) {
        on->Play();
        return;
    }
    // On a deselect, stopping wins over pausing, and audioDeselected plays only when both flags
    // are off.
    if (stopOnDeselect) {
        if (on) on->Stop();
    } else if (pauseOnDeselect) {
        if (on) on->Pause();
    } else if (AudioSource* off = audioDeselected.Get()) {
        off->Play();
    }
}

// ---- AudioPlaySwitch

void AudioPlaySwitch::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audio", audio);
    f("onlyPlayWhenOn", onlyPlayWhenOn, false);
    f.method("ChangeState", &AudioPlaySwitch::ChangeState);
}

void AudioPlaySwitch::Created() {
    if (!audio) audio.Reset(GetComponent<AudioSource>());
}

void AudioPlaySwitch::ChangeState(bool isOn) {
    // Without onlyPlayWhenOn, switching on and switching off play the same sound.
    if (!isOn && onlyPlayWhenOn) return;
    if (AudioSource* s = audio.Get()) s->Play();
}

}  // namespace Zelvo::Core
