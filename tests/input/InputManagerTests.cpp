// The input manager: tracked touch, hit search, touch dispatch, locking and the queries.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "input/InputMarkers.h"
#include "input/InputRelays.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

// Points at the event list of the running fixture, because the recorders are created through the
// world and hold no link to the fixture. They write through it without a null check, so a touch
// call may only reach them while a ManagerTest exists.
std::vector<std::string>* g_events = nullptr;

// Records the calls it receives as "down:Name" / "up:Name".
class TouchRecorder : public Behaviour, public IInputTarget {
public:
    void OnTouchDown() override { g_events->push_back("down:" + sceneObject().name); }
    void OnTouchUp() override { g_events->push_back("up:" + sceneObject().name); }
};

// An input behaviour that can hand the touch over to another object at touch-down.
class Pressable : public InputBehaviour {
public:
    // Null keeps the touch on this object. A non-null object receives the touch from inside the
    // touch-down call.
    SceneObject* handOverTo = nullptr;
    void OnTouchDown() override {
        g_events->push_back("press:" + sceneObject().name);
        // The press is recorded before the hand-over, so the event list shows which object was
        // asked first and which one ended up with the touch.
        if (handOverTo) InputManager::SetMainHitAndSelectObject(handOverTo);
    }
    void OnTouchUp() override { g_events->push_back("release:" + sceneObject().name); }
};

struct ManagerTest : ::testing::Test {
    TestWorld w;
    // Initialised from w, so it must stay declared after the world.
    InputService& in = InputService::Of(w.world);
    std::vector<std::string> events;

    ManagerTest() {
        // Set before any object exists, so no recorder can run against a null list.
        g_events = &events;
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    // The body runs before the members are destroyed, so the list is already detached when the
    // world is torn down. A touch call sent during that teardown would dereference null.
    ~ManagerTest() override { g_events = nullptr; }

    // A 2 x 2 box with a recorder at a world position (z is the transform's z).
    SceneObject& Box(const std::string& name, Vec3 at, Vec2 size = {2, 2}) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        // The size is the full width, so the default box at x = 5 covers 4 to 6. The tests below
        // choose their touch points from this.
        o.AddComponent<BoxCollider2D>()->setSize(size);
        o.AddComponent<TouchRecorder>();
        return o;
    }
    // World units to screen pixels for the camera above (100 pixels a unit, centred).
    static Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    SceneObject* Main() const { return InputManager::GetMainHitObject(); }
    // Returns the recorded calls and empties the list, so each check sees only what happened since
    // the previous one.
    std::vector<std::string> Events() {
        auto e = events;
        events.clear();
        return e;
    }
};

using Strings = std::vector<std::string>;

// A touch that begins on nothing stays without a main object to its end, even when the finger is
// lifted over a box. The hit list is a separate matter: it follows the finger, so A counts as hit
// in the last frame although it is sent no call.
TEST_F(ManagerTest, TouchOnTheBackgroundHitsNothingAndSendsNothing) {
    Box("A", {5, 5, 0});
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_TRUE(InputManager::TouchDown());
    EXPECT_EQ(Main(), nullptr);
    EXPECT_FALSE(InputManager::CurrentInput()->hasTouchedObject);
    in.FingerUp(0, Px(5, 5));  // ends over A
    w.Step();
    EXPECT_TRUE(InputManager::TouchUp());
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(InputManager::IsObjectHit(w.world.Find("A")));
}

