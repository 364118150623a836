/*
 * Turns select, drag and deselect into control of a physics object. A touch clears isReady, the
 * readiness callback registered in Created takes control and sets it, and from then on drag deltas
 * reach the object. A normal release runs the same callback with false, which already gives
 * control back, so AfterDeselect then finds nothing left to release.
 */
#include "physics/PhysicsDraggable.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "input/InputRelays.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

std::function<void(PhysicsDraggable&)>& PhysicsDraggable::SectionTrackerHook() {
    // One hook shared by all draggables, built on the first call, so it can be assigned during
    // static initialisation too.
    static std::function<void(PhysicsDraggable&)> hook;
    return hook;
}

void PhysicsDraggable::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("startHeight", startHeight, 0.5f);
    f("clearRotationOnSelect", clearRotationOnSelect, false);
    f("parentToRootOnSelect", parentToRootOnSelect, false);
    f("useAudio", useAudio, true);
    f("ignoreAudioOnce", ignoreAudioOnce, false);
    f("ignoreHaxx", ignoreHaxx, false);
    f("ignoreAdaptHaxx", ignoreAdaptHaxx, false);
    f("physicsObject", physicsObject);
    f("isReady", isReady, false);
}

void PhysicsDraggable::Created() {
    SelectableContent::Created();
    if (!physicsObject) physicsObject.Reset(GetComponent<PhysicsObject>());
    RegisterOnSelectCallback([this](bool selected) { return OnReadyChange(selected); }, kReadyPriority);
    if (!ignoreAdaptHaxx) {
        if (const Collider2D* c = collider()) {
            const Vec3 size = c->bounds().Size();
            // The smaller side decides: a 0.5 by 2 collider is adapted, a 0.8 by 2 one is not.
            if (std::min(size.x, size.y) <= kSmallObjectSize) AdaptSmallObject();
        }
    }
}

void PhysicsDraggable::AdaptSmallObject() {
    if (!GetComponent<EasySelectionAdapt>()) sceneObject().AddComponent<EasySelectionAdapt>();
}

void PhysicsDraggable::OnTouch() { isReady = false; }

void PhysicsDraggable::OnTouchDrag(Vec2 delta) {
    if (!isReady) return;
    if (PhysicsObject* o = physicsObject.Get()) o->Move(delta);
}

void PhysicsDraggable::AfterDeselect() {
    isReady = false;
    // The finger's control is exclusive; control that another behaviour of this object took over
    // without exclusivity in a select callback (a balloon let go flies off) is that one's.
    if (PhysicsObject* o = physicsObject.Get(); o && o->IsController(sceneObject()) && o->isExclusiveControl)
        o->ReleaseControl(sceneObject(), false, false);
}

bool PhysicsDraggable::OnReadyChange(bool selected) {
    PhysicsObject* o = physicsObject.Get();
    if (selected) {
        if (!ignoreHaxx && SectionTrackerHook()) SectionTrackerHook()(*this);
        if (useAudio && !ignoreAudioOnce) AudioPlayer::Play(EAudio::GenericGrab);
        // Cleared on every pick-up, even a silent one; the drop sound does not look at it.
        ignoreAudioOnce = false;
        if (o) {
            o->TakeControl(sceneObject(), true, true);
            // Moves the body up at once by the increase: 0.5 when the target height was 0.
            o->SetTargetHeight(startHeight);
        }
        if (clearRotationOnSelect) {
            if (o) o->SetRotation(0.0f);
            else transform().setLocalEulerAngles(Vec3(0.0f));
        }
        if (parentToRootOnSelect) {
            Transform* root = transform().root();
            if (root && root != &transform()) transform().SetParent(root, true);
        }
    } else {
        if (useAudio) AudioPlayer::Play(EAudio::GenericDrop);
        if (o) {
            // Lowering the target leaves the body where it is; the release then makes it dynamic
            // with zero velocity, so it falls from there.
            o->SetTargetHeight(0.0f);
            o->ReleaseControl(sceneObject(), true, true);
        }
    }
    isReady = selected;
    return true;
}

ZELVO_REGISTER(PhysicsDraggable)

}  // namespace Zelvo::Core
