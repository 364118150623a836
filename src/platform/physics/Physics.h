#pragma once
// 2D physics: rigid bodies, box and circle colliders, layers and their collision matrix, queries
// into fixed buffers, and trigger enter / leave.
//
// The world is a side view in x and y; z is ignored (a transform's z is kept as it is). A body
// follows its transform both ways: moving a kinematic or static body's transform (or a collider
// without a body) moves it in the physics world before the next step; dynamic bodies write their
// simulated position and rotation back to their transforms after each step.
//
// A collider joins the rigid body on its own object or on the nearest parent that has one
// (active and enabled); without one it stands on a static body of its own.
//
// Triggers: for every pair of overlapping colliders in which at least one is a trigger, whatever
// the two bodies are (dynamic, kinematic, static, asleep), TriggerEnter(other) and
// TriggerLeave(other) are called on the active and enabled behaviours of both objects (and of the
// object of the rigid body a collider belongs to, when that is another object). Colliders on the
// same rigid body never trigger each other, and pairs whose layers do not collide in the layer
// matrix are ignored. Enter and leave are found after each fixed physics step and delivered then;
// disabling, deactivating or destroying a collider that is inside a trigger delivers leave at that
// moment. Callbacks may create, move, disable or destroy anything.
//
// The cost: overlaps are looked for again only for colliders that moved, changed or died since
// the last step, and only pairs that a trigger callback can hear (a behaviour type with
// TriggerEnter or TriggerLeave on either side's object or rigid body's object) are tracked at all.
// A collider that gains such a listener takes its ongoing overlaps as already entered, as it
// would have heard them. Kinematic and static bodies that sleep and touch nothing are kept out of
// the simulated world until an awake dynamic body comes near or they are moved or changed, so a
// crowd of resting things costs nothing a step; queries still find them.
//
// For particles: "which trigger areas contain this point" is
// OverlapPoint(point, buffer, QueryFilter(mask, TriggerQuery::Only)), and "what does this segment
// hit" is Raycast(from, to - from, hits, length(to - from), mask) (nearest first).
//
// Queries see the scene as it is when they are asked (moved transforms are synced first), hit
// trigger colliders too unless told otherwise, and skip destroyed colliders. The collider pointers
// in a result are valid until the scene changes; keep a Handle<Collider2D> to hold one longer.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/core/Core.h"

namespace Zelvo::Platform {

namespace PhysicsDetail {
struct BodyState;
struct ShapeState;
class PhysicsWorld;
}  // namespace PhysicsDetail

class Rigidbody2D;

ZELVO_ENUM(RigidbodyType2D, int, Dynamic, Kinematic, Static)
ZELVO_ENUM(ForceMode2D, int, Force, Impulse)
ZELVO_ENUM(SleepMode2D, int, NeverSleep, StartAwake, StartAsleep)

// A body that moves under forces (dynamic), is moved by the game (kinematic), or stays (static).
class Rigidbody2D : public Behaviour {
public:
    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

    // World position and rotation (degrees about z) of the body. Setting them moves the body and
    // its transform at once (a teleport: velocity is kept).
    Vec2 position() const;
    void setPosition(const Vec2& p);
    float rotation() const;
    void setRotation(float degrees);

