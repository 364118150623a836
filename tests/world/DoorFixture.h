#pragma once
// Helpers shared by the doorway tests: touches in world units through the real input service,
// carrying things with one finger, and which effect clips play.

#include <gtest/gtest.h>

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
