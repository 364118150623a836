#pragma once
// The shared toolkit: vector and number arithmetic for a side view (where "2D" means x-y, or x-z
// with `useZ`), list and dictionary conveniences (random picks, shuffles, take-and-remove),
// hierarchy searches, bounds tests, colour parsing and text helpers.
//
// Random numbers come from the running world's shared generator: an integer in [a, b) excludes
// b, a float in [a, b] includes both ends. Everything here is stateless and main-thread only.
//
// Lists are std::vector; dictionaries any map type with key_type and mapped_type (std::map,
// std::unordered_map). Operations that only make sense in a garbage-collected runtime are left
// out: clearing a text builder (std::string::clear does it) and reading attributes of members.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Core.h"

namespace ExtensionMethods {

using Zelvo::Platform::Bounds;
using Zelvo::Platform::Color;
using Zelvo::Platform::Vec2;
using Zelvo::Platform::Vec3;

namespace Detail {
Zelvo::Platform::Random& Rng();
int RandomIndex(int count);  // in [0, count)
[[noreturn]] void ThrowListEmpty();
void LogRandomElementFailed();
}  // namespace Detail

// ---- Numbers and vectors -------------------------------------------------------------------------

// Formats a number without regard to the user's locale. `format` is "" or "G" (shortest text that
// reads back the same), "F<n>" / "N<n>" (n decimals; N adds no group separators here) or a
// pattern such as "0.00" (as many decimals as zeros after the point). Other formats raise
// std::invalid_argument.
std::string ToStringInvariantCulture(double value, std::string_view format = "");

inline Vec2 ToVector2(float f) { return Vec2(f, f); }
inline Vec3 ToVector3(float f, bool yAxisToZero = false) { return Vec3(f, yAxisToZero ? 0.0f : f, f); }
// Rounds to `numDecimals` decimals, a midpoint to the even neighbour.
float Round(float value, int numDecimals);
// floor(value * 100) followed by "%": 0.256 gives "25%".
std::string ToPercentage(float value);
// True when `chance` is at least a random float in [0, 1].
bool Roll(float chance);
// Counter-clockwise in the x-y plane.
Vec2 Rotate(const Vec2& v, float degrees);
// In the x-z plane, y unchanged.
Vec3 Rotate2D(const Vec3& v, float degrees);
inline float LargestValue(const Vec2& v) { return std::max(v.x, v.y); }
inline float LargestValue(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
inline float Average(const Vec2& v) { return (v.x + v.y) * 0.5f; }
// Note the factor: 0.33, not one third.
inline float Average(const Vec3& v) { return (v.x + v.y + v.z) * 0.33f; }
inline float Average2D(const Vec3& v, bool useZ = false) { return (v.x + (useZ ? v.z : v.y)) * 0.5f; }
// Without useZ the smaller (larger) of x and y; with it of x, y and z.
inline float Min(const Vec3& v, bool useZ = false) { return useZ ? std::min({v.x, v.y, v.z}) : std::min(v.x, v.y); }
inline float Max(const Vec3& v, bool useZ = false) { return useZ ? std::max({v.x, v.y, v.z}) : std::max(v.x, v.y); }
// (x, 0, z) of length 1; the zero vector when its length is 0.00001 or less.
Vec3 NormalizeFlat(const Vec3& v);
inline float Magnitude2DSqr(const Vec3& v, bool useZ = false) { return v.x * v.x + (useZ ? v.z * v.z : v.y * v.y); }
inline float DistanceSqr(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
inline float Distance2DSqr(const Vec3& a, const Vec3& b, bool useZ = false) { return Magnitude2DSqr(a - b, useZ); }
inline float Distance2D(const Vec3& a, const Vec3& b, bool useZ = false) { return std::sqrt(Distance2DSqr(a, b, useZ)); }
// x + (y - x) * t, t clamped to [0, 1].
inline float Lerp(const Vec2& range, float t) { return range.x + (range.y - range.x) * std::clamp(t, 0.0f, 1.0f); }
// The same computation, for a value within a tuned range.
inline float Range(const Vec2& range, float t) { return Lerp(range, t); }
// A random float in [x, y].
float Random(const Vec2& range);
inline Vec3 Clamp(const Vec3& v, const Vec3& min) { return Vec3(std::max(v.x, min.x), std::max(v.y, min.y), std::max(v.z, min.z)); }
Vec3 Clamp(const Vec3& v, const Vec3& min, const Vec3& max);
inline void Swap(Vec2& a, Vec2& b) { std::swap(a, b); }
inline void Swap(Vec3& a, Vec3& b) { std::swap(a, b); }
template <class Rep, class Period>
float TotalSecondsF(std::chrono::duration<Rep, Period> span) {
    return std::chrono::duration<float>(span).count();
}

// ---- Text forms of values (used by ToStringList and ChangeType) ----------------------------------

std::string ToText(int v);
std::string ToText(long v);
std::string ToText(long long v);
std::string ToText(unsigned v);
std::string ToText(float v);
std::string ToText(double v);
std::string ToText(bool v);
inline std::string ToText(const std::string& v) { return v; }
template <Zelvo::Platform::NamedEnum E>
std::string ToText(E v) {
    return Zelvo::Platform::EnumTableFor<E>().NameOf(static_cast<int64_t>(v));
}

// Reads a value from its text form; raises std::invalid_argument (or std::out_of_range) when the
// text is not one.
template <class T>
T FromText(std::string_view text);
template <> int FromText<int>(std::string_view text);
template <> long long FromText<long long>(std::string_view text);
template <> float FromText<float>(std::string_view text);
template <> double FromText<double>(std::string_view text);
template <> bool FromText<bool>(std::string_view text);
template <> std::string FromText<std::string>(std::string_view text);

// ---- Lists ---------------------------------------------------------------------------------------

template <class T>
bool IsNullOrEmpty(const std::vector<T>* list) { return !list || list->empty(); }
template <class T>
bool IsNullOrEmpty(const std::vector<T>& list) { return list.empty(); }

template <class T>
std::vector<std::string> ToStringList(const std::vector<T>& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(ToText(static_cast<T>(e)));
    return out;
}

// Each text converted to T (numbers, flags, texts; named enums by name).
template <class T>
std::vector<T> ChangeType(const std::vector<std::string>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& s : list) {
        if constexpr (Zelvo::Platform::NamedEnum<T>) {
            const int64_t* v = Zelvo::Platform::EnumTableFor<T>().Find(s, true);
            if (!v) throw std::invalid_argument("Requested value '" + s + "' was not found.");
            out.push_back(static_cast<T>(*v));
        } else {
            out.push_back(FromText<T>(s));
        }
    }
    return out;
}

// For each element (a behaviour pointer or handle) the first T on the same scene object; null
// where there is none (or the element is none).
template <class T, class E>
std::vector<T*> GetAsComponent(const std::vector<E>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(e ? e->template GetComponent<T>() : nullptr);
    return out;
}

// In place, forward: element i swaps with a random element in [i, count).
template <class T>
void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    auto& rng = Detail::Rng();
    for (int i = 0; i < n; ++i) std::iter_swap(list.begin() + i, list.begin() + rng.Range(i, n));
}

template <class T>
void Swap(std::vector<T>& list, int item1Index, int item2Index) {
    std::iter_swap(list.begin() + item1Index, list.begin() + item2Index);
}

// A random element, removed with `removeElement`; the default value for an empty list.
template <class T>
T RandomElement(std::vector<T>& list, bool removeElement = false) {
    if (list.empty()) return T{};
    const int i = Detail::RandomIndex(static_cast<int>(list.size()));
    if (i < 0 || i >= static_cast<int>(list.size())) {
        Detail::LogRandomElementFailed();
        return T{};
    }
    T item = list[i];
    if (removeElement) list.erase(list.begin() + i);
    return item;
}
template <class T>
T RandomElement(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[Detail::RandomIndex(static_cast<int>(list.size()))];
}

// Remove and return the first / last element; raise std::out_of_range "List is empty!" when
// there is none.
template <class T>
T RemoveFirst(std::vector<T>& list) {
    if (list.empty()) Detail::ThrowListEmpty();
    T item = std::move(list.front());
    list.erase(list.begin());
    return item;
}
template <class T>
T RemoveLast(std::vector<T>& list) {
    if (list.empty()) Detail::ThrowListEmpty();
    T item = std::move(list.back());
    list.pop_back();
    return item;
}

// Removes the first element that matches; true if one did (and hands it out).
template <class T, class P>
bool FindAndRemove(std::vector<T>& list, P&& match, T& item) {
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) {
        item = T{};
        return false;
    }
    item = std::move(*it);
    list.erase(it);
    return true;
}
template <class T, class P>
bool FindAndRemove(std::vector<T>& list, P&& match) {
    T ignored{};
    return FindAndRemove(list, std::forward<P>(match), ignored);
}

