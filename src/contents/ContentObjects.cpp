/*
 * Turns scene objects into things a finger can open, take copies from, drop onto or send home.
 * Some behaviours poll InputManager for a release; others react to a touch on themselves and then
 * either select a new clone or release the touched item, leaving a copy behind. Sources keep
 * switched-off templates and count down as items are taken. A returning item remembers its place,
 * travels back by tween and then reports to its ObjectGroupItem, which can put it back in its
 * group. Objects that may vanish between two steps are held by handle and looked up again before
 * use.
 */
#include "contents/ContentObjects.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "contents/ObjectGroup.h"
#include "input/SelectableContent.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(ContentsObject)
ZELVO_REGISTER(ContentCloner)
ZELVO_REGISTER(SelfClonableContent)
ZELVO_REGISTER(ContentPositioner)
ZELVO_REGISTER(ReturnContent)
ZELVO_REGISTER(HoldableReturn)

namespace {

const Quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// The smallest box holding both.
Bounds Encapsulate(const Bounds& a, const Bounds& b) {
    const Vec3 lo = glm::min(a.Min(), b.Min());
    const Vec3 hi = glm::max(a.Max(), b.Max());
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The padding is the growth of the full size, so each half extent gets half of it: a box 2.0 wide
// with padding 0.4 has its extent go from 1.0 to 1.2 and becomes 2.4 wide. The depth is left
// alone.
Bounds Padded(Bounds b, float padding) {
    b.extents += Vec3(padding * 0.5f, padding * 0.5f, 0.0f);
    return b;
}

// A renderer's bounds relative to `origin`.
Bounds Relative(const SpriteRenderer& r, Vec3 origin) {
    Bounds b = r.bounds();
    b.center -= origin;
    return b;
}

}  // namespace

// ---- ContentsObject -----------------------------------------------------------------------------

void ContentsObject::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("shared", shared);
    f("open", open);
    f("closed", closed);
    f("padding", padding, 0.0f);
    f("contents", contents);
    f("allowManual", allowManual, true);
    f("startsOpen", startsOpen, false);
    f("stateEvent", stateEvent);
}

void ContentsObject::Created() {
    box_.Reset(GetComponent<BoxCollider2D>());
    // Settled before a collider is generated below, so that filling box_ later is not taken for a
    // collider the object brought along.
    ignoreAutoChange_ = static_cast<bool>(box_);
    if (allowManual && !box_) {
        const Vec3 origin = transform().position();
        Bounds sharedBox;
        if (SceneObject* s = shared.Get())
            for (SpriteRenderer* r : s->GetComponentsInChildren<SpriteRenderer>(true))
                sharedBox = Padded(Encapsulate(sharedBox, Relative(*r, origin)), padding);
        auto look = [&](const Handle<SceneObject>& h) {
            SpriteRenderer* r = h ? h->GetComponent<SpriteRenderer>() : nullptr;
            return r ? Relative(*r, origin) : Bounds{};
        };
        // Both state boxes are worked out once here and include the shared part, so a toggle only
        // has to pick one. A missing object or renderer counts as a default box.
        boundsOpen_ = Padded(Encapsulate(sharedBox, look(open)), padding);
        boundsClosed_ = Padded(Encapsulate(look(closed), sharedBox), padding);
        BoxCollider2D* b = sceneObject().AddComponent<BoxCollider2D>();
        b->setIsTrigger(true);
        box_.Reset(b);
    }
    // Also gives a generated collider its starting size, so it has to come after the boxes are
    // known. Listeners are not told of the starting state.
    ChangeState(startsOpen, false);
}

void ContentsObject::ChangeState(bool nowOpen, bool invokeCallback) {
    if (SceneObject* o = open.Get()) o->SetActive(nowOpen);
    if (SceneObject* c = closed.Get()) c->SetActive(!nowOpen);
    if (SceneObject* c = contents.Get()) c->SetActive(nowOpen);
    if (BoxCollider2D* b = box_.Get(); b && allowManual && !ignoreAutoChange_) {
        const Bounds& bounds = nowOpen ? boundsOpen_ : boundsClosed_;
        b->setOffset(Vec2(bounds.center));
        b->setSize(Vec2(bounds.extents) * 2.0f);
    }
    if (invokeCallback) stateEvent.Invoke(nowOpen);
}

