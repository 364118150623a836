#pragma once
// The test fixture: a fresh world per test with a seeded random generator, a fixed frame time,
// a quiet console and a capture of every logged line. The settings store is kept in memory, so
// no test reads or writes the user's settings, and the start-up intro is skipped (the world's
// "skip-intro" launch switch), so a test of the street can touch it at once; a test of the intro
// clears the switch.
//
//   TestWorld w;
//   w.Load(R"({"objects": [{"name": "Room", "components": [{"type": "PhysicsRoom"}]}]})");
//   auto& room = w.Get<PhysicsRoom>("Room");
//   w.Step(3);
//   EXPECT_TRUE(w.log.Has(LogLevel::Error, "..."));

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Core.h"

namespace Zelvo::Testing {

using namespace Zelvo::Platform;

class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1);
    ~TestWorld();

    World world;
    LogCapture log;
    float frameTime = 1.0f / 60.0f;

    // Objects from JSON text (a scene's {"objects": [...]} or one object) in the active scene.
    std::vector<SceneObject*> Load(const std::string& json, Transform* parent = nullptr);
    // An object by path ("Root/Child"); fails the test when missing.
    SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    SceneObject& Create(const std::string& name, Transform* parent = nullptr) { return world.CreateObject(name, parent); }

    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void StepSeconds(float seconds);
};

// Reading a dump (Content::Dump, as --dump writes it): an object's entry by path, null when it is
// not there; a component's entry by type, which throws when it is not there.
const Json* DumpEntry(const Json& dump, const std::string& path);
const Json& DumpComponent(const Json& entry, const std::string& type);

}  // namespace Zelvo::Testing