    Vec2 velocity() const;
    void setVelocity(const Vec2& v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    // The body's mass; its colliders share it by area.
    float mass() const { return mass_; }
    void setMass(float m);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Keeps the rotation fixed (the body does not turn under contacts).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    void AddForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(const Vec2& force, const Vec2& worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Sleeping: a sleeping body is not simulated until something wakes it.
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();
    SleepMode2D sleepMode() const { return sleepMode_; }
    void setSleepMode(SleepMode2D mode);

    // Colliders attached to this body now.
    std::vector<class Collider2D*> AttachedColliders() const;

private:
    friend class PhysicsDetail::PhysicsWorld;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    SleepMode2D sleepMode_ = SleepMode2D::StartAwake;
    PhysicsDetail::BodyState* state_ = nullptr;
};

// The shape behind every collider: offset, trigger flag, layer (its object's), bounds and tests.
class Collider2D : public Behaviour {
public:
    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Centre of the shape in the collider's local space.
    Vec2 offset() const { return offset_; }
    void setOffset(const Vec2& o);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The layer of its scene object.
    int layer() const { return sceneObject().layer(); }
    // The rigid body it belongs to, or null when it stands on its own static body (or is off).
    Rigidbody2D* attachedRigidbody() const;

    // World-space axis-aligned bounds of the shape as the transform places it now, whether or not
    // the collider is enabled. z is the transform's z with no depth.
    Bounds bounds() const;
    // The point of the shape nearest to `point`; the point itself when it lies inside.
    Vec2 ClosestPoint(const Vec2& point) const;
    // Whether the shape covers `point` (false while the collider is off).
    bool OverlapPoint(const Vec2& point) const;
    // Whether the two shapes overlap or touch now (false when either is off).
    bool IsTouching(const Collider2D& other) const;

protected:
    friend class PhysicsDetail::PhysicsWorld;
    void ShapeChanged();
    bool isTrigger_ = false;
    Vec2 offset_{0.0f};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    PhysicsDetail::ShapeState* state_ = nullptr;
    uint64_t serial_ = 0;  // creation order: ties in queries and trigger dispatch follow it
};

class BoxCollider2D : public Collider2D {
public:
    void Describe(Fields& f) override;
    // Full width and height in local units.
    Vec2 size() const { return size_; }
    void setSize(const Vec2& s);

private:
    Vec2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public Collider2D {
public:
    void Describe(Fields& f) override;
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

// One hit of a ray or box cast.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{0.0f};   // where the cast met the shape (the origin for shapes covering it)
    Vec2 normal{0.0f};  // surface normal at the point (zero for shapes covering the origin)
    float distance = 0.0f;
    float fraction = 0.0f;  // distance as a share of the cast's length (0 for a zero-length cast)
    Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

// Which colliders a query considers.
enum class TriggerQuery { Include, Exclude, Only };
struct QueryFilter {
    uint32_t layerMask = 0xFFFFFFFFu;
    TriggerQuery triggers = TriggerQuery::Include;
    QueryFilter() = default;
    QueryFilter(uint32_t mask, TriggerQuery t = TriggerQuery::Include) : layerMask(mask), triggers(t) {}
};

// Queries of the running world (World::Current). Each fills a caller's buffer and returns how many
// entries it wrote; when more colliders qualify than the buffer holds, the nearest are kept.
namespace Physics2D {

constexpr int kLayerCount = 16;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kInfinity = 1e30f;

// A ray from `origin` along `direction` (normalised here) up to `distance`. Every collider it meets,
// nearest first; colliders covering the origin come first at distance 0. A zero direction or a
// zero distance reports exactly the colliders that cover the origin.
int Raycast(const Vec2& origin, const Vec2& direction, std::span<RaycastHit2D> results,
            float distance = kInfinity, QueryFilter filter = {});
// A box of `size` (full width and height) turned by `angleDegrees`, centred on `origin`, swept along
// `direction` up to `distance`. Colliders the box overlaps at the start come first at distance 0;
// with distance 0 it is an overlap test.
int BoxCast(const Vec2& origin, const Vec2& size, float angleDegrees, const Vec2& direction,
            std::span<RaycastHit2D> results, float distance = kInfinity, QueryFilter filter = {});
// Colliders overlapping a box of `size` centred on `point`, in creation order.
int OverlapBox(const Vec2& point, const Vec2& size, float angleDegrees, std::span<Collider2D*> results,
               QueryFilter filter = {});
// Colliders covering `point`, in creation order. With TriggerQuery::Only this answers "which
// trigger areas contain this point" (particles use it).
int OverlapPoint(const Vec2& point, std::span<Collider2D*> results, QueryFilter filter = {});
Collider2D* OverlapPoint(const Vec2& point, QueryFilter filter = {});
// Colliders overlapping a circle.
int OverlapCircle(const Vec2& centre, float radius, std::span<Collider2D*> results, QueryFilter filter = {});
// Whether two colliders overlap or touch now.
bool IsTouching(const Collider2D& a, const Collider2D& b);

// ---- Layers
// 16 physics layers (an object's layer, 0 to 15). Layers 16 to 31 collide with nothing, but
// queries still find them by mask.
// The layer with this name, or -1 (names come from the physics settings).
int NameToLayer(const std::string& name);
// The mask of the named layers (unknown names add nothing).
uint32_t GetMask(std::initializer_list<std::string> names);
// The collision matrix of the running world (all pairs collide unless the settings say otherwise).
bool GetIgnoreLayerCollision(int a, int b);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
// The layers that collide with `layer`.
uint32_t GetLayerCollisionMask(int layer);

Vec2 gravity();
void setGravity(const Vec2& g);

// Reads the physics settings file (content/settings/physics.json):
//   {
//     "gravity": [0, -9.81],
//     "layers": {"0": "Default", "8": "Landing", "9": "Ground"},   // names of the layers
//     "ignoreCollisions": [["Landing", "Ground"], [3, 3]]          // pairs of layers that pass
//   }
// Layer names go to the content loader (so scenes may say "layer": "Ground"), and the gravity and
// matrix become the defaults of every physics world made afterwards, and of the running one. A
// damaged file raises ContentError naming the file and the place; nothing of it is applied then.
void LoadSettings(const std::filesystem::path& file);
// The game's own settings: settings/physics.json in the content folder. A missing file is a
// ContentError naming it: without it no layer has a name.
void LoadContentSettings();
void ApplySettings(const Json& settings, const std::string& label);

// Counts of a world's physics, for tests and benchmarks.
struct Stats {
    int bodies = 0;       // rigid bodies and the static bodies of lone colliders
    int awakeBodies = 0;
    int colliders = 0;
    int triggerPairs = 0;  // trigger overlaps being tracked (those a trigger callback can hear)
};
Stats GetStats();
// Runs the physics world's sync and step outside a frame (benchmarks).
void Simulate(float dt);
// Pushes the transforms moved since the last physics step to their bodies now, so that bodies
// report their new places at once (after many things were moved together, as when the street
// moves a section round); otherwise that happens at the next step.
void SyncTransforms();

}  // namespace Physics2D

}  // namespace Zelvo::Platform
