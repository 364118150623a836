#pragma once
// Rooms and floors. A room's floor is a horizontal band of y values: a point inside it is a spot on
// the floor (lower y is nearer the viewer), and above its top edge stands the back wall. The room
// keeps objects between its side walls and inside the picture, and tells each object which floor
// point lies below it. One room is active at a time: rooms register with the waiting
// registration, so the room enabled last takes over once the registered one is disabled.

#include "foundation/Systems.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {

class PhysicsRoom : public Platform::Behaviour, public ISystem {
public:
    // The picture height in world units: the upper limit for objects and the wall height's base.
    static constexpr float topEdge = 16.0f;

    // The room's box collider, trimmed to the floor band when the room is created (the room's own
    // box collider when none is set).
    Platform::Handle<Platform::BoxCollider2D> collider;
    float backPadding = 0.15f;   // trimmed off the top of the box
    float frontPadding = 0.15f;  // trimmed off the bottom of the box
    bool ignoreXAxis = false;    // objects are not kept between the side walls
    float roomHeight = topEdge;  // topEdge minus the band's height, computed when created

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;

    // The registered room, or null.
    static PhysicsRoom* Active();

    // Keeps an object (position `bottom`, collider half size `extents`, kept `minHeight` above
    // the floor) inside the room; returns the constrained position and gives the floor point
    // below it in `floorPosition`.
    Platform::Vec2 Constrain(Platform::Vec2 bottom, Platform::Vec2 extents, float minHeight,
                             Platform::Vec2& floorPosition) const;
    // topEdge minus the band's height: the height scale of the physics shadows.
    float GetWallHeight() const;
    // The larger of minHeight and the height of the collider's bottom above the band's top.
    float GetHeight(const Platform::Collider2D& objCollider, float minHeight) const;
    // How far below the back edge of the floor `positionY` lies.
    float GetDistanceToWall(float positionY) const;
    // The floor band in world space (the trimmed collider's bounds).
    Platform::Bounds Band() const;
};

// Marks a collider that a falling object passes into, landing below it.
class PhysicsFallThrough : public Platform::Behaviour {};

// Marks the collider that a caster's shadow takes as the ground.
class Ground : public Platform::Behaviour {};

}  // namespace Zelvo::Core
