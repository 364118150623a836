#pragma once
// The root of everything that lives in a world (scene objects and their components), and the weak
// handles through which the game refers to them.

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Zelvo::Platform {

class Object;

// Shared between an object and every handle to it. The object clears `object` the moment it is
// destroyed (even when its memory is only freed at the end of the frame), so every handle reads
// as none from then on.
struct Life {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment Destroy was asked for.
    bool IsAlive() const { return life_->object != nullptr; }
    const std::shared_ptr<Life>& LifeToken() const { return life_; }

protected:
    void MarkDead() { life_->object = nullptr; }

private:
    std::shared_ptr<Life> life_;
};

// A weak reference to an object (or to one of its interfaces). Reads as none once the object is
// destroyed; never keeps it alive.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        if (U* u = other.Get()) Reset(static_cast<T*>(u));
    }

    T* Get() const { return life_ && life_->object ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // True when the handle was set to an object that is destroyed now.
    bool IsDestroyed() const { return life_ && !life_->object; }
    // The object pointed at, alive or not, for identity comparisons only.
    const void* Identity() const { return life_ ? life_.get() : nullptr; }

    void Reset(T* target = nullptr) {
        target_ = target;
        if (!target) { life_.reset(); return; }
        if constexpr (std::is_base_of_v<Object, T>) {
            life_ = static_cast<const Object*>(target)->LifeToken();
        } else {
            const Object* obj = dynamic_cast<const Object*>(target);
            life_ = obj ? obj->LifeToken() : nullptr;
            if (!life_) target_ = nullptr;
        }
    }

private:
    std::shared_ptr<Life> life_;
    T* target_ = nullptr;
};

// Old object to its copy, for cloning a tree.
using CloneMap = std::unordered_map<const Object*, Object*>;

template <class T>
bool IsAlive(const T* p) { return p && static_cast<const Object*>(p)->IsAlive(); }

}  // namespace Zelvo::Platform
