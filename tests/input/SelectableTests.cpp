// Selectables: the selection loop, hand-over, select callbacks, the draggable, items and groups.

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "input/SelectableContent.h"
#include "platform/physics/Physics.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

namespace {

using Strings = std::vector<std::string>;
Strings* g_calls = nullptr;

std::string Fmt(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f,%.2f", v.x, v.y);
    return buf;
}

// Records its selection steps as "touch:Name", "leave:Name:1", "drag:Name:dx,dy", "still:Name".
class RecordingSelectable : public SelectableContent {
public:
    bool allowSelect = true;
    bool PreSelectCheck() override { return allowSelect; }
    void OnTouch() override { g_calls->push_back("touch:" + sceneObject().name); }
    void OnTouchLeave(bool wasTouching) override {
        g_calls->push_back("leave:" + sceneObject().name + (wasTouching ? ":1" : ":0"));
    }
    void OnTouchDrag(Vec2 d) override { g_calls->push_back("drag:" + sceneObject().name + ":" + Fmt(d)); }
    void OnTouchStill() override { g_calls->push_back("still:" + sceneObject().name); }
};

// Hands the touch over to another object at touch-down, like a tunnel.
class HandOver : public InputBehaviour {
public:
    SceneObject* to = nullptr;
    void OnTouchDown() override { InputManager::SetMainHitAndSelectObject(to); }
    void OnTouchUp() override {}
};

}  // namespace

// A world with a camera at the origin (100 pixels a world unit, centred) and an input manager.
struct SelectFixture : ::testing::Test {
    TestWorld w;
    InputService& in = InputService::Of(w.world);
    Strings calls;

    SelectFixture() {
        g_calls = &calls;
        SceneObject& cam = w.Create("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        w.Create("Input").AddComponent<InputManager>();
    }
    ~SelectFixture() override { g_calls = nullptr; }

    static Vec2 Px(float x, float y) { return {1024 + 100 * x, 768 + 100 * y}; }
    template <class T = RecordingSelectable>
    T& Make(const std::string& name, Vec3 at, Vec2 size = {2, 2}) {
        SceneObject& o = w.Create(name);
        o.transform().setPosition(at);
        o.AddComponent<BoxCollider2D>()->setSize(size);
        return *o.AddComponent<T>();
    }
    Strings Calls() {
        Strings c = calls;
        calls.clear();
        return c;
    }
};

TEST_F(SelectFixture, SelectsAtBeginDragsInWorldUnitsAndReleasesAtEnd) {
    auto& a = Make("A", {0, 0, 0});
    std::vector<bool> changes;
    a.onSelectChange.AddListener([&](bool s) { changes.push_back(s); });
    w.Step();

    in.FingerDown(0, Px(0, 0));
    w.Step();
    EXPECT_TRUE(a.isSelected());  // in the same frame as the touch began
    EXPECT_EQ(Calls(), Strings{"touch:A"});
    in.FingerMove(0, Px(0.5f, -0.25f));
    w.Step();
    EXPECT_EQ(Calls(), Strings{"drag:A:0.50,-0.25"});
    w.Step();  // the finger stays where it is: a still frame, no zero drag
    EXPECT_EQ(Calls(), Strings{"still:A"});
    in.FingerUp(0, Px(3, 0));
    w.Step();
    EXPECT_FALSE(a.isSelected());
    EXPECT_EQ(Calls(), Strings{"leave:A:1"});  // no drag in the frame of the end
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SelectFixture, PreSelectCheckFalseKeepsTheObjectUnselectedForTheWholeTouch) {
    auto& a = Make("A", {0, 0, 0});
    a.allowSelect = false;
    w.Step();
    in.FingerDown(0, Px(0, 0));
    w.Step();
    a.allowSelect = true;  // asked only when the touch begins
    in.FingerMove(0, Px(1, 0));
    w.Step(2);
    EXPECT_FALSE(a.isSelected());
    EXPECT_TRUE(Calls().empty());
}

TEST(SelectHandOver, WithAndWithoutIgnoreExitDeselect) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoreExitDeselect" : "plain");
        struct Rig : SelectFixture {
            void TestBody() override {}
        } r;
        auto& a = r.Make("A", {0, 0, 0});
        a.ignoreExitDeselect = ignore;
        auto& b = r.Make("B", {10, 0, 0});
        r.w.Step();
        r.in.FingerDown(0, r.Px(0, 0));
        r.w.Step();
        ASSERT_TRUE(a.isSelected());
        r.Calls();
        // Something hands the running touch to B (as an object group does with a fresh item).
        InputManager::SetMainHitAndSelectObject(&b.sceneObject());
        r.in.FingerMove(0, r.Px(0.5f, 0));
        r.w.Step();
        EXPECT_EQ(a.isSelected(), ignore);
        EXPECT_EQ(r.Calls(), ignore ? Strings{} : Strings{"leave:A:0"});
        r.in.FingerUp(0, r.Px(0.5f, 0));
        r.w.Step();
        EXPECT_FALSE(a.isSelected());
        EXPECT_EQ(r.Calls(), ignore ? Strings{"leave:A:0"} : Strings{});
    }
}
