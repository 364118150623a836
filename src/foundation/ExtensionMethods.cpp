/*
 * Holds the non-template half of the toolkit: number formatting and parsing, vector arithmetic,
 * hierarchy searches, bounds tests, colours and text. The Detail functions serve the header's
 * templates, which call them for random indices and to raise errors. Random draws go through Rng,
 * which asks the current world for its generator on each call, so a world must be running. Number
 * conversion rests on to_chars and from_chars, which ignore the locale. Hierarchy searches return
 * plain Transform pointers that own nothing, and they skip objects that are no longer alive.
 */
#include "foundation/ExtensionMethods.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace ExtensionMethods {

using namespace Zelvo::Platform;

namespace Detail {

Zelvo::Platform::Random& Rng() { return World::Current().random(); }

// The upper end is excluded, so count must be at least 1; RandomElement returns early on an empty
// list before it calls this.
int RandomIndex(int count) { return Rng().Range(0, count); }

// Must not return: RemoveFirst and RemoveLast go straight on to read an element after calling it.
void ThrowListEmpty() { throw std::out_of_range("List is empty!"); }

void LogRandomElementFailed() { Log::Error("Failed to get random element!"); }

void ThrowNoKeys() { throw NotSupportedError("Must have at least one key set!"); }

void ThrowPartialKeys() { throw GameError("Dictionary does not contain ALL keys!"); }

// AddRange raises this midway through its loop, so entries inserted before the duplicate stay in
// the map.
void ThrowDuplicateKey() { throw std::invalid_argument("An item with the same key has already been added."); }

// Works in two passes, collecting handles and then destroying, so the tree is not changed while it
// is being visited. The result tells whether there was a behaviour at all, even if `keep` spared
// each one.
bool RemoveAllBehavioursExcept(SceneObject& object, const std::function<bool(const Component&)>& keep) {
    std::vector<Handle<Behaviour>> all;
    object.VisitTree([&](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) all.emplace_back(b);
    });
    // The handle is resolved again here because destroying an earlier behaviour may already have
    // taken this one with it.
    for (auto& h : all)
        if (Behaviour* b = h.Get(); b && !keep(*b)) object.world().DestroyImmediate(*b);
    return !all.empty();
}

}  // namespace Detail

// ---- Numbers and vectors -------------------------------------------------------------------------

