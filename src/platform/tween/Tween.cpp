/*
 * Runs timed changes of objects and delayed callbacks. The Tweens functions build a state from a
 * begin step, which records start values, and an apply step, which sets the value for an eased
 * progress; StartTween hands it to the TweenService of the target's world. Advance then moves each
 * state of the given step through delay, begin, apply and completion. Handles only lock the state,
 * so they do nothing once it is gone. Ending a tween just sets its done flag; Advance erases such
 * states after its loop.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Log.h"

namespace Zelvo::Platform {

// ---- Tween handle -------------------------------------------------------------------------------

bool Tween::IsActive() const {
    auto s = state_.lock();
    return s && !s->done;
}

// Completing runs begin first if the tween has not started, since apply needs the recorded start
// values, then jumps to the end with 1 and calls the callback. Without `complete` neither apply
// nor the callback runs.
void Tween::Kill(bool complete) {
    auto s = state_.lock();
    if (!s || s->done) return;
    if (!complete) {
        s->done = true;
        return;
    }
    // A target that was set but whose object is gone: apply would use a dead reference, so the
    // tween just ends.
    if (s->target && !s->target->object) {
        s->done = true;
        return;
    }
    if (!s->started && s->begin) s->begin();
    s->started = true;
    if (s->apply) s->apply(1.0f);
    s->done = true;
    if (s->onComplete) s->onComplete();
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Fixed once started, because Advance subtracts the delay from the elapsed time and a later
    // change would make the progress jump.
    if (auto s = state_.lock(); s && !s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = state_.lock()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetStep(TweenStep step) {
    if (auto s = state_.lock()) s->step = step;
    return *this;
}

// Includes time spent in the delay: 1.5 s into a tween with a delay of 1 s this gives 1.5, not
// 0.5.
float Tween::Elapsed() const {
    auto s = state_.lock();
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

float Tween::Duration() const {
    auto s = state_.lock();
    return s ? static_cast<float>(s->duration) : 0.0f;
}

// ---- Service ------------------------------------------------------------------------------------

TweenService& TweenService::Of(World& world) {
    if (auto* s = world.FindService<TweenService>()) return *s;
    return world.AddService(std::make_unique<TweenService>());
}

Tween TweenService::Add(std::shared_ptr<TweenState> state) {
    // Keeps a tween added by a callback out of the pass that is running; the next Advance of its
    // step clears the flag.
    state->fresh = true;
    tweens_.push_back(state);
    return Tween(state);
}

void TweenService::Finish(TweenState& t, bool complete) {
    if (t.done) return;
    if (complete && !(t.target && !t.target->object)) {
        if (!t.started && t.begin) t.begin();
        t.started = true;
        if (t.apply) t.apply(1.0f);
        // Set before the callback, so that a callback killing the same target's tweens does not
        // complete this one again.
        t.done = true;
        if (t.onComplete) t.onComplete();
        return;
    }
    t.done = true;
}

int TweenService::Kill(const Object& target, bool complete) {
    const Life* life = target.LifeToken().get();
    // Callbacks of completed tweens may start new tweens: walk a snapshot.
    std::vector<std::shared_ptr<TweenState>> hit;
    for (auto& t : tweens_)
        if (!t->done && t->target.get() == life) hit.push_back(t);
    // The count returned is of tweens active at the call. Those started by callbacks are not in
    // the snapshot and live on.
    for (auto& t : hit) Finish(*t, complete);
    return static_cast<int>(hit.size());
}

int TweenService::KillAll(bool complete) {
    auto snapshot = tweens_;
    int n = 0;
    for (auto& t : snapshot)
        if (!t->done) { Finish(*t, complete); ++n; }
    return n;
}

size_t TweenService::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->done; }));
}

size_t TweenService::CountOf(const Object& target) const {
    const Life* life = target.LifeToken().get();
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [life](auto& t) { return !t->done && t->target.get() == life; }));
}

void TweenService::Advance(TweenStep step, float dt) {
    for (auto& t : tweens_)
        if (t->step == step) t->fresh = false;
    // Callbacks may add tweens (appended, fresh) or kill any tween; index, don't iterate.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // A copy, not a reference: a callback that adds a tween can reallocate the vector.
        std::shared_ptr<TweenState> t = tweens_[i];
        if (t->done || t->fresh || t->step != step) continue;
        if (t->target && !t->target->object) {  // target destroyed: end quietly
            t->done = true;
            continue;
        }
        t->elapsed += dt;
        // The small tolerance keeps rounding in the summed steps from costing an extra pass.
        if (t->elapsed + 1e-9 < t->delay) continue;
        try {
            if (!t->started) {
                // Begin waits for the end of the delay, so start values are those of that moment,
                // not of the tween's creation.
                t->started = true;
                if (t->begin) t->begin();
            }
            const double local = t->elapsed - t->delay;
            // With delay 0.5, duration 2 and elapsed 1.5, local is 1 and p is 0.5. A zero duration
            // finishes here at once and never reaches the division.
            const bool finished = t->duration <= 0.0 || local + 1e-6 >= t->duration;
            const float p = finished ? 1.0f : static_cast<float>(local / t->duration);
            if (t->apply) t->apply(EaseValue(t->ease, p));
            if (finished) {
                t->done = true;
                if (t->onComplete) t->onComplete();
            }
        } catch (const std::exception& e) {
            // An exception ends this tween alone; the rest of the pass goes on.
            t->done = true;
            Log::Error(e.what());
        }
    }
    // Erased only after the loop, so the indices above stay valid.
    std::erase_if(tweens_, [](const auto& t) { return t->done; });
}

// ---- Making tweens ------------------------------------------------------------------------------

namespace detail {

World& WorldOf(const Object* target) {
    // A null target fails both casts and gets the current world.
    if (auto* c = dynamic_cast<const Component*>(target)) return c->world();
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->world();
    return World::Current();
}

Tween StartTween(const Object* target, float duration, std::function<void()> begin,
                 std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    if (target) s->target = target->LifeToken();
    s->duration = std::max(0.0f, duration);
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    return TweenService::Of(WorldOf(target)).Add(std::move(s));
}

}  // namespace detail

namespace Tweens {

namespace {
// The signed difference from `from` to `to` in (-180, 180].
float ShortestDelta(float from, float to) {
    // fmod keeps the sign of the difference, so d lies within (-360, 360) and one correction is
    // enough. From 350 to 10: -340 becomes 20. A half turn comes out as +180 in both directions.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Vec3 RotationDelta(const Vec3& from, const Vec3& to, RotateMode mode) {
    // AsGiven keeps whole turns: 0 to 360 spins once, where the shortest way would not move.
    if (mode == RotateMode::AsGiven) return to - from;
    return {ShortestDelta(from.x, to.x), ShortestDelta(from.y, to.y), ShortestDelta(from.z, to.z)};
}
}  // namespace

Tween Move(Transform& t, const Vec3& to, float duration) {
    // Shared because begin and apply are separate closures: what begin writes, apply must read.
    auto from = std::make_shared<Vec3>();
    return detail::StartTween(
        &t, duration, [&t, from] { *from = t.position(); },
        [&t, from, to](float e) { t.setPosition(*from + (to - *from) * e); });
}

Tween MoveLocal(Transform& t, const Vec3& to, float duration) {
    auto from = std::make_shared<Vec3>();
    return detail::StartTween(
        &t, duration, [&t, from] { *from = t.localPosition(); },
        [&t, from, to](float e) { t.setLocalPosition(*from + (to - *from) * e); });
}

Tween Rotate(Transform& t, const Vec3& to, float duration, RotateMode mode) {
    auto range = std::make_shared<std::pair<Vec3, Vec3>>();  // start, delta
    return detail::StartTween(
        &t, duration,
        [&t, range, to, mode] {
            // The delta depends on the start angles, so it too is worked out in begin.
            range->first = t.eulerAngles();
            range->second = RotationDelta(range->first, to, mode);
        },
        [&t, range](float e) { t.setEulerAngles(range->first + range->second * e); });
}

Tween RotateLocal(Transform& t, const Vec3& to, float duration, RotateMode mode) {
    auto range = std::make_shared<std::pair<Vec3, Vec3>>();
    return detail::StartTween(
        &t, duration,
        [&t, range, to, mode] {
            range->first = t.localEulerAngles();
            range->second = RotationDelta(range->first, to, mode);
        },
        [&t, range](float e) { t.setLocalEulerAngles(range->first + range->second * e); });
}

// The angles are scaled before they become a quaternion, so turns beyond 180 degrees survive: 720
// at progress 0.25 is a turn of 180.
Tween RotateLocalBy(Transform& t, const Vec3& by, float duration) {
    auto from = std::make_shared<Quat>();
    return detail::StartTween(
        &t, duration, [&t, from] { *from = t.localRotation(); },
        [&t, from, by](float e) { t.setLocalRotation(*from * QuatFromEuler(by * e)); });
}

Tween ScaleLocal(Transform& t, const Vec3& to, float duration) {
    auto from = std::make_shared<Vec3>();
    return detail::StartTween(
        &t, duration, [&t, from] { *from = t.localScale(); },
        [&t, from, to](float e) { t.setLocalScale(*from + (to - *from) * e); });
}

Tween ScaleLocal(Transform& t, float to, float duration) { return ScaleLocal(t, Vec3(to), duration); }

Tween ShakePosition(Transform& t, float duration, const Vec3& strength) {
    auto last = std::make_shared<Vec3>(0.0f);
    World* world = &t.world();
    return detail::StartTween(
        &t, duration, [last] { *last = Vec3(0.0f); },
        [&t, last, strength, world](float e) {
            // The shake fades as eased progress grows; with the default OutQuad, a quarter of the
            // strength is left at half time.
            const float amount = 1.0f - e;
            Vec3 offset(0.0f);
            if (amount > 0.0f) {
                Random& r = world->random();
                offset = Vec3(r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f)) * strength * amount;
            }
            // Takes back the previous offset before adding the new one, so other movement of the
            // object is kept. The last step has a zero offset and leaves no trace of the shake.
            t.setPosition(t.position() - *last + offset);
            *last = offset;
        });
}

// A tween of zero duration whose completion is the callback. It fires from Advance, not from this
// call, even with no delay, and is dropped if the owner is destroyed first.
Tween Call(float delay, std::function<void()> callback, const Object* owner) {
    Tween tw = detail::StartTween(owner, 0.0f, nullptr, nullptr);
    tw.SetDelay(delay).OnComplete(std::move(callback));
    return tw;
}

int Kill(const Object& target, bool complete) {
    return TweenService::Of(detail::WorldOf(&target)).Kill(target, complete);
}

size_t CountOf(const Object& target) { return TweenService::Of(detail::WorldOf(&target)).CountOf(target); }

}  // namespace Tweens

}  // namespace Zelvo::Platform
