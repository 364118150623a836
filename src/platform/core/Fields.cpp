/*
 * Moves component data between JSON, C++ values and clones, and keeps the registry of component
 * types with the methods that content can call by name. A type's Describe runs against a Fields
 * object whose mode decides whether the fields are loaded, saved, cloned or searched for methods.
 * Codecs convert single values and report bad input through LoadContext::Fail, which throws with
 * the file and place, so a failed check ends the load. LoadRecord and SaveRecord wrap a describe
 * function for one JSON object, and event bindings, enums and references have their own
 * converters.
 */
#include "platform/core/Fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Log.h"

namespace Zelvo::Platform {

// ---- Type registry ------------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Global() {
    // Built on the first call, so code that registers types during static initialisation finds it
    // ready in whatever order the source files initialise.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    // Checked before anything is stored, so a refused duplicate leaves the registry unchanged.
    if (byName_.count(info.name)) throw GameError("Component type registered twice: " + info.name);
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    // The info is held by its own heap allocation, so this pointer and the returned reference stay
    // valid when types_ grows.
    TypeInfo* t = types_.back().get();
    byName_[t->name] = t;
    byType_.emplace(t->type, t);
    return *t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    // types_ is in registration order; sorting makes the result independent of it.
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<MethodInfo>& TypeInfo::Methods() const {
    if (!methodsCollected_) {
        // Set before the probe is described, so a nested call gets the list gathered so far
        // instead of recursing without end.
        methodsCollected_ = true;
        if (create) {
            // Methods are declared inside Describe, which needs an instance, so a temporary
            // component is created for it and discarded. A type without a create function has no
            // methods.
            auto probe = create();
            Fields f = Fields::ForMethods(*this);
            probe->Describe(f);
        }
    }
    return methods_;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const auto& m : Methods())
        if (m.name == name) return &m;
    return nullptr;
}

void Fields::AddMethod(const char* name, std::function<void(Component&, const MethodArg&)> call) {
    // A later registration replaces an earlier one of the same name. This lets a derived type win
    // as long as its Describe calls the base's first, as Camera::Describe does.
    for (auto& m : methodsOf_->methods_)
        if (m.name == name) { m.call = std::move(call); return; }  // a derived type's own wins
    methodsOf_->methods_.push_back({name, std::move(call)});
}

bool InvokeNamedMethod(Behaviour& target, const std::string& method, const MethodArg& arg) {
    const TypeInfo* type = target.Type();
    // A target without type information is handled like one that lacks the method: it is logged
    // and false is returned.
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error("No method " + method + " on " + (type ? type->name : std::string("component")) + " of " +
                   target.name());
        return false;
    }
    m->call(target, arg);
    return true;
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, so it is copied into name and then released
    // with free. If demangling fails, the raw name is used, and freeing null does nothing.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : type.name();
    std::free(d);
    // Strip namespaces, but not inside template arguments.
    const size_t lt = name.find('<');
    // The search runs backwards from the first '<', so "A::Box<B::C>" becomes "Box<B::C>" and not
    // "C>".
    const size_t colon = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// ---- Enums --------------------------------------------------------------------------------------

