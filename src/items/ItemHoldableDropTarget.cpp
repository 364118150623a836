/*
 * Puts a dropped ItemHoldable into a character's left hand, right hand or both, and keeps arm
 * sprites and animator in step. HandleDrop picks the hand, pushes out what it held and fills
 * leftHand or rightHand at once; AttachRoutine parents the item a frame later, if the hand still
 * has it. Items leave through HandleDropRemoved, or through DropItem when another one needs the
 * hand. Animator states aren't played on the spot: they wait in nextHash for EveryFrame, and a
 * later request replaces one not yet played.
 */
#include "items/ItemHoldableDropTarget.h"

#include "audio/AudioPlayer.h"
#include "foundation/ExtensionMethods.h"
#include "input/InputMarkers.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(ItemHoldableDropTarget)

void ItemHoldableDropTarget::Describe(Fields& f) {
    DropTarget<EHand>::Describe(f);
    f("OnHandUpdated", OnHandUpdated);
    f("spriteSwitcher2", spriteSwitcher2);
    f("animator", animator);
    f("handNodeLeft", handNodeLeft);
    f("handNodeRight", handNodeRight);
    f("leftShowGroup", leftShowGroup);
    f("rightShowGroup", rightShowGroup);
    f("topHandPostfix", topHandPostfix);
    f("noHandPostfix", noHandPostfix);
    f("changePriorityOnItem", changePriorityOnItem, false);
    f("animatorLayer", animatorLayer, 1);
    f.method("UpdateBlend", &ItemHoldableDropTarget::UpdateBlend);
    f.method("ChangeItemSelectionState", &ItemHoldableDropTarget::ChangeItemSelectionState);
    f.method("DropItem", &ItemHoldableDropTarget::DropItem);
}

void ItemHoldableDropTarget::Created() {
    leftHand = {};
    rightHand = {};
    noneHash = AnimatorStateHash("None");
    holdHash = AnimatorStateHash("HoldItem");
}

// Asks for the holding pose again when the object comes back with something in its hands.
void ItemHoldableDropTarget::Enabled() {
    if (leftHand.hasItem() || rightHand.hasItem()) {
        UpdateBlend();
        nextHash = holdHash;
    }
}

void ItemHoldableDropTarget::EveryFrame() {
    if (nextHash == 0) return;
    if (Animator* a = animator.Get()) a->Play(nextHash, animatorLayer);
    nextHash = 0;
}

