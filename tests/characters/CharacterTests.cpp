// The character: identity from its name, body parts by name, animation requests, idle reactions,
// the pick-up routine, letting go, landing and FreeOurself; and a journey with a touch script. Most tests use the real character
// templates (content/templates/characters) standing in a small room.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "audio/AudioPlayer.h"
#include "characters/Character.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "foundation/EnumEx.h"
#include "items/AudioFoodPlayer.h"
#include "items/FoodItem.h"
#include "items/ItemClothing.h"
#include "items/ItemHoldableDropTarget.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "sprites/SpriteSwitcher2.h"

namespace Zelvo::Testing {
namespace {

using Game::Character;
using Game::ECharacter;
using Game::ECharacterAnimation;
using Game::ECharacterNode;
using A = ECharacterAnimation;

// Gives one JSON object with no comma around it, so a caller splices it into an "objects" list and
// adds the comma itself. The trigger box is 20 by 1 around (0, 0.5), so it covers x from -10 to 10
// and y from 0 to 1.
std::string RoomJson() {
    return R"({"name": "Room", "transform": {"position": [0, 0.5, 0]},
               "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [20, 1]}, {"type": "PhysicsRoom"}]})";
}

// A room, an effect player that knows the grab sound, and one character from its template.
struct CharacterWorld {
    // The world owns every object here; c is a plain pointer into it, good until the world goes or
    // the character is destroyed.
    TestWorld w;
    Character* c = nullptr;

