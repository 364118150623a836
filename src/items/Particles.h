#pragma once
// Particle helpers: triggers that pass "particles met a trigger" on to a chosen target, an emitter
// that puts a number of particles at a place, and a touch that starts (or stops) particle systems.

#include <optional>
#include <vector>

#include "foundation/SceneObjectExtensions.h"
#include "input/InputManager.h"
#include "platform/particles/ParticleSystem.h"

namespace Zelvo::Core {

// Told when particles of a trigger's system met a trigger collider, with the trigger's kind.
template <class T>
class IParticleTriggerTarget {
public:
    virtual ~IParticleTriggerTarget() = default;
    virtual void OnParticleTrigger(T type) = 0;
};

// Sits on a particle system's scene object and forwards its trigger notifications to the target
// it was given (the cup under a tap). Untyped, so a tap can hold triggers of any kind.
class ParticlesTriggerBase : public Platform::Behaviour, public Platform::ParticleTriggerReceiver {
public:
    // The scene object to tell; null forgets it.
    virtual void SetTarget(Platform::SceneObject* target) = 0;
    virtual Platform::SceneObject* GetTarget() const = 0;
};

template <class T>
class ParticlesTrigger : public ParticlesTriggerBase {
public:
    // The kind of particles this system sends (content: "triggerType").
    T type{};

    void Describe(Platform::Fields& f) override {
        ParticlesTriggerBase::Describe(f);
        f("triggerType", type, T{});
    }

    // Remembers the target and its first behaviour that implements IParticleTriggerTarget<T>.
    void SetTarget(Platform::SceneObject* target) override {
        target_.Reset(target);
        targetInterface_ = target ? SceneObjectExtensions::GetNonComponent<IParticleTriggerTarget<T>>(*target) : nullptr;
        targetBehaviour_.Reset(dynamic_cast<Platform::Behaviour*>(targetInterface_));
    }
    Platform::SceneObject* GetTarget() const override { return target_.Get(); }
    IParticleTriggerTarget<T>* targetInterface() const { return targetBehaviour_ ? targetInterface_ : nullptr; }

    void OnParticleTrigger(Platform::ParticleSystem&, const Platform::ParticleTriggerInfo&) override {
        if (IParticleTriggerTarget<T>* t = targetInterface()) t->OnParticleTrigger(type);
    }

private:
    Platform::Handle<Platform::SceneObject> target_;
    IParticleTriggerTarget<T>* targetInterface_ = nullptr;
    Platform::Handle<Platform::Behaviour> targetBehaviour_;
};

// Emits a number of particles at a place, spread by the system's shape.
class ParticleEmitter : public Platform::Behaviour {
public:
    Platform::Handle<Platform::ParticleSystem> effect;
    int numParticles = 15;

    void Describe(Platform::Fields& f) override;
    // `count` particles (numParticles when not given) at `position`.
    void Play(Platform::Vec3 position, std::optional<int> count = std::nullopt);
};

// A touch plays every system; touched again while the first still emits it stops them all, or,
// without allowStop, changes nothing.
class PlayParticles : public Platform::Behaviour, public IInputTarget {
public:
    std::vector<Platform::Handle<Platform::ParticleSystem>> systems;
    bool allowStop = false;

    void Describe(Platform::Fields& f) override;
    void OnTouchDown() override;
    void OnTouchUp() override {}
};

}  // namespace Zelvo::Core
