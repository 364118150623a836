/*
 * Runs a type's Describe function over an object in one of several modes, and passes each member
 * to the FieldCodec picked at compile time by the member's type. Codecs nest: lists, arrays and
 * records call the codecs of their parts, while LoadContext keeps the path of the value being
 * read. Loading touches only the keys that are present, so defaults must be applied first, as the
 * create function built by Register does. Handles are not set while loading: they queue a
 * reference in the LoadContext, to be settled once the target is known, and until then the loaded
 * objects must keep their addresses.
 */
#pragma once
// One list of fields per behaviour serves loading from content, defaults, cloning templates and
// dumping:
//
//   void Doorway::Describe(Fields& f) {
//       Behaviour::Describe(f);
//       f("door", door);                    // enum from content by name
//       f("isOutside", isOutside, true);    // default stated once, here
//       f("slots", slots);                  // handles: remapped when a template is cloned
//       f.method("OpenDoor", &Doorway::OpenDoor);
//   }

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Types.h"

namespace Zelvo::Platform {

using Json = nlohmann::ordered_json;

// Reading fields from content. Errors name the file and the JSON pointer of the value.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& File() const { return file_; }
    const std::string& Pointer() const { return pointer_; }
    // Codecs call this as a guard and carry on below it as if the check had held, so it must leave
    // by throwing or by ending the program.
    [[noreturn]] void Fail(const std::string& reason) const;

    // Enters a member ("/components/0/speed") for the duration of a scope.
    class Scope {
    public:
        // Remembers the old length, then appends the key with JSON Pointer escapes: under
        // "/components" the key "a/b" gives "/components/a~1b". Scopes must end in the reverse
        // order of their creation, because the destructor just cuts the text back to the
        // remembered length. That also restores the path when a codec throws.
        Scope(LoadContext& c, const std::string& key) : c_(c), size_(c.pointer_.size()) {
            c.pointer_ += '/';
            for (char ch : key) {
                if (ch == '~') c.pointer_ += "~0";
                else if (ch == '/') c.pointer_ += "~1";
                else c.pointer_ += ch;
            }
        }
        Scope(LoadContext& c, size_t index) : Scope(c, std::to_string(index)) {}
        ~Scope() { c_.pointer_.resize(size_); }

    private:
        LoadContext& c_;
        size_t size_;
    };

    // A reference waiting for the id it names; `assign` answers false when the target does not
    // fit the field's type.
    using Assign = std::function<bool(Object* target, std::string& why)>;
    // Copies the current path into the entry, because the scopes that built it will have closed by
    // the time the reference is settled.
    void AddReference(std::string id, Assign assign) {
        references_.push_back({std::move(id), pointer_, std::move(assign)});
    }
    struct Reference {
        std::string id, pointer;
        Assign assign;
    };
    std::vector<Reference>& References() { return references_; }
    // Replaces the whole path, so call it with no Scope open: a Scope's destructor would resize
    // the new text to a length taken from the old one.
    void SetPointer(std::string p) { pointer_ = std::move(p); }

private:
    std::string file_;
    std::string pointer_;
    std::vector<Reference> references_;
};

// Has no general body, so describing a member of a type without a codec stops the build.
template <class T>
struct FieldCodec;  // Load(const Json&, T&, LoadContext&), Save(const T&) -> Json, Clone(src, dst, map)

class Fields {
public:
    // Load, Save and Clone go through Field and the codecs. Defaults writes only the values given
    // in Describe, and Methods looks only at the method() calls.
    enum class Mode { Defaults, Load, Save, Clone, Methods };

    static Fields ForDefaults() { return Fields(Mode::Defaults); }
    static Fields ForLoad(const Json& in, LoadContext& ctx, std::vector<std::string>& seen);
    static Fields ForSave(Json& out);
    static Fields ForClone(const void* srcBase, void* dstBase, const CloneMap& map);
    // Only the address of `type` is kept, so it must outlive the returned object.
    static Fields ForMethods(const TypeInfo& type) { Fields f(Mode::Methods); f.methodsOf_ = &type; return f; }

    Mode mode() const { return mode_; }