bool ItemHoldableDropTarget::HandleDrop(SceneObject& go, IDropable<EHand>& dropable) {
    auto* item = dynamic_cast<ItemHoldable*>(&dropable);
    if (!item) return false;
    Transform* left = handNodeLeft.Get();
    Transform* right = handNodeRight.Get();
    if (!left || !right) {
        Log::Error("Hand nodes missing on: " + sceneObject().Name());
        return false;
    }
    const EHand type = item->type();
    const bool twoHanded = type == EHand::Both || item->ClearBothHands();
    const std::string handPostfix = item->GetUseTopHand() ? topHandPostfix : std::string();
    const bool showsHand = item->GetShowHand() == EHand::Any || item->GetShowHand() == type;

    bool useLeft = true;
    Transform* node = left;
    Vec2 offset(0.0f);
    if (!twoHanded) {
        if (leftHand.hasItem() && leftHand.item == rightHand.item) {
            ResetVisuals(leftHand);
            ResetVisuals(rightHand);
        }
        // A fixed side wins. Otherwise an item named like the one in the right hand goes to the
        // left, so that two of a kind can be held together, and in the remaining cases the nearer
        // hand is used.
        if (type == EHand::Left) useLeft = true;
        else if (type == EHand::Right) useLeft = false;
        else if (rightHand.hasItem() && rightHand.item->sceneObject().Name() == go.Name()) useLeft = true;
        else {
            // Squared distances are enough for comparing: with the item at x 0, the left node at
            // -1 and the right one at 2, 1 < 4 picks the left. A tie goes to the right.
            const Vec3 p = go.transform().position();
            const Vec3 dl = left->position() - p, dr = right->position() - p;
            useLeft = glm::dot(dl, dl) < glm::dot(dr, dr);
        }
        node = useLeft ? left : right;
        if ((useLeft ? leftHand : rightHand).hasItem()) DropItem(useLeft);
    } else {
        // Dropping a two-handed item from the left hand can empty the right one as well, so the
        // right is tested only afterwards.
        if (leftHand.hasItem()) DropItem(true);
        if (rightHand.hasItem()) DropItem(false);
        // The item hangs on the left node, so half the way to the right one puts it between the
        // hands: with nodes at x -1 and 3 the offset is 2 and the item ends at 1.
        const Vec3 half = (right->position() - left->position()) * 0.5f;
        offset = Vec2(half.x, half.y);
    }

    if (twoHanded) {
        leftHand.item.Reset(item);
        rightHand.item.Reset(item);
    } else {
        (useLeft ? leftHand : rightHand).item.Reset(item);
    }
    item->pendingTarget.Reset(this);
    if (changePriorityOnItem) ChangePriority(useLeft ? leftHand : rightHand, true);

    const ItemHoldableVisuals* visuals = go.GetComponent<ItemHoldableVisuals>();
    // The item's own postfix beats the rest. Without one, type Both and showHand Left make
    // showsHand false: the left arm gets handPostfix and the right one noHandPostfix.
    auto postfixFor = [&](EHand side) -> std::string {
        if (visuals && !visuals->GetShowGroupPostifx().empty()) return visuals->GetShowGroupPostifx();
        if (item->GetShowHand() == side || showsHand) return handPostfix;
        return noHandPostfix;
    };
    if (twoHanded || useLeft) UpdateVisuals(leftHand, leftShowGroup, postfixFor(EHand::Left));
    if (twoHanded || !useLeft) UpdateVisuals(rightHand, rightShowGroup, postfixFor(EHand::Right));
    UpdateBlend();
    StartRoutine(AttachRoutine(Handle<SceneObject>(&go), Handle<ItemHoldable>(item), Handle<Transform>(node), offset,
                               twoHanded, useLeft));
    return true;
}

Routine ItemHoldableDropTarget::AttachRoutine(Handle<SceneObject> go, Handle<ItemHoldable> item,
                                              Handle<Transform> node, Vec2 offset, bool twoHanded, bool left) {
    co_await NextFrame();
    // Taken out again (or pushed out by another item) before it got here: nothing to attach.
    HandInfo& hand = left ? leftHand : rightHand;
    if (!go || !item || !node || hand.item != item.Get()) co_return;
    Transform& t = item->transform();
    t.SetParent(node.Get(), true);
    const Vec3 at = node->position();
    // Only x and y come from the node; the item keeps its world z. Rotation and scale then go back
    // to neutral, so the hold settings start from a known pose.
    t.setPosition(Vec3(at.x + offset.x, at.y + offset.y, t.position().z));
    t.setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.setLocalScale(Vec3(1.0f));
    Core::AudioPlayer::Play(Core::EAudio::CharacterPickupItem);
    nextHash = holdHash;
    const EHand value = twoHanded ? EHand::Both : (left ? EHand::Left : EHand::Right);
    OnHandUpdated.Invoke(value, true);
    if (go && item) OnDrop(*go, *item, std::any(value));
}

void ItemHoldableDropTarget::HandleDropRemoved(SceneObject& go, IDropable<EHand>&) {
    // Both sides are decided before anything is cleared. A two-handed item matches on both, so
    // listeners are told once for Left and once for Right.
    const bool leftAffected = leftHand.hasItem() && &leftHand.item->sceneObject() == &go;
    const bool rightAffected = rightHand.hasItem() && &rightHand.item->sceneObject() == &go;
    if (changePriorityOnItem && (leftAffected || rightAffected))
        ChangePriority(leftAffected ? leftHand : rightHand, false);
    if (leftAffected) {
        ResetVisuals(leftHand);
        leftHand.item.Reset();
        OnHandUpdated.Invoke(EHand::Left, false);
    }
    if (rightAffected) {
        ResetVisuals(rightHand);
        rightHand.item.Reset();
        OnHandUpdated.Invoke(EHand::Right, false);
    }
    if (!leftHand.hasItem() && !rightHand.hasItem()) nextHash = noneHash;
    StartRoutine(CleanupRoutine(Handle<Transform>(&go.transform())));
    UpdateBlend();
}

