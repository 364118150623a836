/*
 * Dresses a character by copying a label from a rack item into one of the character's sprite
 * resolvers, and strips it again. Releasing an ItemClothing offers it through DropManager;
 * HandleDrop then clears excluded slots, notes which ClothingSettings count, switches head, eyes
 * and ears, and tells the listeners. The sprite changes later: labels go through
 * UpdateItemRoutine, which waits for the end of the frame, so Worn and HasAny still report the old
 * look until then. Created has to turn the mappings into itemContents before a drop can succeed.
 */
#include "items/ItemClothing.h"

#include <algorithm>

#include "audio/AudioPlayer.h"
#include "items/DropManager.h"
#include "platform/render/Sprite.h"
#include "sprites/SpriteSwitcherUtil.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(ClothingSettings)

void ClothingSettings::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("hideHead", hideHead, false);
    f("hideEars", hideEars, false);
    f("filterOnly", filterOnly);
    f("activeLabel", activeLabel);
}

bool ClothingSettings::IsInFilter(const std::string& label) const {
    return filterOnly.empty() || std::find(filterOnly.begin(), filterOnly.end(), label) != filterOnly.end();
}

}  // namespace Zelvo::Core

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::AudioPlayer;
using Core::EAudio;

ZELVO_REGISTER(ItemClothing)
ZELVO_REGISTER(ItemClothingDropTarget)
ZELVO_REGISTER(ClothingRemoval)

// ---- ItemClothing

void ItemClothing::Describe(Fields& f) {
    SelectableItem::Describe(f);
    f("clothingType", clothingType, EClothing::Body);
}

void ItemClothing::Created() {
    SelectableItem::Created();
    homeParent.Reset(transform().parent());
}

std::string ItemClothing::Label() const {
    const SpriteResolver* r = sceneObject().GetComponent<SpriteResolver>();
    return r ? r->GetLabel() : std::string(kNoClothing);
}

void ItemClothing::OnTouch() {
    transform().SetParent(nullptr, true);
    SelectableItem::OnTouch();
    AudioPlayer::Play(EAudio::ItemPickup);
}

void ItemClothing::OnTouchLeave(bool wasTouching) {
    transform().SetParent(homeParent.Get(), true);
    // A drop that was taken skips the base class's release and the "back" sound; HandleDrop has
    // already played the dressing sound.
    if (DropManager::HandleDrop<EClothing>(sceneObject(), *this)) {
        StopRotateTween();
        Return(false);
        return;
    }
    SelectableItem::OnTouchLeave(wasTouching);
    AudioPlayer::Play(EAudio::ItemClothBack);
}

// ---- ItemClothingDropTarget

void ItemClothingDropTarget::ItemMapping::Describe(Fields& f) {
    f("type", type);
    f("postfix", postfix);
    f("resolver", resolver);
}

namespace {
struct ClothingHooks {
    Event<> onAttached;
};
}  // namespace

Event<>& ItemClothingDropTarget::OnAttached(World& world) { return world.Global<ClothingHooks>().onAttached; }

void ItemClothingDropTarget::Describe(Fields& f) {
    DropTarget<EClothing>::Describe(f);
    f("clearGroups", clearGroups,
      std::vector<std::vector<EClothing>>{{EClothing::Body, EClothing::BodyFront}, {EClothing::Head}});
    f("OnClothUpdate", OnClothUpdate);
    f("mappings", mappings);
    f("head", head);
    f("eyes", eyes);
    f("ears", ears);
    f.method("ClearAll", &ItemClothingDropTarget::ClearAll);
}

// Builds the slot table once. Of two mappings for the same type the later one stays in force, and
// a mapping without a resolver still gets an entry, which HandleDrop then refuses.
void ItemClothingDropTarget::Created() {
    itemContents.clear();
    for (const ItemMapping& m : mappings) {
        ItemContent content;
        content.resolver = m.resolver;
        if (SpriteResolver* r = m.resolver.Get()) content.skin.Reset(Core::SpriteSwitcherUtil::GetSkin(r->sceneObject()));
        content.postfix = m.postfix;
        itemContents[m.type] = content;
    }
    mappings.clear();
}

bool ItemClothingDropTarget::HandleDrop(SceneObject& go, IDropable<EClothing>& dropable) {
    const EClothing slot = dropable.type();
    auto it = itemContents.find(slot);
    if (it == itemContents.end() || !it->second.resolver) {
        Log::Error("No clothing slot " + EnumTableFor<EClothing>().NameOf(static_cast<int>(slot)) + " on: " + sceneObject().Name());
        return false;
    }
    // Has to come before activeSettings is filled: ClearGroup also erases the entry of the slot
    // being dressed, so a later call would lose the new settings.
    ClearGroup(slot);
    const SpriteResolver* own = go.GetComponent<SpriteResolver>();
    const std::string label = own ? own->GetLabel() : std::string(kNoClothing);
    if (label != kNoClothing)
        if (auto* s = it->second.resolver->sceneObject().GetComponent<Core::ClothingSettings>()) {
            activeSettings[slot].Reset(s);
            s->activeLabel = label;
        }
    UpdateSettings();
    UpdateItem(slot, label);
    OnClothUpdate.Invoke();
    OnAttached(world()).Invoke();
    const bool onHead = slot == EClothing::Head || slot == EClothing::Face || slot == EClothing::Neck;
    AudioPlayer::Play(onHead ? EAudio::ItemHeadOn : EAudio::ItemClothOn);
    return true;
}

