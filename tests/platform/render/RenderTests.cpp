// Rendering: pixels of drawn frames (placement, sorting, masks, tiling, text, placeholders,
// particles, animated sprite tracks), screenshots, camera conversions and sprite look-ups. Each frame test runs on the accelerated
// headless renderer and on the software fallback.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/DrawOrder.h"
#include "platform/render/RenderService.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

#include "RendererLeakGuard.h"

namespace {

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;
namespace fs = std::filesystem;

// Colours are written as 0xRRGGBB without alpha, the form At() returns, so they can be compared
// with probed pixels directly.
constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff, kGreen = 0x00ff00, kMagenta = 0xff00ff;
// Must stay equal to the camera's backgroundColor set in SetUp. Tests read this value as proof
// that nothing was drawn at a pixel.
constexpr uint32_t kBackground = 0x102030;

// Wraps `body` in an SVG root of w by h pixels. With the library's 100 pixels a unit, 100 x 100
// becomes a one-unit sprite. An empty `pivot` leaves the attribute out, and such a sprite is
// pivoted at its centre. `body` is pasted as it is, so it must already be valid markup, except
// where a test wants it broken.
std::string Square(int w, int h, const std::string& body, const std::string& pivot = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"" + (pivot.empty() ? "" : " data-pivot=\"" + pivot + "\"") + ">" + body + "</svg>";
}

// A content folder of test sprites, made fresh for each test.
struct TestContent {
    fs::path root;
    TestContent() {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter keeps
        // several instances within one process apart.
        root = fs::temp_directory_path() / ("tt_render_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        // A process id can come round again, so a folder left by an earlier run that was cut short
        // is emptied before use.
        fs::remove_all(root);
        // The folder below "sprites" is the category and the file name without its ending is the
        // label, so "sprites/t/red.svg" is looked up as category "t", label "red".
        fs::create_directories(root / "sprites/t");
        // The stream is a temporary that closes at the end of the statement, so each file is
        // complete on disk before the library can read it.
        auto write = [&](const std::string& name, const std::string& text) {
            std::ofstream(root / "sprites/t" / name) << text;
        };
        write("red.svg", Square(100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"));
        write("blue.svg", Square(100, 100, "<rect width=\"100\" height=\"100\" fill=\"#0000ff\"/>"));
        write("white.svg", Square(100, 100, "<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/>"));
        write("wide.svg", Square(200, 100, "<rect width=\"200\" height=\"100\" fill=\"#ffffff\"/>"));
        // Left half red, right half blue; the pivot is the bottom-left corner.
        write("halves.svg", Square(100, 100,
                                   "<rect width=\"50\" height=\"100\" fill=\"#ff0000\"/>"
                                   "<rect x=\"50\" width=\"50\" height=\"100\" fill=\"#0000ff\"/>",
                                   "0 0"));
        // 128 x 64 pixels is 1.28 x 0.64 units. The pivot is the top-left corner, so a tiled strip
        // grows to the right and downwards from its position.
        write("strip.svg", Square(128, 64, "<rect width=\"128\" height=\"64\" fill=\"#00ff00\"/>", "0 1"));
        // One unit wide and two high, pivoted at its centre.
        write("mask.svg", Square(100, 200, "<rect width=\"100\" height=\"200\" fill=\"#ffffff\"/>"));
        // The same shape as the mask but with alpha 0.1 throughout, so whether it masks at all
        // depends on the cutoff alone.
        write("faint.svg", Square(100, 200, "<rect width=\"100\" height=\"200\" fill=\"#ffffff\" fill-opacity=\"0.1\"/>"));
        // Cut off inside an element and without a height, so its size cannot be taken from the
        // root element alone.
        write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect");
        // Well-formed SVG whose pivot is a word instead of two numbers, which makes the file fail
        // for a different reason than broken.svg.
        write("badpivot.svg", Square(100, 100, "", "middle"));
    }
    ~TestContent() {
        // The overload taking an error code is used because the other one throws, and an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The parameter picks the renderer: false for the accelerated one, true for the software fallback.
// GoogleTest builds a new fixture for each test and parameter, so scene, log and files start
// afresh. `content` is declared before `w`, so the world is destroyed first and the sprite folder
// is removed only after that.
class Frame : public ::testing::TestWithParam<bool> {
public:
    TestContent content;
    TestWorld w;
    // Set by SetUp, like `camera`; both are null until then and refer to things that belong to the
    // world.
    RenderService* r = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        // The root is set before the first sprite lookup, so labels resolve to the test files from
        // the start.
        SpriteLibrary::Of(w.world).SetRoot(content.root / "sprites");
        // Listed from back to front: a sprite on "Front" covers one on "Default" whatever their
        // orders are.
        SortingLayers::Of(w.world).Set({"Back", "Default", "Front"});
        RenderOptions o;
        o.forceSoftware = GetParam();
        r = &RenderService::Attach(w.world, o);
        if (!GetParam()) {
            // A fatal failure in SetUp keeps the test body from running, so a fallback to software
            // cannot pass as an accelerated result.
            ASSERT_TRUE(r->accelerated()) << "the headless accelerated renderer is " << r->rendererName();
        }
        SceneObject& cam = w.Create("Camera");
        // The camera looks along +z from z = -10, so a smaller z is nearer. The depth cases in the
        // sorting tests rely on this.
        cam.transform().setPosition(Vec3(0, 0, -10));
        camera = cam.AddComponent<Camera>();
        camera->backgroundColor = Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f);
    }

    // Get hands back a placeholder sprite when the file is missing or unusable, unlike Find, which
    // gives null for a missing one.
    SpritePtr S(const std::string& label) { return SpriteLibrary::Of(w.world).Get("t", label); }

    // The label serves both as sprite name and as object name. The returned reference is good only
    // until the object is destroyed, so tests that clear the scene in a loop add their sprites
    // again for each case.
    SpriteRenderer& Add(const std::string& label, Vec3 at = Vec3(0.0f), Transform* parent = nullptr) {
        SceneObject& o = w.Create(label, parent);
        o.transform().setPosition(at);
        auto* sr = o.AddComponent<SpriteRenderer>();
        sr->sprite = S(label);
        return *sr;
    }

    // The colour at a world point, with the camera at the origin: 100 pixels a unit, centred.
    uint32_t At(const Image& img, float x, float y) {
        // The frame is 2048 x 1536, so its middle is pixel (1024, 768). Image rows run downwards
        // while world y runs upwards, hence the minus below. Point (2, 1) becomes pixel (1224,
        // 668). The point counts from the middle of the view: after the camera moves, (0, 0) is
        // still the centre pixel. floor rounds the same way on both sides of zero, where a bare
        // cast would not for negative values.
        const int px = static_cast<int>(std::floor(1024.0f + x * 100.0f));
        const int py = static_cast<int>(std::floor(768.0f - y * 100.0f));
        // Drops the alpha byte, so that only the colour is compared.
        return img.At(px, py) & 0xffffff;
    }

    // Draws the whole frame anew and reads it back. That makes it the reference picture for tests
    // of DrawChanges, but also means a partial result must be read before this is called.
    Image Draw() {
        r->DrawFrame();
        return r->ReadPixels();
    }

    // A particle system at `at` whose burst puts five still, long-lived particles of `color` and
    // `size` there on the first frame; `renderer` is its renderer record.
    ParticleSystem& Sparks(Vec3 at, const std::string& color, float size, const std::string& renderer) {
        // The size is given as both ends of its range, as are lifetime and speed, so no random
        // choice enters the picture.
        const std::string n = std::to_string(size);
        // `renderer` is pasted in as raw JSON and must be a complete object, "{}" for the
        // defaults. Loading only sets the system up: the burst fires when the world is stepped, so
        // callers need w.Step(1) before they count or draw particles.
        auto objects = w.Load(R"({"name": "Sparks", "transform": {"position": [)" + std::to_string(at.x) + ", " +
                              std::to_string(at.y) + ", " + std::to_string(at.z) + R"(]},
            "components": [{"type": "ParticleSystem",
                "main": {"loop": false, "startLifetime": [10, 10], "startSpeed": [0, 0],
                         "startSize": [)" + n + ", " + n + R"(], "startColor": {"color": ")" + color + R"("}},
                "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]},
                "renderer": )" + renderer + "}]}");
        return *objects.front()->GetComponent<ParticleSystem>();
    }

    // Empties the scene between the cases of one test. The camera is kept by its name, so no other
    // root object may be called "Camera" if it is to go.
    void ClearScene() {
        for (auto* root : w.world.ActiveScene().GetRootObjects())
            if (root->name != "Camera") w.world.DestroyImmediate(*root);
    }
};

// Runs every Frame test twice. The names show up as the last part of the test name, so a filter
// ending in "/Software" picks one renderer.
INSTANTIATE_TEST_SUITE_P(Renderers, Frame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Accelerated"; });

TEST_P(Frame, ASpriteShowsItsColourWhereItIsPlaced) {
    struct Case {
        const char* what;
        std::function<void(Frame&)> setup;
        Vec2 probe;
        uint32_t expect;
    };
    // Each probe follows from the geometry. "halves" spans 0 to 1 on both axes with blue right of
    // 0.5. Turning it by 90 degrees takes (x, y) to (-y, x), so its blue point (0.75, 0.5) lands
    // on (-0.5, 0.75). The widened red square reaches from -1 to 1, so 0.9 is inside, while
    // unscaled it would end at 0.5.
    const Case cases[] = {
        {"centred square at (2, 1)", [](Frame& f) { f.Add("red", Vec3(2, 1, 0)); }, {2.0f, 1.0f}, kRed},
        {"half a unit past its edge", [](Frame& f) { f.Add("red", Vec3(2, 1, 0)); }, {2.6f, 1.0f}, kBackground},
        {"corner pivot, left half", [](Frame& f) { f.Add("halves"); }, {0.25f, 0.5f}, kRed},
        {"corner pivot, right half", [](Frame& f) { f.Add("halves"); }, {0.75f, 0.5f}, kBlue},
        {"corner pivot, left of it", [](Frame& f) { f.Add("halves"); }, {-0.1f, 0.5f}, kBackground},
        {"flipped in x about the pivot", [](Frame& f) { f.Add("halves").flipX = true; }, {-0.75f, 0.5f}, kBlue},
        {"flipped in y about the pivot", [](Frame& f) { f.Add("halves").flipY = true; }, {0.25f, -0.5f}, kRed},
        {"rotated 90 degrees",
         [](Frame& f) { f.Add("halves").transform().setLocalRotation(QuatFromZ(90)); }, {-0.5f, 0.75f}, kBlue},
        {"scaled twice as wide",
         [](Frame& f) { f.Add("red").transform().setLocalScale(Vec3(2, 1, 1)); }, {0.9f, 0.0f}, kRed},
        {"tinted", [](Frame& f) { f.Add("white").color = Color(0, 1, 0, 1); }, {0.0f, 0.0f}, kGreen},
        {"disabled", [](Frame& f) { f.Add("red").setEnabled(false); }, {0.0f, 0.0f}, kBackground},
        {"inactive object", [](Frame& f) { f.Add("red").sceneObject().SetActive(false); }, {0.0f, 0.0f}, kBackground},
        {"the camera moved onto it",
         [](Frame& f) {
             // Sprite and camera move by the same amount, so the square must show up in the middle
             // of the picture.
             f.Add("red", Vec3(5, 3, 0));
             f.camera->transform().setPosition(Vec3(5, 3, -10));
         },
         {0.0f, 0.0f}, kRed},
    };
    for (const Case& c : cases) {
        for (auto* root : w.world.ActiveScene().GetRootObjects())
            if (root->name != "Camera") w.world.DestroyImmediate(*root);
        // A case may move the camera, so it is put back before each one; otherwise results would
        // depend on the order of the cases.
        camera->transform().setPosition(Vec3(0, 0, -10));
        c.setup(*this);
        EXPECT_EQ(At(Draw(), c.probe.x, c.probe.y), c.expect) << c.what;
    }
}

TEST_P(Frame, SpritesOutsideTheViewAreNotDrawn) {
    // The view is 20.48 x 15.36 units around the camera; the squares are one unit.
    Add("red", Vec3(0, 0, 0));
    Add("blue", Vec3(40, 0, 0));
    // The view ends at x = 10.24 and y = 7.68. This square's lower-left corner is at (10.1, 7.0),
    // so it must be drawn although its centre lies outside.
    Add("white", Vec3(10.6f, 7.5f, 0));  // its corner reaches into the view
    Draw();
    // Red and white are counted, blue is not. The count is checked because a sprite drawn off
    // screen would leave no trace in the pixels.
    EXPECT_EQ(r->quadsDrawn(), 2);
    // The view now spans x from 29.76 to 50.24, which holds the blue square alone.
    camera->transform().setPosition(Vec3(40, 0, -10));
    const Image img = Draw();
    EXPECT_EQ(r->quadsDrawn(), 1);
    EXPECT_EQ(At(img, 0, 0), kBlue);
}

TEST_P(Frame, SortingDecidesWhichColourWins) {
    struct Side {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        const char* what;
        Side red, blue;
        uint32_t expect;
    };
    // The rules apply in the order layer, sorting order, depth, and last the order of creation.
    // Each case sets a stronger rule against a weaker one: on "Back" even order 50 loses to -50 on
    // "Default", and order 1 at z = 5 beats order 0 at z = -5.
    const Case cases[] = {
        {"higher order in the same layer", {"Default", 1, 0}, {"Default", 0, 0}, kRed},
        {"front layer over a higher order", {"Front", 0, 0}, {"Default", 50, 0}, kRed},
        {"back layer under a lower order", {"Back", 50, 0}, {"Default", -50, 0}, kBlue},
        {"nearer depth wins on a tie", {"Default", 0, 1}, {"Default", 0, 0}, kBlue},
        {"order beats depth", {"Default", 1, 5}, {"Default", 0, -5}, kRed},
        {"full tie: the later one is on top", {"Default", 0, 0}, {"Default", 0, 0}, kBlue},
    };
    for (const Case& c : cases) {
        for (auto* root : w.world.ActiveScene().GetRootObjects())
            if (root->name != "Camera") w.world.DestroyImmediate(*root);
        // Red has to be created before blue, since the full-tie case expects the later one on top.
        auto& red = Add("red", Vec3(0, 0, c.red.z));
        red.sortingLayerName = c.red.layer;
        red.sortingOrder = c.red.order;
        auto& blue = Add("blue", Vec3(0, 0, c.blue.z));
        blue.sortingLayerName = c.blue.layer;
        blue.sortingOrder = c.blue.order;
        EXPECT_EQ(At(Draw(), 0, 0), c.expect) << c.what;
    }
}

TEST_P(Frame, ASortingGroupSortsItsChildrenAsOneUnit) {
    SceneObject& group = w.Create("Group");
    // A new group sorts on the "Default" layer at order 0, which is what the blue sprite's order 1
    // has to beat.
    auto* sg = group.AddComponent<SortingGroup>();
    auto& red = Add("red", Vec3(0.0f), &group.transform());
    red.sortingOrder = 100;  // high inside the group, but the group sorts at its own order
    auto& blue = Add("blue");
    blue.sortingOrder = 1;
    EXPECT_EQ(At(Draw(), 0, 0), kBlue);

    // Now the group's layer alone lifts red above blue. Red's own order is lowered to -100 to show
    // that it has no say outside the group.
    sg->sortingLayerName = "Front";
    red.sortingOrder = -100;
    EXPECT_EQ(At(Draw(), 0, 0), kRed);

    // Inside the group its renderers sort among themselves.
    auto& green = Add("white", Vec3(0.0f), &group.transform());
    green.color = Color(0, 1, 0, 1);
    // -200 lies below red's -100, so red stays on top; raising it to 0 turns the two round.
    green.sortingOrder = -200;
    EXPECT_EQ(At(Draw(), 0, 0), kRed);
    green.sortingOrder = 0;
    EXPECT_EQ(At(Draw(), 0, 0), kGreen);
}

// A lifted object is drawn, with everything below it, in front of all that is not lifted (in the
// "Lifted" layer, or in front of every layer when the list has none); inside the lift its own
// renderers keep their order; set back, it sorts as before.
TEST_P(Frame, ALiftedObjectIsDrawnInFrontOfEverythingNotLifted) {
    for (bool namedLayer : {false, true}) {
        SCOPED_TRACE(namedLayer ? "a Lifted layer" : "no Lifted layer");
        ClearScene();
        // Set replaces the whole list, so the second round does not inherit the names of the
        // first.
        SortingLayers::Of(w.world).Set(namedLayer ? std::vector<std::string>{"Back", "Default", "Front", "Lifted", "Top"}
                                                  : std::vector<std::string>{"Back", "Default", "Front"});
        // Red starts with every advantage: front layer, high order and smaller depth. Only the
        // lift can put the carried sprites above it.
        auto& red = Add("red");
        red.sortingLayerName = "Front";
        red.sortingOrder = 50;
        SceneObject& carried = w.Create("Carried");
        carried.transform().setPosition(Vec3(0, 0, 3));  // farther, too
        auto& blue = Add("blue", Vec3(0.0f), &carried.transform());
        blue.sortingLayerName = "Back";
        // Blue spans x from -0.5 to 0.5 and green from 0 to 1. They overlap between 0 and 0.5, so
        // the probe at 0.45 shows which is on top, while 0.8 is covered by green alone.
        auto& green = Add("white", Vec3(0.5f, 0, 0), &carried.transform());
        green.color = Color(0, 1, 0, 1);
        green.sortingLayerName = "Back";
        green.sortingOrder = -1;  // behind the blue one inside the lift
        EXPECT_EQ(At(Draw(), 0, 0), kRed);

        // The lift is set on the parent only, and the next check asks a child, so the state has to
        // be found through the parents.
        SetDrawnLifted(carried, true);
        EXPECT_TRUE(IsDrawnLifted(blue.sceneObject()));
        Image lifted = Draw();
        EXPECT_EQ(At(lifted, 0, 0), kBlue);
        EXPECT_EQ(At(lifted, 0.45f, 0), kBlue) << "inside the lift the order stays";
        EXPECT_EQ(At(lifted, 0.8f, 0), kGreen);
        if (namedLayer) {
            // With a named layer the lift takes that layer's place in the list instead of going
            // above everything, so "Top" still covers it.
            red.sortingLayerName = "Top";
            EXPECT_EQ(At(Draw(), 0, 0), kRed) << "layers after Lifted stay in front";
            red.sortingLayerName = "Front";
        }

        // Red winning again shows that the children's own layer and order values were left
        // untouched by the lift.
        SetDrawnLifted(carried, false);
        EXPECT_FALSE(IsDrawnLifted(blue.sceneObject()));
        EXPECT_EQ(At(Draw(), 0, 0), kRed);
    }
}

TEST_P(Frame, AMaskedSpriteIsCutAtTheMasksEdge) {
    // The mask covers x in [-1, 0], y in [-1, 1]; the red sprite covers [-1, 1] on both axes.
    SceneObject& m = w.Create("Mask");
    // The mask sprite is 1 x 2 units around its centre, so moving it by -0.5 puts its right edge
    // exactly at x = 0.
    m.transform().setPosition(Vec3(-0.5f, 0, 0));
    auto* mask = m.AddComponent<SpriteMask>();
    mask->sprite = S("mask");
    auto& red = Add("red");
    red.transform().setLocalScale(Vec3(2, 2, 1));

    struct Case {
        ESpriteMaskInteraction interaction;
        uint32_t justInside, justOutside;
    };
    for (const Case& c : {Case{ESpriteMaskInteraction::VisibleInsideMask, kRed, kBackground},
                          Case{ESpriteMaskInteraction::VisibleOutsideMask, kBackground, kRed},
                          Case{ESpriteMaskInteraction::None, kRed, kRed}}) {
        red.maskInteraction = c.interaction;
        const Image img = Draw();
        // Column 1024 is the first one right of the edge. The probes take columns 1022 and 1025,
        // leaving one column free on either side for differences in edge rounding between the
        // renderers. Row 700 is y = 0.68, inside both the mask and the red sprite.
        const int edge = 1024;  // x = 0
        EXPECT_EQ(img.At(edge - 2, 700) & 0xffffff, c.justInside) << EnumTableFor<ESpriteMaskInteraction>().NameOf(int(c.interaction));
        EXPECT_EQ(img.At(edge + 1, 700) & 0xffffff, c.justOutside) << EnumTableFor<ESpriteMaskInteraction>().NameOf(int(c.interaction));
        // These two points lie near opposite corners, so a mask with the right edge but the wrong
        // height or position would still be caught.
        EXPECT_EQ(At(img, -0.9f, 0.9f), c.justInside);
        EXPECT_EQ(At(img, 0.9f, -0.9f), c.justOutside);
    }

    // Alpha at or below the cutoff does not count as mask.
    red.maskInteraction = ESpriteMaskInteraction::VisibleInsideMask;
    // The mask's alpha is now 0.1 all over. With the default cutoff it masks nothing, and the red
    // sprite vanishes; a cutoff of 0.05 is below 0.1, so the same sprite masks again.
    mask->sprite = S("faint");
    EXPECT_EQ(At(Draw(), -0.5f, 0), kBackground);
    mask->alphaCutoff = 0.05f;
    EXPECT_EQ(At(Draw(), -0.5f, 0), kRed);

    // With no mask at all, nothing is inside one.
    mask->setEnabled(false);
    // A disabled mask counts as no mask: a sprite visible only inside disappears completely, and
    // one visible only outside shows in full.
    EXPECT_EQ(At(Draw(), -0.5f, 0), kBackground);
    red.maskInteraction = ESpriteMaskInteraction::VisibleOutsideMask;
    EXPECT_EQ(At(Draw(), -0.5f, 0), kRed);
}

TEST_P(Frame, ATiledSpriteCoversItsSize) {
    auto& tiled = Add("halves");
    tiled.drawMode = ESpriteDrawMode::Tiled;
    // With the pivot at the bottom left the sprite spans x from 0 to 2.5 and y from 0 to 2: two
    // whole columns and a half one. Tiles are cut, not squeezed, so the half column shows only the
    // red half, and x = 2.45 is still red.
    tiled.size = Vec2(2.5f, 2.0f);
    const Image img = Draw();
    struct Probe {
        float x, y;
        uint32_t expect;
    };
    for (const Probe& p : {Probe{0.25f, 0.5f, kRed}, Probe{0.75f, 0.5f, kBlue}, Probe{1.25f, 1.5f, kRed},
                           Probe{1.75f, 1.5f, kBlue}, Probe{2.25f, 0.5f, kRed},  // the cut last column
                           Probe{2.45f, 1.9f, kRed}, Probe{2.6f, 0.5f, kBackground},
                           Probe{0.25f, 2.1f, kBackground}, Probe{-0.1f, 1.0f, kBackground}})
        EXPECT_EQ(At(img, p.x, p.y), p.expect) << p.x << ", " << p.y;
    // Regression: a tile size that does not divide the size evenly (0.64 into 3.7) once gave
    // texture coordinates a rounding error outside [0, 1], and SDL then dropped the whole batch.
    auto& odd = Add("strip", Vec3(-9.5f, -4, 0));
    odd.drawMode = ESpriteDrawMode::Tiled;
    // Spans x from -9.5 to -3.5 and y from -4 down to -7.7. Rows are laid from the bottom: five
    // whole ones make 3.2 units, and the top one is cut to 0.5. Across, four columns make 5.12
    // units and the fifth is cut to 0.88, which is where x = -4.0 falls.
    odd.size = Vec2(6, 3.7f);
    const Image oddImg = Draw();
    EXPECT_EQ(At(oddImg, -9.3f, -7.5f), kGreen);  // bottom row
    EXPECT_EQ(At(oddImg, -4.0f, -4.2f), kGreen);  // top row, cut
    EXPECT_EQ(At(oddImg, -3.4f, -4.2f), kBackground);
    EXPECT_TRUE(w.log.Problems().empty());
    // The bounds follow the tiled size, not the one-unit sprite that is repeated.
    EXPECT_FLOAT_EQ(tiled.bounds().Size().x, 2.5f);
    EXPECT_FLOAT_EQ(tiled.bounds().Size().y, 2.0f);
}

TEST_P(Frame, ABrokenSvgIsReportedAndDrawnAsAPlaceholder) {
    // Three separate ways to fail: a file that cannot be parsed, a good file with a bad pivot, and
    // no file at all. All must end in the same placeholder.
    for (const char* label : {"broken", "badpivot", "missing"}) {
        // Errors of the previous label are dropped, so the search below finds only what this one
        // reports.
        w.log.Clear();
        for (auto* root : w.world.ActiveScene().GetRootObjects())
            if (root->name != "Camera") w.world.DestroyImmediate(*root);
        auto& s = Add(label);
        ASSERT_TRUE(s.sprite) << label;
        EXPECT_TRUE(s.sprite->isPlaceholder()) << label;
        const std::string file = (content.root / "sprites/t" / (std::string(label) + ".svg")).string();
        bool named = false;
        // One error line naming the full path is enough; other lines may come with it.
        for (const auto& line : w.log.Lines()) named |= line.level == LogLevel::Error && line.text.find(file) != std::string::npos;
        EXPECT_TRUE(named) << label << ": no error names " << file;
        // A 64-pixel checker board of 8-pixel squares, magenta in its top-left corner.
        const Image img = Draw();
        // The board is centred, so its top-left corner is at pixel (992, 736). An offset of 4 hits
        // the middle of the first 8-pixel square, and 12 the middle of the next one, which is
        // black.
        EXPECT_EQ(img.At(1024 - 32 + 4, 768 - 32 + 4) & 0xffffff, kMagenta) << label;
        EXPECT_EQ(img.At(1024 - 32 + 12, 768 - 32 + 4) & 0xffffff, 0u) << label;
    }
}

// A sprite file that is not there is reported once, naming the content file and the place that
// asked for it, and every renderer that asks for it draws the placeholder.
TEST_P(Frame, AMissingSpriteIsReportedOnceWithTheContentThatAskedForIt) {
    w.log.Clear();
    // The last argument is no file to open but the name under which this text appears in error
    // messages.
    Content::LoadText(w.world, R"({"objects": [
        {"name": "One", "components": [{"type": "SpriteRenderer", "sprite": "t/absent"}]},
        {"name": "Two", "transform": {"position": [3, 0, 0]}, "components": [{"type": "SpriteRenderer", "sprite": "t/absent"}]}]})",
                      "scenes/shop.json");
    int lines = 0;
    for (const auto& line : w.log.Lines()) {
        if (line.text.find("absent.svg") == std::string::npos) continue;
        ++lines;
        // The place is that of the first object, as it is the first to ask; the second request for
        // the same sprite adds no line.
        EXPECT_NE(line.text.find("asked for by scenes/shop.json at /objects/0/components/0/sprite"), std::string::npos)
            << line.text;
    }
    EXPECT_EQ(lines, 1);
    const Image img = Draw();
    // 0.28 units left of and above the centre is 28 pixels, the middle of the board's top-left
    // square. Both renderers must show it although only one error was logged.
    for (float x : {0.0f, 3.0f}) EXPECT_EQ(At(img, x - 0.28f, 0.28f), kMagenta) << x;
}

TEST_P(Frame, RedrawingOnlyWhatChangedGivesTheWholePicture) {
    // "houses" is only the object's name here; what is drawn is the wide sprite, 2 x 1 units.
    Add("houses", Vec3(0, 0, 0)).sprite = S("wide");
    auto& red = Add("red", Vec3(-4, 2, 0));
    Add("blue", Vec3(3, -2, 0));
    const long whole = static_cast<long>(r->width()) * r->height();
    // A full frame comes first, because DrawChanges compares the scene with what was last drawn.
    r->DrawFrame();
    EXPECT_EQ(r->DrawChanges(), 0) << "nothing changed";

    // Moved across the wide sprite: only its old and new places are drawn again.
    red.transform().setPosition(Vec3(0.5f, 0.2f, 0));
    // DrawChanges returns the number of pixels it drew again. The old and new places are 100 x 100
    // pixels each, about 20,000 together, against more than three million for the whole frame.
    const long redrawn = r->DrawChanges();
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, whole / 4);
    // Read before Draw(), which paints everything anew and would hide a flaw in the partial
    // picture.
    const Image partial = r->ReadPixels();
    const Image full = Draw();
    EXPECT_TRUE(partial.pixels == full.pixels) << "the redrawn parts fit the rest exactly";

