#pragma once
// Behaviours of the small demo scene that shows the engine at work without the town: a spawner
// that clones a template on a timer, and a spinner.

#include "platform/core/Core.h"

namespace Zelvo::App {

// Clones `original` every `interval` seconds, `count` times, `spacing` apart along x, and
// activates each copy.
class DemoSpawner : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SceneObject> original;
    float interval = 0.5f;
    int count = 3;
    float spacing = 1.5f;
    int spawned = 0;

    void Describe(Platform::Fields& f) override;
    void FirstFrame() override;

private:
    Platform::Routine SpawnRoutine();
};

// Turns its object about z, `degreesPerSecond` every second.
class DemoSpinner : public Platform::Behaviour {
public:
    float degreesPerSecond = 90.0f;
    void Describe(Platform::Fields& f) override;
    void EveryFrame() override;
};

}  // namespace Zelvo::App