    // Without a stated default the member keeps, in Defaults mode, whatever its constructor gave
    // it.
    template <class T>
    void operator()(const char* name, T& member) { Field(name, member); }

    template <class T, class D>
    void operator()(const char* name, T& member, const D& def) {
        // `def` is used in this mode alone. A key absent from content does not bring the default
        // back while loading; the member simply stays as it was.
        if (mode_ == Mode::Defaults) member = T(def);
        else Field(name, member);
    }

    template <class C>
    void method(const char* name, void (C::*fn)()) {
        if (mode_ != Mode::Methods) return;
        // The cast down to C is unchecked, so the stored call may only be given a component that
        // is a C or derives from it.
        AddMethod(name, [fn](Component& c, const MethodArg&) { (static_cast<C&>(c).*fn)(); });
    }
    template <class C, class A>
    void method(const char* name, void (C::*fn)(A)) {
        if (mode_ != Mode::Methods) return;
        // decay_t lets a method taking `const std::string&` use the std::string conversion. The
        // converted temporary lives until the call returns, so a reference parameter stays valid
        // during the method but must not be kept.
        AddMethod(name, [fn](Component& c, const MethodArg& arg) {
            (static_cast<C&>(c).*fn)(ConvertArg<std::decay_t<A>>(arg));
        });
    }

    // For codecs of records (structs with a Describe of their own).
    template <class R>
    static void DescribeRecord(R& record, Fields& f) { record.Describe(f); }

private:
    explicit Fields(Mode m) : mode_(m) {}

    template <class T>
    void Field(const char* name, T& member) {
        switch (mode_) {
            case Mode::Load: {
                auto it = in_->find(name);
                // A missing key is not an error here: the member keeps its earlier value, normally
                // the default.
                if (it == in_->end()) return;
                // Records the name only once it is both described and present, and does so before
                // the codec runs.
                seen_->push_back(name);
                LoadContext::Scope scope(*load_, name);
                FieldCodec<T>::Load(*it, member, *load_);
                return;
            }
            // Json is the ordered variant, so the output keeps the order of the calls in Describe.
            // Describing one name twice overwrites the first value.
            case Mode::Save: (*out_)[name] = FieldCodec<T>::Save(member); return;
            case Mode::Clone: {
                // Finds the same member in the source by its distance from the start of the
                // destination: a member 24 bytes into dst is read 24 bytes into src. This needs
                // both bases to be of the same type, Describe to run on the destination, and the
                // member to lie inside the object itself, not behind a pointer.
                const auto offset = reinterpret_cast<const char*>(&member) - static_cast<char*>(dstBase_);
                const T& src = *reinterpret_cast<const T*>(static_cast<const char*>(srcBase_) + offset);
                FieldCodec<T>::Clone(src, member, *cloneMap_);
                return;
            }
            // Defaults and Methods end here and leave the member alone.
            default: return;
        }
    }

    template <class A>
    static A ConvertArg(const MethodArg& arg) {
        // bool is tested before the integers because is_integral_v holds for it too. In every
        // branch an argument of an unsupported kind gives the zero, false or empty value instead
        // of an error.
        if constexpr (std::is_same_v<A, bool>) {
            if (auto* b = std::get_if<bool>(&arg)) return *b;
            if (auto* i = std::get_if<int>(&arg)) return *i != 0;
            return false;
        } else if constexpr (std::is_enum_v<A> || std::is_integral_v<A>) {
            if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
            // Goes through int, so the fraction is dropped: 2.9 becomes 2, and for an enum the
            // enumerator with value 2.
            if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(static_cast<int>(*f));
            if (auto* b = std::get_if<bool>(&arg)) return static_cast<A>(*b ? 1 : 0);
            return A{};
        } else if constexpr (std::is_floating_point_v<A>) {
            if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
            if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
            return A{};
        } else if constexpr (std::is_same_v<A, std::string>) {
            if (auto* s = std::get_if<std::string>(&arg)) return *s;
            return {};
        } else {
            // The condition depends on A, so it fires only when a method with an unsupported
            // parameter type is described, not whenever the template is parsed.
            static_assert(sizeof(A) == 0, "named methods take bool, an integer, an enum, a float or a string");
        }
    }