void ContentsObject::EveryFrame() {
    // No separate flag holds the state: isOpen() reads it from whether the open object is switched
    // on, so switching that object elsewhere also changes what the next tap does.
    if (allowManual && InputManager::TouchUp() && InputManager::IsObjectMainSelect(&sceneObject()))
        ChangeState(!isOpen(), true);
}

// ---- ContentCloner ------------------------------------------------------------------------------

void ContentCloner::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("maxClones", maxClones, -1);
    f("destroyGoOnEmpty", destroyGoOnEmpty, false);
    f("visuals", visuals);
    f("parentToRoot", parentToRoot, true);
    f("sourceObject", sourceObject);
    f("sourceObjects", sourceObjects);
    f("audioClip", audioClip);
    f("indices", indices);
}

void ContentCloner::FirstFrame() {
    if (!sourceObject) {
        const bool valid = !sourceObjects.empty() &&
                           std::all_of(sourceObjects.begin(), sourceObjects.end(), [](const auto& h) { return bool(h); });
        if (!valid) {
            Log::Error("Invalid source object(s) for: " + sceneObject().name);
            world().Destroy(*this);
            return;
        }
    }
    if (SceneObject* s = sourceObject.Get()) s->SetActive(false);
    if (!sourceObjects.empty()) {
        indices.data.clear();
        for (int i = 0; i < static_cast<int>(sourceObjects.size()); ++i) indices.data.push_back(i);
        indices.Clear();
        for (const auto& h : sourceObjects)
            if (h) h->SetActive(false);
    }
    if (maxClones == 0) {
        Log::Error("Useless ContentCloner: " + sceneObject().name);
        world().Destroy(*this);
    }
}

void ContentCloner::OnTouchDown() {
    SceneObject* source = sourceObject.Get();
    if (!source && !sourceObjects.empty()) {
        const int i = indices.Fetch(true);
        if (i >= 0 && i < static_cast<int>(sourceObjects.size())) source = sourceObjects[i].Get();
    }
    if (!source) return;
    Transform* parent = parentToRoot ? transform().root() : &transform();
    SceneObject& clone = world().Instantiate(*source, parent);
    Vec3 at = InputManager::GetWorldPosition();
    at.z = 0.0f;
    clone.transform().setPosition(at);
    clone.transform().setRotation(kNoRotation);
    // The source was switched off in FirstFrame() and the clone is made from that state, so it is
    // switched on here.
    clone.SetActive(true);
    InputManager::SetMainHitAndSelectObject(&clone, false);
    if (audioClip) AudioPlayer::Play(audioClip);
    // Comes after the selection, since Reduce() looks at the selected object to find out whether
    // the new clone hangs under this cloner.
    Reduce();
}

void ContentCloner::Reduce() {
    // A negative count is never reduced and so never reaches 0. With 5 visuals and a count going
    // from 3 to 2, the first 3 visuals end up off.
    if (maxClones > 0) --maxClones;
    if (maxClones == 0) {
        if (destroyGoOnEmpty) {
            // A clone kept under the cloner (without parentToRoot) that the finger holds leaves
            // first, taking the cloner's place, so it is not destroyed with it.
            if (SceneObject* held = InputManager::GetMainSelectObject(); held && held != &sceneObject())
                for (const SceneObject* p = held->parent(); p; p = p->parent())
                    if (p == &sceneObject()) {
                        held->transform().SetParent(transform().parent(), true);
                        break;
                    }
            world().Destroy(sceneObject());
        }
        else world().Destroy(*this);
    }
    // The visible stock tells how many clones are left; an unlimited cloner keeps all of it.
    const int n = static_cast<int>(visuals.size());
    if (maxClones >= 0 && maxClones < n)
        for (int i = 0; i < n - maxClones; ++i)
            if (SceneObject* v = visuals[i].Get()) v->SetActive(false);
}

// ---- SelfClonableContent ------------------------------------------------------------------------

void SelfClonableContent::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("maxClones", maxClones, -1);
    f("parentToRoot", parentToRoot, true);
    f("cleanCopy", cleanCopy);
    f("maxLooseCopies", maxLooseCopies, 8);
}

