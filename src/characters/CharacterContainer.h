#pragma once
// The home parent of a character. Doorways move the container rather than the character, and the
// container plays a puff of particles while the character is briefly hidden and shown again.

#include <functional>

#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Game {

class CharacterContainer : public Platform::Behaviour {
public:
    // Far outside the world: where the character spends the frame in which onDone runs.
    static constexpr Platform::Vec3 kHiddenPosition{0.0f, -10000.0f, 0.0f};
    static constexpr float kHideSeconds = 0.1f;

    Platform::Handle<Platform::SceneObject> character;
    Platform::Handle<Platform::Transform> emitSource;
    Platform::Handle<Platform::ParticleSystem> particles;
    int emitCount = 10;
    // The behaviour that makes the container follow the street's sections; switched off while the
    // container is inside a venue. Found on the container's own scene object when created; none
    // where there are no sections.
    Platform::Handle<Platform::Behaviour> sectionObject;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // The container was put inside a venue: it stops following the sections and, with doEffect,
    // puffs with the character hidden.
    void MovedInside(bool doEffect = true);
    // Back outside: it follows the sections again.
    void MovedOutside();
    // Emits the puff. With hideCharacter the character disappears for 0.1 s and two frames; in
    // the middle of that it is active for one frame far outside the world while onDone runs.
    void ShowPoofEffect(bool hideCharacter = true, std::function<void()> onDone = {});

private:
    Platform::Routine PoofRoutine(bool hideCharacter, std::function<void()> onDone);
};

}  // namespace Zelvo::Game