    // Steps smaller than a quarter pixel wait until they add up (100 pixels a unit here).
    red.transform().setPosition(Vec3(0.5f + 0.001f, 0.2f, 0));
    EXPECT_EQ(r->DrawChanges(), 0);
    red.transform().setPosition(Vec3(0.5f + 0.004f, 0.2f, 0));
    EXPECT_GT(r->DrawChanges(), 0);
    // After the small step has been held back, the caught-up picture must again match a full draw
    // pixel for pixel.
    const Image caughtUp = r->ReadPixels();
    EXPECT_TRUE(caughtUp.pixels == Draw().pixels);

    // A colour change and a sprite switched off redraw too.
    red.color = Color(1, 1, 1, 0.5f);
    EXPECT_GT(r->DrawChanges(), 0);
    // Switching off is the case where there is no new place to draw: the old one must still be
    // painted again to bring back what lay beneath.
    red.setEnabled(false);
    EXPECT_GT(r->DrawChanges(), 0);
    const Image without = r->ReadPixels();
    EXPECT_TRUE(without.pixels == Draw().pixels);
}

TEST_P(Frame, TextIsDrawnInTheLabelsColour) {
    SceneObject& o = w.Create("Label");
    auto* label = o.AddComponent<TextLabel>();
    label->text = "Hello";
    label->fontSize = 1.0f;
    label->color = Color(1, 0, 0, 1);
    const Image img = Draw();
    int red = 0, elsewhere = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = img.At(x, y) & 0xffffff;
            if (p == kBackground) continue;
            // The box reaches about 2 units to each side of the centre and 0.8 up and down, roomy
            // for five letters of size 1 while still catching text that is badly placed.
            const bool inBox = std::abs(x - 1024) < 200 && std::abs(y - 768) < 80;
            (inBox ? red : elsewhere) += ((p >> 16) & 0xff) > 0x80;
        }
    EXPECT_GT(red, 500);
    EXPECT_EQ(elsewhere, 0);
}

