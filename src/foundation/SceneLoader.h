#pragma once
// Adds further scenes to the running one when it is created: one routine per name, side by side,
// each waiting `delayFrames` frames first. Each added scene becomes the active scene in turn, so
// objects made later land in the last one loaded.

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace Zelvo::Core {

// Implemented by a behaviour on a root object of a scene that a SceneLoader adds; called once the
// scene is loaded (after the root has been deactivated, when the loader deactivates roots).
class IRootObject {
public:
    virtual ~IRootObject() = default;
    virtual void OnLoaded() = 0;
};

class SceneLoader : public Platform::Behaviour {
public:
    std::vector<std::string> sceneNames;  // content/scenes/<name>.json, in order
    int delayFrames = 0;                  // frames each load waits; 0 or less: at once
    bool deactivateRoots = false;         // deactivate every root object of an added scene

    void Describe(Platform::Fields& f) override;
    void Created() override;

private:
    Platform::Routine LoadScene(std::string sceneName);
};

}  // namespace Zelvo::Core