namespace {
// Without a format or precision, to_chars writes the fewest digits that read back as the same
// double.
std::string Shortest(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
// The largest double has 309 digits before the point, so even with sign, point and 99 decimals it
// takes 410 characters and fits.
std::string Fixed(double value, int decimals) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string ToStringInvariantCulture(double value, std::string_view format) {
    if (format.empty() || format == "G" || format == "g" || format == "R" || format == "r") return Shortest(value);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    // At most two characters may follow the letter. "F" alone means 2 decimals, "F3" means 3, and
    // "F123" falls through to the pattern test, which rejects it.
    if ((kind == 'F' || kind == 'N') && format.size() <= 3) {
        int decimals = 2;
        if (format.size() > 1) {
            auto r = std::from_chars(format.data() + 1, format.data() + format.size(), decimals);
            // The second test catches leftovers: "F2x" parses the 2 but stops before the x.
            if (r.ec != std::errc() || r.ptr != format.data() + format.size())
                throw std::invalid_argument("Unsupported number format: " + std::string(format));
        }
        return Fixed(value, decimals);
    }
    // A pattern of zeros: "0", "0.0", "0.000".
    const size_t dot = format.find('.');
    const std::string_view whole = format.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : format.substr(dot + 1);
    auto zeros = [](std::string_view s) { return !s.empty() && s.find_first_not_of('0') == std::string_view::npos; };
    // "0.00" splits into "0" and "00" and gives 2 decimals; "0" has no point and gives none. "0."
    // is rejected, because a point must be followed by at least one zero.
    if (zeros(whole) && (dot == std::string_view::npos || zeros(frac))) return Fixed(value, static_cast<int>(frac.size()));
    throw std::invalid_argument("Unsupported number format: " + std::string(format));
}

// The scaling is done in double, and nearbyint takes midpoints to even in the default rounding
// mode: 0.125 with 2 decimals becomes 12.5, then 12, then 0.12.
float Round(float value, int numDecimals) {
    const double scale = std::pow(10.0, numDecimals);
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale);
}

// Floor goes towards minus infinity, so -0.005 gives "-1%", not "0%".
std::string ToPercentage(float value) {
    return std::to_string(static_cast<long long>(std::floor(value * 100.0f))) + "%";
}

// A chance of 1 or more succeeds on each draw, a negative one on none.
bool Roll(float chance) { return chance >= Detail::Rng().Range(0.0f, 1.0f); }

Vec2 Rotate(const Vec2& v, float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Turns x towards z: (1, y, 0) by 90 degrees gives about (0, y, 1).
Vec3 Rotate2D(const Vec3& v, float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

// (3, 7, 4) drops its y, has length 5 and gives (0.6, 0, 0.8). The threshold keeps a nearly zero
// length out of the division.
Vec3 NormalizeFlat(const Vec3& v) {
    const Vec3 flat(v.x, 0.0f, v.z);
    const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    return length > 0.00001f ? flat / length : Vec3(0.0f);
}

float Random(const Vec2& range) { return Detail::Rng().Range(range.x, range.y); }

// Compares by hand instead of using std::clamp, which is undefined when the lower bound exceeds
// the upper one; here such a pair still gives one of the two bounds.
Vec3 Clamp(const Vec3& v, const Vec3& min, const Vec3& max) {
    auto one = [](float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); };
    return Vec3(one(v.x, min.x, max.x), one(v.y, min.y, max.y), one(v.z, min.z, max.z));
}

// ---- Text forms ----------------------------------------------------------------------------------

std::string ToText(int v) { return std::to_string(v); }
std::string ToText(long v) { return std::to_string(v); }
std::string ToText(long long v) { return std::to_string(v); }
std::string ToText(unsigned v) { return std::to_string(v); }
// Formats as float on purpose: 0.1f gives "0.1", while widened to double it would give
// "0.10000000149011612".
std::string ToText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string ToText(double v) { return Shortest(v); }
std::string ToText(bool v) { return v ? "true" : "false"; }

namespace {
std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts surrounding white space and a leading plus, then requires the whole remainder to be one
// number.
template <class N>
N ParseNumber(std::string_view text) {
    std::string_view s = TrimSpaces(text);
    // from_chars does not accept a leading plus, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    N value{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    // Tested before the format check so that "3000000000" read as int reports its size, not a bad
    // format.
    if (r.ec == std::errc::result_out_of_range)
        throw std::out_of_range("Value was either too large or too small: '" + std::string(text) + "'");
    // Comparing the end pointer rejects trailing characters, as in "12abc", where parsing stops
    // after 12.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw std::invalid_argument("Input string was not in a correct format: '" + std::string(text) + "'");
    return value;
}
}  // namespace

template <> int FromText<int>(std::string_view text) { return ParseNumber<int>(text); }
template <> long long FromText<long long>(std::string_view text) { return ParseNumber<long long>(text); }
template <> float FromText<float>(std::string_view text) { return ParseNumber<float>(text); }
template <> double FromText<double>(std::string_view text) { return ParseNumber<double>(text); }
template <> bool FromText<bool>(std::string_view text) {
    const std::string_view s = TrimSpaces(text);
    // Only the text is lowered, so `word` must be given in lower case.
    auto is = [&](std::string_view word) {
        return s.size() == word.size() &&
               std::equal(s.begin(), s.end(), word.begin(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    throw std::invalid_argument("String was not recognized as a valid Boolean: '" + std::string(text) + "'");
}
// Unlike the other conversions, this keeps surrounding spaces.
template <> std::string FromText<std::string>(std::string_view text) { return std::string(text); }

// ---- Scene objects and transforms ----------------------------------------------------------------

void SetLayer(SceneObject& object, int layer) {
    object.VisitTree([layer](SceneObject& o) { o.setLayer(layer); });
}

void Reset(Transform& transform) {
    transform.setLocalPosition(Vec3(0.0f));
    transform.setLocalScale(Vec3(1.0f));
    // The quaternion takes w first, so this is the identity.
    transform.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Transforms the three half-axes separately and adds their absolute values, which gives the
// axis-aligned box around the turned one. Extents (2, 1, 0) turned 90 degrees about z give (0, 2,
// 0) and (-1, 0, 0), so (1, 2, 0).
Bounds TransformBounds(const Transform& transform, const Bounds& localBounds) {
    Bounds out;
    out.center = transform.TransformPoint(localBounds.center);
    const Vec3 ax = transform.TransformVector(Vec3(localBounds.extents.x, 0.0f, 0.0f));
    const Vec3 ay = transform.TransformVector(Vec3(0.0f, localBounds.extents.y, 0.0f));
    const Vec3 az = transform.TransformVector(Vec3(0.0f, 0.0f, localBounds.extents.z));
    out.extents = glm::abs(ax) + glm::abs(ay) + glm::abs(az);
    return out;
}

// Checks the direct children before descending, so a direct child wins over a deeper namesake. The
// starting transform is not tested, and inactive children count.
Transform* FindChildInHierarchy(const Transform& transform, std::string_view childName) {
    const auto& children = transform.sceneObject().children();
    for (const auto& child : children)
        if (child->IsAlive() && child->name == childName) return &child->transform();
    for (const auto& child : children)
        if (child->IsAlive())
            if (Transform* found = FindChildInHierarchy(child->transform(), childName)) return found;
    return nullptr;
}

// Unlike the search by plain name, this one stops at the direct children.
Transform* FindChildInHierarchy(Transform& transform, const std::function<bool(const std::string&)>& nameMatch) {
    if (nameMatch(transform.sceneObject().name)) return &transform;
    for (const auto& child : transform.sceneObject().children())
        if (child->IsAlive() && nameMatch(child->name)) return &child->transform();
    return nullptr;
}

bool FindChildrenInHierarchy(Transform& transform, std::vector<Transform*>& result,
                             const std::function<bool(const std::string&)>& nameMatch) {
    result.clear();
    transform.sceneObject().VisitTree([&](SceneObject& o) {
        if (o.IsAlive() && nameMatch(o.name)) result.push_back(&o.transform());
    });
    return !result.empty();
}

namespace {
// A child on another layer is still descended into. The starting object's own active state is not
// consulted, only that of its descendants.
void CollectInLayer(const SceneObject& o, int layer, bool includeInactive, std::vector<Transform*>& out) {
    for (const auto& child : o.children()) {
        if (!child->IsAlive() || (!includeInactive && !child->activeSelf())) continue;
        if (child->layer() == layer) out.push_back(&child->transform());
        CollectInLayer(*child, layer, includeInactive, out);
    }
}
}  // namespace

std::vector<Transform*> FindChildrenInLayer(const Transform& transform, int layer, bool includeInactive) {
    std::vector<Transform*> out;
    CollectInLayer(transform.sceneObject(), layer, includeInactive, out);
    return out;
}

bool FindChildrenInLayer(const Transform& transform, std::vector<Transform*>& result, int layer, bool includeInactive) {
    result.clear();
    CollectInLayer(transform.sceneObject(), layer, includeInactive, result);
    return !result.empty();
}

void DestroyChildren(Transform& transform, bool destroyImmediate) {
    SceneObject& self = transform.sceneObject();
    World& world = self.world();
    // The loop ends only because DestroyImmediate takes the child out of the list, which makes the
    // next one the front.
    if (destroyImmediate) {
        while (!self.children().empty()) world.DestroyImmediate(*self.children().front());
        return;
    }
    // Copies the pointers first, so that the loop does not depend on the child list while objects
    // are being destroyed.
    std::vector<SceneObject*> children;
    for (const auto& child : self.children()) children.push_back(child.get());
    for (SceneObject* child : children) world.Destroy(*child);
}

void Swap(Transform& transform, Transform& withSibling) {
    const SceneObject& a = transform.sceneObject();
    const SceneObject& b = withSibling.sceneObject();
    // Root objects share a null parent, so the scenes are compared too.
    if (a.parent() != b.parent() || a.scene() != b.scene()) throw GameError("Can't swap with non-sibling!");
    // Both indices are read before either move, because the first move shifts the siblings
    // between. In A B C D, swapping B and D moves B to 3 (A C D B), then D to 1 (A D C B).
    const int indexA = transform.GetSiblingIndex();
    const int indexB = withSibling.GetSiblingIndex();
    transform.SetSiblingIndex(indexB);
    withSibling.SetSiblingIndex(indexA);
}

// ---- Bounds, colours and text --------------------------------------------------------------------

bool Contains2D(const Bounds& bounds, const Vec3& position) { return Contains2D(bounds, Vec2(position)); }

bool Contains2D(const Bounds& bounds, const Vec2& p) {
    const Vec3 lo = bounds.Min(), hi = bounds.Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool Intersects2D(const Bounds& a, const Bounds& b, bool is3DBounds) {
    // Indexes the vector's components: 2 is z, 1 is y.
    const int second = is3DBounds ? 2 : 1;
    // Centres 3 apart with extents 1 and 2 compare 6 < 6, so touching boxes do not count.
    return std::fabs(a.center.x - b.center.x) * 2.0f < a.extents.x * 2.0f + b.extents.x * 2.0f &&
           std::fabs(a.center[second] - b.center[second]) * 2.0f < a.extents[second] * 2.0f + b.extents[second] * 2.0f;
}

Color ColorFromHex(std::string_view text) {
    std::string digits(text);
    for (const char* marker : {"0x", "#"})
        for (size_t at; (at = digits.find(marker)) != std::string::npos;) digits.erase(at, std::string_view(marker).size());
    // Also guarantees that the pair reads below stay inside the string.
    if (digits.size() != 6 && digits.size() != 8)
        throw std::invalid_argument("Not a hex colour: '" + std::string(text) + "'");
    auto byte = [&](size_t at) {
        unsigned value = 0;
        const auto r = std::from_chars(digits.data() + at, digits.data() + at + 2, value, 16);
        // Both characters must be consumed: a pair such as "0X" stops after the 0 and raises.
        if (r.ec != std::errc() || r.ptr != digits.data() + at + 2)
            throw std::invalid_argument("Not a hex colour: '" + std::string(text) + "'");
        return static_cast<float>(value) / 255.0f;
    };
    // "#FF8000" gives 1, 128/255 (about 0.502), 0 and alpha 1.
    return Color(byte(0), byte(2), byte(4), digits.size() == 8 ? byte(6) : 1.0f);
}

// Keeps just two rows of the edit-distance table: `previous[j]` is the cost of turning the first i
// - 1 characters of `s` into the first j of `t`. "cat" and "cut" give 1.
int Distance(std::string_view s, std::string_view t) {
    std::vector<int> previous(t.size() + 1), current(t.size() + 1);
    // Reaching j characters from an empty text takes j insertions.
    for (size_t j = 0; j <= t.size(); ++j) previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= s.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= t.size(); ++j) {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            // In order: delete from `s`, insert from `t`, or substitute (free when the characters
            // match).
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        std::swap(previous, current);
    }
    // The swap has put the last finished row here; with an empty `s` it is still the first row,
    // giving the length of `t`.
    return previous[t.size()];
}

std::string ToUpperFirst(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, hence the cast to unsigned char.
    auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    // Empty text takes this branch, so `out[0]` below has a character to work on.
    if (out.size() < 2) std::transform(out.begin(), out.end(), out.begin(), upper);
    else out[0] = upper(out[0]);
    return out;
}

// ---- The camera ----------------------------------------------------------------------------------

Vec2 Size(const Camera& camera) {
    if (!camera.orthographic) {
        Log::Error("Camera is not orthographic!");
        return Vec2(1.0f, 1.0f);
    }
    // orthographicSize is half the height: size 5 with aspect 1.6 gives 16 by 10.
    const float height = camera.orthographicSize * 2.0f;
    return Vec2(height * camera.aspect(), height);
}

}  // namespace ExtensionMethods
