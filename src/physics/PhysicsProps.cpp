/*
 * Lets props act on the physics objects that touch them, next to a few effects that run on their
 * own. Trigger callbacks resolve a collider to its physics object. The belt and the held-item
 * disabler then only note the arrival in a list and do the rest in their per-frame update, while
 * the parenter starts a routine that polls until the object has settled. Lists and routines keep
 * handles, which read null once an object is destroyed, so each one is checked again before use.
 */
#include "physics/PhysicsProps.h"

#include <algorithm>
#include <cmath>

#include "foundation/ExtensionMethods.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

namespace {

// The collider's own object is tried first, then the object of its rigid body, so a child collider
// still leads to the physics object that owns the body.
PhysicsObject* PhysicsObjectOf(const Collider2D& c) {
    if (auto* po = c.sceneObject().GetComponent<PhysicsObject>()) return po;
    if (Rigidbody2D* body = c.attachedRigidbody()) return body->sceneObject().GetComponent<PhysicsObject>();
    return nullptr;
}

bool Holds(const std::vector<Handle<PhysicsObject>>& list, const PhysicsObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const Handle<PhysicsObject>& h) { return h.Get() == o; });
}

// With a null `o` this drops every handle whose object is gone, which CheckLeaving relies on for
// destroyed entries.
void Erase(std::vector<Handle<PhysicsObject>>& list, const PhysicsObject* o) {
    std::erase_if(list, [o](const Handle<PhysicsObject>& h) { return h.Get() == o; });
}

}  // namespace

// ---- PhysicsConveyor

void PhysicsConveyor::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("speed", speed, 1.0f);
    f("exitPush", exitPush, Vec2(0.0f));
    f("collider", collider);
    f("objects", objects);
    f("movingObjects", movingObjects);
}

void PhysicsConveyor::Created() {
    if (!collider) collider.Reset(GetComponent<Collider2D>());
}

void PhysicsConveyor::TriggerEnter(Collider2D& other) {
    PhysicsObject* o = PhysicsObjectOf(other);
    // An object with several colliders can enter more than once; being in either list already, it
    // is not counted again.
    if (!o || Holds(objects, o) || Holds(movingObjects, o)) return;
    objects.emplace_back(o);
    // With A and B waiting, C makes three: A moves over to movingObjects and B and C wait. D then
    // starts B.
    if (objects.size() >= 3) {
        movingObjects.push_back(objects.front());
        objects.erase(objects.begin());
    }
}

// Polls bounds instead of waiting for a trigger exit, so an object that was destroyed or has lost
// its collider is dropped too. Without a belt collider nothing is dropped.
void PhysicsConveyor::CheckLeaving(std::vector<Handle<PhysicsObject>>& list) {
    const Collider2D* belt = collider.Get();
    if (!belt) return;
    for (const Handle<PhysicsObject>& h : list) {
        PhysicsObject* o = h.Get();
        const Collider2D* c = o ? o->collider() : nullptr;
        if (c && ExtensionMethods::Intersects2D(c->bounds(), belt->bounds())) continue;
        // Gone from the belt (or destroyed): forget it, and let it go if the belt held it.
        Erase(objects, o);
        Erase(movingObjects, o);
        std::erase_if(objects, [](const Handle<PhysicsObject>& x) { return !x; });
        std::erase_if(movingObjects, [](const Handle<PhysicsObject>& x) { return !x; });
        // An item held by someone else keeps its controller and gets no push; only the belt's own
        // hold is ended here.
        if (o && o->IsController(sceneObject())) {
            // Release comes before the push: it clears the velocity and turns the body dynamic
            // again, so an impulse given earlier would be lost.
            o->ReleaseControl(sceneObject(), true, true);
            if (exitPush != Vec2(0.0f)) o->AddForce(exitPush, ForceMode2D::Impulse);
        }
        // The erasures above invalidate the loop's iterators, so the loop must not go on after
        // them.
        return;  // at most one per list and frame
    }
}

void PhysicsConveyor::EveryFrame() {
    CheckLeaving(objects);
    CheckLeaving(movingObjects);
    const float dt = GameTime().deltaTime;
    // Iterates over a copy, so the loop stays valid if movingObjects changes during the calls
    // below.
    const auto carried = movingObjects;
    for (const Handle<PhysicsObject>& h : carried) {
        PhysicsObject* o = h.Get();
        if (!o) continue;
        if (o->GetVelocity().y > 0.0f) continue;  // jumping
        // Something else, such as the finger, has the item: it stays listed, and the belt picks it
        // up again once it is free.
        if (o->isRemoteControlled() && !o->IsController(sceneObject())) continue;
        if (!o->isRemoteControlled()) o->TakeControl(sceneObject(), false, true);
        // Move adds up until the next physics step, so several frames between two steps still
        // carry the item the full distance.
        o->Move(Vec2(speed * dt, 0.0f));
    }
}

