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
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;        // enabled step ran and no disabled step since
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    uint64_t sequence_ = 0;       // creation order, for stable ordering within an execution order
    int32_t slots_[3] = {-1, -1, -1};  // places in the world's step lists
};

// Which lifecycle steps T overrides, decided at compile time from the class that declares each
// step function.
template <class T>
constexpr uint32_t StepsOf() {
    uint32_t bits = 0;
    if (!std::is_same_v<decltype(&T::EveryFrame), void (Behaviour::*)()>) bits |= kStepEveryFrame;
    if (!std::is_same_v<decltype(&T::AfterUpdate), void (Behaviour::*)()>) bits |= kStepAfterUpdate;
    if (!std::is_same_v<decltype(&T::PhysicsStep), void (Behaviour::*)()>) bits |= kStepPhysics;
    if (!std::is_same_v<decltype(&T::FirstFrame), void (Behaviour::*)()>) bits |= kStepFirstFrame;
    return bits;
}

}  // namespace Zelvo::Platform
