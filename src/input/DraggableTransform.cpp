/*
 * Moves an object by the drag deltas it is given and, for selectable items, tilts it on touch and
 * sends it home on release. Drag steps count only between the select callback that sets readiness
 * and the next touch or deselect that clears it. The item layer saves a local position and z
 * rotation as its home, then runs a move tween and a rotation routine towards them. Each new touch
 * stops both, so a grab can interrupt a return halfway.
 */
#include "input/DraggableTransform.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DraggableTransform)
ZELVO_REGISTER(SelectableItem)

// ---- DraggableTransform

void DraggableTransform::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("clearRotationOnSelect", clearRotationOnSelect, false);
    f("parentToRootOnSelect", parentToRootOnSelect, false);
    f("reparentOnDeselect", reparentOnDeselect, false);
}

void DraggableTransform::Created() {
    startParent_ = transform().parent();
    SelectableContent::Created();
    RegisterOnSelectCallback(
        [this](bool selected) {
            isReady_ = selected;
            return true;
        },
        kReadyPriority);
}

void DraggableTransform::OnTouch() {
    isReady_ = false;  // the readiness callback sets it at the end of the select
    if (clearRotationOnSelect) transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (parentToRootOnSelect) {
        Transform* root = transform().root();
        // Skipped when the object is its own root, since it can't become its own parent.
        if (root && root != &transform()) transform().SetParent(root, true);
    }
}

void DraggableTransform::OnTouchLeave(bool) {
    if (reparentOnDeselect) transform().SetParent(startParent_.Get(), true);
}

void DraggableTransform::OnTouchDrag(Vec2 delta) {
    // A NaN or infinite delta added to the position would stay in it through every later drag
    // step.
    if (!isReady_ || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    transform().setPosition(transform().position() + Vec3(delta.x, delta.y, 0.0f));
}

// ---- SelectableItem

void SelectableItem::Describe(Fields& f) {
    DraggableTransform::Describe(f);
    f("onState", onState);
    f("onReturnItem", onReturnItem);
    f("selectedRotation", selectedRotation, 0.0f);
    f("selectedAnimDuration", selectedAnimDuration, 0.15f);
    f("returnSpeed", returnSpeed, 50.0f);
    f("returnAnimEaseType", returnAnimEaseType, Ease::InOutSine);
    f.method("RefreshStartValues", &SelectableItem::RefreshStartValues);
    f.method("Return", &SelectableItem::Return);
}

void SelectableItem::Created() {
    DraggableTransform::Created();
    RefreshStartValues();
}

void SelectableItem::RefreshStartValues() {
    // Local values, so they hold only under the parent the object has at this moment.
    startPosition_ = transform().localPosition();
    startRotation_ = transform().localEulerAngles().z;
}

void SelectableItem::OnTouch() {
    onState.Invoke(true);
    DraggableTransform::OnTouch();
    // Left running, the return would keep pulling the item home during the hold and report
    // onState(false) on arrival.
    StopReturnTween();
    StopRotateTween();
    RotateTo(selectedRotation, selectedAnimDuration);
}

void SelectableItem::OnTouchLeave(bool wasTouching) {
    // Runs first because it may restore the start parent, and Return() measures and moves in that
    // parent's local space.
    DraggableTransform::OnTouchLeave(wasTouching);
    StopRotateTween();
    Return(true);
}

void SelectableItem::Return(bool animate) {
    Transform& t = transform();
    t.setLocalScale(Vec3(1.0f));
    if (animate) {
        // A local distance of 10 at speed 50 gives 0.2 seconds; a speed of 0 or less gives 0 and
        // takes the immediate path below.
        const float duration =
            returnSpeed > 0.0f ? glm::distance(t.localPosition(), startPosition_) / returnSpeed : 0.0f;
        if (duration > 0.0f && sceneObject().activeInHierarchy()) {
            RotateTo(startRotation_, duration);
            StopReturnTween();
            returnTween_ = Tweens::MoveLocal(t, startPosition_, duration)
                               .SetEase(returnAnimEaseType)
                               .OnComplete([this] {
                                   onState.Invoke(false);
                                   // Dropped before ReturnItem(), so a new return started from
                                   // there keeps its handle.
                                   returnTween_ = Tween();
                                   ReturnItem();
                               });
            return;
        }
    }
    // Both must stop before the values are set, or their next step would overwrite them.
    StopReturnTween();
    StopRotateTween();
    t.setLocalPosition(startPosition_);
    t.setLocalEulerAngles(Vec3(0.0f, 0.0f, startRotation_));
    onState.Invoke(false);
    ReturnItem();
}

void SelectableItem::RotateTo(float angle, float duration) {
    StopRotateTween();
    // This also keeps a zero duration away from the division in RotateRoutine().
    if (!isActiveAndEnabled() || duration <= 0.0f) {
        // Nothing to animate: land on the angle at once, as the routine's last step would.
        transform().setEulerAngles(Vec3(0.0f, 0.0f, angle));
        return;
    }
    rotateRoutine_ = StartRoutine(RotateRoutine(angle, duration));
}

Routine SelectableItem::RotateRoutine(float angle, float duration) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330 below. With start 350 and angle 10,
    // the target then becomes 370, a turn of 20 degrees instead of 340.
    float start = std::fmod(transform().localEulerAngles().z, 360.0f);
    if (start < 0.0f) start += 360.0f;
    // Take the short way round: move the target by a whole turn toward the start.
    if (std::abs(angle - start) > 180.0f) angle += angle > start ? -360.0f : 360.0f;
    const float step = 1.0f / duration;
    float progress = 0.0f;
    // Progress may overshoot: at 0.5 seconds and 0.2 per frame it runs 0.4, 0.8, 1.2, and the
    // clamp makes the last step land exactly on the angle.
    while (progress <= 1.0f) {
        progress += GameTime().deltaTime * step;
        const float z = start + (angle - start) * std::clamp(progress, 0.0f, 1.0f);
        transform().setEulerAngles(Vec3(0.0f, 0.0f, z));
        co_await NextFrame();
    }
}

void SelectableItem::StopReturnTween() {
    returnTween_.Kill();
    returnTween_ = Tween();
}

void SelectableItem::StopRotateTween() {
    rotateRoutine_.Stop();
    rotateRoutine_ = RoutineHandle();
}

}  // namespace Zelvo::Core
