/*
 * Plays animations chosen by enumeration value, using the value's name as animator state and as
 * key to the sound clips. Created fetches the components and builds the lookup maps; each Play
 * then stores its callback and starts routines that wait for delays or for the end. Animation
 * events come back through TriggerVFX and TriggerReturned, which run the callback stored last. Pee
 * and touch reactions take another path, drawing a number from a queue to pick both state and
 * clip.
 */
#include "venues/bathroom/Rooster.h"

#include <string>

#include "audio/AudioPlayer.h"
#include "foundation/ExtensionMethods.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;

ZELVO_REGISTER(ToiletAnimator)
ZELVO_REGISTER(RoosterAnimator)

namespace {

// Renaming an enumeration value changes the state asked for and the clip name expected, so
// animator and clips must be renamed with it.
template <class E>
std::string NameOf(E value) {
    return EnumTableFor<E>().NameOf(static_cast<int64_t>(value));
}

// Maps each clip whose name is a value of E (ignoring case) to that value; logs the others.
template <class E>
void MapClips(const std::vector<AudioClipRef>& clips, std::map<E, AudioClipRef>& out) {
    out.clear();
    for (const AudioClipRef& clip : clips) {
        if (!clip) continue;
        // When two clips match the same value, the later one in the list wins.
        if (const int64_t* v = EnumTableFor<E>().Find(clip->name(), true)) out[static_cast<E>(*v)] = clip;
        else Log::Error("Failed to find EAudio for clip: " + clip->name());
    }
}

// A value listed twice keeps its last delay; an unlisted one gets no entry, which the Play code
// treats as no delay.
template <class M, class E>
void BuildDelayMap(const std::vector<M>& mappings, std::map<E, float>& out) {
    out.clear();
    for (const M& m : mappings) out[m.animation] = m.delay;
}

}  // namespace

// ---- ToiletAnimator

void ToiletAnimator::DelayMapping::Describe(Fields& f) {
    f("animation", animation, EToiletAnimation::Random);
    f("delay", delay, 0.0f);
}

void ToiletAnimator::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audioClips", audioClips);
    f("delayAudioMappings", delayAudioMappings);
    f.method("TriggerVFX", &ToiletAnimator::TriggerVFX);
}

void ToiletAnimator::Created() {
    animator.Reset(GetComponent<Animator>());
    BuildDelays();
    MapClips(audioClips, audioMappings);
}

void ToiletAnimator::BuildDelays() { BuildDelayMap(delayAudioMappings, audioDelays); }

void ToiletAnimator::Play(EToiletAnimation animation, std::function<void()> triggerVFX, std::function<void()> onDone) {
    // Random is resolved first, because state name, clip and delay are all looked up by the final
    // value.
    if (animation == EToiletAnimation::Random)
        animation = static_cast<EToiletAnimation>(ExtensionMethods::Detail::Rng().Range(1, 5));
    onTriggerVFX = std::move(triggerVFX);
    // From the start, also when the same animation played last.
    if (Animator* a = animator.Get()) a->Play(NameOf(animation), 0, 0.0f);
    BuildDelays();
    if (auto clip = audioMappings.find(animation); clip != audioMappings.end()) {
        auto delay = audioDelays.find(animation);
        AudioPlayer::Play(clip->second, delay == audioDelays.end() ? 0.0f : delay->second);
    }
    // Each play has its own waiting routine and onDone, while onTriggerVFX is shared and replaced
    // by the next play.
    StartRoutine(WaitForDoneRoutine(std::move(onDone)));
}

void ToiletAnimator::TriggerVFX() {
    if (onTriggerVFX) onTriggerVFX();
}

Routine ToiletAnimator::WaitForDoneRoutine(std::function<void()> onDone) {
    // Gives the animator the rest of the frame to enter the new state; a finished earlier one, at
    // 1.0 or above, would otherwise count as the end.
    co_await EndOfFrame();
    auto ended = [this] {
        const Animator* a = animator.Get();
        // A missing animator counts as ended, so onDone still runs and callers are not left
        // waiting.
        return !a || a->GetCurrentStateInfo(0).normalizedTime >= 1.0f;
    };
    co_await Until(ended);
    if (onDone) onDone();
}

