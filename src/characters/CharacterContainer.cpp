/*
 * Covers a character's disappearance with a burst of particles and brings it back after a short
 * wait, while the section object is disabled on moving in and enabled on moving out. The work is
 * done in a routine that resolves the character again after each wait.
 */
#include "characters/CharacterContainer.h"

#include "physics/PhysicsDraggable.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(CharacterContainer)

void CharacterContainer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("character", character);
    f("emitSource", emitSource);
    f("particles", particles);
    f("emitCount", emitCount, 10);
    f("sectionObject", sectionObject);
    f.method("MovedOutside", &CharacterContainer::MovedOutside);
}

void CharacterContainer::Created() {
    if (sectionObject) return;
    // The cast yields null if the tracker is not a Behaviour, and the enable steps are then
    // skipped.
    if (auto* tracker = GetComponent<Core::ISectionTracker>()) sectionObject.Reset(dynamic_cast<Behaviour*>(tracker));
}

void CharacterContainer::MovedInside(bool doEffect) {
    if (Behaviour* s = sectionObject.Get()) s->setEnabled(false);
    if (doEffect) ShowPoofEffect(true, {});
}

void CharacterContainer::MovedOutside() {
    if (Behaviour* s = sectionObject.Get()) s->setEnabled(true);
}

void CharacterContainer::ShowPoofEffect(bool hideCharacter, std::function<void()> onDone) {
    StartRoutine(PoofRoutine(hideCharacter, std::move(onDone)));
}

Routine CharacterContainer::PoofRoutine(bool hideCharacter, std::function<void()> onDone) {
    if (hideCharacter)
        if (SceneObject* c = character.Get()) c->SetActive(false);
    if (ParticleSystem* p = particles.Get()) {
        if (Transform* source = emitSource.Get()) p->transform().setPosition(source->position());
        p->Emit(emitCount);
    }
    if (!hideCharacter) co_return;

    co_await Seconds(kHideSeconds);
    SceneObject* c = character.Get();
    if (!c) co_return;
    // The character is moved while still inactive, then activated at the hidden position for a
    // frame, so onDone runs with it active but away from its place.
    const Vec3 remembered = c->transform().position();
    c->transform().setPosition(kHiddenPosition);
    c->SetActive(true);
    if (onDone) onDone();
    co_await NextFrame();

    if (!(c = character.Get())) co_return;
    c->SetActive(false);
    // It is put back while inactive and shown a frame later, so it is not active during the move.
    c->transform().setPosition(remembered);
    co_await NextFrame();

    if ((c = character.Get())) c->SetActive(true);
}

}  // namespace Zelvo::Game