TEST_P(Frame, ScreenshotsAreWrittenAsPng) {
    Add("red", Vec3(2, 1, 0));
    const fs::path file = content.root / "shot.png";
    // The second argument is how many frames to wait: after two steps there must be no file, after
    // the third it must be there.
    r->RequestScreenshot(file, 3);
    w.Step(2);
    EXPECT_FALSE(fs::exists(file));
    w.Step(1);
    ASSERT_TRUE(r->ScreenshotWritten());
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    // A PNG may load in several pixel layouts. After conversion each pixel is one 32-bit ARGB
    // value and can be masked like those of At().
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 2048);
    EXPECT_EQ(argb->h, 1536);
    // The pitch is the length of a row in bytes and may include padding, so rows are found with it
    // rather than with the width. Dividing by 4 turns bytes into pixels.
    auto px = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xffffff; };
    EXPECT_EQ(px(1024 + 200, 768 - 100), kRed);
    EXPECT_EQ(px(10, 10), kBackground);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(png);

    // A place that cannot be written is an error naming the file, not a crash.
    const fs::path bad = content.root / "no/such/folder/shot.png";
    EXPECT_FALSE(r->SaveScreenshot(bad));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Screenshot " + bad.string() + " cannot be written: ") ||
                !w.log.Problems().empty());
}

