/*
 * Takes goods that touch a bag into it and hands them back to the finger. TriggerEnter decides
 * whether a good may enter, at once or after AddRoutine has waited for it to be let go; Add then
 * hides the present top and slides the new good in. The removeNode field chooses between two ways
 * of working: with it, contents is a stack that RemoveTop empties from the newest down; without
 * it, topVisuals holds the newest good and the one before is destroyed once hidden.
 */
#include "venues/supermarket/Bags.h"

#include <algorithm>

#include "input/InputManager.h"
#include "physics/PhysicsShadow.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::InputManager;
using Core::PhysicsObject;
using Core::PhysicsShadow;

ZELVO_REGISTER(EndlessBagItem)
ZELVO_REGISTER(EndlessBag)

namespace {

// A good in a bag rides along with it: asleep, its ground point follows it, it touches nothing and
// casts no shadow of its own. Taken out it is an ordinary good again.
void Pack(SceneObject& good, bool packed) {
    if (auto* po = good.GetComponent<PhysicsObject>()) {
        if (packed) po->Sleep(false);
        po->updateWhileSleeping = packed;
    }
    if (auto* c = good.GetComponent<Collider2D>()) c->setEnabled(!packed);
    // A shadow on the good's own object is left alone, since switching that object off would hide
    // the good itself.
    for (PhysicsShadow* s : good.GetComponentsInChildren<PhysicsShadow>(true))
        if (&s->sceneObject() != &good) s->sceneObject().SetActive(!packed);
}

}  // namespace

void EndlessBag::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("stickNode", stickNode);
    f("stickOffsetRange", stickOffsetRange, Vec2(0.0f));
    f("animationDuration", animationDuration, 0.25f);
    f("animationEaseType", animationEaseType, Ease::Unset);
    f("hideDistance", hideDistance, 0.5f);
    f("hideEaseType", hideEaseType, Ease::Unset);
    f("removeNode", removeNode);
    f("physicsObject", physicsObject);
    f("topVisuals", topVisuals);
}

void EndlessBag::Created() {
    if (!physicsObject) physicsObject.Reset(GetComponent<PhysicsObject>());
    contents.reserve(kInitialCapacity);
}

std::vector<SceneObject*> EndlessBag::Goods() const {
    std::vector<SceneObject*> out;
    for (const Content& c : contents)
        if (SceneObject* o = c.obj.Get()) out.push_back(o);
    if (SceneObject* top = topVisuals.Get()) out.push_back(top);
    return out;
}

void EndlessBag::TriggerEnter(Collider2D& other) {
    // Not while the bag itself is carried about or falls.
    if (InputManager::GetMainSelectObject() == &sceneObject()) return;
    if (const PhysicsObject* own = physicsObject.Get(); own && own->isFalling()) return;

    PhysicsObject* good = PhysicsObject::Of(other);
    // Pack puts goods to sleep, so the sleeping test also keeps a good that is in the bag from
    // being added twice.
    if (!good || good == physicsObject.Get() || good->isSleeping) return;
    SceneObject& obj = good->sceneObject();
    if (!obj.GetComponent<EndlessBagItem>()) return;
    // A bag hanging from this good must not take it in: the two would become each other's parent.
    if (const Transform* hangsFrom = transform().parent(); hangsFrom && &hangsFrom->sceneObject() == &obj) return;
    if (good->isFalling()) {
        const Collider2D* c = good->collider();
        if (!c || c->bounds().center.y <= transform().position().y) return;  // from below: not taken
    }
    if (good->isRemoteControlled()) {
        // Held: it goes in when it is let go here.
        if (auto it = routines_.find(good); it != routines_.end()) it->second.Stop();
        // Takes the place of a wait still running for the same good, so that it is not added
        // twice.
        routines_[good] = StartRoutine(AddRoutine(Handle<PhysicsObject>(good)));
        return;
    }
    Add(obj);
}

void EndlessBag::TriggerLeave(Collider2D& other) {
    PhysicsObject* good = PhysicsObject::Of(other);
    if (!good) return;
    auto it = routines_.find(good);
    if (it == routines_.end()) return;
    it->second.Stop();
    routines_.erase(it);
}

