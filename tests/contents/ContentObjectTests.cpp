// Content objects: a container that a tap opens, cloners, self-cloning items, returning content
// and a snap spot.

#include <map>
#include <string>

#include "ContentsFixture.h"
#include "contents/ContentObjects.h"
#include "contents/ObjectGroup.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;

using ContentObjectTest = ContentsFixture;

TEST_F(ContentObjectTest, AClosedBoxTappedOpensShowsItsContentsAndTakesTheOpenSize) {
    w.Load(R"({"name": "Box", "components": [
        {"type": "ContentsObject", "open": {"ref": "open"}, "closed": {"ref": "closed"}, "contents": {"ref": "in"}}],
      "children": [
        {"name": "Open", "id": "open", "components": [{"type": "SpriteRenderer", "sprite": "contents/box_open"}]},
        {"name": "Closed", "id": "closed", "components": [{"type": "SpriteRenderer", "sprite": "contents/box_closed"}]},
        {"name": "Inside", "id": "in"}]})");
    w.Step();
    auto& box = w.Get<ContentsObject>("Box");
    std::vector<bool> reported;
    // Collects the reports in order, so the comparisons below catch a missing, repeated or swapped
    // one.
    box.stateEvent.AddListener([&](bool open) { reported.push_back(open); });
    // The scene gives Box no collider, so this one was made by the component itself.
    ASSERT_NE(box.box(), nullptr);
    EXPECT_TRUE(box.box()->isTrigger());
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(On("Box/Inside"));
    EXPECT_NEAR(box.box()->size().y, 1.2f, 1e-3);  // the closed look, 120 pixels high
    // Half the height: the collider stands on the object's origin and reaches from y 0 to 1.2.
    EXPECT_NEAR(box.box()->offset().y, 0.6f, 1e-3);

    // Height 0.5 lies inside both the closed box (up to 1.2) and the open one (up to 1.9), so the
    // same point opens and closes it.
    Tap(0, 0.5f);
    EXPECT_TRUE(box.isOpen());
    EXPECT_TRUE(On("Box/Open"));
    EXPECT_FALSE(On("Box/Closed"));
    EXPECT_TRUE(On("Box/Inside"));
    EXPECT_NEAR(box.box()->size().x, 1.6f, 1e-3);
    EXPECT_NEAR(box.box()->size().y, 1.9f, 1e-3);
    EXPECT_EQ(reported, std::vector<bool>{true});

    Tap(0, 0.5f);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    // Set while the box is closed, so that a tap that got through would show as an open box.
    box.SetAllowManual(false);
    Tap(0, 0.5f);
    EXPECT_FALSE(box.isOpen()) << "taps are ignored without manual use";
}

TEST_F(ContentObjectTest, ALimitedClonerHidesItsStockAndGoesWhenEmpty) {
    // The three visuals stand for the stock of three: each clone taken hides the next one in list
    // order.
    w.Load(R"({"name": "Shelf", "children": [{"name": "Dispenser", "components": [
        {"type": "BoxCollider2D", "size": [2, 2]},
        {"type": "ContentCloner", "maxClones": 3, "sourceObject": {"ref": "cup"},
         "visuals": [{"ref": "v0"}, {"ref": "v1"}, {"ref": "v2"}]}],
      "children": [{"name": "V0", "id": "v0"}, {"name": "V1", "id": "v1"}, {"name": "V2", "id": "v2"},
                   {"name": "Cup", "id": "cup"}]}]})");
    w.Step();
    EXPECT_FALSE(On("Shelf/Dispenser/Cup")) << "the source hides";
    struct Case { const char* hidden; bool clonerLeft; };
    // The third tap uses up maxClones, and the component is gone after it. Dispenser itself stays,
    // or looking it up at the end of the last round would fail.
    for (Case c : {Case{"V0", true}, Case{"V1", true}, Case{"V2", false}}) {
        SCOPED_TRACE(c.hidden);
        // With false as the last argument the finger stays down, so the clone can be examined in
        // the finger before Release lifts it.
        Tap(0.25f, 0.5f, false);
        SceneObject* held = Held();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->name, "Cup");
        EXPECT_TRUE(held->activeSelf());
        // The root is the topmost ancestor, Shelf, not the Dispenser the clone was taken from.
        EXPECT_EQ(held->transform().parent(), &w.Object("Shelf").transform()) << "under the root";
        EXPECT_LT(glm::distance(held->transform().position(), Vec3(0.25f, 0.5f, 0)), 1e-3f);
        EXPECT_FALSE(On(std::string("Shelf/Dispenser/") + c.hidden));
        Release(0.25f, 0.5f);
        EXPECT_EQ(w.Object("Shelf/Dispenser").GetComponent<ContentCloner>() != nullptr, c.clonerLeft);
    }
}

