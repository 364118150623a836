#pragma once
// What the character registry and its users know of a character.

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Game {

class ICharacter {
public:
    virtual ~ICharacter() = default;
    virtual Platform::SceneObject& GetSceneObject() = 0;
    virtual Platform::Transform& GetTransform() = 0;
    // The character's 2D collider (its physics object's); null only while it has none.
    virtual Platform::Collider2D* GetCollider() = 0;
    // The centre of that collider's bounds.
    virtual Platform::Vec3 GetCenter() = 0;
};

}  // namespace Zelvo::Game
