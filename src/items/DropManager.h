#pragma once
// Finds the one place that accepts a dropped thing, in two stages:
//   1. under the finger: for each object the touch hits, in hit order, its first DropTarget<T>
//      (on the object itself); the first that is on, active and not vetoed by the droppable wins;
//   2. only when nothing was found there and the droppable asks for it: the character nearest to
//      the dropped object, when its collider overlaps the dropped object's collider; its first
//      DropTarget<T> that is on and not vetoed wins. Only that one character is tried.
// The chosen target's HandleDrop decides; nothing changes when no target is found.

#include "items/DropTarget.h"
#include "input/InputManager.h"

namespace Zelvo::Game {

class DropManager {
public:
    template <class T>
    static bool HandleDrop(Platform::SceneObject& go, IDropable<T>& obj) {
        DropTarget<T>* target = FindUnderFinger(obj);
        if (!target && obj.checkCharacters()) target = FindOnCharacter(go, obj);
        return target && target->HandleDrop(go, obj);
    }

    template <class T>
    static DropTarget<T>* FindUnderFinger(IDropable<T>& obj) {
        for (Platform::SceneObject* hit : Core::InputManager::GetAllHitObjects()) {
            if (!hit) continue;
            DropTarget<T>* t = hit->GetComponent<DropTarget<T>>();
            if (t && !t->disableDropable && hit->activeInHierarchy() && obj.AllowDrop(*t)) return t;
        }
        return nullptr;
    }

    template <class T>
    static DropTarget<T>* FindOnCharacter(Platform::SceneObject& go, IDropable<T>& obj) {
        Platform::SceneObject* character = OverlappingClosestCharacter(go);
        if (!character) return nullptr;
        for (DropTarget<T>* t : character->GetComponents<DropTarget<T>>())
            if (!t->disableDropable && obj.AllowDrop(*t)) return t;
        return nullptr;
    }

    // The scene object of the character nearest to `go` when it is active and its collider
    // overlaps the collider of `go` (strictly, in x and y); null otherwise, and always for a `go`
    // without a collider.
    static Platform::SceneObject* OverlappingClosestCharacter(Platform::SceneObject& go);
};

}  // namespace Zelvo::Game
