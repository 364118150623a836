#pragma once
// Small behaviours that steer the hit search and lock input.

#include <vector>

#include "platform/core/Core.h"

namespace Zelvo::Core {

// Never hit: the hit search skips objects that carry it.
class InputIgnoreTarget : public Platform::Behaviour {};
// Wins the hit search over unmarked objects drawn in the same sorting unit (an item held inside a
// character's sorting group) or with nothing drawn; never over a thing drawn in front of it
// (InputManager.cpp tells the whole rule).
class InputPriorityTarget : public Platform::Behaviour {};
// Not read by the hit search; the camera focus treats a lone hit on it like empty background.
class InputStaticTarget : public Platform::Behaviour {};

// Locks input while it is enabled.
class InputLock : public Platform::Behaviour {
public:
    void Enabled() override;
    void Disabled() override;
};

// An ordered list of objects for content to group; nothing reads it at run time.
class InputGroup : public Platform::Behaviour {
public:
    std::vector<Platform::Handle<Platform::SceneObject>> order;
    void Describe(Platform::Fields& f) override;
};

// How an input tunnel finds its targets.
ZELVO_ENUM(ETargetFind, int, Default = 0, ChildInit = 1, ChildUpdate = 2)

}  // namespace Zelvo::Core
