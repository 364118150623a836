#include "audio/AudioInputBehaviours.h"

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(AudioPlaySimple)
ZELVO_REGISTER(AudioPlayStepInput)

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
    if (AudioPlayStep* step = audioPlayStep.Get()) step->Play();
}

}  // namespace Zelvo::Core
