#pragma once
// The shower: a tap on its tap turns the water on or off (the handle turns, the water runs and
// sounds). Characters under running water lose all their clothes with a poof: those that come to
// rest in the shower area while it runs, and, a moment after the water was turned on, everyone
// standing there.

#include "characters/CharacterArea.h"
#include "input/InputManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

class Shower : public Core::InputBehaviour {
public:
    Platform::Handle<Platform::ParticleSystem> waterVFX;
    Platform::Handle<Platform::Transform> handle;  // the tap's handle
    float waterOnRotateAngle = 300.0f;             // degrees about the screen axis
    float waterOnDuration = 0.5f;
    float waterOffDuration = 0.25f;
    Platform::Handle<CharacterArea> showerArea;
    float cleanupDelay = 1.0f;
    Platform::Handle<Platform::AudioSource> audioTapOn;
    Platform::Handle<Platform::AudioSource> audioTapOff;
    Platform::Handle<Platform::AudioSource> audioShower;
    Platform::Tween tween;  // the handle's, while it turns
    bool isOn = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    void OnTouchDown() override;
    void OnTouchUp() override {}
    // Takes every piece of clothing off the character, with a poof and a sound; a character
    // wearing nothing is left alone.
    void Cleanup(Character& character);

private:
    Platform::Routine CleanupRoutine();
};

}  // namespace Zelvo::Game
