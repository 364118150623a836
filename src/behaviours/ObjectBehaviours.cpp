/*
 * Implements small scene behaviours that switch objects on and off, mirror one on a tap, run an
 * object's enable step a second time and animate a row of dots. They act from lifecycle, touch and
 * switch callbacks and resolve their handles at the moment of use, so an empty target is simply
 * skipped. Work that has to wait for a frame or a time runs as a routine. StrangeActivator starts
 * its routine on a shared helper object, because its own object is switched off in the meantime.
 */
#include "behaviours/ObjectBehaviours.h"

#include <algorithm>
#include <string>

#include "input/InputManager.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(ObjectActiveLink)
ZELVO_REGISTER(ObjectActiveToggle)
ZELVO_REGISTER(ObjectEnabler)
ZELVO_REGISTER(ObjectFlipper)
ZELVO_REGISTER(StrangeActivatorHelper)
ZELVO_REGISTER(StrangeActivator)
ZELVO_REGISTER(WaitingDots)

// ---- ObjectActiveLink

void ObjectActiveLink::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
}

void ObjectActiveLink::Enabled() {
    if (SceneObject* t = target.Get()) t->SetActive(true);
}

void ObjectActiveLink::Disabled() {
    // Disabled can also be reached while the world is being torn down; the target is then left
    // alone.
    if (world().IsTearingDown()) return;
    if (SceneObject* t = target.Get()) t->SetActive(false);
}

// ---- ObjectActiveToggle

void ObjectActiveToggle::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("objects", objects);
    f.method("ChangeState", &ObjectActiveToggle::ChangeState);
}

void ObjectActiveToggle::OnTouch() { StartRoutine(BLaRoutine()); }

void ObjectActiveToggle::ChangeState(bool) { FlipAll(); }

Routine ObjectActiveToggle::BLaRoutine() {
    co_await NextFrame();
    FlipAll();
}

void ObjectActiveToggle::FlipAll() {
    // Each object flips from its own current state, so a mixed list stays mixed: on, off becomes
    // off, on. An object listed twice ends as it began.
    for (const auto& h : objects)
        if (SceneObject* o = h.Get()) o->SetActive(!o->activeSelf());
}

// ---- ObjectEnabler

void ObjectEnabler::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("target", target);
    f("isToggable", isToggable, false);
    f("autoDisableAfterTime", autoDisableAfterTime, 0.0f);
    f("hasDragged", hasDragged, false);
    f.method("ChangeState", &ObjectEnabler::ChangeState);
}

void ObjectEnabler::OnTouchLeave(bool wasTouching) {
    if (hasDragged) return;
    SceneObject* t = target.Get();
    if (!t) return;
    if (isToggable) {
        if (wasTouching) t->SetActive(!t->activeSelf());
    } else if (!t->activeSelf() && wasTouching) {
        t->SetActive(true);
    }
    // Tested after the switch above, so a tap that just hid the target starts no timer. A target
    // that was already on gets its time restarted, even when wasTouching is false.
    if (t->activeSelf() && autoDisableAfterTime > 0.0f) {
        // A new tap starts the time again rather than letting an older timer hide the target early.
        autoDisable_.Stop();
        autoDisable_ = StartRoutine(AutoDisableRoutine(autoDisableAfterTime));
    }
}

void ObjectEnabler::ChangeState(bool isOn) {
    if (SceneObject* t = target.Get()) t->SetActive(isOn);
}

Routine ObjectEnabler::AutoDisableRoutine(float seconds) {
    co_await Seconds(seconds);
    // Resolved only after the wait, because the target may have been destroyed in the meantime.
    if (SceneObject* t = target.Get()) t->SetActive(false);
}

// ---- ObjectFlipper

void ObjectFlipper::Describe(Fields& f) {
    SelectableContent::Describe(f);
    f("flip", flip);
}

void ObjectFlipper::Created() {
    SelectableContent::Created();
    // A handle that is already set wins; only an empty one is filled from this object.
    if (!flip) flip.Reset(GetComponent<TransformFlip>());
}

void ObjectFlipper::OnTouch() {
    if (TransformFlip* t = flip.Get()) t->Flip();
}

// ---- StrangeActivator

namespace {
struct StrangeActivatorHost {
    Handle<StrangeActivatorHelper> helper;
};
}  // namespace

StrangeActivatorHelper* StrangeActivator::activator() {
    World* w = World::CurrentOrNull();
    return w ? w->Global<StrangeActivatorHost>().helper.Get() : nullptr;
}

void StrangeActivator::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("hasReactivated", hasReactivated, false);
    f("renderer", renderer);
}

void StrangeActivator::Created() {
    if (!renderer) renderer.Reset(GetComponent<SpriteRenderer>());
    auto& host = world().Global<StrangeActivatorHost>();
    // Later activators find the live helper and share it instead of making another.
    if (host.helper) return;
    SceneObject& o = world().CreateObject("StrangeActivator");
    host.helper.Reset(o.AddComponent<StrangeActivatorHelper>());
}

void StrangeActivator::Enabled() {
    if (hasReactivated) return;
    // Set before the object is switched on again, because that calls Enabled a second time;
    // without the flag the object would go off and on forever.
    hasReactivated = true;
    StrangeActivatorHelper* host = activator();
    if (!host) return;
    SceneObject& o = sceneObject();
    // Read before SetActive(false), so it tells how the object stood before it was switched off.
    const bool wasSelected = InputManager::IsObjectMainSelect(&o);
    o.SetActive(false);
    // The routine is static and holds only a handle, so it does not depend on this behaviour and
    // can end quietly if the object is destroyed before the frame is over.
    host->StartRoutine(ReactivateRoutine(Handle<SceneObject>(&o), wasSelected));
}

Routine StrangeActivator::ReactivateRoutine(Handle<SceneObject> object, bool wasSelected) {
    co_await EndOfFrame();
    SceneObject* o = object.Get();
    if (!o) co_return;
    o->SetActive(true);
    if (wasSelected) InputManager::SetMainHitAndSelectObject(o, false);
}

// ---- WaitingDots

void WaitingDots::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("text", text);
    f("maxDots", maxDots, 5);
    f("delay", delay, 0.5f);
}

void WaitingDots::Enabled() { StartRoutine(DotsRoutine()); }

Routine WaitingDots::DotsRoutine() {
    int count = 1;
    int step = 1;
    while (true) {
        if (TextLabel* t = text.Get()) t->text = std::string(static_cast<size_t>(count), '.');
        co_await Seconds(delay);
        // Worked out anew at each step, so a changed maxDots counts from the next one. With
        // maxDots 3 the counts run 1, 2, 3, 2, 1, 2; with 1 or less the count stays at 1.
        const int top = std::max(1, maxDots);
        if (count >= top) step = -1;
        else if (count <= 1) step = 1;
        count = std::clamp(count + step, 1, top);
    }
}

}  // namespace Zelvo::Core
