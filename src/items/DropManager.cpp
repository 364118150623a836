/*
 * Picks the character closest to a dropped object and returns its scene object when their
 * colliders overlap, as the fallback for a drop that found no target under the finger.
 */
#include "items/DropManager.h"

#include "characters/CharacterManager.h"
#include "foundation/ExtensionMethods.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

SceneObject* DropManager::OverlappingClosestCharacter(SceneObject& go) {
    const Collider2D* dropped = go.GetComponent<Collider2D>();
    ICharacter* closest = Core::CharacterManager::GetClosestCharacter(go.transform().position(), 0.0f, false);
    if (!closest || !dropped) return nullptr;
    SceneObject& character = closest->GetSceneObject();
    const Collider2D* body = closest->GetCollider();
    // An inactive closest character ends the search here; the next closest is not considered.
    if (!character.activeInHierarchy() || !body) return nullptr;
    if (!ExtensionMethods::Intersects2D(body->bounds(), dropped->bounds(), false)) return nullptr;
    return &character;
}

}  // namespace Zelvo::Game
