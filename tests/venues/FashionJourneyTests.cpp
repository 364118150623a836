// Journeys in the real fashion venue and its bathroom, entered through the street door with a
// bird: the toilet's use cycle (both outcomes, the rooster's part, the door that must be opened
// again, a use cut short), the shower stripping a dressed bird (nothing lost) and leaving a new
// hat on once it is off, the sponge over a bird in the shower and elsewhere, the fashion cat's
// admiring deck, and the booth.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../world/DoorFixture.h"
#include "TestWorld.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterManager.h"
#include "input/InputMarkers.h"
#include "items/ItemClothing.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "venues/bathroom/Shower.h"
#include "venues/bathroom/Sponge.h"
#include "venues/bathroom/Toilet.h"
#include "venues/fashion/Booth.h"
#include "venues/fashion/CatFashion.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Booth;
using Zelvo::Game::CatFashion;
using Zelvo::Game::Character;
using Zelvo::Game::EClothing;
using Zelvo::Game::ItemClothing;
using Zelvo::Game::ItemClothingDropTarget;
using Zelvo::Game::RoosterAnimator;
using Zelvo::Game::Shower;
using Zelvo::Game::Sponge;
using Zelvo::Game::Toilet;
using Zelvo::Testing::TestWorld;

namespace {

const char* kCubicle = "Fashion/Bathroom/Cubicle";
const EClothing kSlots[] = {EClothing::Head, EClothing::Face, EClothing::Neck, EClothing::Body, EClothing::BodyFront};

struct Fashion : ::testing::Test {
    TestWorld w;
    DoorTest::Hands hands{w};
    Character* bird = nullptr;

    void SetUp() override {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
        bird = &Named("Bird3");
        // Let go in the fashion's street door, the bird walks in.
        const Vec3 door = w.Object("Street/Home/Fronts/FashionFront/DoorClosed").transform().position() + Vec3(0, 0.8f, 0);
        CarryCharacter(*bird, door, 25);
        ASSERT_TRUE(StepUntil([&] { return w.Object("Fashion").activeSelf() && !w.Object("Street").activeSelf(); }, 4.0f));
        w.Step(10);
    }
    Character& Named(const std::string& name) {
        for (Zelvo::Game::ICharacter* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) return *dynamic_cast<Character*>(c);
        throw std::runtime_error("no character " + name);
    }
    // Carries a character by its head so that its centre arrives at `to`.
    void CarryCharacter(Character& c, Vec3 to, int frames = 25) {
        const Vec3 head(c.GetCenter().x, c.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
        hands.Carry(head, to + (head - c.GetCenter()), frames);
    }
    // Carries the character and waits until it has come to rest.
    void Place(Character& c, Vec3 to) {
        CarryCharacter(c, to);
        ASSERT_TRUE(StepUntil([&] { return c.isSleeping && c.isGrounded(); }, 3.0f));
        w.Step(3);
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) w.Step();
        return done();
    }
    ItemClothingDropTarget& Clothes(Character& c) { return *c.GetComponent<ItemClothingDropTarget>(); }
    SceneObject& RackItem(const std::string& label) {
        for (ItemClothing* item : w.Object("Fashion/Racks").GetComponentsInChildren<ItemClothing>())
            if (item->sceneObject().name == label) return item->sceneObject();
        throw std::runtime_error("no rack item " + label);
    }
    // Takes a look from the racks and lets go of it over the character's middle.
    void Dress(Character& c, const std::string& label) {
        SceneObject& item = RackItem(label);
        hands.Carry(item.GetComponent<Collider2D>()->bounds().center, c.GetCenter() + Vec3(0, 0.2f, 0), 20);
        w.Step(3);
    }
    bool Wears(Character& c, EClothing slot, const std::string& label) { return Clothes(c).Worn(slot).rfind(label, 0) == 0; }
    bool Playing(const std::string& clip) { return DoorTest::Playing(w.Object("Audio"), clip); }
    Vec3 Centre(const std::string& path) { return w.Object(path).GetComponent<Collider2D>()->bounds().center; }
    void ExpectNoProblems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }

