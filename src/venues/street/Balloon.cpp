/*
 * Moves a balloon between being held, flying free and dying. The selection and drop callbacks
 * registered in Created switch between the first two through SetFree and LostFreedom, which set
 * isFree and take or give up control of the physics object. EveryFrame lifts a free balloon for as
 * long as ControlsFlight agrees and starts EndRoutine at the top of the view. From then on isDying
 * blocks further flight until Vanish destroys the object.
 */
#include "venues/street/Balloon.h"

#include "contents/ObjectGroup.h"
#include "input/SelectableContent.h"
#include "items/ItemHoldable.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::PhysicsObject;

ZELVO_REGISTER(BalloonAudio)
ZELVO_REGISTER(Balloon)

void BalloonAudio::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("audioClips", audioClips);
}

void Balloon::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("acceleration", acceleration, 1.0f);
    f("angleChangeSpeed", angleChangeSpeed, 1.0f);
    f("audioSource", audioSource);
    f("audioClips", audioClips);
    f("speed", speed, 0.0f);
    f("isFree", isFree, false);
    f("isDying", isDying, false);
}

void Balloon::Created() {
    physicsObject.Reset(GetComponent<PhysicsObject>());
    startParent.Reset(transform().parent());
    startPosition = transform().position();
    // Both handles are kept as plain Behaviour; the static_casts elsewhere hold because only these
    // lines fill them.
    if (auto* holdable = GetComponent<ItemHoldable>()) {
        holdable_.Reset(holdable);
        dropListener_ = holdable->onDropUpdate.AddListener(
            [this](bool isAdded, bool isReplaced, SceneObject*) { OnDropUpdate(isAdded, isReplaced); });
    }
    if (auto* selectable = GetComponent<Core::SelectableContent>()) {
        selectable_.Reset(selectable);
        selectable->RegisterOnSelectCallback([this](bool isSelected) { return OnSelectChange(isSelected); },
                                             kSelectPriority);
    }
}

void Balloon::Enabled() {
    // Switched off while it flew off above the view (the street hidden behind a venue), its
    // routine stopped: it is gone now.
    if (isDying) Vanish();
}

// The callbacks capture this, so they must come off before the balloon is gone.
void Balloon::Destroyed() {
    if (auto* holdable = static_cast<ItemHoldable*>(holdable_.Get())) holdable->onDropUpdate.RemoveListener(dropListener_);
    if (auto* selectable = static_cast<Core::SelectableContent*>(selectable_.Get()))
        selectable->UnregisterOnSelectCallback(kSelectPriority);
}

bool Balloon::OnSelectChange(bool isSelected) {
    if (isSelected) {
        // Caught again on its way up: the finger has it now.
        if (isFree && !isDying) LostFreedom();
        return false;
    }
    SetFree();
    return true;
}

// An add wins when both flags are set; with neither, the flight stays as it was.
void Balloon::OnDropUpdate(bool isAdded, bool isReplaced) {
    if (isAdded) LostFreedom();
    else if (isReplaced) SetFree();
}

// Turns false once another holder has control or control is exclusive, which halts EveryFrame
// without clearing isFree.
bool Balloon::ControlsFlight() const {
    const PhysicsObject* p = physicsObject.Get();
    return p && p->IsController(sceneObject()) && !p->isExclusiveControl;
}

void Balloon::SetFree() {
    isFree = true;
    // A balloon caught halfway starts its next flight from rest, not at its former speed.
    speed = 0.0f;
    if (PhysicsObject* p = physicsObject.Get()) p->TakeControl(sceneObject(), false, true);
    AudioSource* source = audioSource.Get();
    BalloonAudio* pool = audioClips.Get();
    if (source && pool) {
        if (AudioClipRef clip = pool->GetClip()) source->setClip(clip);
        source->Play();
    }
}

void Balloon::LostFreedom() {
    isFree = false;
    // Released only while the flight still holds it, so a finger that has already taken over keeps
    // its control.
    if (PhysicsObject* p = physicsObject.Get(); p && ControlsFlight()) p->ReleaseControl(sceneObject(), true, false);
    if (AudioSource* source = audioSource.Get()) source->Stop();
}

void Balloon::EveryFrame() {
    // In a hand it floats upright on its string, however the arm holds it.
    if (const auto* holdable = static_cast<const ItemHoldable*>(holdable_.Get()); holdable && holdable->IsHeld()) {
        transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    if (!isFree || isDying || !ControlsFlight()) return;
    // The rise feeds on itself: with acceleration 1 and frames of 0.02 s, speed goes 0, 0.02,
    // 0.0404.
    speed += (speed + acceleration) * GameTime().deltaTime;
    physicsObject->Move(Vec2(0.0f, speed));
    const Camera* camera = Camera::Main();
    if (camera && camera->WorldToViewportPoint(transform().position()).y >= 1.0f)
        endRoutine_ = StartRoutine(EndRoutine());
}

Routine Balloon::EndRoutine() {
    if (PhysicsObject* p = physicsObject.Get()) p->Move(Vec2(0.0f, 1.0f));
    isDying = true;
    const Handle<AudioSource> source = audioSource;
    // With no source, or a silent one, the wait ends at once.
    While flying([source] {
        const AudioSource* s = source.Get();
        return s && s->isPlaying();
    });
    co_await flying;
    Vanish();
}

void Balloon::Vanish() {
    // The bunch it came from has it again.
    if (auto* member = GetComponent<Core::ObjectGroupItem>())
        if (Core::ObjectGroup* group = member->group.Get()) group->ReturnClone(sceneObject());
    // Comes last, as ReturnClone needs the object to exist still.
    world().Destroy(sceneObject());
}

}  // namespace Zelvo::Game
