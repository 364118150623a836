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

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f; }
bool Near(const b2Vec2& a, const b2Vec2& b) { return Near(a.x, b.x) && Near(a.y, b.y); }
}  // namespace

Settings& DefaultSettings() {
    static Settings s;
    return s;
}

bool Geometry::operator==(const Geometry& o) const {
    if (circle != o.circle || !Near(centre, o.centre)) return false;
    return circle ? Near(radius, o.radius) : Near(axisX, o.axisX) && Near(axisY, o.axisY);
}

float ShapeDistance(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                    b2Vec2* pointOnA) {
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    if (a.GetType() == b2Shape::e_polygon) in.proxyA.m_radius = 0.0f;
    if (b.GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0.0f;
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (pointOnA) *pointOnA = out.pointA;
    return out.distance;
}

b2Transform FrameOf(const Transform& t) {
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
        const float scale = std::max(std::hypot(sx.x, sx.y), std::hypot(sy.x, sy.y));
        g.radius = std::fabs(circle->radius()) * scale;
    } else if (auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
        const Vec2 half = box->size() * 0.5f;
        const Vec3 ax = t.TransformVector(Vec3(half.x, 0, 0)), ay = t.TransformVector(Vec3(0, half.y, 0));
        g.axisX = {ax.x, ax.y};
        g.axisY = {ay.x, ay.y};
    }
    return g;
}

const b2Shape* MakeShape(const Geometry& g, float skin, b2PolygonShape& poly, b2CircleShape& circle) {
    if (g.circle) {
        circle.m_p = g.centre;
        circle.m_radius = std::max(g.radius, kMinHalfSize);
        return &circle;
    }
    const float hx = std::max(Length(g.axisX), kMinHalfSize), hy = std::max(Length(g.axisY), kMinHalfSize);
    const float angle = Length(g.axisX) > 0.0f ? std::atan2(g.axisX.y, g.axisX.x)
                                               : std::atan2(g.axisY.y, g.axisY.x) - 1.5707963f;
    poly.SetAsBox(hx, hy, g.centre, angle);
    poly.m_radius = skin;
    return &poly;
}

// ---- Set-up -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : owner_(world), settings_(DefaultSettings()), world_(ToB2(settings_.gravity)) {
    world_.SetAllowSleeping(true);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& s : shapes_)
        if (s->collider) s->collider->state_ = nullptr;
    for (auto& b : bodies_)
        if (b->rigidbody) b->rigidbody->state_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.FindService<PhysicsWorld>()) return *p;
    return world.AddService(std::make_unique<PhysicsWorld>(world));
}

Collider2D* PhysicsWorld::Registered(uint64_t serial) const {
    auto it = bySerial_.find(serial);
    return it == bySerial_.end() ? nullptr : it->second->collider;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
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
    f.categoryBits = static_cast<uint16_t>(1u << s.layer);
    f.maskBits = static_cast<uint16_t>(settings_.collides[s.layer] & 0xFFFFu);
    return f;
}

void PhysicsWorld::RefreshFilters() {
    for (auto& s : shapes_)
        if (s->fixture) s->fixture->SetFilterData(FilterFor(*s));
}

// ---- Bodies -------------------------------------------------------------------------------------

BodyState& PhysicsWorld::NewBody(Transform& t, Rigidbody2D* rb) {
    auto state = std::make_unique<BodyState>();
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
    b.body = world_.CreateBody(&def);
    b.angle = def.angle;
    b.version = t.Version();
    b.index = bodies_.size();
    bodies_.push_back(std::move(state));
    return b;
}

void PhysicsWorld::DestroyBody(BodyState& b) {
    world_.DestroyBody(b.body);
    const size_t i = b.index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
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
    UpdateMass(b);
}

