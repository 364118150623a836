#pragma once
// A behaviour that only hosts routines for code that is not a behaviour itself. Registered as a
// system while enabled.

#include "foundation/Systems.h"

namespace Zelvo::Core {

class RoutineRunner : public Platform::Behaviour, public ISystem {
public:
    void Enabled() override;
    void Disabled() override;
};

}  // namespace Zelvo::Core