TEST_P(Frame, TheViewportRectangleLimitsTheDrawing) {
    Add("red").transform().setLocalScale(Vec3(40, 20, 1));  // fills the view
    // The rectangle is x, y, width and height as fractions of the screen, so the camera draws from
    // pixel column 1024 onwards.
    camera->rect = Vec4(0.5f, 0.0f, 0.5f, 1.0f);            // right half of the screen
    const Image img = Draw();
    // Black rather than the background colour: the camera's clearing is also confined to its
    // rectangle.
    EXPECT_EQ(img.At(100, 768) & 0xffffff, 0u);  // left half: not drawn by the camera
    EXPECT_EQ(img.At(1800, 768) & 0xffffff, kRed);
}

TEST_P(Frame, AParticleBurstShowsItsColourAndSizeWhereItIs) {
    // Particles 0.5 across at (2, 1): a soft dot is solid in its middle and fades out by its edge;
    // a sprite particle is the sprite, tinted, filling its square.
    struct Case {
        const char* what;
        const char* renderer;
        Vec2 probe;
        uint32_t expect;
    };
    // At size 0.5 the radius is 0.25. The probe at (2.22, 1.22) is 0.31 from the centre, so it
    // lies outside the dot but inside its square: empty for a soft dot, filled for a sprite
    // particle. A probe 0.3 to the side is outside both.
    const Case cases[] = {
        {"soft dot, centre", R"({"mode": "SoftDot"})", {2.0f, 1.0f}, kGreen},
        {"soft dot, inside its solid middle", R"({"mode": "SoftDot"})", {2.1f, 1.0f}, kGreen},
        {"soft dot, its square's corner", R"({"mode": "SoftDot"})", {2.22f, 1.22f}, kBackground},
        {"soft dot, past its size", R"({"mode": "SoftDot"})", {2.3f, 1.0f}, kBackground},
        {"sprite, centre", R"({"mode": "Sprite", "sprite": "t/white"})", {2.0f, 1.0f}, kGreen},
        {"sprite, its square's corner", R"({"mode": "Sprite", "sprite": "t/white"})", {2.22f, 1.22f}, kGreen},
        {"sprite, past its size", R"({"mode": "Sprite", "sprite": "t/white"})", {2.3f, 1.0f}, kBackground},
    };
    for (const Case& c : cases) {
        ClearScene();
        auto& ps = Sparks(Vec3(2, 1, 0), "#00ff00", 0.5f, c.renderer);
        // The burst at time 0 fires in this step; without it there would be nothing to draw.
        w.Step(1);
        ASSERT_EQ(ps.particleCount(), 5) << c.what;
        EXPECT_EQ(At(Draw(), c.probe.x, c.probe.y), c.expect) << c.what;
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();

    // A soft dot's edge blends the particle's colour with what is behind it.
    ClearScene();
    auto& ps = Sparks(Vec3(0, 0, 0), "#00ff00", 1.0f, R"({"mode": "SoftDot"})");
    w.Step(1);
    const Image img = Draw();
    EXPECT_EQ(At(img, 0, 0), kGreen);
    // The radius is 0.5 here, so a point 0.4 from the centre lies in the fading rim. Its colour
    // must be neither pure green nor plain background.
    const uint32_t edge = At(img, 0.0f, 0.4f);
    EXPECT_NE(edge, kGreen);
    EXPECT_NE(edge, kBackground);
    // 0x20 is the background's own green, so anything above it has come from the particles.
    EXPECT_GT((edge >> 8) & 0xff, 0x20u);  // green still shows through

    // With the system switched off, or its particles cleared, nothing is drawn.
    ps.setEnabled(false);
    EXPECT_EQ(At(Draw(), 0, 0), kBackground);
    // Switched on again before Clear, so that the empty picture below comes from the missing
    // particles and not from the disabled component.
    ps.setEnabled(true);
    ps.Clear();
    EXPECT_EQ(At(Draw(), 0, 0), kBackground);
}

TEST_P(Frame, ParticlesSortWithTheSpritesByLayerOrderAndDepth) {
    // A red sprite at the origin on Default, order 0, depth 0; green particles over it.
    struct Case {
        const char* what;
        const char* renderer;
        float z;
        bool grouped;  // under a sorting group on Back at order 0
        uint32_t expect;
    };
    // Fields left out of the renderer record mean layer "Default" and order 0, level with the red
    // sprite. Layers are compared first, so "Front" wins even at order -50, and depth counts only
    // when layer and order are equal. In the last case the group on "Back" overrules the "Front"
    // of the particles inside it.
    const Case cases[] = {
        {"higher layer", R"({"sortingLayer": "Front", "orderInLayer": -50})", 0, false, kGreen},
        {"lower layer", R"({"sortingLayer": "Back", "orderInLayer": 50})", 0, false, kRed},
        {"same layer, higher order", R"({"sortingLayer": "Default", "orderInLayer": 1})", 0, false, kGreen},
        {"same layer, lower order", R"({"orderInLayer": -1})", 0, false, kRed},
        {"tie, farther away", R"({})", 1, false, kRed},
        {"tie, nearer", R"({})", -1, false, kGreen},
        {"full tie: particles on top", R"({})", 0, false, kGreen},
        {"the sorting group above decides", R"({"sortingLayer": "Front"})", 0, true, kRed},
    };
    for (const Case& c : cases) {
        ClearScene();
        Add("red");
        auto& ps = Sparks(Vec3(0, 0, c.z), "#00ff00", 1.0f, c.renderer);
        if (c.grouped) {
            SceneObject& group = w.Create("Group");
            group.AddComponent<SortingGroup>()->sortingLayerName = "Back";
            // The parent is set before the step and the draw, so the particles are already sorted
            // by the group in the first picture.
            ps.transform().SetParent(&group.transform());
        }
        w.Step(1);
        EXPECT_EQ(At(Draw(), 0, 0), c.expect) << c.what;
    }
}

TEST_P(Frame, AnimationClipsSwitchOffAndTintASpriteRenderer) {
    // The clip is registered under the name the Animator's state refers to below. "stepped" holds
    // a key's value until the next key, so the colour jumps at 0.25 s with no blend, which lets
    // the checks compare exact colours.
    AnimationClips::Add("render_tests/TintThenHide", ParseAnimationClip(R"({"length": 1, "tracks": [
        {"path": "Body", "property": "color", "interpolation": "stepped",
         "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.25, "value": "#00ff00"}]},
        {"path": "Body", "property": "spriteEnabled", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]}
        ]})", "TintThenHide.json"));
    w.Load(R"({"name": "Figure", "components": [{"type": "Animator", "layers": [{"name": "Base",
                 "default": "Go", "states": [{"name": "Go", "clip": "render_tests/TintThenHide"}]}]}],
               "children": [{"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "t/white"}]}]})");
    auto& body = w.Get<SpriteRenderer>("Figure/Body");
    // The world runs 60 steps a second, so 6, 18 and 36 steps in all give 0.1, 0.3 and 0.6 s. The
    // keys at 0.25 and 0.5 s fall on steps 15 and 30, at least three steps from any check, so a
    // small timing shift does not matter.
    w.Step(6);  // 0.1 s: still white and shown
    EXPECT_TRUE(body.enabled());
    EXPECT_EQ(body.color, Color(1.0f));
    EXPECT_EQ(At(Draw(), 0, 0), 0xffffffu);
    w.Step(12);  // 0.3 s: tinted
    EXPECT_TRUE(body.enabled());
    EXPECT_EQ(body.color, Color(0, 1, 0, 1));
    EXPECT_EQ(At(Draw(), 0, 0), kGreen);
    w.Step(18);  // 0.6 s: switched off, keeping its tint
    EXPECT_FALSE(body.enabled());
    EXPECT_EQ(body.color, Color(0, 1, 0, 1));
    EXPECT_EQ(At(Draw(), 0, 0), kBackground);
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
}

