// Rigidbody2D and the colliders: their fields, and the calls that reach the physics world.

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace Zelvo::Platform {

using PhysicsDetail::PhysicsWorld;

namespace {
// Degrees in one radian. Box2D keeps angles in radians and these methods speak degrees, so values
// are multiplied by this on the way out and divided by it on the way in: 90 degrees reaches the
// body as about 1.5708.
constexpr float kDegrees = 57.29577951308232f;
b2Vec2 ToB2(const Vec2& v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

// ---- Rigidbody2D --------------------------------------------------------------------------------

void Rigidbody2D::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("bodyType", bodyType_, RigidbodyType2D::Dynamic);
    f("mass", mass_, 1.0f);
    f("gravityScale", gravityScale_, 1.0f);
    f("linearDrag", linearDrag_, 0.0f);
    f("angularDrag", angularDrag_, 0.05f);
    f("freezeRotation", freezeRotation_, false);
    f("sleepMode", sleepMode_, SleepMode2D::StartAwake);
}

void Rigidbody2D::Enabled() { PhysicsWorld::Of(world()).AddBody(*this); }

// Of makes a physics world when the scene has none, so switching off asks Find instead and does
// nothing on null.
void Rigidbody2D::Disabled() {
    if (auto* p = PhysicsWorld::Find(world())) p->RemoveBody(*this);
}

namespace {
// The body may wake or move outside a step: the physics looks at it after the next one.
void Touch(Rigidbody2D& rb, PhysicsDetail::BodyState* state) {
    // Touched may unpark the body, which replaces state->body with a new b2Body. Callers therefore
    // finish with the old body first, and what they set on it is carried over.
    if (state) PhysicsWorld::Of(rb.world()).Touched(*state);
}
}  // namespace

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    // Stored first, because ApplyBodySettings reads the type back from this component. Without a
    // body the value waits here until NewBody uses it.
    bodyType_ = type;
    if (state_) PhysicsWorld::Of(world()).ApplyBodySettings(*state_);
}

Vec2 Rigidbody2D::position() const {
    // The body answers when there is one, so a transform moved by hand shows here only after the
    // next Sync has pushed it.
    if (state_) return FromB2(state_->body->GetPosition());
    return Vec2(transform().position());
}

void Rigidbody2D::setPosition(const Vec2& p) {
    // NaN or infinity is turned away before the transform or the body is touched, so both keep
    // their last good place.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        Log::Error("Rigidbody2D: refused a position that is not finite on " + sceneObject().name);
        return;
    }
    Transform& t = transform();
    const Vec3 old = t.position();
    t.setPosition(Vec3(p, old.z));
    if (state_) {
        state_->body->SetTransform(ToB2(p), state_->body->GetAngle());
        // Marks this transform change as already known to the body. Otherwise the next Sync would
        // take it for an outside move and send it to PushBody.
        state_->version = t.Version();
        Touch(*this, state_);
    }
}

float Rigidbody2D::rotation() const {
    if (state_) return state_->body->GetAngle() * kDegrees;
    return transform().eulerAngles().z;
}

void Rigidbody2D::setRotation(float degrees) {
    Transform& t = transform();
    Vec3 e = t.eulerAngles();
    e.z = degrees;
    t.setEulerAngles(e);
    if (state_) {
        state_->body->SetTransform(state_->body->GetPosition(), degrees / kDegrees);
        // Pull compares the body's angle with this one, so recording it here keeps the next step
        // from writing the same rotation back to the transform.
        state_->angle = degrees / kDegrees;
        state_->version = t.Version();
        Touch(*this, state_);
    }
}

Vec2 Rigidbody2D::velocity() const { return state_ ? FromB2(state_->body->GetLinearVelocity()) : Vec2(0.0f); }