namespace {
std::string Trim(std::string s) {
    // The character is taken as unsigned because std::isspace is undefined for negative values,
    // which a plain char above 127 may have.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads a number or a shift of two numbers: "1 << 3" gives 8. Base 0 lets the prefix choose the
// base, so "0x10" is 16 and "010" is 8. Text that doesn't start with a number, such as another
// entry's name, makes std::stoll throw.
int64_t ParseEnumValue(const std::string& text) {
    const std::string t = Trim(text);
    const size_t shift = t.find("<<");
    if (shift != std::string::npos)
        return ParseEnumValue(t.substr(0, shift)) << ParseEnumValue(t.substr(shift + 2));
    return std::stoll(t, nullptr, 0);
}
}  // namespace

// Builds the table from the text of an enumerator list, counting as C++ does: "A, B = 4, C" gives
// 0, 4 and 5. Empty items are skipped without using up a value, so a trailing comma adds no entry.
EnumTable EnumTable::Parse(const char* name, const char* list, bool flags) {
    EnumTable t;
    t.name = name;
    t.flags = flags;
    std::string all = list;
    int64_t next = 0;
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        std::string item = Trim(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty()) {
            const size_t eq = item.find('=');
            std::string entry = Trim(item.substr(0, eq));
            if (eq != std::string::npos) next = ParseEnumValue(item.substr(eq + 1));
            t.entries.emplace_back(entry, next);
            ++next;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return t;
}

// An exact match anywhere in the table beats one that differs in case. The result points into
// entries, so it is valid only while the table lives and its entries stay unchanged.
const int64_t* EnumTable::Find(std::string_view entry, bool ignoreCase) const {
    for (const auto& [n, v] : entries)
        if (n == entry) return &v;
    if (ignoreCase)
        for (const auto& [n, v] : entries)
            if (EqualsIgnoreCase(n, entry)) return &v;
    return nullptr;
}

// The first entry with exactly this value wins. Otherwise a flags value is spelled out from the
// entries it contains: with A=1, B=2 and C=4, 5 gives "A|C". If some bits have no name, as in 9,
// the plain number is returned instead of a partial list.
std::string EnumTable::NameOf(int64_t value) const {
    for (const auto& [n, v] : entries)
        if (v == value) return n;
    if (flags && value != 0) {
        std::string out;
        int64_t covered = 0;
        for (const auto& [n, v] : entries)
            if (v != 0 && (value & v) == v) {
                out += (out.empty() ? "" : "|") + n;
                covered |= v;
            }
        if (covered == value) return out;
    }
    return std::to_string(value);
}

void LoadEnumValue(const Json& j, int64_t& v, const EnumTable& table, LoadContext& c) {
    // A number is taken as it stands, without checking that the table has an entry for it.
    if (j.is_number_integer()) {
        v = j.get<int64_t>();
        return;
    }
    if (!j.is_string()) c.Fail("expected a name of " + table.name);
    const std::string text = j.get<std::string>();
    // Names are combined by or: with A=1 and C=4, "A|C" gives 5. The value is assigned after the
    // last name is found, so a wrong name leaves v untouched. For an enum without flags, the whole
    // text is looked up as one name.
    if (table.flags && text.find('|') != std::string::npos) {
        int64_t acc = 0;
        size_t start = 0;
        while (true) {
            size_t bar = text.find('|', start);
            std::string part = Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            const int64_t* p = table.Find(part);
            if (!p) c.Fail("'" + part + "' is not a name of " + table.name);
            acc |= *p;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        v = acc;
        return;
    }
    const int64_t* p = table.Find(text);
    if (!p) c.Fail("'" + text + "' is not a name of " + table.name);
    v = *p;
}

// ---- Loading ------------------------------------------------------------------------------------

void LoadContext::Fail(const std::string& reason) const { throw ContentError(file_, pointer_.empty() ? "/" : pointer_, reason); }

// The Fields object keeps pointers to all three arguments, so they have to outlive it. LoadRecord
// compares seen with the keys of the JSON object afterwards.
Fields Fields::ForLoad(const Json& in, LoadContext& ctx, std::vector<std::string>& seen) {
    Fields f(Mode::Load);
    f.in_ = &in;
    f.load_ = &ctx;
    f.seen_ = &seen;
    return f;
}

Fields Fields::ForSave(Json& out) {
    Fields f(Mode::Save);
    f.out_ = &out;
    return f;
}

Fields Fields::ForClone(const void* srcBase, void* dstBase, const CloneMap& map) {
    Fields f(Mode::Clone);
    f.srcBase_ = srcBase;
    f.dstBase_ = dstBase;
    f.cloneMap_ = &map;
    return f;
}

void FieldCodec<bool>::Load(const Json& j, bool& v, LoadContext& c) {
    if (!j.is_boolean()) c.Fail("expected true or false");
    v = j.get<bool>();
}

void FieldCodec<int>::Load(const Json& j, int& v, LoadContext& c) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d != std::floor(d)) c.Fail("expected a whole number");
        // Has to come before the cast, since converting a double outside the range of int is
        // undefined.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) c.Fail("number out of range");
        v = static_cast<int>(d);
        return;
    }
    if (!j.is_number_integer()) c.Fail("expected a whole number");
    // Large unsigned numbers are compared as unsigned: read as int64_t, 18446744073709551615 would
    // turn into -1 and pass the range check.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) c.Fail("number out of range");
    } else {
        const int64_t i = j.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) c.Fail("number out of range");
    }
    v = j.get<int>();
}

