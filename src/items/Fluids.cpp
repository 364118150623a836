/*
 * Runs the pouring of drinks by trigger events and by routines that last several frames. For a
 * tap, the trigger area hands the cup to the particle triggers, and each hit reported back to the
 * cup marks it as a drink. A dragged jug poses itself over the cup and holds that pose with a flag
 * until its routine ends. For a cup on a table, the request goes from the cup's trigger through
 * the filler to the jug, and completion callbacks travel back the same way, releasing each stage's
 * lock. Handles are checked again after waits because objects may go away meanwhile.
 */
#include "items/Fluids.h"

#include <cmath>

#include "audio/AudioPlayer.h"
#include "items/ItemHoldable.h"
#include "physics/PhysicsDraggable.h"
#include "physics/PhysicsObject.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

// Walks upwards from the object and stops at the first holdable, so the nearest one wins. Without
// searchParents the loop runs once, for the object itself.
bool MakeDrinkOf(SceneObject& object, bool searchParents) {
    for (SceneObject* o = &object; o; o = searchParents ? o->parent() : nullptr) {
        if (ItemHoldable* holdable = o->GetComponent<ItemHoldable>()) {
            holdable->SetTriggersDrink(true);
            return true;
        }
    }
    return false;
}

// ---- Tap ----------------------------------------------------------------------------------------

void FluidFillSource::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("triggers", triggers);
    f("currentTarget", currentTarget);
}

// Keeps currentTarget and the particle triggers in step; null clears both, which frees the tap for
// the next cup.
void FluidFillSource::SetTargets(SceneObject* target) {
    currentTarget.Reset(target);
    for (auto& t : triggers)
        if (t) t->SetTarget(target);
}

// A cup that enters while another is served is ignored and not remembered: it has to enter again
// once the first has left.
void FluidFillSource::TriggerEnter(Collider2D& other) {
    if (currentTarget) return;
    SceneObject& o = other.sceneObject();
    if (o.GetComponent<FluidTarget>()) SetTargets(&o);
}

// Only the served cup frees the tap; an ignored cup that leaves changes nothing.
void FluidFillSource::TriggerLeave(Collider2D& other) {
    if (currentTarget && &other.sceneObject() == currentTarget.Get()) SetTargets(nullptr);
}

void FluidTarget::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("heatEffect", heatEffect);
}

void FluidTarget::OnParticleTrigger(EFluidType type) {
    // Steam that is already playing is left alone, so further hot particles don't call Play again.
    if (type == EFluidType::Hot)
        if (ParticleSystem* steam = heatEffect.Get(); steam && !steam->isPlaying()) steam->Play();
    MakeDrinkOf(sceneObject(), false);
}

// ---- Jug poured over a cup -------------------------------------------------------------------------

void ItemFluidContainer::Describe(Fields& f) {
    DraggableTransform::Describe(f);
    f("effectSource", effectSource);
    f("effect", effect);
    f("audioEffect", audioEffect);
    f("tapOffset", tapOffset, Vec3(0.0f));
    f("color", color, Color(1.0f));
    f("isPouring", isPouring, false);
}

// The base class update is skipped during a pour, otherwise dragging would pull the jug out of the
// pose set by PourRoutine.
void ItemFluidContainer::AfterUpdate() {
    if (isPouring) return;
    DraggableTransform::AfterUpdate();
}

void ItemFluidContainer::FoundTarget(ItemFluidTarget& target) {
    if (isPouring) return;
    StartRoutine(PourRoutine(Handle<ItemFluidTarget>(&target)));
}

