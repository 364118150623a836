/*
 * Registers a spawner that clones a template from a coroutine and a spinner that turns its object
 * every frame, both tuned through the fields they describe.
 */
#include "app/Demo.h"

namespace Zelvo::App {

using namespace Zelvo::Platform;

ZELVO_REGISTER(DemoSpawner)
ZELVO_REGISTER(DemoSpinner)

void DemoSpawner::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("original", original);
    f("interval", interval, 0.5f);
    f("count", count, 3);
    f("spacing", spacing, 1.5f);
    f("spawned", spawned, 0);
}

void DemoSpawner::FirstFrame() { StartRoutine(SpawnRoutine()); }

Routine DemoSpawner::SpawnRoutine() {
    // Progress lives in a described field, so with count 3, spacing 1.5 and spawned starting at 1,
    // two copies follow, at x 1.5 and 3.
    while (spawned < count) {
        co_await Seconds(interval);
        // Resolved after each wait; if the template is gone, spawning ends.
        SceneObject* source = original.Get();
        if (!source) co_return;
        SceneObject& copy = world().Instantiate(*source, &transform());
        copy.name = source->name + " " + std::to_string(spawned + 1);
        copy.transform().setLocalPosition(Vec3(spacing * static_cast<float>(spawned), 0.0f, 0.0f));
        copy.SetActive(true);
        ++spawned;
    }
}

void DemoSpinner::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("degreesPerSecond", degreesPerSecond, 90.0f);
}

void DemoSpinner::EveryFrame() {
    const float z = transform().localEulerAngles().z + degreesPerSecond * GameTime().deltaTime;
    transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, z));
}

}  // namespace Zelvo::App