// Stricter than the int codec: 3.0 is refused here because it is stored as a floating-point
// number.
void FieldCodec<uint32_t>::Load(const Json& j, uint32_t& v, LoadContext& c) {
    if (!j.is_number_integer()) c.Fail("expected a whole number");
    if (!j.is_number_unsigned() && j.get<int64_t>() < 0) c.Fail("number out of range");
    if (j.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) c.Fail("number out of range");
    v = j.get<uint32_t>();
}

namespace {
double ReadNumber(const Json& j, LoadContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d)) c.Fail("number out of range");
    return d;
}
}  // namespace

void FieldCodec<float>::Load(const Json& j, float& v, LoadContext& c) {
    const double d = ReadNumber(j, c);
    // A finite double can still be too large for a float, such as 1e39 against a maximum of about
    // 3.4e38.
    if (std::fabs(d) > std::numeric_limits<float>::max()) c.Fail("number out of range");
    v = static_cast<float>(d);
}

Json FieldCodec<float>::Save(const float& v) {
    // JSON has no notation for infinity or NaN, so they are saved as null.
    if (!std::isfinite(v)) return nullptr;
    // Short, exact-enough decimal forms keep dumps readable.
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149; going through six significant digits gives
    // 0.1. Larger values are rounded too: 1234567 is saved as 1234570.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return std::strtod(buf, nullptr);
}

void FieldCodec<double>::Load(const Json& j, double& v, LoadContext& c) { v = ReadNumber(j, c); }

void FieldCodec<std::string>::Load(const Json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) c.Fail("expected a text");
    v = j.get<std::string>();
}

namespace {
// Reads minCount to N numbers. Elements the list doesn't supply keep what the caller put in out,
// which is how the Vec3 and Vec4 codecs provide their defaults.
template <int N>
void LoadVector(const Json& j, float* out, LoadContext& c, int minCount) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
        c.Fail("expected a list of " + (minCount == N ? std::to_string(N) : std::to_string(minCount) + " to " + std::to_string(N)) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        // Adds the index to the place, so an error points at the bad number and not at the whole
        // list.
        LoadContext::Scope s(c, i);
        float f = 0;
        FieldCodec<float>::Load(j[i], f, c);
        out[i] = f;
    }
}
template <class V>
Json SaveVector(const V& v, int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(FieldCodec<float>::Save(v[i]));
    return out;
}
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

// Writes through the address of x, so it relies on y lying directly behind it in Vec2.
void FieldCodec<Vec2>::Load(const Json& j, Vec2& v, LoadContext& c) { LoadVector<2>(j, &v.x, c, 2); }
Json FieldCodec<Vec2>::Save(const Vec2& v) { return SaveVector(v, 2); }
void FieldCodec<Vec3>::Load(const Json& j, Vec3& v, LoadContext& c) {
    float f[3] = {0, 0, 0};
    LoadVector<3>(j, f, c, 2);  // a missing z is 0
    v = Vec3(f[0], f[1], f[2]);
}
Json FieldCodec<Vec3>::Save(const Vec3& v) { return SaveVector(v, 3); }

// Takes a colour text or a list of three or four numbers; the fourth component is 1 when left out.
// "#FF8000" gives about (1, 0.502, 0, 1), and the '#' is optional.
void FieldCodec<Vec4>::Load(const Json& j, Vec4& v, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) c.Fail("expected a colour #RRGGBB or #RRGGBBAA");
        float parts[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            const int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) c.Fail("expected a colour #RRGGBB or #RRGGBBAA");
            parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = Vec4(parts[0], parts[1], parts[2], parts[3]);
        return;
    }
    float f[4] = {0, 0, 0, 1};
    LoadVector<4>(j, f, c, 3);
    v = Vec4(f[0], f[1], f[2], f[3]);
}
Json FieldCodec<Vec4>::Save(const Vec4& v) { return SaveVector(v, 4); }

// ---- References ---------------------------------------------------------------------------------

std::string ReferenceIdOf(const Json& j, LoadContext& c) {
    if (j.is_null()) return {};
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        std::string id = j["ref"].get<std::string>();
        // An empty id is the result for null, meaning no reference, so an explicit empty id can't
        // be allowed to look the same.
        if (id.empty()) c.Fail("empty reference");
        return id;
    }
    c.Fail("expected a reference {\"ref\": \"id\"} or null");
}

