#pragma once
// The typed drop protocol. Dropped things implement IDropable<T>; places that take them derive
// from DropTarget<T>. The enum T pairs the two, so food is only offered to food targets and
// clothing only to clothing targets. IDropTarget lets code switch any target off without knowing
// T; IDropListener hears of every completed drop of a target.

#include <any>
#include <vector>

#include "platform/core/Core.h"

namespace Zelvo::Game {

template <class T>
class DropTarget;

template <class T>
class IDropable {
public:
    virtual ~IDropable() = default;
    // The droppable's kind within its pairing (which hand, which clothing...).
    virtual T type() const = 0;
    // With no target under the finger, also try the nearest character.
    virtual bool checkCharacters() const = 0;
    // The droppable's veto over one candidate target.
    virtual bool AllowDrop(DropTarget<T>& target) = 0;
    // Told by the target once the drop is complete; `data` is the target's own (the hand side
    // for hands, nothing for food).
    virtual void DroppedInTarget(DropTarget<T>& target, const std::any& data) = 0;
};

class IDropListener {
public:
    virtual ~IDropListener() = default;
    virtual void OnDrop(Platform::SceneObject& go) = 0;
};

class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    // The target's disableDropable: when true it is never chosen.
    virtual bool GetDisableDropable() const = 0;
    virtual void SetDisableDropable(bool disable) = 0;
    virtual void RegisterListener(IDropListener& listener) = 0;
    virtual void UnregisterListener(IDropListener& listener) = 0;
};

template <class T>
class DropTarget : public Platform::Behaviour, public IDropTarget {
public:
    // Never chosen while set.
    bool disableDropable = false;

    void Describe(Platform::Fields& f) override {
        Behaviour::Describe(f);
        f("disableDropable", disableDropable, false);
    }

    bool GetDisableDropable() const override { return disableDropable; }
    void SetDisableDropable(bool disable) override { disableDropable = disable; }
    // Listeners are told in registration order; one registered twice is told twice. Listeners are
    // plain references: a listener unregisters itself before it goes away.
    void RegisterListener(IDropListener& listener) override {
        if (listeners_.capacity() == 0) listeners_.reserve(2);
        listeners_.push_back(&listener);
    }
    // Removes the first occurrence.
    void UnregisterListener(IDropListener& listener) override {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (*it == &listener) {
                listeners_.erase(it);
                return;
            }
    }

    // True when the target took `go`. Concrete targets complete the drop with OnDrop, at once or
    // later.
    virtual bool HandleDrop(Platform::SceneObject& go, IDropable<T>& dropable) = 0;
    // A droppable leaves the target again.
    virtual void HandleDropRemoved(Platform::SceneObject& /*go*/, IDropable<T>& /*dropable*/) {}
    // Completes a drop: the droppable is told first, then every listener.
    virtual void OnDrop(Platform::SceneObject& go, IDropable<T>& dropable, const std::any& data = {}) {
        dropable.DroppedInTarget(*this, data);
        // A listener may register or unregister listeners: the drop goes to those registered
        // when it began.
        const std::vector<IDropListener*> snapshot = listeners_;
        for (IDropListener* l : snapshot) l->OnDrop(go);
    }

    size_t ListenerCount() const { return listeners_.size(); }

private:
    std::vector<IDropListener*> listeners_;
};

}  // namespace Zelvo::Game