    // ---- The cubicle
    Toilet& TheToilet() { return w.Get<Toilet>(kCubicle); }
    RoosterAnimator& Rooster() { return w.Get<RoosterAnimator>(std::string(kCubicle) + "/Shell/Rooster"); }
    void TapDoor() {
        const bool open = TheToilet().isOpen();
        hands.Tap(Centre(std::string(kCubicle) + (open ? "/Shell/DoorOpen" : "/Shell/DoorClosed")));
        w.Step(2);
    }
    void SitOnToilet(Character& c) {
        CarryCharacter(c, Centre(std::string(kCubicle) + "/Shell/Inside/Seat/DropArea"));
        ASSERT_TRUE(StepUntil([&] { return TheToilet().seatedCharacter.Get() == &c; }, 2.0f)) << "seated on the toilet";
        w.Step(20);
    }
    bool DoorHasPriority() { return w.Object(std::string(kCubicle) + "/Shell/DoorClosed").GetComponent<Zelvo::Core::InputPriorityTarget>(); }
};

// What one use shows, watched frame by frame.
struct UseSeen {
    std::set<std::string> started;       // the cubicle's animations seen at their start
    std::set<std::string> toiletStates;  // ... and then at their end
    bool bigRooster = false, pee = false, cloud = false;
};

}  // namespace

// The bird on the toilet, the door closed: after the wait one of the two outcomes plays to its end
// (a big event: the cubicle's animation to its end, a cloud and the rooster's reaction on its
// event layer; a pee: the rooster's pee animation), the rooster locked and the door blocked
// meanwhile. Once over, closing the door again starts nothing: the door has to be opened first.
// The deck of outcomes holds both within three uses.
TEST_F(Fashion, ToiletUsesPlayAnOutcomeFullyAndTheNextUseNeedsTheDoorOpenedAgain) {
    Toilet& toilet = TheToilet();
    ASSERT_FALSE(toilet.isOpen()) << "the cubicle starts closed";
    TapDoor();
    ASSERT_TRUE(toilet.isOpen());
    SitOnToilet(*bird);
    Animator& cubicle = w.Get<Animator>(std::string(kCubicle) + "/Shell");
    Animator& rooster = w.Get<Animator>(std::string(kCubicle) + "/Shell/Rooster");
    const std::set<std::string> toiletNames{"Explosion", "Compress", "Wiggle", "Bend", "Wide"};
    bool sawBig = false, sawPee = false;
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE("use " + std::to_string(use));
        if (use > 0) {
            TapDoor();  // closed after the last use: open it, as the player must
            ASSERT_TRUE(toilet.isOpen());
        }
        TapDoor();
        ASSERT_FALSE(toilet.isOpen());
        ASSERT_TRUE(StepUntil([&] { return toilet.IsUsing(); }, 0.5f)) << "a use starts";
        EXPECT_TRUE(Rooster().isLocked);
        EXPECT_TRUE(w.Object(std::string(kCubicle) + "/Shell/InputBlocker").activeSelf());
        EXPECT_TRUE(DoorHasPriority());
        UseSeen seen;
        for (int f = 0; f < 60 * 12 && toilet.IsUsing(); ++f) {
            w.Step();
            const AnimatorStateInfo t = cubicle.GetCurrentStateInfo(0);
            for (const std::string& n : toiletNames) {
                if (t.IsName(n) && t.normalizedTime < 0.2f) seen.started.insert(n);
                if (t.IsName(n) && t.normalizedTime >= 1.0f && seen.started.contains(n)) seen.toiletStates.insert(n);
            }
            const AnimatorStateInfo r = rooster.GetCurrentStateInfo(RoosterAnimator::kEventLayer);
            seen.bigRooster |= !r.IsName("None");
            const AnimatorStateInfo r0 = rooster.GetCurrentStateInfo(0);
            seen.pee |= r0.IsName("Pee1") || r0.IsName("Pee2") || r0.IsName("Pee3");
            for (const char* c : {"CloudPuff", "CloudRing", "CloudPlume"})
                seen.cloud |= w.Get<ParticleSystem>(std::string(kCubicle) + "/" + c).particleCount() > 0;
        }
        ASSERT_FALSE(toilet.IsUsing()) << "the use came to its end";
        EXPECT_FALSE(Rooster().isLocked);
        EXPECT_FALSE(w.Object(std::string(kCubicle) + "/Shell/InputBlocker").activeSelf());
        if (seen.bigRooster) {
            sawBig = true;
            EXPECT_EQ(seen.toiletStates.size(), 1u) << "one cubicle animation, played to its end";
            EXPECT_TRUE(seen.cloud);
            EXPECT_FALSE(seen.pee);
        } else {
            sawPee = true;
            EXPECT_TRUE(seen.pee) << "the rooster's pee";
            EXPECT_TRUE(seen.started.empty());
        }
        // Opening and closing is what starts the next use; closed, nothing happens.
        w.StepSeconds(2.0f);
        EXPECT_FALSE(toilet.IsUsing());
        EXPECT_EQ(toilet.seatedCharacter.Get(), bird);
    }
    EXPECT_TRUE(sawBig && sawPee) << "both outcomes within one deck";
    ExpectNoProblems();
}