// A cloner that keeps its clones under itself and goes with its scene object when empty: the
// last clone, in the finger, survives it.
TEST_F(ContentObjectTest, TheLastCloneInTheFingerOutlivesAClonerThatDestroysItself) {
    w.Load(R"({"name": "Shelf", "children": [{"name": "Dispenser", "components": [
        {"type": "BoxCollider2D", "size": [2, 2]},
        {"type": "ContentCloner", "maxClones": 1, "destroyGoOnEmpty": true, "parentToRoot": false, "sourceObject": {"ref": "cup"}}],
      "children": [{"name": "Cup", "id": "cup", "components": [{"type": "BoxCollider2D"}]}]}]})");
    w.Step();
    Tap(0.25f, 0.5f, false);
    // The finger is still down in this frame, in which the cloner goes together with all that is
    // under it. The clone began there because of parentToRoot false, so it must have been moved
    // out first.
    w.Step();
    EXPECT_EQ(w.world.Find("Shelf/Dispenser"), nullptr) << "the cloner is gone";
    SceneObject* held = Held();
    ASSERT_NE(held, nullptr) << "the clone in the finger is not";
    EXPECT_EQ(held->name, "Cup");
    EXPECT_TRUE(held->activeInHierarchy());
    EXPECT_EQ(held->transform().parent(), &w.Object("Shelf").transform()) << "it took the cloner's place";
    EXPECT_LT(glm::distance(held->transform().position(), Vec3(0.25f, 0.5f, 0)), 1e-3f);
    // Letting go must still work after the cloner that started the drag is gone.
    Release(0.25f, 0.5f);
}

TEST_F(ContentObjectTest, AClonerOfTwoSourcesDrawsEachOnceBeforeRepeating) {
    w.Load(R"({"name": "Dispenser", "components": [
        {"type": "BoxCollider2D", "size": [2, 2]},
        {"type": "ContentCloner", "sourceObjects": [{"ref": "a"}, {"ref": "b"}]}],
      "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}]})");
    w.Step();
    // Independent random picks would draw A and B once each in half of the rounds, and pass all
    // three in one run out of eight. Drawing without repeats passes every time; the order within a
    // round is left open.
    for (int round = 0; round < 3; ++round) {
        std::map<std::string, int> drawn;
        for (int i = 0; i < 2; ++i) {
            Tap(0, 0, false);
            // A clone bears its source's name, which tells here where it came from.
            ++drawn[Held()->name];
            Release(0, 0);
        }
        EXPECT_EQ(drawn, (std::map<std::string, int>{{"A", 1}, {"B", 1}})) << "round " << round;
    }
}

TEST_F(ContentObjectTest, ClonersThatCannotWorkRemoveThemselves) {
    struct Case { const char* fields; const char* error; };
    // An empty list, a list holding nothing but null, and a valid source that may be cloned zero
    // times. The first two share one error; the third has its own.
    for (Case c : {Case{R"("sourceObjects": [])", "Invalid source object(s) for: Dispenser"},
                   Case{R"("sourceObjects": [null])", "Invalid source object(s) for: Dispenser"},
                   Case{R"("maxClones": 0, "sourceObject": {"ref": "a"})", "Useless ContentCloner: Dispenser"}}) {
        SCOPED_TRACE(c.fields);
        // A fresh world for each case, so that an error logged by an earlier one can't satisfy the
        // check.
        Zelvo::Testing::TestWorld t;
        t.Load(std::string(R"({"name": "Dispenser", "components": [{"type": "ContentCloner", )") + c.fields +
               R"(}], "children": [{"name": "A", "id": "a"}]})");
        // The component is looked for after two frames, which leaves time for its removal to take
        // effect.
        t.Step(2);
        EXPECT_TRUE(t.log.Has(LogLevel::Error, c.error));
        EXPECT_EQ(t.Object("Dispenser").GetComponent<ContentCloner>(), nullptr);
    }
}