// Every matching element, in order, removed from the list.
template <class T, class P>
std::vector<T> FindAndRemoveAll(std::vector<T>& list, P&& match) {
    std::vector<T> found, kept;
    for (auto& e : list) (match(e) ? found : kept).push_back(std::move(e));
    list.swap(kept);
    return found;
}

// The first min(numItems, count) elements, also removed from the list with `removeFromList`.
template <class T>
std::vector<T> SubList(std::vector<T>& list, int numItems, bool removeFromList = true) {
    const auto n = static_cast<std::ptrdiff_t>(std::clamp<size_t>(numItems < 0 ? 0 : size_t(numItems), 0, list.size()));
    std::vector<T> out(list.begin(), list.begin() + n);
    if (removeFromList) list.erase(list.begin(), list.begin() + n);
    return out;
}

// ---- Dictionaries --------------------------------------------------------------------------------

template <class M>
concept Dictionary = requires { typename M::key_type; typename M::mapped_type; };

namespace Detail {
[[noreturn]] void ThrowNoKeys();
[[noreturn]] void ThrowPartialKeys();
[[noreturn]] void ThrowDuplicateKey();

template <Dictionary M>
bool ContainsKeyAll(const M& map, bool throwExceptionOnPartial, const typename M::key_type* keys, size_t count) {
    if (count == 0) ThrowNoKeys();
    size_t present = 0;
    for (size_t i = 0; i < count; ++i)
        if (map.find(keys[i]) != map.end()) ++present;
    if (throwExceptionOnPartial && present > 0 && present < count) ThrowPartialKeys();
    return present == count;
}
template <Dictionary M>
bool ContainsKeyAny(const M& map, const typename M::key_type* keys, size_t count) {
    if (count == 0) ThrowNoKeys();
    for (size_t i = 0; i < count; ++i)
        if (map.find(keys[i]) != map.end()) return true;
    return false;
}
}  // namespace Detail