// ---- Without a renderer ---------------------------------------------------------------------------

TEST(Camera, ConvertsBetweenScreenViewportAndWorld) {
    TestWorld w;
    SceneObject& o = w.Create("Camera");
    o.transform().setPosition(Vec3(3, 2, -10));
    auto* cam = o.AddComponent<Camera>();
    struct Case {
        int width, height;
        Vec4 rect;
        Vec3 screen, world;
    };
    // The view is always 7.68 units high to each side of the centre; its width follows from the
    // aspect ratio, here about 13.65 units.
    const float wide = 7.68f * 16.0f / 9.0f;  // half width of a 16:9 view
    // Screen y counts upwards from the bottom-left corner, so (0, 0) is the lower left of the
    // view. In the last case the viewport is 1024 x 1536 pixels, giving a half width of 7.68 *
    // 1024 / 1536 = 5.12 units. Screen x = 1024 is its left edge and so lands at 3 - 5.12.
    const Case cases[] = {
        {2048, 1536, {0, 0, 1, 1}, {1024, 768, 0}, {3, 2, -10}},
        {2048, 1536, {0, 0, 1, 1}, {0, 0, 0}, {3 - 10.24f, 2 - 7.68f, -10}},
        {2048, 1536, {0, 0, 1, 1}, {2048, 1536, 0}, {3 + 10.24f, 2 + 7.68f, -10}},
        {1024, 768, {0, 0, 1, 1}, {1024, 768, 0}, {3 + 10.24f, 2 + 7.68f, -10}},  // same world, half the pixels
        {2560, 1440, {0, 0, 1, 1}, {0, 720, 0}, {3 - wide, 2, -10}},               // wider screen, more world sideways
        {2048, 1536, {0.5f, 0, 0.5f, 1}, {1024, 768, 0}, {3 - 5.12f, 2, -10}},     // right half of the screen
    };
    for (const Case& c : cases) {
        // The conversions take the pixel size from the current screen, so it has to be set before
        // each case; no renderer is needed.
        Screen::Current().Resize(c.width, c.height);
        cam->rect = c.rect;
        const Vec3 world = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(world.y, c.world.y, 1e-3) << c.width << "x" << c.height;
        // Starts from the expected world point and not from the one just computed, so an error in
        // one direction cannot cancel out in the other.
        const Vec3 back = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
        const Vec3 vp = cam->ScreenToViewportPoint(c.screen);
        // Going by way of the viewport must end at the same world point as the direct conversion.
        const Vec3 viaViewport = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(viaViewport.x, c.world.x, 1e-3);
        EXPECT_NEAR(cam->ViewportToScreenPoint(vp).x, c.screen.x, 1e-2);
    }
    Screen::Current().Resize(2560, 1440);
    cam->rect = Vec4(0, 0, 1, 1);
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-4);
}