TEST_F(ContentObjectTest, ASelfCloningItemLeavesCopiesUntilItsCountRunsOut) {
    w.Load(R"({"name": "Counter", "children": [{"name": "Shelf", "children": [{"name": "Smoothie",
        "transform": {"position": [1, 0, 0]},
        "components": [{"type": "BoxCollider2D"}, {"type": "SelfClonableContent", "maxClones": 2}]}]}]})");
    w.Step();
    Transform& shelf = w.Object("Counter/Shelf").transform();
    // The touched item goes into the finger as a plain item under the root; a copy takes its place.
    for (int expectedLeft : {1, 0}) {
        SCOPED_TRACE(expectedLeft);
        Tap(1, 0, false);
        SceneObject* held = Held();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->transform().parent(), &w.Object("Counter").transform());
        // Moved by hand as well, so that the item found at x 1 afterwards can't be the one just
        // taken.
        held->transform().setPosition({-5, 0, 0});  // carried away
        Release(-5, 0);
        EXPECT_EQ(held->GetComponent<SelfClonableContent>(), nullptr);
        SceneObject* copy = nullptr;
        // Skips the hidden child: the shelf holds both the copy on show and the inactive one that
        // copies are made from.
        for (int i = 0; i < shelf.childCount(); ++i)
            if (SceneObject& c = shelf.GetChild(i)->sceneObject(); c.activeSelf()) copy = &c;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "Smoothie");
        EXPECT_LT(glm::distance(copy->transform().position(), Vec3(1, 0, 0)), 1e-4f);
        if (expectedLeft > 0) {
            ASSERT_NE(copy->GetComponent<SelfClonableContent>(), nullptr);
            EXPECT_EQ(copy->GetComponent<SelfClonableContent>()->maxClones, expectedLeft);
        } else {
            EXPECT_EQ(copy->GetComponent<SelfClonableContent>(), nullptr) << "the last copy is a plain item";
        }
    }
    // Two copies were made, so keeping a separate hidden original for each would give 2 here.
    int hidden = 0;
    for (int i = 0; i < shelf.childCount(); ++i) hidden += !shelf.GetChild(i)->sceneObject().activeSelf();
    EXPECT_EQ(hidden, 1) << "one clean copy serves every copy";
}

// Items taken from a self-cloning source without a count: at most maxLooseCopies lie about unused;
// taking one more takes back the oldest unused one, never one still in use.
TEST_F(ContentObjectTest, ASelfCloningSourceKeepsAtMostItsLooseCopies) {
    w.Load(R"({"name": "Counter", "children": [{"name": "Shelf", "children": [{"name": "Smoothie",
        "transform": {"position": [1, 0, 0]},
        "components": [{"type": "BoxCollider2D"}, {"type": "SelfClonableContent", "maxLooseCopies": 2}]}]}]})");
    w.Step();
    // Counts the direct children of Counter alone. The item still on the shelf has the same name
    // but sits one level deeper, so it is not counted.
    auto loose = [&] {
        std::vector<SceneObject*> out;
        Transform& counter = w.Object("Counter").transform();
        for (int i = 0; i < counter.childCount(); ++i)
            if (SceneObject& c = counter.GetChild(i)->sceneObject(); c.name == "Smoothie") out.push_back(&c);
        return out;
    };
    std::vector<SceneObject*> taken;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Tap(1, 0, false);
        SceneObject* held = Held();
        ASSERT_NE(held, nullptr);
        // Some of these objects are taken back later, so the pointers kept here may be compared
        // but not followed.
        taken.push_back(held);
        held->transform().setPosition({-1.0f - n, 0, 0});  // carried away and left there
        Release(-1.0f - n, 0);
        w.Step();
        // The counts run 1, 2, 2, 2: the third taking removes the first item and the fourth
        // removes the second, which leaves taken[2] and taken[3].
        EXPECT_EQ(loose().size(), static_cast<size_t>(std::min(n, 2)));
    }
    const std::vector<SceneObject*> left = loose();
    EXPECT_EQ(std::count(left.begin(), left.end(), taken[3]), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), taken[2]), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), taken[0]) + std::count(left.begin(), left.end(), taken[1]), 0)
        << "the oldest went first";
}

