/*
 * Moves characters through two lists of handles: entering the trigger adds one to the waiting
 * list, the frame step passes the first sleeper on to the settled list and reports it, and leaving
 * removes it from both. Queries work on the settled list and tolerate handles whose character has
 * gone since the last frame step.
 */
#include "characters/CharacterArea.h"

#include <algorithm>

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(CharacterArea)

namespace {

void RemoveFirst(std::vector<Handle<Character>>& list, const Character* c) {
    // Finding nothing is normal here, since TriggerLeave tries both lists.
    auto it = std::find_if(list.begin(), list.end(), [c](const Handle<Character>& h) { return h.Get() == c; });
    if (it != list.end()) list.erase(it);
}

std::vector<Character*> Live(const std::vector<Handle<Character>>& list) {
    std::vector<Character*> out;
    for (const auto& h : list)
        if (Character* c = h.Get()) out.push_back(c);
    return out;
}

}  // namespace

void CharacterArea::Created() {
    collider_.Reset(GetComponent<Collider2D>());
    waitingCharacters_.reserve(2);
    characters_.reserve(2);
}

void CharacterArea::TriggerEnter(Collider2D& other) {
    if (Character* c = other.sceneObject().GetComponent<Character>()) waitingCharacters_.emplace_back(c);
}

void CharacterArea::TriggerLeave(Collider2D& other) {
    if (Character* c = other.sceneObject().GetComponent<Character>()) {
        RemoveFirst(waitingCharacters_, c);
        RemoveFirst(characters_, c);
    }
}

void CharacterArea::EveryFrame() {
    // Characters destroyed while inside never leave through the trigger: forget them here.
    std::erase_if(waitingCharacters_, [](const Handle<Character>& h) { return !h; });
    std::erase_if(characters_, [](const Handle<Character>& h) { return !h; });
    // The predicate dereferences without a check, so it relies on the dead handles having been
    // erased above.
    auto it = std::find_if(waitingCharacters_.begin(), waitingCharacters_.end(),
                           [](const Handle<Character>& h) { return h->isSleeping; });
    if (it == waitingCharacters_.end()) return;
    // Copied because erase invalidates the iterator. Both lists are up to date before the callback
    // runs, so it already finds the character among the settled ones.
    Handle<Character> rested = *it;
    waitingCharacters_.erase(it);
    characters_.push_back(rested);
    if (onCharacterAdded) onCharacterAdded(*rested);
}

bool CharacterArea::IsEmpty() const {
    // A size test would not do, as dead handles can remain until the next frame step.
    return std::none_of(characters_.begin(), characters_.end(), [](const Handle<Character>& h) { return bool(h); });
}

void CharacterArea::ForEachCharacter(const std::function<void(Character&)>& onCharacter, bool ignoreUnderArea) {
    const auto snapshot = characters_;  // onCharacter may change the lists
    for (const Handle<Character>& h : snapshot) {
        Character* c = h.Get();
        // A character that has woken stays in the list but is passed over until it sleeps again.
        if (!c || !c->isSleeping) continue;
        if (ignoreUnderArea && !IsAbove(*c)) continue;
        onCharacter(*c);
    }
}

bool CharacterArea::IsAbove(const Character& character) const {
    const Collider2D* area = collider_.Get();
    // The edge counts as above: with the bottom at 2.0, a ground point of 2.0 passes and 1.9 does
    // not. Without a collider the answer is false.
    return area && character.GetGroundPosition() >= area->bounds().Min().y;
}

std::vector<Character*> CharacterArea::Characters() const { return Live(characters_); }
std::vector<Character*> CharacterArea::WaitingCharacters() const { return Live(waitingCharacters_); }

}  // namespace Zelvo::Game
