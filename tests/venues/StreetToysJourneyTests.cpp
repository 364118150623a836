// Journeys with the street's toys on the real street: rubbish carried to the rubbish bin, where the
// creature leans out towards it, snatches it when let go at its mouth and only shrinks back from
// rubbish let go too low.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "StreetToysFixture.h"
#include "physics/PhysicsObject.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/physics/Physics.h"
#include "venues/street/RubbishBin.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsObject;
using Zelvo::Game::RubbishBin;
using Zelvo::Game::RubbishItem;
using Zelvo::Testing::TestWorld;

namespace {

struct StreetToys : StreetToysTest::StreetToysFixture {
    RubbishBin& Bin() {
        auto bins = w.Object("Street").GetComponentsInChildren<RubbishBin>();
        EXPECT_EQ(bins.size(), 1u);
        return *bins.front();
    }
    SceneObject& Rubbish(const std::string& name) {
        for (RubbishItem* r : w.Object("Street").GetComponentsInChildren<RubbishItem>())
            if (r->sceneObject().name == name) return r->sceneObject();
        throw std::runtime_error("no rubbish named " + name);
    }
    Vec3 Source() { return Bin().source->position(); }
};

}  // namespace

// The banana peel carried from the street towards the bin: the creature comes out more the closer
// it gets and squeaks once, leans to the peel's side, and the peel let go at its mouth is snatched,
// swallowed and gone; the creature settles back and is ready for the next piece.
TEST_F(StreetToys, RubbishCarriedToTheBinMakesTheCreatureLeanOutAndLetGoCloseByItIsSnatched) {
    ViewTo(Bin().transform().position().x - 3.0f);
    RubbishBin& bin = Bin();
    Animator& animator = *bin.animator;
    SceneObject& peel = Rubbish("RubbishPeel");
    const Handle<SceneObject> peelHandle(&peel);
    float lastPose = 0.0f, lastDistance = 1e9f;
    bool closerIsFurtherOut = true;
    PickUp(peel);
    CarryTo(Source() + Vec3(-1.5f, 0, 0), 40, [&] {
        const float d = bin.DistanceToTarget();
        if (d >= 0.0f && d < lastDistance) closerIsFurtherOut &= bin.pose() >= lastPose - 1e-4f;
        if (d >= 0.0f) lastDistance = d;
        lastPose = bin.pose();
    });
    EXPECT_TRUE(closerIsFurtherOut) << "the creature comes out further the closer the peel comes";
    EXPECT_GT(bin.pose(), 0.3f);
    EXPECT_LT(bin.pose(), 0.7f);
    EXPECT_TRUE(bin.hasSqueaked);
    EXPECT_EQ(animator.GetFloat("Blend"), 0.0f) << "it leans to the left, where the peel is";
    EXPECT_TRUE(animator.GetCurrentStateInfo(RubbishBin::kLayer).IsName("Sneak"));

    CarryTo(Source() + Vec3(-0.3f, 0.1f, 0), 10);
    EXPECT_GT(bin.pose(), 0.9f);
    LetGo();
    EXPECT_EQ(bin.mode, RubbishBin::EMode::None);
    EXPECT_TRUE(animator.GetCurrentStateInfo(RubbishBin::kLayer).IsName("Snatch"));
    ASSERT_TRUE(StepUntil([&] { return !peelHandle; }, 2.0f)) << "the peel is swallowed and gone";
    ASSERT_TRUE(StepUntil([&] { return bin.mode == RubbishBin::EMode::Sneak; }, 3.0f));
    EXPECT_TRUE(animator.GetCurrentStateInfo(RubbishBin::kLayer).IsName("None")) << "it has settled back";
    EXPECT_FALSE(bin.target);
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}

// The can carried close to the creature but well below it and let go: it only shrinks back into
// the bin, and the can stays where it fell.
TEST_F(StreetToys, RubbishLetGoCloseByButTooLowMakesTheCreatureShrinkBackAndStays) {
    ViewTo(Bin().transform().position().x);
    RubbishBin& bin = Bin();
    SceneObject& can = Rubbish("RubbishCan");
    const Handle<SceneObject> canHandle(&can);
    PickUp(can);
    CarryTo(Source() + Vec3(0.2f, -1.1f, 0), 30);
    const float before = bin.pose();
    LetGo();
    ASSERT_EQ(bin.mode, RubbishBin::EMode::None);
    w.Step(6);
    EXPECT_LT(bin.pose(), before) << "it shrinks back";
    ASSERT_TRUE(StepUntil([&] { return bin.mode == RubbishBin::EMode::Sneak; }, 1.5f));
    EXPECT_FLOAT_EQ(bin.pose(), 0.0f);
    w.Step(60);
    ASSERT_TRUE(canHandle) << "the can is not eaten";
    EXPECT_TRUE(can.GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(can.transform().parent()->sceneObject().GetComponent<RubbishBin>(), nullptr);
    EXPECT_TRUE(can.GetComponent<PhysicsObject>()->isGrounded());
    for (const std::string& p : w.log.Problems()) ADD_FAILURE() << p;
}