// A use cut short in two ways leaves the toilet ready: the door opened once the blocker is gone
// and the bird lifted out, then the bird seated again; and the venue switched off in the middle of
// a use (the player left), which leaves the door's priority and the rooster's lock behind unless
// the toilet's enable step clears them.
TEST_F(Fashion, AUseCutShortLeavesTheToiletReadyForTheNextUse) {
    Toilet& toilet = TheToilet();
    TapDoor();
    SitOnToilet(*bird);
    TapDoor();
    ASSERT_TRUE(StepUntil([&] { return toilet.IsUsing(); }, 0.5f));
    ASSERT_TRUE(StepUntil([&] { return !w.Object(std::string(kCubicle) + "/Shell/InputBlocker").activeSelf(); }, 8.0f));
    ASSERT_TRUE(toilet.IsUsing()) << "half way through";
    TapDoor();
    ASSERT_TRUE(toilet.isOpen());
    Place(*bird, Vec3(-1.0f, 5.0f, 0));
    EXPECT_EQ(toilet.seatedCharacter.Get(), nullptr) << "lifted out";
    EXPECT_TRUE(bird->IsFree());
    ASSERT_TRUE(StepUntil([&] { return !toilet.IsUsing(); }, 8.0f));
    w.Step(5);
    EXPECT_FALSE(DoorHasPriority());

    SitOnToilet(*bird);
    TapDoor();
    ASSERT_TRUE(StepUntil([&] { return toilet.IsUsing(); }, 0.5f)) << "the next use starts";

    // The player leaves in the middle of it: the venue's content goes off and on again.
    w.Step(10);
    w.Object("Fashion").SetActive(false);
    w.Step(2);
    w.Object("Fashion").SetActive(true);
    w.Step(2);
    EXPECT_FALSE(toilet.IsUsing());
    EXPECT_FALSE(Rooster().isLocked);
    EXPECT_FALSE(DoorHasPriority());
    EXPECT_FALSE(w.Object(std::string(kCubicle) + "/Shell/InputBlocker").activeSelf());
    TapDoor();
    TapDoor();
    EXPECT_TRUE(StepUntil([&] { return toilet.IsUsing(); }, 0.5f)) << "opened and closed, a use starts again";
    ExpectNoProblems();
}

