/*
 * Implements behaviours that place, turn or mirror a transform, relative to a target or to fixed
 * values. The continuous ones write the pose again in AfterUpdate, once the updates have moved
 * things; the others write it when enabled or when called. Pointing at a target and following one
 * skip the frame while the target handle is empty. Both aligning behaviours get their rotation
 * from UpTo, and TransformFollow works from offsets it measures in Created.
 */
#include "behaviours/TransformBehaviours.h"

#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(TransformAlign)
ZELVO_REGISTER(TransformAlignAxis)
ZELVO_REGISTER(TransformAttach)
ZELVO_REGISTER(TransformFlip)
ZELVO_REGISTER(TransformFollow)
ZELVO_REGISTER(TransformFollowAxis)
ZELVO_REGISTER(TransformOffset)

namespace {
constexpr float kTinyLength = 0.00001f;

// The shortest rotation that turns the world's up (0, 1, 0) into `direction`; none for a
// direction too short to have one.
Quat UpTo(const Vec3& direction) {
    const float length = glm::length(direction);
    if (length <= kTinyLength) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const Vec3 to = direction / length;
    const float cosine = glm::dot(up, to);
    // For a direction straight down the cross product vanishes and 1 + cosine is about 0, so the
    // quaternion below could not be normalized. A half turn about z gives the same direction and
    // stays in the drawing plane.
    if (cosine < -0.999999f) return glm::angleAxis(glm::pi<float>(), Vec3(0.0f, 0.0f, 1.0f));
    const Vec3 axis = glm::cross(up, to);
    // The cosine plus 1 and the cross product form the wanted quaternion up to a scale, so
    // normalizing is enough. For direction (1, 0, 0) the cosine is 0 and the axis (0, 0, -1),
    // which gives w 0.707 and z -0.707: a turn of -90 degrees.
    return glm::normalize(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}
}  // namespace

// ---- TransformAlign

void TransformAlign::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("inverse", inverse, false);
}

void TransformAlign::AfterUpdate() {
    Transform* t = target.Get();
    if (!t) return;
    const Vec3 d = inverse ? transform().position() - t->position() : t->position() - transform().position();
    transform().setRotation(UpTo(d));
}

// ---- TransformAlignAxis

void TransformAlignAxis::AfterUpdate() { transform().setRotation(UpTo(Vec3(0.0f, 1.0f, 0.0f))); }

// ---- TransformAttach

void TransformAttach::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("offset", offset, Vec2(0.0f));
    f("keepYUp", keepYUp, false);
    f("localRotation", localRotation, 0.0f);
}

void TransformAttach::Enabled() {
    Transform& own = transform();
    if (Transform* t = target.Get()) own.SetParent(t, true);
    // Comes after SetParent, because local values count from the new parent. Without a target the
    // present parent stays and the offset applies to that.
    own.setLocalPosition(Vec3(offset.x, offset.y, own.localPosition().z));
    own.setLocalRotation(QuatFromZ(localRotation));
    if (!keepYUp) world().Destroy(*this);
}

void TransformAttach::AfterUpdate() {
    if (!keepYUp) return;
    const float z = transform().eulerAngles().z;
    // An upright transform may read as just above 0 or just below 360 degrees, so both ends count
    // as upright. Only z is tested, but the reset clears x and y too.
    if (std::abs(z) < 1e-4f || std::abs(z - 360.0f) < 1e-4f) return;
    transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// ---- TransformFlip

void TransformFlip::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("horizontal", horizontal, false);
    f("offset", offset, 0.0f);
    f.method("Flip", &TransformFlip::Flip);
}

void TransformFlip::Flip() {
    Transform& t = transform();
    Vec3 scale = t.localScale();
    const int axis = horizontal ? 1 : 0;
    scale[axis] = -scale[axis];
    t.setLocalScale(scale);
    if (offset == 0.0f) return;
    Vec3 p = t.localPosition();
    // The scale already has its new sign here. With offset 2 and scale 1, the first flip gives -1
    // and moves by +2, the second gives 1 and moves by -2.
    p[axis] += scale[axis] >= 0.0f ? -offset : offset;
    t.setLocalPosition(p);
}

// ---- TransformFollow

void TransformFollow::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("onlyPosition", onlyPosition, false);
    f("snap", snap, false);
    f("positionOffset", positionOffset, Vec3(0.0f));
    f("rotationOffset", rotationOffset, Vec3(0.0f));
}

void TransformFollow::Created() {
    Transform* t = target.Get();
    if (!t) return;
    // With a target set, this replaces whatever the offsets held before; without one they stay as
    // they are.
    positionOffset = transform().position() - t->position();
    const Vec3 d = transform().eulerAngles() - t->eulerAngles();
    // Adding 360 first keeps fmod from returning a negative value: a difference of -90 becomes
    // 270, while 30 becomes 390 and then 30 again.
    for (int i = 0; i < 3; ++i) rotationOffset[i] = std::fmod(d[i] + 360.0f, 360.0f);
}

void TransformFollow::AfterUpdate() {
    Transform* t = target.Get();
    if (!t) return;
    // Snapping drops the position offset only; the rotation offset below still applies.
    transform().setPosition(snap ? t->position() : t->position() + positionOffset);
    if (!onlyPosition) transform().setEulerAngles(t->eulerAngles() + rotationOffset);
}

// ---- TransformFollowAxis

void TransformFollowAxis::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("followHorizontal", followHorizontal, true);
    f("target", target);
}

void TransformFollowAxis::AfterUpdate() {
    Transform* t = target.Get();
    if (!t) return;
    Vec3 p = transform().position();
    if (followHorizontal) p.x = t->position().x;
    else p.y = t->position().y;
    transform().setPosition(p);
}

// ---- TransformOffset

void TransformOffset::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("offset", offset, Vec3(0.0f));
}

// Runs at every enabling, so a local position changed in between goes back to the offset.
void TransformOffset::Enabled() { transform().setLocalPosition(offset); }

}  // namespace Zelvo::Core
