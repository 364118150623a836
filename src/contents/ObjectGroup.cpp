/*
 * Hands out items from a displayed stock and takes them back. The visuals are what is counted: a
 * touch picks the nearest one, hides it if so set, and puts the item with the same index, or a
 * clone of it, into the finger. Items handed out can be noted in a refill list, which later sends
 * the free ones back to their group, where the visuals are shown again. Another kind of group has
 * no visuals and fills slots from a queue of objects. The rule for which loose copies may be
 * destroyed lives here too and is shared with other sources.
 */
#include "contents/ObjectGroup.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "foundation/ExtensionMethods.h"
#include "input/DraggableTransform.h"
#include "input/SelectableContent.h"
#include "physics/PhysicsObject.h"

namespace Zelvo::Core {

using namespace Platform;

ZELVO_REGISTER(ObjectGroup)
ZELVO_REGISTER(ObjectGroupItem)
ZELVO_REGISTER(ObjectGroupRefill)
ZELVO_REGISTER(ObjectGroupRandom)

// ---- One tier -----------------------------------------------------------------------------------

void ObjectGroup::Content::Describe(Fields& f) {
    f("visuals", visuals);
    f("objects", objects);
    f("returnParent", returnParent);
}

void ObjectGroup::Content::Initialize() {
    transforms.clear();
    for (const auto& v : visuals) transforms.emplace_back(v ? &v->transform() : nullptr);
}

// Looks at each visual's own switch, not its parents', so a group hidden as a whole does not count
// as empty.
int ObjectGroup::Content::GetNumVisuals() const {
    int n = 0;
    for (const auto& v : visuals)
        if (v && v->activeSelf()) ++n;
    return n;
}

void ObjectGroup::Content::ForEachVisual(const std::function<void(int, SceneObject&)>& onVisual) const {
    for (size_t i = 0; i < visuals.size(); ++i)
        if (SceneObject* v = visuals[i].Get()) onVisual(static_cast<int>(i), *v);
}

bool ObjectGroup::Content::HasObject(const SceneObject* obj) const {
    return obj && std::any_of(objects.begin(), objects.end(), [obj](const auto& o) { return o.Get() == obj; });
}

// Takes the nearest visual still switched on and gives the object with the same index. On equal
// distances the earlier one wins: squared distances 4, 1, 1 give index 1. The item moves out of
// its storage parent to the visual's root, upright and at the visual's position.
SceneObject* ObjectGroup::Content::FetchClosest(Vec3 point, bool hide) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < visuals.size(); ++i) {
        SceneObject* v = visuals[i].Get();
        if (!v || !v->activeSelf()) continue;
        const float d = ExtensionMethods::DistanceSqr(v->transform().position(), point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return nullptr;
    SceneObject& visual = *visuals[best];
    if (hide) visual.SetActive(false);
    SceneObject* item = best < NumObjects() ? objects[best].Get() : nullptr;
    if (!item) return nullptr;
    Transform& t = item->transform();
    t.SetParent(visual.transform().root(), true);
    t.setPosition(visual.transform().position());
    t.setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Switched on only once it is in place: a ReturnContent on the item may note its home point
    // when enabled, and that has to be the visual's position.
    item->SetActive(true);
    return item;
}

// The reverse of FetchClosest(): the visual with the same index is shown, and the item goes back
// under returnParent and is switched off. Whether the item is in use is not asked here;
// ObjectGroupRefill::Perform() does that before it returns one.
bool ObjectGroup::Content::Return(SceneObject& go) {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].Get() != &go) continue;
        if (i < visuals.size())
            if (SceneObject* v = visuals[i].Get()) v->SetActive(true);
        go.transform().SetParent(returnParent.Get(), true);
        go.SetActive(false);
        if (auto* r = go.GetComponent<ObjectGroupItemRefill>()) r->OnRefill();
        return true;
    }
    return false;
}

void ObjectGroup::Content::ActivateAllVisuals() {
    for (const auto& v : visuals)
        if (v) v->SetActive(true);
}

// Unused means active in the scene, not under a physics object, not selected and, for a physics
// object, asleep and not remote controlled. An object with neither a SelectableContent nor a
// PhysicsObject has to meet the first two conditions alone.
bool IsLyingUnused(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const SceneObject* up = o.parent(); up; up = up->parent())
        if (up->GetComponent<PhysicsObject>()) return false;
    if (const auto* s = o.GetComponent<SelectableContent>(); s && s->isSelected()) return false;
    if (const auto* p = o.GetComponent<PhysicsObject>(); p && (p->isRemoteControlled() || !p->isSleeping)) return false;
    return true;
}