TEST_F(ContentObjectTest, ReturnContentTakesDistanceOverSpeedAtLeastATenth) {
    struct Case { float distance, seconds; };
    // 2.5 units in 0.5 seconds is a speed of 5. At that speed 0.1 and 0.2 units would take 0.02
    // and 0.04 seconds, so both are raised to the shortest time, 0.1.
    for (Case c : {Case{2.5f, 0.5f}, Case{0.1f, 0.1f}, Case{0.2f, 0.1f}}) {
        SCOPED_TRACE(c.distance);
        Zelvo::Testing::TestWorld t;
        t.Load(R"({"name": "Home", "children": [{"name": "Pot", "transform": {"position": [1, 1, 0]},
            "components": [{"type": "DraggableTransform"}, {"type": "ReturnContent"}]}]})");
        t.Step();
        SceneObject& pot = t.Object("Home/Pot");
        auto& r = t.Get<ReturnContent>("Home/Pot");
        // Takes the pot out of its parent, moves it and turns it, so the return has to restore all
        // three.
        pot.transform().SetParent(nullptr);
        pot.transform().setPosition({1 + c.distance, 1, 0});
        pot.transform().setLocalEulerAngles({0, 0, 30});
        r.Return();
        EXPECT_NEAR(r.returnDuration(), c.seconds, 1e-4);
        // Looks 0.05 seconds before the end and again 0.05 after it: for the long case at 0.45 and
        // 0.55 seconds.
        t.StepSeconds(c.seconds - 0.05f);
        EXPECT_TRUE(r.isReturning());
        t.StepSeconds(0.1f);
        EXPECT_FALSE(r.isReturning());
        EXPECT_LT(glm::distance(pot.transform().position(), Vec3(1, 1, 0)), 1e-4f);
        EXPECT_EQ(pot.transform().parent(), &t.Object("Home").transform()) << "back under its parent";
        EXPECT_NEAR(pot.transform().eulerAngles().z, 0.0f, 1e-3) << "the tweened return ends unrotated";
    }
}

TEST_F(ContentObjectTest, ReturnContentSendsAReleasedItemHomeUnlessRemoteControlled) {
    w.Load(R"({"name": "Pot", "components": [{"type": "BoxCollider2D"}, {"type": "DraggableTransform"},
        {"type": "ReturnContent", "speed": 0}]})");
    w.Step();
    SceneObject& pot = w.Object("Pot");
    auto& r = w.Get<ReturnContent>("Pot");
    // Speed 0 returns the pot at once, so its place can be read right after the release. Remote
    // control leaves it at x 2, where it was dropped.
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote);
        r.isRemoteControlled = remote;
        in.FingerDown(0, Px(0, 0));
        w.Step();
        in.FingerMove(0, Px(2, 0));
        w.Step();
        Release(2, 0);
        EXPECT_NEAR(pot.transform().position().x, remote ? 2.0f : 0.0f, 1e-4);
        // The remote-controlled case doesn't go home by itself, and each round has to start with
        // the pot under the finger at 0.
        pot.transform().setPosition({0, 0, 0});
    }
}

