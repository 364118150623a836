#pragma once
// Switches off the engine's analytics and performance reporting before the first scene loads.
// Our platform collects no analytics and reports nothing, so there is nothing to switch off:
// Disable() is kept so that start-up reads the same everywhere, and does nothing.

namespace Zelvo::Core {

class AnalyticsDisable {
public:
    static void Disable() {}
};

}  // namespace Zelvo::Core
