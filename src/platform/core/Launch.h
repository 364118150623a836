#pragma once
// Named switches a run is started with: the executable's command line and the test fixture set
// them, game code that behaves differently for them reads them ("skip-intro": the start-up intro
// ends at once). One set per world.

#include <set>
#include <string>

#include "platform/core/World.h"

namespace Zelvo::Platform {

struct LaunchSwitches {
    std::set<std::string> on;
    bool Has(const std::string& name) const { return on.count(name) > 0; }
    void Set(const std::string& name, bool value = true) {
        if (value) on.insert(name);
        else on.erase(name);
    }
    static LaunchSwitches& Of(World& world) { return world.Global<LaunchSwitches>(); }
};

}  // namespace Zelvo::Platform
