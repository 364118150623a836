#pragma once
// The real street for journeys on it and into its venues: strokes across the sky to bring a
// place into view, and one finger that picks things up, carries them and lets them go.

#include <gtest/gtest.h>

#include <functional>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"

namespace StreetToysTest {

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;

struct StreetToysFixture : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};

    void SetUp() override {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
    }
    // Strokes across the sky until the view's centre is near `x`.
    void ViewTo(float x) { hands.ViewTo(x); }
    // Picks the thing up (the finger a little above its foot) and keeps the finger down.
    void PickUp(SceneObject& item) {
        finger_ = item.transform().position() + Vec3(0, 0.15f, 0);
        hands.Input().FingerDown(0, DoorTest::Hands::Px(finger_));
        w.Step();
    }
    // Carries what the finger holds until the finger is at `to`, then holds it there a moment.
    void CarryTo(Vec3 to, int frames, const std::function<void()>& each = {}) {
        const Vec3 from = finger_;
        for (int i = 1; i <= frames; ++i) {
            finger_ = from + (to - from) * (static_cast<float>(i) / frames);
            hands.Input().FingerMove(0, DoorTest::Hands::Px(finger_));
            w.Step();
            if (each) each();
        }
        w.Step(5);
    }
    void LetGo() {
        hands.Input().FingerUp(0, DoorTest::Hands::Px(finger_));
        w.Step();
    }
    Vec3 finger_{0.0f};
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            w.Step();
        }
        return done();
    }
};

}  // namespace StreetToysTest
