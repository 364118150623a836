#pragma once
// The registry of every character that exists, seen through ICharacter: the character nearest to
// a point, the selected one, the ones in some bounds, and every character in turn.
//
// Characters register when created and unregister when destroyed; the registry lives in the
// running world and holds weak handles, so a character that is gone is never handed out.
// Characters are kept in registration order, which decides every tie.

#include <functional>
#include <vector>

#include "characters/ICharacter.h"
#include "foundation/ExtensionMethods.h"
#include "input/InputManager.h"
#include "platform/core/Core.h"

namespace Zelvo::Core {

class CharacterManager {
public:
    static void Register(Game::ICharacter& character);
    // Removes the first occurrence; nothing when it is not registered.
    static void Unregister(Game::ICharacter& character);

    // The live characters, in registration order.
    static std::vector<Game::ICharacter*> Characters();

    // The character whose collider centre is nearest to `point` (in x only with `onlyAxisX`).
    // With `maxRange` above 0 only characters nearer than it count (the limit excluded). Ties go
    // to the earlier registered character; null when none qualifies.
    static Game::ICharacter* GetClosestCharacter(Platform::Vec3 point, float maxRange = 0.0f, bool onlyAxisX = false);

    // True when any character's transform lies within `range` of `point` in x and y (the limit
    // included).
    static bool IsAnyCharacterInRange(Platform::Vec3 point, float range);
    // How many characters have `root` as the topmost ancestor of their transform.
    static int GetCharacterCountUnderRoot(const Platform::Transform& root);

    // Calls `onCharacter` with every character that is a T, in registration order.
    template <class T>
    static void GetAllCharacters(const std::function<void(T&)>& onCharacter) {
        for (Game::ICharacter* c : Characters())
            if (T* t = dynamic_cast<T*>(c)) onCharacter(*t);
    }

    // The T on the input manager's main selected scene object, or null.
    template <class T>
    static T* GetSelectedCharacter() {
        SceneObject* selected = InputManager::GetMainSelectObject();
        return selected ? selected->GetComponent<T>() : nullptr;
    }

    // The first character that is a T and passes `filter`, or null.
    template <class T>
    static T* GetCharacter(const std::function<bool(T&)>& filter) {
        for (Game::ICharacter* c : Characters())
            if (T* t = dynamic_cast<T*>(c); t && filter(*t)) return t;
        return nullptr;
    }

    // The first character active in the hierarchy whose collider bounds overlap `bounds` in x
    // and y (strictly), or null.
    template <class T>
    static T* GetCharacterInBounds(const Platform::Bounds& bounds) {
        for (Game::ICharacter* c : Characters()) {
            T* t = dynamic_cast<T*>(c);
            if (t && c->GetSceneObject().activeInHierarchy() && Overlaps(*c, bounds)) return t;
        }
        return nullptr;
    }

    // Appends every character whose collider bounds overlap `bounds` to `found`; true when it
    // appended any.
    template <class T>
    static bool GetCharactersInBounds(const Platform::Bounds& bounds, std::vector<T*>& found) {
        const size_t before = found.size();
        for (Game::ICharacter* c : Characters())
            if (T* t = dynamic_cast<T*>(c); t && Overlaps(*c, bounds)) found.push_back(t);
        return found.size() > before;
    }

    // The first character whose scene object the current touch hits, or null.
    template <class T>
    static T* GetCharacterUnderCursor() {
        for (Game::ICharacter* c : Characters()) {
            T* t = dynamic_cast<T*>(c);
            if (t && InputManager::IsObjectHit(&c->GetSceneObject())) return t;
        }
        return nullptr;
    }

    // Whether the character's collider bounds overlap `bounds` in x and y (strictly); false
    // without a collider.
    static bool Overlaps(Game::ICharacter& character, const Platform::Bounds& bounds);
};

}  // namespace Zelvo::Core
