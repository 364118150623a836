/*
 * Listens to the world's clothing event between Enabled and Disabled. Each event draws once from
 * admireChance, and a yes leads to PlayAdmire, which can also be called by its registered name and
 * then skips that draw.
 */
#include "venues/fashion/CatFashion.h"

#include "audio/AudioPlayer.h"
#include "items/ItemClothing.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(CatFashion)

void CatFashion::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("admireChance", admireChance);
    f("admireClips", admireClips);
    f.method("PlayAdmire", &CatFashion::PlayAdmire);
}

void CatFashion::Created() { animator.Reset(GetComponent<Animator>()); }

void CatFashion::Enabled() {
    // A second listener would draw the deck twice for each garment, and its id would overwrite the
    // one that Disabled needs.
    if (listening_) return;
    Handle<CatFashion> self(this);
    listener_ = ItemClothingDropTarget::OnAttached(world()).AddListener([self] {
        if (CatFashion* cat = self.Get()) cat->OnClothAttached();
    });
    listening_ = true;
}

void CatFashion::Disabled() {
    if (!listening_) return;
    ItemClothingDropTarget::OnAttached(world()).RemoveListener(listener_);
    listening_ = false;
}

void CatFashion::OnClothAttached() {
    if (admireChance.Fetch(false)) PlayAdmire();
}

void CatFashion::PlayAdmire() {
    if (admireClips.DataCount() > 0) Core::AudioPlayer::Play(admireClips.Fetch(false));
    // From the start, also while an earlier admiring still plays.
    if (Animator* a = animator.Get()) a->Play(admireHash, 0, 0.0f);
}

}  // namespace Zelvo::Game