TEST(SpriteLibrary, LooksUpSpritesAndLabelsByCategory) {
    TestContent content;
    TestWorld w;
    auto& lib = SpriteLibrary::Of(w.world);
    lib.SetRoot(content.root / "sprites");
    // Sorted by name and without the file ending. The unusable files are listed too, since listing
    // does not load them; the check for an empty log further down depends on that.
    const std::vector<std::string> expect{"badpivot", "blue", "broken", "faint", "halves", "mask", "red", "strip", "white", "wide"};
    EXPECT_EQ(lib.Labels("t"), expect);
    EXPECT_TRUE(lib.Labels("nothing").empty());
    EXPECT_EQ(lib.Categories(), std::vector<std::string>{"t"});
    EXPECT_EQ(lib.Find("t", "nope"), nullptr);
    EXPECT_EQ(lib.Find("..", "t/red"), nullptr);  // names never leave the sprite folder
    const SpritePtr halves = lib.Find("t", "halves");
    ASSERT_TRUE(halves);
    // Equal pointers: the second lookup hands out the sprite already loaded instead of making
    // another.
    EXPECT_EQ(halves, lib.Find("t", "halves"));  // loaded once
    EXPECT_EQ(halves->name(), "t/halves");
    EXPECT_EQ(halves->pivot(), Vec2(0, 0));
    EXPECT_EQ(halves->bounds().center, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(lib.Find("t", "wide")->size(), Vec2(2, 1));
    EXPECT_EQ(lib.Find("t", "wide")->pivot(), Vec2(0.5f, 0.5f));
    // The two failed lookups above must also leave no trace in the log, because Find is allowed to
    // come back empty.
    EXPECT_TRUE(w.log.Problems().empty());

    SceneObject& o = w.Create("Part");
    // The resolver passes its choice to the SpriteRenderer on the same object.
    auto* sr = o.AddComponent<SpriteRenderer>();
    auto* resolver = o.AddComponent<SpriteResolver>();
    EXPECT_TRUE(resolver->SetCategoryAndLabel("t", "red"));
    EXPECT_EQ(sr->sprite.sprite, lib.Find("t", "red"));
    EXPECT_EQ(resolver->GetCategory(), "t");
    EXPECT_EQ(resolver->GetLabel(), "red");
    // An unknown label returns false and logs an error, and the renderer keeps the sprite it had.
    EXPECT_FALSE(resolver->SetCategoryAndLabel("t", "purple"));
    EXPECT_EQ(sr->sprite.sprite, lib.Find("t", "red"));  // kept
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "No sprite t/purple for the resolver of Part"));

    // A skinned sprite's refresh follows a swapped sprite's bounds.
    auto* skin = o.AddComponent<SpriteSkin>();
    // One unit, from the red sprite now set; the wide one is two units across.
    EXPECT_FLOAT_EQ(skin->bounds().Size().x, 1.0f);
    resolver->SetCategoryAndLabel("t", "wide");
    EXPECT_TRUE(skin->RefreshSkinAndBounds());
    EXPECT_FLOAT_EQ(skin->bounds().Size().x, 2.0f);
}

