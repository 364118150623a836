// Journeys along the endless street: dragging the view screens and screens away and back, a
// character carried to the screen's edge, a long scroll in one direction, and broken streets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "characters/Character.h"
#include "physics/PhysicsRoom.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "world/CameraFocusSystem.h"
#include "world/SectionManager.h"

using namespace Zelvo::Platform;
using Zelvo::Core::PhysicsRoom;
using Zelvo::Game::CameraFocusSystem;
using Zelvo::Game::Character;
using Zelvo::Game::Section;
using Zelvo::Game::SectionManager;
using Zelvo::Testing::TestWorld;

namespace {

// The street's headless screen: 2048 x 1536 pixels for 10 world units of height.
constexpr float kPixelsPerUnit = 153.6f;

struct EndlessStreet : ::testing::Test {
    TestWorld w;
    EndlessStreet() {
        Physics2D::LoadContentSettings();
        Content::LoadSceneAdditive(w.world, "street");
        w.Step(30);
    }
    InputService& Input() { return InputService::Of(w.world); }
    SectionManager& Manager() { return w.Get<SectionManager>("Street/Sections"); }
    Transform& Cam() { return w.Object("Main Camera").transform(); }
    Transform& Rig() { return w.Object("Street/CameraRig").transform(); }
    std::vector<Character*> Characters() { return w.Object("Street").GetComponentsInChildren<Character>(); }

    static float Left(const Section& s) { return s.bounds().center.x - s.bounds().extents.x; }
    static float Right(const Section& s) { return s.bounds().center.x + s.bounds().extents.x; }
    // The sections lie edge to edge and cover the whole view.
    void ExpectNoGap() {
        const auto& s = Manager().sections;
        for (size_t i = 1; i < s.size(); ++i) ASSERT_NEAR(Left(*s[i]), Right(*s[i - 1]), 1e-3f);
        const float half = 5.0f * Camera::Main()->aspect();
        ASSERT_LE(Left(*s.front()), Cam().position().x - half);
        ASSERT_GE(Right(*s.back()), Cam().position().x + half);
    }
    // A stroke of the finger across the sky by `dx` pixels (the view moves the other way).
    void Stroke(float dx, int frames = 20) {
        const Vec2 from(1024 - dx / 2, 1300);
        Input().FingerDown(0, from);
        w.Step();
        for (int i = 1; i <= frames; ++i) {
            Input().FingerMove(0, from + Vec2(dx * i / frames, 0));
            w.Step();
            OnFrame();
        }
        Input().FingerUp(0, from + Vec2(dx, 0));
        w.Step();
        OnFrame();
    }
    std::function<void()> onFrame;
    void OnFrame() {
        if (onFrame) onFrame();
    }
};

struct Place {
    Transform* parent;
    Vec3 local;
};

std::map<std::string, Place> Places(const std::vector<Character*>& characters) {
    std::map<std::string, Place> out;
    for (Character* c : characters) {
        Transform& container = *c->transform().parent();
        out[c->name()] = {container.parent(), container.localPosition()};
    }
    return out;
}

}  // namespace

TEST_F(EndlessStreet, TwentyScreensToTheLeftAndBackPassEverySectionInOrder) {
    const auto before = Places(Characters());
    // Section names in the order they first come into view, and how often a new one did.
    std::vector<std::string> seen;
    std::map<std::string, bool> wasInView;
    onFrame = [&] {
        ExpectNoGap();
        for (const auto& s : Manager().sections) {
            const bool now = s->isInView();
            if (now && !wasInView[s->name()]) seen.push_back(s->name());
            wasInView[s->name()] = now;
        }
    };
    onFrame();
    const float screen = 10.0f * Camera::Main()->aspect();
    const int strokes = static_cast<int>(std::ceil(20 * screen / 8.0f));  // 8 units a stroke
    for (int i = 0; i < strokes; ++i) Stroke(8 * kPixelsPerUnit);  // the finger goes right: the view left
    EXPECT_LT(Cam().position().x, -20 * screen + 8);
    for (int i = 0; i < strokes; ++i) Stroke(-8 * kPixelsPerUnit);
    w.StepSeconds(1.0f);

    // Going left, the sections come into view in the street's order read backwards, round and
    // round; coming back, forwards.
    const std::vector<std::string> ring = {"Park", "Houses", "Home", "Market", "Garage", "Square"};
    auto next = [&](const std::string& name, int step) {
        const auto it = std::find(ring.begin(), ring.end(), name);
        return ring[(static_cast<int>(it - ring.begin()) + step + 6) % 6];
    };
    // Twenty screens are more than three times round the street of six sections, 16 units each.
    ASSERT_GE(seen.size(), 2 * static_cast<size_t>(20 * screen / 16));
    for (const std::string& name : ring) EXPECT_GE(std::count(seen.begin(), seen.end(), name), 5) << name;
    int turns = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        const bool left = seen[i] == next(seen[i - 1], -1), right = seen[i] == next(seen[i - 1], 1);
        // A section seen again after the view turned round is the same or the next one.
        if (!left && !right) {
            EXPECT_EQ(seen[i], seen[i - 2]) << "at " << i;
            ++turns;
        }
    }
    EXPECT_LE(turns, 1);

    // The characters stayed where they were, on their section.
    for (const auto& [name, place] : Places(Characters())) {
        EXPECT_EQ(place.parent, before.at(name).parent) << name;
        EXPECT_NEAR(glm::distance(place.local, before.at(name).local), 0.0f, 0.01f) << name;
    }
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

