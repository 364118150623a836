// Clothing: slots that exclude each other, looks that hide head, eyes or ears, the empty look,
// per-character variants, and the removal area stripping a character at rest.

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "items/ItemClothing.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using Zelvo::Testing::TestWorld;

namespace {

// Dresses one wolf, loaded from JSON, and checks what it wears and which of its parts show. Wear
// puts a garment on a fresh rack object, hands it straight to the wolf's drop target and steps the
// world; the tests then read the slots through Worn and the parts through Shown. The fixture keeps
// the same wolf for a whole test, so every Wear builds on the outcome of the one before. The
// removal test also calls the area's enter and leave methods by hand, which fixes their order
// against the steps.
std::string Slot(const std::string& name, const std::string& category, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "components": [{"type": "SpriteRenderer"},
        {"type": "SpriteResolver", "category": ")" + category + R"(", "label": "None"})" + more + "]}";
}

// Wolf with a slot per clothing type; the head slot's settings hide the head for Hat_Top only and
// the ears for every look; the head slot takes "_Wolf" variants.
const std::string kWolf = R"({"name": "Wolf", "components": [{"type": "ItemClothingDropTarget", "mappings": [
      {"type": "Head", "postfix": "Wolf", "resolver": {"ref": "HeadSlot"}},
      {"type": "Face", "resolver": {"ref": "FaceSlot"}},
      {"type": "Body", "postfix": "Wolf", "resolver": {"ref": "BodySlot"}},
      {"type": "BodyFront", "resolver": {"ref": "FrontSlot"}}],
    "head": {"ref": "HeadPart"}, "eyes": {"ref": "Eyes"}, "ears": {"ref": "Ears"}}],
  "children": [)" + Slot("HeadSlot", "clothing_head", R"(, {"type": "ClothingSettings", "hideHead": true, "filterOnly": ["Hat_Top"]})") +
                            "," + Slot("FaceSlot", "clothing_face") + "," + Slot("BodySlot", "clothing_body") + "," +
                            Slot("FrontSlot", "clothing_bodyfront") + R"(,
    {"name": "HeadPart", "id": "HeadPart"}, {"name": "Eyes", "id": "Eyes"}, {"name": "Ears", "id": "Ears"}]})";

struct Clothing : ::testing::Test {
    TestWorld w;
    ItemClothingDropTarget* wolf = nullptr;
    Clothing() {
        w.Load(kWolf);
        wolf = &w.Get<ItemClothingDropTarget>("Wolf");
    }
    // The look is given by the rack's resolver, so category and label must be set before
    // HandleDrop. Slot and category are separate arguments that callers keep in agreement, as Head
    // with clothing_head. A refused drop fails the test here, which is why the unmapped slot is
    // tested without this helper.
    void Wear(EClothing slot, const std::string& category, const std::string& label) {
        SceneObject& o = w.Create("Rack_" + label);
        o.AddComponent<SpriteRenderer>();
        o.AddComponent<SpriteResolver>()->SetCategoryAndLabel(category, label);
        auto* item = o.AddComponent<ItemClothing>();
        item->clothingType = slot;
        EXPECT_TRUE(wolf->HandleDrop(o, *item));
        w.Step();
    }
    // Reads the part's own active flag, and has to find parts that are switched off as well.
    bool Shown(const char* part) { return w.Object(std::string("Wolf/") + part).activeSelf(); }
};

}  // namespace

TEST_F(Clothing, ExcludingSlotsTakeEachOtherOffAndTheEmptyLookEmptiesASlot) {
    int updates = 0, attached = 0;
    wolf->OnClothUpdate.AddListener([&] { ++updates; });
    ItemClothingDropTarget::OnAttached(w.world).AddListener([&] { ++attached; });

    Wear(EClothing::BodyFront, "clothing_bodyfront", "Dress_Pink");
    EXPECT_EQ(wolf->Worn(EClothing::BodyFront), "Dress_Pink");
    Wear(EClothing::Body, "clothing_body", "Shirt_Stripes");
    EXPECT_EQ(wolf->Worn(EClothing::Body), "Shirt_Stripes");
    // Nothing was dropped on BodyFront since the dress: putting the shirt on Body is what emptied
    // it.
    EXPECT_EQ(wolf->Worn(EClothing::BodyFront), "None");
    Wear(EClothing::Face, "clothing_face", "Glasses_Round");
    EXPECT_EQ(wolf->Worn(EClothing::Body), "Shirt_Stripes") << "glasses exclude nothing";
    EXPECT_TRUE(wolf->HasAny());
    // Dress, shirt and glasses make three drops and three calls on both events. The shirt changed
    // two slots, yet taking the dress off adds no call of its own.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(attached, 3);

    Wear(EClothing::Face, "clothing_face", "None");
    EXPECT_EQ(wolf->Worn(EClothing::Face), "None");
    // The shirt is still on Body at this point, so ClearAll has something to take off.
    wolf->ClearAll();
    w.Step();
    EXPECT_FALSE(wolf->HasAny());
}