    // The name is used twice: "Wolf" loads templates/characters/Wolf.json and then looks up
    // "WolfContainer/Wolf", so template file, container and child must agree on it. The extra text
    // lands raw after the transform, so it has to bring its own leading comma.
    explicit CharacterWorld(const std::string& name = "Wolf", const std::string& extra = "") {
        Physics2D::LoadContentSettings();
        // Both clips are registered before the scene is loaded, since the AudioPlayer below lists
        // them by name.
        AudioClips::Add(AudioClip::Tone("CharacterGrab", 0.5f, 440, 8000), w.world);
        AudioClips::Add(AudioClip::Tone("ItemHeadOn", 0.2f, 660, 8000), w.world);
        w.Load(R"({"objects": [)" + RoomJson() + R"(,
            {"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "src"}, "clips": ["CharacterGrab", "ItemHeadOn"]}],
             "children": [{"name": "Source", "id": "src", "components": [{"type": "AudioSource"}]}]},
            {"template": "templates/characters/)" + name + R"(.json", "transform": {"position": [1, 0.5, 0]})" + extra +
               "}]}");
        // Two frames run before the lookup, so a test starts with a character that has been
        // through its creation steps.
        w.Step(2);
        c = &w.Get<Character>(name + "Container/" + name);
    }
    // An item in the left hand of the template's hand target, its collider on or off: what the
    // character asks of its hands shows on that collider.
    Collider2D& HoldInLeftHand(bool colliderOn) {
        // The item is put straight into the hand's slot instead of being dropped on it, so no drop
        // handling takes part. The collider's state is set last, and the cup stands at (6, 3),
        // away from the character at (1, 0.5).
        SceneObject& o = w.Create("Cup");
        o.transform().setPosition({6, 3, 0});
        auto* collider = o.AddComponent<BoxCollider2D>();
        auto* item = o.AddComponent<Game::ItemHoldable>();
        Hands().leftHand.item.Reset(item);
        collider->setEnabled(colliderOn);
        return *collider;
    }
    Game::ItemHoldableDropTarget& Hands() { return *c->sceneObject().GetComponent<Game::ItemHoldableDropTarget>(); }
    // Asks whether the player has any source at all, not which clip it plays. It answers for the
    // grab sound as long as the test has made no other sound before; with no AudioPlayer in the
    // scene it is false.
    bool GrabSoundPlayed() {
        auto* player = Core::AudioPlayer::instance();
        return player && player->SourceCount() > 0;
    }
};

TEST(Character, EachTemplateTakesItsIdentityFromItsNameAndFindsEveryBodyPart) {
    const std::pair<const char*, ECharacter> cases[] = {
        {"Bird1", ECharacter::Bird1}, {"Bird2", ECharacter::Bird2}, {"Bird3", ECharacter::Bird3},
        {"Wolf", ECharacter::Wolf}, {"Pig", ECharacter::Pig}};
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(name);
        // A new world for each name, gone at the end of the round. The check on the registered
        // characters further down relies on this: it expects exactly one entry, this round's
        // character.
        CharacterWorld cw(name);
        Character& c = *cw.c;
        EXPECT_EQ(c.type, type);
        EXPECT_TRUE(c.canEat);
        EXPECT_TRUE(c.IsCharacter());
        EXPECT_TRUE(c.IsFree());
        EXPECT_EQ(c.container.Get(), c.transform().parent());
        ASSERT_NE(c.GetContainer(), nullptr);
        EXPECT_EQ(c.GetContainer()->character.Get(), &c.sceneObject()) << "the container knows its character";
        // Walks the enum instead of a fixed list, so a value added to ECharacterNode needs a
        // matching part in all five templates before this passes.
        for (auto node : EnumEx::GetValues<ECharacterNode>()) {
            if (node == ECharacterNode::None) continue;
            // Has to be an ASSERT: GetNode throws for a missing part, which would end the test
            // without naming the node.
            ASSERT_TRUE(c.HasNode(node)) << EnumTableFor<ECharacterNode>().NameOf(static_cast<int>(node));
            EXPECT_EQ(c.GetNode(node).name(), EnumTableFor<ECharacterNode>().NameOf(static_cast<int>(node)));
        }
        ASSERT_NE(c.GetCollider(), nullptr);
        EXPECT_EQ(c.GetCenter(), c.GetCollider()->bounds().center);
        ASSERT_NE(c.GetMouthCollider(), nullptr);
        EXPECT_TRUE(c.GetMouthCollider()->isTrigger());
        EXPECT_GT(c.GetMouthCollider()->bounds().center.y, c.GetCenter().y) << "the mouth is in the upper half";
        EXPECT_TRUE(c.IsAnimationPlaying(A::Default)) << "the animator starts in Default";
        EXPECT_EQ(Core::CharacterManager::Characters(), std::vector<Game::ICharacter*>{&c}) << "registered";
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(cw.w.log.Problems().empty()) << cw.w.log.Problems().front();
    }
}

// Each character says an admiring sound of its own (from the content's recipes), and its deck of
// admiring reactions sometimes asks for it.
TEST(Character, EachCharacterAdmiresWithASoundOfItsOwn) {
    // Lives outside the loop and gathers one clip name per character; a shared name would collapse
    // in the set and leave fewer than five.
    std::set<std::string> sounds;
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"}) {
        SCOPED_TRACE(name);
        CharacterWorld cw(name);
        Character& c = *cw.c;
        // Exactly one clip is expected, which also makes the front() below valid.
        ASSERT_EQ(c.admireAudioQueue.DataCount(), 1);
        const AudioClipRef clip = c.admireAudioQueue.Data().front();
        ASSERT_TRUE(clip) << "the clip is in content/audio";
        EXPECT_GT(clip->length(), 0.2f);
        sounds.insert(clip->name());
        bool asksForSound = false;
        // EAdmire values are tested as bit flags, so a reaction that combines Sound with something
        // else counts too. One such entry in the deck is enough.
        for (Game::EAdmire a : c.admireQueue) asksForSound |= (static_cast<int>(a) & static_cast<int>(Game::EAdmire::Sound)) != 0;
        EXPECT_TRUE(asksForSound);
        EXPECT_TRUE(cw.w.log.Problems().empty()) << cw.w.log.Problems().front();
    }
    EXPECT_EQ(sounds.size(), 5u) << "no two characters share one";
}