// The object found at touch-down owns the touch until it ends. A therefore gets the release
// although the finger has left it, and B, which lies under the finger at that moment, gets
// nothing.
TEST_F(ManagerTest, BeginOnAEndOverBSendsBothCallsToA) {
    SceneObject& a = Box("A", {0, 0, 0});
    SceneObject& b = Box("B", {5, 0, 0});
    // Added after the recorder that Box attaches, yet the expected events below put its calls
    // first on both down and up. The order of the calls is thus not the order in which the
    // components were added.
    a.AddComponent<Pressable>();
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_TRUE(InputManager::TouchDown(&a));
    EXPECT_TRUE(a.GetComponent<Pressable>()->isSelected);
    // Two world units are 200 pixels, already outside A, whose box ends at x = 1. The hold still
    // belongs to A.
    in.FingerMove(0, Px(2, 0));
    w.Step();
    EXPECT_TRUE(InputManager::TouchHold(&a));
    EXPECT_EQ(InputManager::GetInputDelta(), Vec3(200, 0, 0));
    // The total is a squared pixel length: one move of 200 pixels gives 200 x 200 = 40000. Any
    // threshold compared with it has to be squared as well.
    EXPECT_EQ(InputManager::CurrentInput()->totalMovement, 40000.0f);
    in.FingerUp(0, Px(5, 0));
    w.Step();
    EXPECT_TRUE(InputManager::TouchUp(&a));
    EXPECT_EQ(Events(), (Strings{"press:A", "down:A", "release:A", "up:A"}));
    EXPECT_FALSE(a.GetComponent<Pressable>()->isSelected);
    // B is found under the finger at x = 5. A is listed after it although the finger is four units
    // beyond its edge, because it is still the held object.
    EXPECT_EQ(InputManager::GetAllHitObjects(), (std::vector<SceneObject*>{&b, &a}));
    EXPECT_EQ(InputManager::GetWorldPosition2D(), Vec2(5, 0));
    // The main hit object keeps naming A until the next touch begins.
    w.Step();
    EXPECT_EQ(Main(), &a);
}

