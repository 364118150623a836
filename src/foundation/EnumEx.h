#pragma once
// Enumerations by name, for enums declared with ZELVO_ENUM / ZELVO_FLAGS (their names are what
// content and the game's naming contracts use).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace EnumEx {

using Zelvo::Platform::EnumTable;
using Zelvo::Platform::EnumTableFor;
using Zelvo::Platform::NamedEnum;

namespace Detail {
[[noreturn]] void ThrowUndefined(const EnumTable& table, std::string_view text);
}

// A defined name, ignoring case; raises std::invalid_argument for a name that is not defined.
template <NamedEnum T>
T Parse(std::string_view text) {
    const EnumTable& table = EnumTableFor<T>();
    const int64_t* v = table.Find(text, true);
    if (!v) Detail::ThrowUndefined(table, text);
    return static_cast<T>(*v);
}

// A value of another named enum, by its name.
template <NamedEnum T, NamedEnum U>
T Parse(U value) {
    return Parse<T>(EnumTableFor<U>().NameOf(static_cast<int64_t>(value)));
}

// Exactly (case-sensitive) a defined name: true and the value; otherwise false and the default.
template <NamedEnum T>
bool TryParse(std::string_view text, T& out) {
    const int64_t* v = EnumTableFor<T>().Find(text, false);
    out = v ? static_cast<T>(*v) : T{};
    return v != nullptr;
}

// The same for an enumeration known at run time by its table; none when the name is not defined.
bool TryParse(const EnumTable& table, std::string_view text, std::optional<int64_t>& out);

template <NamedEnum T>
std::vector<T> GetValues() {
    std::vector<T> out;
    for (const auto& [name, value] : EnumTableFor<T>().entries) out.push_back(static_cast<T>(value));
    return out;
}

template <NamedEnum T>
std::vector<std::string> GetNames() {
    std::vector<std::string> out;
    for (const auto& [name, value] : EnumTableFor<T>().entries) out.push_back(name);
    return out;
}

// The defined values, in their declared order, whose bits are non-zero and all set in `value`.
// Nothing when `checkZero` is set and the value is 0, or when `checkFlags` is set and T is not a
// flags enumeration (ZELVO_FLAGS). Returned as a list rather than produced lazily.
template <NamedEnum T>
std::vector<T> GetFlags(T value, bool checkZero = true, bool checkFlags = true) {
    const EnumTable& table = EnumTableFor<T>();
    const auto bits = static_cast<int64_t>(value);
    std::vector<T> out;
    if ((checkZero && bits == 0) || (checkFlags && !table.flags)) return out;
    for (const auto& [name, v] : table.entries)
        if (v != 0 && (bits & v) == v) out.push_back(static_cast<T>(v));
    return out;
}

}  // namespace EnumEx