// What every template carries for eating, holding, dressing and sitting: the mouth target with its
// crumbs and yum source, the hand target on the hand nodes with its holding looks and the arms
// layer, the clothing target with an empty resolver per slot and the head/eyes/ears links, and
// the seats' "Sitting" group; every look that a group or slot can show is in the sprite library.
TEST(Character, EachTemplateIsWiredForEatingHoldingDressingAndSitting) {
    using Game::EClothing;
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"}) {
        SCOPED_TRACE(name);
        CharacterWorld cw(name);
        Character& c = *cw.c;
        SceneObject& go = c.sceneObject();
        auto& sprites = SpriteLibrary::Of(cw.w.world);
        // For "Wolf" this is "WolfContainer/Wolf", the prefix for the full paths looked up below.
        const std::string base = std::string(name) + "Container/" + name;

        ASSERT_NE(go.GetComponent<Game::FoodDropTarget>(), nullptr);
        ASSERT_NE(c.eatParticles.Get(), nullptr);
        EXPECT_FALSE(c.eatParticles->main.loop);
        ASSERT_NE(c.yumAudio.Get(), nullptr);

        auto* hands = go.GetComponent<Game::ItemHoldableDropTarget>();
        ASSERT_NE(hands, nullptr);
        EXPECT_EQ(hands->handNodeLeft.Get(), &c.GetNode(ECharacterNode::HandLeft));
        EXPECT_EQ(hands->handNodeRight.Get(), &c.GetNode(ECharacterNode::HandRight));
        EXPECT_EQ(hands->animator.Get(), c.animator.Get());
        EXPECT_TRUE(c.animator->HasParameter("Blend"));
        // The layer index must be in range before the states on that layer are asked for, hence
        // the ASSERT.
        ASSERT_GT(c.animator->LayerCount(), hands->animatorLayer);
        EXPECT_TRUE(c.animator->HasState(hands->animatorLayer, AnimatorStateHash("HoldItem")));
        EXPECT_TRUE(c.animator->HasState(hands->animatorLayer, AnimatorStateHash("None")));
        auto* switcher = go.GetComponent<Core::SpriteSwitcher2>();
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(hands->spriteSwitcher2.Get(), switcher);
        ASSERT_TRUE(switcher->IsSetUp());
        std::set<std::string> groups;
        // Follows each group the way the switcher would: part name to control, control to
        // resolver, then the default label with the group's postfix to a sprite. A misspelled part
        // or a missing picture shows up here with the group's name instead of as a blank limb in
        // play.
        for (const auto& g : switcher->groupsArray) {
            groups.insert(g.identifier);
            for (const auto& part : g.contents) {
                const auto* control = switcher->Control(part.name);
                ASSERT_NE(control, nullptr) << g.identifier << " names " << part.name;
                // A disabled part shows no sprite, so it needs a control but no label in the
                // library.
                if (part.disable) continue;
                // The label is derived, not stored. The next test shows the pattern: one arm stays
                // at Bird2_Arm_Default while the other changes to Bird2_Arm_Hold.
                const std::string label = switcher->RebuildLabel(control->defaultLabel(), part.postfix);
                EXPECT_TRUE(sprites.Find(control->resolver->GetCategory(), label)) << g.identifier << ": " << label;
            }
        }
        // Two sides times three endings gives six group names: the side's plain group, the one
        // with the top-hand postfix and the one with the no-hand postfix. A hand asks for its look
        // by such a joined name, so each must exist.
        for (const std::string& side : {hands->leftShowGroup, hands->rightShowGroup})
            for (const std::string& postfix : {std::string(), hands->topHandPostfix, hands->noHandPostfix})
                EXPECT_TRUE(groups.contains(side + postfix)) << side + postfix;
        EXPECT_TRUE(groups.contains("Sitting"));

        auto* clothing = go.GetComponent<Game::ItemClothingDropTarget>();
        ASSERT_NE(clothing, nullptr);
        const std::pair<EClothing, const char*> slots[] = {
            {EClothing::Head, "Root/Body/Shoulders/Head/Hat"}, {EClothing::Face, "Root/Body/Shoulders/Head/ClothFace"},
            {EClothing::Neck, "Root/Body/Shoulders/ClothNeck"}, {EClothing::Body, "Root/Body/ClothBody"},
            {EClothing::BodyFront, "Root/Body/ClothBodyFront"}};
        for (const auto& [slot, path] : slots) {
            // Asked before the [] below, because [] on a standard map would add an empty entry for
            // a missing slot and hide the gap.
            ASSERT_TRUE(clothing->itemContents.contains(slot)) << path;
            auto* resolver = clothing->itemContents[slot].resolver.Get();
            ASSERT_NE(resolver, nullptr) << path;
            // Compares addresses, so the resolver must sit on this very object and not on another
            // with the same name.
            EXPECT_EQ(&resolver->sceneObject(), &cw.w.Object(base + "/" + path));
            // "None" is the label of an empty slot. It needs an entry in the library like any
            // other label, which the next check covers.
            EXPECT_EQ(resolver->GetLabel(), "None");
            EXPECT_TRUE(sprites.Find(resolver->GetCategory(), "None")) << path;
            EXPECT_EQ(clothing->itemContents[slot].postfix, name) << "per-character variants";
        }
        EXPECT_FALSE(clothing->HasAny());
        EXPECT_NE(cw.w.Object(base + "/Root/Body/Shoulders/Head/Hat").GetComponent<Core::ClothingSettings>(), nullptr);
        EXPECT_EQ(clothing->head.Get(), &cw.w.Object(base + "/Root/Body/Shoulders/Head/HeadShape"));
        EXPECT_EQ(clothing->eyes.Get(), &cw.w.Object(base + "/Root/Body/Shoulders/Head/Eyes"));
        EXPECT_EQ(clothing->ears.Get(), &cw.w.Object(base + "/Root/Body/Shoulders/Head/Ears"));
        EXPECT_TRUE(cw.w.log.Problems().empty()) << cw.w.log.Problems().front();
    }
}

