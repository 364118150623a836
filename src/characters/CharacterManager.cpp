/*
 * Keeps one list of weak character handles in the running world and answers spatial questions
 * about the characters in it. The class holds no data of its own: each call reaches the list
 * through State(). The queries go through Characters(), which first drops handles whose character
 * is gone and then hands out plain pointers in registration order.
 */
#include "characters/CharacterManager.h"

#include <algorithm>

namespace Zelvo::Core {

using Game::ICharacter;
using Platform::Handle;
using Platform::Vec3;

namespace {

struct Registry {
    std::vector<Handle<ICharacter>> characters = [] {
        std::vector<Handle<ICharacter>> v;
        v.reserve(4);
        return v;
    }();
};

Registry& State() { return Platform::TheWorld().Global<Registry>(); }

}  // namespace

void CharacterManager::Register(ICharacter& character) { State().characters.emplace_back(&character); }

void CharacterManager::Unregister(ICharacter& character) {
    auto& list = State().characters;
    // Compared by identity, so a character that is being destroyed still finds its entry.
    const Handle<ICharacter> key(&character);
    auto it = std::find_if(list.begin(), list.end(), [&](const Handle<ICharacter>& h) {
        return h.Identity() == key.Identity() || h.Get() == &character;
    });
    if (it != list.end()) list.erase(it);
}

// Returns a copy, so a loop over it stays valid when a callback registers or unregisters a
// character. The pointers are raw and meant for use at once, not for keeping.
std::vector<ICharacter*> CharacterManager::Characters() {
    auto& list = State().characters;
    std::erase_if(list, [](const Handle<ICharacter>& h) { return !h; });
    std::vector<ICharacter*> out;
    out.reserve(list.size());
    for (const auto& h : list) out.push_back(h.Get());
    return out;
}

ICharacter* CharacterManager::GetClosestCharacter(Vec3 point, float maxRange, bool onlyAxisX) {
    ICharacter* best = nullptr;
    float bestDistance = 0.0f;
    // Distances are compared squared, which avoids a square root. With maxRange 5 the limit is 25:
    // a centre 3 across and 4 up gives 25 and is skipped, while with onlyAxisX it gives 9 and
    // counts.
    const float limit = maxRange * maxRange;
    for (ICharacter* c : Characters()) {
        const Vec3 center = c->GetCenter();
        const float dx = center.x - point.x, dy = onlyAxisX ? 0.0f : center.y - point.y;
        const float d = dx * dx + dy * dy;
        if (maxRange > 0.0f && !(d < limit)) continue;
        // The strict comparison keeps the earlier character on a tie.
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool CharacterManager::IsAnyCharacterInRange(Vec3 point, float range) {
    for (ICharacter* c : Characters()) {
        const Vec3 p = c->GetTransform().position();
        const float dx = p.x - point.x, dy = p.y - point.y;
        // Measures from the transform's position, not the collider centre that GetClosestCharacter
        // uses, so the two can disagree about the same character.
        if (dx * dx + dy * dy <= range * range) return true;
    }
    return false;
}

int CharacterManager::GetCharacterCountUnderRoot(const Platform::Transform& root) {
    int count = 0;
    for (ICharacter* c : Characters())
        if (c->GetTransform().root() == &root) ++count;
    return count;
}

bool CharacterManager::Overlaps(ICharacter& character, const Platform::Bounds& bounds) {
    Platform::Collider2D* collider = character.GetCollider();
    return collider && ExtensionMethods::Intersects2D(collider->bounds(), bounds);
}

}  // namespace Zelvo::Core
