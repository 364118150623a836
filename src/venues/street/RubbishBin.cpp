/*
 * Poses a creature by hand from the distance to the rubbish being carried, and carries snatched
 * rubbish off. EveryFrame acts only in Sneak mode: SneakStep finds a target, sets the pose and,
 * once the rubbish is let go within reach, starts EndSneakRoutine. That routine sets the mode to
 * None, which keeps SneakStep out until the snatch or the shrinking back is over and SwitchToSneak
 * runs. EatRoutine runs beside it with its own handle to the item, so clearing `target` does not
 * disturb the swallowing.
 */
#include "venues/street/RubbishBin.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "input/InputManager.h"
#include "physics/PhysicsShadow.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::InputManager;
using Core::PhysicsObject;

ZELVO_REGISTER(RubbishItem)
ZELVO_REGISTER(RubbishBin)

namespace {
// A hidden creature: below this pose value a squeak that has played is armed again.
constexpr float kRearmPose = 0.1f;
// How far below the source rubbish may be and still be snatched.
constexpr float kTooLow = 0.5f;
}  // namespace

void RubbishBin::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("source", source);
    f("mouthNode", mouthNode);
    f("tummyNode", tummyNode);
    f("trigger", trigger);
    f("modeQueue", modeQueue);
    f("squeakClips", squeakClips);
    f("snatchClip", snatchClip);
    f("swallowClip", swallowClip);
    f("squeakDelta", squeakDelta, 0.4f);
    f("feedDistance", feedDistance, 1.0f);
    f("sneakDistance", sneakDistance, 2.0f);
    f("snatchDistance", snatchDistance, 1.0f);
    f("moveToTummyTime", moveToTummyTime, 1.0f);
    f("rewindSpeed", rewindSpeed, 2.0f);
    f("disableObjects", disableObjects);
    f("animator", animator);
}

void RubbishBin::Created() {
    if (!animator) animator.Reset(GetComponent<Animator>());
    if (!source) source.Reset(&transform());
    if (Core::TriggerTunnel* t = trigger.Get())
        t->RegisterCallbacks([this](Collider2D& c) { OnEnter(c); }, [this](Collider2D& c) { OnExit(c); });
    modeQueue.FillQueueIfNeeded();
    Reset();
    SwitchToSneak();
}

void RubbishBin::Enabled() {
    Reset();
    SwitchToSneak();
}

void RubbishBin::Disabled() {
    for (auto& h : disableObjects)
        if (SceneObject* o = h.Get()) o->SetActive(false);
}

void RubbishBin::Reset() {
    target.Reset();
    normalCollider.Reset();
    normalItem.Reset();
    hasSqueaked = false;
    for (auto& h : disableObjects)
        if (SceneObject* o = h.Get()) o->SetActive(false);
}

// Manual updating keeps the animator from moving the pose between SetPose calls. A touch already
// going on is looked at here, so rubbish in the hand becomes the target at once.
void RubbishBin::SwitchToSneak() {
    mode = EMode::Sneak;
    if (Animator* a = animator.Get()) a->updateMode = AnimatorUpdateMode::Manual;
    if (InputManager::TouchDown() || InputManager::TouchHold()) UpdateTargetFromSelection();
}

void RubbishBin::SwitchToNormal() {
    mode = EMode::Normal;
    if (Animator* a = animator.Get()) a->updateMode = AnimatorUpdateMode::Normal;
}

void RubbishBin::SwitchRandom() {
    Reset();
    SwitchToSneak();
}

void RubbishBin::UpdateTargetFromSelection() {
    SceneObject* selected = InputManager::GetMainSelectObject();
    if (selected && selected->GetComponent<RubbishItem>()) target.Reset(&selected->transform());
}

float RubbishBin::DistanceToTarget() const {
    const Transform* t = target.Get();
    const Transform* s = source.Get();
    if (!t || !s) return -1.0f;
    return glm::distance(t->position(), s->position());
}

bool RubbishBin::IsTargetOnLeftSide() const {
    const Transform* t = target.Get();
    const Transform* s = source.Get();
    return t && s && t->position().x < s->position().x;
}

// Linear between the two distances: with the defaults, 1.25 gives 1 - 0.25 / 1 = 0.75. If the
// sneak distance is not the larger one there is no span to divide by, and the pose jumps between 0
// and 1.
float RubbishBin::PoseFor(float distance) const {
    const float span = sneakDistance - snatchDistance;
    if (span <= 0.0f) return distance <= snatchDistance ? 1.0f : 0.0f;
    return std::clamp(1.0f - (distance - snatchDistance) / span, 0.0f, 1.0f);
}