TEST(SpriteLibrary, AWorldThatDrawsNothingParsesASpriteOnlyWhenItIsFirstDrawn) {
    TestContent content;
    // The root element is whole and gives both sizes, but the content is cut off. The size can
    // therefore be read at once while the fault shows only when the file is parsed.
    std::ofstream(content.root / "sprites/t/cut.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20px\"><rect";
    TestWorld w;
    auto& lib = SpriteLibrary::Of(w.world);
    lib.SetRoot(content.root / "sprites");
    const SpritePtr cut = lib.Get("t", "cut");
    const SpritePtr red = lib.Get("t", "red");
    // 10 x 20 pixels at 100 a unit. The height is written with "px", which must be accepted as
    // well.
    EXPECT_EQ(cut->size(), Vec2(0.1f, 0.2f)) << "the size comes from the root element";
    EXPECT_FALSE(cut->isPlaceholder());
    EXPECT_TRUE(w.log.Problems().empty()) << "nothing parsed yet";
    // broken.svg has no height, so its size cannot be known without parsing and the fault shows
    // straight away.
    EXPECT_TRUE(lib.Get("t", "broken")->isPlaceholder()) << "a root without a pixel size is parsed at once";

    const Image redImage = red->Rasterise(1.0f);
    EXPECT_EQ(redImage.At(50, 50) & 0xffffff, 0xff0000u);
    // Rasterising is what forces the parse. The sprite turns into a placeholder only now, yet
    // keeps its 10 x 20 pixels, so a layout made from the earlier size still holds.
    const Image cutImage = cut->Rasterise(1.0f);
    EXPECT_TRUE(cut->isPlaceholder());
    EXPECT_EQ(cutImage.width, 10);
    EXPECT_EQ(cutImage.height, 20);
    const std::string said = "Sprite " + (content.root / "sprites/t/cut.svg").string() + " cannot be used";
    bool named = false;
    // find() == 0 asks for the line to start with this text, not merely to contain it.
    for (const auto& line : w.log.Lines()) named |= line.level == LogLevel::Error && line.text.find(said) == 0;
    EXPECT_TRUE(named) << "the fault is reported when it is first drawn";
}

TEST(SpriteLibrary, ContentNamesSpritesAndSortingLayers) {
    TestContent content;
    TestWorld w;
    SpriteLibrary::Of(w.world).SetRoot(content.root / "sprites");
    w.Load(R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 0]}, "components": [
        {"type": "SpriteRenderer", "sprite": "t/wide", "sortingOrder": 3, "maskInteraction": "VisibleInsideMask"},
        {"type": "SpriteResolver", "category": "t", "label": "red"}]}]})");
    auto& sr = w.Get<SpriteRenderer>("A");
    // The renderer's own "t/wide" gives way to the resolver's category and label.
    EXPECT_EQ(sr.sprite->name(), "t/red");  // the resolver picked its sprite when created
    EXPECT_EQ(sr.sortingOrder, 3);
    EXPECT_EQ(sr.maskInteraction, ESpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(sr.bounds().center, Vec3(1, 2, 0));
    // The dump has to name the sprite actually in use, so that the current state can be seen in
    // it.
    const Json dump = Content::Dump(w.world);
    EXPECT_NE(dump.dump().find("\"t/red\""), std::string::npos);

    // A name that climbs out of the sprite folder, or one that is not a string, is refused while
    // loading instead of ending in a placeholder.
    EXPECT_THROW(w.Load(R"({"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "../red"}]})"),
                 ContentError);
    EXPECT_THROW(w.Load(R"({"name": "B", "components": [{"type": "SpriteRenderer", "sprite": 5}]})"), ContentError);
}

