/*
 * Switches the street scene and the main camera together. Deactivate saves the position that the
 * next Activate restores, so the calls must alternate: a second Deactivate in a row would save
 * kHiddenCameraPosition instead.
 */
#include "foundation/RootScene.h"

namespace Zelvo::Game {

using namespace Platform;

ZELVO_REGISTER(RootScene)

void RootScene::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("cameraPosition", cameraPosition, Vec3(0.0f));
}

void RootScene::Created() { Core::SystemManager::Add<RootScene>(*this); }

void RootScene::Activate() {
    if (Camera* camera = Camera::Main()) camera->transform().setPosition(cameraPosition);
    else Log::Warning("RootScene " + name() + ": no main camera to move");
    sceneObject().SetActive(true);
}

void RootScene::Deactivate() {
    // Without a main camera, cameraPosition keeps its earlier value and the scene object is still
    // hidden.
    if (Camera* camera = Camera::Main()) {
        cameraPosition = camera->transform().position();
        camera->transform().setPosition(kHiddenCameraPosition);
    } else {
        Log::Warning("RootScene " + name() + ": no main camera to move");
    }
    sceneObject().SetActive(false);
}

}  // namespace Zelvo::Game
