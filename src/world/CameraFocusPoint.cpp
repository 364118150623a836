/*
 * Registers the transform before the behaviour destroys itself, so the camera focus system keeps a
 * usable focus point.
 */
#include "world/CameraFocusPoint.h"

#include "world/CameraFocusSystem.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(CameraFocusPoint)

void CameraFocusPoint::FirstFrame() {
    Core::SystemManager::GetSystem<CameraFocusSystem>()->AddFocusPoint(transform());
    world().Destroy(*this);
}

}  // namespace Zelvo::Game
