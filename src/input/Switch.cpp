/*
 * Keeps an on/off state and passes it to a list of targets checked at creation. Taps and hooks go
 * through SetState, which stores and forwards; ChangeState only stores, so switches that target
 * each other cannot loop.
 */
#include "input/Switch.h"

#include "input/InputManager.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(Switch)
ZELVO_REGISTER(SwitchToggleTarget)

void Switch::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("targets", targets);
    f("allowManual", allowManual, true);
    f.method("ToggleState", &Switch::ToggleState);
    f.method("SetState", static_cast<void (Switch::*)(bool)>(&Switch::SetState));
    f.method("ChangeState", &Switch::ChangeState);
}

void Switch::Created() {
    // A rejected entry stays null at its index. SetState relies on this filter when it uses the
    // cast result unchecked.
    switchTargets_.assign(targets.size(), Handle<Behaviour>());
    for (size_t i = 0; i < targets.size(); ++i) {
        Behaviour* b = targets[i].Get();
        if (b && dynamic_cast<ISwitchTarget*>(b)) {
            switchTargets_[i] = b;
        } else {
            Log::Error("Switch target does not implement ISwitchTarget: " + (b ? b->sceneObject().name : std::string("none")));
        }
    }
    targets.clear();
}

void Switch::EveryFrame() {
    if (allowManual && InputManager::TouchUp(&sceneObject())) ToggleState();
}

// Setting the state it already has still notifies the targets, so a SwitchToggleTarget flips
// again.
void Switch::SetState(bool on) {
    isOn_ = on;
    const auto list = switchTargets_;
    for (const auto& h : list)
        if (Behaviour* b = h.Get()) dynamic_cast<ISwitchTarget*>(b)->ChangeState(on);
}

void SwitchToggleTarget::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("objects", objects);
    f.method("ChangeState", &SwitchToggleTarget::ChangeState);
}

void SwitchToggleTarget::ChangeState(bool) {
    // Each object flips from its own state, so a mixed set swaps which ones are shown.
    for (const auto& h : objects)
        if (SceneObject* o = h.Get()) o->SetActive(!o->activeSelf());
}

}  // namespace Zelvo::Core
