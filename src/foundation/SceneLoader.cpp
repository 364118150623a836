#include "foundation/SceneLoader.h"

#include "foundation/SceneObjectExtensions.h"
#include "platform/content/Content.h"

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(SceneLoader)

void SceneLoader::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sceneNames", sceneNames);
    f("delayFrames", delayFrames, 0);
    f("deactivateRoots", deactivateRoots, false);
}

void SceneLoader::Created() {
    for (const auto& sceneName : sceneNames) StartRoutine(LoadScene(sceneName));
}

Routine SceneLoader::LoadScene(std::string sceneName) {
    if (delayFrames > 0) {
        int waited = 0;
        do {
            co_await NextFrame();
        } while (++waited < delayFrames);
    }
    // A scene that cannot be loaded raises a ContentError naming the file and the place; it ends
    // this routine only, and is logged.
    Scene& scene = Content::LoadSceneAdditive(world(), sceneName);
    for (SceneObject* root : scene.GetRootObjects()) {
        if (deactivateRoots) root->SetActive(false);
        if (IRootObject* hook = SceneObjectExtensions::GetNonComponent<IRootObject>(*root)) hook->OnLoaded();
    }
    world().SetActiveScene(scene);
}

}  // namespace Zelvo::Core
