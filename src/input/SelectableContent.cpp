#include "input/SelectableContent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/InputManager.h"
#include "platform/render/DrawOrder.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SelectableContent)

void SelectableContent::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("ignoreExitDeselect", ignoreExitDeselect, false);
    f("onSelectChange", onSelectChange);
}

void SelectableContent::Created() {
    cachedSceneObject = &sceneObject();
    collider_ = GetComponent<Collider2D>();
    if (!collider_) {
        Log::Error("SelectableObject must have a Collider2D component! Name: " + cachedSceneObject->name + " " +
                   transform().root()->sceneObject().name);
    }
}

void SelectableContent::AfterUpdate() {
    SceneObject* self = &sceneObject();
    if (!isSelected_) {
        if (!InputManager::TouchDown(self)) {
            // Nothing to do until a touch begins on this object: the input manager wakes the
            // selectables of the object it makes the main hit (Select wakes one too).
            if (!InputManager::TouchDown() && Type() && Type()->afterUpdateFrom == typeid(SelectableContent))
                Rest(kStepAfterUpdate);
            return;
        }
        if (!PreSelectCheck()) return;
        lastWorldPosition_ = InputManager::GetWorldPosition();
        Select(true);
        return;
    }
    if (!InputManager::IsObjectMainHit(self)) {
        if (ignoreExitDeselect && !InputManager::TouchUp()) return;
        Deselect(true);
        return;
    }
    // The touch ended, or is gone without an end (cancelled, or its finger vanished): nothing
    // holds the object any more.
    if (InputManager::TouchUp() || !InputManager::TouchHold()) {
        Deselect(true);
        return;
    }
    const Vec3 position = InputManager::GetWorldPosition();
    const Vec3 difference = position - lastWorldPosition_;
    // A drag step that is not finite (a conversion that overflowed) moves nothing.
    const bool finite = std::isfinite(difference.x) && std::isfinite(difference.y);
    if (finite && glm::length(difference) > 0.0f) {
        lastWorldPosition_ = position;
        OnTouchDrag(Vec2(difference.x, difference.y));
    } else {
        OnTouchStill();
    }
}

void SelectableContent::Enabled() { UpdateLift(); }

void SelectableContent::Disabled() {
    // A disabled selectable keeps its selection state but is not drawn lifted meanwhile.
    if (lifted_) SetDrawnLifted(sceneObject(), false);
    lifted_ = false;
}

void SelectableContent::UpdateLift() {
    const bool lift = isSelected_ && isActiveAndEnabled() && DrawsLiftedWhileSelected();
    if (lift == lifted_) return;
    lifted_ = lift;
    SetDrawnLifted(sceneObject(), lift);
}

void SelectableContent::Select(bool triggerCallback) {
    if (isSelected_) return;
    isSelected_ = true;
    UpdateLift();
    Wake();
    if (triggerCallback) OnTouch();
    onSelectChange.Invoke(true);
    RunSelectCallbacks(true);
}

void SelectableContent::Deselect(bool triggerLeave) {
    if (!isSelected_) return;
    isSelected_ = false;
    UpdateLift();
    if (triggerLeave) OnTouchLeave(InputManager::IsObjectMainSelect(&sceneObject()));
    onSelectChange.Invoke(false);
    RunSelectCallbacks(false);
    AfterDeselect();
}

void SelectableContent::SetIsSelectable(bool isSelectable) {
    if (Collider2D* c = collider_.Get()) c->setEnabled(isSelectable);
    setEnabled(isSelectable);
}

void SelectableContent::RegisterOnSelectCallback(SelectCallback callback, int priority) {
    auto it = std::lower_bound(selectCallbacks_.begin(), selectCallbacks_.end(), priority,
                               [](const Entry& e, int p) { return e.priority < p; });
    if (it != selectCallbacks_.end() && it->priority == priority) {
        throw GameError("A select callback with the same priority already exists: " + std::to_string(priority) +
                        " on " + sceneObject().name);
    }
    selectCallbacks_.insert(it, Entry{priority, std::move(callback)});
}

bool SelectableContent::UnregisterOnSelectCallback(int priority) {
    auto it = std::find_if(selectCallbacks_.begin(), selectCallbacks_.end(),
                           [priority](const Entry& e) { return e.priority == priority; });
    if (it == selectCallbacks_.end()) return false;
    selectCallbacks_.erase(it);
    return true;
}

bool SelectableContent::HasSelectCallback(int priority) const {
    return std::any_of(selectCallbacks_.begin(), selectCallbacks_.end(),
                       [priority](const Entry& e) { return e.priority == priority; });
}

void SelectableContent::RunSelectCallbacks(bool selected) {
    // A callback may add or remove callbacks; this run uses the list as it was.
    const auto callbacks = selectCallbacks_;
    for (const Entry& e : callbacks)
        if (e.callback && e.callback(selected)) return;
}

}  // namespace Zelvo::Core
