#pragma once
// The broom: dragged along the ground it sweeps, a stroke to the right or to the left for each
// quick enough drag step while no stroke is playing; let go after sweeping, it glides back to its
// resting place by itself. Touched on its way back, it stays with the finger.
//
// Its animator has the states "Broom_Normal" (at rest), "Broom_Left" and "Broom_Right" (a stroke
// each, going back to "Broom_Normal" when it ends).

#include "physics/PhysicsDraggable.h"
#include "platform/animation/Animator.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

class Broom : public Core::PhysicsDraggable {
public:
    Platform::Handle<Platform::Animator> animator;  // its own when not set
    float playAnimationAtMinSpeed = 1.0f;  // the shortest drag step (world units) that strokes
    Platform::Handle<Platform::Transform> broomEdge;  // not used by the broom's logic
    Platform::Handle<Platform::Transform> returnNode;  // the resting place
    float returnTime = 2.0f;
    Platform::Ease returnEaseType = Platform::Ease::InOutSine;
    const int animationNormalHash = Platform::AnimatorStateHash("Broom_Normal");
    const int animationLeftHash = Platform::AnimatorStateHash("Broom_Left");
    const int animationRightHash = Platform::AnimatorStateHash("Broom_Right");
    bool isMoving = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnTouch() override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    // The selection loop, then the return once a sweeping finger lets go.
    void AfterUpdate() override;

    // A stroke plays on layer 0.
    bool IsStroking() const;
    bool IsReturning() const { return returnTween_.IsActive(); }

private:
    void Return();
    void Rest();

    Platform::Tween returnTween_, rotateTween_;
    float returnProgress_ = 0.0f;  // eased, 0 to 1
};

}  // namespace Zelvo::Game
