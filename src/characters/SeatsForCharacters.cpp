#include "characters/SeatsForCharacters.h"

#include "audio/AudioPlayer.h"
#include "characters/CharacterManager.h"
#include "foundation/ExtensionMethods.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "sprites/SpriteSwitcher2.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::InputManager;

ZELVO_REGISTER(SeatsForCharacters)

namespace {

struct Seating {
    Handle<Character> aboutToSit;
};

Seating& SharedSeating() { return TheWorld().Global<Seating>(); }

}  // namespace

Character* SeatsForCharacters::CharacterAboutToSit() { return SharedSeating().aboutToSit.Get(); }

void SeatsForCharacters::Describe(Fields& f) {
    Seats::Describe(f);
    f("animation", animation, ECharacterAnimation::Sit);
    f("showGroupName", showGroupName);
    f("disableHoldable", disableHoldable, false);
    f("audio", audio);
}

void SeatsForCharacters::Created() {
    Seats::Created();
    settings.Reset(GetComponent<Core::SeatSettings>());
}

void SeatsForCharacters::EveryFrame() {
    Seats::EveryFrame();
    if (!InputManager::TouchUp() || !HasAnyFreeSeat()) return;
    Character* character = Core::CharacterManager::GetSelectedCharacter<Character>();
    if (!character || character == CharacterAboutToSit()) return;
    // Only the touch that lets go of the character seats it: the main select object stays set
    // after its touch has ended, and another finger's touch can end in a later frame.
    if (auto* held = character->sceneObject().GetComponent<Core::SelectableContent>(); held && !held->isSelected()) return;
    Collider2D* area = dropAreaCollider();
    Collider2D* body = character->GetCollider();
    if (!area || !body || !ExtensionMethods::Intersects2D(area->bounds(), body->bounds())) return;
    StartRoutine(SitRoutine(character));
}

void SeatsForCharacters::Disabled() {
    // A sit routine stopped half-way must not keep the character reserved for good.
    if (seating_ && seating_ == CharacterAboutToSit()) SharedSeating().aboutToSit.Reset();
    seating_.Reset();
    Seats::Disabled();
}

Routine SeatsForCharacters::SitRoutine(Handle<Character> character) {
    SharedSeating().aboutToSit = character;
    seating_ = character;
    // The draggable lets go of the physics object after the updates of the release frame.
    co_await While([this] { return seating_ && seating_->isRemoteControlled(); });
    if (seating_ == CharacterAboutToSit()) SharedSeating().aboutToSit.Reset();
    Character* c = seating_.Get();
    seating_.Reset();
    if (!c) co_return;

    bool seated = false;
    try {
        OccupySeat(GetFreeSeat(c->transform().position()), c->transform());
        seated = true;
    } catch (const GameError& e) {
        // The last free seat was taken meanwhile: the character falls and lands as usual.
        Log::Error(e.what());
    }
    if (!seated) co_return;

    c->ClearFallingOnto();
    if (AudioSource* a = audio.Get()) a->Play();
    if (!showGroupName.empty())
        if (Core::SpriteSwitcher2* s = SwitcherOf(*c)) s->AddControlUpdate(showGroupName);
    c->EndFall(animation);
    Core::AudioPlayer::Play(Core::EAudio::CharacterDrop);
    if (disableHoldable) c->DisableHoldable();
    c->Sleep(true);
}

void SeatsForCharacters::OnSeatUpdate() {
    const Core::SeatEventModel& last = lastEventModel();
    if (last.isSeated || showGroupName.empty()) return;
    Transform* obj = last.obj.Get();
    Character* c = obj ? obj->sceneObject().GetComponent<Character>() : nullptr;
    if (!c) return;
    if (Core::SpriteSwitcher2* s = SwitcherOf(*c)) s->RemoveControlUpdate(showGroupName);
}

Core::SeatSettings* SeatsForCharacters::GetSettings(Transform&) { return settings.Get(); }

Core::SpriteSwitcher2* SeatsForCharacters::SwitcherOf(Character& character) const {
    return character.sceneObject().GetComponentInChildren<Core::SpriteSwitcher2>(true);
}

}  // namespace Zelvo::Game
