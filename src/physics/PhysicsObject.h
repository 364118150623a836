#pragma once
// The pseudo-3D physics of every movable thing on top of the engine's 2D rigid body.
//
// A room's floor band gives y two meanings: a point's depth on the floor and, once lifted, the
// height above that floor point. A physics object knows its ground point (fallingOntoPosition:
// x under it, y the floor depth it will land at), what it would land on (the plain floor, a
// fall-through area or another stackable object), its height above that, and whether it sleeps.
// While held it is kinematic and follows the finger; let go, it turns dynamic, falls straight down
// under the engine's gravity and snaps exactly onto its ground point (or the top of what it lands
// on), then sleeps. A stack wakes and falls when the object beneath it is carried away.
//
// The transform's z always equals the height, so lifted things win the input manager's hit
// search. Requesters (the finger, machines, props) take and release control through
// TakeControl / ReleaseControl and push it along with Move, applied at the next physics step.
//
// A sleeping object whose step has nothing to do rests (costs nothing a frame) until its object
// or the object it stands on changes, or one of its methods changes its state; each such method
// calls Stir(), which also wakes what rests watching this object (its shadow, objects stacked on
// it). Code that writes the fields below directly on a sleeping object calls Stir() after.

#include <cmath>
#include <functional>
#include <optional>

#include "foundation/Systems.h"
#include "physics/PhysicsRoom.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {

class PhysicsObject;

// Keeps an object in the room: (room, position, collider extents, height to keep, out floor
// point) -> constrained position.
using ConstrainDelegate = std::function<Platform::Vec2(PhysicsRoom& room, Platform::Vec3 position,
                                                       Platform::Vec3 extents, float height,
                                                       Platform::Vec2& floorPosition)>;

class PhysicsObject : public Platform::Behaviour {
public:
    using HitGroundId = Platform::Event<bool>::ListenerId;

    // The physics layer of the surfaces things land on.
    static constexpr int kLandingLayer = 8;
    // A sleeping object whose body has drifted this far in x from its ground point is placed again.
    static constexpr float kReplaceDistance = 0.25f;
    // A collider whose top is more than this above the object's own top is not landed on.
    static constexpr float kMaxStepUp = 0.25f;
    // At most this many frames an object waits at start for the object it rests on to be placed.
    static constexpr int kMaxPlacementWait = 60;
    // A falling body this close above where it lands has landed.
    static constexpr float kLandingSlack = 1e-4f;

    bool startFrozen = true;           // sleep and freeze while initialising
    bool stackable = false;            // others may land on this one
    bool onlyFloor = false;            // lands only on fall-through areas or its floor
    bool updateWhileSleeping = false;  // asleep, the ground point's x follows the body
    bool isFrozen = false;
    bool isSleeping = false;
    float height = 0.0f;                     // above the ground point or the top it rests on
    Platform::Vec2 fallingOntoPosition{0.0f};  // the ground point
    Platform::Handle<Platform::Collider2D> fallingOntoCollider;
    bool isInitializing = true;  // no physics step runs while set
    float targetHeight = 0.0f;   // kept above the floor while held
    Platform::Handle<Platform::SceneObject> controller;
    bool isExclusiveControl = false;
    Platform::Vec2 moveOffset{0.0f};  // applied and cleared at the next physics step
    Platform::Handle<PhysicsObject> fallingOntoObject;
    // Raised on landing: true on a collider, false on the plain floor point.
    Platform::Event<bool> onHitGround;
    ConstrainDelegate onConstrain;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void PhysicsStep() override;

    // The physics object a collider belongs to (on the collider's object, or on its rigid body's), or null.
    static PhysicsObject* Of(const Platform::Collider2D& c);

    Platform::Collider2D* collider() const { return collider_.Get(); }
    Platform::Rigidbody2D* rigidbody() const { return rigidbody_.Get(); }

    bool isStackable() const { return stackable; }
    bool isGrounded() const { return height <= 0.0f; }
    bool isFalling() const;
    bool isFallingOntoGround() const { return !fallingOntoCollider; }
    bool isRemoteControlled() const { return static_cast<bool>(controller); }
    // Inside another physics object's hierarchy (an item in a character's hand): it moves with that
    // one, asleep, and is not placed in the room again however far it is carried.
    bool IsCarried() const;
    // Characters answer true (props that leave characters alone ask this).
    virtual bool IsCharacter() const { return false; }

