#pragma once
// Connects the selection family to a physics object: picked up, the object is taken under the
// finger's exclusive control and lifted; drags move it inside the room; let go, it drops straight
// down onto its ground point or onto the stackable object below.

#include <functional>

#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"

namespace Zelvo::Core {

// What the world's section tracker looks like to the layers below it: a character's container
// finds its tracker on its own scene object through this interface.
class ISectionTracker {
public:
    virtual ~ISectionTracker() = default;
};

class PhysicsDraggable : public SelectableContent {
public:
    // The priority of the readiness callback among the select callbacks.
    static constexpr int kReadyPriority = 100;
    // Objects whose smaller collider side is at most this get a larger touch area.
    static constexpr float kSmallObjectSize = 0.6f;

    float startHeight = 0.5f;  // lifted this high when picked up
    bool clearRotationOnSelect = false;
    bool parentToRootOnSelect = false;
    bool useAudio = true;
    bool ignoreAudioOnce = false;  // suppresses the next pick-up sound
    bool ignoreHaxx = false;       // no section tracker on pick-up
    bool ignoreAdaptHaxx = false;  // no larger touch area for small objects
    Platform::Handle<PhysicsObject> physicsObject;
    bool isReady = false;  // drag steps are applied only while set

    // Runs on pick-up (unless ignoreHaxx) once section tracking exists: it attaches a tracker
    // that ignores the object while it is parented. Empty until then.
    static std::function<void(PhysicsDraggable&)>& SectionTrackerHook();

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnTouch() override;
    void OnTouchDrag(Platform::Vec2 delta) override;
    // It follows the finger: drawn in front of everything on the floor while held.
    bool DrawsLiftedWhileSelected() const override { return true; }
    // When a select callback before the readiness one took the release (a drop into a hand, a
    // mouth, a return home), the finger still lets go: readiness and control end, and the body
    // stays as that callback left it. Control taken over without exclusivity by another behaviour
    // of the object in such a callback stays with it.
    void AfterDeselect() override;

protected:
    // The readiness callback: picks up on select, lets go on deselect.
    virtual bool OnReadyChange(bool selected);
    // Gives small objects a larger touch area.
    virtual void AdaptSmallObject();
};

}  // namespace Zelvo::Core