    void AddMethod(const char* name, std::function<void(Component&, const MethodArg&)> call);

    // The pointers below are borrowed and must outlive this object. Field uses in_, load_ and
    // seen_ to load, out_ to save, and the two bases with cloneMap_ to clone. It does not test
    // them for null, so each factory has to set those of its mode.
    Mode mode_;
    const Json* in_ = nullptr;
    LoadContext* load_ = nullptr;
    std::vector<std::string>* seen_ = nullptr;
    Json* out_ = nullptr;
    const void* srcBase_ = nullptr;
    void* dstBase_ = nullptr;
    const CloneMap* cloneMap_ = nullptr;
    const TypeInfo* methodsOf_ = nullptr;
};

// ---- Codecs -------------------------------------------------------------------------------------

template <class T>
struct PlainCodec {
    // The map is ignored because plain values hold no handles to redirect. A type containing
    // handles needs a Clone of its own.
    static void Clone(const T& src, T& dst, const CloneMap&) { dst = src; }
};

template <> struct FieldCodec<bool> : PlainCodec<bool> {
    static void Load(const Json& j, bool& v, LoadContext& c);
    static Json Save(const bool& v) { return v; }
};
template <> struct FieldCodec<int> : PlainCodec<int> {
    static void Load(const Json& j, int& v, LoadContext& c);
    static Json Save(const int& v) { return v; }
};
template <> struct FieldCodec<uint32_t> : PlainCodec<uint32_t> {
    static void Load(const Json& j, uint32_t& v, LoadContext& c);
    static Json Save(const uint32_t& v) { return v; }
};
template <> struct FieldCodec<float> : PlainCodec<float> {
    static void Load(const Json& j, float& v, LoadContext& c);
    static Json Save(const float& v);
};
template <> struct FieldCodec<double> : PlainCodec<double> {
    static void Load(const Json& j, double& v, LoadContext& c);
    static Json Save(const double& v) { return v; }
};
template <> struct FieldCodec<std::string> : PlainCodec<std::string> {
    static void Load(const Json& j, std::string& v, LoadContext& c);
    static Json Save(const std::string& v) { return v; }
};
template <> struct FieldCodec<Vec2> : PlainCodec<Vec2> {
    static void Load(const Json& j, Vec2& v, LoadContext& c);
    static Json Save(const Vec2& v);
};
template <> struct FieldCodec<Vec3> : PlainCodec<Vec3> {
    static void Load(const Json& j, Vec3& v, LoadContext& c);
    static Json Save(const Vec3& v);
};
// Vec4 is also the colour: [r, g, b, a] (a defaults to 1) or a hex text "#RRGGBB[AA]".
template <> struct FieldCodec<Vec4> : PlainCodec<Vec4> {
    static void Load(const Json& j, Vec4& v, LoadContext& c);
    static Json Save(const Vec4& v);
};

void LoadEnumValue(const Json& j, int64_t& v, const EnumTable& table, LoadContext& c);

template <NamedEnum E>
struct FieldCodec<E> : PlainCodec<E> {
    static void Load(const Json& j, E& v, LoadContext& c) {
        // LoadEnumValue is one ordinary function for all enums, so it works on int64_t and the
        // value returns to the enum type here.
        int64_t raw = 0;
        LoadEnumValue(j, raw, EnumTableFor<E>(), c);
        v = static_cast<E>(raw);
    }
    static Json Save(const E& v) { return EnumTableFor<E>().NameOf(static_cast<int64_t>(v)); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(const Json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) c.Fail("expected a list");
        v.clear();
        // The list gets its full size before any element loads. Handles inside the elements queue
        // their own addresses, and growing the list step by step could move them.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, i);
            FieldCodec<T>::Load(j[i], v[i], c);
        }
    }
    static Json Save(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Save(e));
        return out;
    }
    static void Clone(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
        dst.resize(src.size());
        // Goes element by element instead of copying the whole vector, so that handles inside the
        // elements are remapped as well.
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Clone(src[i], dst[i], map);
    }
};

