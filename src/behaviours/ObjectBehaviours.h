#pragma once
// Behaviours that show and hide objects: with another object, on a tap, as a switch target or for
// a while; one that mirrors its object on a tap; one that runs its object's enable steps a second
// time after the first frame was drawn; and a waiting indicator of dots.

#include <vector>

#include "behaviours/TransformBehaviours.h"
#include "input/SelectableContent.h"
#include "input/Switch.h"
#include "platform/core/Core.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

namespace Zelvo::Core {

// `target` is active exactly while this behaviour is enabled.
class ObjectActiveLink : public Platform::Behaviour {
public:
    Platform::Handle<Platform::SceneObject> target;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;
    void Disabled() override;
};

// Selecting it flips the active state of each of `objects` one frame later; as a switch target
// it flips them at once, whatever the state passed.
class ObjectActiveToggle : public SelectableContent, public ISwitchTarget {
public:
    std::vector<Platform::Handle<Platform::SceneObject>> objects;

    void Describe(Platform::Fields& f) override;
    void OnTouch() override;
    void ChangeState(bool isOn) override;

private:
    Platform::Routine BLaRoutine();
    void FlipAll();
};

// A tap (not a drag) shows `target` (with `isToggable`, shows or hides it); a target shown this
// way hides itself again after `autoDisableAfterTime` seconds when that is above 0. As a switch
// target, `target` follows the state passed.
class ObjectEnabler : public SelectableContent, public ISwitchTarget {
public:
    Platform::Handle<Platform::SceneObject> target;
    bool isToggable = false;
    float autoDisableAfterTime = 0.0f;
    bool hasDragged = false;

    void Describe(Platform::Fields& f) override;
    void OnTouch() override { hasDragged = false; }
    void OnTouchDrag(Platform::Vec2) override { hasDragged = true; }
    void OnTouchLeave(bool wasTouching) override;
    void ChangeState(bool isOn) override;

private:
    Platform::Routine AutoDisableRoutine(float seconds);
    Platform::RoutineHandle autoDisable_;
};

// Selecting it mirrors its object through the TransformFlip beside it.
class ObjectFlipper : public SelectableContent {
public:
    Platform::Handle<TransformFlip> flip;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void OnTouch() override;
};

// The shared routine host of every StrangeActivator: a scene object named "StrangeActivator".
class StrangeActivatorHelper : public Platform::Behaviour {};

// The first time its object is enabled it switches the object off and, at the end of that frame,
// on again (from the shared host), so that every behaviour on it runs its enable step a second
// time once the first frame has been drawn. An object that was the main select object is made the
// main hit and select object again, without a touch event.
class StrangeActivator : public Platform::Behaviour {
public:
    bool hasReactivated = false;
    Platform::Handle<Platform::SpriteRenderer> renderer;

    // The shared host, made by the first activator that needs it.
    static StrangeActivatorHelper* activator();

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;

private:
    static Platform::Routine ReactivateRoutine(Platform::Handle<Platform::SceneObject> object, bool wasSelected);
};

// Shows 1, 2, ... `maxDots` dots and back down to 1, again and again, one step every `delay`
// seconds, while enabled.
class WaitingDots : public Platform::Behaviour {
public:
    Platform::Handle<Platform::TextLabel> text;
    int maxDots = 5;
    float delay = 0.5f;

    void Describe(Platform::Fields& f) override;
    void Enabled() override;

private:
    Platform::Routine DotsRoutine();
};

}  // namespace Zelvo::Core
