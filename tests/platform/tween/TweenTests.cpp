/*
 * Drives tweens through a small world stepped at 60 frames a second, so a duration in seconds
 * becomes a frame count and the values on the way can be worked out by hand. The Ease cases call
 * the curve function directly; the Tween cases build a Fixture, start tweens through Tweens and
 * let World::Step move time. Results are read back from the target, from callbacks and from the
 * returned handle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

using namespace Zelvo::Platform;

namespace {

// Half a second is 30 of these frames, 0.25 s is 15 and 0.1 s is 6; the step counts below rest on
// that.
constexpr float kFrame = 1.0f / 60.0f;

// The console is silent while a fixture lives, and messages are read from `log` instead. The
// destructor body runs before the members go, so console output is back on before the world is
// torn down.
struct Fixture {
    World world{1};
    LogCapture log;
    Fixture() { Log::SetConsole(false); }
    ~Fixture() { Log::SetConsole(true); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    Transform& Make(const std::string& name) { return world.CreateObject(name).transform(); }
};

// A stand-in for anything with a colour (a renderer, a label).
class Tinted : public Behaviour {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color getColor() const { return color; }
    void setColor(const Color& c) { color = c; }
};

void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const auto& [name, value] : EnumTableFor<Ease>().entries) {
        SCOPED_TRACE(name);
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(value), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(value), 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(value), 2.0f), 1.0f);  // clamped
    }
}

TEST(Ease, KnownPointsOfTheCurves) {
    struct Case { Ease ease; float t, expected; };
    const float inSine = 1.0f - std::cos(3.14159265f / 4.0f);
    // The expected values follow from the curve formulas at t = 0.5: in-quad 0.5 * 0.5 = 0.25,
    // out-quad 1 - 0.25 = 0.75, in-cubic 0.125. Unset has to give the same value as out-quad.
    for (auto c : {Case{Ease::Linear, 0.5f, 0.5f}, Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::OutQuad, 0.5f, 0.75f},
                   Case{Ease::Unset, 0.5f, 0.75f}, Case{Ease::InOutSine, 0.5f, 0.5f}, Case{Ease::InSine, 0.5f, inSine},
                   Case{Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)}, Case{Ease::InCubic, 0.5f, 0.125f},
                   Case{Ease::OutBounce, 0.5f, 0.765625f}}) {
        SCOPED_TRACE(EnumTableFor<Ease>().NameOf(static_cast<int>(c.ease)));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
    }
    // Back curves overshoot past the end before settling; in-back dips below the start first.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    // Content names the curves.
    EXPECT_NE(EnumTableFor<Ease>().Find("InOutSine"), nullptr);
    EXPECT_NE(EnumTableFor<Ease>().Find("OutBack"), nullptr);
}

TEST(Tween, ReachesItsEndValueOnTimeForEveryEase) {
    for (const auto& [name, value] : EnumTableFor<Ease>().entries) {
        SCOPED_TRACE(name);
        Fixture f;
        Transform& t = f.Make("Item");
        t.setLocalPosition({1, 0, 0});
        int completed = 0;
        const Ease ease = static_cast<Ease>(value);
        Tween tw = Tweens::MoveLocal(t, {3, 2, 0}, 0.5f).SetEase(ease).OnComplete([&] { ++completed; });
        f.Step(15);  // half way
        // The eased fraction scales the whole way from start to end: linear gives 0.5 and so (2,
        // 1, 0), out-quad gives 0.75 and so (2.5, 1.5, 0).
        const float e = EaseValue(ease, 0.5f);
        ExpectVec(t.localPosition(), Vec3(1, 0, 0) + Vec3(2, 2, 0) * e, 1e-3f);
        f.Step(14);  // 29 frames: one short of 0.5 s
        EXPECT_TRUE(tw.IsActive());
        EXPECT_EQ(completed, 0);
        f.Step(1);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(completed, 1);
        ExpectVec(t.localPosition(), {3, 2, 0}, 1e-6f);
        f.Step(3);
        EXPECT_EQ(completed, 1);
    }
}

TEST(Tween, DelayedTweenReadsItsStartWhenItStarts) {
    Fixture f;
    Transform& t = f.Make("Item");
    Tween tw = Tweens::MoveLocal(t, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    f.Step(6);
    t.setLocalPosition({4, 0, 0});  // moved by someone else while the tween waits
    f.Step(9);                      // 0.25 s: the delay is over, the tween starts here
    f.Step(15);                     // half of the duration
    // From 4 to 10, half way is 7. A start read at creation, when x was still 0, would give 5
    // here.
    EXPECT_NEAR(t.localPosition().x, 7.0f, 1e-3f);
    f.Step(15);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(t.localPosition().x, 10.0f, 1e-6f);
}

TEST(Tween, KillByTargetEndsOnlyThatTargetsTweens) {
    Fixture f;
    Transform& a = f.Make("A");
    Transform& b = f.Make("B");
    std::vector<std::string> calls;
    Tweens::MoveLocal(a, {1, 0, 0}, 1.0f).OnComplete([&] { calls.push_back("a move"); });
    Tweens::ScaleLocal(a, 2.0f, 1.0f).OnComplete([&] { calls.push_back("a scale"); });
    Tween bt = Tweens::MoveLocal(b, {1, 0, 0}, 0.5f).OnComplete([&] { calls.push_back("b"); });
    f.Step(6);
    const Vec3 where = a.localPosition();
    EXPECT_EQ(Tweens::CountOf(a), 2u);
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_EQ(Tweens::CountOf(a), 0u);
    EXPECT_TRUE(bt.IsActive());
    // With the 6 frames before, this makes 1.1 s: enough for the one-second tweens of `a` to have
    // finished and called back if they were still alive, and for `b` to end normally.
    f.Step(60);
    ExpectVec(a.localPosition(), where, 0.0f);  // left where it was
    EXPECT_EQ(calls, std::vector<std::string>{"b"});

    // Killing with completion jumps to the end and reports it.
    Tweens::MoveLocal(a, {5, 5, 0}, 1.0f).OnComplete([&] { calls.push_back("a completed"); });
    // No step follows, so the end value and the callback must both come from within Kill itself.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    ExpectVec(a.localPosition(), {5, 5, 0});
    EXPECT_EQ(calls.back(), "a completed");
    EXPECT_EQ(Tweens::Kill(a), 0);
}

TEST(Tween, CallbacksRunInCreationOrderAndChainedTweensStartNextFrame) {
    Fixture f;
    Transform& t = f.Make("Item");
    std::vector<int> order;
    Tween chained;
    // This tween, the call and the move all last 0.2 s and end on frame 12, so only their creation
    // order can decide the order of the callbacks.
    Tweens::ScaleLocal(t, 1.5f, 0.2f).OnComplete([&] {
        order.push_back(1);
        chained = Tweens::ScaleLocal(t, 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] { order.push_back(4); });
    });
    Tweens::Call(0.2f, [&] { order.push_back(2); });
    Tweens::MoveLocal(t, {1, 0, 0}, 0.2f).OnComplete([&] { order.push_back(3); });
    f.Step(12);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    ExpectVec(t.localScale(), Vec3(1.5f));  // the chained tween has not moved yet
    // Three frames are half of 0.1 s, so 1.5 to 1.0 stands at 1.25. Had the chained tween also
    // advanced on frame 12, it would be four frames in, at about 1.17.
    f.Step(3);
    EXPECT_NEAR(t.localScale().x, 1.25f, 1e-3f);
    f.Step(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(chained.IsActive());
}

TEST(Tween, EndsQuietlyWhenItsTargetIsDestroyed) {
    Fixture f;
    SceneObject& o = f.world.CreateObject("Item");
    bool called = false;
    Tween tw = Tweens::MoveLocal(o.transform(), {1, 1, 0}, 0.5f).OnComplete([&] { called = true; });
    auto& tinted = *o.AddComponent<Tinted>();
    // This tween is bound to a component and the one above to the transform; destroying the object
    // has to end both.
    Tween colour = Tweens::ColorTo(tinted, &Tinted::color, Color(0, 0, 0, 1), 0.5f);
    f.Step(3);
    f.world.Destroy(o);
    f.Step(60);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(colour.IsActive());
    EXPECT_FALSE(called);
    EXPECT_TRUE(f.log.Problems().empty());
}

TEST(Tween, PhysicsStepTweensAdvanceWithTheFixedStep) {
    Fixture f;
    Transform& t = f.Make("Tab");
    Tween tw = Tweens::MoveLocal(t, {0, 1, 0}, 0.1f).SetEase(Ease::Linear).SetStep(TweenStep::Physics);
    // A tween driven by frames would already be at 0.1 here; this one waits until two calls of
    // 0.01 s have filled a fixed step.
    f.world.Step(0.01f);  // no physics step yet
    EXPECT_EQ(t.localPosition().y, 0.0f);
    f.world.Step(0.01f);  // the first fixed step of 0.02 s
    EXPECT_NEAR(t.localPosition().y, 0.2f, 1e-4f);
    for (int i = 0; i < 8; ++i) f.world.Step(0.01f);  // four more fixed steps: 0.1 s
    EXPECT_FALSE(tw.IsActive());
    EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-6f);
}

TEST(Tween, RotationsTravelAsAsked) {
    Fixture f;
    Transform& t = f.Make("Handle");
    // Shortest: 0 to 300 degrees turns back by 60.
    Tweens::RotateLocal(t, {0, 0, 300}, 1.0f).SetEase(Ease::Linear);
    // Half of -60 is -30, which reads back as 330.
    f.Step(30);
    EXPECT_NEAR(t.localEulerAngles().z, 330.0f, 0.05f);
    f.Step(30);
    EXPECT_NEAR(t.localEulerAngles().z, 300.0f, 0.05f);

    // As given: every angle from 0 up to 300.
    t.setLocalEulerAngles({0, 0, 0});
    Tweens::RotateLocal(t, {0, 0, 300}, 1.0f, RotateMode::AsGiven).SetEase(Ease::Linear);
    f.Step(30);
    EXPECT_NEAR(t.localEulerAngles().z, 150.0f, 0.05f);
    f.Step(30);

    // Relative turns: a wobble of -5, +10, -5 ends where it began.
    t.setLocalEulerAngles({0, 0, 20});
    Tweens::RotateLocalBy(t, {0, 0, -5}, 0.1f).OnComplete([&] {
        Tweens::RotateLocalBy(t, {0, 0, 10}, 0.1f).OnComplete([&] { Tweens::RotateLocalBy(t, {0, 0, -5}, 0.1f); });
    });
    f.Step(6);
    EXPECT_NEAR(t.localEulerAngles().z, 15.0f, 0.05f);
    // The two nested turns need 12 frames, 15 to 25 and 25 to 20; the rest is slack. Only end
    // angles are checked, so the ease does not matter.
    f.Step(30);
    EXPECT_NEAR(t.localEulerAngles().z, 20.0f, 0.05f);
}

TEST(Tween, ShakeStaysWithinItsStrengthAndComesBack) {
    Fixture f;
    Transform& parent = f.Make("Jug");
    // With the parent off the origin, the piece is at local (1, 2, 0) but world (11, 2, 0), so a
    // shake that mixed up the two spaces would miss the place it has to return to.
    parent.setPosition({10, 0, 0});
    Transform& piece = f.world.CreateObject("Piece", &parent).transform();
    piece.setPosition({11, 2, 0});
    Tweens::ShakePosition(piece, 0.5f, {1, 1, 0});
    bool moved = false;
    for (int i = 0; i < 29; ++i) {
        f.Step(1);
        const Vec3 d = piece.position() - Vec3(11, 2, 0);
        // Remembers any movement at all, since a shake that did nothing would pass the range
        // checks.
        moved = moved || glm::length(d) > 1e-3f;
        EXPECT_LE(std::abs(d.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(d.y), 1.0f + 1e-4f);
        EXPECT_NEAR(d.z, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(moved);
    f.Step(1);
    ExpectVec(piece.position(), {11, 2, 0});
}

TEST(Tween, ColoursThroughAMemberOrAccessors) {
    Fixture f;
    SceneObject& o = f.world.CreateObject("Sprite");
    auto& tinted = *o.AddComponent<Tinted>();
    Tweens::ColorTo(tinted, &Tinted::getColor, &Tinted::setColor, Color(1, 1, 1, 0), 0.5f).SetEase(Ease::Linear);
    f.Step(15);
    EXPECT_NEAR(tinted.color.a, 0.5f, 1e-3f);
    f.Step(15);
    EXPECT_FLOAT_EQ(tinted.color.a, 0.0f);

    // A fade changes only the alpha; red, green and blue follow whatever else sets them.
    tinted.color = Color(0.2f, 0.4f, 0.6f, 0.0f);
    Tweens::FadeTo(tinted, &Tinted::color, 1.0f, 0.5f).SetEase(Ease::Linear);
    f.Step(15);
    // Changed in mid-fade: a tween that wrote back a whole colour remembered from its start would
    // return red to 0.2.
    tinted.color.r = 0.9f;
    f.Step(15);
    EXPECT_FLOAT_EQ(tinted.color.a, 1.0f);
    EXPECT_FLOAT_EQ(tinted.color.r, 0.9f);
    EXPECT_FLOAT_EQ(tinted.color.b, 0.6f);

    // Plain values on any object.
    float volume = 0.0f;
    Tweens::Value<float>(tinted, [&] { return volume; }, [&](const float& v) { volume = v; }, 2.0f, 0.25f);
    f.Step(15);
    EXPECT_FLOAT_EQ(volume, 2.0f);
}
