// Journeys in the real studio, entered through its street door: the party with three characters,
// a fourth joining and one carried out; the speed control at its ends; leaving while the party
// runs; the cat's three reactions.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "StreetToysFixture.h"
#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterAnimation.h"
#include "characters/CharacterManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/input/TouchScript.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "venues/studio/Disco.h"
#include "world/DoorConnections.h"
#include "world/Doorway.h"

using namespace Zelvo::Platform;
using Zelvo::Game::Character;
using Zelvo::Game::DanceController;
using Zelvo::Game::DanceControllerLite;
using Zelvo::Game::DiscoBall3D;
using Zelvo::Game::DiscoControl;
using Zelvo::Game::DoorConnections;
using Zelvo::Game::Doorway;
using Zelvo::Game::EDoor;
using Zelvo::Game::ECharacterAnimation;
using Zelvo::Testing::TestWorld;

namespace {

const std::filesystem::path kEnterStudio =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "world" / "scripts" / "enter_studio.json";

struct Party : StreetToysTest::StreetToysFixture {
    Character& Named(const std::string& name) {
        for (Zelvo::Game::ICharacter* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == name) return *dynamic_cast<Character*>(c);
        throw std::runtime_error("no character " + name);
    }
    bool Inside() { return w.Object("Studio").activeSelf() && !w.Object("Street").activeSelf(); }
    bool OnTheStreet() { return !w.Object("Studio").activeSelf() && w.Object("Street").activeSelf(); }
    Doorway& Exit() { return w.Get<Doorway>("Studio/Exit"); }
    Vec3 ExitArea() { return Exit().collider()->bounds().center; }
    // Carries a character by its head (what is drawn on top is what a touch picks) so that its
    // centre arrives at `to`.
    void CarryCharacter(Character& c, Vec3 to, int frames = 25) {
        const Vec3 head(c.GetCenter().x, c.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
        hands.Carry(head, to + (head - c.GetCenter()), frames);
    }
    Doorway& StreetDoor() { return *w.Get<DoorConnections>("Systems").GetDoorway(EDoor::Studio, true); }
    Vec3 InTheDoor() { return StreetDoor().sceneObject().transform().Find("DoorClosed")->position() + Vec3(0, 0.8f, 0); }
    // Brings the characters into the studio: the first is carried along the street into the
    // studio's door (the view follows it) and walks in; the others walk in after it, moved by the
    // doorway as a walk-in ends.
    void WalkIn(const std::vector<std::string>& names) {
        Character& first = Named(names.front());
        const Vec3 head(first.GetCenter().x, first.GetCollider()->bounds().Max().y - 0.15f, 0.0f);
        const Vec3 grip = head - first.GetCenter();
        ASSERT_TRUE(hands.CarryAlong(head, [&] { return InTheDoor() + grip; })) << "the view followed to the door";
        ASSERT_TRUE(StepUntil([&] { return Inside(); }, 4.0f)) << "walked in";
        w.Step(20);
        for (size_t i = 1; i < names.size(); ++i) {
            Character& c = Named(names[i]);
            Doorway::MoveCharacterToRoom(c, c.GetContainer(), &StreetDoor(), &Exit(), true);
            w.Step(20);
        }
    }
    DiscoControl& Disco() { return w.Get<DiscoControl>("Studio/Disco/Deck/Switch"); }
    DiscoBall3D& Ball() { return w.Get<DiscoBall3D>("Studio/Disco/MirrorBall"); }
    Animator& Cat() { return w.Get<Animator>("Studio/StudioInterior/StudioCat"); }
    AudioSource& Theme() { return w.Get<AudioSource>("Studio/Disco/Deck/Switch"); }
    Vec3 Switch() { return w.Object("Studio/Disco/Deck/Switch").transform().position(); }
    Vec3 Knob() { return w.Object("Studio/Disco/Deck/SpeedControl/Knob").transform().position(); }
    bool Playing(const std::string& clip) { return DoorTest::Playing(w.Object("Audio"), clip); }
    static std::string StateOf(const Animator& a) {
        for (const char* s : {"Idle", "Default", "Dance_1", "Dance_2", "Dance_3", "Dance_4", "Dance_5", "Dance_6", "Dance_7",
                              "Dance_8", "React_1", "React_2", "React_3", "Pickup", "Fall", "Land"})
            if (a.GetCurrentStateInfo(0).IsName(s)) return s;
        return "?";
    }
    static bool Dancing(const Character& c) {
        const DanceController* d = c.GetComponent<DanceController>();
        return d && d->isDancing && StateOf(*c.animator).rfind("Dance_", 0) == 0;
    }
    // Degrees the ball turns over `frames` frames.
    float Spin(int frames) {
        const float before = Ball().rotation;
        w.Step(frames);
        return std::fmod(Ball().rotation - before + 720.0f, 360.0f);
    }
    void ExpectNoProblems() {
        for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
    }
};

}  // namespace

// Three characters in the studio and the disco button touched: the mirror ball turns and throws
// its lights, the speakers pump, the tune plays, the cat and all three dance. The wolf arriving
// (as the doorway moves a character that walks in) joins at the party's speed; a bird carried out
// through the way out stops dancing and goes back to speed 1.
TEST_F(Party, ThreeDanceTheFourthJoinsAndOneCarriedOutStops) {
    WalkIn({"Bird1", "Bird2", "Bird3"});
    EXPECT_FALSE(Disco().isPlaying()) << "quiet until the button is touched";
    hands.Tap(Switch());
    w.StepSeconds(0.5f);
    ASSERT_TRUE(Disco().isPlaying());

    EXPECT_GT(Spin(30), 10.0f) << "the ball turns";
    ParticleSystem& lights = *Ball().vfx;
    EXPECT_TRUE(lights.isPlaying());
    EXPECT_GT(lights.particleCount(), 5);
    Transform& woofer = w.Object("Studio/Disco/SpeakerLeft/Woofer").transform();
    float smallest = 10, largest = 0;
    for (int f = 0; f < 40; ++f, w.Step()) {
        smallest = std::min(smallest, woofer.localScale().x);
        largest = std::max(largest, woofer.localScale().x);
    }
    EXPECT_GT(largest - smallest, 0.1f) << "the speakers pump";
    EXPECT_TRUE(Playing("MusicStudio") || (Theme().isPlaying() && Theme().clip()->name() == "MusicStudio"));
    EXPECT_EQ(StateOf(Cat()).rfind("Dance_", 0), 0u) << StateOf(Cat());
    for (const char* name : {"Bird1", "Bird2", "Bird3"}) EXPECT_TRUE(Dancing(Named(name))) << name;

    // A dancer lifted and put down again dances on, its next dance.
    Character& bird1 = Named("Bird1");
    const int dance = bird1.GetComponent<DanceController>()->animationIndex;
    CarryCharacter(bird1, bird1.GetCenter() + Vec3(0.5f, 0.6f, 0), 15);
    ASSERT_TRUE(StepUntil([&] { return bird1.isGrounded() && Dancing(bird1); }, 3.0f));
    EXPECT_EQ(bird1.GetComponent<DanceController>()->animationIndex, dance + 1);

    // Faster, then the wolf comes in.
    hands.Carry(Knob(), Knob() + Vec3(2.0f, 0, 0), 10);
    const float speed = Disco().currentPlaybackSpeed;
    EXPECT_GT(speed, 1.0f);
    Character& wolf = Named("Wolf");
    Doorway::MoveCharacterToRoom(wolf, wolf.GetContainer(), &StreetDoor(), &Exit(), true);
    w.Step(5);
    EXPECT_TRUE(Dancing(wolf));
    EXPECT_FLOAT_EQ(wolf.animator->speed, speed);
    EXPECT_EQ(Disco().dancers.size(), 4u);

    Character& bird = Named("Bird2");
    CarryCharacter(bird, ExitArea());
    ASSERT_TRUE(StepUntil([&] { return OnTheStreet(); }, 3.0f)) << "carried out";
    EXPECT_FALSE(Dancing(bird));
    EXPECT_FALSE(bird.GetComponent<DanceController>()->isDancing);
    EXPECT_FLOAT_EQ(bird.animator->speed, 1.0f);
    EXPECT_EQ(Disco().dancers.size(), 3u);
    ExpectNoProblems();
}

// The speed control dragged to its slowest end and to its fastest: the tune's pitch (and with it
// its tempo), the ball's spin and every dancer's animation speed (the cat's and the speakers'
// too) change by one and the same factor.
TEST_F(Party, TheSpeedControlChangesTuneBallAndDancersByTheSameFactor) {
    WalkIn({"Pig", "Wolf", "Bird1"});
    hands.Tap(Switch());
    w.Step(10);
    struct Speeds {
        float pitch, spin, cat, speakers;
        std::vector<float> dancers;
    };
    auto measure = [&] {
        Speeds s{Theme().pitch(), Spin(60), Cat().speed, w.Get<Animator>("Studio/Disco").speed, {}};
        for (const char* name : {"Pig", "Wolf", "Bird1"}) {
            EXPECT_TRUE(Dancing(Named(name))) << name;
            s.dancers.push_back(Named(name).animator->speed);
        }
        return s;
    };
    hands.Carry(Knob(), Knob() - Vec3(2.0f, 0, 0), 10);
    EXPECT_FLOAT_EQ(Disco().speedDelta, 0.0f) << "at the snail";
    const Speeds slow = measure();
    hands.Carry(Knob(), Knob() + Vec3(3.0f, 0, 0), 15);
    EXPECT_FLOAT_EQ(Disco().speedDelta, 1.0f) << "at the rabbit";
    const Speeds fast = measure();

    ASSERT_GT(slow.pitch, 0.0f);
    const float factor = fast.pitch / slow.pitch;
    EXPECT_GT(factor, 1.5f) << "a change one can hear";
    EXPECT_NEAR(fast.spin / slow.spin, factor, 0.01f);
    EXPECT_NEAR(fast.cat / slow.cat, factor, 1e-4f);
    EXPECT_NEAR(fast.speakers / slow.speakers, factor, 1e-4f);
    for (size_t i = 0; i < slow.dancers.size(); ++i) EXPECT_NEAR(fast.dancers[i] / slow.dancers[i], factor, 1e-4f);
    EXPECT_TRUE(Theme().isPlaying());
    ExpectNoProblems();
}

// Touching the way out while the party runs: the party stops while the studio is still in view,
// a tenth of a second before the view switches, and on the street nothing of it goes on.
TEST_F(Party, LeavingStopsThePartyBeforeTheViewSwitchesAndNothingPlaysOnTheStreet) {
    WalkIn({"Bird3", "Pig", "Wolf"});
    hands.Tap(Switch());
    w.StepSeconds(1.0f);
    ASSERT_TRUE(Disco().isPlaying());

    hands.Input().FingerDown(0, DoorTest::Hands::Px(ExitArea()));
    int stoppedFrame = -1, switchedFrame = -1;
    for (int f = 0; f < 60 && switchedFrame < 0; ++f) {
        w.Step();
        if (f == 0) hands.Input().FingerUp(0);
        const bool anyDancing = Dancing(Named("Bird3")) || Dancing(Named("Pig")) || Dancing(Named("Wolf"));
        if (stoppedFrame < 0 && !Disco().isPlaying() && !Theme().isPlaying() && !anyDancing) {
            stoppedFrame = f;
            EXPECT_TRUE(w.Object("Studio").activeSelf()) << "still in view";
        }
        if (OnTheStreet()) switchedFrame = f;
    }
    ASSERT_GE(stoppedFrame, 0);
    ASSERT_GE(switchedFrame, 0);
    EXPECT_GE(switchedFrame - stoppedFrame, 5) << "the doorway waits a tenth of a second";

    w.StepSeconds(2.0f);
    for (Scene* scene : w.world.Scenes())
        for (SceneObject* root : scene->GetRootObjects())
            for (AudioSource* s : root->GetComponentsInChildren<AudioSource>(true))
                if (s->isPlaying() && s->clip()) {
                    EXPECT_NE(s->clip()->name(), "MusicStudio") << s->sceneObject().Path();
                }
    for (const char* name : {"Bird1", "Bird2", "Bird3", "Wolf", "Pig"}) {
        EXPECT_FALSE(Dancing(Named(name))) << name;
        EXPECT_FLOAT_EQ(Named(name).animator->speed, 1.0f) << name;
    }
    EXPECT_FALSE(Ball().vfx->isPlaying());
    EXPECT_EQ(w.Get<DanceControllerLite>("Studio/StudioInterior/StudioCat").animationIndex, -1);
    ExpectNoProblems();
}

// The cat touched while it rests, again and again: each touch plays one of its three reactions
// with one of its three sounds, and neither repeats before all three have had their turn.
TEST_F(Party, TheCatReactsToTapsWithSoundsAndNoRepeatsBeforeAllThreeHavePlayed) {
    // Along the street to the studio, its door touched open and touched again.
    PlayTouchScript(w.world, kEnterStudio);
    ASSERT_TRUE(StepUntil([&] { return Inside(); }, 5.0f));
    w.Step(10);
    const Vec3 cat = w.Object("Studio/StudioInterior/StudioCat").transform().position() + Vec3(0, 0.8f, 0);
    std::vector<std::string> reactions, sounds;
    for (int tap = 0; tap < 6; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(StepUntil([&] { return StateOf(Cat()) == "Idle"; }, 3.0f));
        hands.Tap(cat);
        reactions.push_back(StateOf(Cat()));
        std::string sound;
        for (const char* s : {"StudioCatReact1", "StudioCatReact2", "StudioCatReact3"})
            if (Playing(s)) sound = s;
        sounds.push_back(sound);
        EXPECT_FALSE(sound.empty()) << "with a sound";
    }
    for (const auto* list : {&reactions, &sounds}) {
        const std::set<std::string> first(list->begin(), list->begin() + 3), second(list->begin() + 3, list->end());
        EXPECT_EQ(first.size(), 3u);
        EXPECT_EQ(second.size(), 3u);
        EXPECT_NE((*list)[2], (*list)[3]) << "a new round does not start with the last one";
    }
    for (const std::string& r : reactions) EXPECT_EQ(r.rfind("React_", 0), 0u) << r;
    ExpectNoProblems();
}
