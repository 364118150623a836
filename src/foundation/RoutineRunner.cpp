/*
 * Pairs Add with Remove, so the runner can register again when re-enabled.
 */
#include "foundation/RoutineRunner.h"

namespace Zelvo::Core {

ZELVO_REGISTER(RoutineRunner)

void RoutineRunner::Enabled() { SystemManager::Add<RoutineRunner>(*this); }

void RoutineRunner::Disabled() { SystemManager::Remove<RoutineRunner>(*this); }

}  // namespace Zelvo::Core