// The wiring at work on one template: a holding look switches the arm and hand and the arms layer
// holds; a cap put on hides the ears (the crest), keeps head and eyes, and the character admires
// it; crumbs come out at the mouth.
TEST(Character, TheTemplateHoldsDressesAndEats) {
    using Game::EClothing;
    CharacterWorld cw("Bird2");
    Character& c = *cw.c;
    SceneObject& go = c.sceneObject();
    auto& hands = *go.GetComponent<Game::ItemHoldableDropTarget>();
    auto& switcher = *go.GetComponent<Core::SpriteSwitcher2>();
    const std::string head = "Bird2Container/Bird2/Root/Body/Shoulders/Head/";

    // Calls the hand's look directly, with no item in the hand, so sprites and arms layer are
    // tested apart from dropping.
    hands.UpdateVisuals(hands.rightHand, hands.rightShowGroup, hands.topHandPostfix);
    // Only requests the holding state; the arms layer reaches it during the frames that follow.
    hands.nextHash = hands.holdHash;
    cw.w.Step(2);
    EXPECT_EQ(switcher.Control("ArmRight")->resolver->GetLabel(), "Bird2_Arm_Hold");
    EXPECT_EQ(switcher.Control("HandRight")->resolver->GetLabel(), "Bird2_Hand_HoldTop");
    EXPECT_EQ(switcher.Control("ArmLeft")->resolver->GetLabel(), "Bird2_Arm_Default") << "the other arm is left alone";
    EXPECT_TRUE(c.animator->GetCurrentStateInfo(hands.animatorLayer).IsName("HoldItem"));

    int admired = 0;
    auto& clothing = *go.GetComponent<Game::ItemClothingDropTarget>();
    // Counts every clothing update from here to the end of the test, so the later check for 1 also
    // proves that the drop is not announced twice.
    clothing.OnClothUpdate.AddListener([&] { ++admired; });
    SceneObject& cap = cw.w.Create("Rack_Hat_Cap");
    cap.AddComponent<SpriteRenderer>();
    cap.AddComponent<BoxCollider2D>();
    // The category and label describe the garment; after the drop the head slot reports this same
    // label as worn.
    cap.AddComponent<SpriteResolver>()->SetCategoryAndLabel("clothing_head", "Hat_Cap");
    auto* item = cap.AddComponent<Game::ItemClothing>();
    // Chooses the slot the drop fills, and with it which parts of the head are hidden.
    item->clothingType = EClothing::Head;
    EXPECT_TRUE(clothing.HandleDrop(cap, *item));
    cw.w.Step();
    EXPECT_EQ(clothing.Worn(EClothing::Head), "Hat_Cap");
    EXPECT_FALSE(cw.w.Object(head + "Ears").activeSelf());
    EXPECT_TRUE(cw.w.Object(head + "HeadShape").activeSelf());
    EXPECT_TRUE(cw.w.Object(head + "Eyes").activeSelf());
    // Puts the character in its idle state first, since reactions start from there, then leaves a
    // second for the admiring to begin.
    c.PlayAnimation(A::Default);
    cw.w.StepSeconds(1.0f);
    EXPECT_EQ(admired, 1);
    EXPECT_FALSE(c.IsAnimationPlaying(A::Default)) << "the character admires its cap with a reaction";

    cw.w.Create("FoodAudio").AddComponent<Game::AudioFoodPlayer>();  // no sounds: the meal is silent
    c.Eat(Game::EFoodType::Apple, Game::FoodEmitSettings{}, 0, Vec2(0.5f));
    cw.w.Step();
    ASSERT_GT(c.eatParticles->particleCount(), 0);
    // The conversion to Vec2 drops z, so the crumbs need to match the mouth in x and y only.
    EXPECT_EQ(Vec2(c.eatParticles->transform().position()), Vec2(c.GetMouthCollider()->bounds().center));
    EXPECT_TRUE(cw.w.log.Problems().empty()) << cw.w.log.Problems().front();
}