// ---- PhysicsParenter

void PhysicsParenter::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("parent", parent);
    f("waitWhileRemoteControlled", waitWhileRemoteControlled, true);
    f("allowRemoteControlledBy", allowRemoteControlledBy);
    f("resetToRootOnLeave", resetToRootOnLeave, false);
    f("ignoreCharacters", ignoreCharacters, true);
}

void PhysicsParenter::TriggerEnter(Collider2D& other) {
    PhysicsObject* o = PhysicsObjectOf(other);
    if (!o || o->collider() == parent.Get() || (ignoreCharacters && o->IsCharacter())) return;
    // A repeated enter restarts the wait, so two routines never wait for the same object.
    if (auto it = routines_.find(o); it != routines_.end()) it->second.Stop();
    routines_[o] = StartRoutine(Parenting(Handle<PhysicsObject>(o)));
}

Routine PhysicsParenter::Parenting(Handle<PhysicsObject> obj) {
    for (;;) {
        PhysicsObject* o = obj.Get();
        if (!o) co_return;
        const SceneObject* by = o->controller.Get();
        const bool waitForController =
            waitWhileRemoteControlled && by && by != allowRemoteControlledBy.Get();
        // Checked once a frame: the object must have stopped falling, and any controller other
        // than the allowed one must have let go.
        if (!o->isFalling() && !waitForController) break;
        co_await NextFrame();
    }
    PhysicsObject* o = obj.Get();
    if (!o) co_return;
    // The object may have come to rest on something else inside the area; only one that landed on
    // `parent` itself is attached.
    if (Collider2D* p = parent.Get(); p && o->fallingOntoCollider.Get() == p)
        o->transform().SetParent(&p->transform(), true);
    routines_.erase(o);
}

void PhysicsParenter::TriggerLeave(Collider2D& other) {
    PhysicsObject* o = PhysicsObjectOf(other);
    if (!o) return;
    auto it = routines_.find(o);
    if (it == routines_.end()) return;
    it->second.Stop();
    routines_.erase(it);
    if (resetToRootOnLeave) {
        const Collider2D* p = parent.Get();
        if (p && o->transform().parent() == &p->transform()) o->transform().SetParent(o->transform().root(), true);
    }
}

// ---- PhysicsWheel

void PhysicsWheel::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("belongsTo", belongsTo);
    f("radius", radius, 1.0f);
    f("lastRotation", lastRotation, 0.0f);
}

void PhysicsWheel::Created() {
    lastPosition = transform().position();
    // Worked out once, so a radius changed later has no effect on the turn.
    circumference = radius * 6.2831855f;
}

void PhysicsWheel::AfterUpdate() {
    const PhysicsObject* vehicle = belongsTo.Get();
    // lastPosition is not updated while frozen or lifted, so the next turn covers the whole move
    // since then unless RefreshLastPosition is called first.
    if (vehicle && (vehicle->isFrozen || vehicle->height > 0.0f)) return;
    const Vec3 now = transform().position();
    const Vec3 d = lastPosition - now;
    const float distance = glm::length(d);
    const Transform* p = transform().parent();
    const Vec3 right = p ? p->right() : Vec3(1, 0, 0);
    // `d` points backwards, from the new position to the old, so moving right gives a negative,
    // clockwise turn. With radius 0.5 (circumference about 3.14), 0.785 units to the right turn
    // the wheel by -90 degrees.
    const float sign = glm::dot(d, right) > 0.0f ? 1.0f : -1.0f;
    const float turn = circumference > 0.0f ? sign * distance / circumference * 360.0f : 0.0f;
    if (distance > 0.0f) transform().setLocalRotation(transform().localRotation() * QuatFromZ(turn));
    lastRotation = distance > 0.0f ? turn : 0.0f;
    lastPosition = now;
}

// ---- Disablers

void TriggerObjectDisabler::HandleEnter(Collider2D& other) { other.sceneObject().SetActive(false); }

void PhysicsTriggerObjectDisabler::Describe(Fields& f) {
    TriggerObjectDisabler::Describe(f);
    f("objects", objects);
}

void PhysicsTriggerObjectDisabler::HandleEnter(Collider2D& other) {
    PhysicsObject* o = PhysicsObjectOf(other);
    // Held items are only noted; anything else, including colliders without a physics object, is
    // deactivated at once.
    if (o && o->isRemoteControlled()) {
        if (!Holds(objects, o)) objects.emplace_back(o);
        return;
    }
    TriggerObjectDisabler::HandleEnter(other);
}