// A dressed bird under the shower, the water turned on: every piece comes off with a poof where
// the bird stands and the teleport sound, and every look is back on its rack, where it can be
// taken again. With the water off, a new hat stays on.
TEST_F(Fashion, TheShowerStripsADressedBirdAndNothingIsLostAndAHatStaysOnOnceItIsOff) {
    const char* looks[] = {"Hat_Crown", "Glasses_Star", "Bow_Tie", "Dress_Yellow"};
    for (const char* l : looks) Dress(*bird, l);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Wears(*bird, kSlots[i == 3 ? 4 : i], looks[i])) << looks[i];
    std::map<std::string, Vec3> homes;
    for (ItemClothing* item : w.Object("Fashion/Racks").GetComponentsInChildren<ItemClothing>())
        homes[item->sceneObject().name] = item->transform().position();

    Place(*bird, Centre("Fashion/Bathroom/Shower/Area") + Vec3(0, 0.6f, 0));
    ASSERT_TRUE(StepUntil([&] { return w.Get<Zelvo::Game::CharacterArea>("Fashion/Bathroom/Shower/Area").Characters().size() == 1; }, 1.0f));
    Shower& shower = w.Get<Shower>("Fashion/Bathroom/Shower/Tap");
    hands.Tap(Centre("Fashion/Bathroom/Shower/Tap"));
    ASSERT_TRUE(shower.isOn);
    ParticleSystem& puff = *bird->GetContainer()->particles;
    ASSERT_TRUE(StepUntil([&] { return puff.particleCount() > 0; }, 2.0f)) << "the poof";
    EXPECT_TRUE(Playing("Teleport"));
    float nearest = 1e9f;
    for (const Particle& p : puff.particles()) nearest = std::min(nearest, glm::distance(Vec2(puff.WorldPosition(p)), Vec2(bird->GetCenter())));
    EXPECT_LT(nearest, 1.0f) << "the poof is where the bird is";
    w.Step(3);
    EXPECT_FALSE(Clothes(*bird).HasAny());
    for (EClothing s : kSlots) EXPECT_EQ(Clothes(*bird).Worn(s), "None");
    for (auto& [name, at] : homes) EXPECT_NEAR(glm::distance(RackItem(name).transform().position(), at), 0.0f, 1e-3f) << name;

    hands.Tap(Centre("Fashion/Bathroom/Shower/Tap"));
    ASSERT_FALSE(shower.isOn);
    w.StepSeconds(0.5f);
    Dress(*bird, "Hat_Crown");
    ASSERT_TRUE(Wears(*bird, EClothing::Head, "Hat_Crown")) << "taken from its rack again";
    w.StepSeconds(2.5f);
    EXPECT_TRUE(Wears(*bird, EClothing::Head, "Hat_Crown")) << "with the water off the hat stays on";
    ExpectNoProblems();
}

// The sponge dragged to and fro over a bird in the shower area: bubbles and the scrubbing sound;
// the sound stops soon after the sponge is held still, and it all stops when the sponge is let go.
// Over the same bird standing elsewhere: nothing.
TEST_F(Fashion, TheSpongeScrubsABirdInTheShowerAreaOnly) {
    Sponge& sponge = w.Get<Sponge>("Fashion/Bathroom/Sponge");
    ParticleSystem& bubbles = *sponge.particles;
    AudioSource& scrub = *sponge.audioSource;
    struct Case {
        const char* where;
        bool inShower;
    };
    for (const Case c : {Case{"in the shower", true}, Case{"elsewhere", false}}) {
        SCOPED_TRACE(c.where);
        Place(*bird, c.inShower ? Centre("Fashion/Bathroom/Shower/Area") + Vec3(0, 0.6f, 0) : Vec3(-1.5f, 5.0f, 0));
        const Vec3 from = sponge.collider()->bounds().center;
        const Vec3 over = bird->GetCenter();
        hands.Input().FingerDown(0, hands.Px(from));
        w.Step();
        bool bubbled = false, scrubbed = false;
        for (int i = 1; i <= 50; ++i) {  // over to the bird, then to and fro across it
            const Vec3 at = i <= 20 ? from + (over - from) * (i / 20.0f) : over + Vec3(0.25f * std::sin(i * 0.6f), 0.1f * std::cos(i * 0.6f), 0);
            hands.Input().FingerMove(0, hands.Px(at));
            w.Step();
            bubbled |= bubbles.isEmitting();
            scrubbed |= scrub.isPlaying();
        }
        EXPECT_EQ(bubbled, c.inShower);
        EXPECT_EQ(scrubbed, c.inShower);
        if (c.inShower) {
            w.StepSeconds(0.4f);  // held still over the bird
            EXPECT_FALSE(scrub.isPlaying()) << "the sound stops a moment after the last scrub";
            EXPECT_TRUE(bubbles.isEmitting()) << "the bubbles go on while it is held";
        }
        hands.Input().FingerUp(0, hands.Px(over));
        w.Step(2);
        EXPECT_FALSE(bubbles.isEmitting());
        EXPECT_FALSE(scrub.isPlaying());
        w.StepSeconds(1.0f);
    }
    ExpectNoProblems();
}

