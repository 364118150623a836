#include "venues/bathroom/Shower.h"

#include "audio/AudioPlayer.h"
#include "characters/CharacterContainer.h"
#include "items/ItemClothing.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Shower)

void Shower::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("waterVFX", waterVFX);
    f("handle", handle);
    f("waterOnRotateAngle", waterOnRotateAngle, 300.0f);
    f("waterOnDuration", waterOnDuration, 0.5f);
    f("waterOffDuration", waterOffDuration, 0.25f);
    f("showerArea", showerArea);
    f("cleanupDelay", cleanupDelay, 1.0f);
    f("audioTapOn", audioTapOn);
    f("audioTapOff", audioTapOff);
    f("audioShower", audioShower);
    f("isOn", isOn, false);
}

void Shower::Created() {
    if (CharacterArea* area = showerArea.Get()) {
        Handle<Shower> self(this);
        area->onCharacterAdded = [self](Character& c) {
            if (Shower* s = self.Get(); s && s->isOn) s->Cleanup(c);
        };
    }
}

void Shower::OnTouchDown() {
    if (tween.IsActive()) return;
    isOn = !isOn;
    Handle<Shower> self(this);
    if (Transform* h = handle.Get()) {
        const float angle = isOn ? waterOnRotateAngle : 0.0f;
        tween = Tweens::RotateLocal(*h, Vec3(0.0f, 0.0f, angle), isOn ? waterOnDuration : waterOffDuration, RotateMode::AsGiven)
                    .OnComplete([self] {
                        if (Shower* s = self.Get()) s->tween = Tween();
                    });
    }
    if (isOn) {
        if (ParticleSystem* p = waterVFX.Get()) p->Play();
        if (AudioSource* a = audioTapOn.Get()) a->Play();
        if (AudioSource* a = audioShower.Get()) a->Play();
        StartRoutine(CleanupRoutine());
    } else {
        if (ParticleSystem* p = waterVFX.Get()) p->Stop();
        if (AudioSource* a = audioShower.Get()) a->Pause();
        if (AudioSource* a = audioTapOff.Get()) a->Play();
    }
}

Routine Shower::CleanupRoutine() {
    co_await Seconds(cleanupDelay);
    // Whether or not the water still runs: a quick off does not save anyone.
    if (CharacterArea* area = showerArea.Get()) area->ForEachCharacter([this](Character& c) { Cleanup(c); });
}

void Shower::Cleanup(Character& character) {
    auto* clothing = character.GetComponent<ItemClothingDropTarget>();
    if (!clothing || !clothing->HasAny()) return;
    clothing->ClearAll();
    if (CharacterContainer* container = character.GetContainer()) {
        // The container puffs at its emit source, which stands where the character stands when it
        // is at home in its container; under the shower the character has walked away from it, so
        // the source is carried along for the moment of the puff (it emits at once when the
        // character stays shown).
        Transform* source = container->emitSource.Get();
        const Vec3 home = source ? source->position() : Vec3(0.0f);
        if (source) source->setPosition(home + character.transform().position() - container->transform().position());
        container->ShowPoofEffect(false);
        if (source) source->setPosition(home);
    }
    Core::AudioPlayer::Play(Core::EAudio::Teleport);
}

}  // namespace Zelvo::Game
