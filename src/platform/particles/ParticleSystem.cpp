/*
 * Spawns, moves, ages and retires particles, and turns them into quads for the renderer. An
 * enabled system sits in its world's service, whose Animate calls Step and so Advance: particles
 * already out move first, then the play clock drives emission, then Physics gathers trigger
 * entries and hits, and Notify reports them last. Simulate drives Advance too, but without physics
 * or notifications. Positions and velocities are kept in the simulation space, world or local, and
 * converted where the scene is queried or drawn. One random generator serves all draws of a
 * system, so adding or reordering a draw changes what a given seed produces.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/Physics.h"

namespace Zelvo::Platform {

ZELVO_REGISTER(ParticleSystem)

namespace {
constexpr float kGravity = 9.81f;
constexpr float kSimulateStep = 1.0f / 30.0f;  // Simulate runs ahead in steps no longer than this
constexpr int kMaxPassesPerStep = 4;           // duration passes one step may cross

float Uniform(Random& r, const Vec2& range) {
    // Accepts the ends in either order: a range of [2, 1] is drawn as [1, 2].
    return range.x <= range.y ? r.Range(range.x, range.y) : r.Range(range.y, range.x);
}

// 32-bit FNV-1a. The result depends on the bytes alone, whereas std::hash may differ between
// standard libraries, so a seed made from a path stays the same.
uint32_t HashText(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) { h ^= c; h *= 16777619u; }
    return h;
}
}  // namespace

// ---- Gradient -----------------------------------------------------------------------------------

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Vec3 rgb(1.0f);
    if (!colorKeys.empty()) {
        // Sorts a copy, so keys may be listed in any order and the gradient itself stays
        // untouched. The sort is stable: of keys with equal times, the first listed is the one
        // found below.
        std::vector<GradientColorKey> keys = colorKeys;
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        auto next = std::find_if(keys.begin(), keys.end(), [t](auto& k) { return k.time >= t; });
        // Vec3 drops the alpha of a colour key; opacity comes from the alpha keys alone.
        if (next == keys.end()) rgb = Vec3(keys.back().color);
        else if (mode == GradientMode::Fixed || next == keys.begin()) rgb = Vec3(next->color);
        else {
            auto prev = next - 1;
            const float span = next->time - prev->time;
            // prev lies before t and next at or after it. With keys at 0.5 and 1, t = 0.75 gives u
            // = 0.5, an even mix. A t before the first key never gets here and takes that key
            // unblended.
            const float u = span > 0.0f ? (t - prev->time) / span : 1.0f;
            rgb = glm::mix(Vec3(prev->color), Vec3(next->color), u);
        }
    }
    float alpha = 1.0f;
    if (!alphaKeys.empty()) {
        std::vector<GradientAlphaKey> keys = alphaKeys;
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        auto next = std::find_if(keys.begin(), keys.end(), [t](auto& k) { return k.time >= t; });
        if (next == keys.end()) alpha = keys.back().alpha;
        else if (mode == GradientMode::Fixed || next == keys.begin()) alpha = next->alpha;
        else {
            auto prev = next - 1;
            const float span = next->time - prev->time;
            const float u = span > 0.0f ? (t - prev->time) / span : 1.0f;
            alpha = prev->alpha + (next->alpha - prev->alpha) * u;
        }
    }
    return Color(rgb, alpha);
}

// ---- Particle system ----------------------------------------------------------------------------

void ParticleSystem::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("main", main);
    f("emission", emission);
    f("shape", shape);
    f("trigger", trigger);
    f("collision", collision);
    f("renderer", renderer);
    f("randomSeed", randomSeed, 0u);
}

void ParticleSystem::Created() {
    if (!seeded_) {
        // Seeded once, so disabling and enabling again continues the random sequence instead of
        // repeating it.
        random_.Seed(randomSeed ? randomSeed : HashText(sceneObject().Path()));
        seeded_ = true;
    }
}

void ParticleSystem::Enabled() {
    if (!registered_) {
        ParticleService::Of(world()).Add(this);
        registered_ = true;
    }
    if (main.playOnEnable) {
        // Play does nothing while playing and resumes when paused, so the state is set to Stopped
        // first to make each enable start from time 0. Particles still out are kept.
        state_ = State::Stopped;
        Play();
    }
}

void ParticleSystem::Disabled() {
    // Destroyed calls this as well; the flag makes the second call do nothing. Particles and state
    // stay as they are, but the system is no longer stepped or drawn.
    if (registered_) {
        ParticleService::Of(world()).Remove(this);
        registered_ = false;
    }
}

void ParticleSystem::Destroyed() { Disabled(); }

void ParticleSystem::Play() {
    if (state_ == State::Playing) return;
    // Only a stopped system rewinds; a paused one keeps its clock and its carry. The clock starts
    // just below 0 because Advance fires a burst only when its time is greater than the clock
    // before the step.
    if (state_ == State::Stopped) {
        playTime_ = 0.0;
        emitCarry_ = 0.0;
        // A burst at time 0 comes out on the first step.
        playTime_ = -1e-9;
    }
    state_ = State::Playing;
}

void ParticleSystem::Stop(bool clear) {
    state_ = State::Stopped;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    // Pausing an empty stopped system is ignored. Otherwise the next Play would count as a resume
    // and leave the clock where it was.
    if (state_ == State::Playing || !particles_.empty()) state_ = State::Paused;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Simulate(float seconds, bool restart) {
    if (restart) {
        Clear();
        state_ = State::Stopped;
    }
    if (state_ != State::Playing) {
        // A stopped system goes through Play, which rewinds the clock. A paused one goes straight
        // back to Playing and continues from its present time.
        const bool fresh = state_ == State::Stopped;
        state_ = State::Stopped;
        if (fresh) Play();
        else state_ = State::Playing;
    }
    float left = std::max(0.0f, seconds);
    while (left > 0.0f) {
        // Short steps keep the motion close to that of normal frames: 0.05 s runs as 1/30 s and
        // then the remaining 1/60 s. The simulation speed scales each step afterwards, not the
        // number of steps.
        const float dt = std::min(left, kSimulateStep);
        Advance(dt * main.simulationSpeed, false);
        left -= dt;
    }
    state_ = State::Paused;
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && emission.enabled && (main.loop || playTime_ < main.duration);
}

float ParticleSystem::time() const {
    const double t = std::max(0.0, playTime_);
    // A looping system with duration 2 and clock 5 reports 1. The test for a positive duration
    // keeps fmod from dividing by zero.
    if (main.loop && main.duration > 0.0f) return static_cast<float>(std::fmod(t, static_cast<double>(main.duration)));
    return static_cast<float>(std::min(t, static_cast<double>(main.duration)));
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.space == ParticleSpace::Local ? transform().TransformPoint(p.position) : p.position;
}

Color ParticleSystem::StartColor() {
    if (main.startColor.mode == ParticleColorMode::RandomFromGradient)
        return main.startColor.gradient.Evaluate(random_.Value());
    return main.startColor.color;
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the limit new particles are dropped and the old ones stay: with 995 of 1000 out, a burst
    // of 10 adds 5.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Particle p;
    // Start point and direction in the shape's space.
    Vec3 pos(0.0f);
    Vec3 dir(0.0f, 1.0f, 0.0f);
    auto spreadDirection = [this] {
        const float half = std::clamp(shape.spread, 0.0f, 360.0f) * 0.5f;
        // 90 degrees is the shape's up. A spread of 60 gives angles from 60 to 120 degrees; a
        // spread of 0 goes straight up without using a random draw.
        const float a = glm::radians(90.0f + (half > 0.0f ? random_.Range(-half, half) : 0.0f));
        return Vec3(std::cos(a), std::sin(a), 0.0f);
    };
    if (shape.enabled) {
        switch (shape.type) {
            case ParticleShapeType::Point: dir = spreadDirection(); break;
            case ParticleShapeType::Circle: {
                const float a = glm::radians(random_.Range(0.0f, 360.0f));
                // The square root spreads points evenly over the area. Without it they would crowd
                // at the centre, as half of them would fall within half the radius, which holds
                // only a quarter of the area.
                const float r = shape.emitFromEdge ? shape.radius : shape.radius * std::sqrt(random_.Value());
                dir = Vec3(std::cos(a), std::sin(a), 0.0f);
                pos = dir * r;
                break;
            }
            case ParticleShapeType::Box:
                pos = Vec3(random_.Range(-0.5f, 0.5f) * shape.boxSize.x, random_.Range(-0.5f, 0.5f) * shape.boxSize.y, 0.0f);
                dir = spreadDirection();
                break;
        }
        const Quat turn = QuatFromZ(shape.rotation);
        // The turn comes before the offset, so the offset is not rotated.
        pos = turn * pos + shape.offset;
        dir = turn * dir;
    }
    const bool worldSpace = main.space == ParticleSpace::World;
    if (params && params->position) {
        // A given position is already in the simulation space, so the shape's point is added as a
        // vector, without the object's translation. Without a given position the point is
        // transformed in full.
        p.position = *params->position + (params->applyShapeToPosition ? (worldSpace ? transform().TransformVector(pos) : pos) : Vec3(0.0f));
    } else {
        p.position = worldSpace ? transform().TransformPoint(pos) : pos;
    }
    if (worldSpace) {
        const Vec3 d = transform().TransformDirection(dir);
        // Normalised so that the object's scale does not change the start speed; a direction that
        // collapses to zero keeps its untransformed value.
        dir = glm::length(d) > 0.0f ? glm::normalize(d) : dir;
    }
    const float speed = Uniform(random_, main.startSpeed);
    p.velocity = params && params->velocity ? *params->velocity : dir * speed;
    p.size = params && params->size ? *params->size : Uniform(random_, main.startSize);
    p.color = params && params->color ? *params->color : StartColor();
    // The floor keeps every lifetime above zero, even for a range or override of 0 or less.
    p.lifetime = std::max(1e-4f, params && params->lifetime ? *params->lifetime : Uniform(random_, main.startLifetime));
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::Step(float dt) {
    // Only a pause freezes the particles. A stopped system is still advanced, so those already out
    // live on and those from a direct Emit move and age.
    if (state_ == State::Paused) return;
    Advance(dt * main.simulationSpeed, true);
}

void ParticleSystem::Advance(float dt, bool notify) {
    if (dt <= 0.0f) return;
    // Age, move and retire the particles already out.
    const float g = -kGravity * main.gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, because the one moved in has not
            // been updated yet. Removal is cheap this way, but the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so the distance moved is the new velocity times dt.
        // Physics relies on this to work out the path travelled.
        p.velocity.y += g;
        p.position += p.velocity * dt;
        ++i;
    }
    // Emission over the part of the duration this step covers.
    if (state_ == State::Playing) {
        const double before = playTime_;
        playTime_ += dt;
        // The floor keeps the divisions by d below valid when the duration is 0.
        const double d = std::max(1e-4, static_cast<double>(main.duration));
        if (emission.enabled) {
            const double end = main.loop ? playTime_ : std::min(playTime_, d);
            const double start = std::max(0.0, before);
            if (end > start) {
                // The carry keeps fractions of a particle between steps. At rate 20 a step of 1/30
                // s adds about 0.67: the first emits none, the second reaches 1.33, emits one and
                // keeps 0.33.
                emitCarry_ += emission.rateOverTime * (end - start);
                const int n = static_cast<int>(emitCarry_);
                emitCarry_ -= n;
                Emit(n);
            }
            for (const auto& b : emission.bursts) {
                double first = std::floor(std::max(0.0, before) / d);
                const double last = main.loop ? std::floor(playTime_ / d) : 0.0;
                // Limits the work of a long step over a short duration: k takes at most five
                // values, the latest passes, and bursts of earlier ones are dropped.
                if (last - first > kMaxPassesPerStep) first = last - kMaxPassesPerStep;
                for (double k = first; k <= last; k += 1.0)
                    for (int c = 0; c < std::max(1, b.cycles); ++c) {
                        const double at = k * d + b.time + c * b.interval;
                        // The window excludes its start and includes its end, so consecutive steps
                        // neither repeat nor miss a burst. Looping with duration 2, a burst at
                        // time 0 and a step from 1.99 to 2.02, pass k = 1 puts it at 2.0 and it
                        // fires once.
                        if (at > before && at <= playTime_ && (main.loop || at <= d)) Emit(b.count);
                    }
            }
        }
        // A system that does not loop counts as playing until its last particle is gone, not just
        // until its duration ends.
        if (!main.loop && playTime_ >= d && particles_.empty()) state_ = State::Stopped;
    }
    if (!notify || (!trigger.enabled && !collision.enabled) || particles_.empty()) return;
    std::vector<Handle<Collider2D>> entered;
    int enterCount = 0;
    std::vector<Handle<SceneObject>> hits;
    Physics(entered, enterCount, hits);
    // This must stay the last step. A receiver may destroy the system, and neither Advance nor its
    // callers touch it afterwards.
    Notify(entered, enterCount, hits);
}

void ParticleSystem::Physics(std::vector<Handle<Collider2D>>& entered, int& enterCount,
                             std::vector<Handle<SceneObject>>& hits) {
    std::array<Collider2D*, 4> found{};
    std::array<RaycastHit2D, 1> ray{};
    const float dt = world().time().deltaTime * main.simulationSpeed;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        const Vec3 at = WorldPosition(p);
        bool dies = false;
        if (collision.enabled && dt > 0.0f) {
            const Vec3 v = main.space == ParticleSpace::Local ? transform().TransformVector(p.velocity) : p.velocity;
            const Vec2 travel = Vec2(v) * dt;
            const float len = glm::length(travel);
            if (len > 1e-6f) {
                // The ray covers the way from one step back to the present point, so a fast
                // particle cannot skip over a thin collider as it could if only its end point were
                // tested.
                const Vec2 from = Vec2(at) - travel;
                const int n = Physics2D::Raycast(from, travel / len, ray, len,
                                                 QueryFilter(collision.layerMask, TriggerQuery::Exclude));
                if (n > 0 && ray[0].collider) {
                    SceneObject& hitObject = ray[0].collider->sceneObject();
                    if (std::none_of(hits.begin(), hits.end(), [&](auto& h) { return h.Get() == &hitObject; }))
                        hits.emplace_back(&hitObject);
                    // With lifetime 2 and loss 0.5 each hit adds 1 s of age: a particle hit at 0.4
                    // goes on at 1.4, and a second hit ends it. A loss of 1 ends it at once.
                    p.age += p.lifetime * std::clamp(collision.lifetimeLoss, 0.0f, 1.0f);
                    if (p.age >= p.lifetime) dies = true;
                    else {
                        const Vec2 nrm = ray[0].normal;
                        Vec2 vel = Vec2(v);
                        // The bounce scales the whole reflected velocity, not just the part along
                        // the normal: (3, -4) on a floor with bounce 0.5 becomes (1.5, 2).
                        if (glm::length(nrm) > 0.0f) vel = glm::reflect(vel, nrm) * collision.bounce;
                        // Placed slightly off the surface, since the next ray starts about here
                        // and should not begin on the collider just hit.
                        const Vec3 placed(ray[0].point + nrm * 1e-3f, at.z);
                        p.position = main.space == ParticleSpace::Local ? transform().InverseTransformPoint(placed) : placed;
                        const Vec3 newV(vel, v.z);
                        // The w of 0 leaves out the translation, as a velocity is not a point.
                        p.velocity = main.space == ParticleSpace::Local ? Vec3(transform().worldToLocal() * Vec4(newV, 0.0f)) : newV;
                    }
                }
            }
        }
        if (!dies && trigger.enabled) {
            const int n = Physics2D::OverlapPoint(Vec2(at), found, QueryFilter(trigger.layerMask, TriggerQuery::Only));
            Collider2D* inside = n > 0 ? found[0] : nullptr;
            const void* id = inside ? inside->LifeToken().get() : nullptr;
            // Staying in the same trigger gives the same id and is not counted again. Leaving
            // stores null, so coming back counts as a new entry, as does passing straight into
            // another trigger. The id is only compared, never dereferenced.
            if (inside && id != p.insideTrigger) {
                ++enterCount;
                if (std::none_of(entered.begin(), entered.end(), [&](auto& h) { return h.Get() == inside; }))
                    entered.emplace_back(inside);
                if (trigger.killOnEnter) dies = true;
            }
            p.insideTrigger = id;
        }
        if (dies) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        ++i;
    }
}

void ParticleSystem::Notify(const std::vector<Handle<Collider2D>>& entered, int enterCount,
                            const std::vector<Handle<SceneObject>>& hits) {
    if (entered.empty() && hits.empty()) return;
    // The receivers are gathered as handles before any call, because a callback may remove
    // components or destroy objects. Each handle is resolved just before use, and a null one fails
    // the cast and is skipped.
    std::vector<Handle<Behaviour>> receivers;
    for (const auto& c : sceneObject().components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) receivers.emplace_back(b);
    Handle<ParticleSystem> self(this);
    if (!entered.empty()) {
        ParticleTriggerInfo info;
        for (const auto& h : entered)
            if (Collider2D* c = h.Get()) info.entered.push_back(c);
        info.enterCount = enterCount;
        for (auto& h : receivers) {
            if (!self) return;
            if (auto* r = dynamic_cast<ParticleTriggerReceiver*>(h.Get())) r->OnParticleTrigger(*this, info);
        }
    }
    for (const auto& hit : hits)
        for (auto& h : receivers) {
            // Checked before every call, as the previous receiver may have destroyed this system;
            // the hit object is checked again for the same reason.
            if (!self) return;
            SceneObject* o = hit.Get();
            if (!o) break;
            if (auto* r = dynamic_cast<ParticleCollisionReceiver*>(h.Get())) r->OnParticleCollision(*this, *o);
        }
}

// ---- Service ------------------------------------------------------------------------------------

ParticleService& ParticleService::Of(World& world) {
    if (auto* s = world.FindService<ParticleService>()) return *s;
    return world.AddService(std::make_unique<ParticleService>());
}

void ParticleService::Add(ParticleSystem* s) {
    if (std::find(items_.begin(), items_.end(), s) == items_.end()) items_.push_back(s);
}

void ParticleService::Remove(ParticleSystem* s) {
    auto it = std::find(items_.begin(), items_.end(), s);
    // The slot is emptied rather than erased, because a callback may disable a system while
    // Animate is walking the list, and erasing would shift the entries still to come.
    if (it == items_.end()) return;
    *it = nullptr;
    ++holes_;
}

void ParticleService::Animate(float dt) {
    // The count is fixed up front, so a system added by a callback is first stepped in the next
    // frame. Indexing is needed because such an addition may reallocate the list.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* s = items_[i];
        if (!s || !s->IsAlive()) continue;
        try {
            s->Step(dt);
        } catch (const std::exception& e) {
            // An error in one system is logged and the rest are still stepped.
            Log::Error(e.what());
        }
    }
    if (holes_) {
        std::erase(items_, nullptr);
        holes_ = 0;
    }
}

std::vector<ParticleSystem*> ParticleService::Systems() const {
    std::vector<ParticleSystem*> out;
    for (ParticleSystem* s : items_)
        if (s && s->IsAlive()) out.push_back(s);
    return out;
}

void ParticleService::CollectDraws(DrawList& out) {
    for (ParticleSystem* s : items_) {
        if (!s || !s->IsAlive() || !s->isActiveAndEnabled() || s->particles().empty()) continue;
        DrawBatch b;
        b.sortingLayer = s->renderer.sortingLayer;
        b.sortingOrder = s->renderer.orderInLayer;
        b.depth = s->transform().position().z;
        b.object = &s->sceneObject();
        if (s->renderer.mode == ParticleRenderMode::Sprite) b.sprite = s->renderer.sprite;
        // A batch is a run of consecutive quads in the shared list: if 120 quads are there already
        // and the system has 30 particles, first is 120 and count 30. Nothing else may add quads
        // until the count is taken.
        b.first = out.quads.size();
        for (const Particle& p : s->particles()) {
            const Vec3 at = s->WorldPosition(p);
            out.quads.push_back(DrawQuad{Vec2(at), p.size, p.color});
        }
        b.count = out.quads.size() - b.first;
        out.batches.push_back(std::move(b));
    }
}

}  // namespace Zelvo::Platform