    // ---- Control
    bool TakeControl(Platform::SceneObject& requester, bool exclusive = true, bool clearVelocity = true);
    bool ReleaseControl(Platform::SceneObject& requester, bool clearVelocity = true, bool changeBodyType = true);
    bool IsController(const Platform::SceneObject& requester) const;
    // A delta that is not finite is refused.
    void Move(Platform::Vec2 delta) {
        if (std::isfinite(delta.x) && std::isfinite(delta.y)) moveOffset += delta;
    }

    // ---- Sleep and state
    // Its state changed: the physics step runs again, and so does whatever rests watching it.
    void Stir();
    void Wakeup(bool setToDynamic = true, bool reinitialize = false);
    void Sleep(bool freeze = false);
    void ChangeBodyType(bool setToDynamic);
    void SetTargetHeight(float newHeight, bool wakeup = true);
    void SnapToGround(bool invokeCallback = true, std::optional<Platform::Vec2> overridePosition = std::nullopt);
    void OverrideFallingPosition(Platform::Vec2 position);
    void RefreshFallingPosition();
    void RefreshFallingOntoPosition(Platform::Vec2 position, bool clearFallingOnto);
    void ClearFallingOnto();
    // The floor depth this object lands at, following the chain of objects it would land on.
    float GetGroundPosition() const;
    void SetRotation(float degrees);
    void AddForce(Platform::Vec2 force, Platform::ForceMode2D mode = Platform::ForceMode2D::Impulse);
    Platform::Vec2 GetVelocity() const;

    HitGroundId AddOnHitGroundCallback(std::function<void(bool)> onHit) { return onHitGround.AddListener(std::move(onHit)); }
    void RemoveHitGroundCallback(HitGroundId id) { onHitGround.RemoveListener(id); }
    void SetConstrainTo(ConstrainDelegate callback) { onConstrain = std::move(callback); }
    void SetConstrainToDefault();

    // The default constrain rule: the room's.
    Platform::Vec2 Constrain(PhysicsRoom& room, Platform::Vec3 position, Platform::Vec3 extents, float minHeight,
                             Platform::Vec2& floorPosition);
    // Finds what the object would land on from `position`, whose floor point is `floorPosition`.
    void RefreshFallingOnto(Platform::Vec2 position, Platform::Vec2 floorPosition);
    // Puts the object in the room: constrained position, ground point, landing search, height.
    void PlaceObject(PhysicsRoom& room);

private:
    Platform::Routine Initialize(bool ignoreStartFrozen);
    Platform::Vec2 ConstrainBody(PhysicsRoom& room, Platform::Vec2 position, Platform::Vec2& floorPosition);
    void RecomputeHeight();
    void SetDepth();
    void RestWhileStill(const PhysicsRoom* room, PhysicsObject* beneath);
    void Land(Platform::Vec2 at, bool hitObject);
    // Slows the fall so that the engine's next step ends at landY at the lowest.
    void LimitFall(float landY, float y);
    // Height of the body above the top of the falling-onto collider, or above the ground point.
    float TopOfFallingOnto() const;

    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Platform::Rigidbody2D> rigidbody_;
    Platform::RoutineHandle initRoutine_;
    bool skipStartFreeze_ = false;
};

// Drives a vehicle's body: accelerate, brake or stop, each command lasting one physics step.
class PhysicsEngine : public Platform::Behaviour {
public:
    float power = 1.0f;       // change of speed per second while accelerating
    float brakePower = 1.0f;  // change of speed per second while braking
    float maxSpeed = 1.0f;
    Platform::Handle<Platform::Rigidbody2D> rigidbody;
    std::optional<bool> moveForward;  // none, forward (true), backward (false)
    bool brake = false;
    bool fullStop = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void PhysicsStep() override;

    void Accelerate(bool forward) { moveForward = forward; }
    void Brake() { brake = true; }
    void FullStop() { fullStop = true; }
};

// Scene-wide physics settings, a registered system.
class PhysicsSettings : public Platform::Behaviour, public ISystem {
public:
    float depth = 1.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;
    float GetDepth() const { return depth; }
};

}  // namespace Zelvo::Core
