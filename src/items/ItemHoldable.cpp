/*
 * Moves an item between the free world and a character's hand, and poses it for whoever holds it.
 * On release OnSelectChange offers it to DropManager; the hand target first marks it as pending,
 * and DroppedInTarget later completes the hold by applying HoldSettings and setting dropTarget.
 * Selecting it again goes through RemovedFromTarget, or, while it is still pending, straight to
 * the target's HandleDropRemoved. In both directions onDropUpdate tells listeners about a
 * completed hold or its end.
 */
#include "items/ItemHoldable.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "input/SelectableContent.h"
#include "items/DropManager.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(HoldSettings)

void HoldSettings::SettingsBase::Describe(Fields& f) {
    f("heightOffset", heightOffset, 0.0f);
    f("position", position, Vec2(0.0f));
    f("rotation", rotation, 0.0f);
    f("depth", depth, 0.0f);
    f("scale", scale, 0.0f);
    f("mirrorX", mirrorX, false);
}

void HoldSettings::SettingsOverride::Describe(Fields& f) {
    SettingsBase::Describe(f);
    f("side", side, EHoldSide::Left);
}

void HoldSettings::Settings::Describe(Fields& f) {
    SettingsBase::Describe(f);
    f("filter", filter);
    f("overrides", overrides);
}

void HoldSettings::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("settings", settings);
}

static std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Apply searches a lower-cased name, so a filter written as "Cat" would never match without this
// step.
void HoldSettings::Created() {
    for (Settings& row : settings) row.filter = Lower(row.filter);
}

// The override goes on top of the row: position offsets add up, while a rotation or scale in the
// override replaces the row's. A row with x 0.25 and an override with x 0.5 move the item by 0.75.
// An empty filter is found in every name, so rows placed after it are never reached.
void HoldSettings::Apply(Transform& obj, const std::string& targetName, int side) const {
    const std::string name = Lower(targetName);
    for (const Settings& row : settings) {
        if (name.find(row.filter) == std::string::npos) continue;
        Apply(obj, row);
        for (const SettingsOverride& o : row.overrides)
            if (static_cast<int>(o.side) == side) {
                Apply(obj, o);
                break;
            }
        break;
    }
    // Applies even when no row matched. The name is lower-cased by now, so "BlueBird" counts too.
    if (name.find("bird") != std::string::npos) obj.setLocalPosition(obj.localPosition() + Vec3(0.1f, 0.0f, 0.0f));
}

// Offsets are added to the present local position, so applying the same settings twice moves the
// item twice. With a collider 2 units high, a heightOffset of 0.25 raises it by 0.5.
void HoldSettings::Apply(Transform& obj, const SettingsBase& s) {
    Vec3 offset(s.position.x, s.position.y, s.depth);
    if (s.heightOffset != 0.0f)
        if (const Collider2D* c = obj.sceneObject().GetComponent<Collider2D>())
            offset.y += c->bounds().Size().y * s.heightOffset;
    if (offset != Vec3(0.0f)) obj.setLocalPosition(obj.localPosition() + offset);
    if (s.rotation != 0.0f) obj.setLocalEulerAngles(Vec3(0.0f, 0.0f, s.rotation));
    // The z scale stays 1: a zero scale would leave the item's matrix without an inverse.
    if (s.scale > 0.0f) obj.setLocalScale(Vec3(s.scale, s.scale, 1.0f));
    // Mirroring has to follow the scale, which would otherwise overwrite the sign of x.
    if (s.mirrorX) {
        Vec3 scale = obj.localScale();
        scale.x = -scale.x;
        obj.setLocalScale(scale);
    }
}

}  // namespace Zelvo::Core

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(ItemHoldableVisuals)
ZELVO_REGISTER(ItemHoldable)

void ItemHoldableVisuals::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("showGroupPostfix", showGroupPostfix);
}

void ItemHoldable::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("dropTarget", dropTarget);
    f("onDropUpdate", onDropUpdate);
    f("targets", targets, EHand::Any);
    f("showHand", showHand, EHand::Any);
    f("clearBothHands", clearBothHands, false);
    f("useTopHand", useTopHand, false);
    f("triggersDrink", triggersDrink, false);
    f("drinkIsSoup", drinkIsSoup, false);
    f("smallObject", smallObject);
    f("largeObject", largeObject);
    f("spriteSwap", spriteSwap);
    f.method("SetTriggersDrink", &ItemHoldable::SetTriggersDrink);
    f.method("ShowObject", &ItemHoldable::ShowObject);
}