TEST(SortingLayers, ComeFromContentWithDefaultAlwaysThere) {
    TestWorld w;
    auto& layers = SortingLayers::Of(w.world);
    // The list leaves out "Default", which is then put in front: "Back" becomes 1 and "Front" 2.
    // An unknown name sorts as "Default" does.
    layers.Set({"Back", "Front"});
    EXPECT_EQ(layers.Names(), (std::vector<std::string>{"Default", "Back", "Front"}));
    EXPECT_EQ(layers.ValueOf("Nope"), layers.IdOf("Default"));
    EXPECT_EQ(layers.NameOf(2), "Front");
    // The content folder's list names the game's layers in order.
    TestWorld fresh;
    const auto& names = SortingLayers::Of(fresh.world).Names();
    EXPECT_GT(names.size(), 1u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Default"), names.end());
}

TEST(Text, FindsDejaVuSans) {
    for (bool bold : {false, true}) {
        // Only the file name is compared, because the folder holding the font differs between
        // systems.
        const std::string file = FindDejaVuFont(bold);
        EXPECT_NE(file.find(bold ? "DejaVuSans-Bold" : "DejaVuSans"), std::string::npos) << file;
    }
}

TEST(Demo, TheDemoSceneDrawsWithoutProblems) {
    TestWorld w;
    Content::LoadSceneAdditive(w.world, "render_demo");
    // The renderer is attached after the scene has loaded, so it must also pick up objects that
    // were there before it.
    RenderService& r = AddHeadlessRenderer(w.world);
    w.Step(2);
    r.DrawFrame();
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();
    // Without this an empty picture would pass, since drawing nothing logs no problems either.
    EXPECT_GT(r.quadsDrawn(), 10);
}

}  // namespace
