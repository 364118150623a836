#pragma once
// Props that act on physics objects: a conveyor belt, a parenter that lets things ride on a
// surface, a wheel that rolls with its vehicle, areas that make entering things disappear,
// trigger relays, a teleport puff and a one-time squash.

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "physics/PhysicsObject.h"
#include "platform/core/Core.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Ease.h"

namespace Zelvo::Core {

// Carries physics objects along its trigger area. Two items wait on the belt; a third arrival
// starts the oldest moving. An item leaves both lists once its bounds no longer overlap the belt.
class PhysicsConveyor : public Platform::Behaviour {
public:
    float speed = 1.0f;                 // world units per second
    Platform::Vec2 exitPush{0.0f};      // impulse for an item leaving the belt
    Platform::Handle<Platform::Collider2D> collider;
    std::vector<Platform::Handle<PhysicsObject>> objects;        // waiting
    std::vector<Platform::Handle<PhysicsObject>> movingObjects;  // being carried

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;
    void TriggerEnter(Platform::Collider2D& other) override;

private:
    void CheckLeaving(std::vector<Platform::Handle<PhysicsObject>>& list);
};

// Re-parents physics objects that come to rest on `parent` to it, so they ride along.
class PhysicsParenter : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Collider2D> parent;
    bool waitWhileRemoteControlled = true;
    Platform::Handle<Platform::SceneObject> allowRemoteControlledBy;
    bool resetToRootOnLeave = false;
    bool ignoreCharacters = true;

    void Describe(Platform::Fields& f) override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;
    bool IsPending(const PhysicsObject& o) const { return routines_.count(&o) != 0; }

private:
    Platform::Routine Parenting(Platform::Handle<PhysicsObject> obj);
    std::unordered_map<const PhysicsObject*, Platform::RoutineHandle> routines_;
};

// Turns a wheel sprite by the distance its vehicle moved.
class PhysicsWheel : public Platform::Behaviour {
public:
    Platform::Handle<PhysicsObject> belongsTo;
    float radius = 1.0f;
    Platform::Vec3 lastPosition{0.0f};
    float lastRotation = 0.0f;  // the last step's turn in degrees
    float circumference = 0.0f;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void AfterUpdate() override;
    void RefreshLastPosition() { lastPosition = transform().position(); }
};

// Deactivates whatever enters its trigger.
class TriggerObjectDisabler : public Platform::Behaviour {
public:
    void TriggerEnter(Platform::Collider2D& other) override { HandleEnter(other); }
    virtual void HandleEnter(Platform::Collider2D& other);
};

// Swallows what enters, but a held item only once it is let go inside the area.
class PhysicsTriggerObjectDisabler : public TriggerObjectDisabler {
public:
    std::vector<Platform::Handle<PhysicsObject>> objects;  // entered while held

    void Describe(Platform::Fields& f) override;
    void HandleEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;
    void EveryFrame() override;
};

// Relays its trigger's enter and exit to callbacks.
class TriggerTunnel : public Platform::Behaviour {
public:
    using Callback = std::function<void(Platform::Collider2D&)>;
    Callback onEnter, onExit;

    void RegisterCallbacks(Callback enter, Callback exit) {
        onEnter = std::move(enter);
        onExit = std::move(exit);
    }
    void TriggerEnter(Platform::Collider2D& other) override {
        if (onEnter) onEnter(other);
    }
    void TriggerLeave(Platform::Collider2D& other) override {
        if (onExit) onExit(other);
    }
};

// Turns other objects' event hooks into one event (entered, object).
class ColliderTunnel : public Platform::Behaviour {
public:
    Platform::Event<bool, Platform::SceneObject*> tunnelEvent;

    void Describe(Platform::Fields& f) override;
    void Enter(Platform::SceneObject* go) { tunnelEvent.Invoke(true, go); }
    void Leave(Platform::SceneObject* go) { tunnelEvent.Invoke(false, go); }
};

// Hides a target in a puff of particles and shows it again at a destination.
class Teleport : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SceneObject> target;
    Platform::Handle<Platform::Transform> emitSource;
    Platform::Handle<Platform::ParticleSystem> particles;
    int emitCount = 10;
    float hiddenDuration = 0.5f;

    void Describe(Platform::Fields& f) override;
    void Perform(bool onlyShow = true) { Perform(std::nullopt, 0.0f, onlyShow, {}); }
    void Perform(std::optional<Platform::Vec3> position, float delay, bool onlyShow, std::function<void()> onDone);

private:
    Platform::Routine Run(std::optional<Platform::Vec3> position, float delay, bool onlyShow,
                          std::function<void()> onDone);
    void Puff();
};

// Squashes its object once, the first time it is enabled, and lets it spring back.
class Elastic : public Platform::Behaviour {
public:
    float stuckScale = 0.9f;
    float stuckTime = 0.5f;
    Platform::Ease stuckEaseType = Platform::Ease::Unset;
    float releaseTime = 0.5f;
    Platform::Ease releaseEaseType = Platform::Ease::Unset;
    bool hasAnimated = false;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
};

}  // namespace Zelvo::Core