Routine EndlessBag::AddRoutine(Handle<PhysicsObject> obj) {
    // Named before the wait: a temporary holding a handle inside the co_await would be destroyed twice.
    While whileHeld([obj] {
        const PhysicsObject* o = obj.Get();
        return o && o->isRemoteControlled();
    });
    co_await whileHeld;
    PhysicsObject* o = obj.Get();
    // Removed before Add, so a TriggerLeave that comes while the good is being packed finds no
    // wait to stop.
    routines_.erase(o);
    if (o && o->sceneObject().activeInHierarchy()) Add(o->sceneObject());
}

void EndlessBag::Add(SceneObject& obj) {
    // HideTop works on the present top, so it must run before the new good is recorded. The
    // reparenting below comes before Transition, which works in the bag's local space.
    if (topVisuals || !contents.empty()) HideTop();
    obj.transform().SetParent(&transform(), true);
    const Vec3 show = Transition(obj);
    Pack(obj, true);
    if (removeNode) contents.push_back(Content{Handle<SceneObject>(&obj), show});
    else topVisuals.Reset(&obj);
}

Vec3 EndlessBag::Transition(SceneObject& obj) {
    Vec3 at = stickNode ? stickNode->localPosition() : Vec3(0.0f);
    at.x -= world().random().Range(stickOffsetRange.x, stickOffsetRange.y);
    // Lowers the good by half its sprite's height: a node at y 1.0 and a half height of 0.3 give
    // 0.7.
    if (const auto* r = obj.GetComponentInChildren<SpriteRenderer>(true)) at.y -= r->bounds().extents.y;
    at.z = obj.transform().localPosition().z;
    Tweens::MoveLocal(obj.transform(), at, animationDuration).SetEase(animationEaseType);
    // This is where the good is heading, not where it is now. Add stores it for ShowTop, because a
    // second call would draw a different random offset.
    return at;
}

void EndlessBag::HideTop() {
    SceneObject* top = removeNode ? (contents.empty() ? nullptr : contents.back().obj.Get()) : topVisuals.Get();
    if (!top) {
        Log::Error("Nothing to hide!");
        return;
    }
    Transform& t = top->transform();
    Tweens::Kill(t);
    Vec3 to = stickNode ? stickNode->localPosition() : Vec3(0.0f);
    to.y -= hideDistance;
    to.z = t.localPosition().z;
    Tweens::MoveLocal(t, to, animationDuration).SetEase(hideEaseType);
    Tween shrink = Tweens::ScaleLocal(t, 0.0f, animationDuration).SetEase(hideEaseType);
    // With a removeNode the good stays in contents at scale 0 until ShowTop brings it back or
    // RemoveTop takes it out.
    if (!removeNode) {
        Handle<SceneObject> gone(top);
        shrink.OnComplete([gone] {
            if (SceneObject* o = gone.Get()) o->world().Destroy(*o);
        });
    }
}

void EndlessBag::ShowTop() {
    if (contents.empty()) return;
    SceneObject* top = contents.back().obj.Get();
    if (!top) return;
    Transform& t = top->transform();
    Tweens::Kill(t);
    Tweens::MoveLocal(t, contents.back().showPosition, animationDuration).SetEase(animationEaseType);
    Tweens::ScaleLocal(t, 1.0f, animationDuration).SetEase(animationEaseType);
}

void EndlessBag::RemoveTop() {
    // Goods destroyed while in the bag are forgotten first.
    std::erase_if(contents, [](const Content& c) { return !c.obj; });
    if (contents.empty()) return;
    SceneObject& obj = *contents.back().obj;
    // Taken off the stack before ShowTop runs, which then finds the next good at the back.
    contents.pop_back();
    Transform& t = obj.transform();
    // A tween still running would go on moving or shrinking the good in the player's hand; the
    // full scale is set because it may have been stopped halfway.
    Tweens::Kill(t);
    t.setLocalScale(Vec3(1.0f));
    Pack(obj, false);
    if (Transform* root = transform().root(); root && root != &t) t.SetParent(root, true);
    InputManager::SetMainHitAndSelectObject(&obj, false);
    ShowTop();
}

void EndlessBag::EveryFrame() {
    SceneObject* spot = removeNode.Get();
    if (!spot || !InputManager::TouchDown(spot)) return;
    // Looks for a living good and not just an entry, because destroyed ones stay listed until
    // RemoveTop clears them.
    if (std::any_of(contents.begin(), contents.end(), [](const Content& c) { return static_cast<bool>(c.obj); })) {
        RemoveTop();
    } else {
        // An empty bag's opening is just the bag: the finger picks the bag up.
        InputManager::SetMainHitAndSelectObject(&sceneObject(), false);
    }
}

}  // namespace Zelvo::Game
