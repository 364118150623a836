#pragma once
// The type registry: every behaviour type's name, factory, execution order, lifecycle steps and
// named methods; and named enumerations for content.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"

namespace Zelvo::Platform {

class Component;

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    uint32_t steps = 0;
    int order = 0;  // lower runs first within a step
    // The classes that declare the type's every-frame, after-update and physics steps: a base
    // that rests in its own step checks that the type has not taken the step over.
    std::type_index everyFrameFrom = typeid(void), afterUpdateFrom = typeid(void), physicsStepFrom = typeid(void);
    // Named methods, collected from Describe the first time they are asked for.
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<MethodInfo>& Methods() const;

private:
    friend class TypeRegistry;
    friend class Fields;
    mutable std::vector<MethodInfo> methods_;
    mutable bool methodsCollected_ = false;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    const TypeInfo& Register(std::string name, int order = 0);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo& Of();
    std::vector<std::string> Names() const;

private:
    TypeInfo& Add(TypeInfo info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// A readable name for a C++ type ("Zelvo::Game::Doorway" gives "Doorway").
std::string ShortTypeName(const std::type_info& type);

// Named values of an enumeration, for content and dumps.
struct EnumTable {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> entries;
    bool flags = false;
    static EnumTable Parse(const char* name, const char* list, bool flags);
    // Exact name first, then ignoring case.
    const int64_t* Find(std::string_view entry, bool ignoreCase = true) const;
    // The name of a value; for flags several names joined by '|'; the number when none fits.
    std::string NameOf(int64_t value) const;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { EnumTableOf(e); };

template <NamedEnum E>
const EnumTable& EnumTableFor() { return EnumTableOf(static_cast<E*>(nullptr)); }

}  // namespace Zelvo::Platform

// Declares an enumeration whose names content can use:
//   ZELVO_ENUM(EDoor, int, Restaurant, Cafe, Fashion = 4)
// Values may be left out or given as integer literals.
#define ZELVO_ENUM(Name, Underlying, ...)                                                        \
    enum class Name : Underlying { __VA_ARGS__ };                                                \
    [[maybe_unused]] inline const ::Zelvo::Platform::EnumTable& EnumTableOf(Name*) {             \
        static const auto table = ::Zelvo::Platform::EnumTable::Parse(#Name, #__VA_ARGS__, false); \
        return table;                                                                            \
    }

// The same for a flags enumeration (values combine with '|').
#define ZELVO_FLAGS(Name, Underlying, ...)                                                       \
    enum class Name : Underlying { __VA_ARGS__ };                                                \
    [[maybe_unused]] inline const ::Zelvo::Platform::EnumTable& EnumTableOf(Name*) {             \
        static const auto table = ::Zelvo::Platform::EnumTable::Parse(#Name, #__VA_ARGS__, true); \
        return table;                                                                            \
    }

// An enumeration nested in a class.
#define ZELVO_NESTED_ENUM(Name, Underlying, ...)                                                 \
    enum class Name : Underlying { __VA_ARGS__ };                                                \
    friend const ::Zelvo::Platform::EnumTable& EnumTableOf(Name*) {                              \
        static const auto table = ::Zelvo::Platform::EnumTable::Parse(#Name, #__VA_ARGS__, false); \
        return table;                                                                            \
    }

#define ZELVO_CONCAT_INNER(a, b) a##b
#define ZELVO_CONCAT(a, b) ZELVO_CONCAT_INNER(a, b)

// Registers a behaviour type in its .cpp file: ZELVO_REGISTER(Doorway) or, with an execution
// order, ZELVO_REGISTER(InputManager, -1000).
#define ZELVO_REGISTER(Type, ...)                                                              \
    [[maybe_unused]] static const ::Zelvo::Platform::TypeInfo& ZELVO_CONCAT(zelvoType_, __LINE__) = \
        ::Zelvo::Platform::TypeRegistry::Global().Register<Type>(#Type __VA_OPT__(, ) __VA_ARGS__);