// std::vector<bool> hands out proxies instead of bool&, so it gets a codec of its own.
template <>
struct FieldCodec<std::vector<bool>> {
    static void Load(const Json& j, std::vector<bool>& v, LoadContext& c) {
        if (!j.is_array()) c.Fail("expected a list");
        v.assign(j.size(), false);
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, i);
            bool b = false;
            FieldCodec<bool>::Load(j[i], b, c);
            v[i] = b;
        }
    }
    static Json Save(const std::vector<bool>& v) {
        Json out = Json::array();
        for (bool b : v) out.push_back(b);
        return out;
    }
    static void Clone(const std::vector<bool>& src, std::vector<bool>& dst, const CloneMap&) { dst = src; }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Load(const Json& j, std::array<T, N>& v, LoadContext& c) {
        // Unlike a vector, the length must match exactly: for N = 3, a list of two or four entries
        // fails before any element is written.
        if (!j.is_array() || j.size() != N) c.Fail("expected a list of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) {
            LoadContext::Scope s(c, i);
            FieldCodec<T>::Load(j[i], v[i], c);
        }
    }
    static Json Save(const std::array<T, N>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Save(e));
        return out;
    }
    static void Clone(const std::array<T, N>& src, std::array<T, N>& dst, const CloneMap& map) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Clone(src[i], dst[i], map);
    }
};

// Handles: {"ref": "id"} names an object or a component declared in the same file; null is none.
// An object id given for a component handle means the first component of that type on it.
std::string ReferenceIdOf(const Json& j, LoadContext& c);  // empty for null
Json SaveObjectReference(const Object* target);
bool AssignReference(Object* target, const std::function<bool(Object*)>& tryAssign);

template <class T>
struct FieldCodec<Handle<T>> {
    static void Load(const Json& j, Handle<T>& h, LoadContext& c) {
        // Clears the old target first, so a null in content really empties a handle that was
        // already set.
        h.Reset();
        std::string id = ReferenceIdOf(j, c);
        if (id.empty()) return;
        // The target may be declared later in the file, so the assignment is queued. The lambda
        // holds the address of the handle, not a copy: its owner must neither move nor be
        // destroyed before the reference is settled.
        c.AddReference(std::move(id), [&h](Object* target, std::string& why) {
            if (T* t = Resolve(target)) { h.Reset(t); return true; }
            why = "is not a " + ShortTypeName(typeid(T)) + " and has none";
            return false;
        });
    }
    static Json Save(const Handle<T>& h) {
        T* t = h.Get();
        if (!t) return nullptr;
        // T may be an interface that does not derive from Object; dynamic_cast then finds the
        // Object behind it, which requires T to be polymorphic.
        if constexpr (std::is_base_of_v<Object, T>) return SaveObjectReference(t);
        else return SaveObjectReference(dynamic_cast<const Object*>(t));
    }
    static void Clone(const Handle<T>& src, Handle<T>& dst, const CloneMap& map) {
        T* t = src.Get();
        if (!t) { dst.Reset(); return; }
        const Object* key;
        if constexpr (std::is_base_of_v<Object, T>) key = t;
        else key = dynamic_cast<const Object*>(t);
        auto it = map.find(key);
        // A target outside the cloned set has no entry in the map, so the copy goes on pointing at
        // the same object as the template. A target inside the set is replaced by its own copy.
        if (it == map.end()) { dst = src; return; }
        // The unchecked cast relies on the map pairing each object with a copy of the same type.
        if constexpr (std::is_base_of_v<Object, T>) dst.Reset(static_cast<T*>(it->second));
        else dst.Reset(dynamic_cast<T*>(it->second));
    }
    // Tries the target itself first, then its relatives: a component's id given for a SceneObject
    // handle yields the object it sits on, and a Transform can be reached from an object or from
    // any of its components. A null target, or one without a match, gives null, which Load turns
    // into the reason text.
    static T* Resolve(Object* target) {
        if (T* t = dynamic_cast<T*>(target)) return t;
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (auto* comp = dynamic_cast<Component*>(target)) return &comp->sceneObject();
        } else if constexpr (std::is_same_v<T, Transform>) {
            if (auto* so = dynamic_cast<SceneObject*>(target)) return &so->transform();
            if (auto* comp = dynamic_cast<Component*>(target)) return &comp->transform();
        } else {
            if (auto* so = dynamic_cast<SceneObject*>(target)) return so->GetComponent<T>();
        }
        return nullptr;
    }
};