void PhysicsTriggerObjectDisabler::TriggerLeave(Collider2D& other) {
    if (PhysicsObject* o = PhysicsObjectOf(other)) Erase(objects, o);
}

void PhysicsTriggerObjectDisabler::EveryFrame() {
    // Dead handles go first, because the loop below uses each pointer without a null check.
    std::erase_if(objects, [](const Handle<PhysicsObject>& h) { return !h; });
    for (const Handle<PhysicsObject>& h : objects) {
        PhysicsObject* o = h.Get();
        if (o->isSleeping || !o->isRemoteControlled()) {
            Erase(objects, o);
            o->sceneObject().SetActive(false);
            return;  // one per frame
        }
    }
}

// ---- ColliderTunnel

void ColliderTunnel::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("tunnelEvent", tunnelEvent);
}

// ---- Teleport

void Teleport::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("emitSource", emitSource);
    f("particles", particles);
    f("emitCount", emitCount, 10);
    f("hiddenDuration", hiddenDuration, 0.5f);
    // The cast picks the one-argument overload, as the name Perform alone is ambiguous.
    f.method("Perform", static_cast<void (Teleport::*)(bool)>(&Teleport::Perform));
}

void Teleport::Perform(std::optional<Vec3> position, float delay, bool onlyShow, std::function<void()> onDone) {
    StartRoutine(Run(position, delay, onlyShow, std::move(onDone)));
}

void Teleport::Puff() {
    ParticleSystem* p = particles.Get();
    if (!p) return;
    if (const Transform* at = emitSource.Get()) p->transform().setPosition(at->position());
    p->Emit(emitCount);
}

Routine Teleport::Run(std::optional<Vec3> position, float delay, bool onlyShow, std::function<void()> onDone) {
    if (delay > 0.0f) co_await Seconds(delay);
    SceneObject* t = target.Get();
    if (!t) co_return;
    // Read after the delay and before the target is parked far below, so without a given position
    // it reappears where it stood at that moment.
    const Vec3 destination = position ? *position : t->transform().position();
    t->SetActive(false);
    if (!onlyShow) {
        Puff();
        co_await Seconds(hiddenDuration);
    }
    Puff();
    co_await Seconds(0.1f);
    if (!(t = target.Get())) co_return;
    // The target is switched on far out of view and spends one frame there before it is moved to
    // its destination.
    t->transform().setPosition(Vec3(0.0f, -10000.0f, 0.0f));
    t->SetActive(true);
    co_await NextFrame();
    // The target may have been destroyed during the wait, so it is fetched again; in that case
    // onDone is not called.
    if (!(t = target.Get())) co_return;
    t->transform().setPosition(destination);
    if (onDone) onDone();
}

// ---- Elastic

void Elastic::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("stuckScale", stuckScale, 0.9f);
    f("stuckTime", stuckTime, 0.5f);
    f("stuckEaseType", stuckEaseType, Ease::Unset);
    f("releaseTime", releaseTime, 0.5f);
    f("releaseEaseType", releaseEaseType, Ease::Unset);
    f("hasAnimated", hasAnimated, false);
}

void Elastic::Enabled() {
    if (hasAnimated) return;
    // Set before the tween starts, so disabling and enabling again midway does not start a second
    // squash.
    hasAnimated = true;
    Handle<Transform> self(&transform());
    const float back = releaseTime;
    const Ease backEase = releaseEaseType;
    // The callback captures a handle and copies of the settings rather than `this`, so it does not
    // depend on this component still existing. The spring back ends at scale 1, whatever the scale
    // was before.
    Tweens::ScaleLocal(transform(), stuckScale, stuckTime).SetEase(stuckEaseType).OnComplete([self, back, backEase] {
        if (Transform* t = self.Get()) Tweens::ScaleLocal(*t, 1.0f, back).SetEase(backEase);
    });
}

ZELVO_REGISTER(PhysicsConveyor)
ZELVO_REGISTER(PhysicsParenter)
ZELVO_REGISTER(PhysicsWheel)
ZELVO_REGISTER(TriggerObjectDisabler)
ZELVO_REGISTER(PhysicsTriggerObjectDisabler)
ZELVO_REGISTER(TriggerTunnel)
ZELVO_REGISTER(ColliderTunnel)
ZELVO_REGISTER(Teleport)
ZELVO_REGISTER(Elastic)

}  // namespace Zelvo::Core
