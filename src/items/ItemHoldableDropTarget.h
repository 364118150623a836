#pragma once
// A character's two hands as the drop target of the hand pairing. It decides which hand takes a
// dropped item (or both), lets go of what that hand held, switches the arm to its holding look in
// the character's resolver switcher and attaches the item to the hand node one frame later. From
// the drop on, the hand counts as holding the item.

#include <functional>
#include <string>

#include "characters/ICharacterHands.h"
#include "items/ItemHoldable.h"
#include "platform/animation/Animator.h"
#include "sprites/SpriteSwitcher2.h"

namespace Zelvo::Game {

class ItemHoldableDropTarget : public DropTarget<EHand>, public ICharacterHands {
public:
    struct HandInfo {
        std::string identifier;  // the sprite group switched on for this hand, or empty
        float depth = 0.0f;      // the item's z before it got touch priority
        Platform::Handle<ItemHoldable> item;
        bool hasItem() const { return item.Get() != nullptr; }
    };

    // (hand, hasItem): told when a hand gets (Left, Right or Both) or loses an item.
    Platform::Event<EHand, bool> OnHandUpdated;
    Platform::Handle<Core::SpriteSwitcher2> spriteSwitcher2;
    Platform::Handle<Platform::Animator> animator;
    Platform::Handle<Platform::Transform> handNodeLeft;
    Platform::Handle<Platform::Transform> handNodeRight;
    std::string leftShowGroup;
    std::string rightShowGroup;
    std::string topHandPostfix;
    std::string noHandPostfix;
    // Held items win the hit search, a unit in front of where they were.
    bool changePriorityOnItem = false;
    // The animator layer that plays "HoldItem" and "None" for the arms.
    int animatorLayer = 1;

    HandInfo leftHand;
    HandInfo rightHand;
    int noneHash = 0;
    int holdHash = 0;
    int nextHash = 0;  // the state to jump to on the next frame; 0 = nothing pending

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Enabled() override;
    void EveryFrame() override;

    bool HandleDrop(Platform::SceneObject& go, IDropable<EHand>& dropable) override;
    void HandleDropRemoved(Platform::SceneObject& go, IDropable<EHand>& dropable) override;

    // Lets the hand's item go as replaced; "No item in hand!" when it is empty.
    void DropItem(bool fromLeftHand);
    Platform::Transform* GetHand(bool left) const { return left ? handNodeLeft.Get() : handNodeRight.Get(); }
    // Switches the colliders of held items on or off.
    void ChangeItemSelectionState(bool enable);
    // The animator float "Blend": 0.5 with both hands full, 1 with only the right, 0 otherwise.
    void UpdateBlend();
    // `group` + `postfix` becomes the hand's identifier and is switched on in the switcher.
    void UpdateVisuals(HandInfo& hand, const std::string& group, const std::string& postfix);
    void ResetVisuals(HandInfo& hand);
    // Gives the hand's item touch priority (and z + 1) or takes it away (z restored).
    void ChangePriority(HandInfo& hand, bool isPriority);

    // ---- ICharacterHands
    void SetHeldItemsTouchable(bool touchable) override { ChangeItemSelectionState(touchable); }
    void DisableDropable() override { disableDropable = true; }

private:
    Platform::Routine AttachRoutine(Platform::Handle<Platform::SceneObject> go, Platform::Handle<ItemHoldable> item,
                                    Platform::Handle<Platform::Transform> node, Platform::Vec2 offset, bool twoHanded,
                                    bool left);
    Platform::Routine CleanupRoutine(Platform::Handle<Platform::Transform> t);
};

}  // namespace Zelvo::Game
