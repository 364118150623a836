#pragma once
// The fashion venue's cat admires outfits: while it is enabled, every piece of clothing put on any
// character of the world draws its admire deck, and on a yes it says the next of its admiring
// sounds and plays its "Admire" state.

#include "audio/AudioQueues.h"
#include "foundation/UniqueQueue.h"
#include "platform/animation/Animator.h"

namespace Zelvo::Game {

class CatFashion : public Platform::Behaviour {
public:
    QueueBool admireChance;  // a deck of yes and no
    QueueAudioClip admireClips;
    int admireHash = Platform::AnimatorStateHash("Admire");
    Platform::Handle<Platform::Animator> animator;  // taken when created

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

    // The listener of clothing being put on.
    void OnClothAttached();
    void PlayAdmire();

private:
    Platform::Event<>::ListenerId listener_ = 0;
    bool listening_ = false;
};

}  // namespace Zelvo::Game
