#pragma once
// A world with a camera at the origin (100 pixels a world unit, the view centred on it) and an
// input manager; touches are given in world units.

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "platform/input/Input.h"

struct ContentsFixture : ::testing::Test {
    Zelvo::Testing::TestWorld w;
    Zelvo::Platform::InputService& in = Zelvo::Platform::InputService::Of(w.world);

    ContentsFixture() {
        w.Load(R"({"objects": [
            {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
            {"name": "Input", "components": [{"type": "InputManager"}]}]})");
    }
    static Zelvo::Platform::Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    // A touch that begins (and with `end`, ends a frame later) at a world point.
    void Tap(float x, float y, bool end = true) {
        in.FingerDown(0, Px(x, y));
        w.Step();
        if (!end) return;
        in.FingerUp(0, Px(x, y));
        w.Step();
    }
    void Release(float x, float y) {
        in.FingerUp(0, Px(x, y));
        w.Step();
    }
    bool On(const std::string& path) { return w.Object(path).activeSelf(); }
    Zelvo::Platform::SceneObject* Held() { return Zelvo::Core::InputManager::GetMainSelectObject(); }
};