TEST_F(EndlessStreet, ACharacterHeldAtTheRightEdgeScrollsTheViewAndRidesOnItsNewSection) {
    Character* pig = nullptr;
    for (Character* c : Characters())
        if (c->name() == "Pig") pig = c;
    ASSERT_NE(pig, nullptr);
    auto& focus = w.Get<CameraFocusSystem>("Street/CameraRig");
    const Vec3 grab = pig->GetCenter();
    const Vec3 s = Camera::Main()->WorldToScreenPoint(grab);
    Input().FingerDown(0, Vec2(s.x, s.y));
    w.Step();
    // To 97 % of the way from the centre to the right edge, and held there.
    const Vec2 edge(1024 + 0.97f * 1024, s.y);
    for (int i = 1; i <= 20; ++i) {
        Input().FingerMove(0, Vec2(s.x, s.y) + (edge - Vec2(s.x, s.y)) * (i / 20.0f));
        w.Step();
    }
    const float cameraAtEdge = Cam().position().x;
    w.StepSeconds(focus.screenStayTime * 0.9f);
    EXPECT_NEAR(Cam().position().x, cameraAtEdge, 1e-4f) << "not before screenStayTime";
    w.StepSeconds(2.0f);
    EXPECT_GT(Cam().position().x, cameraAtEdge + 4.0f) << "the view scrolls with the pig";
    const float viewportX = Camera::Main()->WorldToViewportPoint(pig->transform().position()).x;
    EXPECT_GT(viewportX, 0.85f) << "the pig stays at the edge while the view follows";
    while (pig->transform().position().x < 10.0f) w.Step();  // over Market (8..24)

    Input().FingerUp(0, edge);
    w.StepSeconds(1.5f);
    Transform& container = *pig->transform().parent();
    ASSERT_EQ(container.parent()->sceneObject().name, "Market") << "it landed on the section under it";
    const float landed = pig->transform().position().x;
    const auto band = PhysicsRoom::Active()->Band();
    EXPECT_GE(pig->transform().position().y, band.Min().y - 1e-3f);

    // Far to the left Market goes round to the left end; the pig goes with it.
    auto& rig = Rig();
    const Vec3 local = container.localPosition();
    for (int i = 0; i < 200; ++i) {
        rig.setPosition(rig.position() - Vec3(0.5f, 0, 0));
        w.Step();
    }
    EXPECT_EQ(container.parent()->sceneObject().name, "Market");
    EXPECT_NEAR(pig->transform().position().x, landed - Manager().StreetLength(), 1e-3f);
    EXPECT_NEAR(glm::distance(container.localPosition(), local), 0.0f, 1e-3f);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// An hour of scrolling at ten units a second, compressed: the view is driven six units a frame,
// 36,000 units in all (the full hour in real time is a soak; see the report of the street's
// benchmark). World coordinates stay small, nothing drifts on its section or leaves the floor.
TEST_F(EndlessStreet, AnHourOfScrollingInOneDirectionKeepsEverythingInPlace) {
    SceneObject& street = w.Object("Street");
    // Everything with a collider that rides on a section, with its place there.
    struct Rider {
        Transform* t;
        Transform* section;
        Vec3 local;
    };
    std::vector<Rider> riders;
    for (Collider2D* c : street.GetComponentsInChildren<Collider2D>()) {
        Transform* t = &c->transform();
        Transform* section = t;
        while (section && !section->sceneObject().GetComponent<Section>()) section = section->parent();
        if (section && section != t) riders.push_back({t, section, section->InverseTransformPoint(t->position())});
    }
    ASSERT_GT(riders.size(), 20u);
    const auto band = PhysicsRoom::Active()->Band();

    auto& rig = Rig();
    float largest = 0.0f;
    for (int frame = 0; frame < 6000; ++frame) {
        rig.setPosition(rig.position() + Vec3(6, 0, 0));
        w.Step();
        if (frame % 50) continue;
        street.VisitTree([&](SceneObject& o) { largest = std::max(largest, std::fabs(o.transform().position().x)); });
        largest = std::max(largest, std::fabs(Cam().position().x));
        ASSERT_LT(largest, 10000.0f) << "frame " << frame;
    }
    EXPECT_LT(largest, 2 * SectionManager::kRecentreDistance);
    ExpectNoGap();
    for (const Rider& r : riders) {
        const Vec3 now = r.section->InverseTransformPoint(r.t->position());
        EXPECT_LT(std::fabs(now.x - r.local.x), 0.01f) << r.t->sceneObject().Path();
        EXPECT_LT(std::fabs(now.y - r.local.y), 0.01f) << r.t->sceneObject().Path();
    }
    for (Character* c : Characters()) {
        EXPECT_GE(c->transform().position().y, band.Min().y - 0.01f) << c->name();
        EXPECT_LE(c->transform().position().y, band.Max().y + 0.01f) << c->name();
    }
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

namespace {

// The street's scene file with `change` applied to its sections.
std::string StreetWith(const std::function<void(Json& street, Json& manager)>& change) {
    std::ifstream in(Content::Root() / "scenes" / "street.json");
    std::stringstream text;
    text << in.rdbuf();
    Json scene = Json::parse(text.str(), nullptr, true, true);
    for (Json& o : scene["objects"]) {
        if (o.value("name", "") != "Street") continue;
        for (Json& child : o["children"])
            if (child.value("name", "") == "Sections") change(o, child["components"][0]);
    }
    return scene.dump();
}

Json* Child(Json& street, const std::string& name) {
    for (Json& c : street["children"])
        if (c.value("name", "") == name || c.value("id", "") == name) return &c;
    throw std::runtime_error("no section " + name + " in the street");
}

}  // namespace

TEST(EndlessStreetContent, BrokenStreetsAreReportedAndNeverHang) {
    struct Case {
        std::string what;
        std::function<void(Json&, Json&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a section without a collider",
         [](Json& street, Json&) {
             // Garage as a plain object: a Section and its lamps (which the sun/moon button
             // tells of the time of day), but no collider.
             Json& garage = *Child(street, "Garage");
             garage = {{"name", "Garage"}, {"id", "Garage"}, {"layer", "Sections"}, {"transform", garage["transform"]},
                       {"components", Json::array({{{"type", "Section"}}})},
                       {"children", Json::array({{{"name", "Lamps"},
                                                  {"components", Json::array({{{"type", "DayNightLights"}, {"id", "garageLights"}}})}}})}};
         },
         "Section Garage has no Collider2D and is left out of the street"},
        {"overlapping sections",
         [](Json& street, Json&) { Child(street, "Market")->at("transform")["position"][0] = 12; },
         "Sections Home and Market overlap; the street lays them side by side"},
        {"a street of one section",
         [](Json&, Json& manager) { manager["sections"] = Json::array({{{"ref", "Home"}}}); },
         "SectionManager Sections: the street is too short to wrap round the view (1 sections)"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        Physics2D::LoadContentSettings();
        Content::LoadText(w.world, StreetWith(c.change), "street (" + c.what + ")");
        auto& rig = w.Object("Street/CameraRig").transform();
        for (int i = 0; i < 300; ++i) {  // ten screens to the right
            rig.setPosition(rig.position() + Vec3(0.5f, 0, 0));
            w.Step();
        }
        EXPECT_TRUE(w.log.Has(c.what == "a street of one section" ? LogLevel::Warning : LogLevel::Error, c.message))
            << c.what;
    }
}
