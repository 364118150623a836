/*
 * Keeps a Box2D simulation and a scene's transforms in step, and tells behaviours when trigger
 * areas start and stop overlapping. A step pushes moved transforms into bodies, simulates, writes
 * the results back, then compares the overlaps of changed shapes with the remembered ones and
 * delivers the differences. Resting bodies that are not dynamic are parked in a second Box2D
 * world, which is never simulated over time but is queried together with the first. Components,
 * Box2D user data and the work lists all point at the same body and shape records, so a record
 * must leave those lists before it is recycled. Overlaps are remembered by collider serial, so
 * they can be looked up again after a callback has removed something.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Zelvo::Platform::PhysicsDetail {

namespace {
constexpr float kMinHalfSize = 0.005f;  // Box2D needs boxes a little larger than its slop
constexpr float kDegrees = 57.29577951308232f;

b2Vec2 ToB2(const Vec2& v) { return {v.x, v.y}; }

float Length(const b2Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The tolerance absorbs the rounding left by going through transforms and rotations, so unchanged
// things are not taken for moved or resized ones.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f; }
bool Near(const b2Vec2& a, const b2Vec2& b) { return Near(a.x, b.x) && Near(a.y, b.y); }
}  // namespace

Settings& DefaultSettings() {
    static Settings s;
    return s;
}

// Circles ignore the axes and boxes ignore the radius. SyncShape relies on this to decide whether
// a fixture has to be rebuilt.
bool Geometry::operator==(const Geometry& o) const {
    if (circle != o.circle || !Near(centre, o.centre)) return false;
    return circle ? Near(radius, o.radius) : Near(axisX, o.axisX) && Near(axisY, o.axisY);
}

float ShapeDistance(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                    b2Vec2* pointOnA) {
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    // Box2D gives polygons a thin skin, which would count as part of the shape here. With the
    // usual skin of 0.01, two boxes 0.015 apart would report distance 0. A circle keeps its
    // radius, since that is its real size.
    if (a.GetType() == b2Shape::e_polygon) in.proxyA.m_radius = 0.0f;
    if (b.GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0.0f;
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    // An empty cache makes b2Distance start from scratch; it reads the count before it writes
    // anything there.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (pointOnA) *pointOnA = out.pointA;
    return out.distance;
}

b2Transform FrameOf(const Transform& t) {
    // Position and turn about z only. A Box2D body has no scale, so scale goes into the shape
    // through WorldGeometry instead.
    const Vec3 p = t.position();
    const float angle = t.eulerAngles().z / kDegrees;
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(angle));
}

Geometry WorldGeometry(const Collider2D& c) {
    const Transform& t = c.transform();
    Geometry g;
    const Vec3 centre = t.TransformPoint(Vec3(c.offset(), 0.0f));
    g.centre = {centre.x, centre.y};
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
        g.circle = true;
        const Vec3 sx = t.TransformVector(Vec3(1, 0, 0)), sy = t.TransformVector(Vec3(0, 1, 0));
        // A circle cannot become an ellipse, so uneven scale takes the larger axis: radius 0.5
        // under a scale of (2, 3) becomes 1.5.
        const float scale = std::max(std::hypot(sx.x, sx.y), std::hypot(sy.x, sy.y));
        g.radius = std::fabs(circle->radius()) * scale;
    } else if (auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
        // The axes run from the centre to the middle of two sides, with scale and turn included. A
        // size of (2, 1) under a scale of (3, 1) gives axes of length 3 and 0.5.
        const Vec2 half = box->size() * 0.5f;
        const Vec3 ax = t.TransformVector(Vec3(half.x, 0, 0)), ay = t.TransformVector(Vec3(0, half.y, 0));
        g.axisX = {ax.x, ax.y};
        g.axisY = {ay.x, ay.y};
    }
    return g;
}

// Fills one of the two shapes passed in and returns a pointer to it, so the caller must keep both
// alive while using the result. A box is made from the axis lengths and one angle, so any skew
// between the axes is dropped.
const b2Shape* MakeShape(const Geometry& g, float skin, b2PolygonShape& poly, b2CircleShape& circle) {
    if (g.circle) {
        circle.m_p = g.centre;
        circle.m_radius = std::max(g.radius, kMinHalfSize);
        return &circle;
    }
    const float hx = std::max(Length(g.axisX), kMinHalfSize), hy = std::max(Length(g.axisY), kMinHalfSize);
    // A box without width has no direction along x, so the angle comes from the y axis less a
    // quarter turn: an upright y axis (0, 1) gives 90 - 90 = 0 degrees.
    const float angle = Length(g.axisX) > 0.0f ? std::atan2(g.axisX.y, g.axisX.x)
                                               : std::atan2(g.axisY.y, g.axisY.x) - 1.5707963f;
    poly.SetAsBox(hx, hy, g.centre, angle);
    poly.m_radius = skin;
    return &poly;
}

// ---- Set-up -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : owner_(world), settings_(DefaultSettings()), world_(ToB2(settings_.gravity)), parked_(b2Vec2(0.0f, 0.0f)) {
    world_.SetAllowSleeping(true);
    parked_.SetAllowSleeping(true);
    // Clearing forces walks through all bodies of a world after a step. Nothing dynamic is parked,
    // so there are no forces worth that walk.
    parked_.SetAutoClearForces(false);
}

// Both worlds are asked, one after the other. A callback that returns false ends the search of one
// world only, and may still be called for the other.
void PhysicsWorld::QueryAABB(b2QueryCallback* callback, const b2AABB& box) const {
    world_.QueryAABB(callback, box);
    if (parkedCount_) parked_.QueryAABB(callback, box);
}

void PhysicsWorld::RayCast(b2RayCastCallback* callback, const b2Vec2& from, const b2Vec2& to) const {
    world_.RayCast(callback, from, to);
    // The second cast starts again at full length, even if the callback shortened the first. Hits
    // therefore do not come in order of distance across the two worlds.
    if (parkedCount_) parked_.RayCast(callback, from, to);
}

PhysicsWorld::~PhysicsWorld() {
    // Components can outlive this world, so their pointers to its records are cleared. Records
    // whose component was already let go during teardown hold null here.
    for (auto& s : shapes_)
        if (s->collider) s->collider->state_ = nullptr;
    for (auto& b : bodies_)
        if (b->rigidbody) b->rigidbody->state_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.FindService<PhysicsWorld>()) return *p;
    return world.AddService(std::make_unique<PhysicsWorld>(world));
}

ShapeState* PhysicsWorld::ShapeOf(uint64_t serial) const {
    return serial < bySerial_.size() ? bySerial_[serial] : nullptr;
}

// Gives null once the collider has been taken out, which is how code that ran a callback finds out
// whether a collider it knew is still there.
Collider2D* PhysicsWorld::Registered(uint64_t serial) const {
    ShapeState* s = ShapeOf(serial);
    return s ? s->collider : nullptr;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Checked before the index and the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    if (a < 0 || b < 0 || a >= 32 || b >= 32) return false;
    return (settings_.collides[a] >> b) & 1u;
}

b2Filter PhysicsWorld::FilterFor(const ShapeState& s) const {
    b2Filter f;
    // Triggers take part in no Box2D contact: their overlaps are tracked here.
    if (s.collider->isTrigger() || s.layer >= Physics2D::kLayerCount) {
        f.categoryBits = 0;
        f.maskBits = 0;
        return f;
    }
    // One bit for the shape's own layer, so layer 3 becomes 8. Box2D's filter fields hold 16 bits,
    // which is why higher layers took the empty filter above.
    f.categoryBits = static_cast<uint16_t>(1u << s.layer);
    f.maskBits = static_cast<uint16_t>(settings_.collides[s.layer] & 0xFFFFu);
    return f;
}

void PhysicsWorld::RefreshFilters() {
    // The layer matrix changed: every overlap is looked at again.
    for (auto& s : shapes_) {
        if (!s->collider) continue;
        if (s->fixture) s->fixture->SetFilterData(FilterFor(*s));
        MarkDirty(*s);
    }
}

// ---- Bodies -------------------------------------------------------------------------------------

BodyState& PhysicsWorld::NewBody(Transform& t, Rigidbody2D* rb) {
    std::unique_ptr<BodyState> state;
    // Records of destroyed bodies are used again, so switching things on and off during play need
    // not allocate.
    if (!spareBodies_.empty()) {
        state = std::move(spareBodies_.back());
        spareBodies_.pop_back();
    } else {
        state = std::make_unique<BodyState>();
    }
    BodyState& b = *state;
    b.rigidbody = rb;
    b.transform = &t;
    const b2Transform frame = FrameOf(t);
    b2BodyDef def;
    def.position = frame.p;
    def.angle = frame.q.GetAngle();
    def.type = b2_staticBody;
    if (rb) {
        def.type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                 : b2_staticBody;
        def.gravityScale = rb->gravityScale_;
        def.linearDamping = rb->linearDrag_;
        def.angularDamping = rb->angularDrag_;
        def.fixedRotation = rb->freezeRotation_;
        def.allowSleep = rb->sleepMode_ != SleepMode2D::NeverSleep;
        def.awake = rb->sleepMode_ != SleepMode2D::StartAsleep;
    }
    // The record lives on the heap, so this address stays good when the vector of bodies grows or
    // is reordered.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = world_.CreateBody(&def);
    // Angle, version and tracked place start equal to the transform, so the new body does not look
    // moved to the first Sync, Pull or tracking.
    b.angle = def.angle;
    b.version = t.Version();
    b.tracked = b.body->GetTransform();
    b.index = bodies_.size();
    bodies_.push_back(std::move(state));
    t.Watch(true);
    // Being on the moving list gets the body looked at after the next step, which is also where a
    // resting body is parked.
    Touched(b);
    return b;
}

void PhysicsWorld::DestroyBody(BodyState& b) {
    if (b.parked) {
        --parkedCount_;
        parkedFlush_ = true;
    }
    // The body may be in the simulated or the parked world, so it is asked for its own.
    b.body->GetWorld()->DestroyBody(b.body);
    b.transform->Watch(false);
    // The record is about to be recycled, and a pointer left in this list would later be read as a
    // live body.
    if (b.moving) std::erase(moving_, &b);
    const size_t i = b.index;
    // The last body fills the gap and takes over its index, which avoids shifting the rest:
    // removing index 1 of four puts the body from index 3 there.
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    // Kept as a spare, cleared but with the room of its list of shapes.
    std::unique_ptr<BodyState> spare = std::move(bodies_.back());
    bodies_.pop_back();
    // Taken out before the record is reset and put back after, since the assignment below would
    // otherwise throw its memory away.
    std::vector<ShapeState*> shapes = std::move(spare->shapes);
    shapes.clear();
    *spare = BodyState{};
    spare->shapes = std::move(shapes);
    spareBodies_.push_back(std::move(spare));
}

// The flag keeps a body on the list at most once, however often it is touched between two steps.
void PhysicsWorld::Touched(BodyState& b) {
    if (b.parked) Unpark(b);
    if (b.moving) return;
    b.moving = true;
    moving_.push_back(&b);
}

// A Box2D body cannot change worlds, so a copy is made in the other one and the old body
// destroyed. The record stays the same, but b2Body and b2Fixture pointers taken before the call
// are dead afterwards. Settings not copied here would fall back to Box2D's defaults.
void PhysicsWorld::MoveBody(BodyState& b, b2World& to) {
    b2Body* old = b.body;
    b2BodyDef def;
    def.type = old->GetType();
    def.position = old->GetPosition();
    def.angle = old->GetAngle();
    def.linearVelocity = old->GetLinearVelocity();
    def.angularVelocity = old->GetAngularVelocity();
    def.linearDamping = old->GetLinearDamping();
    def.angularDamping = old->GetAngularDamping();
    def.allowSleep = old->IsSleepingAllowed();
    def.awake = old->IsAwake();
    def.fixedRotation = old->IsFixedRotation();
    def.bullet = old->IsBullet();
    def.enabled = old->IsEnabled();
    def.gravityScale = old->GetGravityScale();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b2Body* body = to.CreateBody(&def);
    for (ShapeState* s : b.shapes) {
        b2Fixture* f = s->fixture;
        if (!f) continue;
        b2FixtureDef fd;
        // Points into the old fixture and is cloned by CreateFixture, so the old body must live
        // until this loop is done.
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        fd.userData.pointer = f->GetUserData().pointer;
        s->fixture = body->CreateFixture(&fd);
    }
    // Creating fixtures made Box2D work out mass from density again. Copying the old mass data
    // afterwards brings back what UpdateMass had set.
    b2MassData md;
    old->GetMassData(&md);
    if (def.type == b2_dynamicBody) body->SetMassData(&md);
    old->GetWorld()->DestroyBody(old);
    b.body = body;
}

void PhysicsWorld::Park(BodyState& b) {
    MoveBody(b, parked_);
    b.parked = true;
    ++parkedCount_;
    parkedFlush_ = true;
}

void PhysicsWorld::Unpark(BodyState& b) {
    MoveBody(b, world_);
    b.parked = false;
    --parkedCount_;
    parkedFlush_ = true;
}

namespace {
// Box2D's own test of whether two fixtures' filters let them collide.
bool FiltersCollide(const b2Fixture& a, const b2Fixture& b) {
    const b2Filter& fa = a.GetFilterData();
    const b2Filter& fb = b.GetFilterData();
    // FilterFor leaves the group at zero, so fixtures made here are decided by their category and
    // mask bits below.
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    return (fa.maskBits & fb.categoryBits) != 0 && (fa.categoryBits & fb.maskBits) != 0;
}

struct FixtureList final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};
}  // namespace

// Has to run before the simulated world steps: a dynamic body cannot hit what is still parked. The
// bodies are collected first and moved afterwards, because moving one destroys fixtures that the
// candidate list may still name.
void PhysicsWorld::UnparkNearMovers() {
    if (!parkedCount_) return;
    unpark_.clear();
    FixtureList collect;
    collect.out = &candidates_;
    for (BodyState* b : moving_) {
        // A contact needs a dynamic body; Box2D makes one where the fat boxes overlap.
        if (b->parked || b->body->GetType() != b2_dynamicBody || !b->body->IsAwake()) continue;
        for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
            candidates_.clear();
            // Circles and boxes have a single child in Box2D, hence index 0.
            parked_.QueryAABB(&collect, f->GetAABB(0));
            for (b2Fixture* pf : candidates_) {
                if (!FiltersCollide(*f, *pf)) continue;
                auto* other = reinterpret_cast<BodyState*>(pf->GetBody()->GetUserData().pointer);
                if (std::find(unpark_.begin(), unpark_.end(), other) == unpark_.end()) unpark_.push_back(other);
            }
        }
    }
    // Sorted so that the order in which bodies are recreated does not depend on how the broad
    // phase happened to report them.
    std::sort(unpark_.begin(), unpark_.end(), [](const BodyState* x, const BodyState* y) { return x->index < y->index; });
    for (BodyState* b : unpark_) Unpark(*b);
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    Rigidbody2D* rb = b.rigidbody;
    if (!rb) return;
    const b2BodyType type = rb->bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                            : rb->bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                          : b2_staticBody;
    if (b.body->GetType() != type) b.body->SetType(type);
    b.body->SetGravityScale(rb->gravityScale_);
    b.body->SetLinearDamping(rb->linearDrag_);
    b.body->SetAngularDamping(rb->angularDrag_);
    b.body->SetFixedRotation(rb->freezeRotation_);
    b.body->SetSleepingAllowed(rb->sleepMode_ != SleepMode2D::NeverSleep);
    // Changing the type or the fixed rotation makes Box2D recompute mass from density, so the
    // wanted mass is set after both.
    UpdateMass(b);
    Touched(b);
}

// Fixtures have density 1, so Box2D's own result equals the area of the colliders. Scaling mass
// and inertia by the same factor gives the wanted total and keeps each collider's share. Areas of
// 3 and 1 with a mass of 2 give k = 2 / 4 = 0.5, so the shares are 1.5 and 0.5.
void PhysicsWorld::UpdateMass(BodyState& b) {
    if (!b.rigidbody || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    // Zero and negative masses are raised to a tiny positive one.
    const float mass = std::max(b.rigidbody->mass_, 1e-4f);
    // Without a computed mass there is nothing to scale: the body gets the wanted mass and no
    // inertia, so torques do not turn it.
    if (md.mass > 0.0f) {
        const float k = mass / md.mass;
        md.I *= k;
        md.mass = mass;
    } else {
        md.mass = mass;
        md.I = 0.0f;
    }
    b.body->SetMassData(&md);
}

// Starts at the collider's own object and climbs towards the root. A rigid body without a record,
// such as one that is switched off, is passed over and the search goes on above it.
BodyState* PhysicsWorld::NearestBody(const Collider2D& c) const {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_) return rb->state_;
    return nullptr;
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb.state_) return;
    BodyState& b = NewBody(rb.transform(), &rb);
    // Set before the search below, because NearestBody skips a rigid body that has no record yet.
    rb.state_ = &b;
    // Colliders below that are nearer to this body than to any other move onto it.
    for (Collider2D* c : rb.sceneObject().GetComponentsInChildren<Collider2D>()) {
        ShapeState* s = c->state_;
        if (!s || s->owner == &b) continue;
        if (NearestBody(*c) != &b) continue;
        // A collider that stood alone loses its own static body in Detach. Its remembered overlaps
        // stay, so the next tracking compares them instead of starting over.
        Detach(*s);
        Attach(*s);
    }
    // Attaching updates the mass as well, but a body that gained no collider would otherwise keep
    // Box2D's default.
    UpdateMass(b);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    if (owner_.IsTearingDown()) {
        // The whole world goes: Box2D frees every body at once, the colliders move nowhere.
        b->rigidbody = nullptr;
        rb.state_ = nullptr;
        return;
    }
    // A copy, since Detach takes entries out of the body's own list.
    std::vector<ShapeState*> moving = b->shapes;
    for (ShapeState* s : moving) Detach(*s);
    // Cleared before the colliders attach again, so that NearestBody finds a body further up, or
    // none, and not the one being destroyed.
    rb.state_ = nullptr;
    DestroyBody(*b);
    for (ShapeState* s : moving) Attach(*s);
}

// ---- Shapes -------------------------------------------------------------------------------------

namespace {
constexpr size_t kPartnersReserved = 8;
}  // namespace

void PhysicsWorld::AddShape(Collider2D& c) {
    if (c.state_) return;
    std::unique_ptr<ShapeState> state;
    if (!spareShapes_.empty()) {
        state = std::move(spareShapes_.back());
        spareShapes_.pop_back();
    } else {
        state = std::make_unique<ShapeState>();
    }
    ShapeState& s = *state;
    s.collider = &c;
    // Given once and kept while the collider is switched off and on, so its place in serial order
    // does not change. Zero means it has none yet.
    s.serial = c.serial_ ? c.serial_ : (c.serial_ = nextSerial_++);
    s.layer = c.sceneObject().layer();
    s.index = shapes_.size();
    // Room for the overlaps a thing usually has (the finger's object and its touch helper passing
    // over it, a dragged thing passing through a row), made now: a first overlap in a frame of
    // play allocates nothing.
    s.partners.reserve(kPartnersReserved);
    shapes_.push_back(std::move(state));
    // A shape is on the dirty list at most once: room for all of them is made as they come.
    if (dirty_.capacity() < shapes_.size()) dirty_.reserve(shapes_.size() * 2);
    // Tracking swaps this list with the dirty one, so both need the same room.
    if (tracking_.capacity() < shapes_.size()) tracking_.reserve(shapes_.size() * 2);
    // At least doubles, so that a run of new colliders rarely grows it: serial 100 in a table of
    // 64 makes it 128.
    if (s.serial >= bySerial_.size()) bySerial_.resize(std::max<size_t>(s.serial + 1, bySerial_.size() * 2), nullptr);
    bySerial_[s.serial] = &s;
    c.state_ = &s;
    c.transform().Watch(true);
    Attach(s, true);
}

// Goes by the type of the components and not by whether they are enabled, so a listener that is
// switched off still gets its overlaps tracked. The rigid body's object is looked at when it is a
// different one.
bool PhysicsWorld::HasListener(const ShapeState& s) const {
    auto listens = [](const SceneObject& o) {
        for (const auto& comp : o.components())
            if (const TypeInfo* t = comp->Type(); t && (t->steps & kStepTrigger)) return true;
        return false;
    };
    const SceneObject& own = s.collider->sceneObject();
    if (listens(own)) return true;
    if (s.owner && s.owner->rigidbody && &s.owner->rigidbody->sceneObject() != &own)
        return listens(s.owner->rigidbody->sceneObject());
    return false;
}

// The owner is set before the fixture is built and before listeners are looked for, as both depend
// on it. A shape with no rigid body above it gets a static body of its own.
void PhysicsWorld::Attach(ShapeState& s, bool fresh) {
    BodyState* b = NearestBody(*s.collider);
    if (!b) b = &NewBody(s.collider->transform(), nullptr);
    s.owner = b;
    b->shapes.push_back(&s);
    BuildFixture(s);
    // Once listened to, always: its tracked overlaps stay as they are.
    if (!s.listened && HasListener(s)) {
        // A shape just added has no earlier overlaps to take over, so what it overlaps will be
        // reported as entered. On a re-attach, StartListening adopts the ones that were already
        // going on.
        if (fresh) s.listened = true;
        else StartListening(s);
    }
}

// Leaves the list of partners alone, so an overlap can survive a move to another body without a
// false leave and enter.
void PhysicsWorld::Detach(ShapeState& s) {
    BodyState* b = s.owner;
    if (!b) return;
    if (s.fixture) b->body->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    std::erase(b->shapes, &s);
    s.owner = nullptr;
    // A lone body carries just this one shape and goes with it. The record b must not be used
    // after that.
    if (!b->rigidbody) DestroyBody(*b);
    else UpdateMass(*b);
}

void PhysicsWorld::BuildFixture(ShapeState& s) {
    BodyState& b = *s.owner;
    if (s.fixture) {
        b.body->DestroyFixture(s.fixture);
        s.fixture = nullptr;
    }
    const Collider2D& c = *s.collider;
    const Geometry world = WorldGeometry(c);
    // Both frames are without scale, so the scale stays in the local axes.
    const b2Transform frame = b.rigidbody ? FrameOf(*b.transform) : FrameOf(c.transform());
    Geometry local = world;
    // From world space into the body's own: with an unturned body at (10, 0), a centre at (12, 1)
    // becomes (2, 1).
    local.centre = b2MulT(frame, world.centre);
    local.axisX = b2MulT(frame.q, world.axisX);
    local.axisY = b2MulT(frame.q, world.axisY);
    s.local = local;
    s.version = c.transform().Version();
    s.layer = c.sceneObject().layer();

    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef def;
    // Triggers get no skin, so their area ends exactly at the drawn edge. Solid shapes keep the
    // one Box2D needs for stable contacts.
    def.shape = MakeShape(local, c.isTrigger() ? 0.0f : b2_polygonRadius, poly, circle);
    def.density = 1.0f;
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.isSensor = c.isTrigger();
    def.filter = FilterFor(s);
    // A fixture's user data is its shape record, while a body's is its body record. The casts
    // elsewhere depend on keeping the two apart.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.fixture = b.body->CreateFixture(&def);
    UpdateMass(b);
    // A new outline, flag or owner can start or end overlaps even if the body never moves.
    MarkDirty(s);
}

void PhysicsWorld::RebuildShape(ShapeState& s) {
    if (s.owner) BuildFixture(s);
}

void PhysicsWorld::RemoveShape(Collider2D& c) {
    ShapeState* sp = c.state_;
    if (!sp) return;
    ShapeState& s = *sp;
    if (owner_.IsTearingDown()) {
        // Nobody is left to hear a leave, and Box2D frees every fixture at once.
        s.collider = nullptr;
        c.state_ = nullptr;
        return;
    }
    // The record will be recycled, so no pointer to it may stay in the dirty list.
    if (s.dirty) {
        std::erase(dirty_, &s);
        s.dirty = false;
    }
    // Leave for every overlap it was part of, now, while both colliders still exist; leaves
    // already found but not yet delivered go out now too.
    auto lease = leavingScratch_.Take();  // a leave delivered below may switch off another collider
    std::vector<TriggerEvent>& leaving = lease.list;
    for (size_t i = cursor_; i < pending_.size(); ++i) {
        TriggerEvent& ev = pending_[i];
        // Enters still waiting need no mark: the pair is dropped below, and Deliver ignores an
        // enter whose pair is gone.
        if (ev.done || ev.enter || (ev.pair.a != s.serial && ev.pair.b != s.serial)) continue;
        ev.done = true;
        leaving.push_back(ev);
    }
    const size_t first = leaving.size();
    for (const Partner& p : s.partners) {
        const ShapeState* o = ShapeOf(p.serial);
        const Partner* back = nullptr;
        if (o)
            for (const Partner& q : o->partners)
                if (q.serial == s.serial) back = &q;
        TriggerEvent ev;
        ev.pair.a = std::min(s.serial, p.serial);
        ev.pair.b = std::max(s.serial, p.serial);
        // An entry's flag says whether the owner of that list was told of the enter. When serial 7
        // is removed while overlapping 4, the pair is (4, 7): side B takes the flag from 7's list
        // and side A from the entry in 4's list.
        const bool sIsA = s.serial < p.serial;
        ev.pair.enteredA = sIsA ? p.heard : back && back->heard;
        ev.pair.enteredB = sIsA ? back && back->heard : p.heard;
        leaving.push_back(ev);
    }
    std::sort(leaving.begin() + static_cast<std::ptrdiff_t>(first), leaving.end(),
              [](const TriggerEvent& x, const TriggerEvent& y) { return x.pair < y.pair; });
    // Dropped before the first callback runs. If a callback removes the partner too, that call no
    // longer finds the pair and does not send the same leave twice.
    for (size_t i = first; i < leaving.size(); ++i) DropPair(leaving[i].pair.a, leaving[i].pair.b);
    for (TriggerEvent& ev : leaving) Deliver(ev);

    // Comes after the deliveries, which look both colliders up by serial and need the rigid body
    // to find its listeners.
    Detach(s);
    c.transform().Watch(false);
    bySerial_[s.serial] = nullptr;
    c.state_ = nullptr;
    const size_t i = s.index;
    if (i + 1 != shapes_.size()) {
        // The last shape moves into the gap and takes its index, as with bodies.
        std::swap(shapes_[i], shapes_.back());
        shapes_[i]->index = i;
    }
    // Kept as a spare, cleared but with its room for overlaps.
    std::unique_ptr<ShapeState> spare = std::move(shapes_.back());
    shapes_.pop_back();
    std::vector<Partner> partners = std::move(spare->partners);
    partners.clear();
    *spare = ShapeState{};
    spare->partners = std::move(partners);
    spareShapes_.push_back(std::move(spare));
}

void PhysicsWorld::ComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider2D*>(&c)) RemoveShape(*col);
    else if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) RemoveBody(*rb);
}

void PhysicsWorld::ComponentDying(Component& c) {
    // A dead collider overlaps nothing from the next tracking on.
    if (auto* col = dynamic_cast<Collider2D*>(&c); col && col->state_) MarkDirty(*col->state_);
}

void PhysicsWorld::TriggerListenerAttached(Behaviour& b) {
    SceneObject& o = b.sceneObject();
    for (const auto& comp : o.components()) {
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->state_ && !c->state_->listened) {
            StartListening(*c->state_);
        } else if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_) {
            // These shapes may sit on child objects, and callbacks on the rigid body's object hear
            // their overlaps too.
            for (ShapeState* s : rb->state_->shapes)
                if (!s->listened) StartListening(*s);
        }
    }
}

// ---- Sync ---------------------------------------------------------------------------------------

void PhysicsWorld::PushBody(BodyState& b) {
    const b2Transform frame = FrameOf(*b.transform);
    // Recorded before the early return, so a change that does not concern Box2D is not looked at
    // again on the next Sync.
    b.version = b.transform->Version();
    // A change in z only (physics objects keep their height there) leaves Box2D alone.
    const b2Vec2 at = b.body->GetPosition();
    if (frame.p.x == at.x && frame.p.y == at.y && Near(frame.q.GetAngle(), b.body->GetAngle())) return;
    b.body->SetTransform(frame.p, frame.q.GetAngle());
    b.angle = frame.q.GetAngle();
    // A sleeping dynamic body is not simulated, so it would hang in the air where it was put.
    if (b.rigidbody && b.body->GetType() == b2_dynamicBody) b.body->SetAwake(true);
    Touched(b);
    // The body has caught up with its transform: what watches the object sees it move now.
    b.transform->sceneObject().WakeWatchers();
}

void PhysicsWorld::SyncShape(ShapeState& s) {
    const Collider2D& c = *s.collider;
    const int layer = c.sceneObject().layer();
    // A new layer changes the filter but not the outline, so the fixture is kept. This comes
    // before the version test because it does not rely on the transform having changed.
    if (layer != s.layer) {
        s.layer = layer;
        if (s.fixture) s.fixture->SetFilterData(FilterFor(s));
        MarkDirty(s);
    }
    const uint32_t version = c.transform().Version();
    if (version == s.version) return;
    s.version = version;
    if (!s.owner) return;
    // Moved under another body (or out from under one).
    if (BodyState* nearest = NearestBody(c); nearest != (s.owner->rigidbody ? s.owner : nullptr)) {
        // A lone static body counted as no body in the comparison, so a collider that stands alone
        // before and after is not attached again.
        Detach(s);
        Attach(s);
        return;
    }
    const Geometry world = WorldGeometry(c);
    const b2Transform frame = FrameOf(*s.owner->transform);
    Geometry local = world;
    local.centre = b2MulT(frame, world.centre);
    local.axisX = b2MulT(frame.q, world.axisX);
    local.axisY = b2MulT(frame.q, world.axisY);
    // A collider carried along by its body keeps its local geometry: body and centre going from
    // (10, 0) and (12, 0) to (20, 0) and (22, 0) leave the local centre at (2, 0), and no fixture
    // is rebuilt.
    if (!(local == s.local)) BuildFixture(s);
}

void PhysicsWorld::Sync() {
    // Only what was moved, re-parented or relayered since the last sync is looked at, bodies first
    // and then shapes, each in the order they were made.
    if (!owner_.HasChangedTransforms()) return;
    owner_.TakeChangedTransforms(changed_);
    syncBodies_.clear();
    syncShapes_.clear();
    for (Transform* t : changed_)
        for (const auto& comp : t->sceneObject().components()) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get())) {
                if (BodyState* b = rb->state_; b && !b->syncing) {
                    b->syncing = true;
                    syncBodies_.push_back(b);
                }
            } else if (auto* c = dynamic_cast<Collider2D*>(comp.get())) {
                ShapeState* s = c->state_;
                if (!s) continue;
                if (!s->syncing) {
                    s->syncing = true;
                    syncShapes_.push_back(s);
                }
                // A lone body has no rigid body component to be found by, so it is reached through
                // its collider.
                if (BodyState* b = s->owner; b && !b->rigidbody && !b->syncing) {
                    b->syncing = true;
                    syncBodies_.push_back(b);
                }
            }
        }
    std::sort(syncBodies_.begin(), syncBodies_.end(), [](const BodyState* x, const BodyState* y) { return x->index < y->index; });
    for (BodyState* b : syncBodies_) {
        b->syncing = false;
        // Versions already recorded by setPosition, setRotation or Pull are equal here, so a body
        // is not pushed to where it already is.
        if (b->transform->Version() != b->version) PushBody(*b);
    }
    std::sort(syncShapes_.begin(), syncShapes_.end(), [](const ShapeState* x, const ShapeState* y) { return x->index < y->index; });
    // Re-attaching a shape can end a lone body: shapes are looked up afresh through their state.
    for (ShapeState* s : syncShapes_) s->syncing = false;
    for (ShapeState* s : syncShapes_) SyncShape(*s);
}

void PhysicsWorld::CollectMoving() {
    // Box2D wakes sleeping bodies only through contacts with awake ones: the bodies touched from
    // the moving ones (and so on) are all that can have moved in the step.
    for (size_t i = 0; i < moving_.size(); ++i) {
        b2Body* body = moving_[i]->body;
        if (!body->IsAwake()) continue;
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            if (e->other->GetType() == b2_staticBody) continue;
            Touched(*reinterpret_cast<BodyState*>(e->other->GetUserData().pointer));
        }
    }
    std::sort(moving_.begin(), moving_.end(), [](const BodyState* x, const BodyState* y) { return x->index < y->index; });
}

void PhysicsWorld::Pull() {
    for (BodyState* bp : moving_) {
        BodyState& b = *bp;
        if (!b.rigidbody || b.body->GetType() == b2_staticBody || !b.body->IsAwake()) continue;
        Transform& t = *b.transform;
        const b2Vec2 p = b.body->GetPosition();
        const Vec3 old = t.position();
        // Written only on a real difference, so a body at rest does not keep changing its
        // transform's version.
        if (old.x != p.x || old.y != p.y) t.setPosition(Vec3(p.x, p.y, old.z));
        const float angle = b.body->GetAngle();
        // The comparison is with the angle last written, not with that of the last step, so slow
        // turning adds up: at 0.000004 radians a step, the third step passes the tolerance and is
        // written.
        if (!Near(angle, b.angle)) {
            Vec3 e = t.eulerAngles();
            e.z = angle * kDegrees;
            t.setEulerAngles(e);
            b.angle = angle;
        }
        // Without this the next Sync would take the simulation's own result for an outside move.
        b.version = t.Version();
    }
}

// ---- The step -----------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    // Comes first, so that bodies moved by hand stand in their new place when parked neighbours
    // are looked for.
    Sync();
    UnparkNearMovers();
    if (parkedFlush_) {
        // Empties the parked broad phase's list of moved proxies (no contact can form there:
        // nothing in it is dynamic), so that taking bodies out of it stays cheap.
        parked_.Step(0.0f, 1, 1);
        parkedFlush_ = false;
    }
    // The numbers are Box2D's velocity and position iterations: more make stacks and joints
    // stiffer and cost more time.
    world_.Step(dt, 8, 3);
    CollectMoving();
    Pull();
    TrackTriggers();
    // Last, because callbacks may change or destroy what the passes above walk through; by now the
    // transforms already show the step's result.
    Dispatch();
}

namespace {
struct OverlapCollector final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

bool ShapesOverlap(const b2Fixture& a, const b2Transform& xa, const b2Fixture& b, const b2Transform& xb) {
    return ShapeDistance(*a.GetShape(), xa, *b.GetShape(), xb) < kTouchDistance;
}

// Exact on purpose: even the smallest move has its overlaps checked again.
bool SameFrame(const b2Transform& x, const b2Transform& y) {
    return x.p.x == y.p.x && x.p.y == y.p.y && x.q.s == y.q.s && x.q.c == y.q.c;
}
}  // namespace

void PhysicsWorld::MarkDirty(ShapeState& s) {
    if (s.dirty) return;
    s.dirty = true;
    dirty_.push_back(&s);
}

void PhysicsWorld::MarkBodyShapesDirty(BodyState& b) {
    for (ShapeState* s : b.shapes) MarkDirty(*s);
}

// The cheap tests come first and the distance last. Both shapes need a fixture and an owner here.
bool PhysicsWorld::Overlapping(ShapeState& s, ShapeState& o) const {
    const bool sTrigger = s.collider->isTrigger(), oTrigger = o.collider->isTrigger();
    if (!sTrigger && !oTrigger) return false;
    if (s.owner == o.owner && s.owner->rigidbody) return false;  // parts of one body
    // The trigger's row of the layer matrix decides. When both are triggers, either row is enough.
    if (!(sTrigger && LayersCollide(s.layer, o.layer)) && !(oTrigger && LayersCollide(o.layer, s.layer))) return false;
    return ShapesOverlap(*s.fixture, s.owner->body->GetTransform(), *o.fixture, o.owner->body->GetTransform());
}

void PhysicsWorld::FindOverlaps(ShapeState& s) {
    b2AABB box;
    // The tight box of the shape. The broad phase answers with its own enlarged boxes, so the
    // candidates can include shapes that do not overlap, and the exact test sorts them out.
    s.fixture->GetShape()->ComputeAABB(&box, s.owner->body->GetTransform(), 0);
    candidates_.clear();
    OverlapCollector collect;
    collect.out = &candidates_;
    QueryAABB(&collect, box);
    for (b2Fixture* f : candidates_) {
        auto* o = reinterpret_cast<ShapeState*>(f->GetUserData().pointer);
        if (o == &s || !o->collider || !o->collider->IsAlive()) continue;
        if (!s.listened && !o->listened) continue;  // nobody would hear of it
        if (!Overlapping(s, *o)) continue;
        Pair p;
        // The smaller serial goes first, so two shapes that find each other give the same pair,
        // and the tracking can remove the double.
        p.a = std::min(s.serial, o->serial);
        p.b = std::max(s.serial, o->serial);
        found_.push_back(p);
    }
}

// Each side keeps its own entry for the other, while the overlap is counted once.
void PhysicsWorld::AddPair(ShapeState& a, ShapeState& b, bool heard) {
    a.partners.push_back({b.serial, heard});
    b.partners.push_back({a.serial, heard});
    ++pairCount_;
}

void PhysicsWorld::DropPair(uint64_t a, uint64_t b) {
    bool dropped = false;
    auto drop = [&dropped](ShapeState* s, uint64_t other) {
        if (!s) return;
        auto& list = s->partners;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].serial == other) {
                // The last entry fills the gap, so the order of partners means nothing.
                list[i] = list.back();
                list.pop_back();
                dropped = true;
                return;
            }
    };
    drop(ShapeOf(a), b);
    drop(ShapeOf(b), a);
    // Counted down once even though two entries go, and not at all when neither side knew the
    // pair.
    if (dropped) --pairCount_;
}

void PhysicsWorld::StartListening(ShapeState& s) {
    s.listened = true;
    // A collider not tracked yet has no ongoing overlaps: all it overlaps is new.
    if (!s.tracked || !s.fixture || !s.collider->IsAlive()) return;
    // Overlaps that went on while nobody listened were entered, for all that the game could tell:
    // they are taken as ongoing. Positions are those of the last tracking.
    const b2Transform here = s.owner->tracked;
    b2AABB box, now;
    s.fixture->GetShape()->ComputeAABB(&box, here, 0);
    s.fixture->GetShape()->ComputeAABB(&now, s.owner->body->GetTransform(), 0);
    // The broad phase knows where bodies are now, while the test below uses where they were at the
    // last tracking. Searching both places catches partners near either.
    box.Combine(now);
    std::vector<b2Fixture*> candidates;
    OverlapCollector collect;
    collect.out = &candidates;
    QueryAABB(&collect, box);
    for (b2Fixture* f : candidates) {
        auto* o = reinterpret_cast<ShapeState*>(f->GetUserData().pointer);
        // An overlap with a shape that was already listened to has been tracked all along, so it
        // needs no adopting.
        if (o == &s || o->listened || !o->tracked || !o->collider || !o->collider->IsAlive()) continue;
        const bool sTrigger = s.collider->isTrigger(), oTrigger = o->collider->isTrigger();
        if (!sTrigger && !oTrigger) continue;
        if (s.owner == o->owner && s.owner->rigidbody) continue;
        if (!(sTrigger && LayersCollide(s.layer, o->layer)) && !(oTrigger && LayersCollide(o->layer, s.layer))) continue;
        if (!ShapesOverlap(*s.fixture, here, *o->fixture, o->owner->tracked)) continue;
        bool known = false;
        for (const Partner& p : s.partners) known = known || p.serial == o->serial;
        // Marked as heard on both sides: no enter is sent, but the leave will be when the overlap
        // ends.
        if (!known) AddPair(s, *o, true);
    }
}

void PhysicsWorld::TrackTriggers() {
    // Bodies that moved since the last tracking mark their shapes; the others keep their overlaps
    // as they are, so sleeping things cost nothing here.
    size_t keep = 0;
    // Bodies still awake are packed to the front of the list and stay on it. The others drop off
    // until something touches them again.
    for (BodyState* b : moving_) {
        const b2Transform& xf = b->body->GetTransform();
        if (!SameFrame(xf, b->tracked)) {
            b->tracked = xf;
            MarkBodyShapesDirty(*b);
        }
        if (b->rigidbody && b->body->GetType() != b2_staticBody && b->body->IsAwake()) {
            moving_[keep++] = b;
            continue;
        }
        b->moving = false;
        // Asleep (or static), not dynamic and touching nothing: out of Box2D's step.
        if (!b->parked && b->body->GetType() != b2_dynamicBody && !b->body->IsAwake() && !b->body->GetContactList())
            Park(*b);
    }
    moving_.resize(keep);

    pending_.clear();
    enters_.clear();
    cursor_ = 0;
    if (dirty_.empty()) return;
    // Shapes marked from here on go to the other list and wait for the next tracking. Swapping
    // keeps the memory of both.
    tracking_.swap(dirty_);
    dirty_.clear();
    found_.clear();
    old_.clear();
    for (ShapeState* s : tracking_) {
        s->dirty = false;
        // Gathers the known pairs of dirty shapes alone. A pair of two unmarked shapes is in
        // neither list, and so stays as it is.
        for (const Partner& p : s->partners) {
            Pair pair;
            pair.a = std::min(s->serial, p.serial);
            pair.b = std::max(s->serial, p.serial);
            old_.push_back(pair);
        }
        if (s->fixture && s->collider->IsAlive()) {
            FindOverlaps(*s);
            s->tracked = true;
        }
    }
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    std::sort(old_.begin(), old_.end());
    old_.erase(std::unique(old_.begin(), old_.end()), old_.end());

    // Compare with what overlapped before: new pairs enter, vanished pairs leave (leaves first,
    // in pair order, then enters, so that a collider moving from one area to the next hears it
    // left before it hears it entered).
    size_t i = 0, j = 0;
    // Walks two sorted lists side by side. With old (1,2), (3,4) and found (3,4), (3,5), the pair
    // (1,2) leaves, (3,4) is in both and stays, and (3,5) enters.
    while (i < old_.size() || j < found_.size()) {
        if (j == found_.size() || (i < old_.size() && old_[i] < found_[j])) {
            Pair gone = old_[i++];
            const PairFlags f = FindPair(gone.a, gone.b);
            // Read before the pair is dropped, as the flags live in the entries being removed.
            gone.enteredA = f.inA && f.inA->heard;
            gone.enteredB = f.inB && f.inB->heard;
            DropPair(gone.a, gone.b);
            // An overlap that ended before its enter was heard is dropped silently, so a leave
            // never comes without its enter.
            if (gone.enteredA || gone.enteredB) pending_.push_back({false, gone, false});
        } else if (i == old_.size() || found_[j] < old_[i]) {
            const Pair& fresh = found_[j++];
            AddPair(*ShapeOf(fresh.a), *ShapeOf(fresh.b), false);
            enters_.push_back({true, fresh, false});
        } else {
            ++i;
            ++j;
        }
    }
    pending_.insert(pending_.end(), enters_.begin(), enters_.end());
    tracking_.clear();
}

// The pointers lead into the partner lists and are good only until those change, so Deliver looks
// the pair up again after a callback.
PhysicsWorld::PairFlags PhysicsWorld::FindPair(uint64_t a, uint64_t b) {
    PairFlags f;
    auto find = [](ShapeState* s, uint64_t other) -> Partner* {
        if (!s) return nullptr;
        for (Partner& p : s->partners)
            if (p.serial == other) return &p;
        return nullptr;
    };
    f.inA = find(ShapeOf(a), b);
    f.inB = find(ShapeOf(b), a);
    return f;
}

void PhysicsWorld::Dispatch() {
    while (cursor_ < pending_.size()) {
        // Moved on before the delivery, so a removal inside the callback searches just the events
        // still to come.
        const size_t i = cursor_++;
        if (pending_[i].done) continue;
        pending_[i].done = true;
        TriggerEvent ev = pending_[i];
        Deliver(ev);
    }
    pending_.clear();
    cursor_ = 0;
}

void PhysicsWorld::Deliver(TriggerEvent& ev) {
    const uint64_t a = ev.pair.a, b = ev.pair.b;
    if (ev.enter) {
        PairFlags p = FindPair(a, b);
        if (!p) return;
        Collider2D* ca = Registered(a);
        Collider2D* cb = Registered(b);
        if (!ca || !cb || !ca->IsAlive() || !cb->IsAlive()) return;
        // Set before the call: if the callback switches one of the colliders off, RemoveShape sees
        // the flag and sends this side its leave.
        p.inA->heard = true;
        Notify(*ca, *cb, true);
        // The first side's callbacks may have ended the overlap (and sent its leave).
        p = FindPair(a, b);
        ca = Registered(a);
        cb = Registered(b);
        if (!p || !ca || !cb || !cb->IsAlive()) return;
        p.inB->heard = true;
        Notify(*cb, *ca, true);
        return;
    }
    // A leave goes to each side that heard the enter, while both colliders still exist.
    if (ev.pair.enteredA)
        if (Collider2D* ca = Registered(a))
            if (Collider2D* cb = Registered(b)) Notify(*ca, *cb, false);
    if (ev.pair.enteredB)
        if (Collider2D* ca = Registered(a))
            if (Collider2D* cb = Registered(b)) Notify(*cb, *ca, false);
}

void PhysicsWorld::Notify(Collider2D& self, Collider2D& other, bool enter) {
    if (owner_.IsTearingDown()) return;  // nobody is left to tell
    // One list per nesting depth (a callback may end overlaps, which notifies again), kept.
    if (notifyScratch_.size() <= notifyDepth_) notifyScratch_.emplace_back();
    std::vector<Handle<Behaviour>>& targets = notifyScratch_[notifyDepth_];
    targets.clear();
    // The listeners are collected as handles before the first call, since a callback may add or
    // destroy components of the object being walked.
    auto gather = [&targets](SceneObject& o) {
        for (const auto& comp : o.components()) {
            // Only types with trigger callbacks: the others' are empty.
            const TypeInfo* t = comp->Type();
            if (!t || !(t->steps & kStepTrigger)) continue;
            if (auto* beh = dynamic_cast<Behaviour*>(comp.get()); beh && !dynamic_cast<Collider2D*>(beh) &&
                                                                   !dynamic_cast<Rigidbody2D*>(beh))
                targets.emplace_back(beh);
        }
    };
    SceneObject& own = self.sceneObject();
    gather(own);
    if (ShapeState* s = self.state_; s && s->owner && s->owner->rigidbody) {
        SceneObject& bodyObject = s->owner->rigidbody->sceneObject();
        if (&bodyObject != &own) gather(bodyObject);
    }
    // Copied now, because the other collider may be gone by the time the next listener's turn
    // comes.
    const uint64_t otherSerial = other.serial_;
    ++notifyDepth_;
    for (auto& h : targets) {
        Behaviour* beh = h.Get();
        // Asked for each listener in turn, as an earlier callback may have destroyed it or
        // switched it off.
        if (!beh || !beh->isActiveAndEnabled()) continue;
        // A callback may have removed the other collider altogether.
        if (!Registered(otherSerial)) break;
        // A callback that fails is logged, and the remaining listeners are still told.
        try {
            if (enter) beh->TriggerEnter(other);
            else beh->TriggerLeave(other);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    --notifyDepth_;
}

Physics2D::Stats PhysicsWorld::GetStats() const {
    Physics2D::Stats st;
    // Includes parked bodies and the static bodies of lone colliders, as they share one list with
    // the rest.
    st.bodies = static_cast<int>(bodies_.size());
    for (const auto& b : bodies_)
        if (b->body->GetType() != b2_staticBody && b->body->IsAwake()) ++st.awakeBodies;
    st.colliders = static_cast<int>(shapes_.size());
    st.triggerPairs = static_cast<int>(pairCount_);
    return st;
}

}  // namespace Zelvo::Platform::PhysicsDetail