void TakeBackOldestUnused(std::vector<Handle<SceneObject>>& things, int keepAtMost, const SceneObject* spare) {
    std::erase_if(things, [](const Handle<SceneObject>& h) { return !h; });
    if (keepAtMost < 0) return;
    // The limit is soft: things in use are stepped over and stay listed. With ten things, a limit
    // of 8 and the oldest in use, the second and third go if unused. Entries are erased at once
    // because the list's size ends the loop.
    for (auto it = things.begin(); it != things.end() && static_cast<int>(things.size()) > keepAtMost;) {
        SceneObject* o = it->Get();
        if (o && o != spare && IsLyingUnused(*o)) {
            o->world().Destroy(*o);
            it = things.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- ObjectGroup --------------------------------------------------------------------------------

void ObjectGroup::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("orderedContent", orderedContent);
    f("hideVisuals", hideVisuals, true);
    f("destroyOnEmpty", destroyOnEmpty, false);
    f("cloneItem", cloneItem, false);
    f("autoSpawnLast", autoSpawnLast, false);
    f("shrinkCollider", shrinkCollider);
    f("topShrinkPerItem", topShrinkPerItem, 0.0f);
    f("refillSource", refillSource, ERefillSource::Ignore);
    f("maxLooseClones", maxLooseClones, 8);
}

void ObjectGroup::Created() {
    for (Content& c : orderedContent) c.Initialize();
    if (refillSource == ERefillSource::Ignore) return;
    SceneObject& holder =
        refillSource == ERefillSource::Root ? transform().root()->sceneObject() : sceneObject();
    refill_.Reset(holder.GetComponent<ObjectGroupRefill>());
    if (!refill_) Log::Error("Can't refill on empty without ObjectGroupRefill component! Name: " + sceneObject().name);
}

int ObjectGroup::CountVisuals() const {
    int n = 0;
    for (const Content& c : orderedContent) n += c.GetNumVisuals();
    return n;
}

bool ObjectGroup::IsEmpty() const { return CountVisuals() == 0; }

bool ObjectGroup::IsFull() const {
    return std::all_of(orderedContent.begin(), orderedContent.end(), [](const Content& c) { return c.IsFull(); });
}

IObjectGroup* ObjectGroup::GetRandomSubGroup() { throw GameError("No sub groups exist!"); }

bool ObjectGroup::Return(SceneObject& go) {
    for (Content& c : orderedContent)
        if (c.HasObject(&go)) return c.Return(go);
    return false;
}

// Uses up the clone's record and puts the original back on display; the clone itself is not
// touched. The original is read before the erase, which invalidates the iterator.
bool ObjectGroup::ReturnClone(SceneObject& clone) {
    auto it = std::find_if(clones_.begin(), clones_.end(), [&](const Clone& c) { return c.clone.Get() == &clone; });
    if (it == clones_.end()) return false;
    SceneObject* original = it->original.Get();
    clones_.erase(it);
    return original && Return(*original);
}

void ObjectGroup::ActivateAllVisuals() {
    if (!cloneItem) Log::Warning("Non-cloning groups should return the items instead!");
    for (Content& c : orderedContent) c.ActivateAllVisuals();
}

void ObjectGroup::ForEachHiddenVisual(const std::function<void(SceneObject&)>& onVisual) const {
    for (const Content& c : orderedContent)
        c.ForEachVisual([&](int, SceneObject& v) {
            if (!v.activeSelf()) onVisual(v);
        });
}

// The first tier that reports objects answers alone, so tiers are used up in order even if a
// visual of a later one is nearer to the finger.
SceneObject* ObjectGroup::FetchClosest(Vec3 point) {
    for (Content& c : orderedContent)
        if (c.HasObjects()) return c.FetchClosest(point, hideVisuals);
    return nullptr;
}

void ObjectGroup::OnTouchDown() {
    Vec3 touch = InputManager::GetWorldPosition();
    touch.z = 0.0f;
    SceneObject* item = FetchClosest(touch);
    if (!item) return;
    // Spawn() may destroy this group when it becomes empty, so the handle is checked before a
    // member is used again.
    Handle<ObjectGroup> self(this);
    SceneObject& held = Spawn(*item);
    // Selected before the last item is pushed out, since that can set off a refill, and Perform()
    // recognises the item in the finger by the selection.
    InputManager::SetMainHitAndSelectObject(&held, false);
    // With three visuals, the first touch leaves two and nothing more happens; the second leaves
    // one, which is laid out as well without being selected.
    if (!self || !autoSpawnLast || CountVisuals() != 1) return;
    if (SceneObject* last = FetchClosest(touch)) Spawn(*last);
}

SceneObject& ObjectGroup::Spawn(SceneObject& item) {
    ObjectGroupItem* member = item.GetComponent<ObjectGroupItem>();
    // Noted before the test for an empty group below, so a refill set off by this very item
    // already has it in its list. When cloning, the original is noted, not the clone.
    if (ObjectGroupRefill* r = refill_.Get(); r && member) r->AddItem(*member);
    SceneObject* result = &item;
    if (cloneItem) {
        result = &world().Instantiate(item, item.transform().parent());
        result->transform().setPosition(item.transform().position());
        result->transform().setRotation(item.transform().rotation());
        item.SetActive(false);
        result->SetActive(true);
        clones_.push_back(Clone{Handle<SceneObject>(result), Handle<SceneObject>(&item)});
        TakeBackClones(*result);
    }
    // With hideVisuals off the count does not fall, so taking items does not empty the group. A
    // refill on the root object is not performed here; it only receives the items.
    if (IsEmpty()) {
        if (destroyOnEmpty) {
            if (BoxCollider2D* box = shrinkCollider.Get()) world().Destroy(*box);
            world().Destroy(*this);
        } else if (refillSource == ERefillSource::Self) {
            // The refill may not take back the very item that is going into the finger; a cloning
            // group hands out a copy, so its switched-off original goes straight back.
            if (ObjectGroupRefill* r = refill_.Get()) r->Perform(cloneItem ? nullptr : member);
        }
    } else if (BoxCollider2D* box = shrinkCollider.Get()) {
        // The top edge comes down and the bottom stays: height 2.0 at offset 0 with a shrink of
        // 0.4 becomes height 1.6 at offset -0.2, so the span goes from -1.0 to 1.0 to -1.0 to 0.6.
        const Vec2 size = box->size();
        box->setSize(Vec2(size.x, size.y - topShrinkPerItem));
        box->setOffset(box->offset() - Vec2(0.0f, topShrinkPerItem * 0.5f));
    }
    return *result;
}

// Follows the rule of TakeBackOldestUnused(), on pairs of clone and original. Records of clones
// already gone are dropped first, so they do not count towards the limit.
void ObjectGroup::TakeBackClones(const SceneObject& keep) {
    clones_.erase(std::remove_if(clones_.begin(), clones_.end(), [](const Clone& c) { return !c.clone; }),
                  clones_.end());
    if (maxLooseClones < 0) return;
    for (auto it = clones_.begin(); it != clones_.end() && static_cast<int>(clones_.size()) > maxLooseClones;) {
        SceneObject* clone = it->clone.Get();
        if (clone && clone != &keep && IsLyingUnused(*clone)) {
            world().Destroy(*clone);
            it = clones_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- ObjectGroupItem ----------------------------------------------------------------------------

void ObjectGroupItem::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("group", group);
}

void ObjectGroupItem::Created() {
    // A shelf item that is sent home goes back into its group.
    if (auto* item = GetComponent<SelectableItem>()) {
        selectable_.Reset(item);
        Handle<ObjectGroupItem> self(this);
        returnListener_ = item->onReturnItem.AddListener([self] {
            if (ObjectGroupItem* s = self.Get()) s->ReturnToGroup();
        });
    }
}

void ObjectGroupItem::Destroyed() {
    if (auto* item = dynamic_cast<SelectableItem*>(selectable_.Get())) item->onReturnItem.RemoveListener(returnListener_);
}

void ObjectGroupItem::SetGroup(ObjectGroup* newGroup) {
    if (!newGroup) throw std::invalid_argument("Value cannot be null. (Parameter 'group')");
    group.Reset(newGroup);
}

bool ObjectGroupItem::ReturnToGroup() {
    ObjectGroup* g = group.Get();
    return g && g->Return(sceneObject());
}

// ---- ObjectGroupRefill --------------------------------------------------------------------------

void ObjectGroupRefill::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("onlyFreeItems", onlyFreeItems, true);
    f("fillOnEnable", fillOnEnable, false);
    f("fillOnDisable", fillOnDisable, true);
    f("animator", animator);
}

void ObjectGroupRefill::Created() { items_.reserve(kInitialCapacity); }

void ObjectGroupRefill::Enabled() {
    if (fillOnEnable) Perform();
}

void ObjectGroupRefill::Disabled() {
    // A world being torn down has no place left to tidy.
    if (fillOnDisable && !world().IsTearingDown()) Perform();
}

void ObjectGroupRefill::Perform(const ObjectGroupItem* keep) {
    if (items_.empty()) return;
    const Transform* root = transform().root();
    std::vector<Handle<ObjectGroupItem>> listed;
    // The list is emptied before anything is returned: returning an item calls into other
    // components, and an item added to items_ meanwhile must not disturb the loop.
    listed.swap(items_);
    std::vector<Handle<ObjectGroupItem>> kept;
    // Whatever the finger holds stays in it (the item a touch took while the last one was pushed
    // out, for one).
    const bool fingerDown = InputManager::TouchDown() || InputManager::TouchHold();
    const SceneObject* inFinger = fingerDown ? InputManager::GetMainSelectObject() : nullptr;
    for (const auto& h : listed) {
        ObjectGroupItem* item = h.Get();
        if (!item) continue;
        SceneObject& go = item->sceneObject();
        // An item directly under the root is lying free; an active one under another parent is in
        // use and stays listed for a later refill. Switched-off items count as free. With
        // onlyFreeItems off, just keep and the item in the finger are spared.
        const bool inUse = onlyFreeItems && go.activeSelf() && go.transform().parent() != root;
        if (inUse || item == keep || &go == inFinger) kept.push_back(h);
        else item->ReturnToGroup();
    }
    // Items handed out while returning (none in practice) stay listed after the kept ones.
    kept.insert(kept.end(), items_.begin(), items_.end());
    items_ = std::move(kept);

    if (Animator* a = animator.Get()) {
        if (Camera* cam = Camera::Main()) {
            // The animation plays only while this object is within the screen's width: 0.5 is the
            // middle, 1.2 is off to the right. Height is not looked at.
            const float x = cam->WorldToViewportPoint(transform().position()).x;
            if (x >= 0.0f && x <= 1.0f) a->Play("Refill");
        }
    }
}

void ObjectGroupRefill::AddItem(ObjectGroupItem& item) { items_.emplace_back(&item); }

void ObjectGroupRefill::RemoveItem(ObjectGroupItem& item) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& h) { return h.Get() == &item; });
    if (it != items_.end()) items_.erase(it);
}

