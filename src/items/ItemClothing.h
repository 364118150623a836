#pragma once
// Dressing characters. A rack item (ItemClothing) never moves onto the character: dropped on one,
// its look (the label of its sprite resolver) is copied into the character's resolver for the
// item's slot, and the item jumps straight back to its rack. ClothingSettings on a slot says which
// looks hide the head, eyes or ears; a ClothingRemoval area strips a character that comes to rest
// in it. The empty look is the label "None".

#include <map>
#include <string>
#include <vector>

#include "characters/ICharacterClothing.h"
#include "input/DraggableTransform.h"
#include "items/DropTarget.h"
#include "physics/PhysicsObject.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Game {

// The clothing slot.
ZELVO_ENUM(EClothing, int, Head = 0, Face = 1, Neck = 2, Body = 3, BodyFront = 4)

inline constexpr const char* kNoClothing = "None";

}  // namespace Zelvo::Game

namespace Zelvo::Core {

// On a slot resolver's object: which of the looks worn in that slot hide parts of the character.
class ClothingSettings : public Platform::Behaviour {
public:
    bool hideHead = false;  // hides head, eyes and ears
    bool hideEars = false;
    std::vector<std::string> filterOnly;  // the looks this applies to; empty: every look
    std::string activeLabel;              // the look now worn in this slot

    void Describe(Platform::Fields& f) override;
    bool IsInFilter(const std::string& label) const;
    bool GetHideHead(const std::string& label) const { return hideHead && IsInFilter(label); }
    bool GetHideEars(const std::string& label) const { return (hideHead || hideEars) && IsInFilter(label); }
};

}  // namespace Zelvo::Core

namespace Zelvo::Game {

class ItemClothing : public Core::SelectableItem, public IDropable<EClothing> {
public:
    EClothing clothingType = EClothing::Body;
    Platform::Handle<Platform::Transform> homeParent;  // the parent when created

    void Describe(Platform::Fields& f) override;
    void Created() override;

    EClothing type() const override { return clothingType; }
    bool checkCharacters() const override { return true; }
    bool AllowDrop(DropTarget<EClothing>&) override { return true; }
    void DroppedInTarget(DropTarget<EClothing>&, const std::any&) override {}
    // The look this item puts on: its resolver's label ("None" without a resolver).
    std::string Label() const;

    void OnTouch() override;
    void OnTouchLeave(bool wasTouching) override;
};

class ItemClothingDropTarget : public DropTarget<EClothing>, public ICharacterClothing {
public:
    struct ItemMapping {
        EClothing type = EClothing::Head;
        std::string postfix;  // per-character variant: label + "_" + postfix when the library has it
        Platform::Handle<Platform::SpriteResolver> resolver;
        void Describe(Platform::Fields& f);
    };
    struct ItemContent {
        Platform::Handle<Platform::SpriteResolver> resolver;
        Platform::Handle<Platform::SpriteSkin> skin;
        std::string postfix;
    };

    // Slots that exclude each other.
    std::vector<std::vector<EClothing>> clearGroups;
    // Told after this character was dressed.
    Platform::Event<> OnClothUpdate;
    std::vector<ItemMapping> mappings;  // read once when created
    Platform::Handle<Platform::SceneObject> head;
    Platform::Handle<Platform::SceneObject> eyes;
    Platform::Handle<Platform::SceneObject> ears;
    std::map<EClothing, ItemContent> itemContents;
    std::map<EClothing, Platform::Handle<Core::ClothingSettings>> activeSettings;

    // Told after any character of the world was dressed.
    static Platform::Event<>& OnAttached(Platform::World& world);

    void Describe(Platform::Fields& f) override;
    void Created() override;

    // Dresses the character in the item's look; true (a slot without a mapping logs an error and
    // answers false, so the item goes back to its rack as if dropped beside the character).
    bool HandleDrop(Platform::SceneObject& go, IDropable<EClothing>& dropable) override;
    // Undresses the slots that exclude `type`.
    void ClearGroup(EClothing type);
    void ClearAll();
    // Whether any slot shows a look other than "None".
    bool HasAny() const;
    void UpdateItem(EClothing slot, const std::string& label);
    void UpdateSettings();
    void ResetSettings();
    // The label the slot's resolver shows now (empty without a mapping).
    std::string Worn(EClothing slot) const;

    // ---- ICharacterClothing: the character on this object admires itself on each update.
    Platform::Event<>& GetClothUpdateHook() override { return OnClothUpdate; }

private:
    Platform::Routine UpdateItemRoutine(EClothing slot, std::string label);
};

// Strips every piece of clothing from a character that comes to rest inside its trigger area.
class ClothingRemoval : public Platform::Behaviour {
public:
    Platform::Handle<Core::PhysicsObject> physicsObject;  // the character inside, or none

    void TriggerEnter(Platform::Collider2D& other) override;
    void TriggerLeave(Platform::Collider2D& other) override;
    void EveryFrame() override;
};

}  // namespace Zelvo::Game
