#pragma once
// The real street with the view inside the café, and hands that touch it in world units: fruit
// taken from the crate and let go over the jug, the lid and the button tapped, the pour dragged
// from the jug to the glass.

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "venues/cafe/CafeCat.h"
#include "venues/cafe/CakeDispenser.h"
#include "venues/cafe/Mixer.h"
#include "venues/cafe/Smoothie.h"
#include "world/DoorConnections.h"

namespace CafeTest {

using namespace Zelvo::Platform;
using Zelvo::Game::Mixer;
using Zelvo::Game::MixerLid;
using Zelvo::Game::Smoothie;

struct Cafe {
    Zelvo::Testing::TestWorld w;

    // With `guest`, Bird3 is carried through the café's street door first and stands inside.
    explicit Cafe(bool guest = false) {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
        if (guest) {
            Carry(Bird().GetCenter(), w.Object("Street/Home/Fronts/CafeFront/DoorClosed").transform().position() + Vec3(0, 0.8f, 0), 25);
            for (int i = 0; i < 300 && !Inside(); ++i) w.Step();
        } else {
            auto& doors = w.Get<Zelvo::Game::DoorConnections>("Systems");
            doors.OpenDoor(Zelvo::Game::EDoor::Cafe, false);
        }
        w.Step(20);
    }
    bool Inside() { return w.Object("Cafe").activeSelf() && !w.Object("Street").activeSelf(); }

    Mixer& mixer() { return w.Get<Mixer>("Cafe/Mixer"); }
    MixerLid& lid() { return w.Get<MixerLid>("Cafe/Mixer/Lid"); }
    Zelvo::Game::CakeDispenser& stand() { return w.Get<Zelvo::Game::CakeDispenser>("Cafe/CakeStand"); }
    Zelvo::Game::CafeCat& cat() { return w.Get<Zelvo::Game::CafeCat>("Cafe/CafeInterior/CafeCat"); }
    Zelvo::Game::Character& Bird() {
        for (Zelvo::Game::ICharacter* c : Zelvo::Core::CharacterManager::Characters())
            if (c->GetSceneObject().name == "Bird3") return *dynamic_cast<Zelvo::Game::Character*>(c);
        throw std::runtime_error("no Bird3");
    }

    // ---- Touches in world units
    InputService& Input() { return InputService::Of(w.world); }
    static Vec2 Px(Vec3 world) {
        const Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Carry(Vec3 from, Vec3 to, int frames = 20) {
        Input().FingerDown(0, Px(from));
        w.Step();
        for (int i = 1; i <= frames; ++i) {
            Input().FingerMove(0, Px(from + (to - from) * (static_cast<float>(i) / frames)));
            w.Step();
        }
        Input().FingerUp(0, Px(to));
        w.Step();
    }
    void Tap(Vec3 at) {
        Input().FingerDown(0, Px(at));
        w.Step();
        Input().FingerUp(0, Px(at));
        w.Step();
    }

    // Carries `item` so that its collider's centre ends on `target` (the item rides above the
    // finger, so the finger aims below), and lets go there.
    void CarryOnto(SceneObject& item, Vec3 target) {
        Handle<SceneObject> held(&item);
        const Vec3 from = item.transform().position() + Vec3(0, 0.12f, 0);
        Input().FingerDown(0, Px(from));
        w.Step();
        Vec3 finger = from;
        auto moveTo = [&](Vec3 to, int frames) {
            const Vec3 start = finger;
            for (int i = 1; i <= frames; ++i) {
                finger = start + (to - start) * (static_cast<float>(i) / frames);
                Input().FingerMove(0, Px(finger));
                w.Step();
            }
        };
        moveTo(target, 30);
        if (held) {
            const Vec3 offset = held->GetComponent<Collider2D>()->bounds().center - finger;
            moveTo(target - Vec3(offset.x, offset.y, 0.0f), 8);
        }
        Input().FingerUp(0, Px(finger));
        w.Step();
    }

    // Above the jug's opening, where a let-go fruit falls in.
    Vec3 OverTheJug() { return mixer().transform().position() + Vec3(0, 1.7f, 0); }
    Vec3 Jug() { return mixer().transform().position() + Vec3(0, 1.0f, 0); }
    Vec3 GlassSpot() { return w.Object("Cafe/Mixer/GlassSpot").transform().position() + Vec3(0, 0.3f, 0); }
    Vec3 Button() { return w.Object("Cafe/Mixer/StartButton").transform().position(); }
    Vec3 LidMiddle() { return w.Object("Cafe/Mixer/Lid").GetComponent<Collider2D>()->bounds().center; }

    // Takes a fruit of this kind ("Strawberry", "Banana", "Kiwi", "Blueberry") from its crate and
    // lets it go over the jug.
    void DropFruit(const std::string& kind) {
        SceneObject* visual = nullptr;
        w.Object("Cafe").VisitTree([&](SceneObject& o) {
            const std::string& n = o.name;
            if (!visual && o.activeInHierarchy() && n.rfind(kind, 0) == 0 && n.size() > 6 && n.compare(n.size() - 6, 6, "Visual") == 0)
                visual = &o;
        });
        ASSERT_NE(visual, nullptr) << "no " << kind << " in the crates";
        Carry(visual->transform().position() + Vec3(0, 0.12f, 0), OverTheJug(), 24);
        w.Step(30);
    }

    // The drag from the jug to the glass that pours the smoothie.
    void Pour() { Carry(Jug(), GlassSpot(), 15); }

    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) w.Step();
        return done();
    }
};

inline void ExpectColor(Color actual, Color expected, float tolerance = 2e-3f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

}  // namespace CafeTest