TEST(Character, EveryAnimationHasAStateWhoseClipCarriesItsName) {
    CharacterWorld cw;
    for (auto a : EnumEx::GetValues<ECharacterAnimation>()) {
        if (a == A::None) continue;
        const std::string name = EnumTableFor<ECharacterAnimation>().NameOf(static_cast<int>(a));
        SCOPED_TRACE(name);
        // One character goes through all the animations without a reset between them, so each must
        // be able to start from whatever the one before left showing.
        cw.c->PlayAnimation(a);
        cw.w.Step();
        // JumpStart may already have passed into JumpFall after one frame, so either clip is
        // accepted. lastPlayedAnimation must still say JumpStart: it records what was requested,
        // not where the animator moved by itself.
        if (a == A::JumpStart) {
            EXPECT_TRUE(cw.c->IsAnimationPlaying(a) || cw.c->IsAnimationPlaying(A::JumpFall));
        } else {
            EXPECT_TRUE(cw.c->IsAnimationPlaying(a));
        }
        EXPECT_EQ(cw.c->lastPlayedAnimation, a);
    }
    EXPECT_TRUE(cw.w.log.Problems().empty()) << cw.w.log.Problems().front();
}

TEST(Character, ANameThatIsNoCharacterStopsCreationAndBadNodeNamesAreReported) {
    TestWorld w;
    // Built by hand instead of from a template, because the object's name must fail to match:
    // "Wolfy" begins like a character but is none. The parts also include a name that is no node,
    // and two that differ only in case.
    w.Load(R"({"name": "Home", "children": [{"name": "Wolfy", "components": [
                 {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "Animator"},
                 {"type": "Character", "nodeRoot": {"ref": "root"}, "visualRoot": {"ref": "body"},
                  "visualOffset": [0.5, 0.25]}],
               "children": [{"name": "Root", "id": "root", "children": [
                 {"name": "Body", "id": "body"}, {"name": "Hand_Left"}, {"name": "Tail"}, {"name": "hand_left"}]}]}]})");
    w.Step();
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get character type from: Wolfy"));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get character node from: Tail"));
    auto& c = w.Get<Character>("Home/Wolfy");
    // "Hand_Left" and "hand_left" both stand for HandLeft, so case does not matter, and the last
    // one in child order wins.
    EXPECT_EQ(c.GetNode(ECharacterNode::HandLeft).name(), "hand_left") << "a later part replaces an earlier one";
    EXPECT_EQ(c.GetNode(ECharacterNode::Root).name(), "Root");
    // Body has no position of its own in the JSON, so (0.5, 0.25) can come only from visualOffset.
    EXPECT_EQ(w.Object("Home/Wolfy/Root/Body").transform().localPosition(), Vec3(0.5f, 0.25f, 0.0f))
        << "the steps before the name take place";
    // Written out instead of using EXPECT_THROW so that the message can be checked as well as the
    // type.
    try {
        c.GetNode(ECharacterNode::Hat);
        ADD_FAILURE() << "no error for a missing part";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Failed to get transform from node: Hat");
    }
    EXPECT_TRUE(Core::CharacterManager::Characters().empty()) << "not registered";
    // Creation stopped before landing was hooked up: a landing plays nothing.
    c.onHitGround.Invoke(false);
    EXPECT_EQ(c.lastPlayedAnimation, A::None);
}

TEST(Character, PickUpRunsOneFrameAfterTheTouchEvenWhenReleasedInTheSameFrame) {
    for (bool releasedAtOnce : {false, true}) {
        SCOPED_TRACE(releasedAtOnce ? "released in the same frame" : "held");
        CharacterWorld cw("Wolf");
        Character& c = *cw.c;
        // Starts switched on, so that finding it off at the end shows the pick-up did it.
        Collider2D& held = cw.HoldInLeftHand(true);
        // Seated somewhere else first: the pick-up brings it home.
        SceneObject& seat = cw.w.Create("Seat");
        seat.transform().setPosition({3, 1, 0});
        c.transform().SetParent(&seat.transform(), true);
        // Taken after the move to the seat, as this is the place the character must keep when its
        // parent changes back.
        const Vec3 before = c.transform().position();

        c.OnTouchDown();
        if (releasedAtOnce) c.OnTouchUp();
        // The touch only schedules the pick-up. A release in the same frame finds the character
        // still seated, so it plays nothing and does not cancel what is scheduled; both rounds
        // then end alike after one step.
        EXPECT_EQ(c.lastPlayedAnimation, A::None) << "nothing yet in the frame of the touch";
        EXPECT_FALSE(cw.GrabSoundPlayed());
        EXPECT_FALSE(c.IsFree());
        cw.w.Step();
        EXPECT_TRUE(cw.GrabSoundPlayed());
        EXPECT_TRUE(c.IsFree());
        EXPECT_EQ(c.transform().position(), before) << "freed where it was";
        EXPECT_TRUE(c.IsAnimationPlaying(A::Pickup));
        EXPECT_FALSE(held.enabled()) << "the held item can't be touched while the character is carried";
    }
}

