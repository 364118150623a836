// The endless street: sections moved round from the far end, visuals switched with the view,
// objects riding on the section under them, the draggable's tracker, the shift back towards the
// origin, and bad streets.

#include <cmath>
#include <string>
#include <vector>

#include "StreetFixture.h"
#include "characters/CharacterContainer.h"
#include "physics/PhysicsDraggable.h"
#include "physics/PhysicsObject.h"
#include "platform/physics/Physics.h"
#include "world/SectionObject.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using namespace StreetTest;
using Strings = std::vector<std::string>;
using Zelvo::Testing::TestWorld;

namespace {

void MoveCamera(TestWorld& w, float x) {
    Transform& t = w.Object("Main Camera").transform();
    t.setPosition(Vec3(x, t.position().y, t.position().z));
}

float Left(const Section& s) { return s.bounds().center.x - s.bounds().extents.x; }
float Right(const Section& s) { return s.bounds().center.x + s.bounds().extents.x; }

// A plain object with a unit box collider and a section tracker, centred at x.
std::string Rider(const std::string& name, float x, const std::string& tracker = "", const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "transform": {"position": [)" + Num(x) +
           R"(, 2, 0]}, "components": [{"type": "BoxCollider2D", "isTrigger": true}, {"type": "SectionObject")" +
           tracker + "}" + more + "]}";
}

std::string ParentName(TestWorld& w, const std::string& path) {
    const Transform* p = w.Object(path).transform().parent();
    return p ? p->sceneObject().name : "";
}

}  // namespace

TEST(Sections, TheViewReachingAnEndBringsTheFarSectionRound) {
    struct Case { float cameraX; Strings order; float movedX; };
    // A spans -12..12, B 12..36, C 36..60; the view is 20.48 wide.
    for (const Case& c : {Case{0, {"C", "A", "B"}, -24}, Case{48, {"B", "C", "A"}, 72}, Case{24, {"A", "B", "C"}, 0},
                          // Straddling A and B: moving C would bring the other end (B) in view.
                          Case{12, {"A", "B", "C"}, 0}}) {
        TestWorld w;
        w.Load(StreetScene(Row({"A", "B", "C"}), "", "", c.cameraX));
        w.Step(1);
        auto& m = w.Get<SectionManager>("Street/Manager");
        EXPECT_EQ(Order(m), c.order) << "camera at " << c.cameraX;
        if (c.movedX != 0) {
            const std::string moved = c.order.front() == "C" ? "Street/C" : "Street/A";
            EXPECT_FLOAT_EQ(w.Object(moved).transform().position().x, c.movedX);
        }
    }
}

TEST(Sections, ScrollingTwentyStreetsAndBackLeavesNoGapOrOverlap) {
    TestWorld w;
    // Different widths, and one collider off its transform, so that placing uses the bounds.
    w.Load(StreetScene({{"A", 0, 24}, {"B", 27, 30}, {"C", 49, 20, 3}, {"D", 78, 32}},
                 Rider("Box", 27) /* on B */, "", 27));
    auto& m = w.Get<SectionManager>("Street/Manager");
    const float length = m.StreetLength();
    ASSERT_FLOAT_EQ(length, 106);
    w.Step(2);
    auto& box = w.Object("Street/B/Box");
    const Vec3 local = box.transform().localPosition();

    auto check = [&](float cameraX) {
        for (size_t i = 1; i < m.sections.size(); ++i)
            ASSERT_NEAR(Left(*m.sections[i]), Right(*m.sections[i - 1]), 1e-3f) << "camera at " << cameraX;
        ASSERT_LE(Left(*m.sections.front()), cameraX - 10.24f) << "a gap shows at the left end";
        ASSERT_GE(Right(*m.sections.back()), cameraX + 10.24f) << "a gap shows at the right end";
    };
    // Twenty street lengths to the left and back, 1.5 units a frame (the street is shifted back
    // towards the origin on the way, so the camera is moved by steps, not to places).
    Transform& cam = w.Object("Main Camera").transform();
    const int frames = static_cast<int>(20 * length / 1.5f);
    for (float step : {-1.5f, 1.5f}) {
        for (int i = 0; i < frames; ++i) {
            cam.setPosition(cam.position() + Vec3(step, 0, 0));
            w.Step(1);
            check(cam.position().x);
        }
    }
    EXPECT_EQ(box.transform().parent(), &w.Object("Street/B").transform()) << "the box rode on its section";
    EXPECT_NEAR(glm::distance(box.transform().localPosition(), local), 0.0f, 1e-3f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST(Sections, LooksAreOnInViewAndNextToIt) {
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C", "D", "E"}), "", "", 48));
    auto looks = [&] {
        std::string on;
        for (const char* n : {"A", "B", "C", "D", "E"})
            if (w.Object(std::string("Street/") + n + "/Looks").activeSelf()) on += n;
        return on;
    };
    w.Step(2);  // requests are carried out on the sections' next frame
    EXPECT_EQ(looks(), "BCD");
    EXPECT_TRUE(w.Get<Section>("Street/C").isInView());
    EXPECT_FALSE(w.Get<Section>("Street/B").isInView());
    MoveCamera(w, 60);  // C and D in view
    w.Step(2);
    EXPECT_EQ(looks(), "BCDE");
}

TEST(SectionObjects, RideOnTheSectionUnderThemAndChangeAtTheBorder) {
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C"}), Rider("Box", 10), "", 24));
    w.Step(1);
    EXPECT_EQ(ParentName(w, "Street/A/Box"), "A");
    Transform& box = w.Object("Street/A/Box").transform();
    auto& tracker = *box.sceneObject().GetComponent<SectionObject>();

    // A ends at 12; the box is 1 wide.
    struct Step { float x; std::string parent; };
    for (const Step& s : {Step{12.2f, "A"}, Step{12.49f, "A"}, Step{12.6f, "B"}, Step{11.8f, "B"}, Step{11.4f, "A"}}) {
        box.setPosition(Vec3(s.x, 2, 0));
        w.Step(1);
        EXPECT_EQ(box.parent()->sceneObject().name, s.parent) << "at " << s.x;
        EXPECT_EQ(tracker.currentSection->name(), s.parent);
        EXPECT_FLOAT_EQ(box.position().x, s.x) << "re-parenting keeps the world position";
    }

    // The view reaches into C: A is moved round after C, and the box goes with it.
    const Vec3 local = box.localPosition();
    MoveCamera(w, 48);
    w.Step(1);
    EXPECT_EQ(Order(w.Get<SectionManager>("Street/Manager")), (Strings{"B", "C", "A"}));
    EXPECT_FLOAT_EQ(box.position().x, 11.4f + 72);
    EXPECT_EQ(box.localPosition(), local);
}

TEST(SectionObjects, AreLeftAloneWhileHeldParentedOrOutsideTheStreet) {
    // Each rider sits over B (12..36) but starts under something else.
    struct Case { std::string name, json, startParent; bool leftAlone; };
    const std::string hand = R"({"name": "Hand", "id": "Hand", "children": [)";
    const std::vector<Case> cases = {
        {"Free", Rider("Free", 20), "Street", false},
        {"InHand", hand + Rider("InHand", 24, R"(, "alwaysIgnoreWhileParented": true)") + "]}", "Hand", true},
        {"InHandNoFlag", hand + Rider("InHandNoFlag", 24) + "]}", "Hand", false},
        {"Ignored", hand + Rider("Ignored", 24, R"(, "ignoreWhileParented": {"ref": "Hand"})") + "]}", "Hand", true},
        {"Held", Rider("Held", 20, "", R"(, {"type": "PhysicsObject"})"), "Street", true},
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.Load(StreetScene(Row({"A", "B", "C"}), c.json, "", 24));
        SceneObject* rider = nullptr;
        w.Object("Street").VisitTree([&](SceneObject& o) { if (o.name == c.name) rider = &o; });
        ASSERT_NE(rider, nullptr);
        if (auto* po = rider->GetComponent<Zelvo::Core::PhysicsObject>()) po->controller.Reset(&w.Object("Input"));
        w.Step(2);
        const std::string parent = rider->transform().parent()->sceneObject().name;
        EXPECT_EQ(parent, c.leftAlone ? c.startParent : "B") << c.name;
    }

    // In a venue (another root), or with the street switched off, nothing is re-parented.
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C"}), Rider("OnStreet", 20), R"({"name": "Venue", "children": [)" + Rider("Inside", 20) + "]}", 24));
    w.Step(1);
    EXPECT_EQ(ParentName(w, "Venue/Inside"), "Venue");
    w.Object("Street/Manager").SetActive(false);
    Transform& onStreet = w.Object("Street/B/OnStreet").transform();
    onStreet.setPosition(Vec3(40, 2, 0));  // over C
    w.Step(2);
    EXPECT_EQ(onStreet.parent()->sceneObject().name, "B");
}

TEST(SectionObjects, OffTheStreetTheyWrapToTheSectionBefore) {
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C"}), Rider("Box", 0), "", 24));
    w.Step(1);
    Transform& box = w.Object("Street/A/Box").transform();
    box.setPosition(Vec3(-30, 2, 0));  // left of every section
    w.Step(1);
    // The section before A is C (the street wraps); the box comes in at C's right edge.
    EXPECT_EQ(box.parent()->sceneObject().name, "C");
    EXPECT_FLOAT_EQ(box.position().x, 60);
    // Far below the street (hidden there for a frame), it is left where it is.
    box.setPosition(Vec3(20, -10000, 0));
    w.Step(1);
    EXPECT_EQ(box.parent()->sceneObject().name, "C");
    EXPECT_FLOAT_EQ(box.position().x, 20);

    auto& m = w.Get<SectionManager>("Street/Manager");
    EXPECT_EQ(m.GetSectionBefore(&w.Get<Section>("Street/B"))->name(), "A");
    EXPECT_EQ(m.GetSectionBefore(&w.Get<Section>("Street/C"))->name(), "A");
    EXPECT_THROW(m.GetSectionBefore(nullptr), GameError);

    // An object that was never over a section: one error, not one a frame.
    w.Load(Rider("Lost", 500), &w.Object("Street").transform());
    w.Step(5);
    int errors = 0;
    for (const auto& line : w.log.Problems())
        if (line.find("Provided section is not found! Object: Lost") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST(SectionObjects, ACharacterContainerFindsItsTrackerAndSwitchesItInVenues) {
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C"}),
                 R"({"name": "BirdContainer", "transform": {"position": [20, 0, 0]},
                     "components": [{"type": "SectionObject"}, {"type": "CharacterContainer"}],
                     "children": [{"name": "Bird", "transform": {"position": [0, 1, 0]},
                                   "components": [{"type": "BoxCollider2D"}]}]})",
                 "", 24));
    w.Step(1);
    auto& container = w.Get<CharacterContainer>("Street/B/BirdContainer");
    auto& tracker = w.Get<SectionObject>("Street/B/BirdContainer");
    EXPECT_EQ(container.sectionObject.Get(), &tracker);
    EXPECT_EQ(tracker.collider.Get(), w.Object("Street/B/BirdContainer/Bird").GetComponent<Collider2D>())
        << "a container tracks the collider below it";
    container.MovedInside(false);
    EXPECT_FALSE(tracker.enabled());
    container.MovedOutside();
    EXPECT_TRUE(tracker.enabled());
}

namespace {

// A street with a room (a floor band from y 0.15 to 3.85, no side walls) and a physics prop
// on A, for the journeys of a picked-up thing.
struct PropStreet {
    TestWorld w;
    InputService& in = InputService::Of(w.world);
    PropStreet(const std::vector<SectionSpec>& sections, float propX, float cameraX) {
        Physics2D::IgnoreLayerCollision(8, 8, true);
        w.Load(StreetScene(sections,
                     R"({"name": "Room", "layer": 2, "transform": {"position": [0, 2, 0]},
                         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [40, 4]},
                                        {"type": "PhysicsRoom", "ignoreXAxis": true}]},
                        {"name": "Prop", "layer": 8, "transform": {"position": [)" + Num(propX) + R"(, 1, 0]},
                         "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                                        {"type": "BoxCollider2D", "size": [1, 1], "offset": [0, 0.5]},
                                        {"type": "PhysicsObject"},
                                        {"type": "PhysicsDraggable", "useAudio": false}]})",
                     "", cameraX));
        w.StepSeconds(0.2f);
    }
    Transform& Prop() {
        SceneObject* found = nullptr;
        w.Object("Street").VisitTree([&](SceneObject& o) { if (o.name == "Prop") found = &o; });
        return found->transform();
    }
};

}  // namespace