bool RubbishBin::IsHeld(const Transform& t) const {
    const SceneObject& o = t.sceneObject();
    return (InputManager::TouchDown() || InputManager::TouchHold()) && InputManager::IsObjectMainSelect(&o);
}

// pose_ is kept even without an animator, since the squeak and the shrinking back read it. Update
// is needed because a manual animator does not advance by itself.
void RubbishBin::SetPose(float p, float dt) {
    pose_ = std::max(p, 0.0f);
    Animator* a = animator.Get();
    if (!a) return;
    a->Play(animationSneak, kLayer, pose_);
    a->Update(dt);
}

void RubbishBin::EveryFrame() {
    if (mode == EMode::Sneak) SneakStep(GameTime().deltaTime);
}

void RubbishBin::SneakStep(float dt) {
    Transform* t = target.Get();
    if (!t) {
        if (InputManager::TouchHold()) UpdateTargetFromSelection();
        t = target.Get();
        if (!t) return;
    }
    const Transform* s = source.Get();
    const float d = DistanceToTarget();
    const Vec3 at = t->position();
    const Vec3 from = s->position();
    const bool highEnough = at.y >= from.y - kTooLow;
    const bool held = IsHeld(*t);

    // A release within reach ends the sneaking at either height; highEnough only decides between
    // snatching and shrinking back.
    if (d <= snatchDistance && !held) {
        endRoutine_ = StartRoutine(EndSneakRoutine(highEnough, d));
        return;
    }
    if (d <= sneakDistance) {
        if (Animator* a = animator.Get()) a->SetFloat("Blend", at.x > from.x ? 1.0f : 0.0f);
        float p = PoseFor(d);
        // Low rubbish pulls the creature in by its depth below the source, at most 1: at distance
        // 1.5 and 0.6 below, 0.5 - 0.6 gives -0.1, which SetPose raises to 0.
        if (!highEnough) p -= std::clamp(from.y - at.y, 0.0f, 1.0f);
        SetPose(p, dt);
        // Two thresholds keep the squeak from repeating while the pose trembles about one value:
        // with the defaults it sounds above 0.4 and is armed again at 0.1 or less.
        if (pose_ > squeakDelta && !hasSqueaked) {
            hasSqueaked = true;
            if (AudioClipRef clip = squeakClips.Fetch(false)) AudioPlayer::Play(clip, 0.0f, 1.0f, 1.0f);
        } else if (hasSqueaked && pose_ <= kRearmPose) {
            hasSqueaked = false;
        }
        return;
    }
    // Out of reach, the target is dropped only when it is low and no touch is held; higher rubbish
    // stays the target.
    if (!highEnough && !InputManager::TouchHold()) {
        target.Reset();
        hasSqueaked = false;
    }
}

Routine RubbishBin::EndSneakRoutine(bool snatch, float distance) {
    mode = EMode::None;
    Transform* t = target.Get();
    PhysicsObject* obj = t ? t->sceneObject().GetComponent<PhysicsObject>() : nullptr;
    if (snatch && obj) {
        StartRoutine(EatRoutine(Handle<PhysicsObject>(obj), {}));
        if (Animator* a = animator.Get()) a->Play(animationSnatch, kLayer, 0.0f);
        if (snatchClip) AudioPlayer::Play(snatchClip);
        co_await SwitchDelayRoutine();
        co_return;
    }
    target.Reset();
    // From the pose the creature shows: rubbish held low has kept it further in than the distance
    // alone says, and it must not pop out before it shrinks back.
    float p = std::min(PoseFor(distance), pose_);
    while (true) {
        const float dt = GameTime().deltaTime;
        // At the default speed of 2 a second, a full pose of 1 takes about half a second to shrink
        // back.
        p -= rewindSpeed * dt;
        if (p < 0.0f) break;
        SetPose(p, dt);
        co_await NextFrame();
    }
    SetPose(0.0f, 0.0f);
    SwitchToSneak();
}

void RubbishBin::Eat(SceneObject& obj, std::function<void()> onDone) {
    StartRoutine(EatRoutine(Handle<PhysicsObject>(obj.GetComponent<PhysicsObject>()), std::move(onDone)));
}

