#pragma once
// The animated parts of the toilet cubicle: the cubicle itself (ToiletAnimator), whose big-event
// animations call TriggerVFX at their key moment, and the rooster on its roof (RoosterAnimator),
// whose reactions call TriggerReturned once it is back in its place. Both play their animations
// by the enumeration names below (animator state names) and map their sound clips by the same
// names, ignoring case.

#include <functional>
#include <map>
#include <vector>

#include "foundation/UniqueQueue.h"
#include "input/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"

namespace Zelvo::Game {

ZELVO_ENUM(EToiletAnimation, int, Random = 0, Explosion = 1, Compress = 2, Wiggle = 3, Bend = 4, Wide = 5)
ZELVO_ENUM(ERoosterAnimation, int, EyesGreen = 0, EyesSlide = 1, FallBounceLeft = 2, FallRight = 5,
           FeetSlideRight = 7, FeetSlideBoth = 8, FlyOff = 9, HeadSide = 10, Melt = 11, SlideLeft = 12,
           Canon = 14, Default = 100)

struct QueueToiletAnimation : UniqueQueueObject<EToiletAnimation> {};
struct QueueRoosterAnimation : UniqueQueueObject<ERoosterAnimation> {};

// Beside the cubicle's animator.
class ToiletAnimator : public Platform::Behaviour {
public:
    struct DelayMapping {
        EToiletAnimation animation = EToiletAnimation::Random;
        float delay = 0.0f;  // seconds before the animation's sound
        void Describe(Platform::Fields& f);
    };

    std::vector<Platform::AudioClipRef> audioClips;  // named after EToiletAnimation values
    std::vector<DelayMapping> delayAudioMappings;
    Platform::Handle<Platform::Animator> animator;  // taken when created
    std::function<void()> onTriggerVFX;             // of the current play
    std::map<EToiletAnimation, Platform::AudioClipRef> audioMappings;
    std::map<EToiletAnimation, float> audioDelays;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Plays the animation (Random: one of Explosion..Bend) with its sound; onTriggerVFX runs at
    // the animation's key moment, onDone once it has ended.
    void Play(EToiletAnimation animation, std::function<void()> onTriggerVFX, std::function<void()> onDone);
    // Animation event: the key moment.
    void TriggerVFX();

private:
    Platform::Routine WaitForDoneRoutine(std::function<void()> onDone);
    void BuildDelays();
};

// Beside the rooster's animator and audio source. Taps make it react, unless it is locked.
class RoosterAnimator : public Core::InputBehaviour {
public:
    struct DelayMapping {
        ERoosterAnimation animation = ERoosterAnimation::Default;
        float delay = 0.0f;
        void Describe(Platform::Fields& f);
    };

    bool isLocked = false;
    std::vector<DelayMapping> delayMappings;       // before an animation starts
    std::vector<DelayMapping> delayAudioMappings;  // before its sound
    std::vector<Platform::AudioClipRef> audioClips;       // named after ERoosterAnimation values
    std::vector<Platform::AudioClipRef> audioPeeClips;    // entry n - 1: pee number n
    std::vector<Platform::AudioClipRef> audioReactClips;  // entry n - 1: reaction number n
    Platform::Handle<Platform::Animator> animator;  // taken when created
    Platform::Handle<Platform::AudioSource> audio;  // taken when created
    std::function<void()> onReturned;               // of the current play
    QueueInt reactionIndices;
    QueueInt peeIndices;
    std::map<ERoosterAnimation, float> delays;
    std::map<ERoosterAnimation, float> audioDelays;
    std::map<ERoosterAnimation, Platform::AudioClipRef> audioMappings;

    static constexpr int kEventLayer = 1;
    static constexpr float kReactSeconds = 1.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Plays a big event's reaction on the event layer with its sound, each after its own delay;
    // onReturned runs when the animation says the rooster is back.
    void Play(ERoosterAnimation animation, std::function<void()> onReturned);
    void PlayPee();
    void PlayReact();
    // Animation event: the rooster is back in its place.
    void TriggerReturned();

    void OnTouchDown() override;
    void OnTouchUp() override {}

private:
    Platform::Routine PlayRoutine(ERoosterAnimation animation);
    Platform::Routine PlayAudioRoutine(ERoosterAnimation animation);
    Platform::Routine ReactRoutine();
    void PlayNumbered(QueueInt& indices, const char* state, const std::vector<Platform::AudioClipRef>& clips);
    void BuildAudioDelays();
};

}  // namespace Zelvo::Game
