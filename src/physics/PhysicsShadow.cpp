/*
 * Places two kinds of shadow once the frame's updates are done, and lets a behaviour listen for
 * its physics object landing. One kind reads the ground point and height its physics object
 * already holds and scales against the active room's wall height. The other works from plain
 * transforms: it hides and returns with its caster, casts a ray down, then sets scale and
 * position. Created has to run first, since it captures the start scales and offsets that later
 * steps build on.
 */
#include "physics/PhysicsShadow.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

// ---- PhysicsShadow

void PhysicsShadow::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("physicsObject", physicsObject);
    f("onlyShowOnGround", onlyShowOnGround, true);
    f("showForFrozen", showForFrozen, true);
    f("offset", offset, Vec3(0.0f));
    f("minScale", minScale, Vec3(0.2f));
    f("maxScale", maxScale, Vec3(1.0f));
}

// The transform as placed is the full-size reference, so offset and scales loaded from fields are
// overwritten here.
void PhysicsShadow::Created() {
    renderer_.Reset(GetComponent<SpriteRenderer>());
    offset = transform().localPosition();
    maxScale = transform().localScale();
    minScale = 0.2f * maxScale;
}

void PhysicsShadow::Enabled() { Refresh(); }

void PhysicsShadow::AfterUpdate() {
    Refresh();
    // While its object rests (asleep and still) nothing the shadow shows can change until that
    // object, the shadow's own object, the room or what the object stands on changes.
    PhysicsObject* obj = physicsObject.Get();
    PhysicsRoom* room = PhysicsRoom::Active();
    if (!obj || !room || !obj->IsResting(kStepPhysics)) return;
    if (Type() && Type()->afterUpdateFrom != typeid(PhysicsShadow)) return;  // a subclass's own step
    Rest(kStepAfterUpdate);
    WakeOnChange(sceneObject());
    WakeOnChange(obj->sceneObject());
    WakeOnChange(room->sceneObject());
    if (Collider2D* c = obj->fallingOntoCollider.Get()) WakeOnChange(c->sceneObject());
}

bool PhysicsShadow::IsShown() const {
    if (const SpriteRenderer* r = renderer_.Get()) return r->enabled();
    return shown_;
}

void PhysicsShadow::Refresh() {
    const PhysicsObject* obj = physicsObject.Get();
    if (!obj) return;
    const bool visible = (showForFrozen || !obj->isFrozen) && (!onlyShowOnGround || !obj->fallingOntoCollider);
    if (SpriteRenderer* r = renderer_.Get()) {
        if (r->enabled() != visible) r->setEnabled(visible);
    }
    shown_ = visible;
    if (visible) UpdatePlacement();
}

void PhysicsShadow::UpdatePlacement() {
    const PhysicsObject* obj = physicsObject.Get();
    const PhysicsRoom* room = PhysicsRoom::Active();
    if (!obj || !room) return;  // keeps its last placement
    const Vec2 ground = obj->fallingOntoPosition;
    // Offset x and y shift the ground point, while offset z is used as the world z itself,
    // whatever the ground.
    transform().setPosition(Vec3(ground.x + offset.x, ground.y + offset.y, offset.z));
    // Flat on the ground whatever its object does (a watering can tips to pour).
    transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float wall = room->GetWallHeight();
    // Runs from 0 on the floor to 1 at wall height. With a wall of 10 and a height of 5, t is 0.5
    // and the scale is 1 + (0.2 - 1) * 0.5 = 0.6 of full size. A wall of 0 gives full size instead
    // of a division by zero.
    const float t = wall > 0.0f ? std::clamp(obj->height / wall, 0.0f, 1.0f) : 0.0f;
    transform().setLocalScale(maxScale + (minScale - maxScale) * t);
}

// ---- Shadow

void Shadow::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("caster", caster);
    f("anchor", anchor);
    f("minScale", minScale, 0.1f);
    f("maxDistance", maxDistance, 5.0f);
    f("canFollowGround", canFollowGround, true);
    f("isRotationBased", isRotationBased, false);
    f("rotationScaleFactor", rotationScaleFactor, 0.0f);
    f("casterOffset", casterOffset, 0.0f);
}

void Shadow::Created() {
    if (!caster) throw GameError("Caster can't be null! Object: " + sceneObject().name);
    if (!anchor) anchor = caster;
    renderer_.Reset(GetComponent<SpriteRenderer>());
    casterGo_.Reset(&caster->sceneObject());
    startScale = transform().localScale();
    baseScale_ = startScale;
    const Vec3 a = anchor->position(), own = transform().position();
    startPositionY = canFollowGround ? a.y : own.y;
    startDistance = Vec2(own.x - a.x, own.y - a.y);
    layerMask = Physics2D::GetMask({"Ground"});
    lastFramePosition = caster->position();

    if (auto* selectable = caster->sceneObject().GetComponent<SelectableContent>()) {
        selectable_.Reset(selectable);
        selectListener_ = selectable->onSelectChange.AddListener([this](bool selected) {
            if (selected) {
                // Takes back the jump that picking up gives the caster: raised from y 2 to y 3, it
                // gets an offset of 2 - 3 = -1, so the measured height stays as it was. This
                // relies on lastFramePosition being stored at the end of an update.
                if (const Transform* c = caster.Get()) casterOffset = lastFramePosition.y - c->position().y;
            } else {
                casterOffset = 0.0f;
            }
        });
    }
}