// Runs on the clean copy, because an item taken destroys its own component on pick-up and would
// lose the list with it. The new item is put last and also spared, so it cannot be the one taken
// back. With a limit of 8, the ninth item taken destroys the oldest unused one.
void SelfClonableContent::KeepTaken(SceneObject& taken) {
    taken_.emplace_back(&taken);
    TakeBackOldestUnused(taken_, maxLooseCopies, &taken);
}

void SelfClonableContent::FirstFrame() {
    // A copy that has used up the count stays as an ordinary item: it loses this component and
    // leaves nothing behind when picked up.
    if (maxClones == 0) {
        world().Destroy(*this);
        return;
    }
    if (!cleanCopy) cleanCopy.Reset(MakeCopy());  // stays switched off
}

SelfClonableContent* SelfClonableContent::MakeCopy() {
    // Parent, position and rotation are read from the clean copy too, so a new item appears where
    // that copy stands, wherever the taken one is now.
    SelfClonableContent* from = cleanCopy ? cleanCopy.Get() : this;
    const SceneObject& source = from->sceneObject();
    const Transform& st = source.transform();
    // Built switched off, so that the caller can set the copy up before any of its steps run:
    // made under a switched-off holder, switched off itself, then moved to its place.
    SceneObject& holder = world().CreateObject("SelfClonableContent copy", nullptr);
    holder.SetActive(false);
    SceneObject& copy = world().Instantiate(source, &holder.transform());
    copy.SetActive(false);
    copy.transform().SetParent(st.parent(), false);
    world().DestroyImmediate(holder);
    copy.transform().setPosition(st.position());
    copy.transform().setRotation(st.rotation());
    copy.name = source.name;
    return copy.GetComponent<SelfClonableContent>();
}

void SelfClonableContent::OnTouchDown() {
    if (!isActiveAndEnabled()) return;
    if (SelfClonableContent* copy = MakeCopy()) {
        // Every copy is made from the one clean copy, so hidden copies never pile up.
        copy->cleanCopy = cleanCopy;
        // The clean copy still carries the count it was made with, so what is left is passed on
        // here. Starting from 2, the copies get 1 and then 0, which makes three items in all.
        if (maxClones > 0) copy->maxClones = maxClones - 1;
        copy->sceneObject().SetActive(true);
    }
    if (parentToRoot) transform().SetParent(transform().root(), true);
    if (SelfClonableContent* clean = cleanCopy.Get(); clean && clean != this) {
        clean->maxLooseCopies = maxLooseCopies;
        clean->KeepTaken(sceneObject());
    }
    world().Destroy(*this);
}

// ---- ContentPositioner --------------------------------------------------------------------------

void ContentPositioner::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("target", target);
    f("restrictTo", restrictTo);
}

void ContentPositioner::EveryFrame() {
    if (!InputManager::TouchUp() || !InputManager::IsObjectHit(&sceneObject())) return;
    SceneObject* selected = InputManager::GetMainSelectObject();
    PhysicsObject* object = selected ? selected->GetComponent<PhysicsObject>() : nullptr;
    if (!object) return;
    if (!restrictTo.empty() &&
        std::none_of(restrictTo.begin(), restrictTo.end(), [object](const auto& h) { return h.Get() == object; }))
        return;
    StartRoutine(Snap(Handle<PhysicsObject>(object)));
}

Routine ContentPositioner::Snap(Handle<PhysicsObject> object) {
    // Waiting lets the other handlers of the release run first, so that they do not overwrite the
    // position set here in the same frame. Object and target are looked up afterwards, as either
    // may be gone.
    co_await EndOfFrame();
    PhysicsObject* o = object.Get();
    Transform* t = target.Get();
    if (!o || !t) co_return;
    o->Sleep(false);
    const Vec3 at = o->transform().position();
    const Vec3 to = t->position();
    // The depth is kept: a target at (2, 3, 0) and an object at z -1 give (2, 3, -1).
    o->transform().setPosition(Vec3(to.x, to.y, at.z));
}

// ---- ReturnContent ------------------------------------------------------------------------------

