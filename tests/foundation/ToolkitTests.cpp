/*
 * Exercises the general helpers for lists, text, numbers, vectors, dictionaries, bounds, colours,
 * paths, enums and object trees. Each test feeds a helper small inputs chosen for their edges,
 * such as empty lists, missing keys, exact halves and touching boxes, and compares the results
 * with worked values. A TestWorld is created where a test builds objects, draws random numbers or
 * reads the log; the others run without one. Several expectations record a particular choice of
 * behaviour, such as rounding or case, that callers may depend on.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unordered_map>

#include "TestWorld.h"
#include "foundation/DataMapping.h"
#include "foundation/EnumEx.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/PathEx.h"

using namespace Zelvo::Testing;
namespace X = ExtensionMethods;

namespace {
// The flags are single bits, so a value of 5 reads as One plus Four. In the plain enum Plum is
// also 5, which lets the flag tests show how the two kinds are told apart.
ZELVO_FLAGS(ETestFlags, int, None = 0, One = 1, Two = 2, Four = 4)
ZELVO_ENUM(ETestPlain, int, Apple, Pear, Plum = 5)

class KeepBase : public Behaviour {};
// Lets the removal tests show that asking for KeepBase also matches types derived from it.
class KeepDerived : public KeepBase {};
class DropMe : public Behaviour {};
}  // namespace

ZELVO_REGISTER(KeepBase)
ZELVO_REGISTER(KeepDerived)
ZELVO_REGISTER(DropMe)

TEST(Toolkit, RandomElementOnEmptyAndSingleLists) {
    TestWorld w;
    std::vector<int> empty;
    // An empty list gives the default value, here 0, and logs nothing.
    EXPECT_EQ(X::RandomElement(empty, true), 0);
    std::vector<std::string> one{"only"};
    // With true the drawn element is also taken out of the list.
    EXPECT_EQ(X::RandomElement(one, true), "only");
    EXPECT_TRUE(one.empty());
    EXPECT_TRUE(w.log.Lines().empty());
}

TEST(Toolkit, ShuffleKeepsTheElementsAndReachesEveryOrder) {
    TestWorld w;
    for (std::vector<int> small : {std::vector<int>{}, std::vector<int>{7}}) {
        auto copy = small;
        X::Shuffle(copy);
        EXPECT_EQ(copy, small);
    }
    std::set<std::vector<int>> orders;
    // Three elements have 3! = 6 orders. With even odds, the chance that 300 shuffles miss one of
    // them is about 6 * (5/6)^300, which is practically zero.
    for (int i = 0; i < 300; ++i) {
        std::vector<int> v{1, 2, 3};
        X::Shuffle(v);
        // Compared as a multiset, so a lost or doubled element shows up whatever the order.
        EXPECT_EQ(std::multiset<int>(v.begin(), v.end()), (std::multiset<int>{1, 2, 3}));
        orders.insert(v);
    }
    EXPECT_EQ(orders.size(), 6u);
}

TEST(Toolkit, ListTakeAndRemove) {
    TestWorld w;
    std::vector<int> v{1, 2, 3, 4, 5};
    EXPECT_EQ(X::RemoveFirst(v), 1);
    EXPECT_EQ(X::RemoveLast(v), 5);
    int out = -1;
    // Takes out just the first match: from 2, 3, 4 the 3 goes to out and 2, 4 remain.
    EXPECT_TRUE(X::FindAndRemove(v, [](int x) { return x % 2 == 1; }, out));
    EXPECT_EQ(out, 3);
    EXPECT_FALSE(X::FindAndRemove(v, [](int x) { return x > 10; }, out));
    // A failed search resets out to the default instead of leaving the earlier 3 in it.
    EXPECT_EQ(out, 0);
    EXPECT_EQ(v, (std::vector<int>{2, 4}));

    std::vector<int> all{1, 2, 3, 4, 6};
    EXPECT_EQ(X::FindAndRemoveAll(all, [](int x) { return x % 2 == 0; }), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(all, (std::vector<int>{1, 3}));

    std::vector<int> src{1, 2, 3};
    // With false the source list is left alone; without the argument the elements are moved out of
    // it, as the next call shows. A count of 10 on three elements is cut to what is there.
    EXPECT_EQ(X::SubList(src, 2, false), (std::vector<int>{1, 2}));
    EXPECT_EQ(src.size(), 3u);
    EXPECT_EQ(X::SubList(src, 10), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(src.empty());

    std::vector<int> none;
    try {
        X::RemoveFirst(none);
        ADD_FAILURE() << "nothing raised";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "List is empty!");
    }
    EXPECT_THROW(X::RemoveLast(none), std::out_of_range);
}

TEST(Toolkit, TextAndNumberConversions) {
    EXPECT_EQ(X::ToStringList(std::vector<int>{0, 3, 12}), (std::vector<std::string>{"0", "3", "12"}));
    // A leading blank or plus sign is accepted. Text without a number raises invalid_argument,
    // while 99999999999 is a number but exceeds the largest 32-bit int, 2147483647, and raises
    // out_of_range.
    EXPECT_EQ(X::ChangeType<int>({"12", " 3", "+4", "-1"}), (std::vector<int>{12, 3, 4, -1}));
    EXPECT_THROW(X::ChangeType<int>({"1", "x"}), std::invalid_argument);
    EXPECT_THROW(X::ChangeType<int>({""}), std::invalid_argument);
    EXPECT_THROW(X::ChangeType<int>({"99999999999"}), std::out_of_range);
    // Enum names are matched without regard to case here, unlike in EnumEx::TryParse.
    EXPECT_EQ(X::ChangeType<ETestPlain>({"pear", "Plum"}), (std::vector<ETestPlain>{ETestPlain::Pear, ETestPlain::Plum}));

    struct Pct { float v; const char* text; };
    // Percentages are cut, not rounded: 0.999 is 99.9 percent and shows as 99%, so 100% appears
    // only once the value is really reached.
    for (auto c : {Pct{0.999f, "99%"}, Pct{0.256f, "25%"}, Pct{1.0f, "100%"}, Pct{0.0f, "0%"}}) EXPECT_EQ(X::ToPercentage(c.v), c.text) << c.v;

    struct Rnd { float v; int d; float out; };
    // Exact halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2. The
    // value 0.125 is exact in binary, so it is a true half at two digits and becomes 0.12.
    for (auto c : {Rnd{2.5f, 0, 2.0f}, Rnd{3.5f, 0, 4.0f}, Rnd{0.125f, 2, 0.12f}, Rnd{1.2345f, 2, 1.23f}, Rnd{-2.5f, 0, -2.0f}})
        EXPECT_FLOAT_EQ(X::Round(c.v, c.d), c.out) << c.v << " " << c.d;

    struct Fmt { double v; const char* format; const char* text; };
    // Halves go to even here too, so 1234.5 with F0 prints 1234. An empty format gives the short
    // form 0.1 without trailing digits.
    for (auto c : {Fmt{3.14159, "F2", "3.14"}, Fmt{2.5, "0.0", "2.5"}, Fmt{0.1, "", "0.1"}, Fmt{1234.5, "F0", "1234"}, Fmt{7, "0", "7"}})
        EXPECT_EQ(X::ToStringInvariantCulture(c.v, c.format), c.text) << c.format;
    EXPECT_THROW(X::ToStringInvariantCulture(1.0, "C"), std::invalid_argument);

    struct Dist { const char* s; const char* t; int d; };
    // Counts the single-character edits between two texts. Going from kitten to sitting takes two
    // replacements and one insertion, which makes 3; a difference in case counts as a replacement.
    for (auto c : {Dist{"kitten", "sitting", 3}, Dist{"", "abc", 3}, Dist{"abc", "abc", 0}, Dist{"Abc", "abc", 1}})
        EXPECT_EQ(X::Distance(c.s, c.t), c.d) << c.s << "/" << c.t;

    EXPECT_EQ(X::ToUpperFirst("a"), "A");
    EXPECT_EQ(X::ToUpperFirst("hello world"), "Hello world");
    EXPECT_EQ(X::ToUpperFirst(""), "");
}

TEST(Toolkit, VectorArithmetic) {
    TestWorld w;
    // The factor is 0.33 and not one third, so the average of 1, 2 and 3 is 1.98 instead of 2.
    // Values tuned against it would shift if the factor were made exact.
    EXPECT_FLOAT_EQ(X::Average(Vec3(1.0f, 2.0f, 3.0f)), 6.0f * 0.33f);
    // With true the second axis is z: (1 + 5) / 2 = 3, and the y value of 2 is left out.
    EXPECT_FLOAT_EQ(X::Average2D(Vec3(1.0f, 2.0f, 5.0f), true), 3.0f);
    // By default z is ignored, so the result is 2 although z holds 1; true brings z in.
    EXPECT_FLOAT_EQ(X::Min(Vec3(2.0f, 3.0f, 1.0f)), 2.0f);
    EXPECT_FLOAT_EQ(X::Min(Vec3(2.0f, 3.0f, 1.0f), true), 1.0f);
    const Vec2 r = X::Rotate(Vec2(1.0f, 0.0f), 90.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    // Turns in the x-z plane and carries y through unchanged, whereas Rotate above turns x towards
    // y.
    const Vec3 r3 = X::Rotate2D(Vec3(1.0f, 7.0f, 0.0f), 90.0f);
    EXPECT_NEAR(r3.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r3.y, 7.0f);
    EXPECT_NEAR(r3.z, 1.0f, 1e-6f);
    // The height is dropped before normalising. A vector that points straight up has no flat
    // length left and must give zero, not a division by zero; (3, 9, 4) has the flat length 5, so
    // x becomes 3 / 5 = 0.6.
    EXPECT_EQ(X::NormalizeFlat(Vec3(0.0f, 5.0f, 0.0f)), Vec3(0.0f));
    EXPECT_FLOAT_EQ(X::NormalizeFlat(Vec3(3.0f, 9.0f, 4.0f)).x, 0.6f);
    // The vector serves as a range from 2 to 4. A factor of 1.5 is held at 1, so the result stops
    // at the upper end.
    EXPECT_FLOAT_EQ(X::Lerp(Vec2(2.0f, 4.0f), 1.5f), 4.0f);
    EXPECT_EQ(X::Clamp(Vec3(-1.0f, 5.0f, 2.0f), Vec3(0.0f), Vec3(3.0f)), Vec3(0.0f, 3.0f, 2.0f));
    for (int i = 0; i < 100; ++i) {
        const float f = X::Random(Vec2(1.0f, 2.0f));
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // A chance of 1 has to succeed on every roll, so the random draw must not be able to miss it.
    EXPECT_TRUE(X::Roll(1.0f));
    EXPECT_FLOAT_EQ(X::TotalSecondsF(std::chrono::milliseconds(1500)), 1.5f);
}

TEST(Toolkit, DictionaryKeyTests) {
    const std::map<std::string, int> onlyA{{"a", 1}};
    EXPECT_FALSE(X::ContainsKeyAll(onlyA, false, {"a", "b"}));
    try {
        // The flag raises an error only for a partial match: a is present and b is not. When none
        // of the keys are present the answer is a plain false, as checked below.
        X::ContainsKeyAll(onlyA, true, {"a", "b"});
        ADD_FAILURE() << "nothing raised";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Dictionary does not contain ALL keys!");
    }
    EXPECT_FALSE(X::ContainsKeyAll(onlyA, true, {"c", "d"}));  // none present: no error
    EXPECT_TRUE(X::ContainsKeyAll(onlyA, true, {"a"}));
    EXPECT_TRUE(X::ContainsKeyAny(onlyA, {"z", "a"}));
    try {
        X::ContainsKeyAny(onlyA, std::vector<std::string>{});
        ADD_FAILURE() << "nothing raised";
    } catch (const NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "Must have at least one key set!");
    }
    // An empty key list is refused even when the flag for partial matches is off.
    EXPECT_THROW(X::ContainsKeyAll(onlyA, false, std::vector<std::string>{}), NotSupportedError);
}

TEST(Toolkit, DictionaryEdits) {
    std::map<std::string, int> counts{{"a", 1}, {"b", 2}};
    // Numbers under a shared key are added up: a becomes 1 + 5 = 6. Text cannot be summed in this
    // way, so the duplicate key further down raises an error.
    X::AddRange(counts, std::map<std::string, int>{{"a", 5}, {"c", 1}});
    EXPECT_EQ(counts, (std::map<std::string, int>{{"a", 6}, {"b", 2}, {"c", 1}}));

    std::unordered_map<int, std::string> names{{1, "one"}};
    EXPECT_THROW(X::AddRange(names, std::unordered_map<int, std::string>{{1, "uno"}}), std::invalid_argument);
    // The result says whether the key was new. The second call returns false but still replaces
    // the value.
    EXPECT_TRUE(X::Set(names, 2, "two"));
    EXPECT_FALSE(X::Set(names, 2, "deux"));
    EXPECT_EQ(X::Get(names, 2), "deux");
    // A missing key gives the default and must not be inserted: the later Find for keys above 1
    // would otherwise hit the 9.
    EXPECT_EQ(X::Get(names, 9), "");

    std::string found;
    // The test function sees the key, while found receives the value.
    EXPECT_TRUE(X::FindAndRemove(names, found, [](int k) { return k > 1; }));
    EXPECT_EQ(found, "deux");
    EXPECT_FALSE(X::Find(names, found, [](int k) { return k > 1; }));
    EXPECT_EQ(found, "");

    // Selects by value and returns the removed keys: b held 2 and c held 1, while a with 6 stays.
    EXPECT_EQ(X::RemoveAllByValue(counts, [](int v) { return v < 3; }), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(X::RemoveValue(counts, 6));
    EXPECT_TRUE(counts.empty());
}

TEST(Toolkit, BoundsEdges) {
    // Bounds take a centre and a half size, so this box spans -1 to 1 on each axis. The touching
    // box starts at x = 1 and shares just the edge, which does not count as an intersection; the
    // overlapping one starts at 0.9.
    const Bounds a{Vec3(0.0f), Vec3(1.0f)};
    const Bounds touching{Vec3(2.0f, 0.0f, 0.0f), Vec3(1.0f)};
    const Bounds overlapping{Vec3(1.9f, 0.5f, 0.0f), Vec3(1.0f)};
    EXPECT_FALSE(X::Intersects2D(a, touching));
    EXPECT_TRUE(X::Intersects2D(a, overlapping));
    // With is3DBounds the second axis is z: far apart in y, overlapping in z.
    const Bounds high{Vec3(0.5f, 10.0f, 0.5f), Vec3(1.0f)};
    EXPECT_FALSE(X::Intersects2D(a, high));
    EXPECT_TRUE(X::Intersects2D(a, high, true));
    // A point on the border counts as inside, unlike touching boxes above, and the z of 50 is
    // ignored.
    EXPECT_TRUE(X::Contains2D(a, Vec3(1.0f, -1.0f, 50.0f)));
    EXPECT_TRUE(X::Contains2D(a, Vec2(0.0f, 1.0f)));
    EXPECT_FALSE(X::Contains2D(a, Vec2(1.0001f, 0.0f)));
}

TEST(Toolkit, ColoursFromHex) {
    struct Case { const char* text; Color c; };
    // The number sign, the 0x prefix and the bare form are all accepted. Six digits mean full
    // opacity; with eight the last pair is alpha, so hex 80 gives 128 / 255.
    for (auto c : {Case{"#FF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}}, Case{"0x00000080", {0.0f, 0.0f, 0.0f, 128 / 255.0f}},
                   Case{"ffffff", {1.0f, 1.0f, 1.0f, 1.0f}}}) {
        const Color got = X::ColorFromHex(c.text);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.c[i], 1e-6f) << c.text << " " << i;
    }
    EXPECT_NEAR(X::ColorFromHex("#FF8000").g, 0.502f, 0.001f);
    // Short forms, digits outside the hex range, empty text and a seventh digit are errors, not
    // black.
    for (const char* bad : {"#FFF", "#GG0000", "", "#FF80001"}) EXPECT_THROW(X::ColorFromHex(bad), std::invalid_argument) << bad;
}

TEST(Toolkit, PathsJoinWithOneSlash) {
    struct Case { std::vector<std::string> parts; const char* joined; };
    // Slashes at the seams shrink to one and backslashes turn into slashes. A leading slash
    // survives on the first part, while on a later part it is trimmed, so "/etc" continues the
    // path instead of restarting it. Parts that are empty or hold only slashes add nothing, not
    // even a separator.
    const Case cases[] = {
        {{"a/", "/b/", "c"}, "a/b/c"},
        {{}, ""},
        {{"a"}, "a"},
        {{"", "b"}, "b"},
        {{"a\\b", "\\c\\", "d"}, "a/b/c/d"},
        {{"saves/", "/etc", "//"}, "saves/etc"},
        {{"/root", "x"}, "/root/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathEx::Combine(c.parts), c.joined) << ::testing::PrintToString(c.parts);
    EXPECT_EQ(PathEx::Combine({"a/", "/b/", "c"}), "a/b/c");
}

TEST(Toolkit, EnumsByName) {
    EXPECT_EQ(EnumEx::Parse<ETestPlain>("pear"), ETestPlain::Pear);
    EXPECT_THROW(EnumEx::Parse<ETestPlain>("Banana"), std::invalid_argument);
    ETestPlain out = ETestPlain::Plum;
    // TryParse wants the exact case where Parse above does not. On failure out is overwritten with
    // the zero value, Apple, so its old content is lost.
    EXPECT_FALSE(EnumEx::TryParse("pear", out));
    EXPECT_EQ(out, ETestPlain::Apple);
    EXPECT_TRUE(EnumEx::TryParse("Plum", out));
    EXPECT_EQ(out, ETestPlain::Plum);
    std::optional<int64_t> raw;
    // This overload works on the enum's table and returns the raw number, with an empty optional
    // for an unknown name.
    EXPECT_TRUE(EnumEx::TryParse(Zelvo::Platform::EnumTableFor<ETestPlain>(), "Plum", raw));
    EXPECT_EQ(raw, 5);
    EXPECT_FALSE(EnumEx::TryParse(Zelvo::Platform::EnumTableFor<ETestPlain>(), "x", raw));
    EXPECT_FALSE(raw);
    EXPECT_EQ(EnumEx::GetNames<ETestPlain>(), (std::vector<std::string>{"Apple", "Pear", "Plum"}));
    EXPECT_EQ(EnumEx::GetValues<ETestPlain>().back(), ETestPlain::Plum);

    using F = std::vector<ETestFlags>;
    EXPECT_EQ(EnumEx::GetFlags(static_cast<ETestFlags>(5)), (F{ETestFlags::One, ETestFlags::Four}));
    // Zero matches no bit, so None yields an empty list and not a list holding None.
    EXPECT_EQ(EnumEx::GetFlags(ETestFlags::None), F{});
    EXPECT_EQ(EnumEx::GetFlags(ETestPlain::Plum), std::vector<ETestPlain>{});  // not a flags enum
    // With these arguments a plain enum is split as well: 5 contains the bits of Pear (1) and of
    // Plum (5), and Apple with 0 is left out.
    EXPECT_EQ(EnumEx::GetFlags(ETestPlain::Plum, true, false), (std::vector<ETestPlain>{ETestPlain::Pear, ETestPlain::Plum}));
}

TEST(Toolkit, HierarchySearches) {
    TestWorld w;
    // Names repeat on purpose: C is both a direct child and a grandchild that comes earlier in
    // tree order, and Deep sits under two parents, one of them inactive.
    w.Load(R"({"name": "Root", "children": [
        {"name": "A", "layer": 3, "children": [{"name": "Deep", "layer": 3}]},
        {"name": "B", "active": false, "layer": 3, "children": [{"name": "Deep", "layer": 3}, {"name": "C"}]},
        {"name": "C"}]})");
    Transform& root = w.Object("Root").transform();
    EXPECT_EQ(X::FindChildInHierarchy(root, "C"), &w.Object("Root/C").transform());  // direct child first
    EXPECT_EQ(X::FindChildInHierarchy(root, "Deep"), &w.Object("Root/A/Deep").transform());
    EXPECT_EQ(X::FindChildInHierarchy(root, "Nope"), nullptr);
    EXPECT_EQ(X::FindChildInHierarchy(root, [](const std::string& n) { return n == "Deep"; }), nullptr);  // direct only
    // The root itself is also put to the test function.
    EXPECT_EQ(X::FindChildInHierarchy(root, [](const std::string& n) { return n == "Root"; }), &root);

    std::vector<Transform*> found;
    EXPECT_TRUE(X::FindChildrenInHierarchy(root, found, [](const std::string& n) { return n == "C" || n == "Root"; }));
    // This search covers the whole tree, including the inactive B, and lists parents before
    // children in sibling order, so C under B comes before the direct child C.
    EXPECT_EQ(found, (std::vector<Transform*>{&root, &w.Object("Root/B/C").transform(), &w.Object("Root/C").transform()}));

    EXPECT_EQ(X::FindChildrenInLayer(root, 3).size(), 4u);
    // Passing false drops inactive branches. The Deep under B is active itself but is left out
    // with its parent, so two of the four remain.
    EXPECT_EQ(X::FindChildrenInLayer(root, 3, false),
              (std::vector<Transform*>{&w.Object("Root/A").transform(), &w.Object("Root/A/Deep").transform()}));
}

TEST(Toolkit, SiblingSwapAndChildren) {
    TestWorld w;
    w.Load(R"({"name": "Root", "children": [{"name": "A"}, {"name": "X"}, {"name": "B"}]})");
    w.Load(R"({"name": "Other", "children": [{"name": "O"}]})");
    Transform& a = w.Object("Root/A").transform();
    Transform& b = w.Object("Root/B").transform();
    // The two trade indices 0 and 2, and X keeps its place between them.
    X::Swap(a, b);
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    EXPECT_EQ(b.GetSiblingIndex(), 0);
    try {
        X::Swap(a, w.Object("Other/O").transform());
        ADD_FAILURE() << "nothing raised";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Can't swap with non-sibling!");
    }
    // The child count must be zero without a Step, so with true the children leave at once.
    X::DestroyChildren(w.Object("Root").transform(), true);
    EXPECT_EQ(w.Object("Root").transform().childCount(), 0);
}

TEST(Toolkit, TransformBoundsOfARotatedScaledBox) {
    TestWorld w;
    Transform& t = w.Create("T").transform();
    t.setPosition(Vec3(10.0f, 0.0f, 0.0f));
    t.setLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    t.setLocalScale(Vec3(2.0f, 1.0f, 1.0f));
    // Scaling turns the centre (1, 0, 0) into (2, 0, 0) and the half size (1, 3, 0.5) into (2, 3,
    // 0.5). The quarter turn about z moves the centre to (0, 2, 0) and swaps the x and y half
    // sizes to (3, 2, 0.5). Adding the position gives a centre of (10, 2, 0).
    const Bounds b = X::TransformBounds(t, Bounds{Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 3.0f, 0.5f)});
    EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);
}

TEST(Toolkit, RemovingBehaviours) {
    TestWorld w;
    auto& root = w.Create("Root");
    auto& child = w.Create("Child", &root.transform());
    // Removal has to reach inactive children too, so the child is switched off before anything is
    // removed.
    child.SetActive(false);
    root.AddComponent<DropMe>();
    root.AddComponent<KeepDerived>();
    child.AddComponent<DropMe>();
    child.AddComponent<KeepBase>();
    EXPECT_TRUE(X::RemoveAllComponentsInChildrenExcept<KeepBase>(root));
    EXPECT_EQ(root.GetComponent<DropMe>(), nullptr);
    EXPECT_EQ(child.GetComponent<DropMe>(), nullptr);
    EXPECT_NE(root.GetComponent<KeepDerived>(), nullptr);
    EXPECT_NE(child.GetComponent<KeepBase>(), nullptr);

    // The results tell whether anything was removed. This call clears both kept behaviours, so the
    // two calls after it find nothing.
    EXPECT_TRUE(X::RemoveComponentsInChildren<KeepBase>(root));
    EXPECT_FALSE(X::RemoveComponentsInChildren<KeepBase>(root));
    EXPECT_FALSE(X::RemoveAllComponentsInChildrenExcept<KeepBase>(root));

    auto* kept = X::AddComponentIfMissing<DropMe>(root);
    // The second call returns the existing behaviour instead of adding another.
    EXPECT_EQ(X::AddComponentIfMissing<DropMe>(root), kept);
    root.AddComponent<DropMe>();
    // Takes away one of the two, whereas RemoveComponents below takes the rest.
    EXPECT_TRUE(X::RemoveComponent<DropMe>(root));
    EXPECT_EQ(root.GetComponents<DropMe>().size(), 1u);
    EXPECT_TRUE(X::RemoveComponents<DropMe>(root));
    EXPECT_FALSE(X::RemoveComponent<DropMe>(root));
}

TEST(Toolkit, DataMappingRowsLoadFromContent) {
    DataMapping<std::string, int> row;
    LoadContext ctx("test");
    // Calls the codec directly, so a row is read by its field names without a world or a scene.
    Zelvo::Platform::FieldCodec<DataMapping<std::string, int>>::Load(Json::parse(R"({"key": "k", "data": 3})"), row, ctx);
    EXPECT_EQ(row.key, "k");
    EXPECT_EQ(row.data, 3);
}