// True when every key is present. With `throwExceptionOnPartial`, some but not all present raises
// "Dictionary does not contain ALL keys!". No keys raise NotSupportedError "Must have at least one
// key set!".
template <Dictionary M>
bool ContainsKeyAll(const M& map, bool throwExceptionOnPartial, std::initializer_list<typename M::key_type> keys) {
    return Detail::ContainsKeyAll(map, throwExceptionOnPartial, keys.begin(), keys.size());
}
template <Dictionary M>
bool ContainsKeyAll(const M& map, bool throwExceptionOnPartial, const std::vector<typename M::key_type>& keys) {
    return Detail::ContainsKeyAll(map, throwExceptionOnPartial, keys.data(), keys.size());
}
template <Dictionary M>
bool ContainsKeyAny(const M& map, std::initializer_list<typename M::key_type> keys) {
    return Detail::ContainsKeyAny(map, keys.begin(), keys.size());
}
template <Dictionary M>
bool ContainsKeyAny(const M& map, const std::vector<typename M::key_type>& keys) {
    return Detail::ContainsKeyAny(map, keys.data(), keys.size());
}

// The value of the first key (in the map's order) that matches; false and the default otherwise.
template <Dictionary M, class P>
bool Find(const M& map, typename M::mapped_type& value, P&& keyMatch) {
    for (const auto& [k, v] : map)
        if (keyMatch(k)) {
            value = v;
            return true;
        }
    value = typename M::mapped_type{};
    return false;
}

// As Find, and removes that entry.
template <Dictionary M, class P>
bool FindAndRemove(M& map, typename M::mapped_type& value, P&& keyMatch) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (keyMatch(it->first)) {
            value = std::move(it->second);
            map.erase(it);
            return true;
        }
    value = typename M::mapped_type{};
    return false;
}

// All entries whose key (FindAll) or value (FindAllByValue) matches, as a new map.
template <Dictionary M, class P>
M FindAll(const M& map, P&& keyMatch) {
    M out;
    for (const auto& entry : map)
        if (keyMatch(entry.first)) out.insert(entry);
    return out;
}
template <Dictionary M, class P>
M FindAllByValue(const M& map, P&& valueMatch) {
    M out;
    for (const auto& entry : map)
        if (valueMatch(entry.second)) out.insert(entry);
    return out;
}