// onDone is called after the item is destroyed here; if the item is missing at the start or
// vanishes on the way, the routine ends without calling it.
Routine RubbishBin::EatRoutine(Handle<PhysicsObject> obj, std::function<void()> onDone) {
    PhysicsObject* o = obj.Get();
    if (!o) co_return;
    if (Collider2D* c = o->collider()) c->setEnabled(false);
    Transform& t = o->transform();
    t.SetParent(&transform(), true);
    const Handle<Transform> item(&t);
    While whileHeld([this, item] {
        const Transform* it = item.Get();
        return it && IsHeld(*it);
    });
    co_await whileHeld;
    // The item may have gone during the wait, so the handle is read again before o and t are used.
    o = obj.Get();
    if (!o) co_return;
    o->TakeControl(sceneObject(), true, false);
    // From here on the bin moves the item itself: its body and its physics step stand still.
    if (Rigidbody2D* body = o->rigidbody()) body->setEnabled(false);
    o->setEnabled(false);
    // Its shadow on the street goes with it: the item is in the creature's grip now.
    for (Core::PhysicsShadow* shadow : o->sceneObject().GetComponentsInChildren<Core::PhysicsShadow>(true))
        shadow->sceneObject().SetActive(false);
    const Transform* mouth = mouthNode.Get();
    const Transform* tummy = tummyNode.Get();
    if (!mouth || !tummy) {
        world().Destroy(o->sceneObject());
        if (onDone) onDone();
        co_return;
    }
    const float length = glm::distance(t.position(), mouth->position()) + glm::distance(mouth->position(), tummy->position());
    // One speed serves both legs, so together they take about moveToTummyTime: legs of 1 and 0.5
    // in 1 second give 1.5 units a second. The lower bound of 0.01 avoids a division by zero.
    const float speed = length / std::max(moveToTummyTime, 0.01f);
    // On the way from the mouth to the tummy the item shrinks away: it is being swallowed.
    const Vec3 fullScale = t.localScale();
    const float throat = std::max(glm::distance(mouth->position(), tummy->position()), 0.01f);
    bool toTummy = false;
    while (true) {
        Transform* it = item.Get();
        if (!it) co_return;
        const Vec3 goal = (toTummy ? tummy : mouth)->position();
        const Vec3 now = it->position();
        const float step = speed * GameTime().deltaTime;
        const Vec3 to = goal - now;
        const float left = glm::length(to);
        // Landing on the goal when the step would reach it prevents overshooting, and also a
        // division by zero when the item is already there.
        it->setPosition(left <= step ? goal : now + to / left * step);
        if (toTummy)
            it->setLocalScale(fullScale * std::clamp(glm::distance(it->position(), goal) / throat, 0.15f, 1.0f));
        // This is a squared distance: a leg counts as done within about 0.32 units, the root of
        // 0.1, so the item turns towards the tummy slightly before it reaches the mouth.
        if (glm::dot(goal - it->position(), goal - it->position()) <= 0.1f) {
            if (toTummy) break;
            toTummy = true;
        }
        co_await NextFrame();
    }
    if (swallowClip) AudioPlayer::Play(swallowClip);
    world().Destroy(item.Get()->sceneObject());
    if (onDone) onDone();
}

// Advances the manual animator frame by frame until its layer is in the "None" state, and only
// then lets the sneaking resume. Without an animator it resumes after one frame.
Routine RubbishBin::SwitchDelayRoutine() {
    while (true) {
        co_await NextFrame();
        Animator* a = animator.Get();
        if (!a) break;
        a->Update(GameTime().deltaTime);
        if (a->GetCurrentStateInfo(kLayer).shortNameHash == animationNone) break;
    }
    pose_ = 0.0f;
    Reset();
    SwitchToSneak();
}

// The first item to enter is kept; others are ignored until its collider leaves.
void RubbishBin::OnEnter(Collider2D& other) {
    if (mode != EMode::Normal || normalItem) return;
    if (!other.GetComponent<RubbishItem>()) return;
    PhysicsObject* o = PhysicsObject::Of(other);
    if (!o) return;
    normalCollider.Reset(&other);
    normalItem.Reset(o);
}

void RubbishBin::OnExit(Collider2D& other) {
    if (normalCollider.Get() == &other) {
        normalCollider.Reset();
        normalItem.Reset();
    }
}

Routine RubbishBin::ClearTargetRoutine() {
    co_await NextFrame();
    target.Reset();
}

}  // namespace Zelvo::Game
