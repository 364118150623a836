#include "physics/PhysicsObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

namespace {

float TopOf(const Collider2D& c) { return c.bounds().Max().y; }

PhysicsObject* PhysicsObjectOf(const Collider2D& c) {
    if (auto* po = c.sceneObject().GetComponent<PhysicsObject>()) return po;
    if (Rigidbody2D* body = c.attachedRigidbody()) return body->sceneObject().GetComponent<PhysicsObject>();
    return nullptr;
}

}  // namespace

PhysicsObject* PhysicsObject::Of(const Collider2D& c) { return PhysicsObjectOf(c); }

void PhysicsObject::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("startFrozen", startFrozen, true);
    f("stackable", stackable, false);
    f("onlyFloor", onlyFloor, false);
    f("updateWhileSleeping", updateWhileSleeping, false);
    f("isFrozen", isFrozen, false);
    f("isSleeping", isSleeping, false);
    f("height", height, 0.0f);
    f("fallingOntoPosition", fallingOntoPosition, Vec2(0.0f));
    f("fallingOntoCollider", fallingOntoCollider);
    f("isInitializing", isInitializing, true);
    f("targetHeight", targetHeight, 0.0f);
    f("controller", controller);
    f("isExclusiveControl", isExclusiveControl, false);
    f("moveOffset", moveOffset, Vec2(0.0f));
    f("fallingOntoObject", fallingOntoObject);
    f("onHitGround", onHitGround);
}

void PhysicsObject::Created() {
    collider_.Reset(GetComponent<Collider2D>());
    rigidbody_.Reset(GetComponent<Rigidbody2D>());
    if (!onConstrain) SetConstrainToDefault();
}

void PhysicsObject::Enabled() {
    const bool ignoreStartFrozen = isRemoteControlled() || skipStartFreeze_;
    initRoutine_ = StartRoutine(Initialize(ignoreStartFrozen));
}

void PhysicsObject::Stir() {
    Wake();
    sceneObject().WakeWatchers();
}

void PhysicsObject::SetConstrainToDefault() {
    onConstrain = [this](PhysicsRoom& room, Vec3 position, Vec3 extents, float minHeight, Vec2& floor) {
        return Constrain(room, position, extents, minHeight, floor);
    };
}

Vec2 PhysicsObject::Constrain(PhysicsRoom& room, Vec3 position, Vec3 extents, float minHeight, Vec2& floorPosition) {
    return room.Constrain(Vec2(position), Vec2(extents), minHeight, floorPosition);
}

Routine PhysicsObject::Initialize(bool ignoreStartFrozen) {
    isInitializing = true;
    if (!ignoreStartFrozen && startFrozen) Sleep(true);
    co_await NextFrame();
    for (;;) {
        const bool found = PhysicsRoom::Active() != nullptr;
        co_await NextFrame();
        if (found && PhysicsRoom::Active()) break;
    }
    PlaceObject(*PhysicsRoom::Active());
    // The object it rests on may be placed later (listed after it): its ground point comes from
    // that object's, so it is placed again once the one beneath has been (a frame per storey; a
    // bound in case the one beneath never finishes, switched off half-way).
    bool waited = false;
    for (int frames = 0; frames < kMaxPlacementWait; ++frames) {
        PhysicsObject* beneath = fallingOntoObject.Get();
        if (!beneath || !beneath->isInitializing) break;
        waited = true;
        co_await NextFrame();
    }
    if (waited && PhysicsRoom::Active()) PlaceObject(*PhysicsRoom::Active());
    if (!startFrozen) SetDepth();
    isInitializing = false;
}

// ---- Body helpers

namespace {
// The transform is where the object is: the engine's body follows it at the next sync, and a move
// made to the transform since (a tween, a parent) must not be undone by writing the body's older
// place back.
Vec2 BodyPosition(const PhysicsObject& o) { return Vec2(o.transform().position()); }
void SetBodyPosition(PhysicsObject& o, Vec2 p) {
    if (Rigidbody2D* b = o.rigidbody()) b->setPosition(p);
    else {
        const Vec3 at = o.transform().position();
        o.transform().setPosition(Vec3(p, at.z));
    }
}
}  // namespace

