#pragma once
// The base of everything the child selects, drags and lets go of.
//
// Every frame, after all per-frame updates (so it sees this frame's input), a selectable watches
// the input manager's state for its own scene object and turns it into calls on itself:
//   - a touch begins on it: PreSelectCheck(), then Select(true) (OnTouch, onSelectChange(true),
//     the select callbacks with true); nothing more that frame;
//   - another object became the main hit object: Deselect(true), unless ignoreExitDeselect is set
//     and no touch ended this frame;
//   - the touch ended (or vanished): Deselect(true) (OnTouchLeave, onSelectChange(false), the
//     select callbacks with false);
//   - otherwise OnTouchDrag(delta in world units) when the finger moved, or OnTouchStill().
// Select callbacks run in ascending priority; the first that answers true stops the rest.
//
// Things that follow the finger (DrawsLiftedWhileSelected) are drawn lifted while selected: in
// front of everything on the floor, so what is carried over a character is seen over it.

#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {

class SelectableContent : public Platform::Behaviour {
public:
    // Takes the new selection state; true stops the callbacks with larger priorities.
    using SelectCallback = std::function<bool(bool isSelected)>;

    // Stay selected after another object has become the main hit object, until some touch ends.
    bool ignoreExitDeselect = false;
    // Raised with true on select and false on deselect.
    Platform::Event<bool> onSelectChange;

    void Describe(Platform::Fields& f) override;
    // Caches the scene object and looks up the collider. Derived types call it first.
    void Created() override;
    // The selection loop.
    void AfterUpdate() override;
    void Enabled() override;
    void Disabled() override;

    bool isSelected() const { return isSelected_; }
    // The object's own collider, or null.
    Platform::Collider2D* collider() const { return collider_.Get(); }
    // World position of the finger at the last drag step.
    Platform::Vec3 lastWorldPosition() const { return lastWorldPosition_; }
    // The world moved under the finger (the street was shifted back towards the origin): the last
    // finger position moves with it, so that the next drag step sees only the finger's own move.
    void OffsetLastWorldPosition(Platform::Vec3 offset) { lastWorldPosition_ += offset; }

    // Nothing when already selected; with triggerCallback calls OnTouch() first.
    void Select(bool triggerCallback = true);
    // Nothing when not selected; with triggerLeave calls OnTouchLeave(wasTouching) first, where
    // wasTouching is whether this object is still the main select object.
    void Deselect(bool triggerLeave = true);
    void Drag(Platform::Vec2 delta) { OnTouchDrag(delta); }
    // Enables or disables the collider and this behaviour together.
    void SetIsSelectable(bool isSelectable);

    // Each priority may be used once per object; a second one raises GameError.
    void RegisterOnSelectCallback(SelectCallback callback, int priority);
    // Removes the callback of that priority; false when there is none.
    bool UnregisterOnSelectCallback(int priority);
    bool HasSelectCallback(int priority) const;

    // The selection steps; the base does nothing in the OnTouch... steps.
    // Asked once, in the frame a touch begins on the object; false keeps it unselected.
    virtual bool PreSelectCheck() { return true; }
    virtual void OnTouch() {}
    virtual void OnTouchLeave(bool /*wasTouching*/) {}
    // `delta`: the finger's movement since the last drag step, in world units.
    virtual void OnTouchDrag(Platform::Vec2 /*delta*/) {}
    virtual void OnTouchStill() {}
    // Whether the object is drawn lifted while selected: true for things that follow the finger.
    virtual bool DrawsLiftedWhileSelected() const { return false; }
    // Runs last in every deselect, after the select callbacks, also when one of them stopped the
    // rest (an accepted drop): what the finger held must be let go of here at the latest.
    virtual void AfterDeselect() {}

protected:
    Platform::SceneObject* cachedSceneObject = nullptr;

private:
    void RunSelectCallbacks(bool selected);
    void UpdateLift();

    Platform::Handle<Platform::Collider2D> collider_;
    bool isSelected_ = false;
    bool lifted_ = false;
    Platform::Vec3 lastWorldPosition_{0.0f};
    struct Entry {
        int priority;
        SelectCallback callback;
    };
    std::vector<Entry> selectCallbacks_;  // ascending priority
};

}  // namespace Zelvo::Core