TEST(SectionObjects, APickedUpPropGetsATrackerAndLandsOnTheSectionUnderIt) {
    PropStreet s(Row({"A", "B", "C", "D"}), 10, 10);
    Transform& prop = s.Prop();
    ASSERT_EQ(prop.sceneObject().GetComponent<SectionObject>(), nullptr);

    Vec2 finger = Px(10, 1.3f, 10);
    s.in.FingerDown(0, finger);
    s.w.Step(1);
    auto* tracker = prop.sceneObject().GetComponent<SectionObject>();
    ASSERT_NE(tracker, nullptr) << "picked up, it got a tracker";
    EXPECT_TRUE(tracker->alwaysIgnoreWhileParented);
    // Carried 6 units to the right, over B, it keeps its parent while held.
    for (int i = 0; i < 30; ++i) {
        finger.x += 20;
        s.in.FingerMove(0, finger);
        s.w.Step(1);
    }
    EXPECT_EQ(prop.parent()->sceneObject().name, "Street");
    EXPECT_GT(prop.position().x, 15.5f);
    s.in.FingerUp(0, finger);
    s.w.StepSeconds(1.0f);
    ASSERT_EQ(prop.parent()->sceneObject().name, "B") << "let go, it rides on the section under it";
    const float landedX = prop.position().x;

    // B goes round when the view reaches the far end: the prop travels with it, still standing.
    Transform& cam = s.w.Object("Main Camera").transform();
    cam.setPosition(Vec3(58, 7.68f, -10));  // into D: A goes round after D
    s.w.Step(1);
    cam.setPosition(Vec3(82, 7.68f, -10));  // into A: B goes round after A
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(Order(s.w.Get<SectionManager>("Street/Manager")), (Strings{"C", "D", "A", "B"}));
    EXPECT_NEAR(prop.position().x, landedX + 96, 1e-3f);
    auto& po = *prop.sceneObject().GetComponent<Zelvo::Core::PhysicsObject>();
    EXPECT_TRUE(po.isSleeping);
    EXPECT_NEAR(po.fallingOntoPosition.x, prop.position().x, 1e-3f);
}