// ---- RoosterAnimator

void RoosterAnimator::DelayMapping::Describe(Fields& f) {
    f("animation", animation, ERoosterAnimation::Default);
    f("delay", delay, 0.0f);
}

void RoosterAnimator::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("isLocked", isLocked, false);
    f("delayMappings", delayMappings);
    f("delayAudioMappings", delayAudioMappings);
    f("audioClips", audioClips);
    f("audioPeeClips", audioPeeClips);
    f("audioReactClips", audioReactClips);
    f.method("TriggerReturned", &RoosterAnimator::TriggerReturned);
    f.method("PlayPee", &RoosterAnimator::PlayPee);
    f.method("PlayReact", &RoosterAnimator::PlayReact);
}

void RoosterAnimator::Created() {
    animator.Reset(GetComponent<Animator>());
    audio.Reset(GetComponent<AudioSource>());
    // These numbers complete the state names "React1" to "React3" and, less one, index the clip
    // lists.
    reactionIndices.SetupFrom(std::vector<int>{1, 2, 3});
    peeIndices.SetupFrom(std::vector<int>{1, 2, 3});
    BuildDelayMap(delayMappings, delays);
    BuildAudioDelays();
    MapClips(audioClips, audioMappings);
}

void RoosterAnimator::BuildAudioDelays() { BuildDelayMap(delayAudioMappings, audioDelays); }

void RoosterAnimator::Play(ERoosterAnimation animation, std::function<void()> returned) {
    onReturned = std::move(returned);
    // The two delays run side by side: with 0.5 s for the animation and 0.2 s for the sound, the
    // sound starts 0.3 s earlier.
    StartRoutine(PlayRoutine(animation));
    StartRoutine(PlayAudioRoutine(animation));
}

Routine RoosterAnimator::PlayRoutine(ERoosterAnimation animation) {
    if (auto d = delays.find(animation); d != delays.end()) co_await Seconds(d->second);
    if (Animator* a = animator.Get()) a->Play(NameOf(animation), kEventLayer, 0.0f);
}

Routine RoosterAnimator::PlayAudioRoutine(ERoosterAnimation animation) {
    // Audio delays are read afresh for each play, whereas delayMappings is read only in Created.
    BuildAudioDelays();
    if (auto d = audioDelays.find(animation); d != audioDelays.end()) co_await Seconds(d->second);
    auto clip = audioMappings.find(animation);
    AudioSource* source = audio.Get();
    if (clip == audioMappings.end() || !source) co_return;
    source->setClip(clip->second);
    source->Play();
}

void RoosterAnimator::PlayNumbered(QueueInt& indices, const char* state, const std::vector<AudioClipRef>& clips) {
    const int n = indices.Fetch(true);
    if (Animator* a = animator.Get()) a->Play(state + std::to_string(n), 0, 0.0f);
    // Number 2 plays clips[1]. If the list is too short or the entry is empty, the animation runs
    // without sound.
    if (n >= 1 && n <= static_cast<int>(clips.size()) && clips[n - 1]) AudioPlayer::Play(clips[n - 1]);
}

void RoosterAnimator::PlayPee() { PlayNumbered(peeIndices, "Pee", audioPeeClips); }

void RoosterAnimator::PlayReact() { PlayNumbered(reactionIndices, "React", audioReactClips); }

void RoosterAnimator::TriggerReturned() {
    if (onReturned) onReturned();
}

void RoosterAnimator::OnTouchDown() {
    if (!isLocked) StartRoutine(ReactRoutine());
}

Routine RoosterAnimator::ReactRoutine() {
    // Set before the wait, so further touches are ignored for kReactSeconds. Calling PlayReact
    // directly does not check the lock.
    isLocked = true;
    PlayReact();
    co_await Seconds(kReactSeconds);
    isLocked = false;
}

}  // namespace Zelvo::Game
