#pragma once
// The registry of scene-wide systems: services that register themselves by type and are found by
// type, so that behaviours in different scenes reach each other without links set in content.
//
//   void CameraFocusSystem::Created() { SystemManager::Add<CameraFocusSystem>(*this); }
//   auto focus = SystemManager::GetSystem<CameraFocusSystem>();   // throws when there is none
//
// The registry lives in the running world, so every world (every test) starts with an empty one.
// Entries are keyed by the exact type named at the call, never a base of it, and hold weak
// handles: the registry never owns or destroys a system. A system that is destroyed stays in the
// registry until its owner removes it (usually from its disabled step, which for a destroyed
// object runs at the end of the frame). Until then HasSystem<T>() answers true while
// GetSystem<T>() returns a handle that reads as none (its IsDestroyed() is true), so callers that
// hold on to a system test the handle before use.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Core.h"

namespace Zelvo::Core {

// Marks a type that can be put into the registry.
class ISystem {
public:
    virtual ~ISystem() = default;
};

class SystemManager {
public:
    // Stores `system` under T. Raises "System already added type: T" when T has an entry, live
    // or destroyed; the registry is then unchanged.
    template <class T>
    static void Add(T& system) {
        CheckType<T>();
        Platform::Handle<T> handle(&system);
        const void* identity = handle.Identity();
        Insert(typeid(T), Platform::Detail::TypeSlot<T>(), std::make_shared<Platform::Handle<T>>(std::move(handle)),
               identity);
    }

    // Removes T's entry only when it holds `system` itself; a late removal by an old instance
    // never throws out its successor. Nothing happens when T has no entry.
    template <class T>
    static void Remove(T& system) {
        CheckType<T>();
        Erase(typeid(T), Platform::Detail::TypeSlot<T>(), Platform::Handle<T>(&system).Identity());
    }

    // True while T has an entry, even one whose system has been destroyed.
    template <class T>
    static bool HasSystem() {
        return Find(Platform::Detail::TypeSlot<T>()) != nullptr;
    }

    // The system registered under T (a handle that reads as none when it has been destroyed).
    // With no entry: raises "No system of type: T", or with `throwOnMissing` false returns none.
    template <class T>
    static Platform::Handle<T> GetSystem(bool throwOnMissing = true) {
        CheckType<T>();
        const Entry* e = Find(Platform::Detail::TypeSlot<T>());
        if (!e) {
            if (throwOnMissing) ThrowMissing(typeid(T));
            return {};
        }
        return *static_cast<const Platform::Handle<T>*>(e->handle.get());
    }

    // Drops T's entry when the system it holds has been destroyed. The waiting registration uses
    // it to take over from a destroyed system whose own removal has not run yet.
    template <class T>
    static void ForgetDestroyed() {
        const Entry* e = Find(Platform::Detail::TypeSlot<T>());
        if (e && static_cast<const Platform::Handle<T>*>(e->handle.get())->IsDestroyed())
            Erase(typeid(T), Platform::Detail::TypeSlot<T>(), e->identity);
    }

private:
    struct Entry {
        std::shared_ptr<void> handle;  // a Handle<T> for the entry's type T
        const void* identity = nullptr;
    };
    struct Registry;

    template <class T>
    static void CheckType() {
        static_assert(std::is_base_of_v<ISystem, T>, "systems implement ISystem");
        static_assert(std::is_base_of_v<Platform::Object, T>, "systems are scene objects' behaviours");
    }
    // Entries are found by the type's slot (no hashing); the type names the entry in messages.
    static const Entry* Find(size_t slot);
    static void Insert(const std::type_info& type, size_t slot, std::shared_ptr<void> handle, const void* identity);
    static void Erase(std::type_index type, size_t slot, const void* identity);
    [[noreturn]] static void ThrowMissing(const std::type_info& type);
};

namespace Detail {
Platform::Routine WaitAndRegisterSteps(std::function<bool()> tryRegister);
}

// The waiting registration, for system types that have several instances of which one is
// registered at a time (rooms, venue contents). Returns a routine that registers `self` as soon as
// no live system of type T is registered: at once when the place is free, otherwise in the first
// frame after the registered one is gone (checked once a frame).
//
//   void PhysicsRoom::Enabled()  { StartRoutine(Core::RegisterWhenFree<PhysicsRoom>(this)); }
//   void PhysicsRoom::Disabled() { Core::SystemManager::Remove<PhysicsRoom>(*this); }
//
// A registered system that has been destroyed, but whose removal has not run yet, counts as gone:
// its entry is dropped and the new system takes its place.
template <class T>
Platform::Routine RegisterWhenFree(Platform::Handle<T> self) {
    return Detail::WaitAndRegisterSteps([self] {
        T* me = self.Get();
        if (!me) return true;  // gone while waiting: nothing left to register
        if (auto current = SystemManager::GetSystem<T>(false)) return current.Get() == me;
        SystemManager::ForgetDestroyed<T>();
        SystemManager::Add<T>(*me);
        return true;
    });
}

}  // namespace Zelvo::Core