TEST(StreetShift, FarFromTheOriginTheStreetAndCameraGoBackByWholeStreetLengths) {
    TestWorld w;
    w.Load(StreetScene(Row({"A", "B", "C", "D"}), Rider("Box", 20), "", 10));
    auto& m = w.Get<SectionManager>("Street/Manager");
    w.Step(1);
    Transform& box = w.Object("Street/B/Box").transform();
    const Vec3 local = box.localPosition();
    std::vector<Vec3> offsets;
    m.onShift.AddListener([&](Vec3 offset) { offsets.push_back(offset); });

    // Two units a frame to the right, well past the shift distance.
    Transform& cam = w.Object("Main Camera").transform();
    for (int i = 0; i < 700; ++i) {
        cam.setPosition(cam.position() + Vec3(2, 0, 0));
        w.Step(1);
        ASSERT_LT(std::fabs(cam.position().x), SectionManager::kRecentreDistance + 2.0f);
        for (size_t k = 1; k < m.sections.size(); ++k)
            ASSERT_NEAR(Left(*m.sections[k]), Right(*m.sections[k - 1]), 1e-3f);
    }
    ASSERT_EQ(offsets.size(), 1u);
    const float lengths = -offsets[0].x / m.StreetLength();
    EXPECT_FLOAT_EQ(lengths, std::round(lengths));
    EXPECT_GT(lengths, 0);
    EXPECT_EQ(box.parent()->sceneObject().name, "B");
    EXPECT_NEAR(glm::distance(box.localPosition(), local), 0.0f, 1e-3f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST(StreetShift, NothingMovesOnScreen) {
    PropStreet s(Row({"A", "B", "C", "D"}), 10, 10);
    s.w.Load(Rider("Box", 30), &s.w.Object("Street").transform());
    s.w.Step(1);
    auto& m = s.w.Get<SectionManager>("Street/Manager");
    Transform& cam = s.w.Object("Main Camera").transform();
    std::vector<Transform*> things = {&s.Prop(), &s.w.Object("Street/B/Box").transform()};
    for (const auto& section : m.sections) things.push_back(&section->transform());
    std::vector<Vec3> before;
    for (Transform* t : things) before.push_back(t->position() - cam.position());
    auto& po = *s.Prop().sceneObject().GetComponent<Zelvo::Core::PhysicsObject>();
    const float ground = po.fallingOntoPosition.x - cam.position().x;

    m.ShiftStreet(3 * m.StreetLength());
    s.w.StepSeconds(0.5f);
    EXPECT_NEAR(cam.position().x, 10 - 3 * m.StreetLength(), 1e-3f);
    for (size_t i = 0; i < things.size(); ++i)
        EXPECT_NEAR(glm::distance(things[i]->position() - cam.position(), before[i]), 0.0f, 1e-3f) << things[i]->sceneObject().name;
    EXPECT_NEAR(po.fallingOntoPosition.x - cam.position().x, ground, 1e-3f);
}

TEST(StreetShift, AHeldPropStaysUnderTheFingerThroughAShift) {
    PropStreet s(Row({"A", "B", "C", "D"}), 10, 10);
    auto& m = s.w.Get<SectionManager>("Street/Manager");
    Transform& cam = s.w.Object("Main Camera").transform();
    Transform& prop = s.Prop();
    Vec2 finger = Px(10, 1.3f, 10);
    s.in.FingerDown(0, finger);
    s.w.Step(1);
    finger.x += 30;
    s.in.FingerMove(0, finger);
    s.w.StepSeconds(0.3f);
    const Vec3 before = prop.position() - cam.position();

    m.ShiftStreet(2 * m.StreetLength());
    s.w.StepSeconds(0.3f);
    EXPECT_NEAR(glm::distance(prop.position() - cam.position(), before), 0.0f, 1e-3f);
    EXPECT_NEAR(cam.position().x, 10 - 2 * m.StreetLength(), 1e-3f);

    s.in.FingerUp(0, finger);
    s.w.StepSeconds(1.0f);
    EXPECT_NEAR(prop.position().x - cam.position().x, before.x, 1e-3f) << "it drops straight down where it was";
}

TEST(BadStreets, AreReportedAndNeverHang) {
    {  // A section without a collider is left out; the rest still wraps.
        TestWorld w;
        std::string scene = StreetScene(Row({"A", "B", "C"}), R"({"name": "Bare", "id": "Bare", "components": [{"type": "Section"}]})", "", 0);
        const std::string refs = R"("sections": [{"ref": "A"})";
        scene.replace(scene.find(refs), refs.size(), R"("sections": [{"ref": "Bare"}, {"ref": "A"})");
        w.Load(scene);
        w.Step(1);
        EXPECT_TRUE(w.log.Has(LogLevel::Error, "Section Bare has no Collider2D and is left out of the street"));
        EXPECT_EQ(Order(w.Get<SectionManager>("Street/Manager")), (Strings{"C", "A", "B"}));
    }
    {  // Overlapping sections, and gaps, are reported and laid edge to edge.
        TestWorld w;
        w.Load(StreetScene({{"A", 0}, {"B", 20}, {"C", 50}}, "", "", 24));
        EXPECT_TRUE(w.log.Has(LogLevel::Error, "Sections A and B overlap; the street lays them side by side"));
        EXPECT_TRUE(w.log.Has(LogLevel::Error, "Sections B and C leave a gap; the street lays them side by side"));
        EXPECT_FLOAT_EQ(w.Object("Street/B").transform().position().x, 24);
        EXPECT_FLOAT_EQ(w.Object("Street/C").transform().position().x, 48);
    }
    for (int n : {1, 2}) {  // Too short to wrap: it stops at its ends, with one warning.
        TestWorld w;
        std::vector<std::string> names = {"A", "B"};
        names.resize(n);
        w.Load(StreetScene(Row(names), "", "", 0));
        for (int i = 0; i < 60; ++i) {
            MoveCamera(w, -1.0f * i);
            w.Step(1);
        }
        EXPECT_FLOAT_EQ(w.Object("Street/A").transform().position().x, 0);
        if (n == 2) {
            EXPECT_FLOAT_EQ(w.Object("Street/B").transform().position().x, 24);
        }
        EXPECT_EQ(w.log.Problems().size(), 1u);
        EXPECT_TRUE(w.log.Has(LogLevel::Warning, "SectionManager Manager: the street is too short to wrap round the view (" +
                                                     std::to_string(n) + " sections)"));
    }
    {  // No sections at all.
        TestWorld w;
        w.Load(StreetScene({}, Rider("Box", 0)));
        w.Step(3);
        EXPECT_TRUE(w.log.Has(LogLevel::Error, "SectionManager Manager has no sections"));
    }
}
