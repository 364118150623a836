/*
 * Lets food be picked up and, on release, offered to an eater. The selection callback passes the
 * item to the drop manager, which asks AllowDrop about each candidate; the chosen target completes
 * the drop through OnDrop, and that calls DroppedInTarget to feed the eater and dispose of the
 * item.
 */
#include "items/FoodItem.h"

#include "characters/Character.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/SceneObjectExtensions.h"
#include "items/AudioFoodPlayer.h"
#include "items/DropManager.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;
using Core::SceneObjectExtensions::GetNonComponent;

void FoodItem::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("foodType", foodType, EFoodType::Cruncy);
    f("eatenAction", eatenAction, EFoodEatenAction::Destroy);
    f("repeat", repeat, 3);
    f("delayRange", delayRange, Vec2(0.35f, 0.5f));
    f("emitSettings", emitSettings);
    f("appleHaxx", appleHaxx, false);
}

void FoodItem::Created() {
    collider.Reset(GetComponent<Collider2D>());
    selectable_.Reset(GetComponent<Core::SelectableContent>());
    if (auto* s = selectable_.Get())
        s->RegisterOnSelectCallback([this](bool down) { return OnSelectChange(down); }, kSelectPriority);
    else
        Log::Warning("FoodItem without a selectable can't be picked up: " + sceneObject().Path());
}

void FoodItem::Disabled() { appleHaxx = false; }

void FoodItem::Destroyed() {
    if (auto* s = selectable_.Get()) s->UnregisterOnSelectCallback(kSelectPriority);
}

// A Behaviour is tracked by handle as well as by pointer. Other callbacks are held as a bare
// pointer, so their owner must clear them with null before they are destroyed.
void FoodItem::SetCallbacks(IFoodItemCallbacks* callbacks) {
    callbacks_ = callbacks;
    auto* b = dynamic_cast<Behaviour*>(callbacks);
    callbacksIsBehaviour_ = b != nullptr;
    callbacksOwner_.Reset(b);
}

IFoodItemCallbacks* FoodItem::GetCallbacks() const {
    // An empty handle alone is ambiguous; the flag tells a behaviour that has gone from callbacks
    // that never were one.
    if (callbacksIsBehaviour_ && !callbacksOwner_) return nullptr;
    return callbacks_;
}

bool FoodItem::OnSelectChange(bool isTouchDown) {
    if (isTouchDown) {
        if (foodType == EFoodType::Apple && !appleHaxx) {
            AudioFoodPlayer::PlaySelect(EFoodType::Apple);
            appleHaxx = true;
        }
        return false;
    }
    return DropManager::HandleDrop<EFoodGroup>(sceneObject(), *this);
}

// The mouth test also applies to a character found directly under the finger. Eaters that aren't
// characters need no overlap, while a character lacking a mouth collider is refused.
bool FoodItem::AllowDrop(DropTarget<EFoodGroup>& target) {
    SceneObject& at = target.sceneObject();
    IEater* eater = GetNonComponent<IEater>(at);
    // A target without an eater could not eat what it takes.
    if (!eater || !eater->GetCanEat()) return false;
    Character* character = at.GetComponent<Character>();
    if (!character) return true;
    Collider2D* mouth = character->GetMouthCollider();
    Collider2D* own = collider.Get();
    if (!mouth || !own) return false;
    return ExtensionMethods::Intersects2D(mouth->bounds(), own->bounds(), false);
}

// The eater is fed first, while the item is still active. Since OnDrop calls this before its
// listeners, they hear of the food after it was hidden, handed over or passed to Destroy.
void FoodItem::DroppedInTarget(DropTarget<EFoodGroup>& target, const std::any& /*data*/) {
    if (IEater* eater = GetNonComponent<IEater>(target.sceneObject()))
        eater->Eat(foodType, emitSettings, repeat, delayRange);
    switch (eatenAction) {
        case EFoodEatenAction::Hide: sceneObject().SetActive(false); break;
        case EFoodEatenAction::Destroy: world().Destroy(sceneObject()); break;
        case EFoodEatenAction::Callback:
            if (IFoodItemCallbacks* c = GetCallbacks()) c->OnEaten(*this);
            break;
    }
}

bool FoodDropTarget::HandleDrop(SceneObject& go, IDropable<EFoodGroup>& dropable) {
    OnDrop(go, dropable, {});
    return true;
}

ZELVO_REGISTER(FoodItem)
ZELVO_REGISTER(FoodDropTarget)

}  // namespace Zelvo::Game