// Each case puts two overlapping boxes under one touch and checks which becomes the main object.
// The boxes have nothing drawn, so only the marker, z, y and hit order can decide.
TEST_F(ManagerTest, HitSearchPriorityZAndY) {
    // Both boxes cover the touched point; A is created first, so it comes first in hit order.
    struct Case {
        const char* what;
        Vec3 a, b;
        bool aPriority, bPriority, aIgnored;
        // The name of the object expected to take the touch.
        const char* winner;
        // Both boxes count as hit even though one wins. An ignored object is left out of the count
        // too, so its case expects 1.
        int hitCount;
    };
    // The rule is not symmetric: a later hit replaces the current one if it has a greater z or a
    // lower y. The pair (y 0, z 1) and (y -0.5, z 0) appears unmarked in both orders, and B wins
    // each time because it comes second. Changing the order in which hits are compared would
    // therefore change results. A marker on just one box overrides both coordinates; markers on
    // both cancel out and z decides again.
    const Case cases[] = {
        {"priority beats greater z and lower y", {0, 0, 0}, {0, -0.5f, 1}, true, false, false, "A", 2},
        {"later priority takes over", {0, -0.5f, 1}, {0, 0, 0}, false, true, false, "B", 2},
        {"equal z: the lower y wins", {0, 0, 0}, {0, -0.5f, 0}, false, false, false, "B", 2},
        {"equal z: a later higher one does not", {0, -0.5f, 0}, {0, 0, 0}, false, false, false, "A", 2},
        {"a later greater z wins", {0, -0.5f, 0}, {0, 0, 1}, false, false, false, "B", 2},
        {"a later lower y wins even with a smaller z", {0, 0, 1}, {0, -0.5f, 0}, false, false, false, "B", 2},
        {"both marked: z decides", {0, 0, 0}, {0, 0, 2}, true, true, false, "B", 2},
        {"ignored objects are not hit", {0, 0, 5}, {0, 0, 0}, false, false, true, "B", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld& tw = w;
        SceneObject& a = Box("A", c.a);
        SceneObject& b = Box("B", c.b);
        // The markers go on before the finger comes down, since the search that reads them runs in
        // the step after it.
        if (c.aPriority) a.AddComponent<InputPriorityTarget>();
        if (c.bPriority) b.AddComponent<InputPriorityTarget>();
        if (c.aIgnored) a.AddComponent<InputIgnoreTarget>();
        // A box at y 0 covers -1 to 1 and one at y -0.5 covers -1.5 to 0.5, so y 0.2 lies inside
        // both in every case.
        in.FingerDown(0, Px(0, 0.2f));
        tw.Step();
        // A fatal check, because the next line reads the name through this pointer.
        ASSERT_NE(Main(), nullptr);
        EXPECT_EQ(Main()->name, c.winner);
        EXPECT_EQ(InputManager::GetObjectHitCount(), c.hitCount);
        EXPECT_EQ(InputManager::IsObjectHit(&a), !c.aIgnored);
        // The touch is ended before the boxes are destroyed, so the next case starts with no held
        // object. The step after the destruction and the discarded events keep one case from
        // leaking into another in the shared world.
        in.FingerUp(0, Px(0, 0.2f));
        tw.Step();
        tw.world.DestroyImmediate(a);
        tw.world.DestroyImmediate(b);
        tw.Step();
        Events();
    }
}

// What a touch picks is what is drawn on top under the finger; the priority marker decides
// between things drawn as one unit (an item held inside a character's sorting group) and for
// colliders with nothing drawn.
TEST_F(ManagerTest, TheTouchPicksWhatIsDrawnOnTop) {
    // The order of the names is the drawing order: the cases below rely on Characters being drawn
    // over Default.
    SortingLayers::Of(w.world).Set({"Default", "Props", "Characters"});
    // A 2 x 2 drawn rectangle (tiled to its size) on `o`, or on a child of it.
    auto draw = [&](SceneObject& o, const char* layer, int order, Vec2 size = {2, 2}) -> SceneObject& {
        // Returns the object it was given, so a marker can be chained onto the call in the case
        // table.
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = Sprite::Placeholder("test", "box");
        r->drawMode = ESpriteDrawMode::Tiled;
        r->size = size;
        r->sortingLayerName = layer;
        r->sortingOrder = order;
        return o;
    };
    // A character: its parts in a sorting group on the Characters layer.
    auto character = [&](const std::string& name, Vec3 at) -> SceneObject& {
        // The collider and the recorder sit on this outer object, while the group and the sprite
        // are on children below it. The winner is reported under the outer name, so the search
        // must relate a collider to what is drawn beneath it.
        SceneObject& c = Box(name, at);
        SceneObject& root = w.Create("Root", &c.transform());
        root.transform().setLocalPosition(Vec3(0.0f));
        root.AddComponent<SortingGroup>()->sortingLayerName = "Characters";
        draw(w.Create("Body", &root.transform()), "Characters", 3);
        return c;
    };
    struct Case {
        const char* what;
        // Stored as a function so that each scene is built only when its turn comes, after the
        // previous one has been removed. The lambdas capture by reference, so the helpers and the
        // world must outlive the table.
        std::function<void()> make;
        const char* winner;
    };
    // The touch is again at (0, 0.2), and the positions are chosen so that the rival colliders
    // overlap there: a character at y 0.8 covers -0.2 to 1.8, one at y -0.5 covers -1.5 to 0.5.
    // The first two cases build the same scene in opposite order to show that hit order does not
    // matter once drawing decides.
    const Case cases[] = {
        {"a marked crate drawn behind a character",
         [&] { draw(Box("Crate", {0, 0, 0}), "Default", 2).AddComponent<InputPriorityTarget>(); character("Pig", {0, 0.8f, 0}); },
         "Pig"},
        {"the same, the character hit first",
         [&] { character("Pig", {0, 0.8f, 0}); draw(Box("Crate", {0, 0, 0}), "Default", 2).AddComponent<InputPriorityTarget>(); },
         "Pig"},
        {"an apple drawn over a bird's face",
         [&] { character("Bird1", {0, -0.5f, 0}); draw(Box("Apple", {0, 0.5f, 0}), "Characters", 5); }, "Apple"},
        {"a crate drawn over a lifted toy",
         [&] { draw(Box("Toy", {0, 0, 1}), "Default", 0); draw(Box("Crate", {0, 0.5f, 0}), "Default", 2); }, "Crate"},
        {"an item held in a hand drawn in front of it: the marker takes it",
         [&] {
             SceneObject& c = character("Wolf", {0, -0.5f, 0});
             // Parented under the sorting group, so hand and cup are both part of the wolf's unit.
             // With orders 8 and 5 the hand is in front and drawing alone would favour the wolf;
             // inside one unit the marker is what gives the touch to the cup.
             SceneObject& hand = w.Create("Hand", &w.Object("Wolf/Root").transform());
             draw(hand, "Characters", 8);
             SceneObject& cup = Box("Cup", {0, 0, 1}, {1, 1});
             cup.transform().SetParent(&hand.transform(), true);
             draw(cup, "Characters", 5, {1, 1}).AddComponent<InputPriorityTarget>();
             (void)c;
         },
         "Cup"},
        {"unmarked, the hand drawn in front of the item wins",
         [&] {
             character("Wolf", {0, -0.5f, 0});
             SceneObject& hand = w.Create("Hand", &w.Object("Wolf/Root").transform());
             draw(hand, "Characters", 8);
             // The same arrangement as the case before, without the marker. The hand has no
             // collider of its own, so its place in front counts for the wolf's collider.
             SceneObject& cup = Box("Cup", {0, 0, 1}, {1, 1});
             cup.transform().SetParent(&hand.transform(), true);
             draw(cup, "Characters", 5, {1, 1});
         },
         "Wolf"},
        {"a bare doorway area at a lower depth loses to a character standing in it",
         [&] { Box("Doorway", {0, 0, 0}); character("Pig", {0, 0.8f, 0}); }, "Pig"},
        {"a touch helper counts as drawn like the item it serves, in front of a character",
         [&] {
             character("Pig", {0, -0.5f, 0});
             // The apple covers x 2.5 to 3.5 and is not under the touch itself. It can only win
             // through the helper.
             SceneObject& apple = draw(Box("Apple", {3, 0, 0}, {1, 1}), "Characters", 5, {1, 1});
             SceneObject& helper = Box("InputHelper", {0, 0.5f, 0});
             helper.transform().SetParent(&apple.transform(), true);
             // The helper draws nothing. Its tunnel target lends it the apple's place in the
             // drawing order, which puts it in front of the pig; without that it would be a bare
             // area and lose like the doorway above.
             helper.AddComponent<InputTunnel>()->target = &apple;
         },
         "Apple"},  // the helper hands the touch on
        {"a marked collider with nothing drawn still wins",
         [&] { draw(Box("Sign", {0, -0.5f, 0}), "Characters", 9); Box("Area", {0, 0, 0}).AddComponent<InputPriorityTarget>(); },
         "Area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        in.FingerDown(0, Px(0, 0.2f));
        w.Step();
        ASSERT_NE(Main(), nullptr);
        EXPECT_EQ(Main()->name, c.winner);
        in.FingerUp(0, Px(0, 0.2f));
        w.Step();
        // Case objects have varying names, so everything at the root is removed except the camera
        // and the manager, which all cases share. Children go with their roots.
        for (auto* root : w.world.ActiveScene().GetRootObjects())
            if (root->name != "Camera" && root->name != "Input") w.world.DestroyImmediate(*root);
        w.Step();
        Events();
    }
}

// Locking has to close the running touch, or the held object would wait for a release that never
// comes. A gets its touch-up at the moment of locking, and the later lifting of the finger must
// not send a second one.
TEST_F(ManagerTest, LockingWhileHeldSendsTouchUpAndFreezesTheTouch) {
    SceneObject& a = Box("A", {0, 0, 0});
    in.FingerDown(0, Px(0, 0));
    w.Step();
    // Leaves the touch at pixel 1074, a position distinct from both the start and the later move,
    // so the check below can tell which one was frozen.
    in.FingerMove(0, Px(0.5f, 0));
    w.Step();
    ASSERT_TRUE(InputManager::TouchHold(&a));
    SceneObject& locker = w.Create("Locker");
    // Takes effect inside this call: the checks that follow run without a step in between.
    locker.AddComponent<InputLock>();
    EXPECT_TRUE(InputManager::GetIsLocked());
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A"}));
    EXPECT_EQ(Main(), nullptr);
    in.FingerMove(0, Px(1, 0));
    // The move to x = 1 arrives while locked and is ignored, so the reported position stays at x =
    // 0.5 for both frames.
    w.Step(2);
    EXPECT_TRUE(InputManager::TouchHold());  // answers from the last current touch
    EXPECT_EQ(InputManager::GetScreenPosition(), Vec3(Px(0.5f, 0), 0));
    in.FingerUp(0, Px(1, 0));
    w.Step();
    EXPECT_TRUE(Events().empty());
    // Deactivating the object that carries the lock is enough to unlock, again without a step.
    locker.SetActive(false);
    EXPECT_FALSE(InputManager::GetIsLocked());
    // A different finger, to show that the new touch is tracked from its own beginning and nothing
    // of the frozen one is left.
    in.FingerDown(1, Px(0, 0));
    w.Step();
    ASSERT_NE(InputManager::CurrentInput(), nullptr);
    EXPECT_EQ(InputManager::CurrentInput()->fingerId, 1);
    EXPECT_EQ(InputManager::CurrentInput()->phase, TouchPhase::Began);
    EXPECT_TRUE(InputManager::TouchDown(&a));
}

// The static calls have to work in a world where no manager was created. Locking is then not
// remembered, the queries give empty answers, and only the forced selection reports the situation
// by throwing.
TEST(InputManagerWithout, LockingAndQueriesNeedNoManager) {
    TestWorld w;
    InputManager::SetIsLocked(true);
    EXPECT_FALSE(InputManager::GetIsLocked());
    EXPECT_FALSE(InputManager::TouchAny());
    EXPECT_EQ(InputManager::GetWorldPosition(), Vec3(0));
    EXPECT_THROW(InputManager::SetMainHitAndSelectObject(&w.Create("X"), true), GameError);
}

// The platform ends the touch when focus goes, so A is released as usual and the position stays
// where the finger was last seen. The touch-up answer holds for one frame; after the next step no
// touch is reported.
TEST_F(ManagerTest, FocusLossDuringADragEndsItWithATouchUp) {
    Box("A", {0, 0, 0});
    // Uses finger 2 to show that the tracked touch need not have id 0.
    in.FingerDown(2, Px(0, 0));
    w.Step();
    in.FingerMove(2, Px(1, 1));
    w.Step();
    in.SetFocus(false);
    w.Step();
    EXPECT_TRUE(InputManager::TouchUp());
    EXPECT_EQ(InputManager::GetScreenPosition(), Vec3(Px(1, 1), 0));
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A"}));
    w.Step();
    EXPECT_FALSE(InputManager::TouchAny());
}

// One finger is tracked at a time. Finger 1 comes down on B while finger 0 holds A, so neither its
// start nor its moves reach any object until finger 0 is gone.
TEST_F(ManagerTest, SecondFingerDoesNotTakeOverAHeldObject) {
    SceneObject& a = Box("A", {0, 0, 0});
    Box("B", {5, 0, 0});
    in.FingerDown(0, Px(0, 0));
    w.Step();
    in.FingerDown(1, Px(5, 0));
    in.FingerMove(0, Px(0.1f, 0));
    w.Step();
    in.FingerMove(1, Px(6, 0));
    w.Step();
    EXPECT_EQ(InputManager::CurrentInput()->fingerId, 0);
    EXPECT_TRUE(InputManager::TouchHold(&a));
    in.FingerUp(0, Px(0, 0));
    w.Step();
    EXPECT_EQ(Events(), (Strings{"down:A", "up:A"}));
    // With finger 0 lifted, finger 1 becomes the current touch at its next move. It is over B
    // here, which covers 4 to 6, but its beginning has passed, so it reports a hold and B gets no
    // call.
    in.FingerMove(1, Px(5.5f, 0));
    w.Step();
    EXPECT_EQ(InputManager::CurrentInput()->fingerId, 1);
    EXPECT_TRUE(InputManager::TouchHold());
    EXPECT_TRUE(Events().empty());  // it began on nothing the manager tracked: no touch-down
}

// A cancelled touch is not a completed one: the manager keeps it readable with its phase but
// answers no to the touch queries. An object that acts on touch-down must therefore not count on a
// touch-up to clean up.
TEST_F(ManagerTest, CancelledTouchSendsNoTouchUp) {
    Box("A", {0, 0, 0});
    in.FingerDown(0, Px(0, 0));
    w.Step();
    in.FingerCancel(0);
    w.Step();
    EXPECT_EQ(InputManager::CurrentInput()->phase, TouchPhase::Cancelled);
    EXPECT_FALSE(InputManager::TouchAny());
    EXPECT_EQ(Events(), (Strings{"down:A"}));
}

// The hand-over happens during the bowl's touch-down, before the remaining targets are called. The
// bowl's own recorder therefore stays silent, and the apple gets both the down and the up although
// it lies eight units from the finger.
TEST_F(ManagerTest, HandOverSendsTheTargetsOfTheNewObject) {
    SceneObject& bowl = Box("Bowl", {0, 0, 0});
    SceneObject& apple = Box("Apple", {8, 0, 0});
    bowl.AddComponent<Pressable>()->handOverTo = &apple;
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_EQ(Events(), (Strings{"press:Bowl", "down:Apple"}));
    EXPECT_TRUE(InputManager::IsObjectMainSelect(&apple));
    in.FingerUp(0, Px(0, 0));
    w.Step();
    EXPECT_EQ(Events(), (Strings{"up:Apple"}));
    // ClearHits forgets the objects without a touch-up.
    InputManager::ClearHits();
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(InputManager::GetObjectHitCount(), 0);
}

TEST_F(ManagerTest, HitQueries) {
    SceneObject& a = Box("A", {0, 0, 0});
    // Covers y -0.5 to 1.5, so the touch at 0.2 is inside both A and B, while C is far away.
    SceneObject& b = Box("B", {0, 0.5f, 0});
    SceneObject& c = Box("C", {9, 0, 0});
    b.AddComponent<Pressable>();
    in.FingerDown(0, Px(0, 0.2f));
    w.Step();
    std::vector<std::string> seen;
    // The predicate is tried on the hit objects in hit order: A is refused, then B is accepted.
    EXPECT_TRUE(InputManager::TouchDown([&](SceneObject* o) {
        seen.push_back(o->name);
        return o == &b;
    }));
    EXPECT_EQ(seen, (Strings{"A", "B"}));
    // The order of the given list decides, not the hit order. B stands before A in the list and is
    // returned, though A comes first among the hits.
    EXPECT_EQ(InputManager::FindObjectHit({&c, &b, &a}), &b);
    EXPECT_EQ(InputManager::FindObjectHit({&c}), nullptr);
    EXPECT_EQ(InputManager::FindComponentInObjectHit<Pressable>(), b.GetComponent<Pressable>());
    // Both boxes carry a recorder and A is hit first, so only the filter leads to B.
    EXPECT_EQ(InputManager::FindComponentInObjectHit<TouchRecorder>(
                  [&](TouchRecorder* r) { return &r->sceneObject() == &b; }),
              b.GetComponent<TouchRecorder>());
    EXPECT_TRUE(InputManager::TouchHold(std::vector<SceneObject*>{}) == false);
    in.FingerDown(0, Px(-5, -5));  // a lost up: the old touch ends, a new one begins on nothing
    // Two steps, because the old touch ends in the first and the new one begins in the second.
    w.Step(2);
    bool askedWithNone = false;
    // With nothing hit, the predicate is still called, with null. A predicate passed here must
    // cope with that before it reads the object.
    EXPECT_TRUE(InputManager::TouchDown([&](SceneObject* o) { return askedWithNone = (o == nullptr); }));
    EXPECT_TRUE(askedWithNone);
}

// Screen points can't be turned into world points without a main camera, so the finger is not
// tracked at all, rather than tracked as a touch on nothing.
TEST_F(ManagerTest, NothingHappensWithoutAMainCamera) {
    Box("A", {0, 0, 0});
    w.world.Find("Camera")->SetActive(false);
    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_FALSE(InputManager::TouchAny());
    EXPECT_TRUE(Events().empty());
}

}  // namespace

namespace {

// The mask 256 is 1 shifted left by 8, so only layer 8 can be hit. Front covers the same point but
// is filtered before counting, which is why the hit count is 1 and not 2.
TEST(InputManagerContent, LoadsFromContentAndHonoursTheInputMask) {
    TestWorld w;
    w.Load(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Input", "components": [{"type": "InputManager", "inputMask": 256}]},
        {"name": "Front", "layer": 0, "transform": {"position": [0, 0, 1]}, "components": [{"type": "BoxCollider2D"}]},
        {"name": "Back", "id": "back", "layer": 8, "components": [{"type": "BoxCollider2D"}]},
        {"name": "Group", "components": [{"type": "InputGroup", "order": [{"ref": "back"}]}]}
    ]})");
    InputService::Of(w.world).FingerDown(0, {1024, 768});
    w.Step();
    ASSERT_NE(InputManager::GetMainHitObject(), nullptr);
    EXPECT_EQ(InputManager::GetMainHitObject()->name, "Back");  // layer 0 is not in the mask
    EXPECT_EQ(InputManager::GetObjectHitCount(), 1);
    // The reference in the content uses the id "back", not the object's name, and must resolve to
    // the very object the touch found.
    const auto& order = w.Get<InputGroup>("Group").order;
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].Get(), InputManager::GetMainHitObject());
}

}  // namespace
