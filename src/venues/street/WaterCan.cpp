/*
 * Decides each frame from two facts, whether the can is held and how high it is, when to tip, pour
 * and stop. No flag records the state: the tween tells whether the can is turning, and the
 * particle system whether it pours.
 */
#include "venues/street/WaterCan.h"

#include "input/SelectableContent.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::PhysicsObject;

ZELVO_REGISTER(WaterCan)

void WaterCan::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("rotateAngle", rotateAngle, 45.0f);
    f("rotateDuration", rotateDuration, 0.25f);
    f("water", water);
    f("waterFloor", waterFloor);
}

void WaterCan::Created() {
    physicsObject.Reset(GetComponent<PhysicsObject>());
    audio.Reset(GetComponent<AudioSource>());
    selectable_.Reset(GetComponent<Core::SelectableContent>());
    // Without one, EveryFrame does nothing.
    if (!physicsObject) Log::Error("WaterCan needs a PhysicsObject: " + sceneObject().Path());
}

bool WaterCan::IsHeld() const {
    const Core::SelectableContent* s = selectable_.Get();
    return s && s->isSelected();
}

bool WaterCan::IsPouring() const {
    const ParticleSystem* w = water.Get();
    return w && w->isPlaying();
}

void WaterCan::EveryFrame() {
    PhysicsObject* o = physicsObject.Get();
    if (!o) return;
    if (IsHeld()) {
        if (o->height < kMinHeight) return;
        // Both tests are needed: the first keeps a new turn from starting every frame during the
        // tilt, the second does so once the water runs.
        if (!IsTilting() && !IsPouring()) {
            rotateTween = Tweens::RotateLocal(transform(), Vec3(0.0f, 0.0f, rotateAngle), rotateDuration).OnComplete([this] {
                if (ParticleSystem* w = water.Get()) w->Play();
                if (AudioSource* a = audio.Get()) a->Play();
            });
        }
        if (Transform* floor = waterFloor.Get()) {
            Vec3 at = floor->position();
            // Only the height follows the can's landing point; x and z stay as they are.
            at.y = o->fallingOntoPosition.y;
            floor->setPosition(at);
            // The floor stays level however the can turns.
            floor->setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        return;
    }
    if (!IsPouring()) return;
    if (AudioSource* a = audio.Get()) a->Pause();
    if (ParticleSystem* w = water.Get()) w->Stop();
    // Any earlier turn is ended first, so that it cannot work against the turn back.
    rotateTween.Kill();
    rotateTween = Tweens::RotateLocal(transform(), Vec3(0.0f), rotateDuration * 0.5f);
}

}  // namespace Zelvo::Game
