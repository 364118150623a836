#pragma once
// A switch that keeps an on/off state and forwards it to any number of switch targets.

#include <vector>

#include "platform/core/Core.h"

namespace Zelvo::Core {

class ISwitchTarget {
public:
    virtual ~ISwitchTarget() = default;
    virtual void ChangeState(bool isOn) = 0;
};

class Switch : public Platform::Behaviour, public ISwitchTarget {
public:
    // Behaviours that implement ISwitchTarget; read once, when created.
    std::vector<Platform::Handle<Platform::Behaviour>> targets;
    // A tap on the switch toggles it.
    bool allowManual = true;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void EveryFrame() override;

    bool isOn() const { return isOn_; }
    void ToggleState() { SetState(!isOn_); }
    // Stores the state and forwards it to every target, in order.
    void SetState(bool on);
    // For hooks that pass numbers: non-zero is on.
    void SetState(int on) { SetState(on != 0); }
    // As someone else's target: follows the state silently, without forwarding it.
    void ChangeState(bool on) override { isOn_ = on; }

    // The targets as switch targets (null where a target does not implement ISwitchTarget).
    size_t SwitchTargetCount() const { return switchTargets_.size(); }

private:
    std::vector<Platform::Handle<Platform::Behaviour>> switchTargets_;
    bool isOn_ = false;
};

// Flips the active state of each of its objects on every change, whatever the state.
class SwitchToggleTarget : public Platform::Behaviour, public ISwitchTarget {
public:
    std::vector<Platform::Handle<Platform::SceneObject>> objects;
    void Describe(Platform::Fields& f) override;
    void ChangeState(bool isOn) override;
};

}  // namespace Zelvo::Core
