#pragma once
// Particle systems: emitted, moved and aged in the animate step of the frame.
//
// Content (every module optional; defaults as in the records below):
//   {"type": "ParticleSystem",
//    "main": {"duration": 2, "loop": false, "startLifetime": [0.5, 1], "startSpeed": [1, 2],
//             "startSize": [0.1, 0.2], "gravityModifier": 1,
//             "startColor": {"mode": "RandomFromGradient", "gradient": {"mode": "Fixed",
//                 "colorKeys": [{"color": "#ff0000", "time": 0.5}, {"color": "#00ff00", "time": 1}]}}},
//    "emission": {"rateOverTime": 20, "bursts": [{"time": 0, "count": 10}]},
//    "shape": {"type": "Circle", "radius": 0.5},
//    "trigger": {"enabled": true, "killOnEnter": true},
//    "collision": {"enabled": true, "bounce": 0.3, "lifetimeLoss": 1},
//    "renderer": {"mode": "Sprite", "sprite": "effects/crumb", "sortingLayer": "Props", "orderInLayer": 2}}
//
// Ranges are [minimum, maximum] of a uniform draw. Gravity is 9.81 units/s² downwards times the
// modifier. Stopping ends the emission; particles already out live on. Simulate runs the system
// ahead and leaves it paused, showing that moment.
//
// Notifications go to the behaviours on the system's object that implement the receiver
// interfaces below: trigger (particles entered trigger colliders this frame) and collision
// (particles hit a solid collider; once per hit object and frame).
//
// Drawing: the particle service is a draw source of the renderer (platform/render/DrawSource.h,
// header only, so this library does not link the renderer). Each system with particles is one
// batch at its `renderer` record's sorting layer and order and its object's depth; each particle
// is a quad of its colour, `size` world units across, at WorldPosition: a soft dot, or a sprite
// by "category/label".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/DrawSource.h"

namespace Zelvo::Platform {

class Collider2D;
class ParticleSystem;

ZELVO_ENUM(ParticleShapeType, int, Point, Circle, Box)
ZELVO_ENUM(ParticleColorMode, int, Color, RandomFromGradient)
ZELVO_ENUM(GradientMode, int, Blend, Fixed)
ZELVO_ENUM(ParticleSpace, int, World, Local)
ZELVO_ENUM(ParticleRenderMode, int, SoftDot, Sprite)

struct GradientColorKey {
    Color color{1.0f};
    float time = 0.0f;
    void Describe(Fields& f) {
        f("color", color, Color(1.0f));
        f("time", time, 0.0f);
    }
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    void Describe(Fields& f) {
        f("alpha", alpha, 1.0f);
        f("time", time, 0.0f);
    }
};

// Colour keys and alpha keys over 0..1. Blend interpolates between keys; Fixed takes the first
// key at or after the time (the last key beyond it). No keys: opaque white.
struct Gradient {
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    Color Evaluate(float t) const;
    void Describe(Fields& f) {
        f("mode", mode, GradientMode::Blend);
        f("colorKeys", colorKeys);
        f("alphaKeys", alphaKeys);
    }
};

struct ParticleStartColor {
    ParticleColorMode mode = ParticleColorMode::Color;
    Color color{1.0f};
    Gradient gradient;  // RandomFromGradient: each particle takes the gradient at a random time
    ParticleStartColor() = default;
    ParticleStartColor(const Color& c) : color(c) {}
    ParticleStartColor(const Gradient& g) : mode(ParticleColorMode::RandomFromGradient), gradient(g) {}
    void Describe(Fields& f) {
        f("mode", mode, ParticleColorMode::Color);
        f("color", color, Color(1.0f));
        f("gradient", gradient);
    }
};

struct ParticleMainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnEnable = true;
    ParticleStartColor startColor;
    Vec2 startLifetime{1.0f, 1.0f};
    Vec2 startSpeed{1.0f, 1.0f};
    Vec2 startSize{0.1f, 0.1f};
    float gravityModifier = 0.0f;
    float simulationSpeed = 1.0f;
    int maxParticles = 1000;
    ParticleSpace space = ParticleSpace::World;
    void Describe(Fields& f) {
        f("duration", duration, 5.0f);
        f("loop", loop, true);
        f("playOnEnable", playOnEnable, true);
        f("startColor", startColor);
        f("startLifetime", startLifetime, Vec2(1.0f));
        f("startSpeed", startSpeed, Vec2(1.0f));
        f("startSize", startSize, Vec2(0.1f));
        f("gravityModifier", gravityModifier, 0.0f);
        f("simulationSpeed", simulationSpeed, 1.0f);
        f("maxParticles", maxParticles, 1000);
        f("space", space, ParticleSpace::World);
    }
};

struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    void Describe(Fields& f) {
        f("time", time, 0.0f);
        f("count", count, 10);
        f("cycles", cycles, 1);
        f("interval", interval, 0.01f);
    }
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;  // times within each pass of the duration
    void Describe(Fields& f) {
        f("enabled", enabled, true);
        f("rateOverTime", rateOverTime, 10.0f);
        f("bursts", bursts);
    }
};