// Five pieces put on the bird one after another: the fashion cat admires exactly as often as its
// deck of five says yes, each time with an admiring sound.
TEST_F(Fashion, TheFashionCatAdmiresAsItsDeckDecides) {
    CatFashion& cat = w.Get<CatFashion>("Fashion/FashionInterior/FashionCat");
    Animator& animator = *cat.animator;
    int yes = 0;
    for (bool b : cat.admireChance.Data()) yes += b ? 1 : 0;
    ASSERT_GT(yes, 0);
    ASSERT_LT(yes, cat.admireChance.DataCount()) << "sometimes, not always";
    int admired = 0;
    const char* looks[] = {"Hat_Cap", "Glasses_Sun", "Necklace_Pearls", "Shirt_Green", "Dress_Blue"};
    for (const char* l : looks) {
        Dress(*bird, l);
        const AnimatorStateInfo s = animator.GetCurrentStateInfo(0);
        if (s.IsName("Admire") && s.normalizedTime < 0.5f) {
            ++admired;
            EXPECT_TRUE(Playing("CatFashionAdmire1") || Playing("CatFashionAdmire2")) << l;
        }
        ASSERT_TRUE(StepUntil([&] { return animator.GetCurrentStateInfo(0).IsName("Idle"); }, 3.0f));
    }
    EXPECT_EQ(admired, yes);
    ExpectNoProblems();
}

// A tap on the booth plays its curtain; a second tap while it plays is ignored. A bird let go in
// the booth then stands on its spot, and the next tap takes its clothes off behind the curtain.
TEST_F(Fashion, TheBoothPlaysOnATapAndSetsABirdInItOnItsSpot) {
    Booth& booth = w.Get<Booth>("Fashion/Booth");
    Animation& curtain = *booth.animation;
    hands.Tap(Centre("Fashion/Booth") + Vec3(0, 0.6f, 0));
    ASSERT_TRUE(curtain.isPlaying());
    EXPECT_TRUE(StepUntil([&] { return Playing("BoothCurtainClose"); }, 0.2f));
    w.StepSeconds(1.2f);
    hands.Tap(Centre("Fashion/Booth") + Vec3(0, 0.6f, 0));
    EXPECT_TRUE(StepUntil([&] { return !curtain.isPlaying(); }, 1.3f)) << "the second tap did not start it again";

    Dress(*bird, "Shirt_Stripes");
    const Vec3 spot = w.Object("Fashion/Booth/Spot").transform().position();
    Place(*bird, spot + Vec3(0.35f, 0.8f, 0));
    EXPECT_TRUE(StepUntil([&] { return std::abs(bird->transform().position().x - spot.x) < 0.02f; }, 1.0f)) << "on the spot";
    EXPECT_NEAR(bird->transform().position().y, spot.y, 0.05f);
    ASSERT_TRUE(Wears(*bird, EClothing::Body, "Shirt_Stripes"));
    hands.Tap(Centre("Fashion/Booth") + Vec3(0.55f, 0.9f, 0));  // beside the bird's head
    ASSERT_TRUE(curtain.isPlaying());
    w.StepSeconds(1.3f);
    EXPECT_FALSE(Clothes(*bird).HasAny()) << "changed behind the curtain";
    ExpectNoProblems();
}
