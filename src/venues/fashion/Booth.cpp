/*
 * A tap starts the animation and, once only, hooks a callback into the area. The animation reaches
 * the clothes and sound methods through the names registered in Describe, while the area's
 * callback brings each added character to OnCharacterAdded, which snaps it to the node's x and y.
 * The handles are looked up at each use, and an empty one skips its step.
 */
#include "venues/fashion/Booth.h"

#include "audio/AudioPlayer.h"
#include "items/ItemClothing.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Booth)

void Booth::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("area", area);
    f("animation", animation);
    f("node", node);
    f("audioOpen", audioOpen);
    f("audioClose", audioClose);
    f.method("ResetCharacters", &Booth::ResetCharacters);
    f.method("PlayOpen", &Booth::PlayOpen);
    f.method("PlayClose", &Booth::PlayClose);
}

void Booth::OnTouchDown() {
    Animation* a = animation.Get();
    // A tap during the animation is dropped whole, so the curtain is not restarted midway.
    if (a && a->isPlaying()) return;
    if (a) a->Play();
    CharacterArea* inside = area.Get();
    if (listening_ || !inside) return;
    // The area keeps this callback, so it captures a handle and looks the booth up on each call.
    Handle<Booth> self(this);
    inside->onCharacterAdded = [self](Character& c) {
        if (Booth* b = self.Get()) b->OnCharacterAdded(c);
    };
    listening_ = true;
}

void Booth::OnCharacterAdded(Character& character) {
    const CharacterArea* inside = area.Get();
    const Transform* spot = node.Get();
    if (!inside || !spot || !inside->IsAbove(character)) return;
    const Vec3 p = spot->position();
    character.SnapToGround(false, Vec2(p.x, p.y));
}

void Booth::ResetCharacters() {
    if (CharacterArea* inside = area.Get())
        inside->ForEachCharacter([](Character& c) {
            if (auto* clothing = c.GetComponent<ItemClothingDropTarget>()) clothing->ClearAll();
        });
}

void Booth::PlayOpen() {
    if (audioOpen) Core::AudioPlayer::Play(audioOpen);
}

void Booth::PlayClose() {
    if (audioClose) Core::AudioPlayer::Play(audioClose);
}

}  // namespace Zelvo::Game