TEST_F(ContentObjectTest, AnInstantReturnPutsAGroupItemBackIntoItsGroup) {
    w.Load(R"({"name": "Kitchen", "children": [
        {"name": "Rack", "components": [{"type": "BoxCollider2D"}, {"type": "ObjectGroup", "id": "rack",
          "orderedContent": [{"visuals": [{"ref": "v"}], "objects": [{"ref": "ladle"}], "returnParent": {"ref": "rack"}}]}],
         "children": [{"name": "V", "id": "v"}]},
        {"name": "Ladle", "id": "ladle", "transform": {"position": [3, 0, 0]},
         "components": [{"type": "DraggableTransform"}, {"type": "ObjectGroupItem", "group": {"ref": "rack"}},
                        {"type": "ReturnContent", "resetReturnOnEnable": false}]}]})");
    w.Step();
    SceneObject& ladle = w.Object("Kitchen/Ladle");
    ladle.transform().setPosition({5, 2, 0});
    // For a group item, going home means joining the group: the rack shows its visual V, while the
    // ladle itself is switched off and put under returnParent, not back at x 3.
    w.Get<ReturnContent>("Kitchen/Ladle").ReturnInstant();
    EXPECT_TRUE(On("Kitchen/Rack/V"));
    EXPECT_FALSE(ladle.activeSelf());
    EXPECT_EQ(ladle.transform().parent(), &w.Object("Kitchen/Rack").transform());
}

TEST_F(ContentObjectTest, APositionerSnapsAnObjectLetGoOnItUnlessItIsNotAmongTheAllowed) {
    // Point is a child of Spot, so its world position is (3.5, 1, 4). The cup has no gravity, so
    // it stays where it is let go unless the spot moves it.
    w.Load(R"({"objects": [
      {"name": "Spot", "transform": {"position": [3, 0, 0]},
       "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]},
                      {"type": "ContentPositioner", "target": {"ref": "point"}}],
       "children": [{"name": "Point", "id": "point", "transform": {"position": [0.5, 1, 4]}}]},
      {"name": "Cup", "components": [{"type": "BoxCollider2D"}, {"type": "Rigidbody2D", "gravityScale": 0},
                                     {"type": "DraggableTransform"}, {"type": "PhysicsObject", "id": "cup"}]},
      {"name": "Plate", "transform": {"position": [-5, 0, 0]},
       "components": [{"type": "BoxCollider2D"}, {"type": "Rigidbody2D"}, {"type": "PhysicsObject"}]}]})");
    w.Step();
    auto& spot = w.Get<ContentPositioner>("Spot");
    SceneObject& cup = w.Object("Cup");
    auto* cupBody = cup.GetComponent<PhysicsObject>();
    auto* plateBody = w.Object("Plate").GetComponent<PhysicsObject>();
    struct Case {
        const char* name;
        std::vector<PhysicsObject*> allowed;
        float releaseX;
        bool snapped;
    };
    // An empty list allows every object, and otherwise one match is enough, at any place in the
    // list. In the last case the cup is let go at x 6, while the spot reaches from 2 to 4.
    for (const Case& c : {Case{"anything allowed", {}, 3, true}, Case{"the cup allowed", {plateBody, cupBody}, 3, true},
                          Case{"only the plate allowed", {plateBody}, 3, false},
                          Case{"let go beside the spot", {}, 6, false}}) {
        SCOPED_TRACE(c.name);
        spot.restrictTo.clear();
        for (PhysicsObject* p : c.allowed) spot.restrictTo.emplace_back(p);
        // Depth 0.25 differs from the point's 4, so a snap that copied z as well would be noticed.
        cup.transform().setPosition({0, 0, 0.25f});
        // All cases share one cup, and a snap leaves it asleep; it has to be awake again before
        // the next drag.
        cupBody->Wakeup();
        in.FingerDown(0, Px(0, 0));
        w.Step();
        in.FingerMove(0, Px(c.releaseX, 0));
        w.Step();
        // Read before the finger lifts, since the release is what may move the cup.
        const Vec3 letGo = cup.transform().position();
        Release(c.releaseX, 0);
        w.Step();
        const Vec3 at = cup.transform().position();
        if (c.snapped) {
            EXPECT_NEAR(at.x, 3.5f, 1e-4);
            EXPECT_NEAR(at.y, 1.0f, 1e-4);
            EXPECT_NEAR(at.z, letGo.z, 1e-4) << "keeps its depth";
            // Sleep is what holds the cup on the point after the snap, and it lasts until Wakeup.
            EXPECT_TRUE(cupBody->isSleeping);
        } else {
            EXPECT_NEAR(at.x, letGo.x, 1e-4) << "stays where it was let go";
            EXPECT_NEAR(at.y, letGo.y, 1e-4);
        }
    }
}
