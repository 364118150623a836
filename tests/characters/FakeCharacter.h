#pragma once
// A character as the registry sees it, without a body: a box collider of `size` centred on the
// object. For tests of the registry and of drops onto characters.

#include "characters/CharacterManager.h"
#include "characters/ICharacter.h"
#include "TestWorld.h"

namespace CharacterTest {

using namespace Zelvo::Platform;

class FakeCharacter : public Behaviour, public Zelvo::Game::ICharacter {
public:
    SceneObject& GetSceneObject() override { return sceneObject(); }
    Transform& GetTransform() override { return transform(); }
    Collider2D* GetCollider() override { return GetComponent<Collider2D>(); }
    Vec3 GetCenter() override { return GetCollider() ? GetCollider()->bounds().center : transform().position(); }
};

// Creates and registers a fake character at `at`.
inline FakeCharacter& MakeFake(Zelvo::Testing::TestWorld& w, const std::string& name, Vec3 at, Vec2 size = {1, 1}) {
    SceneObject& o = w.Create(name);
    o.transform().setPosition(at);
    o.AddComponent<BoxCollider2D>()->setSize(size);
    auto* c = o.AddComponent<FakeCharacter>();
    Zelvo::Core::CharacterManager::Register(*c);
    return *c;
}

}  // namespace CharacterTest