// Gives an object's path, or path#type for a component; one without type information is written as
// Transform. This is plain text, not the {"ref": "id"} form that ReferenceIdOf accepts.
Json SaveObjectReference(const Object* target) {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->Path();
    if (auto* comp = dynamic_cast<const Component*>(target)) {
        std::string type = comp->Type() ? comp->Type()->name : "Transform";
        return comp->sceneObject().Path() + "#" + type;
    }
    return nullptr;
}

void LoadEventBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& c) {
    if (!j.is_array()) c.Fail("expected a list of bindings");
    out.clear();
    // Sized once before the loop, so the bindings keep their addresses while their targets are
    // loaded.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(c, i);
        const Json& b = j[i];
        if (!b.is_object()) c.Fail("expected a binding {\"target\", \"method\", \"argument\"}");
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
                LoadContext::Scope k(c, it.key());
                c.Fail("unknown field of a binding");
            }
        if (!b.contains("target") || !b.contains("method") || !b["method"].is_string())
            c.Fail("a binding needs a target and a method");
        {
            // The inner block ends this scope before the method and argument are read, so their
            // errors don't name the target as the place.
            LoadContext::Scope t(c, "target");
            FieldCodec<Handle<Behaviour>>::Load(b["target"], out[i].target, c);
        }
        out[i].method = b["method"].get<std::string>();
        // Without an argument the optional stays empty, and Event::Invoke passes the event's own
        // first argument instead.
        if (b.contains("argument")) {
            LoadContext::Scope a(c, "argument");
            // Integers are tested before numbers in general because is_number holds for both: 3
            // becomes an int and 3.0 a float. A null is refused, not treated as absent.
            const Json& arg = b["argument"];
            if (arg.is_boolean()) out[i].argument = MethodArg(arg.get<bool>());
            else if (arg.is_number_integer()) {
                int v = 0;
                FieldCodec<int>::Load(arg, v, c);
                out[i].argument = MethodArg(v);
            } else if (arg.is_number()) {
                float v = 0;
                FieldCodec<float>::Load(arg, v, c);
                out[i].argument = MethodArg(v);
            } else if (arg.is_string()) out[i].argument = MethodArg(arg.get<std::string>());
            else c.Fail("an argument is true, false, a number or a text");
        }
    }
}

Json SaveEventBindings(const std::vector<EventBinding>& bindings) {
    Json out = Json::array();
    for (const auto& b : bindings) {
        Json e;
        e["target"] = FieldCodec<Handle<Behaviour>>::Save(b.target);
        e["method"] = b.method;
        if (b.argument) {
            std::visit([&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // An empty argument value has no JSON form, so the key is left out.
                if constexpr (!std::is_same_v<V, std::monostate>) e["argument"] = v;
            }, *b.argument);
        }
        out.push_back(std::move(e));
    }
    return out;
}

void CloneEventBindings(const std::vector<EventBinding>& src, std::vector<EventBinding>& dst, const CloneMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        // The target goes through the clone map, while the method name and argument are copied
        // unchanged.
        FieldCodec<Handle<Behaviour>>::Clone(src[i].target, dst[i].target, map);
        dst[i].method = src[i].method;
        dst[i].argument = src[i].argument;
    }
}

void LoadRecord(const Json& j, LoadContext& c, const std::function<void(Fields&)>& describe) {
    if (!j.is_object()) c.Fail("expected an object");
    std::vector<std::string> seen;
    Fields f = Fields::ForLoad(j, c, seen);
    describe(f);
    // Runs after describe, because seen is filled while the fields are described. A misspelt key
    // therefore fails with its own place instead of being ignored silently.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(seen.begin(), seen.end(), it.key()) == seen.end()) {
            LoadContext::Scope s(c, it.key());
            c.Fail("unknown field");
        }
}

Json SaveRecord(const std::function<void(Fields&)>& describe) {
    // Starts as an object so that a describe function that writes nothing yields {} and not null.
    Json out = Json::object();
    Fields f = Fields::ForSave(out);
    describe(f);
    return out;
}

}  // namespace Zelvo::Platform