void Rigidbody2D::setVelocity(const Vec2& v) {
    if (state_ && state_->body->GetType() != b2_staticBody) {
        // Setting a zero velocity leaves a sleeping body asleep.
        if (v.x != 0.0f || v.y != 0.0f) state_->body->SetAwake(true);
        state_->body->SetLinearVelocity(ToB2(v));
        Touch(*this, state_);
    }
}

float Rigidbody2D::angularVelocity() const { return state_ ? state_->body->GetAngularVelocity() * kDegrees : 0.0f; }

void Rigidbody2D::setAngularVelocity(float d) {
    if (state_ && state_->body->GetType() != b2_staticBody) {
        state_->body->SetAngularVelocity(d / kDegrees);
        Touch(*this, state_);
    }
}

void Rigidbody2D::setGravityScale(float s) {
    gravityScale_ = s;
    if (state_) state_->body->SetGravityScale(s);
}

void Rigidbody2D::setMass(float m) {
    // UpdateMass reads this field and raises very small values to 0.0001 for Box2D, while mass()
    // goes on returning what was set.
    mass_ = m;
    if (state_) {
        PhysicsWorld::Of(world()).UpdateMass(*state_);
        Touch(*this, state_);
    }
}

void Rigidbody2D::setLinearDrag(float d) {
    linearDrag_ = d;
    if (state_) state_->body->SetLinearDamping(d);
}

void Rigidbody2D::setAngularDrag(float d) {
    angularDrag_ = d;
    if (state_) state_->body->SetAngularDamping(d);
}

void Rigidbody2D::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (state_) PhysicsWorld::Of(world()).ApplyBodySettings(*state_);
}

void Rigidbody2D::setSleepMode(SleepMode2D mode) {
    sleepMode_ = mode;
    if (state_) {
        // StartAwake and StartAsleep are the same to a body that already exists; they differ only
        // when NewBody creates one.
        state_->body->SetSleepingAllowed(mode != SleepMode2D::NeverSleep);
        Touch(*this, state_);
    }
}

void Rigidbody2D::AddForce(const Vec2& force, ForceMode2D mode) {
    // An impulse changes velocity at once, a force acts over the next step. With mass 2, an
    // impulse of 4 adds 2 units per second; a force of 4 over a step of 0.02 seconds adds 0.04.
    if (!state_ || state_->body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) state_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else state_->body->ApplyForceToCenter(ToB2(force), true);
    Touch(*this, state_);
}

void Rigidbody2D::AddForceAtPosition(const Vec2& force, const Vec2& point, ForceMode2D mode) {
    if (!state_ || state_->body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) state_->body->ApplyLinearImpulse(ToB2(force), ToB2(point), true);
    else state_->body->ApplyForce(ToB2(force), ToB2(point), true);
    Touch(*this, state_);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!state_ || state_->body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) state_->body->ApplyAngularImpulse(torque, true);
    else state_->body->ApplyTorque(torque, true);
    Touch(*this, state_);
}

bool Rigidbody2D::IsSleeping() const { return state_ ? !state_->body->IsAwake() : true; }

void Rigidbody2D::Sleep() {
    // Box2D also zeroes the velocities and pending forces of a body put to sleep, so waking it
    // later does not resume its motion.
    if (state_) state_->body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (state_ && state_->body->GetType() != b2_staticBody) {
        state_->body->SetAwake(true);
        Touch(*this, state_);
    }
}

std::vector<Collider2D*> Rigidbody2D::AttachedColliders() const {
    std::vector<Collider2D*> out;
    if (state_)
        for (auto* s : state_->shapes) out.push_back(s->collider);
    return out;
}

// ---- Colliders ----------------------------------------------------------------------------------

void Collider2D::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("isTrigger", isTrigger_, false);
    f("offset", offset_, Vec2(0.0f));
    f("friction", friction_, 0.4f);
    f("bounciness", bounciness_, 0.0f);
}

void Collider2D::Enabled() { PhysicsWorld::Of(world()).AddShape(*this); }

