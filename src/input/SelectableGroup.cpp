#include "input/SelectableGroup.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SelectableGroup)

void SelectableGroup::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("destroyOnLeave", destroyOnLeave, false);
    f("itemLeaveDelay", itemLeaveDelay, 0.0f);
}

void SelectableGroup::Created() {
    SelectableContent::Created();
    children_.clear();
    for (SelectableContent* c : sceneObject().GetComponentsInChildren<SelectableContent>(true)) {
        if (c == this) continue;
        children_.emplace_back(c);
        c->setEnabled(false);
    }
}

std::vector<SelectableContent*> SelectableGroup::children() const {
    std::vector<SelectableContent*> out;
    for (const auto& h : children_)
        if (SelectableContent* c = h.Get()) out.push_back(c);
    return out;
}

void SelectableGroup::OnTouch() {
    leaveRoutine_.Stop();  // a release still running ends here; the group holds every child again
    for (SelectableContent* c : children()) {
        // Children released last time run their own loop again; while the group holds them they
        // must not, or they would deselect themselves for not being the main hit object.
        c->setEnabled(false);
        c->Select(true);
    }
}

void SelectableGroup::OnTouchDrag(Vec2 delta) {
    for (SelectableContent* c : children()) c->OnTouchDrag(delta);
}

void SelectableGroup::OnTouchLeave(bool) {
    leaveRoutine_.Stop();
    leaveRoutine_ = StartRoutine(LeaveRoutine());
}

Routine SelectableGroup::LeaveRoutine() {
    if (Collider2D* c = collider()) c->setEnabled(false);
    // Children may be destroyed while the group waits (an item eaten on release); the handles
    // read as none then.
    const auto list = children_;
    for (const auto& h : list) {
        if (SelectableContent* child = h.Get()) {
            child->Deselect(true);
            if (SelectableContent* still = h.Get()) still->setEnabled(true);
        }
        const Seconds wait(itemLeaveDelay);
        co_await wait;
    }
    if (destroyOnLeave) {
        world().Destroy(sceneObject());
    } else if (Collider2D* c = collider()) {
        c->setEnabled(true);
    }
}

}  // namespace Zelvo::Core
