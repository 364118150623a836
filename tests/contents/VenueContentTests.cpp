// The venues' content: every street front, interior and cat template loads without a logged
// problem, its sprites are real pictures (not the stand-in for a file that does not parse), the
// fronts keep the shape the street lays them out by (origin on the pavement line at the centre,
// 2.6 units wide, the door's two looks at the door's foot), the interiors cover the whole view
// on wide screens and stand their cat, and every cat breathes in its looping Idle state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Testing {
namespace {

// These are the folder names under templates/venues, so each must match a folder there exactly.
const char* const kPlaces[] = {"restaurant", "cafe", "fashion", "supermarket", "studio"};

// The union of the drawn rectangles of every active sprite below `object`; fails the test on a
// renderer without a picture.
Bounds DrawnBounds(SceneObject& object) {
    // The corners start inside out, so the first rectangle replaces both. With nothing drawn they
    // stay inverted and the size comes out negative, which fails the callers' size checks.
    Vec3 lo(1e9f), hi(-1e9f);
    for (auto* r : object.GetComponentsInChildren<SpriteRenderer>()) {
        EXPECT_TRUE(r->sprite) << r->sceneObject().Path() << " has no sprite";
        // The expectation above does not stop the test, so a renderer without a picture must be
        // skipped before its sprite is used; the remaining ones are still checked.
        if (!r->sprite) continue;
        EXPECT_FALSE(r->sprite->isPlaceholder()) << r->sprite->name() << " did not load";
        const Bounds b = r->bounds();
        lo = glm::min(lo, b.Min());
        hi = glm::max(hi, b.Max());
    }
    // Bounds takes a centre and half the size: corners at x 1.7 and 4.3 give centre 3 and half
    // 1.3, which Size() reports as 2.6.
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The returned object lives in the given world, so the reference must not outlive it. The position
// is set before the caller's first step.
SceneObject& Instance(TestWorld& w, const std::string& path, Vec3 at = Vec3(0.0f)) {
    auto& o = Content::InstantiateTemplate(w.world, path);
    o.transform().setPosition(at);
    return o;
}

// Each venue gets a fresh world, so a problem logged by one front cannot be blamed on the next.
TEST(VenueContent, FrontsStandOnTheirOriginWithAClosedAndAnOpenDoorLook) {
    for (const char* place : kPlaces) {
        SCOPED_TRACE(place);
        TestWorld w;
        // Placing the front away from zero shows that its parts move with its origin: 2.6 units
        // centred on x 3 should span about 1.7 to 4.3, with the bottom at y 3.7.
        const Vec3 at(3.0f, 3.7f, 0.0f);
        auto& front = Instance(w, std::string("templates/venues/") + place + "/front.json", at);
        w.Step(2);
        EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
        const Bounds b = DrawnBounds(front);
        EXPECT_NEAR(b.Min().y, at.y, 0.05f) << "the front stands on the pavement line";
        EXPECT_NEAR(b.center.x, at.x, 0.05f) << "centred on its origin";
        EXPECT_NEAR(b.Size().x, 2.6f, 0.1f) << "five fit side by side across the street";

        Transform* closed = front.transform().Find("DoorClosed");
        Transform* open = front.transform().Find("DoorOpen");
        // A missing door look ends the whole test, later venues included, because both pointers
        // are dereferenced from here on.
        ASSERT_NE(closed, nullptr);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(closed->sceneObject().activeSelf());
        EXPECT_FALSE(open->sceneObject().activeSelf());
        // Measured while the closed look is still on; once the looks are swapped, its sprites no
        // longer count as drawn.
        const Bounds shut = DrawnBounds(closed->sceneObject());
        EXPECT_NEAR(shut.Min().y, at.y, 0.05f) << "the door is at the bottom";
        EXPECT_GT(shut.Size().x, 0.8f) << "wide enough for the pig";
        EXPECT_GT(shut.Size().y, 1.5f);
        // Neither side of the door may stick out past the front, whose bounds were taken with the
        // closed look showing.
        EXPECT_LE(shut.Max().x, b.Max().x);
        EXPECT_GE(shut.Min().x, b.Min().x);

        // The open look is drawn in the same place as the closed one.
        open->sceneObject().SetActive(true);
        closed->sceneObject().SetActive(false);
        const Bounds wide = DrawnBounds(open->sceneObject());
        EXPECT_NEAR(wide.center.x, shut.center.x, 0.05f);
        EXPECT_NEAR(wide.Min().y, shut.Min().y, 0.05f);
        EXPECT_NEAR(wide.Size().x, shut.Size().x, 0.1f);
    }
}

// Each room is paired with the name of its cat, which must be a direct child of the room's root.
// Rooms stay at the world origin, so the limits below can be read as view coordinates.
TEST(VenueContent, InteriorsFillTheWideViewWithTheWayOutOnTheLeftAndTheirCatInside) {
    struct Case {
        const char* place;
        const char* cat;
    };
    for (const Case& c : {Case{"restaurant", "RestaurantCat"}, Case{"cafe", "CafeCat"}, Case{"fashion", "FashionCat"},
                          Case{"supermarket", "SupermarketCat"}, Case{"studio", "StudioCat"}}) {
        SCOPED_TRACE(c.place);
        TestWorld w;
        auto& room = Instance(w, std::string("templates/venues/") + c.place + "/interior.json");
        w.Step(2);
        EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
        // The venue's camera sees y 2.68..12.68; wide screens see up to x +-12.
        const Bounds all = DrawnBounds(room);
        // The limits are one-sided: a room may reach beyond the view but must not fall short of
        // it. The view is 10 units high, and 24 units of width allow for screens up to 2.4 times
        // as wide as high.
        EXPECT_LE(all.Min().x, -12.0f);
        EXPECT_GE(all.Max().x, 12.0f);
        EXPECT_LE(all.Min().y, 2.68f);
        EXPECT_GE(all.Max().y, 12.68f);
        for (const char* part : {"Wall", "Floor", "Exit"}) {
            Transform* t = room.transform().Find(part);
            ASSERT_NE(t, nullptr) << part;
            EXPECT_TRUE(t->sceneObject().activeSelf());
        }
        // The loop above has already stopped the test if Exit is missing, so this lookup can be
        // dereferenced directly.
        const Bounds exit = DrawnBounds(room.transform().Find("Exit")->sceneObject());
        EXPECT_LT(exit.Min().y, 3.5f) << "the doorway's sill is on the floor band";
        EXPECT_LT(exit.Max().x, -3.5f) << "the way out stays on the left";

        Transform* cat = room.transform().Find(c.cat);
        ASSERT_NE(cat, nullptr);
        // At 10 units high, a 4:3 view is about 13.3 wide and ends near x 6.67. The limit of 6
        // applies to the cat's origin and leaves some room for its body.
        EXPECT_LT(std::abs(cat->position().x), 6.0f) << "inside a 4:3 view";
        EXPECT_GT(cat->position().y, 7.0f) << "at the back of the room";
        EXPECT_TRUE(cat->sceneObject().GetComponent<Animator>()->GetCurrentStateInfo(0).IsName("Idle"));
    }
}

TEST(VenueContent, CatsBreatheSwayTheirTailInALoopingIdleAndBlink) {
    for (const char* cat : {"RestaurantCat", "CafeCat", "FashionCat", "SupermarketCat", "StudioCat"}) {
        SCOPED_TRACE(cat);
        TestWorld w;
        auto& o = Instance(w, std::string("templates/cats/") + cat + ".json");
        w.Step();
        auto* animator = o.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        const AnimatorStateInfo idle = animator->GetCurrentStateInfo(0);
        EXPECT_TRUE(idle.IsName("Idle"));
        EXPECT_TRUE(idle.loop);
        for (const char* part : {"Root/Tail", "Root/LegLeft/FeetLeft", "Root/LegRight/FeetRight", "Root/Body/Tummy",
                                 "Root/Body/Outfit", "Root/Body/Shoulders/ArmLeft/HandLeft",
                                 "Root/Body/Shoulders/ArmRight/HandRight", "Root/Body/Shoulders/Head/Ears",
                                 "Root/Body/Shoulders/Head/HeadShape", "Root/Body/Shoulders/Head/Eyes",
                                 "Root/Body/Shoulders/Head/Hat"}) {
            // Missing parts do not stop the loop, so one run lists them all for this cat. The
            // paths are exact, so moving a part to another parent fails here too.
            EXPECT_NE(o.transform().Find(part), nullptr) << part;
        }
        Transform& tail = *o.transform().Find("Root/Tail");
        Transform& body = *o.transform().Find("Root/Body");
        auto& closed = *o.transform().Find("Root/Body/Shoulders/Head/EyeLids")->sceneObject().GetComponent<SpriteRenderer>();
        auto& open = *o.transform().Find("Root/Body/Shoulders/Head/Eyes")->sceneObject().GetComponent<SpriteRenderer>();
        // The open eyes stay enabled throughout, so a blink consists only of switching on the
        // eyelids, which have to be drawn above them.
        EXPECT_GT(closed.sortingOrder, open.sortingOrder) << "the eyelids cover the eyes";
        // Each range starts inverted so that the first frame sets both ends.
        float tailLo = 1e9f, tailHi = -1e9f, breathLo = 1e9f, breathHi = -1e9f;
        bool blinked = false, reopened = false;
        for (int frame = 0; frame < 2 * 60 * 4; ++frame) {  // two passes of the clip
            w.Step();
            // Angles above 180 are turned into negative ones, so 350 becomes -10. Without this, a
            // tail swinging slightly across zero would read as a range of nearly 360 and pass the
            // sway check without really swaying.
            const float z = tail.eulerAngles().z > 180.0f ? tail.eulerAngles().z - 360.0f : tail.eulerAngles().z;
            tailLo = std::min(tailLo, z);
            tailHi = std::max(tailHi, z);
            breathLo = std::min(breathLo, body.localScale().y);
            breathHi = std::max(breathHi, body.localScale().y);
            EXPECT_TRUE(open.enabled());
            // Disabled eyelids count as reopened only after they have been seen enabled; otherwise
            // the cat's normal look before its first blink would pass for one.
            if (blinked && !closed.enabled()) reopened = true;
            blinked = blinked || closed.enabled();
        }
        // This is the full swing from one extreme to the other, in degrees, so 5 to each side is
        // not quite enough.
        EXPECT_GT(tailHi - tailLo, 10.0f) << "the tail sways";
        EXPECT_GT(breathHi - breathLo, 0.02f) << "the body breathes";
        EXPECT_TRUE(blinked && reopened) << "the cat blinks";
        // After 480 frames the state must still be Idle, which shows that the clip repeats without
        // handing over to another state.
        EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Idle")) << "still idling";
        EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
        // Called for the picture checks inside it; the bounds themselves are not needed.
        DrawnBounds(o);
    }
}

}  // namespace
}  // namespace Zelvo::Testing