// Content bindings of an event: [{"target": {"ref": "id"}, "method": "Open", "argument": 2}].
void LoadEventBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& c);
Json SaveEventBindings(const std::vector<EventBinding>& bindings);
void CloneEventBindings(const std::vector<EventBinding>& src, std::vector<EventBinding>& dst, const CloneMap& map);

template <class... Args>
struct FieldCodec<Event<Args...>> {
    // Only `bindings` is read, saved and cloned; whatever else an event holds stays as it is.
    static void Load(const Json& j, Event<Args...>& e, LoadContext& c) { LoadEventBindings(j, e.bindings, c); }
    static Json Save(const Event<Args...>& e) { return SaveEventBindings(e.bindings); }
    static void Clone(const Event<Args...>& src, Event<Args...>& dst, const CloneMap& map) {
        CloneEventBindings(src.bindings, dst.bindings, map);
    }
};

// Records: plain structs with a Describe(Fields&) of their own (tuning rows, nested settings).
void LoadRecord(const Json& j, LoadContext& c, const std::function<void(Fields&)>& describe);
Json SaveRecord(const std::function<void(Fields&)>& describe);

// Components also have a Describe, so they are excluded by name; otherwise they would match the
// record codec.
template <class R>
concept Record = requires(R& r, Fields& f) { r.Describe(f); } && !std::is_base_of_v<Component, R>;

template <Record R>
struct FieldCodec<R> {
    static void Load(const Json& j, R& r, LoadContext& c) {
        LoadRecord(j, c, [&r](Fields& f) { r.Describe(f); });
    }
    static Json Save(const R& r) {
        // Describe is not const because the same function also loads. Dropping const is harmless
        // only as long as Describe does nothing but pass its members on, since Save mode just
        // reads them.
        return SaveRecord([&r](Fields& f) { const_cast<R&>(r).Describe(f); });
    }
    static void Clone(const R& src, R& dst, const CloneMap& map) {
        // Needs a fresh Fields based on this record, because the outer one measures offsets from
        // the object that contains it.
        Fields f = Fields::ForClone(&src, &dst, map);
        dst.Describe(f);
    }
};

// Default values of a record's fields.
template <Record R>
void ApplyDefaults(R& r) {
    Fields f = Fields::ForDefaults();
    r.Describe(f);
}

// ---- Registry templates -------------------------------------------------------------------------

template <class T>
const TypeInfo& TypeRegistry::Register(std::string name, int order) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    // Registering a type again returns the first entry and ignores the new name and order.
    if (const TypeInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
    TypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    info.order = order;
    // Defaults are applied after construction, so a default stated in Describe wins over the
    // member's initialiser.
    info.create = [] {
        std::unique_ptr<Component> c(new T());
        Fields f = Fields::ForDefaults();
        c->Describe(f);
        return c;
    };
    // For components that are not behaviours, these members keep the values TypeInfo starts with.
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        info.steps = StepsOf<T>();
        info.everyFrameFrom = typeid(StepClassOf<&T::EveryFrame>);
        info.afterUpdateFrom = typeid(StepClassOf<&T::AfterUpdate>);
        info.physicsStepFrom = typeid(StepClassOf<&T::PhysicsStep>);
    }
    return Add(std::move(info));
}

template <class T>
const TypeInfo& TypeRegistry::Of() {
    if (const TypeInfo* t = Find(std::type_index(typeid(T)))) return *t;
    // An unregistered type is registered on first use under its short name. To give it another
    // name or order, call Register before the first Of or AddComponent for it.
    return Register<T>(ShortTypeName(typeid(T)));
}

template <class T>
T* SceneObject::AddComponent() {
    const TypeInfo& info = TypeRegistry::Global().Of<T>();
    // The cast is exact, since `create` in the entry for T builds a T. Ownership passes to Attach,
    // and the caller gets a plain pointer.
    return static_cast<T*>(Attach(info.create(), &info));
}

}  // namespace Zelvo::Platform
