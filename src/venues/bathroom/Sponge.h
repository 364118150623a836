#pragma once
// The sponge: dragged over a character that stands in the shower area it makes bubbles and a
// scrubbing sound. The bubbles are the sponge's own particles or, without them, those of the
// characters in the area (SpongePartcicles); they go on until the sponge is let go or has been
// dragged away from the characters for a while. The sound stops a moment after the last drag step
// over a character.

#include "characters/CharacterArea.h"
#include "physics/PhysicsDraggable.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Game {

class Sponge : public Core::PhysicsDraggable {
public:
    Platform::Handle<Platform::ParticleSystem> particles;  // its own bubbles, or none
    bool dontStop = false;
    Platform::Handle<CharacterArea> showerArea;
    float extraBubbleDuration = 1.0f;
    Platform::Handle<Platform::AudioSource> audioSource;  // the scrubbing sound, optional
    float lastPlayTime = -1.0f;  // level time of the last scrubbing step
    float extraTime = 0.0f;      // drag time since the sponge left the characters

    static constexpr float kSoundHoldSeconds = 0.25f;

    void Describe(Platform::Fields& f) override;
    void EveryFrame() override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    void OnTouchLeave(bool wasTouching) override;

    // Counts the drag time away from the characters; stops the bubbles once it is long enough.
    void EndBubbles();
    bool IsPartcilesEmitting() const;
    void ParticlesPlay();
    void ParticlesStop();
    // Whether the centre of the sponge lies on a character in the shower area.
    bool IsOverCharacter() const;
};

// On a character that can be scrubbed: its bubbles.
class SpongePartcicles : public Platform::Behaviour {
public:
    Platform::Handle<Platform::ParticleSystem> particles;

    void Describe(Platform::Fields& f) override;
    void Play();
    void Stop();
    bool IsEmitting() const;
};

}  // namespace Zelvo::Game