// With the default groups, a Body look queues "None" for BodyFront and forgets the settings of
// both slots. The slot itself isn't undressed, since HandleDrop queues its new label right after.
// For a slot in no group, such as Face by default, nothing changes.
void ItemClothingDropTarget::ClearGroup(EClothing type) {
    for (const auto& group : clearGroups) {
        if (std::find(group.begin(), group.end(), type) == group.end()) continue;
        for (EClothing slot : group) {
            if (slot != type) UpdateItem(slot, kNoClothing);
            activeSettings.erase(slot);
        }
    }
}

// The labels turn to "None" at the end of the frame, but head, eyes and ears show again at once.
// No dressing event is raised.
void ItemClothingDropTarget::ClearAll() {
    for (const auto& [slot, content] : itemContents) UpdateItem(slot, kNoClothing);
    ResetSettings();
    activeSettings.clear();
}

bool ItemClothingDropTarget::HasAny() const {
    for (const auto& [slot, content] : itemContents)
        if (const SpriteResolver* r = content.resolver.Get())
            if (!r->GetLabel().empty() && r->GetLabel() != kNoClothing) return true;
    return false;
}

std::string ItemClothingDropTarget::Worn(EClothing slot) const {
    auto it = itemContents.find(slot);
    if (it == itemContents.end() || !it->second.resolver) return {};
    return it->second.resolver->GetLabel();
}

void ItemClothingDropTarget::UpdateItem(EClothing slot, const std::string& label) {
    if (!itemContents.contains(slot)) return;
    StartRoutine(UpdateItemRoutine(slot, label));
}

// One slot that hides a part is enough, whatever the others say. A Head look with hideHead set and
// filterOnly {"Helmet"} switches head, eyes and ears off for "Helmet"; for "Cap" all three come
// back on, unless another slot hides them. Without a head or ears object nothing is switched,
// while the eyes are optional.
void ItemClothingDropTarget::UpdateSettings() {
    if (!head || !ears) return;
    bool hideHead = false, hideEars = false;
    bool any = false;
    for (const auto& [slot, settings] : activeSettings) {
        const Core::ClothingSettings* s = settings.Get();
        if (!s) continue;
        any = true;
        hideHead = hideHead || s->GetHideHead(s->activeLabel);
        hideEars = hideEars || s->GetHideEars(s->activeLabel);
    }
    if (!any) {
        ResetSettings();
        return;
    }
    hideEars = hideEars || hideHead;
    head->SetActive(!hideHead);
    if (SceneObject* e = eyes.Get()) e->SetActive(!hideHead);
    ears->SetActive(!hideEars);
}

void ItemClothingDropTarget::ResetSettings() {
    for (auto* h : {&head, &ears, &eyes})
        if (SceneObject* o = h->Get()) o->SetActive(true);
}

// The label is taken by value because the coroutine outlives the caller's string.
Routine ItemClothingDropTarget::UpdateItemRoutine(EClothing slot, std::string label) {
    co_await EndOfFrame();
    auto it = itemContents.find(slot);
    if (it == itemContents.end()) co_return;
    ItemContent& content = it->second;
    SpriteResolver* r = content.resolver.Get();
    if (!r) co_return;
    if (!content.postfix.empty()) {
        // With label "Shirt" and postfix "Cat" the library is asked for "Shirt_Cat"; if it has no
        // such entry, plain "Shirt" is used.
        const std::string variant = label + "_" + content.postfix;
        if (SpriteLibrary::Of(world()).Find(r->GetCategory(), variant)) label = variant;
    }
    Core::SpriteResolverExtensions::SetLabel(*r, label);
    Core::SpriteSwitcherUtil::RefreshSkinAndBounds(content.skin.Get());
    // A half-unit nudge in depth and back makes the figure sort again with its new part.
    Transform& t = transform();
    // Both moves start from the position at that moment, so movement during the wait is kept and
    // overlapping routines cancel out: two slots updated together shift z by -1.0, then by +1.0.
    t.setPosition(t.position() + Vec3(0.0f, 0.0f, -0.5f));
    co_await EndOfFrame();
    t.setPosition(t.position() + Vec3(0.0f, 0.0f, 0.5f));
}

// ---- ClothingRemoval

void ClothingRemoval::TriggerEnter(Collider2D& other) {
    // One character is tracked at a time: a later one entering replaces the one before.
    SceneObject& go = other.sceneObject();
    if (!go.GetComponent<ItemClothingDropTarget>()) return;
    physicsObject.Reset(go.GetComponent<Core::PhysicsObject>());
}

void ClothingRemoval::TriggerLeave(Collider2D& other) {
    Core::PhysicsObject* p = other.sceneObject().GetComponent<Core::PhysicsObject>();
    if (p && p == physicsObject.Get()) physicsObject.Reset();
}

void ClothingRemoval::EveryFrame() {
    Core::PhysicsObject* p = physicsObject.Get();
    if (!p || !p->isSleeping) return;
    if (auto* target = p->sceneObject().GetComponent<ItemClothingDropTarget>()) target->ClearAll();
    // Forgotten once stripped, so clothes put on afterwards stay until the character enters the
    // area again.
    physicsObject.Reset();
}

}  // namespace Zelvo::Game
