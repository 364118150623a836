#pragma once
// The changing booth. A tap plays its animation (the curtain closes and opens again); from the
// first tap on, a character that comes to rest in the booth's area is set onto its standing spot.
// The animation calls ResetCharacters (the clothes come off behind the curtain), PlayClose and
// PlayOpen at its moments.

#include "characters/CharacterArea.h"
#include "input/InputManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"

namespace Zelvo::Game {

class Booth : public Core::InputBehaviour {
public:
    Platform::Handle<CharacterArea> area;          // the inside of the booth
    Platform::Handle<Platform::Animation> animation;
    Platform::Handle<Platform::Transform> node;    // the standing spot
    Platform::AudioClipRef audioOpen;
    Platform::AudioClipRef audioClose;

    void Describe(Platform::Fields& f) override;

    void OnTouchDown() override;
    void OnTouchUp() override {}

    // Takes all clothing off every character in the area, without a poof.
    void ResetCharacters();
    void PlayOpen();
    void PlayClose();

private:
    void OnCharacterAdded(Character& character);
    bool listening_ = false;
};

}  // namespace Zelvo::Game