void Shadow::Destroyed() {
    // The listener captures this, so it must leave the selectable before the shadow is gone.
    if (SelectableContent* s = selectable_.Get()) s->onSelectChange.RemoveListener(selectListener_);
}

void Shadow::AfterUpdate() {
    const Transform* c = caster.Get();
    const Transform* a = anchor.Get();
    SceneObject* go = casterGo_.Get();
    if (!c || !a || !go) return;
    SpriteRenderer* r = renderer_.Get();
    if (!go->activeInHierarchy()) {
        if (r && r->enabled()) {
            // The flag records that the hiding was done here, so a renderer switched off by
            // something else stays off when the caster returns.
            r->setEnabled(false);
            hiddenWithCaster_ = true;
        }
        return;
    }
    if (hiddenWithCaster_) {
        if (r) r->setEnabled(true);
        hiddenWithCaster_ = false;
    }

    const Vec3 anchorPos = a->position();
    const float originX = anchorPos.x + startDistance.x;
    float originY;
    float m = 1.0f;
    if (isRotationBased) {
        originY = (c->position() + a->localPosition()).y;
        // Folds the tilt into 0 to 180 so that both directions shrink alike: -90 becomes 270, then
        // 90. With a rotationScaleFactor of 1, m is then 1 - 0.0056 * 90 = 0.496.
        float angle = std::fmod(c->eulerAngles().z, 360.0f);
        if (angle < 0.0f) angle += 360.0f;
        if (angle > 180.0f) angle = 360.0f - angle;
        m = 1.0f - 0.0056f * rotationScaleFactor * angle;
    } else {
        originY = anchorPos.y + startDistance.y + casterOffset;
    }
    const float heightOf = anchorPos.y + startDistance.y + casterOffset;

    // Without ground the last scale is kept (before the tilt factor, which is applied once).
    Vec3 scale = baseScale_;
    Vec3 here = transform().position();
    float shadowY = originY, shadowZ = here.z;
    if (canFollowGround) {
        const Vec2 origin(originX, originY);
        const int n = Physics2D::Raycast(origin, Vec2(0, -1), hits_, 15.0f, QueryFilter(layerMask));
        const RaycastHit2D* ground = nullptr;
        // The first hit counts at once if its object carries Ground; otherwise the first one whose
        // collider does not contain the ray's origin does. hits_ holds two, so no further collider
        // is considered.
        if (n > 0 && hits_[0].collider->sceneObject().GetComponent<Ground>()) ground = &hits_[0];
        for (int i = 0; !ground && i < n; ++i)
            if (!hits_[i].collider->OverlapPoint(origin)) ground = &hits_[i];
        // A hit at distance 0 is treated like no hit: the shadow stays at the origin's height and
        // keeps its last scale.
        if (ground && ground->distance > 0.0f) {
            shadowY = ground->point.y;
            shadowZ = 0.0f;
            // With maxDistance 5 and minScale 0.1, a height of 2.5 gives t = 0.5 and 1 + (0.1 - 1)
            // * 0.5 = 0.55 of the start scale.
            const float t = maxDistance > 0.0f ? std::clamp((heightOf - ground->point.y) / maxDistance, 0.0f, 1.0f) : 1.0f;
            scale = startScale * (1.0f + (minScale - 1.0f) * t);
        }
    } else {
        shadowY = startPositionY;
        const float t = maxDistance > 0.0f ? std::clamp((heightOf - startPositionY) / maxDistance, 0.0f, 1.0f) : 1.0f;
        scale = startScale * (1.0f + (minScale - 1.0f) * t);
    }
    baseScale_ = scale;
    transform().setLocalScale(scale * m);
    transform().setPosition(Vec3(originX, shadowY, shadowZ));
    lastFramePosition = c->position();
}

// ---- PhysicsObjectOnFloor

void PhysicsObjectOnFloor::Created() {
    if (!obj) obj.Reset(GetComponent<PhysicsObject>());
}

void PhysicsObjectOnFloor::Enabled() {
    PhysicsObject* o = obj.Get();
    if (!o) return;
    // Remembers which object holds the listener, as obj may point elsewhere by the time Disabled
    // removes it.
    listeningTo_.Reset(o);
    listener_ = o->AddOnHitGroundCallback([this](bool hitObject) { OnHitGround(hitObject); });
}

void PhysicsObjectOnFloor::Disabled() {
    if (PhysicsObject* o = listeningTo_.Get()) o->RemoveHitGroundCallback(listener_);
    listeningTo_.Reset();
}

ZELVO_REGISTER(PhysicsShadow)
ZELVO_REGISTER(Shadow)

}  // namespace Zelvo::Core
