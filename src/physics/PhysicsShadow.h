#pragma once
// Shadows that make lifted things readable in the side view, and a base for floor reactions.
//
// PhysicsShadow sits at its physics object's ground point and shrinks with the object's height
// (full size on the floor, a fifth of it at the room's wall height). Shadow follows any caster
// transform, finds the ground below it with a ray on the "Ground" layer and shrinks with the
// distance. Both update after all per-frame updates, so they follow this frame's positions.

#include <array>

#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Core {

class PhysicsShadow : public Platform::Behaviour {
public:
    Platform::Handle<PhysicsObject> physicsObject;
    bool onlyShowOnGround = true;  // hidden while the object would land on another object
    bool showForFrozen = true;     // shown while the object is frozen too
    Platform::Vec3 offset{0.0f};    // local position when created
    Platform::Vec3 minScale{0.2f};  // 0.2 x the local scale when created
    Platform::Vec3 maxScale{1.0f};  // the local scale when created

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void AfterUpdate() override;

    PhysicsObject* GetPhysicsObject() const { return physicsObject.Get(); }
    // Whether the shadow shows now (the renderer's state).
    bool IsShown() const;

private:
    void Refresh();
    void UpdatePlacement();
    Platform::Handle<Platform::SpriteRenderer> renderer_;
    bool shown_ = true;  // without a renderer
};

class Shadow : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Transform> caster;  // required
    Platform::Handle<Platform::Transform> anchor;  // defaults to the caster
    float minScale = 0.1f;       // the scale factor at maxDistance
    float maxDistance = 5.0f;
    bool canFollowGround = true;  // look for the ground below with a ray
    bool isRotationBased = false;  // shrink as the caster tilts
    float rotationScaleFactor = 0.0f;
    Platform::Vec3 startScale{1.0f};
    float startPositionY = 0.0f;
    Platform::Vec2 startDistance{0.0f};
    uint32_t layerMask = 0;
    Platform::Vec3 lastFramePosition{0.0f};
    float casterOffset = 0.0f;  // how far the pick-up moved the caster, while it is held

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;
    void AfterUpdate() override;

private:
    Platform::Handle<Platform::SpriteRenderer> renderer_;
    Platform::Handle<Platform::SceneObject> casterGo_;
    Platform::Handle<SelectableContent> selectable_;
    bool hiddenWithCaster_ = false;
    Platform::Vec3 baseScale_{1.0f};
    uint64_t selectListener_ = 0;
    std::array<Platform::RaycastHit2D, 2> hits_{};
};

// Base of behaviours that react when their physics object lands.
class PhysicsObjectOnFloor : public Platform::Behaviour {
public:
    Platform::Handle<PhysicsObject> obj;

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    // true: landed on a collider; false: on the plain floor.
    virtual void OnHitGround(bool hitObject) = 0;

private:
    PhysicsObject::HitGroundId listener_ = 0;
    Platform::Handle<PhysicsObject> listeningTo_;
};

}  // namespace Zelvo::Core
