#pragma once
// Helpers shared by the doorway tests: touches in world units through the real input service,
// carrying things with one finger, and which effect clips play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "TestWorld.h"
#include "characters/Character.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"

namespace DoorTest {

using namespace Zelvo::Platform;

struct Hands {
    Zelvo::Testing::TestWorld& w;

    InputService& Input() { return InputService::Of(w.world); }
    static Vec2 Px(Vec3 world) {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Finger `finger` down at `from`, along to `to` over `frames` frames, and up there.
    void Carry(Vec3 from, Vec3 to, int frames = 20, int finger = 0) {
        Input().FingerDown(finger, Px(from));
        w.Step();
        for (int i = 1; i <= frames; ++i) {
            Input().FingerMove(finger, Px(from + (to - from) * (static_cast<float>(i) / frames)));
            w.Step();
        }
        Input().FingerUp(finger, Px(to));
        w.Step();
    }
    // Finger down at `from` and along to where `to()` is (a door on a section, say), the way a
    // child carries a thing along the street: when that place is out of view, first to the
    // screen's edge on its side and held there while the view follows, until the place is well
    // in view (false when it does not come within `seconds`); then on to it and up there.
    bool CarryAlong(Vec3 from, const std::function<Vec3()>& to, float seconds = 30.0f, int finger = 0) {
        auto wellInView = [&] {
            const float x = Camera::Main()->WorldToViewportPoint(to()).x;
            return x > 0.2f && x < 0.8f;
        };
        Vec2 at = Px(from);
        Input().FingerDown(finger, at);
        w.Step();
        if (!wellInView()) {
            const float width = static_cast<float>(Screen::Current().width);
            const float side = to().x > Camera::Main()->transform().position().x ? 1.0f : -1.0f;
            const Vec2 edge(width * 0.5f * (1.0f + 0.97f * side), at.y);
            for (int i = 1; i <= 20; ++i) {
                Input().FingerMove(finger, at + (edge - at) * (i / 20.0f));
                w.Step();
            }
            at = edge;
            for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !wellInView(); ++i) w.Step();
            if (!wellInView()) {
                Input().FingerUp(finger, at);
                w.Step();
                return false;
            }
        }
        for (int i = 1; i <= 25; ++i) {
            Input().FingerMove(finger, at + (Px(to()) - at) * (i / 25.0f));
            w.Step();
        }
        Input().FingerUp(finger, Px(to()));
        w.Step();
        return true;
    }
    // Strokes across the sky until the view's centre is near `x` (the view moves against the
    // finger), at most a screen's width a stroke, the way a child scrolls the street.
    void ViewTo(float x) {
        for (int i = 0; i < 12; ++i) {
            const float dx = (Camera::Main()->transform().position().x - x) * 153.6f;
            if (std::abs(dx) < 40.0f) return;
            const float stroke = std::clamp(dx, -1228.8f, 1228.8f);
            const Vec2 from(1024 - stroke / 2, 1300);
            Input().FingerDown(0, from);
            w.Step();
            for (int f = 1; f <= 20; ++f) {
                Input().FingerMove(0, from + Vec2(stroke * f / 20, 0));
                w.Step();
            }
            Input().FingerUp(0, from + Vec2(stroke, 0));
            w.Step(40);
        }
    }
    void Tap(Vec3 at, int finger = 0) {
        Input().FingerDown(finger, Px(at));
        w.Step();
        Input().FingerUp(finger, Px(at));
        w.Step();
    }
};

// Whether a clip of this name plays on any source below `audio`.
inline bool Playing(SceneObject& audio, const std::string& clip) {
    for (AudioSource* s : audio.GetComponentsInChildren<AudioSource>(true))
        if (s->isPlaying() && s->clip() && s->clip()->name() == clip) return true;
    return false;
}

// Where a character's container hangs now, as a path.
inline std::string ContainerPlace(Zelvo::Game::Character& c) {
    Transform* container = c.container.Get();
    return container && container->parent() ? container->parent()->sceneObject().Path() : std::string("(none)");
}

}  // namespace DoorTest
