#pragma once
// The base of every behaviour: a component with an enabled flag, the lifecycle steps and routines.

#include <cstdint>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace Zelvo::Platform {

class Collider2D;

// The lifecycle steps a behaviour type overrides; the world calls only those.
enum StepBits : uint32_t {
    kStepEveryFrame = 1u << 0,
    kStepAfterUpdate = 1u << 1,
    kStepPhysics = 1u << 2,
    kStepFirstFrame = 1u << 3,
    kStepTrigger = 1u << 4,  // TriggerEnter or TriggerLeave: the physics tracks its overlaps
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    // Runs the enabled or disabled step when the behaviour's active state changes.
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool IsCreated() const { return created_; }

    void Describe(Fields& f) override;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    // ---- Resting
    // A behaviour whose every-frame, after-update or physics step would do nothing until something
    // changes may rest in it: the world stops calling that step, so a resting behaviour costs
    // nothing a frame. It runs again once it is woken: by Wake(), by a change of an object it
    // watches (WakeOnChange), or by being disabled and enabled again. Woken in the middle of a
    // step's pass, it still runs in that pass when its turn lies ahead, so a behaviour that rests
    // exactly while its step would do nothing behaves as if it had never rested.
    void Rest(uint32_t steps);
    void Wake();
    bool IsResting(uint32_t steps) const { return (resting_ & steps) != 0; }
    // Wakes this behaviour at the next change of `object`: its transform (or a parent's) moves,
    // its layer or active state changes, a component is attached to it, enabled, disabled or
    // destroyed, it is destroyed, or someone calls object.WakeWatchers(). Ends at the next wake.
    void WakeOnChange(SceneObject& object);

    // Lifecycle steps, in the order they first run.
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void FirstFrame() {}
    virtual void EveryFrame() {}
    virtual void AfterUpdate() {}
    virtual void PhysicsStep() {}
    virtual void TriggerEnter(Collider2D&) {}
    virtual void TriggerLeave(Collider2D&) {}
    virtual void Disabled() {}
    virtual void Destroyed() {}

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;        // enabled step ran and no disabled step since
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    bool startedRoutine_ = false;  // a routine was ever started (stopping them is free otherwise)
    uint32_t resting_ = 0;        // steps it rests in
    uint32_t restGeneration_ = 0;  // counts wakes: watchers registered before the last one are stale
    uint64_t sequence_ = 0;       // creation order, for stable ordering within an execution order
    int8_t lists_[3] = {0, 0, 0};  // per step list: 0 not in it, 1 in its pass, 2 waiting to join
};

// The class that declares a step function (for TypeInfo; never called).
template <class C>
C* StepClass(void (C::*)());
template <auto Step>
using StepClassOf = std::remove_pointer_t<decltype(StepClass(Step))>;

// Which lifecycle steps T overrides, decided at compile time from the class that declares each
// step function.
template <class T>
constexpr uint32_t StepsOf() {
    uint32_t bits = 0;
    if (!std::is_same_v<decltype(&T::EveryFrame), void (Behaviour::*)()>) bits |= kStepEveryFrame;
    if (!std::is_same_v<decltype(&T::AfterUpdate), void (Behaviour::*)()>) bits |= kStepAfterUpdate;
    if (!std::is_same_v<decltype(&T::PhysicsStep), void (Behaviour::*)()>) bits |= kStepPhysics;
    if (!std::is_same_v<decltype(&T::FirstFrame), void (Behaviour::*)()>) bits |= kStepFirstFrame;
    if (!std::is_same_v<decltype(&T::TriggerEnter), void (Behaviour::*)(Collider2D&)>) bits |= kStepTrigger;
    if (!std::is_same_v<decltype(&T::TriggerLeave), void (Behaviour::*)(Collider2D&)>) bits |= kStepTrigger;
    return bits;
}

}  // namespace Zelvo::Platform