bool PhysicsObject::IsCarried() const {
    for (const Transform* p = transform().parent(); p; p = p->parent())
        if (p->sceneObject().GetComponent<PhysicsObject>()) return true;
    return false;
}

bool PhysicsObject::isFalling() const {
    const Rigidbody2D* b = rigidbody_.Get();
    return b && b->bodyType() == RigidbodyType2D::Dynamic && height != 0.0f;
}

Vec2 PhysicsObject::ConstrainBody(PhysicsRoom& room, Vec2 position, Vec2& floorPosition) {
    const Vec3 extents = collider_ ? collider_->bounds().extents : Vec3(0.0f);
    return onConstrain(room, Vec3(position, 0.0f), extents, targetHeight, floorPosition);
}

void PhysicsObject::PlaceObject(PhysicsRoom& room) {
    Stir();
    Vec2 floor(0.0f);
    const Vec2 pos = ConstrainBody(room, BodyPosition(*this), floor);
    SetBodyPosition(*this, pos);
    fallingOntoPosition = floor;
    RefreshFallingOnto(pos, floor);
    RecomputeHeight();
}

void PhysicsObject::RefreshFallingOnto(Vec2 position, Vec2 floorPosition) {
    Stir();
    ClearFallingOnto();
    const float h = std::max(targetHeight, position.y - floorPosition.y);
    const Bounds own = collider_ ? collider_->bounds() : Bounds{Vec3(position, 0.0f), Vec3(0.0f)};
    // The own top as it will be with the body at `position`.
    const float ownTop = position.y + (own.Max().y - BodyPosition(*this).y);

    std::array<RaycastHit2D, 16> hits;
    const int n = Physics2D::BoxCast(Vec2(position.x, position.y - h / 2.0f), Vec2(own.Size().x, h), 0.0f,
                                     Vec2(0.0f), hits, 0.0f, QueryFilter(1u << kLandingLayer));
    if (n <= 0) return;
    // Nearest top first, ties in cast order: an insertion sort, stable and without the buffer
    // std::stable_sort would allocate every step.
    auto nearer = [&](const RaycastHit2D& a, const RaycastHit2D& b) {
        return std::fabs(position.y - TopOf(*a.collider)) < std::fabs(position.y - TopOf(*b.collider));
    };
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && nearer(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);

    bool tookFallThrough = false;
    for (int i = 0; i < n; ++i) {
        Collider2D* c = hits[i].collider;
        if (!c || c == collider_.Get()) continue;
        const bool fallThrough = c->sceneObject().GetComponent<PhysicsFallThrough>() != nullptr;
        if (onlyFloor && !fallThrough) continue;
        PhysicsObject* other = PhysicsObjectOf(*c);
        if (other == this) continue;
        if (other && (!other->isStackable() || !other->isSleeping || other->isRemoteControlled())) continue;
        if (!fallThrough && TopOf(*c) > ownTop + kMaxStepUp) continue;
        fallingOntoCollider.Reset(c);
        fallingOntoObject.Reset(other);
        tookFallThrough = fallThrough;
        break;
    }
    if (onlyFloor && !tookFallThrough) ClearFallingOnto();
    fallingOntoPosition = Vec2(position.x, GetGroundPosition());
    if (tookFallThrough) ClearFallingOnto();
}

float PhysicsObject::GetGroundPosition() const {
    const PhysicsObject* lowest = this;
    // A chain longer than any real stack means two objects point at each other: stop there.
    for (int guard = 0; guard < 64; ++guard) {
        const PhysicsObject* next = lowest->fallingOntoObject.Get();
        if (!next || next == this) break;
        lowest = next;
    }
    if (const Collider2D* c = lowest->fallingOntoCollider.Get()) return c->bounds().Min().y - 0.1f;
    return lowest->fallingOntoPosition.y;
}