// ---- ObjectGroupRandom --------------------------------------------------------------------------

void ObjectGroupRandom::Describe(Fields& f) {
    InputBehaviour::Describe(f);
    f("slots", slots);
    f("objects", objects);
    f("destroyOnEmpty", destroyOnEmpty, false);
}

namespace {
// Switched-off children are skipped because objects from an earlier filling can still hang under a
// slot.
SceneObject* FirstActiveChild(const Transform& slot) {
    for (int i = 0; i < slot.childCount(); ++i)
        if (SceneObject& c = slot.GetChild(i)->sceneObject(); c.activeSelf()) return &c;
    return nullptr;
}
}  // namespace

// The objects are hidden before the slots are filled, so what was shown earlier and is not drawn
// again stays off. A slot that gets no object is passed over.
void ObjectGroupRandom::Enabled() {
    for (const auto& o : objects.Data())
        if (o) o->SetActive(false);
    for (const auto& slot : slots) {
        Transform* s = slot.Get();
        if (!s) continue;
        SceneObject* o = objects.Fetch(true).Get();
        if (!o) continue;
        o->SetActive(true);
        o->transform().SetParent(s, false);
        o->transform().setLocalPosition(Vec3(0.0f));
    }
}

bool ObjectGroupRandom::IsEmpty() const {
    return std::none_of(slots.begin(), slots.end(), [](const auto& s) { return s && FirstActiveChild(*s); });
}

bool ObjectGroupRandom::HasSubGroups() const {
    const auto& data = objects.Data();
    return !data.empty() && data.front() && data.front()->GetComponent<ObjectGroupRandom>();
}

IObjectGroup* ObjectGroupRandom::GetRandomSubGroup() {
    SceneObject* o = objects.Fetch(true).Get();
    return o ? o->GetComponent<IObjectGroup>() : nullptr;
}

void ObjectGroupRandom::OnTouchDown() {
    if (IsEmpty()) return;
    const Vec3 touch = InputManager::GetWorldPosition();
    SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& slot : slots) {
        Transform* s = slot.Get();
        SceneObject* child = s ? FirstActiveChild(*s) : nullptr;
        if (!child) continue;
        const float d = ExtensionMethods::DistanceSqr(s->position(), touch);
        if (d < bestDistance) {
            bestDistance = d;
            best = child;
        }
    }
    if (!best) return;
    InputManager::SetMainHitAndSelectObject(best, false);
    // Asked after the selection, because a slot counts as filled until its active child has left
    // it or is switched off.
    if (destroyOnEmpty && IsEmpty()) world().Destroy(*this);
}

}  // namespace Zelvo::Core
