#pragma once
// Things a character holds in its hands (a cup, an ice cream, a guitar), and how they sit there.
//
// ItemHoldable is the droppable of the hand pairing: let go over a character, it is offered to the
// character's ItemHoldableDropTarget, which picks a hand (or both), switches the arm to a holding
// look and attaches the item to the hand node one frame later. Touching a held item takes it out
// of the hand at once, and it is dragged as a free item again.

#include <functional>
#include <string>
#include <vector>

#include "input/InputManager.h"
#include "items/DropTarget.h"
#include "physics/PhysicsObject.h"
#include "platform/physics/Physics.h"
#include "sprites/SpriteHelpers.h"

namespace Zelvo::Game {

// Which hand(s) an item wants, and the hand value passed around after a drop.
ZELVO_ENUM(EHand, int, Any = 0, Left = 1, Right = 2, Both = 3)

}  // namespace Zelvo::Game

namespace Zelvo::Core {

// The side a hold-settings override applies to; compared by number with EHand.
ZELVO_ENUM(EHoldSide, int, None = 0, Left = 1, Right = 2, Both = 3)

// How an item sits in a given character's hand.
class HoldSettings : public Platform::Behaviour {
public:
    struct SettingsBase {
        float heightOffset = 0.0f;  // times the height of the item's collider bounds, added to y
        Platform::Vec2 position{0.0f};
        float rotation = 0.0f;  // degrees about z; 0 leaves the rotation alone
        float depth = 0.0f;     // added to the local z
        float scale = 0.0f;     // uniform scale when greater than 0
        bool mirrorX = false;
        void Describe(Platform::Fields& f);
    };
    struct SettingsOverride : SettingsBase {
        EHoldSide side = EHoldSide::Left;
        void Describe(Platform::Fields& f);
    };
    struct Settings : SettingsBase {
        std::string filter;  // a part of the character's name; lower-cased when created
        std::vector<SettingsOverride> overrides;
        void Describe(Platform::Fields& f);
    };

    // In priority order: the first row whose filter occurs in the character's name applies.
    std::vector<Settings> settings;

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Applies the first matching row and then its first override for `side`; every bird also
    // sits 0.1 further right in local x.
    void Apply(Platform::Transform& obj, const std::string& targetName, int side) const;
    static void Apply(Platform::Transform& obj, const SettingsBase& setting);
};

}  // namespace Zelvo::Core

namespace Zelvo::Game {

// Names a sprite-group variant (postfix of the holding look) for one item.
class ItemHoldableVisuals : public Platform::Behaviour {
public:
    std::string showGroupPostfix;
    void Describe(Platform::Fields& f) override;
    const std::string& GetShowGroupPostifx() const { return showGroupPostfix; }
};

class ItemHoldable : public Platform::Behaviour, public IDropable<EHand>, public Core::IInputTarget {
public:
    // The selection-callback priority of holdables: after food, before returning to a place.
    static constexpr int kSelectPriority = 2;

    // The hand target that holds the item now (set when the drop completes).
    Platform::Handle<Platform::Behaviour> dropTarget;
    // The hand target that took the item and attaches it a frame later; the hand holds it already.
    Platform::Handle<Platform::Behaviour> pendingTarget;
    // Asked first on release; true means something else handles the release and no drop is tried.
    std::function<bool()> onOverrideDrop;
    // (isAdded, isReplaced, the target's scene object): told when the item enters a hand
    // (true, false, target) or leaves it (false, isReplaced, target).
    Platform::Event<bool, bool, Platform::SceneObject*> onDropUpdate;
    EHand targets = EHand::Any;
    EHand showHand = EHand::Any;
    bool clearBothHands = false;
    bool useTopHand = false;
    bool triggersDrink = false;
    bool drinkIsSoup = false;
    Platform::Handle<Platform::SceneObject> smallObject;
    Platform::Handle<Platform::SceneObject> largeObject;
    Platform::Handle<Core::SpriteSwap> spriteSwap;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Destroyed() override;

    // ---- IDropable<EHand>
    EHand type() const override { return targets; }
    bool checkCharacters() const override { return true; }
    bool AllowDrop(DropTarget<EHand>&) override { return true; }
    // Completes a drop; `data` holds the EHand of the hand(s) used.
    void DroppedInTarget(DropTarget<EHand>& target, const std::any& data) override;

    // Lets go of the item: it falls from the hand. Only while it has a drop target.
    void RemovedFromTarget(bool isReplaced);
    // With both looks set: the large one when showLarge, the small one otherwise.
    void ShowObject(bool showLarge);
    EHand GetShowHand() const { return showHand; }
    bool GetUseTopHand() const { return useTopHand; }
    bool ClearBothHands() const { return clearBothHands; }
    void SetTriggersDrink(bool enable) { triggersDrink = enable; }
    bool IsHeld() const { return dropTarget.Get() != nullptr; }
    DropTarget<EHand>* GetDropTarget() const;

    Platform::Collider2D* collider() const { return collider_.Get(); }
    Core::HoldSettings* settings() const { return settings_.Get(); }
    Core::PhysicsObject* physicsObject() const { return physicsObject_.Get(); }

    // ---- IInputTarget
    void OnTouchDown() override;
    void OnTouchUp() override {}

    // The selection callback (priority 2): out of the hand on select; on release, a drop.
    bool OnSelectChange(bool isSelected);

private:
    Platform::Handle<Platform::Collider2D> collider_;
    Platform::Handle<Core::HoldSettings> settings_;
    Platform::Handle<Core::PhysicsObject> physicsObject_;
    Platform::Handle<Platform::Behaviour> selectable_;
};

}  // namespace Zelvo::Game