float PhysicsObject::TopOfFallingOnto() const {
    if (const Collider2D* c = fallingOntoCollider.Get()) return TopOf(*c);
    return fallingOntoPosition.y;
}

void PhysicsObject::RecomputeHeight() { height = BodyPosition(*this).y - TopOfFallingOnto(); }

void PhysicsObject::RestWhileStill(const PhysicsRoom* room, PhysicsObject* beneath) {
    // The sleeping step does something again only once the body drifts (its object moves), the
    // object beneath wakes (and stirs its object), or a method changes this one's state.
    (void)room;
    if (updateWhileSleeping) return;
    // Still adrift (no room to be placed in yet): it keeps looking every step.
    if (std::fabs(BodyPosition(*this).x - fallingOntoPosition.x) > kReplaceDistance) return;
    if (Type() && Type()->physicsStepFrom != typeid(PhysicsObject)) return;  // a subclass's own step
    Rest(kStepPhysics);
    WakeOnChange(sceneObject());
    if (beneath) WakeOnChange(beneath->sceneObject());
}

void PhysicsObject::SetDepth() {
    const Vec2 p = BodyPosition(*this);
    transform().setPosition(Vec3(p, height));
}

void PhysicsObject::Land(Vec2 at, bool hitObject) {
    SetBodyPosition(*this, at);
    Sleep();
    RecomputeHeight();
    SetDepth();
    onHitGround.Invoke(hitObject);
}

// ---- The physics step

void PhysicsObject::PhysicsStep() {
    if (isInitializing) return;
    PhysicsRoom* room = PhysicsRoom::Active();

    if (isSleeping) {
        const Vec2 body = BodyPosition(*this);
        if (updateWhileSleeping) fallingOntoPosition.x = body.x;
        else if (std::fabs(body.x - fallingOntoPosition.x) > kReplaceDistance && room && !IsCarried()) PlaceObject(*room);

        PhysicsObject* beneath = fallingOntoObject.Get();
        if (!beneath || beneath->isSleeping || transform().parent() == &beneath->transform()) {
            RestWhileStill(room, beneath);
            return;
        }
        // The thing beneath has woken up (it is being carried away): fall to what lies below.
        setEnabled(true);
        isFrozen = false;
        ChangeBodyType(true);
        RefreshFallingOnto(BodyPosition(*this), fallingOntoPosition);
        // The height above the new ground, so that this step already treats it as falling
        // (with the old height of 0 it would count as standing and take the floor point behind).
        RecomputeHeight();
    }
    if (!room) return;

    Vec2 body = BodyPosition(*this);
    const bool moved = moveOffset != Vec2(0.0f);
    body += moveOffset;
    moveOffset = Vec2(0.0f);

    Vec2 floor(0.0f);
    const Vec2 constrained = ConstrainBody(*room, body, floor);

    if (isFalling()) {
        // A moved body that falls keeps the moved place (the room takes it back on landing).
        if (moved && std::isfinite(body.x) && std::isfinite(body.y)) SetBodyPosition(*this, body);
        if (PhysicsObject* beneath = fallingOntoObject.Get(); beneath && !beneath->isSleeping)
            RefreshFallingOnto(constrained, fallingOntoPosition);
        if (const Collider2D* c = fallingOntoCollider.Get(); c && constrained.y < TopOf(*c) + kLandingSlack) {
            Land(Vec2(constrained.x, TopOf(*c)), true);
            return;
        }
        if (body.y <= fallingOntoPosition.y + kLandingSlack) {
            Land(fallingOntoPosition, false);
            return;
        }
        // While falling the body keeps the position gravity gives it, but never passes where it
        // lands: the engine's step runs after this one, and the frames until the next step
        // would show the body below its spot.
        const Collider2D* onto = fallingOntoCollider.Get();
        LimitFall(onto ? TopOf(*onto) : fallingOntoPosition.y, body.y);
    } else {
        // The engine only ever gets the kept position: a far drag step would otherwise put the
        // body (and its shapes) where float precision is gone.
        SetBodyPosition(*this, constrained);
        fallingOntoPosition = floor;
        RefreshFallingOnto(constrained, floor);
    }

    RecomputeHeight();
    if (!isFalling() && rigidbody_ && rigidbody_->velocity().y != 0.0f) Sleep();
    SetDepth();
}