void ReturnContent::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("isRemoteControlled", isRemoteControlled, false);
    f("resetReturnOnEnable", resetReturnOnEnable, true);
    f("easeType", easeType, Ease::OutQuad);
    f("speed", speed, 5.0f);
}

void ReturnContent::Created() {
    parent_.Reset(transform().parent());
    if (auto* s = GetComponent<SelectableContent>()) {
        selectable_.Reset(s);
        Handle<ReturnContent> self(this);
        s->RegisterOnSelectCallback(
            [self](bool selected) {
                ReturnContent* r = self.Get();
                if (!r) return false;
                // A touch during the trip stops the tween, which would otherwise pull the item
                // away from the finger. The callback returns true only when it has sent the item
                // home.
                if (selected) {
                    r->tween_.Kill();
                    return false;
                }
                if (r->isRemoteControlled) return false;
                r->Return();
                return true;
            },
            kSelectPriority);
    }
    if (!resetReturnOnEnable) Remember();
}

void ReturnContent::Enabled() {
    if (resetReturnOnEnable) Remember();
}

void ReturnContent::Destroyed() {
    tween_.Kill();
    if (auto* s = dynamic_cast<SelectableContent*>(selectable_.Get())) s->UnregisterOnSelectCallback(kSelectPriority);
}

void ReturnContent::Remember() {
    returnPoint_ = transform().position();
    returnAngles_ = transform().rotation();
}

void ReturnContent::Return() {
    if (auto* p = GetComponent<PhysicsObject>()) p->Sleep(false);
    if (speed <= 0.0f) {
        ReturnInstant();
        return;
    }
    tween_.Kill();
    transform().setRotation(kNoRotation);
    // At speed 5 a distance of 10 takes 2 seconds; a distance of 0.2 would take 0.04 and is raised
    // to kMinDuration, 0.1.
    returnDuration_ = std::max(kMinDuration, glm::distance(transform().position(), returnPoint_) / speed);
    Handle<ReturnContent> self(this);
    tween_ = Tweens::Move(transform(), returnPoint_, returnDuration_).SetEase(easeType).OnComplete([self] {
        if (ReturnContent* r = self.Get()) r->Arrived();
    });
}

// The parent is restored only on arrival, so until then the tween leaves the item under the parent
// it had. An item that its ObjectGroup lists is then switched off by the group, and its visual is
// shown again.
void ReturnContent::Arrived() {
    tween_ = Tween();
    transform().SetParent(parent_.Get(), true);
    if (auto* item = GetComponent<ObjectGroupItem>()) item->ReturnToGroup();
}

void ReturnContent::ReturnInstant() {
    tween_.Kill();
    transform().SetParent(parent_.Get(), true);
    transform().setPosition(returnPoint_);
    transform().setRotation(returnAngles_);
    if (auto* item = GetComponent<ObjectGroupItem>()) item->ReturnToGroup();
}

// ---- HoldableReturn ---------------------------------------------------------------------------

void HoldableReturn::Created() {
    auto* holdable = GetComponent<Game::ItemHoldable>();
    if (!holdable) {
        Log::Error("HoldableReturn needs an ItemHoldable! Name: " + name());
        return;
    }
    holdable_ = Handle<Game::ItemHoldable>(holdable);
    // The listener holds a bare pointer to this object, so Destroyed() has to remove it.
    listener_ = holdable->onDropUpdate.AddListener(
        [this](bool isAdded, bool isReplaced, SceneObject*) { OnDropUpdate(isAdded, isReplaced); });
}

void HoldableReturn::Destroyed() {
    if (auto* holdable = holdable_.Get()) holdable->onDropUpdate.RemoveListener(listener_);
}

void HoldableReturn::OnDropUpdate(bool isAdded, bool isReplaced) {
    if (!isAdded && isReplaced && isActiveAndEnabled()) StartRoutine(ReturnNextFrame());
}

Routine HoldableReturn::ReturnNextFrame() {
    co_await NextFrame();
    // Calls Return() directly, so isRemoteControlled, which is checked in the release callback,
    // does not hold it back.
    if (auto* home = GetComponent<ReturnContent>()) home->Return();
}

}  // namespace Zelvo::Core
