#pragma once
// Shopping bags that swallow any number of goods.
//
// A good (it carries an EndlessBagItem) that comes into a bag's trigger area goes in: at once when
// it falls in from above or is pushed in, or when the player lets go of it there. The newest good
// sits in the bag's opening; the one before it sinks out of sight. A bag with a take-out spot keeps
// every good and hands them back one by one, newest first, into the finger that touches the spot;
// one without keeps only the newest. The goods ride in the bag wherever it is carried.

#include <unordered_map>
#include <vector>

#include "physics/PhysicsObject.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Game {

// Marks goods that bags take.
class EndlessBagItem : public Platform::Behaviour {};

class EndlessBag : public Platform::Behaviour {
public:
    static constexpr size_t kInitialCapacity = 16;

    struct Content {
        Platform::Handle<Platform::SceneObject> obj;
        Platform::Vec3 showPosition{0.0f};  // its local place in the opening
    };

    Platform::Handle<Platform::Transform> stickNode;  // local anchor where the newest good sits
    Platform::Vec2 stickOffsetRange{0.0f, 0.0f};      // random sideways offset in the opening
    float animationDuration = 0.25f;
    Platform::Ease animationEaseType = Platform::Ease::Unset;
    float hideDistance = 0.5f;  // how far below the anchor a hidden good sinks
    Platform::Ease hideEaseType = Platform::Ease::Unset;
    Platform::Handle<Platform::SceneObject> removeNode;  // take-out spot: with it the bag keeps its goods
    Platform::Handle<Core::PhysicsObject> physicsObject;
    std::vector<Content> contents;                       // newest last (only with a take-out spot)
    Platform::Handle<Platform::SceneObject> topVisuals;  // the newest good of a bag without one

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

    void Add(Platform::SceneObject& obj);
    // Moves a good into the opening; returns its place there.
    Platform::Vec3 Transition(Platform::SceneObject& obj);
    void HideTop();
    // Hands the newest good into the running touch.
    void RemoveTop();

    bool HasPending(const Core::PhysicsObject& obj) const { return routines_.count(&obj) != 0; }
    // Goods in the bag, newest last.
    std::vector<Platform::SceneObject*> Goods() const;

private:
    Platform::Routine AddRoutine(Platform::Handle<Core::PhysicsObject> obj);
    void ShowTop();

    std::unordered_map<const Core::PhysicsObject*, Platform::RoutineHandle> routines_;
};

}  // namespace Zelvo::Game
