#pragma once
// Finding behaviours on a scene object by an interface they implement (IInputTarget, IRootObject,
// IEater, ...) rather than by their own type.

#include "platform/core/Core.h"

namespace Zelvo::Core::SceneObjectExtensions {

// The first behaviour attached to `object`, in attachment order, that implements T; or null.
template <class T>
T* GetNonComponent(const Platform::SceneObject& object) {
    return object.GetComponent<T>();
}

// Calls `onComponent(T&)` for every attached behaviour that implements T, in attachment order.
// Does nothing when `object` is null or destroyed. The list is taken before the first call, so a
// callback may add or destroy behaviours.
template <class T, class F>
void GetNonComponents(const Platform::SceneObject* object, F&& onComponent) {
    if (!object || !object->IsAlive()) return;
    for (T* t : object->GetComponents<T>()) onComponent(*t);
}

template <class T, class F>
void GetNonComponents(const Platform::Handle<Platform::SceneObject>& object, F&& onComponent) {
    GetNonComponents<T>(object.Get(), std::forward<F>(onComponent));
}

}  // namespace Zelvo::Core::SceneObjectExtensions