// Where particles start and which way they fly. Point and Box: along the shape's up (+y) turned by
// a random angle within `spread` degrees (360: any way). Circle: outwards from the centre, from
// anywhere inside (or from the edge).
struct ParticleShapeModule {
    bool enabled = true;
    ParticleShapeType type = ParticleShapeType::Point;
    float radius = 0.5f;
    bool emitFromEdge = false;
    Vec2 boxSize{1.0f, 1.0f};
    float spread = 360.0f;
    float rotation = 0.0f;  // degrees about z
    Vec3 offset{0.0f};
    void Describe(Fields& f) {
        f("enabled", enabled, true);
        f("type", type, ParticleShapeType::Point);
        f("radius", radius, 0.5f);
        f("emitFromEdge", emitFromEdge, false);
        f("boxSize", boxSize, Vec2(1.0f));
        f("spread", spread, 360.0f);
        f("rotation", rotation, 0.0f);
        f("offset", offset, Vec3(0.0f));
    }
};

struct ParticleTriggerModule {
    bool enabled = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    bool killOnEnter = false;
    void Describe(Fields& f) {
        f("enabled", enabled, false);
        f("layerMask", layerMask, 0xFFFFFFFFu);
        f("killOnEnter", killOnEnter, false);
    }
};

struct ParticleCollisionModule {
    bool enabled = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    float bounce = 0.0f;        // share of the speed kept, reflected
    float lifetimeLoss = 1.0f;  // share of its lifetime a particle loses per hit (1: it dies)
    void Describe(Fields& f) {
        f("enabled", enabled, false);
        f("layerMask", layerMask, 0xFFFFFFFFu);
        f("bounce", bounce, 0.0f);
        f("lifetimeLoss", lifetimeLoss, 1.0f);
    }
};

struct ParticleRendererSettings {
    ParticleRenderMode mode = ParticleRenderMode::SoftDot;
    std::string sprite;  // "category/label" for the Sprite mode
    std::string sortingLayer;
    int orderInLayer = 0;
    void Describe(Fields& f) {
        f("mode", mode, ParticleRenderMode::SoftDot);
        f("sprite", sprite);
        f("sortingLayer", sortingLayer);
        f("orderInLayer", orderInLayer, 0);
    }
};

struct Particle {
    Vec3 position{0.0f};  // in the system's simulation space
    Vec3 velocity{0.0f};
    Color color{1.0f};
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
    const void* insideTrigger = nullptr;  // identity of the trigger it is in, for enter tests
};

// Overrides for Emit; what is left out comes from the modules.
struct EmitParams {
    std::optional<Vec3> position;  // world position (local in the Local space)
    bool applyShapeToPosition = false;  // add the shape's spread of start points to `position`
    std::optional<Vec3> velocity;
    std::optional<float> size;
    std::optional<Color> color;
    std::optional<float> lifetime;
};

struct ParticleTriggerInfo {
    std::vector<Collider2D*> entered;  // each collider once, in the order first met
    int enterCount = 0;                // particles that entered this frame
};

class ParticleTriggerReceiver {
public:
    virtual ~ParticleTriggerReceiver() = default;
    virtual void OnParticleTrigger(ParticleSystem& system, const ParticleTriggerInfo& info) = 0;
};

class ParticleCollisionReceiver {
public:
    virtual ~ParticleCollisionReceiver() = default;
    virtual void OnParticleCollision(ParticleSystem& system, SceneObject& hit) = 0;
};

class ParticleSystem : public Behaviour {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleTriggerModule trigger;
    ParticleCollisionModule collision;
    ParticleRendererSettings renderer;
    uint32_t randomSeed = 0;  // 0: from the object's path

    void Describe(Fields& f) override;
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

    // Starts emitting from the beginning of the duration, or resumes a paused system.
    void Play();
    // Ends the emission; with `clear`, the particles go too.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    // Runs the system `seconds` ahead (from its start when `restart`) and leaves it paused.
    void Simulate(float seconds, bool restart = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const;
    bool isStopped() const { return state_ == State::Stopped; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current pass of the duration.
    float time() const;

    const std::vector<Particle>& particles() const { return particles_; }
    Vec3 WorldPosition(const Particle& p) const;

    // Advances by `dt` seconds of game time (times the simulation speed) and sends the
    // notifications. The world calls it every frame while the system is enabled.
    void Step(float dt);

private:
    enum class State { Stopped, Playing, Paused };
    void Advance(float dt, bool notify);
    void EmitOne(const EmitParams* params);
    void Physics(std::vector<Handle<Collider2D>>& entered, int& enterCount, std::vector<Handle<SceneObject>>& hits);
    void Notify(const std::vector<Handle<Collider2D>>& entered, int enterCount, const std::vector<Handle<SceneObject>>& hits);
    Color StartColor();

    State state_ = State::Stopped;
    double playTime_ = 0.0;
    double emitCarry_ = 0.0;
    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool registered_ = false;
};

// Steps the enabled particle systems of a world in its animate step, and hands their particles
// to the renderer.
class ParticleService final : public WorldService, public DrawSource {
public:
    static ParticleService& Of(World& world);
    void Add(ParticleSystem* s);
    void Remove(ParticleSystem* s);
    void Animate(float dt) override;
    // Every enabled system, for drawing.
    std::vector<ParticleSystem*> Systems() const;
    // One batch per active system with particles, in the order the systems were enabled.
    void CollectDraws(DrawList& out) override;

private:
    std::vector<ParticleSystem*> items_;
    size_t holes_ = 0;
};

}  // namespace Zelvo::Platform
