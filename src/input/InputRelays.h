#pragma once
// Small input pieces that content combines on templates: a tunnel that passes a touch on one
// object to another, a slider handle that reports a value, a trigger and a button that fire event
// hooks, and EasySelectionAdapt, which gives a small object a larger round touch area.

#include "input/InputManager.h"
#include "input/InputMarkers.h"
#include "input/SelectableContent.h"

namespace Zelvo::Core {

// Passes a touch that begins on its object to `target`, whose selectable then selects itself in
// the same frame. Default: the parent's object; ChildInit: the first child, found once when
// created; ChildUpdate: the first child, found and checked every frame (so whatever item sits in
// the tunnel as its first child receives the touches).
class InputTunnel : public InputBehaviour {
public:
    // Set from content: a tunnel that does not look for its child every frame (ChildUpdate)
    // rests in its every-frame step from its first one on.
    ETargetFind findType = ETargetFind::Default;
    Platform::Handle<Platform::SceneObject> target;
    // Also send touch-down to the target when handing the touch over.
    bool invokeTouchCallbacks = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void OnTouchDown() override;
    void OnTouchUp() override {}

    // The first child's object (stored as the target), or null without children.
    Platform::SceneObject* FindChild();
    // Forgets the target, its transform and its collider.
    void ClearTarget();
    Platform::Collider2D* targetCollider() const { return targetCollider_.Get(); }

private:
    void TakeTarget(Platform::SceneObject* o);

    Platform::Handle<Platform::Transform> targetTransform_;
    Platform::Handle<Platform::Collider2D> targetCollider_;
};

// A handle dragged along its local x between handleStart and handleStart + handleRange; reports
// the value in [min, max] through onUpdate whenever it changes.
class InputSlider : public SelectableContent {
public:
    float min = 0.0f;
    float max = 1.0f;
    float start = 0.5f;  // the initial fraction of the travel
    bool round = true;   // to one decimal, halves to the even neighbour
    Platform::Handle<Platform::Transform> handle;  // defaults to its own transform
    float handleStart = 0.0f;
    float handleRange = 1.0f;
    Platform::Event<float> onUpdate;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnTouchDrag(Platform::Vec2 delta) override;

    // The value for a handle at local x `position`.
    float GetDelta(float position) const;
};

// Fires triggerEvent at touch-down.
class InputTrigger : public Platform::Behaviour, public IInputTarget {
public:
    Platform::Event<> triggerEvent;
    void Describe(Platform::Fields& f) override;
    void OnTouchDown() override { triggerEvent.Invoke(); }
    void OnTouchUp() override {}
};

// Fires onClickEvent when selected.
class MenuWorldButton : public SelectableContent {
public:
    Platform::Event<> onClickEvent;
    void Describe(Platform::Fields& f) override;
    void OnTouch() override { onClickEvent.Invoke(); }
};

// Gives its object a round trigger child "InputHelper" with a tunnel to the object, so touches
// near a small object count as touches on it; then removes itself.
class EasySelectionAdapt : public Platform::Behaviour {
public:
    static constexpr float kRadiusFactor = 0.625f;
    static constexpr float kMinRadius = 0.5f;
    void Created() override;
};

}  // namespace Zelvo::Core
