#pragma once
// Event hooks: typed notifications with listeners added from code and bindings set in content.
//
// A binding names a target behaviour and one of its registered methods, with an optional constant
// argument. Without a constant, a method that takes an argument receives the event's first one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Object.h"

namespace Zelvo::Platform {

class Behaviour;

// The argument of a named method called from content.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct EventBinding {
    Handle<Behaviour> target;
    std::string method;
    std::optional<MethodArg> argument;
};

// Calls `method` on `target` with `arg`. Logs an error and returns false when the target is gone
// or has no such method.
bool InvokeNamedMethod(Behaviour& target, const std::string& method, const MethodArg& arg);

template <class A>
MethodArg ToMethodArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return MethodArg(a);
    else if constexpr (std::is_enum_v<D>) return MethodArg(static_cast<int>(a));
    else if constexpr (std::is_integral_v<D>) return MethodArg(static_cast<int>(a));
    else if constexpr (std::is_floating_point_v<D>) return MethodArg(static_cast<float>(a));
    else if constexpr (std::is_convertible_v<D, std::string>) return MethodArg(std::string(a));
    else return MethodArg();
}

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) { listeners_.erase(it); return; }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size() + bindings.size(); }

    // Listeners from code first, in the order they were added, then the content bindings.
    // Listeners added or removed while it runs take effect from the next call.
    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot) fn(args...);
        if (bindings.empty()) return;
        MethodArg dynamic;
        if constexpr (sizeof...(Args) > 0) dynamic = ToMethodArg(std::get<0>(std::forward_as_tuple(args...)));
        auto targets = bindings;
        for (auto& b : targets) {
            if (Behaviour* t = b.target.Get()) InvokeNamedMethod(*t, b.method, b.argument ? *b.argument : dynamic);
        }
    }

    // Set in content; remapped when a template is cloned.
    std::vector<EventBinding> bindings;

private:
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace Zelvo::Platform
