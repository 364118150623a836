#pragma once
// Selectables that follow the finger: DraggableTransform moves its transform by the finger's world
// movement; SelectableItem adds a tilt while held and a tweened return to its start place.

#include "input/SelectableContent.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Core {

class DraggableTransform : public SelectableContent {
public:
    // The priority of the readiness callback: every lower number runs before it and, by answering
    // true on select, keeps the object from moving for that touch.
    static constexpr int kReadyPriority = 100;

    bool clearRotationOnSelect = false;
    // Moves under the topmost transform of its hierarchy while held (world position kept).
    bool parentToRootOnSelect = false;
    // Goes back under the parent it had when created on release (world position kept).
    bool reparentOnDeselect = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Drag steps move the transform only while ready.
    bool isReady() const { return isReady_; }
    Platform::Transform* startParent() const { return startParent_.Get(); }

    void OnTouch() override;
    void OnTouchLeave(bool wasTouching) override;
    void AfterDeselect() override { isReady_ = false; }
    void OnTouchDrag(Platform::Vec2 delta) override;
    // It follows the finger: drawn in front of everything on the floor while held.
    bool DrawsLiftedWhileSelected() const override { return true; }

private:
    Platform::Handle<Platform::Transform> startParent_;
    bool isReady_ = false;
};

class SelectableItem : public DraggableTransform {
public:
    // True when the item is picked up, false when it is back at its start place.
    Platform::Event<bool> onState;
    // Raised by the default ReturnItem(): group membership adds its listener here.
    Platform::Event<> onReturnItem;
    float selectedRotation = 0.0f;       // degrees: the tilt while held
    float selectedAnimDuration = 0.15f;  // seconds the tilt takes
    float returnSpeed = 50.0f;           // world units per second
    Platform::Ease returnAnimEaseType = Platform::Ease::InOutSine;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    // A return still running would call into this behaviour when done; it ends with it.
    void Destroyed() override { StopReturnTween(); }

    // The current local position and local z rotation become the start place.
    void RefreshStartValues();
    // Back to the start place: tweened at returnSpeed, or at once without animation, at distance 0
    // or while inactive. Reports onState(false) and calls ReturnItem() when there.
    void Return(bool animate = true);
    // How an item that belongs to a group goes back to it; an item of no group stays where it is.
    virtual void ReturnItem() { onReturnItem.Invoke(); }
    // Turns the world z rotation to `angle` degrees over `duration` seconds, the short way.
    void RotateTo(float angle, float duration);
    void StopReturnTween();
    void StopRotateTween();

    Platform::Vec3 startPosition() const { return startPosition_; }
    float startRotation() const { return startRotation_; }
    bool isReturning() const { return returnTween_.IsActive(); }

    void OnTouch() override;
    void OnTouchLeave(bool wasTouching) override;

private:
    Platform::Routine RotateRoutine(float angle, float duration);

    Platform::Tween returnTween_;
    Platform::RoutineHandle rotateRoutine_;
    Platform::Vec3 startPosition_{0.0f};
    float startRotation_ = 0.0f;
};

}  // namespace Zelvo::Core