void PhysicsWorld::UpdateMass(BodyState& b) {
    if (!b.rigidbody || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    const float mass = std::max(b.rigidbody->mass_, 1e-4f);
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

BodyState* PhysicsWorld::NearestBody(const Collider2D& c) const {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->state_) return rb->state_;
    return nullptr;
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb.state_) return;
    BodyState& b = NewBody(rb.transform(), &rb);
    rb.state_ = &b;
    // Colliders below that are nearer to this body than to any other move onto it.
    for (Collider2D* c : rb.sceneObject().GetComponentsInChildren<Collider2D>()) {
        ShapeState* s = c->state_;
        if (!s || s->owner == &b) continue;
        if (NearestBody(*c) != &b) continue;
        Detach(*s);
        Attach(*s);
    }
    UpdateMass(b);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    std::vector<ShapeState*> moving = b->shapes;
    for (ShapeState* s : moving) Detach(*s);
    rb.state_ = nullptr;
    DestroyBody(*b);
    for (ShapeState* s : moving) Attach(*s);
}

// ---- Shapes -------------------------------------------------------------------------------------

void PhysicsWorld::AddShape(Collider2D& c) {
    if (c.state_) return;
    auto state = std::make_unique<ShapeState>();
    ShapeState& s = *state;
    s.collider = &c;
    s.serial = c.serial_ ? c.serial_ : (c.serial_ = nextSerial_++);
    s.layer = c.sceneObject().layer();
    s.index = shapes_.size();
    shapes_.push_back(std::move(state));
    bySerial_[s.serial] = &s;
    c.state_ = &s;
    if (c.isTrigger()) {
        s.triggerIndex = triggers_.size();
        triggers_.push_back(&s);
    }
    Attach(s);
}

void PhysicsWorld::Attach(ShapeState& s) {
    BodyState* b = NearestBody(*s.collider);
    if (!b) b = &NewBody(s.collider->transform(), nullptr);
    s.owner = b;
    b->shapes.push_back(&s);
    BuildFixture(s);
}

void PhysicsWorld::Detach(ShapeState& s) {
    BodyState* b = s.owner;
    if (!b) return;
    if (s.fixture) b->body->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    std::erase(b->shapes, &s);
    s.owner = nullptr;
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
    const b2Transform frame = b.rigidbody ? FrameOf(*b.transform) : FrameOf(c.transform());
    Geometry local = world;
    local.centre = b2MulT(frame, world.centre);
    local.axisX = b2MulT(frame.q, world.axisX);
    local.axisY = b2MulT(frame.q, world.axisY);
    s.local = local;
    s.version = c.transform().Version();
    s.layer = c.sceneObject().layer();

    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef def;
    def.shape = MakeShape(local, c.isTrigger() ? 0.0f : b2_polygonRadius, poly, circle);
    def.density = 1.0f;
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.isSensor = c.isTrigger();
    def.filter = FilterFor(s);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.fixture = b.body->CreateFixture(&def);
    UpdateMass(b);
}

void PhysicsWorld::RebuildShape(ShapeState& s) {
    const bool trigger = s.collider->isTrigger();
    if (trigger && s.triggerIndex == SIZE_MAX) {
        s.triggerIndex = triggers_.size();
        triggers_.push_back(&s);
    } else if (!trigger && s.triggerIndex != SIZE_MAX) {
        const size_t i = s.triggerIndex;
        triggers_[i] = triggers_.back();
        triggers_[i]->triggerIndex = i;
        triggers_.pop_back();
        s.triggerIndex = SIZE_MAX;
    }
    if (s.owner) BuildFixture(s);
}

void PhysicsWorld::RemoveShape(Collider2D& c) {
    ShapeState* sp = c.state_;
    if (!sp) return;
    ShapeState& s = *sp;
    if (s.triggerIndex != SIZE_MAX) {
        const size_t i = s.triggerIndex;
        triggers_[i] = triggers_.back();
        triggers_[i]->triggerIndex = i;
        triggers_.pop_back();
        s.triggerIndex = SIZE_MAX;
    }
    // Leave for every overlap it was part of, now, while both colliders still exist; leaves
    // already found but not yet delivered go out now too.
    std::vector<TriggerEvent> leaving;
    for (size_t i = cursor_; i < pending_.size(); ++i) {
        TriggerEvent& ev = pending_[i];
        if (ev.done || ev.enter || (ev.pair.a != s.serial && ev.pair.b != s.serial)) continue;
        ev.done = true;
        leaving.push_back(ev);
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->a == s.serial || it->b == s.serial) {
            leaving.push_back({false, *it, false});
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (TriggerEvent& ev : leaving) Deliver(ev);

    Detach(s);
    bySerial_.erase(s.serial);
    c.state_ = nullptr;
    const size_t i = s.index;
    if (i + 1 != shapes_.size()) {
        std::swap(shapes_[i], shapes_.back());
        shapes_[i]->index = i;
    }
    shapes_.pop_back();
}

void PhysicsWorld::ComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider2D*>(&c)) RemoveShape(*col);
    else if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) RemoveBody(*rb);
}