TEST_F(Clothing, ALookInTheFilterHidesTheHeadAndOthersOnlyTheEars) {
    // The slot's settings name just hideHead, yet eyes and ears go with the head. The filter lists
    // Hat_Top while the slot ends up wearing Hat_Top_Wolf, so the match must also hold for a look
    // that was swapped for its variant.
    Wear(EClothing::Head, "clothing_head", "Hat_Top");
    EXPECT_FALSE(Shown("HeadPart"));
    EXPECT_FALSE(Shown("Eyes"));
    EXPECT_FALSE(Shown("Ears"));
    // Not listed: the hide-head setting does not apply, so head, eyes and ears show again.
    Wear(EClothing::Head, "clothing_head", "Hat_Cap");
    EXPECT_TRUE(Shown("HeadPart"));
    EXPECT_TRUE(Shown("Eyes"));
    EXPECT_TRUE(Shown("Ears"));

    auto& settings = w.Get<Zelvo::Core::ClothingSettings>("Wolf/HeadSlot");
    settings.hideHead = false;
    settings.hideEars = true;
    // With the list emptied, the settings reach Hat_Cap, which the list had left out before. The
    // same cap is then worn again, because the changed settings are read when a look is put on.
    settings.filterOnly.clear();
    Wear(EClothing::Head, "clothing_head", "Hat_Cap");
    EXPECT_TRUE(Shown("HeadPart"));
    EXPECT_TRUE(Shown("Eyes"));
    EXPECT_FALSE(Shown("Ears"));
    // The empty look makes no settings active.
    Wear(EClothing::Head, "clothing_head", "None");
    EXPECT_TRUE(Shown("Ears"));
}

TEST_F(Clothing, ASlotPostfixPicksTheCharactersVariantWhenTheLibraryHasIt) {
    Wear(EClothing::Head, "clothing_head", "Hat_Top");
    // The mapping's postfix is joined with an underscore: Hat_Top and Wolf give Hat_Top_Wolf. Body
    // has the same postfix, but Shirt_Stripes keeps its plain name in the other tests, like the
    // cap below.
    EXPECT_EQ(wolf->Worn(EClothing::Head), "Hat_Top_Wolf");
    Wear(EClothing::Head, "clothing_head", "Hat_Cap");
    EXPECT_EQ(wolf->Worn(EClothing::Head), "Hat_Cap") << "no wolf variant of the cap";
}

TEST_F(Clothing, ASlotWithoutMappingIsRefusedAndReported) {
    LogCapture log;
    SceneObject& o = w.Create("Scarf");
    auto* item = o.AddComponent<ItemClothing>();
    item->clothingType = EClothing::Neck;
    // kWolf maps Head, Face, Body and BodyFront, so Neck finds no slot. The scarf carries no
    // sprite components; the refusal does not depend on them.
    EXPECT_FALSE(wolf->HandleDrop(o, *item));
    EXPECT_TRUE(log.Has(LogLevel::Error, "No clothing slot Neck on: Wolf"));
}

TEST_F(Clothing, ARemovalAreaStripsACharacterOnlyOnceItHasComeToRest) {
    SceneObject& wolfObject = w.Object("Wolf");
    auto* wolfBox = wolfObject.AddComponent<BoxCollider2D>();
    wolfObject.AddComponent<Rigidbody2D>();
    auto* wolfBody = wolfObject.AddComponent<Zelvo::Core::PhysicsObject>();
    // The ball gets the same physics components as the wolf but no clothing target, so that alone
    // decides whether the area takes notice of it.
    SceneObject& ball = w.Create("Ball");
    auto* ballBox = ball.AddComponent<BoxCollider2D>();
    ball.AddComponent<Rigidbody2D>();
    auto* ballBody = ball.AddComponent<Zelvo::Core::PhysicsObject>();
    auto* area = w.Create("Shower").AddComponent<ClothingRemoval>();
    w.Step();

    struct Case {
        const char* name;
        bool leaves;       // the wolf leaves the area before it rests
        bool ballLeaves;   // something else leaves meanwhile
        bool stripped;
    };
    // All cases share one wolf and one area. Each starts by dressing and waking the wolf again,
    // and relies on the previous case having left the area's physicsObject empty. In the first
    // case the ball never leaves, so it enters a second time in the next.
    for (Case c : {Case{"rests inside", false, false, true}, Case{"others leaving change nothing", false, true, true},
                   Case{"left while still moving", true, false, false}}) {
        SCOPED_TRACE(c.name);
        Wear(EClothing::Body, "clothing_body", "Shirt_Stripes");
        wolfBody->isSleeping = false;
        // The ball is already at rest when it enters, so being in motion cannot be the reason it
        // is passed over.
        ballBody->isSleeping = true;
        area->TriggerEnter(*ballBox);
        EXPECT_EQ(area->physicsObject.Get(), nullptr) << "not a character";
        area->TriggerEnter(*wolfBox);
        w.Step(3);
        EXPECT_EQ(wolfObject.GetComponent<ItemClothingDropTarget>()->Worn(EClothing::Body), "Shirt_Stripes")
            << "carried or falling: still dressed";
        if (c.ballLeaves) area->TriggerLeave(*ballBox);
        // The leave comes before the wolf falls asleep; in the third case the area has let go of
        // it by then, and the shirt stays on.
        if (c.leaves) area->TriggerLeave(*wolfBox);
        wolfBody->isSleeping = true;
        w.Step(2);
        EXPECT_EQ(wolf->Worn(EClothing::Body), c.stripped ? "None" : "Shirt_Stripes");
        EXPECT_EQ(area->physicsObject.Get(), nullptr) << "forgotten once stripped or gone";
    }
}
