/*
 * Plays a sweep for quick drag steps and brings the broom home when the finger lets go.
 * OnTouchDrag marks it as moving, AfterUpdate waits for the touch to end and calls Return, and the
 * position tween calls Rest on completion. From Return to Rest the resting place's scene object
 * controls the physics object; OnTouch can cut this short and must then end both tweens and that
 * control.
 */
#include "venues/street/Broom.h"

#include "input/InputManager.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::InputManager;
using Core::PhysicsObject;

ZELVO_REGISTER(Broom)

void Broom::Describe(Fields& f) {
    PhysicsDraggable::Describe(f);
    f("animator", animator);
    f("playAnimationAtMinSpeed", playAnimationAtMinSpeed, 1.0f);
    f("broomEdge", broomEdge);
    f("returnNode", returnNode);
    f("returnTime", returnTime, 2.0f);
    f("returnEaseType", returnEaseType, Ease::InOutSine);
    f("isMoving", isMoving, false);
}

void Broom::Created() {
    PhysicsDraggable::Created();
    if (!animator) animator.Reset(GetComponent<Animator>());
}

// Normalized time reaches 1 when the clip has played through once, so a finished stroke no longer
// blocks the next.
bool Broom::IsStroking() const {
    const Animator* a = animator.Get();
    if (!a) return false;
    const AnimatorStateInfo info = a->GetCurrentStateInfo(0);
    return (info.shortNameHash == animationLeftHash || info.shortNameHash == animationRightHash) &&
           info.normalizedTime < 1.0f;
}

void Broom::OnTouch() {
    // Caught on its way back: the finger has it now.
    if (IsReturning()) {
        // Both tweens must stop, or they would go on moving and turning the broom under the
        // finger.
        returnTween_.Kill();
        rotateTween_.Kill();
        PhysicsObject* o = physicsObject.Get();
        if (Transform* home = returnNode.Get(); o && home && o->IsController(home->sceneObject()))
            o->ReleaseControl(home->sceneObject(), true, false);
    }
    PhysicsDraggable::OnTouch();
}

void Broom::OnTouchDrag(Vec2 delta) {
    PhysicsDraggable::OnTouchDrag(delta);
    // Set ahead of the checks below, so a drag too slow for a stroke still ends in a return.
    isMoving = true;
    const PhysicsObject* o = physicsObject.Get();
    Animator* a = animator.Get();
    // With a minimum of 1, a step of (0.6, 0.7) is about 0.92 long and plays nothing; (1.2, 0)
    // plays right, and a purely vertical step of 1.2 plays left.
    if (!o || !a || !o->isGrounded() || glm::length(delta) < playAnimationAtMinSpeed || IsStroking()) return;
    a->Play(delta.x > 0.0f ? animationRightHash : animationLeftHash, 0, 0.0f);
}

void Broom::AfterUpdate() {
    PhysicsDraggable::AfterUpdate();
    if (!isMoving || !InputManager::TouchUp()) return;
    isMoving = false;
    Return();
}

void Broom::Return() {
    PhysicsObject* o = physicsObject.Get();
    if (o) o->Sleep(false);
    if (Animator* a = animator.Get()) a->Play(animationNormalHash, 0, 0.0f);
    Transform* home = returnNode.Get();
    if (!o || !home) return;
    // The resting place takes the broom back: it is the controller until the broom is there.
    o->TakeControl(home->sceneObject(), true, true);
    // The way home is kept relative to the resting place, so that it stays right when the street
    // is shifted back towards the origin on the way.
    const Vec3 offset = transform().position() - home->position();
    const Handle<Transform> target(home);
    returnProgress_ = 0.0f;
    returnTween_ = Tweens::Value<float>(
                       *this, [this] { return returnProgress_; },
                       [this, offset, target](const float& e) {
                           // The offset shrinks as e grows: home at x 10 and broom at 14 give
                           // offset 4, so e = 0.25 puts it at 13. If home shifts to -90 meanwhile,
                           // the same e gives -87.
                           returnProgress_ = e;
                           const Transform* h = target.Get();
                           if (!h) return;
                           const Vec3 at = h->position() + offset * (1.0f - e);
                           transform().setPosition(Vec3(at.x, at.y, transform().position().z));
                       },
                       1.0f, returnTime)
                       .SetEase(returnEaseType)
                       .OnComplete([this] { Rest(); });
    rotateTween_ = Tweens::RotateLocal(transform(), Vec3(0.0f), returnTime).SetEase(returnEaseType);
}

void Broom::Rest() {
    PhysicsObject* o = physicsObject.Get();
    Transform* home = returnNode.Get();
    if (!o || !home) return;
    o->SnapToGround(false, Vec2(home->position()));
    // Checked because control may have passed to another holder by now.
    if (o->IsController(home->sceneObject())) o->ReleaseControl(home->sceneObject(), true, true);
}

}  // namespace Zelvo::Game