// ---- Sync ---------------------------------------------------------------------------------------

void PhysicsWorld::PushBody(BodyState& b) {
    const b2Transform frame = FrameOf(*b.transform);
    b.version = b.transform->Version();
    // A change in z only (physics objects keep their height there) leaves Box2D alone.
    const b2Vec2 at = b.body->GetPosition();
    if (frame.p.x == at.x && frame.p.y == at.y && Near(frame.q.GetAngle(), b.body->GetAngle())) return;
    b.body->SetTransform(frame.p, frame.q.GetAngle());
    b.angle = frame.q.GetAngle();
    if (b.rigidbody && b.body->GetType() == b2_dynamicBody) b.body->SetAwake(true);
}

void PhysicsWorld::Sync() {
    const uint64_t now = owner_.SceneChangeCount();
    if (now == syncedAt_) return;
    syncedAt_ = now;
    for (auto& b : bodies_)
        if (b->transform->Version() != b->version) PushBody(*b);
    // Shapes whose own placement, scale, parent or layer changed.
    for (size_t i = 0; i < shapes_.size(); ++i) {
        ShapeState& s = *shapes_[i];
        const Collider2D& c = *s.collider;
        const int layer = c.sceneObject().layer();
        if (layer != s.layer) {
            s.layer = layer;
            if (s.fixture) s.fixture->SetFilterData(FilterFor(s));
        }
        const uint32_t version = c.transform().Version();
        if (version == s.version) continue;
        s.version = version;
        if (!s.owner) continue;
        // Moved under another body (or out from under one).
        if (BodyState* nearest = NearestBody(c); nearest != (s.owner->rigidbody ? s.owner : nullptr)) {
            Detach(s);
            Attach(s);
            continue;
        }
        const Geometry world = WorldGeometry(c);
        const b2Transform frame = FrameOf(*s.owner->transform);
        Geometry local = world;
        local.centre = b2MulT(frame, world.centre);
        local.axisX = b2MulT(frame.q, world.axisX);
        local.axisY = b2MulT(frame.q, world.axisY);
        if (!(local == s.local)) BuildFixture(s);
    }
}

void PhysicsWorld::Pull() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.rigidbody || b.body->GetType() == b2_staticBody || !b.body->IsAwake()) continue;
        Transform& t = *b.transform;
        const b2Vec2 p = b.body->GetPosition();
        const Vec3 old = t.position();
        if (old.x != p.x || old.y != p.y) t.setPosition(Vec3(p.x, p.y, old.z));
        const float angle = b.body->GetAngle();
        if (!Near(angle, b.angle)) {
            Vec3 e = t.eulerAngles();
            e.z = angle * kDegrees;
            t.setEulerAngles(e);
            b.angle = angle;
        }
        b.version = t.Version();
    }
}

// ---- The step -----------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    Sync();
    world_.Step(dt, 8, 3);
    Pull();
    TrackTriggers();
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

bool ShapesOverlap(const b2Fixture& a, const b2Fixture& b) {
    return ShapeDistance(*a.GetShape(), a.GetBody()->GetTransform(), *b.GetShape(), b.GetBody()->GetTransform()) <
           kTouchDistance;
}
}  // namespace

