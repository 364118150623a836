#pragma once
// Pouring drinks. Three small mechanisms, one for each kind of scene:
//   - a jug dragged over a cup snaps above it, tilts and pours (ItemFluidContainer on the jug,
//     ItemFluidTargetFinder on a trigger child of the jug, ItemFluidTarget on the cup);
//   - a jug dragged to a cup on a table moves to the cup's edge, tilts and pours (FluidContainer
//     and CupFiller on the jug, CupFillerTrigger on a trigger of the cup);
//   - a tap whose particles fall into a cup fills it (FluidFillSource on the trigger area under
//     the spout, ParticlesTriggerFluid on the spout's particles, FluidTarget on the cup).
// A cup that is a holdable becomes a drink: put into a character's hands afterwards, it is drunk.

#include <functional>
#include <vector>

#include "input/DraggableTransform.h"
#include "items/Particles.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Core {
class PhysicsObject;
class PhysicsDraggable;
}  // namespace Zelvo::Core

namespace Zelvo::Game {

ZELVO_ENUM(EFluidType, int, Cold = 0, Hot = 1)

// A filled cup becomes a drink: the holdable on `object` (or, searching, on a parent) is drunk
// when it is next put into a character's hands. False when there is no holdable.
bool MakeDrinkOf(Platform::SceneObject& object, bool searchParents);

class ParticlesTriggerFluid : public Core::ParticlesTrigger<EFluidType> {};

// ---- Tap ----------------------------------------------------------------------------------------

// The trigger area under a spout: serves one cup at a time, the first that entered.
class FluidFillSource : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<Core::ParticlesTriggerBase>> triggers;
    Platform::Handle<Platform::SceneObject> currentTarget;

    void Describe(Platform::Fields& f) override;
    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;

private:
    void SetTargets(Platform::SceneObject* target);
};

// A cup a tap can fill. Hot fluid starts its steam once.
class FluidTarget : public Platform::Behaviour, public Core::IParticleTriggerTarget<EFluidType> {
public:
    Platform::Handle<Platform::ParticleSystem> heatEffect;

    void Describe(Platform::Fields& f) override;
    void OnParticleTrigger(EFluidType type) override;
};

// ---- Jug poured over a cup -------------------------------------------------------------------------

// Marks a cup (with a box collider) that a dragged jug pours into.
class ItemFluidTarget : public Platform::Behaviour {};

class ItemFluidContainer : public Core::DraggableTransform {
public:
    Platform::Handle<Platform::Transform> effectSource;
    Platform::Handle<Platform::ParticleSystem> effect;
    Platform::Handle<Platform::AudioSource> audioEffect;
    Platform::Vec3 tapOffset{0.0f};
    Platform::Color color{1.0f};
    // While set the finger no longer moves the jug and letting go does not deselect it.
    bool isPouring = false;

    void Describe(Platform::Fields& f) override;
    void AfterUpdate() override;

    // Starts pouring into the cup (nothing while a pour runs).
    void FoundTarget(ItemFluidTarget& target);

private:
    Platform::Routine PourRoutine(Platform::Handle<ItemFluidTarget> target);
};

// A trigger on a child of the jug: a cup entering it while the jug is held starts a pour.
class ItemFluidTargetFinder : public Platform::Behaviour {
public:
    Platform::Handle<ItemFluidContainer> container;  // on the parent, found when created

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void TriggerEnter(Platform::Collider2D& other) override;
};

// ---- Jug to a cup on a table ---------------------------------------------------------------------

class FluidContainer : public Platform::Behaviour {
public:
    Platform::Handle<Core::SelectableContent> content;  // this object's when not set
    bool rotateOnUse = false;
    float moveToEdgeDuration = 0.5f;
    Platform::Vec2 moveToEdgeOffset{0.0f};
    float useRotation = 0.0f;  // degrees
    Platform::Handle<Platform::ParticleSystem> visuals;  // stopped when created

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // The jug is held.
    bool isReady() const;
    bool isBusy() const { return use_.IsRunning(); }
    // With the jug held: moves to the edge of `bounds` (the cup's trigger), pours, lets go and
    // calls onDone; true. Otherwise false and nothing happens.
    bool StartUsing(Platform::Bounds bounds, std::function<void()> onDone);

private:
    Platform::Routine UseRoutine(Platform::Bounds bounds, std::function<void()> onDone);
    Platform::RoutineHandle use_;
};

class CupFiller : public Platform::Behaviour {
public:
    Platform::Handle<FluidContainer> fluid;
    Platform::AudioClipRef audioClip;
    bool isUsing = false;

    void Describe(Platform::Fields& f) override;
    void Disabled() override { isUsing = false; }
    // Refuses a second cup while one is served.
    bool StartUsing(Platform::Bounds bounds, std::function<void()> onDone);
};

// A trigger on a cup: a jug with a CupFiller entering it fills the cup, unless the cup is falling
// or in someone's hands. The cup can't be dragged meanwhile.
class CupFillerTrigger : public Platform::Behaviour {
public:
    Platform::Handle<Platform::Collider2D> collider;          // its own, found when created
    Platform::Handle<Core::PhysicsObject> physicsObject;      // the cup's, in its parents

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;
    void TriggerEnter(Platform::Collider2D& other) override;

private:
    void SetDraggable(bool enabled);
    Platform::Handle<Core::PhysicsDraggable> draggable_;
};

}  // namespace Zelvo::Game
