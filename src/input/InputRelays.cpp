/*
 * Passes touches from one object on to another and turns the place of a dragged handle into a
 * number. A tunnel settles on a target when created or while running, caches that object's
 * transform and collider, and at touch-down hands the touch over through the input manager. The
 * slider instead gets its drag steps from SelectableContent's selection loop. EasySelectionAdapt
 * runs once and leaves behind a child whose tunnel does the work from then on.
 */
#include "input/InputRelays.h"

#include <algorithm>
#include <cmath>

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(InputTunnel)
ZELVO_REGISTER(InputSlider)
ZELVO_REGISTER(InputTrigger)
ZELVO_REGISTER(MenuWorldButton)
ZELVO_REGISTER(EasySelectionAdapt)

// ---- InputTunnel

void InputTunnel::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("findType", findType, ETargetFind::Default);
    f("target", target);
    f("invokeTouchCallbacks", invokeTouchCallbacks, false);
    f.method("ClearTarget", &InputTunnel::ClearTarget);
}

void InputTunnel::Created() {
    if (!target) {
        if (findType == ETargetFind::ChildInit) {
            if (!FindChild()) Log::Error("NO CHILD FOUND!");
        } else if (findType == ETargetFind::Default) {
            target = sceneObject().parent();
        }
    }
    // A target set in content wins over findType, but its transform and collider still have to be
    // cached here.
    TakeTarget(target.Get());
}

void InputTunnel::EveryFrame() {
    if (findType != ETargetFind::ChildUpdate) {
        // Only a tunnel that looks for its child every frame has anything to do here.
        if (Type() && Type()->everyFrameFrom == typeid(InputTunnel)) Rest(kStepEveryFrame);
        return;
    }
    // A target that moves out of the tunnel is cleared in one frame and replaced in the next. One
    // that stays below it is kept, even when it is no longer the first child.
    if (!target) {
        FindChild();
        TakeTarget(target.Get());
    } else if (Transform* t = targetTransform_.Get(); !t || t == &transform() || !t->IsChildOf(transform())) {
        ClearTarget();
    }
}

void InputTunnel::OnTouchDown() {
    Collider2D* c = targetCollider_.Get();
    SceneObject* to = target.Get();
    // SetIsSelectable(false) on the target disables its collider, so this check closes the tunnel
    // as well.
    if (!c || !to || !c->isActiveAndEnabled()) return;
    InputManager::SetMainHitAndSelectObject(to, invokeTouchCallbacks);
}

// Sets only `target`; the caller must follow with TakeTarget, as OnTouchDown ignores a target
// without a cached collider.
SceneObject* InputTunnel::FindChild() {
    if (transform().childCount() == 0) return nullptr;
    target = &transform().GetChild(0)->sceneObject();
    return target.Get();
}

// With ChildUpdate the next frame looks for a child again; with the other find types nothing here
// refills the target.
void InputTunnel::ClearTarget() {
    target.Reset();
    targetTransform_.Reset();
    targetCollider_.Reset();
}

void InputTunnel::TakeTarget(SceneObject* o) {
    targetTransform_ = o ? &o->transform() : nullptr;
    targetCollider_ = o ? o->GetComponent<Collider2D>() : nullptr;
}

// ---- InputSlider

void InputSlider::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("min", min, 0.0f);
    f("max", max, 1.0f);
    f("start", start, 0.5f);
    f("round", round, true);
    f("handle", handle);
    f("handleStart", handleStart, 0.0f);
    f("handleRange", handleRange, 1.0f);
    f("onUpdate", onUpdate);
}

void InputSlider::Created() {
    SelectableContent::Created();
    if (!handle) handle = &transform();
    Vec3 p = handle->localPosition();
    p.x = handleStart + handleRange * start;
    handle->setLocalPosition(p);
    // The value at the start place (the start fraction itself for the default range).
    onUpdate.Invoke(GetDelta(p.x));
}

void InputSlider::OnTouchDrag(Vec2 delta) {
    Transform* h = handle.Get();
    if (!h) return;
    Vec3 p = h->localPosition();
    const float oldValue = GetDelta(p.x);
    // handleRange may be negative, and clamp needs its bounds in order: start 2 with range -3
    // gives -1 to 2.
    const float lo = std::min(handleStart, handleStart + handleRange);
    const float hi = std::max(handleStart, handleStart + handleRange);
    p.x = std::clamp(p.x + delta.x, lo, hi);
    h->setLocalPosition(p);
    const float newValue = GetDelta(p.x);
    // Compares rounded values: with the defaults, a move from 0.5 to 0.53 reports nothing, one to
    // 0.56 reports 0.6.
    if (newValue != oldValue) onUpdate.Invoke(newValue);
}

float InputSlider::GetDelta(float position) const {
    // A zero range would divide by zero, so it reads as `min`. With start 2 and range -3, position
    // -1 gives t = 1, which is `max`.
    const float t = handleRange != 0.0f ? std::clamp((position - handleStart) / handleRange, 0.0f, 1.0f) : 0.0f;
    float value = min + (max - min) * t;
    // nearbyint rounds halves to the even neighbour (the default rounding mode).
    if (round) value = std::nearbyint(value * 10.0f) / 10.0f;
    return value;
}

// ---- Trigger and button

void InputTrigger::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("triggerEvent", triggerEvent);
}

void MenuWorldButton::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("onClickEvent", onClickEvent);
}

// ---- EasySelectionAdapt

void EasySelectionAdapt::Created() {
    SceneObject& self = sceneObject();
    if (!self.GetComponentInChildren<InputTunnel>(true)) {
        Collider2D* collider = self.GetComponent<Collider2D>();
        if (!collider) {
            Log::Error("Can't setup easy selection without a collider!");
        } else {
            const Bounds b = collider->bounds();
            const Vec3 own = transform().position();
            SceneObject& helper = world().CreateObject("InputHelper", &transform());
            helper.setLayer(self.layer());  // found by the same hit mask as the object
            helper.transform().setLocalPosition({0.0f, 0.0f, -1.0f});
            helper.transform().setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
            auto* circle = helper.AddComponent<CircleCollider2D>();
            circle->setIsTrigger(true);
            circle->setOffset({b.center.x - own.x, b.center.y - own.y});
            const Vec3 size = b.Size();
            // The shorter side decides: a 2 by 1 box gets 0.625, while 0.4 by 0.6 would give 0.25
            // and is raised to 0.5.
            circle->setRadius(std::max(kRadiusFactor * std::min(size.x, size.y), kMinRadius));
            // Its default findType targets the helper's parent, so the helper must be created
            // under this object.
            helper.AddComponent<InputTunnel>();
        }
    }
    world().Destroy(*this);
}

}  // namespace Zelvo::Core
