#pragma once
// The physics world behind Physics.h: a Box2D world kept in step with the scene, and the trigger
// tracking. Only the platform's physics sources include this header.

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ScratchLists.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Platform::PhysicsDetail {

// Which layers collide with which, and the gravity: the defaults every new world starts from.
struct Settings {
    Vec2 gravity{0.0f, -9.81f};
    std::array<uint32_t, 32> collides;  // bit b of entry a: layers a and b collide
    Settings() { collides.fill(0xFFFFFFFFu); }
};
Settings& DefaultSettings();

// A shape as the transform places it: a box (centre and half axes) or a circle.
struct Geometry {
    bool circle = false;
    b2Vec2 centre{0.0f, 0.0f};
    b2Vec2 axisX{0.5f, 0.0f}, axisY{0.0f, 0.5f};  // half axes of a box
    float radius = 0.5f;
    bool operator==(const Geometry& o) const;
};

struct ShapeState;

struct BodyState {
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null: the static body of one lone collider
    Transform* transform = nullptr;
    uint32_t version = 0;  // transform version last pushed to or pulled from the body
    float angle = 0.0f;    // radians, as last synced
    std::vector<ShapeState*> shapes;
    size_t index = 0;
    b2Transform tracked;   // where the body stood when trigger overlaps were last found
    bool moving = false;   // on the list of bodies that may be awake or have been moved
    bool syncing = false;  // on this sync's list
    bool parked = false;   // in the world of resting bodies (see PhysicsWorld)
};

// One overlap of a trigger pair as one side keeps it.
struct Partner {
    uint64_t serial = 0;  // the other collider
    bool heard = false;   // this side was told of the enter
};

struct ShapeState {
    Collider2D* collider = nullptr;
    uint64_t serial = 0;
    BodyState* owner = nullptr;
    b2Fixture* fixture = nullptr;
    uint32_t version = 0;  // collider transform version the fixture was built for
    int layer = 0;
    Geometry local;        // in the owner body's frame
    size_t index = 0;
    // Its overlaps are tracked: a trigger callback sits on its object or its body's object (or
    // did once). A pair is tracked when either side is.
    bool listened = false;
    bool dirty = false;    // its overlaps must be found again at the next tracking
    bool tracked = false;  // its overlaps were found at least once
    bool syncing = false;  // on this sync's list
    std::vector<Partner> partners;  // tracked overlaps, with the listened side or sides
};

// The world-space shape of a collider now.
Geometry WorldGeometry(const Collider2D& c);
// A Box2D shape for a geometry: a polygon (skin radius `skin`) or a circle. `poly` or `circle` is
// filled and a pointer to it returned.
const b2Shape* MakeShape(const Geometry& g, float skin, b2PolygonShape& poly, b2CircleShape& circle);
// Exact distance between two placed shapes (polygons without their contact skin); 0 when they
// overlap or touch. `pointOnA` receives the point of `a` nearest to `b`.
float ShapeDistance(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                    b2Vec2* pointOnA = nullptr);
constexpr float kTouchDistance = 10.0f * b2_epsilon;
// The frame a transform gives a body: its position and its rotation about z.
b2Transform FrameOf(const Transform& t);

class PhysicsWorld final : public WorldService {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The physics world of `world`, made on first use.
    static PhysicsWorld& Of(World& world);
    static PhysicsWorld* Find(World& world) { return world.FindService<PhysicsWorld>(); }
    static uint64_t SerialOf(const Collider2D& c) { return c.serial_; }
    static ShapeState* StateOf(const Collider2D& c) { return c.state_; }

    void PhysicsStep(float dt) override;
    void ComponentDestroyed(Component& c) override;
    void ComponentDying(Component& c) override;
    void TriggerListenerAttached(Behaviour& b) override;

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddShape(Collider2D& c);
    void RemoveShape(Collider2D& c);
    // The collider's geometry or settings changed: rebuild its fixture.
    void RebuildShape(ShapeState& s);
    void UpdateMass(BodyState& b);
    void ApplyBodySettings(BodyState& b);
    // The body may have been woken or moved outside a step: look at it after the next one.
    void Touched(BodyState& b);

    // Brings Box2D up to date with moved transforms and changed layers (cheap when nothing moved).
    void Sync();

    b2World& box2d() { return world_; }
    // Queries over every body, stepped and parked.
    void QueryAABB(b2QueryCallback* callback, const b2AABB& box) const;
    void RayCast(b2RayCastCallback* callback, const b2Vec2& from, const b2Vec2& to) const;
    Settings& settings() { return settings_; }
    void RefreshFilters();
    b2Filter FilterFor(const ShapeState& s) const;
    bool LayersCollide(int a, int b) const;

    // Collider by serial while it is registered (its memory is valid), else null.
    Collider2D* Registered(uint64_t serial) const;

    // Scratch space for queries.
    std::vector<RaycastHit2D> hitScratch;
    std::vector<std::pair<uint64_t, Collider2D*>> colliderScratch;
    std::vector<b2Fixture*> fixtureScratch;

    Physics2D::Stats GetStats() const;

private:
    struct Pair {
        uint64_t a = 0, b = 0;  // serials, a < b
        bool enteredA = false, enteredB = false;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    struct PairFlags {
        Partner* inA = nullptr;  // a's entry for b
        Partner* inB = nullptr;
        explicit operator bool() const { return inA && inB; }
    };
    struct TriggerEvent {
        bool enter = false;
        Pair pair;
        bool done = false;
    };

    BodyState& NewBody(Transform& t, Rigidbody2D* rb);
    void DestroyBody(BodyState& b);
    // Puts the shape on its nearest body; `fresh` for a new collider (nothing of it tracked yet).
    void Attach(ShapeState& s, bool fresh = false);
    void Detach(ShapeState& s);
    void BuildFixture(ShapeState& s);
    BodyState* NearestBody(const Collider2D& c) const;
    void PushBody(BodyState& b);
    // Moves a body, its fixtures and its state into `to`.
    void MoveBody(BodyState& b, b2World& to);
    void Park(BodyState& b);
    void Unpark(BodyState& b);
    // Brings back the parked bodies that an awake dynamic body could touch in the coming step.
    void UnparkNearMovers();
    void SyncShape(ShapeState& s);
    void CollectMoving();
    void Pull();
    void TrackTriggers();
    // Finds the tracked overlaps of dirty shape `s` into found_.
    void FindOverlaps(ShapeState& s);
    bool Overlapping(ShapeState& s, ShapeState& o) const;
    void MarkDirty(ShapeState& s);
    void MarkBodyShapesDirty(BodyState& b);
    bool HasListener(const ShapeState& s) const;
    // `s` is listened to from now on: its current overlaps with colliders nobody listened to are
    // taken as ongoing (told of their enter), as they were all along.
    void StartListening(ShapeState& s);
    void AddPair(ShapeState& a, ShapeState& b, bool heard);
    void DropPair(uint64_t a, uint64_t b);
    void Dispatch();
    void Deliver(TriggerEvent& ev);
    // Calls TriggerEnter / TriggerLeave(other) on the behaviours of `self`'s object and of its
    // rigid body's object.
    void Notify(Collider2D& self, Collider2D& other, bool enter);
    PairFlags FindPair(uint64_t a, uint64_t b);
    ShapeState* ShapeOf(uint64_t serial) const;

    World& owner_;
    Settings settings_;
    b2World world_;
    // Resting bodies wait here, out of the stepped world, so that Box2D's step (which walks every
    // body it has) costs nothing for them: kinematic and static bodies that sleep and touch
    // nothing. Queries and trigger tracking see both worlds. A parked body goes back before a
    // step in which an awake dynamic body could meet it, and whenever it is moved or changed
    // through its rigid body. This world is never stepped (only flushed, to empty its broad
    // phase's list of moved proxies).
    b2World parked_;
    size_t parkedCount_ = 0;
    bool parkedFlush_ = false;
    std::vector<BodyState*> unpark_;
    std::vector<std::unique_ptr<BodyState>> bodies_;
    std::vector<std::unique_ptr<ShapeState>> shapes_;
    // By collider serial (serials are handed out one by one, from 1): a lookup and a collider
    // switched on again allocate nothing.
    std::vector<ShapeState*> bySerial_;
    // Shapes of colliders switched off, kept for the next collider switched on.
    std::vector<std::unique_ptr<ShapeState>> spareShapes_;
    std::vector<std::unique_ptr<BodyState>> spareBodies_;  // the same for bodies
    ScratchLists<TriggerEvent> leavingScratch_;
    size_t pairCount_ = 0;
    // Bodies that may be awake, or were moved or woken since the last step.
    std::vector<BodyState*> moving_;
    // Shapes whose overlaps must be found again: moved, rebuilt, relayered or dying.
    std::vector<ShapeState*> dirty_;
    // Scratch of the step, kept so that a steady frame allocates nothing.
    std::vector<Transform*> changed_;
    std::vector<BodyState*> syncBodies_;
    std::vector<ShapeState*> syncShapes_;
    std::vector<ShapeState*> tracking_;
    std::vector<b2Fixture*> candidates_;
    std::vector<Pair> found_, old_;
    std::vector<TriggerEvent> pending_, enters_;
    std::deque<std::vector<Handle<Behaviour>>> notifyScratch_;
    size_t notifyDepth_ = 0;
    size_t cursor_ = 0;
    uint64_t nextSerial_ = 1;
};

}  // namespace Zelvo::Platform::PhysicsDetail