void PhysicsObject::LimitFall(float landY, float y) {
    Rigidbody2D* b = rigidbody_.Get();
    const float dt = GameTime().fixedDeltaTime;
    if (!b || dt <= 0.0f) return;
    // The engine's step: v' = (v + dt g) / (1 + dt drag), then y' = y + dt v'.
    const Vec2 v = b->velocity();
    const float g = Physics2D::gravity().y * b->gravityScale();
    const float damping = 1.0f / (1.0f + dt * b->linearDrag());
    const float next = y + dt * (v.y + dt * g) * damping;
    if (next >= landY) return;
    b->setVelocity(Vec2(v.x, (landY - y) / dt / damping - dt * g));
}

// ---- Control

bool PhysicsObject::TakeControl(SceneObject& requester, bool exclusive, bool clearVelocity) {
    Stir();
    if (SceneObject* current = controller.Get(); current && current != &requester && isExclusiveControl) {
        Log::Warning("PhysicsObject is already controlled!");
        return false;
    }
    controller.Reset(&requester);
    isExclusiveControl = exclusive;
    if (isSleeping) {
        setEnabled(true);
        isFrozen = false;
    }
    ChangeBodyType(false);
    if (clearVelocity && rigidbody_) rigidbody_->setVelocity(Vec2(0.0f));
    return true;
}

bool PhysicsObject::ReleaseControl(SceneObject& requester, bool clearVelocity, bool changeBodyType) {
    Stir();
    if (controller.Get() != &requester) {
        Log::Warning("PhysicsObject is not controlled or already controlled by another requester, can't release!");
        return false;
    }
    controller.Reset();
    isExclusiveControl = false;
    moveOffset = Vec2(0.0f);
    if (changeBodyType) ChangeBodyType(true);
    if (clearVelocity && rigidbody_) rigidbody_->setVelocity(Vec2(0.0f));
    return true;
}

bool PhysicsObject::IsController(const SceneObject& requester) const { return controller.Get() == &requester; }

// ---- Sleep and state

void PhysicsObject::Wakeup(bool setToDynamic, bool reinitialize) {
    Stir();
    const bool wasRunning = isActiveAndEnabled();
    if (reinitialize) skipStartFreeze_ = true;
    setEnabled(true);  // runs the initialisation when the behaviour was off
    skipStartFreeze_ = false;
    isFrozen = false;
    ChangeBodyType(setToDynamic);
    if (reinitialize && wasRunning) {
        initRoutine_.Stop();
        initRoutine_ = StartRoutine(Initialize(true));
    }
}

void PhysicsObject::Sleep(bool freeze) {
    Stir();
    isSleeping = true;
    if (freeze) isFrozen = true;
    if (Rigidbody2D* b = rigidbody_.Get()) {
        b->setVelocity(Vec2(0.0f));
        b->setBodyType(RigidbodyType2D::Kinematic);
    }
}

void PhysicsObject::ChangeBodyType(bool setToDynamic) {
    Stir();
    if (Rigidbody2D* b = rigidbody_.Get())
        b->setBodyType(setToDynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Kinematic);
    isSleeping = false;
}