// Maps of counts (integer values) add the source's counts to their own; other maps insert every
// source entry, and a key already present raises std::invalid_argument.
template <Dictionary M>
void AddRange(M& map, const M& source) {
    for (const auto& [k, v] : source) {
        if constexpr (std::is_same_v<typename M::mapped_type, int>) {
            map[k] += v;
        } else {
            if (!map.emplace(k, v).second) Detail::ThrowDuplicateKey();
        }
    }
}

// Replaces the value of an existing key (false) or inserts the key (true).
template <Dictionary M>
bool Set(M& map, const typename M::key_type& key, typename M::mapped_type value) {
    auto [it, inserted] = map.try_emplace(key);
    it->second = std::move(value);
    return inserted;
}

// The value, or the default when the key is missing.
template <Dictionary M>
typename M::mapped_type Get(const M& map, const typename M::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? typename M::mapped_type{} : it->second;
}

// Removes every entry whose key (RemoveAll) or value (RemoveAllByValue) matches; the removed keys.
template <Dictionary M, class P>
std::vector<typename M::key_type> RemoveAll(M& map, P&& keyMatch) {
    std::vector<typename M::key_type> removed;
    for (auto it = map.begin(); it != map.end();) {
        if (keyMatch(it->first)) {
            removed.push_back(it->first);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}
template <Dictionary M, class P>
std::vector<typename M::key_type> RemoveAllByValue(M& map, P&& valueMatch) {
    std::vector<typename M::key_type> removed;
    for (auto it = map.begin(); it != map.end();) {
        if (valueMatch(it->second)) {
            removed.push_back(it->first);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    return removed;
}

// Removes the first entry (in the map's order) holding `value`; true if there was one.
template <Dictionary M>
bool RemoveValue(M& map, const typename M::mapped_type& value) {
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second == value) {
            map.erase(it);
            return true;
        }
    return false;
}

// ---- Scene objects and transforms ----------------------------------------------------------------

using Zelvo::Platform::SceneObject;
using Zelvo::Platform::Transform;

// The existing T on the object, or a newly attached one.
template <class T>
T* AddComponentIfMissing(SceneObject& object) {
    if (T* t = object.GetComponent<T>()) return t;
    return object.AddComponent<T>();
}

// Destroys the first T on the object (at once, or at the end of the frame); false when none.
template <class T>
bool RemoveComponent(SceneObject& object, bool immediate = false) {
    T* t = object.GetComponent<T>();
    if (!t) return false;
    if (immediate) object.world().DestroyImmediate(*t);
    else object.world().Destroy(*t);
    return true;
}

// Destroys every T on the object, each once; true if there was at least one.
template <class T>
bool RemoveComponents(SceneObject& object, bool immediate = false) {
    const auto found = object.GetComponents<T>();
    for (T* t : found) {
        if (immediate) object.world().DestroyImmediate(*t);
        else object.world().Destroy(*t);
    }
    return !found.empty();
}

// Destroys at once every T on the object and its descendants; false when there is none.
template <class T>
bool RemoveComponentsInChildren(SceneObject& object, bool includeInactive = true) {
    std::vector<Zelvo::Platform::Handle<T>> found;
    for (T* t : object.GetComponentsInChildren<T>(includeInactive)) found.emplace_back(t);
    for (auto& h : found)
        if (T* t = h.Get()) object.world().DestroyImmediate(*t);
    return !found.empty();
}

namespace Detail {
bool RemoveAllBehavioursExcept(SceneObject& object, const std::function<bool(const Zelvo::Platform::Component&)>& keep);
}

// Destroys at once every behaviour on the object and its descendants (inactive ones included)
// that is none of the types Keep... nor derived from one. False when there were no behaviours.
//   RemoveAllComponentsInChildrenExcept<SpriteRenderer, Shadow>(copy);
template <class... Keep>
bool RemoveAllComponentsInChildrenExcept(SceneObject& object) {
    return Detail::RemoveAllBehavioursExcept(object, [](const Zelvo::Platform::Component& c) {
        return (false || ... || (dynamic_cast<const Keep*>(&c) != nullptr));
    });
}

// The first T on the behaviour's own object, else on its active descendants; or null.
template <class T>
T* GetComponentInChildrenEx(const Zelvo::Platform::Component& component) {
    const SceneObject& self = component.sceneObject();
    if (T* t = self.GetComponent<T>()) return t;
    for (const auto& child : self.children())
        if (child->IsAlive() && child->activeInHierarchy())
            if (T* t = child->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}

// Every T on the object and its descendants; with `onlyFirstSetOfChildren`, for each direct
// child in order the first T on that child (children without one are skipped).
template <class T>
std::vector<T*> GetComponentsInChildren(const Transform& transform, bool includeInactive, bool onlyFirstSetOfChildren) {
    SceneObject& self = transform.sceneObject();
    if (!onlyFirstSetOfChildren) return self.GetComponentsInChildren<T>(includeInactive);
    std::vector<T*> out;
    for (const auto& child : self.children()) {
        if (!child->IsAlive() || (!includeInactive && !child->activeInHierarchy())) continue;
        if (T* t = child->GetComponent<T>()) out.push_back(t);
    }
    return out;
}

// Puts the object and all its descendants (inactive ones included) on `layer`.
void SetLayer(SceneObject& object, int layer);
// The same, for the objects in the hierarchy that carry a T.
template <class T>
void SetLayer(SceneObject& object, int layer) {
    object.VisitTree([layer](SceneObject& o) {
        if (o.GetComponent<T>()) o.setLayer(layer);
    });
}

// Local position zero, scale one, rotation identity.
void Reset(Transform& transform);
// World bounds of a box given in the transform's local space.
Bounds TransformBounds(const Transform& transform, const Bounds& localBounds);
// A direct child named `childName`, else the first match in each child's subtree, depth first.
Transform* FindChildInHierarchy(const Transform& transform, std::string_view childName);
// The transform itself when its name matches, else the first direct child whose name matches.
Transform* FindChildInHierarchy(Transform& transform, const std::function<bool(const std::string&)>& nameMatch);
// Clears `result`, then adds every transform of the hierarchy (the root included) whose name
// matches, depth first, parents before children; true if any.
bool FindChildrenInHierarchy(Transform& transform, std::vector<Transform*>& result,
                             const std::function<bool(const std::string&)>& nameMatch);
// All descendants (not the root) on `layer`, depth first, parents before children. Without
// `includeInactive` an inactive descendant is skipped together with its subtree.
std::vector<Transform*> FindChildrenInLayer(const Transform& transform, int layer, bool includeInactive = true);
bool FindChildrenInLayer(const Transform& transform, std::vector<Transform*>& result, int layer, bool includeInactive = true);
// Destroys every child's object, at once or at the end of the frame.
void DestroyChildren(Transform& transform, bool destroyImmediate = false);
// Exchanges the sibling positions of two siblings; raises "Can't swap with non-sibling!" when
// they have different parents.
void Swap(Transform& transform, Transform& withSibling);
// Rectangle transforms come with the interface layer; SetAnchors joins them there.

// ---- Bounds, colours and text --------------------------------------------------------------------

// x and y within [centre - extents, centre + extents], borders included; z is ignored.
bool Contains2D(const Bounds& bounds, const Vec3& position);
bool Contains2D(const Bounds& bounds, const Vec2& position);
// Strict overlap in x and y (x and z with `is3DBounds`): boxes that only touch do not intersect.
bool Intersects2D(const Bounds& a, const Bounds& b, bool is3DBounds = false);
// "#RRGGBB", "0xRRGGBBAA", "RRGGBB": every "0x" and "#" is removed, then hex pairs are read (alpha
// 1 with six digits). Raises std::invalid_argument when the rest is not 6 or 8 hex digits.
Color ColorFromHex(std::string_view text);
// Edit distance: insertions, deletions and substitutions each cost 1; bytes compared exactly.
int Distance(std::string_view s, std::string_view t);
// Shorter than 2 characters: all upper case; else the first character upper-cased (ASCII).
std::string ToUpperFirst(std::string_view text);

// ---- Types and the camera ------------------------------------------------------------------------

// True when T is Base or derives from it. (Types are known at compile time here; for an object
// at run time, dynamic_cast answers the same question.)
template <class T, class Base>
constexpr bool IsSameOrSubclass() {
    return std::is_same_v<T, Base> || std::is_base_of_v<Base, T>;
}

// The world size the camera shows: (2 * size * aspect, 2 * size). A camera that is not
// orthographic logs "Camera is not orthographic!" and gives (1, 1).
Vec2 Size(const Zelvo::Platform::Camera& camera);

}  // namespace ExtensionMethods
