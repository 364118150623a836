/*
 * Mirrors the plate when its top is grabbed, then makes the whole sign the touch's selected
 * object.
 */
#include "venues/street/TrafficSign.h"

#include "input/InputManager.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(TrafficSign)

void TrafficSign::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sign", sign);
    f.method("OnTopSelected", &TrafficSign::OnTopSelected);
}

void TrafficSign::OnTopSelected() {
    // A second grab turns it back; y and z are set to 1.
    if (Transform* plate = sign.Get()) plate->setLocalScale(Vec3(-plate->localScale().x, 1.0f, 1.0f));
    Core::InputManager::SetMainHitAndSelectObject(&sceneObject(), false);
}

}  // namespace Zelvo::Game