void PhysicsObject::SetTargetHeight(float newHeight, bool wakeup) {
    Stir();
    if (newHeight > 0.0f && wakeup && !isRemoteControlled()) Wakeup(true);
    if (newHeight > targetHeight) SetBodyPosition(*this, BodyPosition(*this) + Vec2(0.0f, newHeight - targetHeight));
    targetHeight = newHeight;
}

void PhysicsObject::SnapToGround(bool invokeCallback, std::optional<Vec2> overridePosition) {
    Stir();
    if (overridePosition) fallingOntoPosition = *overridePosition;
    SetBodyPosition(*this, fallingOntoPosition);
    ClearFallingOnto();
    RecomputeHeight();
    SetDepth();
    Sleep();
    if (invokeCallback) onHitGround.Invoke(false);
}

void PhysicsObject::OverrideFallingPosition(Vec2 position) {
    Stir();
    SetBodyPosition(*this, Vec2(position.x, BodyPosition(*this).y));
    fallingOntoPosition = position;
    ClearFallingOnto();
    RecomputeHeight();
    SetDepth();
}

void PhysicsObject::RefreshFallingPosition() {
    Stir();
    fallingOntoPosition.x = BodyPosition(*this).x;
}

void PhysicsObject::RefreshFallingOntoPosition(Vec2 position, bool clearFallingOnto) {
    Stir();
    fallingOntoPosition = Vec2(position.x, GetGroundPosition());
    if (clearFallingOnto) ClearFallingOnto();
}

void PhysicsObject::ClearFallingOnto() {
    Stir();
    fallingOntoCollider.Reset();
    fallingOntoObject.Reset();
}

void PhysicsObject::SetRotation(float degrees) {
    Stir();
    Vec3 e = transform().localEulerAngles();
    e.z = degrees;
    transform().setLocalEulerAngles(e);
}

void PhysicsObject::AddForce(Vec2 force, ForceMode2D mode) {
    Stir();
    if (Rigidbody2D* b = rigidbody_.Get()) b->AddForce(force, mode);
}

Vec2 PhysicsObject::GetVelocity() const {
    if (const Rigidbody2D* b = rigidbody_.Get()) return b->velocity();
    return Vec2(0.0f);
}

// ---- PhysicsEngine

void PhysicsEngine::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("power", power, 1.0f);
    f("brakePower", brakePower, 1.0f);
    f("maxSpeed", maxSpeed, 1.0f);
    f("rigidbody", rigidbody);
    f("brake", brake, false);
    f("fullStop", fullStop, false);
    f.method("Brake", &PhysicsEngine::Brake);
    f.method("FullStop", &PhysicsEngine::FullStop);
    f.method("Accelerate", &PhysicsEngine::Accelerate);
}

void PhysicsEngine::Created() {
    if (!rigidbody) rigidbody.Reset(GetComponent<Rigidbody2D>());
}

namespace {
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    const Vec2 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}
}  // namespace

void PhysicsEngine::PhysicsStep() {
    Rigidbody2D* body = rigidbody.Get();
    const float dt = GameTime().fixedDeltaTime;
    if (body) {
        if (fullStop) body->setVelocity(Vec2(0.0f));
        else if (brake) body->setVelocity(MoveTowards(body->velocity(), Vec2(0.0f), brakePower * dt));
        else if (moveForward)
            body->setVelocity(MoveTowards(body->velocity(), Vec2(*moveForward ? maxSpeed : -maxSpeed, 0.0f), power * dt));
    }
    fullStop = false;
    brake = false;
    moveForward.reset();
}

// ---- PhysicsSettings

void PhysicsSettings::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("depth", depth, 1.0f);
}

void PhysicsSettings::Created() { SystemManager::Add<PhysicsSettings>(*this); }

void PhysicsSettings::Destroyed() { SystemManager::Remove<PhysicsSettings>(*this); }

ZELVO_REGISTER(PhysicsObject)
ZELVO_REGISTER(PhysicsEngine)
ZELVO_REGISTER(PhysicsSettings)

}  // namespace Zelvo::Core