// Poses the jug, plays the effects and holds the pose until the time is up. The cup is read only
// before the first wait, so it may disappear during the pour without harm.
Routine ItemFluidContainer::PourRoutine(Handle<ItemFluidTarget> target) {
    isPouring = true;
    Transform& jug = transform();
    const Vec3 cup = target->transform().position();
    const bool fromLeft = jug.position().x < cup.x;
    jug.setLocalEulerAngles(Vec3(0.0f, 0.0f, fromLeft ? -45.0f : 45.0f));
    const auto* box = target->GetComponent<BoxCollider2D>();
    const float cupHeight = box ? box->size().y : 0.0f;
    // tapOffset.x is mirrored by side. With the cup at x 2 and an offset of -0.5, a jug coming
    // from the left stops at 1.5 and one from the right at 2.5. The height adds the box height to
    // the cup's position; without a box collider that part is 0.
    jug.setPosition(Vec3(fromLeft ? cup.x + tapOffset.x : cup.x - tapOffset.x, cup.y + cupHeight + tapOffset.y, cup.z));
    co_await NextFrame();

    // Half a second is the minimum; an effect lasting 1.5 seconds makes the pour 2 seconds long.
    float pourTime = 0.5f;
    if (ParticleSystem* fx = effect.Get()) {
        if (Transform* source = effectSource.Get()) {
            fx->transform().setPosition(source->position());
            fx->transform().setRotation(source->rotation());
        }
        fx->main.startColor = ParticleStartColor(color);
        fx->Play();
        pourTime += fx->main.duration;
    }
    if (AudioSource* audio = audioEffect.Get()) audio->Play();

    // One frame without the touch is enough: letGo stays set even if the finger returns, and the
    // jug is deselected after the pour.
    bool letGo = false;
    while (pourTime > 0.0f) {
        if (!Core::InputManager::TouchHold(&sceneObject())) letGo = true;
        pourTime -= world().time().deltaTime;
        co_await NextFrame();
    }
    jug.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    isPouring = false;
    if (letGo) Deselect(true);
}

void ItemFluidTargetFinder::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("container", container);
}

void ItemFluidTargetFinder::Created() {
    // A container set in the scene data is kept; the parent is searched only when there is none.
    if (!container)
        if (SceneObject* p = sceneObject().parent()) container.Reset(p->GetComponent<ItemFluidContainer>());
}

void ItemFluidTargetFinder::TriggerEnter(Collider2D& other) {
    ItemFluidContainer* jug = container.Get();
    if (!jug || !jug->isSelected()) return;
    if (auto* cup = other.sceneObject().GetComponent<ItemFluidTarget>()) jug->FoundTarget(*cup);
}

// ---- Jug to a cup on a table ---------------------------------------------------------------------

void FluidContainer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("rotateOnUse", rotateOnUse, false);
    f("moveToEdgeDuration", moveToEdgeDuration, 0.5f);
    f("moveToEdgeOffset", moveToEdgeOffset, Vec2(0.0f));
    f("useRotation", useRotation, 0.0f);
    f("visuals", visuals);
}

void FluidContainer::Created() {
    if (!content) content.Reset(GetComponent<Core::SelectableContent>());
    if (ParticleSystem* v = visuals.Get()) v->Stop();
}

bool FluidContainer::isReady() const { return content && content->isSelected(); }

// On refusal onDone is never called, so the caller has to undo its own preparations.
bool FluidContainer::StartUsing(Bounds bounds, std::function<void()> onDone) {
    if (!isReady() || isBusy()) return false;
    use_ = StartRoutine(UseRoutine(bounds, std::move(onDone)));
    return true;
}

// Disables selection, moves and tilts the jug, pours, then restores everything in turn. The held
// content is kept in a local handle, so the same one is enabled again even if the content field
// changes meanwhile.
Routine FluidContainer::UseRoutine(Bounds bounds, std::function<void()> onDone) {
    Handle<Core::SelectableContent> held = content;
    if (held) held->setEnabled(false);
    co_await Seconds(0.1f);

    Transform& jug = transform();
    const bool fromRight = jug.position().x > bounds.center.x;
    const float dx = bounds.extents.x + moveToEdgeOffset.x;
    // With the centre at x 2, extents of 0.5 and an offset of 0.1, a jug from the right goes to
    // 2.6 and one from the left to 1.4.
    const Vec3 edge(fromRight ? bounds.center.x + dx : bounds.center.x - dx, bounds.center.y + moveToEdgeOffset.y,
                    jug.position().z);
    Tweens::Move(jug, edge, moveToEdgeDuration * 0.5f).SetEase(Ease::Linear);

    Vec3 startRotation = jug.eulerAngles();
    if (rotateOnUse) {
        const float endAngle = fromRight ? useRotation : -useRotation;
        float elapsed = 0.0f;
        while (elapsed < moveToEdgeDuration) {
            // The tilt grows linearly from 0: with a duration of 0.5 and an end angle of 30, it is
            // 15 after 0.25 seconds. A duration of 0 skips the loop, and with it the division.
            jug.setEulerAngles(Vec3(startRotation.x, startRotation.y, elapsed * endAngle / moveToEdgeDuration));
            co_await NextFrame();
            elapsed += world().time().deltaTime;
        }
        // The last step of the loop usually falls short of the end angle, so it is set exactly
        // here.
        jug.setEulerAngles(Vec3(startRotation.x, startRotation.y, endAngle));
    }

    float pour = 0.0f;
    if (ParticleSystem* v = visuals.Get()) {
        v->Play();
        pour = v->main.duration;
    }
    co_await Seconds(pour);

    if (ParticleSystem* v = visuals.Get()) v->Stop();
    if (rotateOnUse) jug.setEulerAngles(startRotation);
    if (held) {
        held->setEnabled(true);
        held->Deselect(true);
    }
    // Called last, so the jug is already upright and let go when the cup is released.
    if (onDone) onDone();
}

