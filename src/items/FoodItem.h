#pragma once
// Food that is eaten by dropping it on an eater's mouth.
//
// FoodItem sits beside a selectable (its pick-up and drop) and answers the selectable's callback
// of priority 1: on release it asks the drop manager for a food target. A target is taken when
// its eater can eat and, on a character, the food's collider overlaps the character's mouth
// collider. The eater eats (Eat with the food's type, crumbs, repeat and bite delays), then the
// item is destroyed, hidden or handed to its callbacks, as eatenAction says. An apple makes its
// pick-up sound on its first touch after being enabled.
//
//   {"type": "FoodItem", "foodType": "Apple", "eatenAction": "Destroy", "repeat": 3,
//    "delayRange": [0.35, 0.5], "emitSettings": {"minCount": 2, "maxCount": 5, "color": "#e23b3b",
//    "size": [0.15, 0.15, 0.15]}}
//
// FoodDropTarget marks an eater's scene object (with a behaviour implementing IEater on it).

#include "input/SelectableContent.h"
#include "items/DropTarget.h"
#include "items/FoodTypes.h"

namespace Zelvo::Game {

class FoodItem : public Platform::Behaviour, public IDropable<EFoodGroup> {
public:
    static constexpr int kSelectPriority = 1;

    EFoodType foodType = EFoodType::Cruncy;
    EFoodEatenAction eatenAction = EFoodEatenAction::Destroy;
    int repeat = 3;
    Platform::Vec2 delayRange{0.35f, 0.5f};
    FoodEmitSettings emitSettings;
    Platform::Handle<Platform::Collider2D> collider;  // its own, found when created
    // The apple's pick-up sound has played since the item was last enabled.
    bool appleHaxx = false;

    void Describe(Platform::Fields& f) override;
    void Created() override;
    void Disabled() override;
    void Destroyed() override;

    // Told when eaten with the Callback action. A behaviour that implements it is held by handle,
    // so one that goes away is simply not told; null clears it.
    void SetCallbacks(IFoodItemCallbacks* callbacks);
    IFoodItemCallbacks* GetCallbacks() const;

    // The selection callback: false on touch down; on release whether a target took the food.
    bool OnSelectChange(bool isTouchDown);

    // ---- IDropable<EFoodGroup>
    EFoodGroup type() const override { return EFoodGroup::Unused; }
    bool checkCharacters() const override { return true; }
    bool AllowDrop(DropTarget<EFoodGroup>& target) override;
    void DroppedInTarget(DropTarget<EFoodGroup>& target, const std::any& data) override;

private:
    Platform::Handle<Core::SelectableContent> selectable_;
    IFoodItemCallbacks* callbacks_ = nullptr;
    Platform::Handle<Platform::Behaviour> callbacksOwner_;  // set when the callbacks are a behaviour
    bool callbacksIsBehaviour_ = false;
};

// The place food is dropped into: completes every drop at once.
class FoodDropTarget : public DropTarget<EFoodGroup> {
public:
    bool HandleDrop(Platform::SceneObject& go, IDropable<EFoodGroup>& dropable) override;
};

}  // namespace Zelvo::Game
