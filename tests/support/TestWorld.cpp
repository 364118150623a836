/*
 * Sets up a world for a test, loads JSON objects into it and advances it in fixed frames, with
 * lookups that search a dump by path or type.
 */
#include "TestWorld.h"

#include <cmath>

#include "platform/core/Launch.h"
#include "platform/store/Store.h"

namespace Zelvo::Testing {

TestWorld::TestWorld(uint64_t seed) : world(seed) {
    Log::SetConsole(false);
    Store::SetPath({});
    LaunchSwitches::Of(world).Set("skip-intro");
    if (const char* root = std::getenv("TOYTOWN_CONTENT")) Content::SetRoot(root);
}

// The console switch is static rather than part of the world, so it is turned back on here.
TestWorld::~TestWorld() { Log::SetConsole(true); }

std::vector<SceneObject*> TestWorld::Load(const std::string& json, Transform* parent) {
    return Content::LoadText(world, json, "test", parent);
}

SceneObject& TestWorld::Object(const std::string& path) {
    SceneObject* o = world.Find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(frameTime);
}

void TestWorld::StepSeconds(float seconds) {
    // Rounds up to whole frames; subtracting 1e-4 stops float error adding one, so 0.3 s at 1/60 s
    // gives 18 frames, not 19.
    const int frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4));
    Step(frames);
}

// The result points into the dump, which must outlive it; the first match wins.
const Json* DumpEntry(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const Json& DumpComponent(const Json& entry, const std::string& type) {
    for (const Json& c : entry["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type + " on " + entry["path"].get<std::string>());
}

}  // namespace Zelvo::Testing