void CupFiller::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("fluid", fluid);
    f("audioClip", audioClip);
    f("isUsing", isUsing, false);
}

bool CupFiller::StartUsing(Bounds bounds, std::function<void()> onDone) {
    if (isUsing || !fluid) return false;
    isUsing = true;
    Handle<CupFiller> self(this);
    // The filler is captured by handle because it may be gone when the pour ends; the caller's
    // onDone still runs then.
    const bool started = fluid->StartUsing(bounds, [self, onDone = std::move(onDone)] {
        if (CupFiller* filler = self.Get()) filler->isUsing = false;
        if (onDone) onDone();
    });
    // The jug refuses when it isn't held or is already pouring; the flag is taken back so that a
    // later attempt can succeed.
    if (!started) {
        isUsing = false;
        return false;
    }
    if (audioClip) Core::AudioPlayer::Play(audioClip, 0.0f, 1.0f, 1.0f);
    return true;
}

void CupFillerTrigger::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("collider", collider);
    f("physicsObject", physicsObject);
}

void CupFillerTrigger::Created() {
    collider.Reset(GetComponent<Collider2D>());
    if (!physicsObject) physicsObject.Reset(sceneObject().GetComponentInParent<Core::PhysicsObject>());
    draggable_.Reset(sceneObject().GetComponentInParent<Core::PhysicsDraggable>());
}

void CupFillerTrigger::SetDraggable(bool enabled) {
    if (Core::PhysicsDraggable* d = draggable_.Get()) d->setEnabled(enabled);
}

// Gives dragging back when the trigger is switched off in the middle of a fill.
void CupFillerTrigger::Disabled() { SetDraggable(true); }

// Locks dragging before asking the filler. The lock is lifted by the callback after a pour, or at
// once when the filler refuses.
void CupFillerTrigger::TriggerEnter(Collider2D& other) {
    CupFiller* filler = other.sceneObject().GetComponent<CupFiller>();
    if (!filler || !collider) return;
    // A cup without a physics object skips this check and can be filled.
    if (Core::PhysicsObject* cup = physicsObject.Get(); cup && (cup->isFalling() || cup->isRemoteControlled())) return;
    SetDraggable(false);
    Handle<CupFillerTrigger> self(this);
    const bool started = filler->StartUsing(collider->bounds(), [self] {
        if (CupFillerTrigger* t = self.Get()) t->SetDraggable(true);
    });
    // Only a cup that is really being filled becomes a drink.
    if (started) MakeDrinkOf(sceneObject(), true);
    else SetDraggable(true);
}

ZELVO_REGISTER(ParticlesTriggerFluid)
ZELVO_REGISTER(FluidFillSource)
ZELVO_REGISTER(FluidTarget)
ZELVO_REGISTER(ItemFluidTarget)
ZELVO_REGISTER(ItemFluidContainer)
ZELVO_REGISTER(ItemFluidTargetFinder)
ZELVO_REGISTER(FluidContainer)
ZELVO_REGISTER(CupFiller)
ZELVO_REGISTER(CupFillerTrigger)

}  // namespace Zelvo::Game
