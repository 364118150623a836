/*
 * Checks 2D physics from the outside: which trigger calls arrive and in what order, what the
 * queries find, how bodies and transforms follow each other, and how settings are read. The
 * trigger tests build boxes in a scene whose listeners all write to one shared list; a test moves
 * something, steps the world, then takes the list and compares it line by line, so the order of
 * calls is part of what is checked. `Physics2D` is reached through static calls, and its layer
 * matrix goes back to the defaults with each new world.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;

namespace {

// Writes every trigger call it gets into a shared list: "<own object> enter <other collider's object>".
class TriggerLog : public Behaviour {
public:
    // Not owned, and used without a null check: it must be set before the first trigger call
    // arrives, and the list must outlive the component.
    std::vector<std::string>* out = nullptr;
    void TriggerEnter(Collider2D& other) override { out->push_back(name() + " enter " + other.name()); }
    void TriggerLeave(Collider2D& other) override { out->push_back(name() + " leave " + other.name()); }
};

// Destroys whatever enters it.
class Swallow : public Behaviour {
public:
    bool immediate = false;
    std::vector<std::string>* out = nullptr;
    // The line is written before anything is destroyed. `DestroyImmediate` delivers the leave
    // inside its own call, so logging afterwards would turn the order round, and the other
    // object's name could no longer be read.
    void TriggerEnter(Collider2D& other) override {
        out->push_back(name() + " swallows " + other.name());
        if (immediate) world().DestroyImmediate(other.sceneObject());
        else world().Destroy(other.sceneObject());
    }
    void TriggerLeave(Collider2D& other) override { out->push_back(name() + " leave " + other.name()); }
};

// `None` means a collider without any `Rigidbody2D`, which is a different case from a body of type
// `Static`.
enum class Body { None, Static, Kinematic, Dynamic };

struct Scene {
    std::vector<std::string> log;  // outlives the world
    TestWorld w;

    // The object is placed before its body and collider are added, so neither ever exists at the
    // origin by mistake. The listener comes last and writes to the shared list.
    SceneObject& Box(const std::string& name, Vec2 at, Body body, bool trigger = false, Vec2 size = {1, 1}) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(Vec3(at, 0));
        if (body != Body::None) {
            auto* rb = o.AddComponent<Rigidbody2D>();
            rb->setBodyType(body == Body::Static      ? RigidbodyType2D::Static
                            : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                      : RigidbodyType2D::Dynamic);
            // Without gravity a dynamic box stays where it was put; tests that need a fall turn it
            // on again.
            rb->setGravityScale(0);
        }
        auto* box = o.AddComponent<BoxCollider2D>();
        box->setSize(size);
        box->setIsTrigger(trigger);
        o.AddComponent<TriggerLog>()->out = &log;
        return o;
    }
    // Steps a little more than two physics steps.
    void Steps() { w.StepSeconds(0.05f); }
    // Hands out the lines so far and leaves the list empty, so the next check sees only what is
    // new.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

TEST(Triggers, EnterAndLeaveWhateverTheBodyTypes) {
    struct Case {
        const char* what;
        Body trigger, other;
        bool otherAsleep;
    };
    const Case cases[] = {
        {"kinematic trigger onto a lone static collider", Body::Kinematic, Body::None, false},
        {"static trigger body onto a dynamic body", Body::Static, Body::Dynamic, false},
        {"lone trigger onto a static body", Body::None, Body::Static, false},
        {"trigger moved onto a sleeping body", Body::None, Body::Dynamic, true},
        {"kinematic trigger onto a kinematic body", Body::Kinematic, Body::Kinematic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // Spans x from -5.5 to -4.5, well away from the thing, so the first steps must report
        // nothing.
        SceneObject& area = s.Box("Area", {-5, 0}, c.trigger, true);
        SceneObject& thing = s.Box("Thing", {0, 0}, c.other);
        if (c.otherAsleep) thing.GetComponent<Rigidbody2D>()->Sleep();
        s.Steps();
        EXPECT_EQ(s.Take(), Lines{});

        // Moved through the transform and not by a velocity; at 0.3 it covers -0.2 to 0.8 and
        // overlaps the thing's -0.5 to 0.5.
        area.transform().setPosition(Vec3(0.3f, 0, 0));
        s.Steps();
        EXPECT_EQ(s.Take(), (Lines{"Area enter Thing", "Thing enter Area"}));
        // The enter has to be found without waking the body.
        if (c.otherAsleep) {
            EXPECT_TRUE(thing.GetComponent<Rigidbody2D>()->IsSleeping());
        }

        s.Steps();
        EXPECT_EQ(s.Take(), Lines{}) << "an overlap that goes on is not entered again";

        area.transform().setPosition(Vec3(5, 0, 0));
        s.Steps();
        EXPECT_EQ(s.Take(), (Lines{"Area leave Thing", "Thing leave Area"}));
    }
}

TEST(Triggers, MovingFromOneAreaToTheNextLeavesAndEntersInTheSameFrameForEveryBodyPairing) {
    // Four kinds on each side give 16 pairings; the sleeping variant, run for dynamic things only,
    // adds 4 more.
    const Body kinds[] = {Body::None, Body::Static, Body::Kinematic, Body::Dynamic};
    for (Body areaBody : kinds)
        for (Body thingBody : kinds)
            for (bool asleep : {false, true}) {
                if (asleep && thingBody != Body::Dynamic) continue;
                SCOPED_TRACE(testing::Message() << "area body " << static_cast<int>(areaBody) << ", thing body "
                                                << static_cast<int>(thingBody) << (asleep ? ", asleep" : ""));
                Scene s;
                s.Box("A", {0, 0}, areaBody, true, {2, 2});
                // A ends at x = 1 and B begins at 3, so the one-unit thing touches only one of
                // them at a time and its jump to 4 is a leave and an enter at once.
                s.Box("B", {4, 0}, areaBody, true, {2, 2});
                SceneObject& thing = s.Box("Thing", {0, 0}, thingBody);
                if (asleep) thing.GetComponent<Rigidbody2D>()->Sleep();
                s.Steps();
                ASSERT_EQ(s.Take(), (Lines{"A enter Thing", "Thing enter A"}));

                thing.transform().setPosition(Vec3(4, 0, 0));
                Lines frame;
                // A frame may bring no notifications, so up to three are tried. The loop stops at
                // the first that brings any, and all four lines must be in that one, leaves before
                // enters.
                for (int i = 0; i < 3 && frame.empty(); ++i) {
                    s.w.Step();
                    frame = s.Take();
                }
                EXPECT_EQ(frame, (Lines{"A leave Thing", "Thing leave A", "B enter Thing", "Thing enter B"}));
            }
}

TEST(Triggers, AListenerAddedToAnOngoingOverlapHearsItsLeaveButNoEnter) {
    // Nobody listens to the area or the thing at first; the overlap goes on while a listener is
    // added to the thing: it is told when the thing leaves, and never of an enter.
    std::vector<std::string> log;
    TestWorld w;
    SceneObject& area = w.Create("Area");
    area.AddComponent<BoxCollider2D>()->setIsTrigger(true);
    SceneObject& thing = w.Create("Thing");
    thing.AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    thing.AddComponent<BoxCollider2D>();
    w.StepSeconds(0.05f);
    // Added while the overlap is already going on.
    thing.AddComponent<TriggerLog>()->out = &log;
    w.StepSeconds(0.05f);
    EXPECT_EQ(log, Lines{});
    thing.transform().setPosition(Vec3(5, 0, 0));
    w.StepSeconds(0.05f);
    EXPECT_EQ(log, Lines{"Thing leave Area"});
    thing.transform().setPosition(Vec3(0, 0, 0));
    w.StepSeconds(0.05f);
    // The list was not emptied, so the leave from before still stands first. Coming back is a new
    // overlap, and this time the listener hears the enter.
    EXPECT_EQ(log, (Lines{"Thing leave Area", "Thing enter Area"}));
}

TEST(Triggers, DynamicBodyFallingThroughAStaticTrigger) {
    Scene s;
    s.Box("Area", {0, 0}, Body::None, true, {4, 1});
    SceneObject& ball = s.Box("Ball", {0, 3}, Body::Dynamic);
    ball.GetComponent<Rigidbody2D>()->setGravityScale(1);
    // The ball's lower edge starts at 2.5 and meets the area's top at 0.5 after a fall of 2, about
    // 0.64 s. It is clear of the area after a fall of 4, about 0.9 s, so 0.8 s falls in between.
    s.w.StepSeconds(0.8f);
    EXPECT_EQ(s.Take(), (Lines{"Area enter Ball", "Ball enter Area"}));
    s.w.StepSeconds(1.0f);
    EXPECT_EQ(s.Take(), (Lines{"Area leave Ball", "Ball leave Area"}));
    EXPECT_LT(ball.transform().position().y, -1.0f) << "a trigger does not stop a body";
}

TEST(Triggers, CollidersOfOneBodyAndIgnoredLayersDoNotTrigger) {
    Scene s;
    SceneObject& body = s.Box("Body", {0, 0}, Body::Dynamic);
    // As a child of Body without a body of its own, this part's collider belongs to Body's rigid
    // body.
    SceneObject& part = s.w.Create("Part", &body.transform());
    part.AddComponent<BoxCollider2D>()->setIsTrigger(true);
    part.AddComponent<TriggerLog>()->out = &s.log;
    SceneObject& other = s.Box("Other", {0.2f, 0}, Body::None);
    other.setLayer(3);
    body.setLayer(3);
    part.setLayer(4);
    // Other is on layer 3 and the part's trigger on 4, so this pair is the one cut off. Body's own
    // box shares layer 3 with Other, but neither of those two is a trigger, so they make no
    // trigger calls.
    Physics2D::IgnoreLayerCollision(3, 4);
    s.Steps();
    EXPECT_EQ(s.Take(), Lines{});
    // Nothing has moved; lifting the rule alone turns the overlap into an enter.
    Physics2D::IgnoreLayerCollision(3, 4, false);
    s.Steps();
    // The part's trigger reaches the rigid body's object too; its own body's box is not a partner.
    EXPECT_EQ(s.Take(), (Lines{"Part enter Other", "Body enter Other", "Other enter Part"}));
}

TEST(Triggers, DisablingDeactivatingOrDestroyingInsideDeliversLeave) {
    enum class How { DisableCollider, Deactivate, Destroy, DestroyImmediate };
    for (How how : {How::DisableCollider, How::Deactivate, How::Destroy, How::DestroyImmediate}) {
        SCOPED_TRACE(static_cast<int>(how));
        Scene s;
        s.Box("Area", {0, 0}, Body::None, true, {3, 3});
        SceneObject& thing = s.Box("Thing", {0, 0}, Body::Kinematic);
        s.Steps();
        ASSERT_EQ(s.Take(), (Lines{"Area enter Thing", "Thing enter Area"}));
        switch (how) {
            case How::DisableCollider: thing.GetComponent<BoxCollider2D>()->setEnabled(false); break;
            case How::Deactivate: thing.SetActive(false); break;
            // `Destroy` waits for the frame to end, so this case needs a step before the leave can
            // arrive. The other three deliver it inside the call itself, with no step at all.
            case How::Destroy: s.w.world.Destroy(thing); s.w.Step(); break;
            case How::DestroyImmediate: s.w.world.DestroyImmediate(thing); break;
        }
        // The thing's own log hears it only while its behaviour is still running.
        const Lines expected = how == How::DisableCollider ? Lines{"Area leave Thing", "Thing leave Area"}
                                                           : Lines{"Area leave Thing"};
        EXPECT_EQ(s.Take(), expected);
        s.Steps();
        EXPECT_EQ(s.Take(), Lines{}) << "no second leave";
        if (how == How::DisableCollider) {
            // Switching the collider back on in the same place starts a new overlap, with an enter
            // for both sides.
            thing.GetComponent<BoxCollider2D>()->setEnabled(true);
            s.Steps();
            EXPECT_EQ(s.Take(), (Lines{"Area enter Thing", "Thing enter Area"}));
        }
    }
}

TEST(Triggers, ACallbackThatDestroysTheOtherObject) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "at once" : "deferred");
        Scene s;
        // Built by hand, because `Box` would add a `TriggerLog` and mix its lines with those of
        // `Swallow`.
        SceneObject& bin = s.w.Create("Bin");
        bin.AddComponent<BoxCollider2D>()->setIsTrigger(true);
        auto* swallow = bin.AddComponent<Swallow>();
        swallow->immediate = immediate;
        swallow->out = &s.log;
        // Two items enter in the same step; each is swallowed, neither hears anything once dead.
        s.Box("A", {0, 0}, Body::Kinematic);
        s.Box("B", {0.1f, 0}, Body::Dynamic);
        s.Steps();
        // Destroyed at once, an item leaves at once; destroyed at the end of the frame, it leaves then.
        const Lines atOnce{"Bin swallows A", "Bin leave A", "Bin swallows B", "Bin leave B"};
        const Lines atFrameEnd{"Bin swallows A", "Bin swallows B", "Bin leave A", "Bin leave B"};
        // Both items carry a `TriggerLog`, yet neither writes a line: the bin is told first, and
        // from then on the item is dead or marked to die.
        EXPECT_EQ(s.Take(), immediate ? atOnce : atFrameEnd);
        EXPECT_EQ(s.w.world.Find("A"), nullptr);
        EXPECT_EQ(s.w.world.Find("B"), nullptr);
        // No pair may be left behind that still refers to a destroyed collider.
        EXPECT_EQ(Physics2D::GetStats().triggerPairs, 0);
    }
}

TEST(Triggers, ACallbackThatDisablesItsOwnColliderEndsThePairForBothSides) {
    class Shy : public Behaviour {
    public:
        void TriggerEnter(Collider2D&) override { GetComponent<BoxCollider2D>()->setEnabled(false); }
    };
    Scene s;
    SceneObject& area = s.Box("Area", {0, 0}, Body::None, true);
    // Comes on top of the `TriggerLog` that `Box` added, which still records both the enter and
    // the leave.
    area.AddComponent<Shy>();
    s.Box("Thing", {0, 0}, Body::Kinematic);
    s.Steps();
    // The area heard enter, then leave when it switched itself off; the thing never entered.
    EXPECT_EQ(s.Take(), (Lines{"Area enter Thing", "Area leave Thing"}));
}

// ---- Queries ------------------------------------------------------------------------------------

TEST(Queries, RaycastReportsEveryHitNearestFirst) {
    Scene s;
    // Created farthest first, so the order of the results cannot come from the order of creation.
    s.Box("Far", {6, 0}, Body::None);
    s.Box("Near", {2, 0}, Body::None);
    // Covers the ray's origin, so it is reported at distance 0.
    s.Box("Start", {0, 0}, Body::None, false, {2, 2});
    s.Box("Middle", {4, 0}, Body::Dynamic);
    std::array<RaycastHit2D, 8> hits;
    // The direction has length 2, but distances come back in world units: Near's left side is at 2
    // - 0.5 = 1.5, not half of that.
    const int n = Physics2D::Raycast({0, 0}, {2, 0}, hits, 100);
    ASSERT_EQ(n, 4);
    const char* order[] = {"Start", "Near", "Middle", "Far"};
    const float distance[] = {0, 1.5f, 3.5f, 5.5f};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(hits[i].collider->name(), order[i]);
        EXPECT_NEAR(hits[i].distance, distance[i], 1e-3);
    }
    // The normal points back towards the start of the ray.
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-5);
    EXPECT_NEAR(hits[1].normal.y, 0, 1e-5);
    EXPECT_EQ(hits[2].rigidbody(), s.w.Object("Middle").GetComponent<Rigidbody2D>());

    // A small buffer keeps the nearest; a short ray stops where it ends.
    std::array<RaycastHit2D, 2> two;
    ASSERT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, two, 100), 2);
    EXPECT_EQ(two[1].collider->name(), "Near");
    // Start at 0 and Near at 1.5 are within 3; Middle at 3.5 is not.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, hits, 3.0f), 2);
    // A mask leaves out other layers.
    s.w.Object("Near").setLayer(5);
    // All layers but 5: Near drops out and the other three remain.
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, hits, 100, ~(1u << 5)), 3);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, hits, 100, 1u << 5), 1);
}

TEST(Queries, ZeroLengthRayFindsWhatCoversTheOrigin) {
    Scene s;
    s.Box("Back", {0, 0}, Body::None, false, {4, 4});
    s.Box("Front", {0.5f, 0}, Body::Kinematic, true);
    s.Box("Aside", {3, 0}, Body::None);
    std::array<RaycastHit2D, 8> hits;
    // Zero direction (a camera looking along z) or zero distance: both report the covering colliders.
    for (auto [dir, dist] : {std::pair{Vec2(0, 0), 1000.0f}, std::pair{Vec2(1, 0), 0.0f}}) {
        const int n = Physics2D::Raycast({0.6f, 0}, dir, hits, dist);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(hits[0].collider->name(), "Back");  // ties keep creation order
        EXPECT_EQ(hits[1].collider->name(), "Front");
        EXPECT_EQ(hits[1].distance, 0.0f);
        EXPECT_EQ(hits[1].point, Vec2(0.6f, 0));
    }
    // In line with Aside's x range but far above it, so nothing covers this point.
    EXPECT_EQ(Physics2D::Raycast({2.7f, 5}, {0, 0}, hits), 0);
    // Front is a trigger and is left out; the calls above counted it, so triggers are included
    // unless the filter says otherwise.
    EXPECT_EQ(Physics2D::Raycast({0.6f, 0}, {0, 0}, hits, 1000, QueryFilter(Physics2D::kAllLayers, TriggerQuery::Exclude)), 1);
    // Moved this frame: the query sees the new place at once.
    s.w.Object("Aside").transform().setPosition(Vec3(0.6f, 0, 0));
    EXPECT_EQ(Physics2D::Raycast({0.6f, 0}, {0, 0}, hits), 3);
}

TEST(Queries, BoxCastWithALayerMask) {
    Scene s;
    SceneObject& shelf = s.Box("Shelf", {0, 0}, Body::None, false, {2, 0.2f});
    shelf.setLayer(8);
    s.Box("Floor", {0, -0.5f}, Body::None, false, {10, 0.2f});  // layer 0
    SceneObject& low = s.Box("Low", {0, -3}, Body::None, false, {2, 0.2f});
    low.setLayer(8);
    std::array<RaycastHit2D, 4> hits;
    const uint32_t landing = 1u << 8;
    // Distance zero: an overlap test.
    EXPECT_EQ(Physics2D::BoxCast({0, -0.25f}, {1, 1}, 0, {0, 0}, hits, 0, landing), 1);
    EXPECT_EQ(hits[0].collider->name(), "Shelf");
    EXPECT_EQ(Physics2D::BoxCast({0, -0.25f}, {1, 1}, 0, {0, 0}, hits, 0), 2);
    EXPECT_EQ(Physics2D::BoxCast({5, 2}, {1, 1}, 0, {0, 0}, hits, 0), 0);
    // Swept down: the floor in between is on another layer.
    const int n = Physics2D::BoxCast({0, 2}, {1, 1}, 0, {0, -1}, hits, 10, landing);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider->name(), "Shelf");
    // The distance is how far the box's centre travels: from 2 down, less half the box, 0.5, and
    // half the shelf, 0.1, which gives 1.4.
    EXPECT_NEAR(hits[0].distance, 2 - 0.5f - 0.1f, 0.02);
    EXPECT_NEAR(hits[0].normal.y, 1, 1e-4) << "out of the surface that was hit";
    EXPECT_NEAR(hits[0].point.y, 0.1f, 0.02);
    EXPECT_EQ(hits[1].collider->name(), "Low");
    // Low's top is at -2.9, so the centre stops at -2.4 after 4.4. The sweep goes on past Shelf
    // and reports what lies behind it.
    EXPECT_NEAR(hits[1].distance, 2 + 3 - 0.5f - 0.1f, 0.02);
}

TEST(Queries, OverlapsAndTouching) {
    Scene s;
    SceneObject& a = s.Box("A", {0, 0}, Body::None);
    SceneObject& b = s.Box("B", {1, 0}, Body::Dynamic);  // shares an edge with A
    SceneObject& c = s.Box("C", {2.1f, 0}, Body::None);
    auto& ca = *a.GetComponent<BoxCollider2D>();
    auto& cb = *b.GetComponent<BoxCollider2D>();
    auto& cc = *c.GetComponent<BoxCollider2D>();
    // Sharing an edge counts as touching, and no step is needed before asking.
    EXPECT_TRUE(Physics2D::IsTouching(ca, cb));
    EXPECT_FALSE(Physics2D::IsTouching(cb, cc)) << "0.1 apart";
    std::array<Collider2D*, 4> found;
    // Spans 1.1 to 1.9: B ends at 1.5 and C begins at 1.6, so it reaches both, while A ends at
    // 0.5.
    EXPECT_EQ(Physics2D::OverlapBox({1.5f, 0}, {0.8f, 0.2f}, 0, found), 2);
    EXPECT_EQ(Physics2D::OverlapBox({1.55f, 0}, {0.08f, 0.2f}, 0, found), 0) << "in the gap";
    // Turned by 45 degrees, a square of 0.05 reaches about 0.035 to each side and still fits in
    // the gap from 1.5 to 1.6.
    EXPECT_EQ(Physics2D::OverlapBox({1.55f, 0}, {0.05f, 0.05f}, 45, found), 0);
    // Here the reach is (0.04 + 0.1) * 0.707, about 0.099 to each side, so it goes from about 1.45
    // to 1.65.
    EXPECT_EQ(Physics2D::OverlapBox({1.55f, 0}, {0.08f, 0.2f}, 45, found), 2) << "turned, it reaches both";
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}, found), 2);  // the shared edge
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.6f}, found), 0);
    cb.setIsTrigger(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}, found, QueryFilter(Physics2D::kAllLayers, TriggerQuery::Only)), 1);
    EXPECT_EQ(found[0], &cb);
    // The circle spans 1.49 to 1.61. B counts although it has become a trigger.
    EXPECT_EQ(Physics2D::OverlapCircle({1.55f, 0.0f}, 0.06f, found), 2);
    // A disabled collider is gone from both questions at once, again without a step.
    ca.setEnabled(false);
    EXPECT_FALSE(Physics2D::IsTouching(ca, cb));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, found), 0);
}

TEST(Colliders, BoundsClosestPointAndOverlapPointFollowTheTransform) {
    Scene s;
    SceneObject& parent = s.w.Create("Parent");
    parent.transform().setPosition(Vec3(10, 0, 0));
    parent.transform().setLocalScale(Vec3(2, 2, 1));
    SceneObject& o = s.w.Create("Box", &parent.transform());
    o.transform().setLocalPosition(Vec3(1, 1, 3));
    auto* box = o.AddComponent<BoxCollider2D>();
    box->setSize({1, 2});
    box->setOffset({0.5f, 0});
    Bounds b = box->bounds();
    // The parent's scale of 2 applies to place, offset and size: x is 10 + 2 * 1 + 2 * 0.5 = 13,
    // and the size of 1 by 2 becomes 2 by 4, so half of it is 1 by 2. Depth is kept in the centre,
    // but the extent along z is 0.
    EXPECT_EQ(b.center, Vec3(13, 2, 3));
    EXPECT_EQ(b.extents, Vec3(1, 2, 0));
    EXPECT_EQ(box->ClosestPoint({20, 2}), Vec2(14, 2));
    // A point inside the box is its own closest point.
    EXPECT_EQ(box->ClosestPoint({13.5f, 1}), Vec2(13.5f, 1));
    EXPECT_TRUE(box->OverlapPoint({13.9f, 3.9f}));
    EXPECT_FALSE(box->OverlapPoint({14.1f, 2}));
    // A quarter turn swaps the two extents and swings the offset round as well, which is why the
    // check below starts from the new centre instead of a fixed point.
    o.transform().setLocalEulerAngles(Vec3(0, 0, 90));
    b = box->bounds();
    EXPECT_NEAR(b.extents.x, 2, 1e-4);
    EXPECT_NEAR(b.extents.y, 1, 1e-4);
    EXPECT_TRUE(box->OverlapPoint({b.center.x - 1.9f, b.center.y}));

    auto* circle = s.w.Create("Circle").AddComponent<CircleCollider2D>();
    circle->setRadius(0.5f);
    EXPECT_NEAR(circle->ClosestPoint({3, 0}).x, 0.5f, 1e-4);
    EXPECT_EQ(circle->bounds().extents, Vec3(0.5f, 0.5f, 0));
}

// ---- Bodies -------------------------------------------------------------------------------------

TEST(Bodies, TransformsAndBodiesFollowEachOther) {
    Scene s;
    SceneObject& ball = s.Box("Ball", {0, 10}, Body::Dynamic);
    auto* rb = ball.GetComponent<Rigidbody2D>();
    rb->setGravityScale(1);
    // Sets a depth of 4 that physics has no use for; writing the fallen position back must not
    // wipe it out.
    ball.transform().setPosition(Vec3(0, 10, 4));
    s.w.StepSeconds(1.0f);
    // Free fall for about a second: y = 10 - g t^2 / 2; z untouched.
    EXPECT_NEAR(ball.transform().position().y, 10 - 9.81f / 2, 0.3f);
    EXPECT_EQ(ball.transform().position().z, 4);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.3f);
    EXPECT_EQ(Vec2(ball.transform().position()), rb->position());

    SceneObject& lift = s.Box("Lift", {0, 0}, Body::Kinematic);
    lift.transform().setPosition(Vec3(3, 2, 0));
    lift.transform().setEulerAngles(Vec3(0, 0, 30));
    s.Steps();
    // The body takes over the place and angle given to the transform once the world has stepped.
    EXPECT_EQ(lift.GetComponent<Rigidbody2D>()->position(), Vec2(3, 2));
    EXPECT_NEAR(lift.GetComponent<Rigidbody2D>()->rotation(), 30, 1e-3);

    // Setting the body's position moves the transform at once; a position that is not finite is
    // refused and reported.
    rb->setPosition({-4, 1});
    EXPECT_EQ(Vec2(ball.transform().position()), Vec2(-4, 1));
    // Starts capturing here, just before the two refused calls.
    LogCapture log;
    // One bad value in x and one in y, so both coordinates are shown to be checked. Each time the
    // body and its transform keep the last good place.
    rb->setPosition({std::numeric_limits<float>::quiet_NaN(), 1});
    rb->setPosition({0, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(rb->position(), Vec2(-4, 1));
    EXPECT_EQ(Vec2(ball.transform().position()), Vec2(-4, 1));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Rigidbody2D: refused a position that is not finite on Ball"));

    // A body whose parent moved reports its new place once the transforms are synced, without a step.
    SceneObject& street = s.w.Create("Street");
    lift.transform().SetParent(&street.transform());
    s.Steps();
    street.transform().setPosition(Vec3(-100, 0, 0));
    // Still the old place: moving a parent does not reach the body by itself. The sync then gives
    // 3 - 100 = -97.
    EXPECT_EQ(lift.GetComponent<Rigidbody2D>()->position(), Vec2(3, 2));
    Physics2D::SyncTransforms();
    EXPECT_EQ(lift.GetComponent<Rigidbody2D>()->position(), Vec2(-97, 2));
}

TEST(Bodies, ForcesGravityScaleFrozenRotationAndSleep) {
    Scene s;
    SceneObject& puck = s.Box("Puck", {0, 0}, Body::Dynamic);
    auto* rb = puck.GetComponent<Rigidbody2D>();
    rb->setMass(2);
    EXPECT_NEAR(rb->mass(), 2, 1e-6);
    rb->AddForce({4, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-4) << "impulse / mass";
    // At 2 units per second, half a second carries the puck about 1 unit; the 0.9 leaves room for
    // time not yet simulated.
    s.w.StepSeconds(0.5f);
    EXPECT_NEAR(puck.transform().position().y, 0, 1e-5) << "gravity scale 0";
    EXPECT_GT(puck.transform().position().x, 0.9f);

    rb->setVelocity({0, 0});
    rb->setFreezeRotation(true);
    // The same torque is given twice, frozen and free, so the lack of turning here can only come
    // from the freeze.
    rb->AddTorque(50, ForceMode2D::Impulse);
    s.Steps();
    EXPECT_NEAR(puck.transform().eulerAngles().z, 0, 1e-4);
    rb->setFreezeRotation(false);
    rb->AddTorque(50, ForceMode2D::Impulse);
    s.Steps();
    EXPECT_GT(std::abs(rb->angularVelocity()), 1.0f);

    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vec2(0));
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST(Bodies, CollidersJoinTheNearestBody) {
    Scene s;
    SceneObject& root = s.w.Create("Root");
    SceneObject& mid = s.w.Create("Mid", &root.transform());
    SceneObject& leaf = s.w.Create("Leaf", &mid.transform());
    auto* leafBox = leaf.AddComponent<BoxCollider2D>();
    EXPECT_EQ(leafBox->attachedRigidbody(), nullptr);
    auto* rootBody = root.AddComponent<Rigidbody2D>();
    // Answers at once, without a step, and so do the two changes below: the nearest enabled body
    // above the collider owns it.
    EXPECT_EQ(leafBox->attachedRigidbody(), rootBody) << "a body enabled later takes the colliders below";
    auto* midBody = mid.AddComponent<Rigidbody2D>();
    EXPECT_EQ(leafBox->attachedRigidbody(), midBody);
    midBody->setEnabled(false);
    // Disabling the nearer body hands the collider on to the next one up instead of leaving it
    // without any.
    EXPECT_EQ(leafBox->attachedRigidbody(), rootBody);
    // Moved out from under every body: back on a static body of its own.
    leaf.transform().SetParent(nullptr);
    s.Steps();
    EXPECT_EQ(leafBox->attachedRigidbody(), nullptr);
    // The link is dropped on both sides: the old body no longer lists the collider.
    EXPECT_EQ(rootBody->AttachedColliders().size(), 0u);
}

TEST(Bodies, TheCollisionMatrixDecidesWhatStopsAFall) {
    Scene s;
    SceneObject& floor = s.Box("Floor", {0, 0}, Body::None, false, {20, 1});
    floor.setLayer(2);
    SceneObject& stone = s.Box("Stone", {-2, 3}, Body::Dynamic);
    SceneObject& ghost = s.Box("Ghost", {2, 3}, Body::Dynamic);
    stone.GetComponent<Rigidbody2D>()->setGravityScale(1);
    ghost.GetComponent<Rigidbody2D>()->setGravityScale(1);
    ghost.setLayer(7);
    Physics2D::IgnoreLayerCollision(2, 7);
    // Asked with the layers the other way round: the rule holds for the pair, whichever is named
    // first.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(7, 2));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(7) & (1u << 2), 0u);
    s.w.StepSeconds(2);
    // The floor's top is at 0.5 and the stone is half a unit from centre to edge, so it comes to
    // rest at 1.0.
    EXPECT_NEAR(stone.transform().position().y, 1.0f, 0.05f) << "rests on the floor";
    EXPECT_LT(ghost.transform().position().y, -5.0f) << "passes through";

    // Created while the first world is still alive, and that alone resets the shared matrix.
    TestWorld fresh;  // every world starts from the defaults
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(2, 7));
}

TEST(Bodies, ThingsLongAtRestStillStopAFallAnswerQueriesAndFollowTheirTransforms) {
    Scene s;
    SceneObject& shelf = s.Box("Shelf", {0, 0}, Body::Kinematic, false, {4, 1});
    // One resting thing with a sleeping body and one with no body at all, so both kinds are
    // covered.
    shelf.GetComponent<Rigidbody2D>()->Sleep();
    SceneObject& post = s.Box("Post", {6, 0}, Body::None);
    // Two seconds in which nothing moves, before anything is asked of them.
    s.w.StepSeconds(2);
    std::array<RaycastHit2D, 4> hits;
    ASSERT_EQ(Physics2D::Raycast({0, 0}, {0, 0}, hits), 1);
    EXPECT_EQ(hits[0].collider->name(), "Shelf");
    ASSERT_EQ(Physics2D::Raycast({6, 0}, {0, 0}, hits), 1);
    EXPECT_EQ(hits[0].collider->name(), "Post");

    SceneObject& stone = s.Box("Stone", {0, 4}, Body::Dynamic);
    stone.GetComponent<Rigidbody2D>()->setGravityScale(1);
    s.w.StepSeconds(2);
    EXPECT_NEAR(stone.transform().position().y, 1.0f, 0.05f) << "rests on the shelf";

    // Both are moved by their transforms only, and a single frame must be enough for the queries
    // to find them in the new place.
    shelf.transform().setPosition(Vec3(20, 0, 0));
    post.transform().setPosition(Vec3(30, 0, 0));
    s.w.Step();
    EXPECT_EQ(Physics2D::Raycast({6, 0}, {0, 0}, hits), 0);
    EXPECT_EQ(Physics2D::Raycast({30, 0}, {0, 0}, hits), 1);
    EXPECT_NEAR(shelf.GetComponent<Rigidbody2D>()->position().x, 20.0f, 1e-5f);
}

TEST(Settings, LayerNamesAndMatrixFromContent) {
    TestWorld w;
    // Layers may be given by name or by number in the same list. The second argument is the file
    // name that errors report.
    Physics2D::ApplySettings(Json::parse(R"({"layers": {"8": "Landing", "9": "Ground"},
                                             "ignoreCollisions": [["Landing", "Ground"], [3, 3]],
                                             "gravity": [0, -5]})"),
                             "physics.json");
    EXPECT_EQ(Physics2D::NameToLayer("Ground"), 9);
    // A name that no layer has adds no bit to the mask.
    EXPECT_EQ(Physics2D::GetMask({"Ground", "Landing", "Nothing"}), (1u << 9) | (1u << 8));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    // A layer can be set to ignore itself.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 3));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -5));
    // Objects in content can name their layer too, using the names just applied.
    auto objects = w.Load(R"({"name": "Floor", "layer": "Ground"})");
    EXPECT_EQ(objects.at(0)->layer(), 9);

    struct Bad {
        const char* json;
        const char* place;
    };
    // The place is the path to the faulty value: "Sky" is the second entry of the first pair,
    // hence /0/1. The last case shows that an unknown key is refused instead of skipped.
    for (const Bad& bad : {Bad{R"({"layers": {"40": "Far"}})", "/layers/40"},
                           Bad{R"({"layers": {"8": "Landing"}, "ignoreCollisions": [["Landing", "Sky"]]})", "/ignoreCollisions/0/1"},
                           Bad{R"({"gravity": "down"})", "/gravity"},
                           Bad{R"({"layers": {"5": "Ground"}, "gravty": 1})", "/gravty"}}) {
        SCOPED_TRACE(bad.json);
        try {
            Physics2D::ApplySettings(Json::parse(bad.json), "physics.json");
            // Reached only if nothing was thrown. It records the failure without ending the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "physics.json");
            EXPECT_EQ(e.Place(), bad.place);
        }
    }
    // The last bad file gives Ground the number 5 before its unknown key; had its good part been
    // applied, this would be 5.
    EXPECT_EQ(Physics2D::NameToLayer("Ground"), 9) << "nothing of a bad file is applied";
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -5));
    // Puts the usual gravity back before the test ends.
    Physics2D::ApplySettings(Json::parse(R"({"gravity": [0, -9.81]})"), "reset");
}

TEST(Settings, TheShippedFileLoads) {
    TestWorld w;
    Physics2D::LoadSettings(std::filesystem::path(TOYTOWN_CONTENT_DIR) / "settings/physics.json");
    EXPECT_EQ(Physics2D::NameToLayer("Landing"), 8);
    EXPECT_GE(Physics2D::NameToLayer("Ground"), 0);
    // A file that cannot be found is reported with the same error type as one with bad content.
    EXPECT_THROW(Physics2D::LoadSettings("/nonexistent/physics.json"), ContentError);
}

}  // namespace