void Collider2D::Disabled() {
    if (auto* p = PhysicsWorld::Find(world())) p->RemoveShape(*this);
}

void Collider2D::ShapeChanged() {
    // The fixture is built anew from the component's fields, so setters must store their value
    // before they call this.
    if (state_) PhysicsWorld::Of(world()).RebuildShape(*state_);
    sceneObject().WakeWatchers();
}

void Collider2D::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider2D::setOffset(const Vec2& o) {
    offset_ = o;
    ShapeChanged();
}

void Collider2D::setFriction(float f) {
    friction_ = f;
    // Box2D mixes friction into a contact when the contact is made, so one that already exists
    // keeps its old value.
    if (state_ && state_->fixture) state_->fixture->SetFriction(f);
}

void Collider2D::setBounciness(float b) {
    bounciness_ = b;
    if (state_ && state_->fixture) state_->fixture->SetRestitution(b);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return state_ && state_->owner ? state_->owner->rigidbody : nullptr;
}

Bounds Collider2D::bounds() const {
    const PhysicsDetail::Geometry g = PhysicsDetail::WorldGeometry(*this);
    // The half extents of a turned box are the summed absolute parts of its half axes. A box of 2
    // by 1 turned 90 degrees has axes (0, 1) and (-0.5, 0), which gives (0.5, 1).
    Vec2 half;
    if (g.circle) half = Vec2(g.radius);
    else half = Vec2(std::fabs(g.axisX.x) + std::fabs(g.axisY.x), std::fabs(g.axisX.y) + std::fabs(g.axisY.y));
    Bounds b;
    b.center = Vec3(g.centre.x, g.centre.y, transform().position().z);
    b.extents = Vec3(half, 0.0f);
    return b;
}


Vec2 Collider2D::ClosestPoint(const Vec2& point) const {
    b2PolygonShape poly;
    b2CircleShape circle;
    // The geometry is already in world space, so the shape is tested under an identity transform.
    const b2Shape* shape = PhysicsDetail::MakeShape(PhysicsDetail::WorldGeometry(*this), 0.0f, poly, circle);
    if (shape->TestPoint(b2Transform(b2Vec2(0, 0), b2Rot(0)), ToB2(point))) return point;
    b2CircleShape dot;
    // A circle of radius zero stands for the point, which lets the shape distance routine give the
    // nearest place on the collider.
    dot.m_p.SetZero();
    dot.m_radius = 0.0f;
    const b2Transform here(b2Vec2(0, 0), b2Rot(0));
    b2Vec2 nearest;
    PhysicsDetail::ShapeDistance(*shape, here, dot, b2Transform(ToB2(point), b2Rot(0)), &nearest);
    return FromB2(nearest);
}

bool Collider2D::OverlapPoint(const Vec2& point) const {
    if (!state_) return false;
    PhysicsDetail::PhysicsWorld::Of(const_cast<Collider2D*>(this)->world()).Sync();
    // Sync may have moved the shape to another body and rebuilt its fixture, so both pointers are
    // read again.
    if (!state_ || !state_->fixture) return false;
    return state_->fixture->TestPoint(ToB2(point));
}

bool Collider2D::IsTouching(const Collider2D& other) const { return Physics2D::IsTouching(*this, other); }

void BoxCollider2D::Describe(Fields& f) {
    Collider2D::Describe(f);
    f("size", size_, Vec2(1.0f, 1.0f));
}

void BoxCollider2D::setSize(const Vec2& s) {
    size_ = s;
    ShapeChanged();
}

void CircleCollider2D::Describe(Fields& f) {
    Collider2D::Describe(f);
    f("radius", radius_, 0.5f);
}

void CircleCollider2D::setRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

ZELVO_REGISTER(Rigidbody2D)
ZELVO_REGISTER(BoxCollider2D)
ZELVO_REGISTER(CircleCollider2D)

}  // namespace Zelvo::Platform
