#pragma once
// Tweens: a value driven from where it is to a target over a duration along an easing curve.
//
//   Tweens::MoveLocal(transform(), startPosition, duration)
//       .SetEase(Ease::InOutSine)
//       .OnComplete([this] { ReturnItem(); });
//
// A tween takes its start value when it starts, that is after its delay. It is advanced with the
// frame time in the animate step of the frame (after routines), or with the fixed step in each
// physics step when asked (SetStep(TweenStep::Physics)). Tweens that finish in the same step call
// their completion callbacks in the order the tweens were made; a tween made during a step starts
// advancing in the next one.
//
// Every tween has a target (the transform, the renderer, any object that owns the value). The
// target is held weakly: a tween whose target is destroyed ends quietly, without its callback.
// Tweens::Kill(target) ends every tween of that target.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Platform {

enum class TweenStep { Frame, Physics };

// How an absolute rotation tween travels: the shortest way to the target angles (never more than
// 180 degrees per axis), or through every angle between the start and the target values as given.
enum class RotateMode { Shortest, AsGiven };

struct TweenState {
    std::shared_ptr<Life> target;  // the target's liveness; empty for tweens without a target
    double duration = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::Unset;
    TweenStep step = TweenStep::Frame;
    bool started = false;
    bool done = false;
    bool fresh = true;  // made during the current step: advances from the next one
    std::function<void()> begin;          // reads the start value
    std::function<void(float)> apply;     // sets the value for an eased progress
    std::function<void()> onComplete;
};

// A handle to a running tween. Copies refer to the same tween; a finished or killed tween reads as
// inactive and ignores further settings.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Ends the tween. With `complete`, it jumps to its end value and calls its callback first.
    void Kill(bool complete = false);

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts (and reads its start value).
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetStep(TweenStep step);

    float Elapsed() const;   // seconds since it was made, delay included
    float Duration() const;

private:
    std::weak_ptr<TweenState> state_;
};

// The running tweens of one world, a frame service.
class TweenService final : public WorldService {
public:
    // The world's tween service, added on first use.
    static TweenService& Of(World& world);

    Tween Add(std::shared_ptr<TweenState> state);
    // Ends every tween of `target`; returns how many. With `complete`, each first jumps to its end
    // value and calls its callback.
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    // Tweens that have not finished.
    size_t ActiveCount() const;
    size_t CountOf(const Object& target) const;

    void Animate(float dt) override { Advance(TweenStep::Frame, dt); }
    void PhysicsStep(float dt) override { Advance(TweenStep::Physics, dt); }

    // Advances the tweens of one kind of step by `dt` seconds.
    void Advance(TweenStep step, float dt);

private:
    static void Finish(TweenState& t, bool complete);
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

namespace detail {
World& WorldOf(const Object* target);
Tween StartTween(const Object* target, float duration, std::function<void()> begin,
                 std::function<void(float)> apply);
}  // namespace detail

namespace Tweens {

// ---- Transforms
Tween Move(Transform& t, const Vec3& to, float duration);        // world position
Tween MoveLocal(Transform& t, const Vec3& to, float duration);   // local position
// Euler angles in degrees (world or local), each axis eased separately.
Tween Rotate(Transform& t, const Vec3& to, float duration, RotateMode mode = RotateMode::Shortest);
Tween RotateLocal(Transform& t, const Vec3& to, float duration, RotateMode mode = RotateMode::Shortest);
// Turns the local rotation by `by` degrees from where it is when the tween starts.
Tween RotateLocalBy(Transform& t, const Vec3& by, float duration);
Tween ScaleLocal(Transform& t, const Vec3& to, float duration);
Tween ScaleLocal(Transform& t, float to, float duration);
// Shakes the world position: every frame a fresh random offset within +-strength per axis, shrinking
// along the ease to nothing at the end. The offset is added to whatever else moves the transform,
// and the last one is taken away again at the end.
Tween ShakePosition(Transform& t, float duration, const Vec3& strength);

// ---- Plain values on any object (its liveness ends the tween): float, Vec2, Vec3, Vec4 / Color.
template <class T>
Tween Value(const Object& owner, std::function<T()> get, std::function<void(const T&)> set, const T& to,
            float duration) {
    auto from = std::make_shared<T>();
    return detail::StartTween(
        &owner, duration, [get, from] { *from = get(); },
        [set, from, to](float e) { set(*from + (to - *from) * e); });
}

// An anchored position (a 2D point of a layout rectangle) through its accessors.
template <class C, class Get, class Set>
Tween AnchorPos(C& target, Get get, Set set, const Vec2& to, float duration) {
    return Value<Vec2>(
        target, [&target, get] { return Vec2(std::invoke(get, target)); },
        [&target, set](const Vec2& v) { std::invoke(set, target, v); }, to, duration);
}

// ---- Colours: through a Color member, or through a getter and a setter of the target.
template <class C>
Tween ColorTo(C& target, Color C::*member, const Color& to, float duration) {
    return Value<Color>(
        target, [&target, member] { return target.*member; },
        [&target, member](const Color& c) { target.*member = c; }, to, duration);
}
template <class C, class Get, class Set>
Tween ColorTo(C& target, Get get, Set set, const Color& to, float duration) {
    return Value<Color>(
        target, [&target, get] { return Color(std::invoke(get, target)); },
        [&target, set](const Color& c) { std::invoke(set, target, c); }, to, duration);
}
// Only the alpha; red, green and blue stay as they are at each step.
template <class C>
Tween FadeTo(C& target, Color C::*member, float alpha, float duration) {
    return Value<float>(
        target, [&target, member] { return (target.*member).a; },
        [&target, member](const float& a) { (target.*member).a = a; }, alpha, duration);
}
template <class C, class Get, class Set>
Tween FadeTo(C& target, Get get, Set set, float alpha, float duration) {
    return Value<float>(
        target, [&target, get] { return Color(std::invoke(get, target)).a; },
        [&target, get, set](const float& a) {
            Color c = std::invoke(get, target);
            c.a = a;
            std::invoke(set, target, c);
        },
        alpha, duration);
}

// Calls `callback` after `delay` seconds; an owner, when given, cancels it by being destroyed.
Tween Call(float delay, std::function<void()> callback, const Object* owner = nullptr);

// Ends every tween of `target`; returns how many.
int Kill(const Object& target, bool complete = false);
// Tweens of `target` still running.
size_t CountOf(const Object& target);

}  // namespace Tweens

}  // namespace Zelvo::Platform
