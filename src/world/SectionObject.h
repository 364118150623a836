#pragma once
// Keeps something that moves on the street (a character's container, a prop that has been picked
// up) parented to the section under it, so that it travels with its section when the street
// wraps round. It leaves the object alone while it is held (remote controlled), held in a hand
// or seated (with alwaysIgnoreWhileParented), parented to ignoreWhileParented, or outside the
// street (in a venue).
//
// Also fills the physics draggable's section-tracker hook: a draggable that is picked up gets a
// tracker (unless it has one) that ignores it while it is parented to anything but a section or
// the street's root.

#include "physics/PhysicsObject.h"
#include "physics/PhysicsDraggable.h"
#include "platform/core/Core.h"
#include "world/Section.h"
#include "world/SectionManager.h"

namespace Zelvo::Game {

class SectionObject : public Platform::Behaviour, public Core::ISectionTracker {
public:
    // Defaults to the own transform; kept for content, not used further.
    Platform::Handle<Platform::Transform> container;
    // Whose collider and parent decide; defaults to the own transform.
    Platform::Handle<Platform::Transform> target;
    // While the object's own parent is this one, the object is left alone.
    Platform::Handle<Platform::Transform> ignoreWhileParented;
    // Leave the object alone while the target's parent is neither a section nor the street's root.
    bool alwaysIgnoreWhileParented = false;
    // The target's 2D collider (or, when the target has none, the first one below it).
    Platform::Handle<Platform::Collider2D> collider;
    Platform::Handle<Section> currentSection;
    Platform::Handle<SectionManager> manager;
    Platform::Handle<Core::PhysicsObject> physicsObject;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void FirstFrame() override;
    void EveryFrame() override;

    void Setup(bool alwaysIgnore) { alwaysIgnoreWhileParented = alwaysIgnore; }

private:
    bool Ignored(const SectionManager& m, const Platform::Transform& t) const;
    bool reportedLost_ = false;
};

}  // namespace Zelvo::Game