TEST(Character, LettingGoPlaysFallAboveTheFloorDefaultOnItAndNothingWhenPlaced) {
    struct Case {
        const char* what;
        float height;
        bool free;
        A expected;
        bool heldItemTouchable;
    };
    // Being free is looked at first, then the height. At 0.5 the character falls and the held item
    // stays untouchable until landing; at 0 it goes to Default and the item is given back at once;
    // when not free, the earlier Pickup simply remains.
    const Case cases[] = {
        {"above the floor", 0.5f, true, A::Fall, false},
        {"on the floor", 0.0f, true, A::Default, true},
        {"placed elsewhere", 0.5f, false, A::Pickup, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CharacterWorld cw("Pig");
        Character& c = *cw.c;
        Collider2D& held = cw.HoldInLeftHand(false);  // as while carried
        c.PlayAnimation(A::Pickup);
        // This character's home is its container, so having no parent counts as being placed
        // elsewhere. For a character without a container the same state means free.
        if (!k.free) c.transform().SetParent(nullptr, true);
        // Written by hand with no frame before the release, so the value used is this one and not
        // one worked out from the position.
        c.height = k.height;
        c.OnTouchUp();
        EXPECT_EQ(c.lastPlayedAnimation, k.expected);
        EXPECT_EQ(held.enabled(), k.heldItemTouchable);
    }
}

TEST(Character, LandingPlaysLandAndGivesTheHandsBack) {
    CharacterWorld cw("Bird2");
    Collider2D& held = cw.HoldInLeftHand(false);
    cw.c->PlayAnimation(A::Fall);
    // Raises the landing event directly, so neither a real fall nor a floor is needed.
    cw.c->onHitGround.Invoke(false);
    EXPECT_TRUE(cw.c->IsAnimationPlaying(A::Land));
    EXPECT_TRUE(held.enabled()) << "the held item is touchable again";
    cw.w.StepSeconds(1.0f);
    EXPECT_TRUE(cw.c->IsAnimationPlaying(A::Default)) << "Land leads back to Default";
    // With None as the next animation, EndFall settles on Default and records it. The animator had
    // already gone there by itself, which does not change lastPlayedAnimation.
    cw.c->EndFall(A::None);
    EXPECT_EQ(cw.c->lastPlayedAnimation, A::Default);
    cw.c->DisableHoldable();
    EXPECT_TRUE(cw.Hands().disableDropable) << "nothing more goes into the hands";
}

TEST(Character, OverrideNoneAndTheAnimatorSwitch) {
    CharacterWorld cw;
    Character& c = *cw.c;
    c.SetAnimationOverride(A::Dance_3);
    // The override stands in for Default: asking for Default shows Dance_3 and records Dance_3 as
    // last played. Wave, further down, is not replaced.
    c.PlayAnimation(A::Default);
    EXPECT_TRUE(c.IsAnimationPlaying(A::Dance_3));
    EXPECT_EQ(c.lastPlayedAnimation, A::Dance_3);
    c.ClearAnimationOverride();
    EXPECT_TRUE(c.IsAnimationPlaying(A::Default)) << "the override was showing";
    EXPECT_FALSE(c.overrideDefaultAnim.has_value());

    c.SetAnimationOverride(A::Dance_3);
    c.PlayAnimation(A::Wave);
    c.ClearAnimationOverride();
    EXPECT_TRUE(c.IsAnimationPlaying(A::Wave)) << "the override was not showing";

    c.PlayAnimation(A::None);
    EXPECT_TRUE(c.IsAnimationPlaying(A::Wave)) << "None is ignored unless forced";
    // Leaves no clip playing and sets the record back to None, so the two checks on Default below
    // differ only in their last argument.
    c.StopAnimation();
    EXPECT_FALSE(c.IsAnimationPlaying(A::Wave));
    EXPECT_TRUE(c.IsAnimationPlaying(A::Default, 0, true)) << "no clip plays: returnTrueOnNone";
    EXPECT_FALSE(c.IsAnimationPlaying(A::Default, 0, false));
    EXPECT_EQ(c.lastPlayedAnimation, A::None);

    c.DisableAnimator();
    EXPECT_FALSE(c.animator->enabled());
    // Playing an animation switches a disabled animator back on, so callers need not do it
    // themselves.
    c.PlayAnimation(A::Sit);
    EXPECT_TRUE(c.animator->enabled());
    // Set away from the normal speed of 1, so that the reset on disabling can be seen.
    c.SetPlaybackSpeed(2.0f);
    c.sceneObject().SetActive(false);
    EXPECT_FLOAT_EQ(c.animator->speed, 1.0f) << "disabling resets the playback speed";
    EXPECT_EQ(Core::CharacterManager::Characters().size(), 1u) << "an inactive character stays registered";
    // From here on c refers to a destroyed object and must not be used.
    cw.w.world.DestroyImmediate(c.sceneObject());
    EXPECT_TRUE(Core::CharacterManager::Characters().empty()) << "destroyed: unregistered";
}

TEST(Character, IdleReactionsDrawEachOfTheirAnimationsOnceAndOnlyWhileIdle) {
    using Play = void (Character::*)();
    struct Case {
        const char* what;
        Play play;
        std::set<A> animations;
    };
    // Shared by the react and cloth cases, which must draw from the same five animations.
    const std::set<A> reactions{A::HeadBob, A::HeadBob2, A::HeadBob3, A::Swag, A::SwagWave};
    const Case cases[] = {
        {"scare", &Character::PlayScareAnimation, {A::Scare_1, A::Scare_2, A::Scare_3}},
        {"react", &Character::PlayReactAnimation, reactions},
        {"cloth", &Character::PlayClothReaction, reactions},
        {"head bob", &Character::PlayHeadBobAnimation, {A::HeadBob, A::HeadBob2, A::HeadBob3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new character for each case, so its deck is untouched and the first draws make up one
        // full round.
        CharacterWorld cw;
        Character& c = *cw.c;
        std::set<A> seen;
        // Draws exactly as many times as there are animations. Three scares must give Scare_1 to
        // Scare_3 in some order; a single repeat would leave one out and the sets would differ.
        for (size_t i = 0; i < k.animations.size(); ++i) {
            // Back to idle before every draw, because the reaction just played would otherwise
            // block the next.
            c.PlayAnimation(A::Default);
            (c.*k.play)();
            EXPECT_TRUE(k.animations.contains(c.lastPlayedAnimation));
            EXPECT_TRUE(c.IsAnimationPlaying(c.lastPlayedAnimation));
            seen.insert(c.lastPlayedAnimation);
        }
        EXPECT_EQ(seen, k.animations) << "no repeats within one round";
        c.PlayAnimation(A::Pickup);
        (c.*k.play)();
        EXPECT_EQ(c.lastPlayedAnimation, A::Pickup) << "not idle: nothing happens";
    }
}

TEST(Character, FreeOurselfReturnsHomeWhereItIsAndPlaysWhatItsHeightAsks) {
    struct Case {
        const char* what;
        bool playAnimation, forceDefault;
        float height;
        A expected;
    };
    // The first flag decides whether anything plays, the second overrides the height. At 0.5 the
    // same character keeps Pickup, falls, or goes to Default depending on the flags alone.
    const Case cases[] = {
        {"without an animation", false, false, 0.5f, A::Pickup},
        {"on the floor", true, false, 0.0f, A::Default},
        {"in the air", true, false, 0.5f, A::Fall},
        {"in the air, forced Default", true, true, 0.5f, A::Default},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CharacterWorld cw("Bird3");
        Character& c = *cw.c;
        SceneObject& car = cw.w.Create("Car");
        car.transform().setPosition({-2, 2, 0});
        c.transform().SetParent(&car.transform(), true);
        const Vec3 at = c.transform().position();
        // A marker: if FreeOurself plays nothing, Pickup is still the last animation.
        c.PlayAnimation(A::Pickup);
        c.height = k.height;
        c.FreeOurself(k.playAnimation, k.forceDefault);
        EXPECT_TRUE(c.IsFree());
        EXPECT_EQ(c.transform().position(), at);
        EXPECT_EQ(c.lastPlayedAnimation, k.expected);
    }
}

// A character made at the top of the scene has no container: the scene is its home. Taken from a
// seat it still comes home there, and letting it go plays its animation.
TEST(Character, WithoutAContainerTheSceneIsHome) {
    TestWorld w;
    Physics2D::LoadContentSettings();
    // The Pig is a bare object with no template and no parent, so the container stays null.
    w.Load(R"({"objects": [)" + RoomJson() + R"(,
        {"name": "Seat", "transform": {"position": [2, 1, 0]}},
        {"name": "Pig", "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "Animator"}, {"type": "Character"}]}]})");
    w.Step(2);
    auto& c = w.Get<Character>("Pig");
    ASSERT_EQ(c.container.Get(), nullptr);
    EXPECT_TRUE(c.IsFree());
    EXPECT_EQ(c.RestingAnimation(), A::Default);

    c.transform().SetParent(&w.Object("Seat").transform(), true);
    EXPECT_FALSE(c.IsFree()) << "seated";
    c.OnTouchDown();
    w.Step();
    EXPECT_TRUE(c.IsFree()) << "the pick-up takes it off the seat";
    EXPECT_EQ(c.transform().parent(), nullptr);
    EXPECT_EQ(c.lastPlayedAnimation, A::Pickup);
    // Set right before the release, with no frame between, so the character counts as being on the
    // floor although it was picked up from a seat at y 1.
    c.height = 0.0f;
    c.OnTouchUp();
    EXPECT_EQ(c.lastPlayedAnimation, A::Default) << "let go on the floor";

    c.transform().SetParent(&w.Object("Seat").transform(), true);
    const Vec3 at = c.transform().position();
    // The second flag asks for Default whatever the height; what matters here is that the parent
    // becomes null and the place is kept.
    c.FreeOurself(true, true);
    EXPECT_EQ(c.transform().parent(), nullptr);
    EXPECT_EQ(c.transform().position(), at);
}

// Found from this source file's own path, so the working directory does not matter, but the source
// tree must be there when the tests run.
const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "journey";

// Returns a reference into the dump, so the dump must outlive it and must not be assigned to
// meanwhile. An unknown path throws, which fails the test with the path in the message.
const Json& Entry(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return o;
    throw std::runtime_error("not in the dump: " + path);
}
// Also refers into the dump, with the same rule as Entry, which it uses to find the object first.
const Json& CharacterOf(const Json& dump, const std::string& path) {
    for (const Json& c : Entry(dump, path)["components"])
        if (c["type"] == "Character") return c;
    throw std::runtime_error("no Character on " + path);
}

// Journey on the characters scene: the wolf picked up by a touch script plays Pickup; let go above
// the floor it plays Fall, then Land when it reaches the floor.
TEST(CharacterJourney, TheWolfPickedUpPlaysPickupAndLetGoInTheAirFallsThenLands) {
    Physics2D::LoadContentSettings();
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "characters");
    const char* wolf = "WolfContainer/Wolf";
    PlayTouchScript(w.world, kScripts / "pick_wolf.json");

    // The script lets go at 1.5 s, so at 1.3 s the wolf is still being held.
    w.StepSeconds(1.3f);
    Json dump = Content::Dump(w.world);
    EXPECT_EQ(CharacterOf(dump, wolf)["lastPlayedAnimation"], "Pickup");
    EXPECT_GT(CharacterOf(dump, wolf)["height"].get<float>(), 0.4f) << "held up in the air";
    EXPECT_EQ(CharacterOf(dump, "PigContainer/Pig")["lastPlayedAnimation"], "None") << "only the wolf was touched";

    // Now at 1.55 s, 0.05 s after the release: long enough for Fall to be requested, too soon for
    // the wolf to have landed.
    w.StepSeconds(0.25f);  // let go at 1.5 s
    // A dump is a snapshot, so a new one is needed after each stretch of time.
    dump = Content::Dump(w.world);
    EXPECT_EQ(CharacterOf(dump, wolf)["lastPlayedAnimation"], "Fall");

    w.StepSeconds(2.0f);
    dump = Content::Dump(w.world);
    // Taken after the last assignment to dump, so it stays valid for the checks below.
    const Json& c = CharacterOf(dump, wolf);
    // At 3.55 s the record still says Land, since the animator's own return to Default is not a
    // request.
    EXPECT_EQ(c["lastPlayedAnimation"], "Land");
    EXPECT_NEAR(c["height"].get<float>(), 0.0f, 1e-3);
    EXPECT_TRUE(c["isSleeping"].get<bool>());
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

}  // namespace
}  // namespace Zelvo::Testing