// Takes back the scale, mirroring and rotation the item had in the hand, one frame after it left.
// An item destroyed by then is skipped.
Routine ItemHoldableDropTarget::CleanupRoutine(Handle<Transform> t) {
    co_await NextFrame();
    if (!t) co_return;
    t->setLocalScale(Vec3(1.0f));
    t->setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void ItemHoldableDropTarget::DropItem(bool fromLeftHand) {
    HandInfo& hand = fromLeftHand ? leftHand : rightHand;
    if (!hand.hasItem()) {
        Log::Error("No item in hand!");
        return;
    }
    if (changePriorityOnItem) ChangePriority(hand, false);
    OnHandUpdated.Invoke(fromLeftHand ? EHand::Left : EHand::Right, false);
    // The item may already have left through HandleDropRemoved (which clears the hands it filled).
    if (ItemHoldable* item = hand.item.Get()) {
        // Pushed out before its attach: it was never in the hand for good.
        if (item->pendingTarget.Get() == this) item->pendingTarget.Reset();
        item->RemovedFromTarget(true);
    }
    hand.item.Reset();
    if (!leftHand.hasItem() && !rightHand.hasItem()) nextHash = noneHash;
    UpdateBlend();
}

void ItemHoldableDropTarget::ChangeItemSelectionState(bool enable) {
    for (HandInfo* hand : {&leftHand, &rightHand})
        if (ItemHoldable* item = hand->item.Get())
            if (Collider2D* c = item->collider()) c->setEnabled(enable);
}

void ItemHoldableDropTarget::UpdateBlend() {
    Animator* a = animator.Get();
    if (!a) return;
    const bool l = leftHand.hasItem(), r = rightHand.hasItem();
    // 0 stands for the left hand alone, 0.5 for both and 1 for the right alone. Empty hands give 0
    // too; the "None" state tells that case apart.
    a->SetFloat("Blend", l && r ? 0.5f : (r ? 1.0f : 0.0f));
}

// The identifier is stored so that ResetVisuals can remove exactly the control added here. A
// previous one is overwritten, so it has to be reset first.
void ItemHoldableDropTarget::UpdateVisuals(HandInfo& hand, const std::string& group, const std::string& postfix) {
    hand.identifier = postfix.empty() ? group : group + postfix;
    if (Core::SpriteSwitcher2* s = spriteSwitcher2.Get()) s->AddControlUpdate(hand.identifier);
}

// Clearing the identifier makes a second call do nothing, which matters because HandleDrop and
// HandleDropRemoved can both reset the same hand.
void ItemHoldableDropTarget::ResetVisuals(HandInfo& hand) {
    if (hand.identifier.empty()) return;
    if (Core::SpriteSwitcher2* s = spriteSwitcher2.Get()) s->RemoveControlUpdate(hand.identifier);
    hand.identifier.clear();
}

void ItemHoldableDropTarget::ChangePriority(HandInfo& hand, bool isPriority) {
    ItemHoldable* item = hand.item.Get();
    if (!item) {
        Log::Error("No item in hand!");
        return;
    }
    SceneObject& go = item->sceneObject();
    Transform& t = go.transform();
    if (isPriority) {
        if (go.GetComponent<Core::InputPriorityTarget>()) {
            Log::Error("Target already has priority, name: " + go.Name());
            return;
        }
        hand.depth = t.localPosition().z;
        go.AddComponent<Core::InputPriorityTarget>();
        Vec3 p = t.localPosition();
        p.z = hand.depth + 1.0f;
        t.setLocalPosition(p);
    } else {
        ExtensionMethods::RemoveComponent<Core::InputPriorityTarget>(go, true);
        Vec3 p = t.localPosition();
        p.z = hand.depth;
        t.setLocalPosition(p);
    }
}

}  // namespace Zelvo::Game
