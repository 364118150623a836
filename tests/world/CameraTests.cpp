// The camera: the focus system's background drag, edge scroll, focus points and confinement, the
// rig that makes the camera follow the handle, the loop system's viewport cut and the view bounds.

#include <cmath>
#include <string>

#include "StreetFixture.h"
#include "world/CameraFocusPoint.h"
#include "world/CameraFocusSystem.h"
#include "world/CameraHelper.h"
#include "world/CameraLoopSystem.h"
#include "world/IObjectNoFocusMovement.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using namespace StreetTest;
using Zelvo::Testing::TestWorld;

namespace {

// A selectable whose dragging must not scroll the view.
class NoFocusMarker : public Behaviour, public IObjectNoFocusMovement {};
ZELVO_REGISTER(NoFocusMarker)

// The camera and input of the street fixture, a rig "Street/Rig" (the handle, followed by the
// camera) with the focus system, and `extra` objects under the street.
struct CameraRig {
    TestWorld w;
    InputService& in = InputService::Of(w.world);
    CameraFocusSystem& focus;
    Transform& handle;
    Transform& camera;

    explicit CameraRig(const std::string& focusFields = "", const std::string& extra = "")
        : focus(Load(w, focusFields, extra)),
          handle(w.Object("Street/Rig").transform()),
          camera(w.Object("Main Camera").transform()) {
        w.Step(1);
    }
    static CameraFocusSystem& Load(TestWorld& w, const std::string& focusFields, const std::string& extra) {
        w.Load(StreetScene({}, R"({"name": "Rig", "id": "Rig", "transform": {"position": [0, 7.68, 0]},
                             "components": [{"type": "CameraFocusSystem", "handle": {"ref": "Rig"}, "speed": 3)" +
                             focusFields + R"(}, {"type": "CameraFollow"}]})" + (extra.empty() ? "" : ", " + extra)));
        w.log.Clear();  // the empty street's own complaint
        return w.Get<CameraFocusSystem>("Street/Rig");
    }
    // A finger drag by (dx, dy) pixels in `frames` even steps, starting at `from`, then let go.
    void Drag(Vec2 from, Vec2 by, int frames = 10, bool release = true) {
        in.FingerDown(0, from);
        w.Step(1);
        for (int i = 1; i <= frames; ++i) {
            in.FingerMove(0, from + by * (static_cast<float>(i) / frames));
            w.Step(1);
        }
        if (!release) return;
        in.FingerUp(0, from + by);
        w.Step(1);
    }
};

std::string Toy(float x, const std::string& more = "") {
    return R"({"name": "Toy", "transform": {"position": [)" + Num(x) + R"(, 7.68, 0]},
               "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "DraggableTransform"})" + more + "]}";
}

// Screen pixels at `distance` from the centre towards the right edge (0 centre, 1 edge).
Vec2 RightAt(float distance) { return {1024.0f * (1.0f + distance), 768.0f}; }

}  // namespace

TEST(CameraFocus, DraggingTheBackgroundMovesTheViewWithTheFinger) {
    for (bool horizontal : {false, true}) {
        CameraRig r(horizontal ? R"(, "confineToHorizontal": true, "confinePositionY": 7.68)" : "");
        r.Drag({1024, 768}, {-200, 50});
        EXPECT_NEAR(r.handle.position().x, 2.0f, 1e-3f) << "the street follows the finger";
        EXPECT_NEAR(r.handle.position().y, horizontal ? 7.68f : 7.18f, 1e-3f);
        EXPECT_NEAR(r.camera.position().x, r.handle.position().x, 1e-5f) << "the camera follows the handle";
        EXPECT_FLOAT_EQ(r.camera.position().z, -10.0f);
        EXPECT_FALSE(r.focus.isTouching);
    }
    // A touch that begins on a thing is no background drag.
    CameraRig r("", Toy(0, R"(, {"type": "NoFocusMarker"})"));
    r.Drag({1024, 768}, {-200, 0});
    EXPECT_FALSE(r.focus.movableObject) << "a marked object never scrolls the view";
    EXPECT_NEAR(r.handle.position().x, 0.0f, 1e-5f);
}

TEST(CameraFocus, TheEdgeZoneNeedsAMovingFingerNearItsInnerBorder) {
    // The view scrolls in the frame after stayTime is reached only when the finger is in the zone.
    struct Case { float distance, deltaX; bool scrolls; };
    for (const Case& c : {Case{0.96f, 0, true}, Case{0.90f, 0, false}, Case{0.90f, 0.6f, true},
                          Case{0.90f, 0.4f, false}, Case{0.90f, -1, false}, Case{0.80f, 5, false}}) {
        CameraRig r("", Toy(10.24f * c.distance));
        r.in.FingerDown(0, RightAt(c.distance));
        r.w.Step(1);
        ASSERT_TRUE(r.focus.movableObject);
        r.focus.stayTime = r.focus.screenStayTime;
        r.in.FingerMove(0, RightAt(c.distance) + Vec2(c.deltaX, 0));
        r.w.Step(1);
        EXPECT_EQ(r.handle.position().x > 1e-4f, c.scrolls) << c.distance << " moving " << c.deltaX;
        if (!c.scrolls) {
            EXPECT_NEAR(r.focus.stayTime, r.focus.screenStayTime - r.w.frameTime / 2, 1e-5f);
        }
    }
}

TEST(CameraFocus, AnItemHeldAtTheEdgeScrollsTheViewAfterTheStayTime) {
    CameraRig r("", Toy(10.24f * 0.96f));
    r.in.FingerDown(0, RightAt(0.96f));
    r.w.StepSeconds(1.95f);
    EXPECT_FLOAT_EQ(r.handle.position().x, 0.0f) << "not before screenStayTime";
    r.w.StepSeconds(0.1f);
    float x = r.handle.position().x;
    ASSERT_GT(x, 0.0f);
    EXPECT_NEAR(r.focus.speedModifier, 1.7333f, 1e-3f);
    r.w.Step(1);
    EXPECT_NEAR(r.handle.position().x - x, 3 * 1.7333f * r.w.frameTime, 1e-4f);

    // Back towards the centre: the scroll stops at once and the stay time runs down at half speed.
    x = r.handle.position().x;
    const float stay = r.focus.stayTime;
    r.in.FingerMove(0, RightAt(0.96f) - Vec2(10, 0));
    r.w.Step(1);
    EXPECT_FLOAT_EQ(r.handle.position().x, x);
    EXPECT_NEAR(r.focus.stayTime, stay - r.w.frameTime / 2, 1e-5f);

    r.in.FingerUp(0, RightAt(0.96f) - Vec2(10, 0));
    r.w.Step(1);
    EXPECT_FALSE(r.focus.movableObject);
    EXPECT_FLOAT_EQ(r.focus.speedModifier, 0.0f);
}

TEST(CameraFocus, TheHandleSettlesOnlyOnAFocusPointNearIt) {
    CameraRig r(R"(, "confineToHorizontal": true, "confinePositionY": 7.68)",
                R"({"name": "Door", "transform": {"position": [5, 7.68, 0]}, "components": [{"type": "CameraFocusPoint"}]},
                   {"name": "Bench", "transform": {"position": [-6, 7.68, 0]}, "components": [{"type": "CameraFocusPoint"}]})");
    ASSERT_EQ(r.focus.targets.size(), 2u);
    EXPECT_EQ(r.w.Object("Street/Door").GetComponent<CameraFocusPoint>(), nullptr) << "the point removed itself";
    r.w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(r.handle.position().x, 0.0f) << "both points are too far";

    r.Drag({1024, 768}, {-430, 0});  // to x 4.3, 0.7 from the door
    r.w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(r.handle.position().x, 5.0f);
    EXPECT_TRUE(r.focus.hasReachedTarget);

    // A tap on the background sets the handle free of its point.
    r.in.FingerDown(0, {1024, 768});
    r.w.Step(1);
    EXPECT_FALSE(r.focus.currentTarget);
    EXPECT_FALSE(r.focus.hasReachedTarget);
    r.in.FingerUp(0, {1024, 768});
    r.w.Step(1);

    r.Drag({1024, 768}, {200, 0});  // to x 3: 2 from the door
    r.w.StepSeconds(0.5f);
    EXPECT_NEAR(r.handle.position().x, 3.0f, 1e-3f);
}

TEST(CameraFocus, AConfineAreaKeepsTheHandleInside) {
    CameraRig r(R"(, "confineArea": {"ref": "Box"})",
                R"({"name": "Box", "id": "Box", "layer": 2, "transform": {"position": [0, 7.68, 0]},
                    "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [6, 2]}]})");
    r.Drag({1024, 768}, {-500, 300});
    EXPECT_NEAR(r.handle.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(r.handle.position().y, 6.68f, 1e-4f);
    EXPECT_FLOAT_EQ(r.handle.position().z, 0.0f);
}

TEST(CameraLoop, CutsTheViewportAtTheAreaLeftEdge) {
    TestWorld w;
    w.Load(R"({"objects": [
        {"name": "Main Camera", "id": "cam", "transform": {"position": [0, 7.68, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Loop", "components": [{"type": "CameraLoopSystem", "area": {"ref": "Area"}, "cameraMain": {"ref": "cam"}}]},
        {"name": "Area", "id": "Area", "layer": 2, "transform": {"position": [10, 7.68, 0]},
         "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [10, 4]}]}]})");
    auto& cam = w.Get<Camera>("Main Camera");
    auto& loop = w.Get<CameraLoopSystem>("Loop");
    struct Case { float cameraX; Vec4 rect; };
    // The area spans x 5..15 and the view is 20.48 wide.
    for (const Case& c : {Case{0, {0.744141f, 0, 0.255859f, 1}}, Case{12, {0.158203f, 0, 0.841797f, 1}},
                          Case{30, {0, 0, 1, 1}}, Case{-30, {1, 0, 0, 1}}}) {
        cam.transform().setPosition(Vec3(c.cameraX, 7.68f, -10));
        w.Step(1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(cam.rect[i], c.rect[i], 1e-4f) << "camera at " << c.cameraX;
    }
    EXPECT_TRUE(loop.isClipped);
}

TEST(CameraHelper, GivesTheViewOncePerFrame) {
    TestWorld w;
    w.Load(R"({"name": "Main Camera", "transform": {"position": [3, 7.68, -10]}, "components": [{"type": "Camera"}]})");
    w.Step(1);
    const Bounds b = CameraHelper::GetWorldBounds();
    EXPECT_EQ(b.center, Vec3(3, 7.68f, 0));
    EXPECT_NEAR(b.extents.x, 10.24f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 7.68f, 1e-4f);
    w.Object("Main Camera").transform().setPosition(Vec3(50, 7.68f, -10));
    EXPECT_EQ(CameraHelper::GetWorldBounds().center.x, 3) << "kept for the frame";
    EXPECT_TRUE(CameraHelper::Intersects(Bounds{Vec3(15.24f, 0, 0), Vec3(2, 1, 0)})) << "touching counts";
    EXPECT_FALSE(CameraHelper::Intersects(Bounds{Vec3(15.5f, 0, 0), Vec3(2, 1, 0)}));
    w.Step(1);
    EXPECT_EQ(CameraHelper::GetWorldBounds().center.x, 50);
}