void PhysicsWorld::TrackTriggers() {
    found_.clear();
    std::vector<b2Fixture*> candidates;
    OverlapCollector collect;
    collect.out = &candidates;
    for (ShapeState* t : triggers_) {
        if (!t->fixture || !t->collider->IsAlive()) continue;
        b2AABB box;
        t->fixture->GetShape()->ComputeAABB(&box, t->owner->body->GetTransform(), 0);
        candidates.clear();
        world_.QueryAABB(&collect, box);
        for (b2Fixture* f : candidates) {
            auto* o = reinterpret_cast<ShapeState*>(f->GetUserData().pointer);
            if (o == t || !o->collider->IsAlive()) continue;
            if (o->owner == t->owner && t->owner->rigidbody) continue;  // parts of one body
            if (!LayersCollide(t->layer, o->layer)) continue;
            if (!ShapesOverlap(*t->fixture, *f)) continue;
            Pair p;
            p.a = std::min(t->serial, o->serial);
            p.b = std::max(t->serial, o->serial);
            found_.push_back(p);
        }
    }
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());

    // Compare with what overlapped before: new pairs enter, vanished pairs leave.
    pending_.clear();
    cursor_ = 0;
    std::vector<Pair> merged;
    merged.reserve(found_.size());
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i] < found_[j])) {
            if (pairs_[i].enteredA || pairs_[i].enteredB) pending_.push_back({false, pairs_[i], false});
            ++i;
        } else if (i == pairs_.size() || found_[j] < pairs_[i]) {
            merged.push_back(found_[j]);
            pending_.push_back({true, found_[j], false});
            ++j;
        } else {
            merged.push_back(pairs_[i]);
            ++i;
            ++j;
        }
    }
    pairs_.swap(merged);
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(uint64_t a, uint64_t b) {
    Pair key;
    key.a = a;
    key.b = b;
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
    return it != pairs_.end() && *it == key ? &*it : nullptr;
}

void PhysicsWorld::Dispatch() {
    // Leaves first (in pair order), then enters, so that a collider moving from one area to the
    // next hears it left before it hears it entered.
    std::stable_partition(pending_.begin(), pending_.end(), [](const TriggerEvent& e) { return !e.enter; });
    while (cursor_ < pending_.size()) {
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
        Pair* p = FindPair(a, b);
        if (!p) return;
        Collider2D* ca = Registered(a);
        Collider2D* cb = Registered(b);
        if (!ca || !cb || !ca->IsAlive() || !cb->IsAlive()) return;
        p->enteredA = true;
        Notify(*ca, *cb, true);
        // The first side's callbacks may have ended the overlap (and sent its leave).
        p = FindPair(a, b);
        ca = Registered(a);
        cb = Registered(b);
        if (!p || !ca || !cb || !cb->IsAlive()) return;
        p->enteredB = true;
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
    std::vector<Handle<Behaviour>> targets;
    auto gather = [&targets](SceneObject& o) {
        for (const auto& comp : o.components())
            if (auto* beh = dynamic_cast<Behaviour*>(comp.get()); beh && !dynamic_cast<Collider2D*>(beh) &&
                                                                   !dynamic_cast<Rigidbody2D*>(beh))
                targets.emplace_back(beh);
    };
    SceneObject& own = self.sceneObject();
    gather(own);
    if (ShapeState* s = self.state_; s && s->owner && s->owner->rigidbody) {
        SceneObject& bodyObject = s->owner->rigidbody->sceneObject();
        if (&bodyObject != &own) gather(bodyObject);
    }
    const uint64_t otherSerial = other.serial_;
    for (auto& h : targets) {
        Behaviour* beh = h.Get();
        if (!beh || !beh->isActiveAndEnabled()) continue;
        // A callback may have removed the other collider altogether.
        if (!Registered(otherSerial)) return;
        try {
            if (enter) beh->TriggerEnter(other);
            else beh->TriggerLeave(other);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
}

Physics2D::Stats PhysicsWorld::GetStats() const {
    Physics2D::Stats st;
    st.bodies = static_cast<int>(bodies_.size());
    for (const auto& b : bodies_)
        if (b->body->GetType() != b2_staticBody && b->body->IsAwake()) ++st.awakeBodies;
    st.colliders = static_cast<int>(shapes_.size());
    st.triggerPairs = static_cast<int>(pairs_.size());
    return st;
}

}  // namespace Zelvo::Platform::PhysicsDetail