void ItemHoldable::Created() {
    SceneObject& go = sceneObject();
    collider_.Reset(go.GetComponent<Collider2D>());
    settings_.Reset(go.GetComponent<Core::HoldSettings>());
    physicsObject_.Reset(go.GetComponent<Core::PhysicsObject>());
    ShowObject(true);
    if (auto* selectable = go.GetComponent<Core::SelectableContent>()) {
        selectable_.Reset(selectable);
        selectable->RegisterOnSelectCallback([this](bool isSelected) { return OnSelectChange(isSelected); },
                                             kSelectPriority);
    }
}

// The registered callback captures this, so it must not outlive the item. The static cast holds
// because Created stores nothing but a SelectableContent in selectable_.
void ItemHoldable::Destroyed() {
    if (auto* selectable = static_cast<Core::SelectableContent*>(selectable_.Get()))
        selectable->UnregisterOnSelectCallback(kSelectPriority);
}

DropTarget<EHand>* ItemHoldable::GetDropTarget() const { return dynamic_cast<DropTarget<EHand>*>(dropTarget.Get()); }

void ItemHoldable::ShowObject(bool showLarge) {
    SceneObject* small = smallObject.Get();
    SceneObject* large = largeObject.Get();
    if (!small || !large) return;
    large->SetActive(showLarge);
    small->SetActive(!showLarge);
}

void ItemHoldable::OnTouchDown() { Core::AudioPlayer::Play(Core::EAudio::GenericGrab); }

// Returns true only when a target took the item or the item has become inactive; in that case no
// drop sound plays and the large look isn't restored.
bool ItemHoldable::OnSelectChange(bool isSelected) {
    if (isSelected) {
        if (IsHeld()) {
            RemovedFromTarget(false);
        } else if (auto* pending = dynamic_cast<DropTarget<EHand>*>(pendingTarget.Get())) {
            // Touched before the attach: the hand lets go of it, and nothing attaches it later.
            pendingTarget.Reset();
            pending->HandleDropRemoved(sceneObject(), *this);
        }
        return false;
    }
    if (onOverrideDrop && onOverrideDrop()) return false;
    SceneObject& go = sceneObject();
    const bool dropped = DropManager::HandleDrop<EHand>(go, *this);
    if (dropped || !go.activeInHierarchy()) {
        if (Core::PhysicsObject* p = physicsObject_.Get()) p->Sleep(false);
        return true;
    }
    Core::AudioPlayer::Play(Core::EAudio::GenericDrop);
    ShowObject(true);
    return false;
}

void ItemHoldable::DroppedInTarget(DropTarget<EHand>& target, const std::any& data) {
    SceneObject& targetObject = target.sceneObject();
    Character* character = targetObject.GetComponent<Character>();
    if (character) ShowObject(character->IsLarge());
    if (triggersDrink && character) {
        if (drinkIsSoup) character->DrinkSoup();
        else character->Drink(EDrink::Default);
    }
    // The pointer form of any_cast gives null for data of another type instead of throwing. The
    // side is then 0, which matches only overrides for None.
    const EHand* side = std::any_cast<EHand>(&data);
    if (Core::HoldSettings* s = settings_.Get())
        s->Apply(transform(), targetObject.Name(), side ? static_cast<int>(*side) : 0);
    dropTarget.Reset(&target);
    pendingTarget.Reset();
    if (Core::PhysicsObject* p = physicsObject_.Get()) p->Sleep(false);
    onDropUpdate.Invoke(true, false, &targetObject);
    if (Core::SpriteSwap* swap = spriteSwap.Get()) swap->Swap(false);
}

void ItemHoldable::RemovedFromTarget(bool isReplaced) {
    DropTarget<EHand>* target = GetDropTarget();
    if (!target) return;
    SceneObject& targetObject = target->sceneObject();
    float fallHeight = 0.5f;
    // Measured while the item is still in the hand, down to just below the bottom of the
    // character's collider: an item at y 3.0 over a bottom edge at 1.0 gets 3.0 - 1.0 + 0.1 = 2.1.
    // Results under 0.5 are raised to 0.5.
    if (const Collider2D* c = targetObject.GetComponent<Collider2D>())
        fallHeight = std::max(0.5f, transform().position().y - c->bounds().Min().y + 0.1f);
    Transform& t = transform();
    if (Transform* root = t.root(); root && root != &t) t.SetParent(root, true);
    if (Core::PhysicsObject* p = physicsObject_.Get()) {
        p->SetTargetHeight(fallHeight, false);
        p->Wakeup(true, true);
    }
    // The target empties its hand here. dropTarget is cleared only after the event, so IsHeld
    // still answers true to the listeners.
    target->HandleDropRemoved(sceneObject(), *this);
    onDropUpdate.Invoke(false, isReplaced, &targetObject);
    dropTarget.Reset();
    if (Core::SpriteSwap* swap = spriteSwap.Get()) swap->Swap(true);
}

}  // namespace Zelvo::Game
