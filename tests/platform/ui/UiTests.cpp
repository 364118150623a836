// The interface layer: rectangles and the canvas scale, rich text and its layout, touches taken
// by panels, buttons, links, the drawing over the world, and the link opener.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "platform/input/Input.h"
#include "platform/render/RenderService.h"
#include "platform/ui/LinkOpener.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiService.h"

#include "RendererLeakGuard.h"

namespace {

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;
namespace fs = std::filesystem;

// A canvas with a red panel in the bottom-left corner holding a button, and a label with links
// at the top.
const char* kPanel = R"({"objects": [{
  "name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Panel",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [600, 400]},
       {"type": "UiImage", "color": "#ff0000"}],
     "children": [
       {"name": "Button",
        "components": [
          {"type": "RectTransform", "sizeDelta": [200, 100]},
          {"type": "UiImage", "color": "#0000ff"},
          {"type": "UiButton"}]}]},
    {"name": "Text",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -20], "sizeDelta": [-40, 200]},
       {"type": "UiLabel", "raycastTarget": true, "alignment": "UpperLeft", "fontSize": 60,
        "text": "Write to <link=mail>the makers</link> or read <link=\"site\">our page</link>."}]}
  ]}]})";

struct Ui : ::testing::Test {
    TestWorld w;
    Ui() { w.world.Global<Screen>().Resize(2048, 1536); }
    InputService& Input() { return InputService::Of(w.world); }
    // A tap at canvas units (the canvas scale is 1 at 2048 x 1536 unless a test resizes).
    void Tap(Vec2 at, Vec2 end) {
        Input().FingerDown(0, at);
        w.Step();
        Input().FingerUp(0, end);
        w.Step();
    }
};

TEST_F(Ui, RectanglesFollowAnchorsPivotAndTheCanvasScale) {
    w.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [-100, -50]}],
       "children": [{"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
         "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [300, 200]}]}]}]}]})");
    struct Case {
        int w, h;
        float canvasW, canvasH;
    };
    // The whole reference resolution always fits: the canvas only grows in width or height.
    for (const Case c : {Case{2048, 1536, 2048, 1536}, Case{1024, 768, 2048, 1536}, Case{2560, 1440, 2730.67f, 1536},
                         Case{768, 1024, 2048, 2730.67f}}) {
        w.world.Global<Screen>().Resize(c.w, c.h);
        const UiRect canvas = w.Get<Canvas>("Canvas").Rect();
        EXPECT_NEAR(canvas.w, c.canvasW, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.h, c.canvasH, 0.01f) << c.w << "x" << c.h;
        const UiRect fill = w.Get<RectTransform>("Canvas/Fill").Rect();
        EXPECT_NEAR(fill.x, 50, 0.01f);
        EXPECT_NEAR(fill.y, 25, 0.01f);
        EXPECT_NEAR(fill.w, c.canvasW - 100, 0.01f);
        const UiRect corner = w.Get<RectTransform>("Canvas/Fill/Corner").Rect();
        EXPECT_NEAR(corner.x + corner.w, fill.x + fill.w - 10, 0.01f);
        EXPECT_NEAR(corner.y + corner.h, fill.y + fill.h - 20, 0.01f);
        EXPECT_NEAR(corner.w, 300, 0.01f);
    }
}

TEST_F(Ui, ATouchOnAPanelNeverReachesTheGameButOneBesideItDoes) {
    w.Load(kPanel);
    w.Step();
    Input().FingerDown(0, {150, 150});  // on the red panel, beside the button
    Input().FingerDown(1, {1500, 700}); // on nothing
    w.Step();
    ASSERT_EQ(Input().AllTouches().size(), 2u);
    ASSERT_EQ(Input().Touches().size(), 1u);
    EXPECT_EQ(Input().Touches()[0].fingerId, 1);
    // It stays the panel's while it moves off the panel, up to its end.
    Input().FingerMove(0, {1500, 150});
    w.Step();
    EXPECT_EQ(Input().FindTouch(0), nullptr);
    Input().FingerUp(0);
    w.Step();
    EXPECT_EQ(Input().FindTouch(0), nullptr);
    // The next touch of the same finger off the panel is the game's again.
    Input().FingerDown(0, {1500, 150});
    w.Step();
    EXPECT_NE(Input().FindTouch(0), nullptr);
}

TEST_F(Ui, AButtonClicksWhenTheTouchEndsInsideItOnly) {
    w.Load(kPanel);
    auto& button = w.Get<UiButton>("Canvas/Panel/Button");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    w.Step();
    const Vec2 centre{400, 300};  // the button is centred in the panel
    Input().FingerDown(0, centre);
    w.Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0);
    Input().FingerUp(0);
    w.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());

    Tap(centre, {150, 150});   // let go beside it
    Tap({150, 150}, centre);   // began beside it
    EXPECT_EQ(clicks, 1);

    // A button that is scaled up by its transform takes touches over its whole drawn size.
    w.Object("Canvas/Panel/Button").transform().setLocalScale(Vec3(2.0f, 2.0f, 1.0f));
    Tap({520, 300}, {520, 300});
    EXPECT_EQ(clicks, 2);
    // A hidden button takes nothing, and the panel behind it keeps the touch from the game.
    w.Object("Canvas/Panel/Button").SetActive(false);
    Input().FingerDown(0, centre);
    w.Step();
    EXPECT_EQ(Input().FindTouch(0), nullptr);
    Input().FingerUp(0);
    w.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, RichTextTagsBecomeStyledSpansAndUnknownOnesStayAsWritten) {
    struct Case {
        const char* text;
        std::vector<std::string> spans;
        std::vector<std::string> links;
    };
    for (const Case& c : std::vector<Case>{
             {"plain", {"plain"}, {}},
             {"a <b>bold</b> word", {"a ", "bold", " word"}, {}},
             {"<color=#ff0000>red <link=x>link</link></color>", {"red ", "link"}, {"x"}},
             {"<link=\"a\">one</link> <link=b>two</link>", {"one", " ", "two"}, {"a", "b"}},
             {"1 < 2 and <i>this</i>", {"1 < 2 and <i>this</i>"}, {}},
             {"<b>never closed", {"<b>never closed"}, {}},
             {"stray </b> close", {"stray </b> close"}, {}},
             {"<color=#zz>bad colour</color>", {"<color=#zz>bad colour</color>"}, {}},
         }) {
        const ParsedText p = ParseRichText(c.text, true, false);
        std::vector<std::string> spans;
        for (const TextSpan& s : p.spans) spans.push_back(s.text);
        EXPECT_EQ(spans, c.spans) << c.text;
        EXPECT_EQ(p.links, c.links) << c.text;
    }
    const ParsedText p = ParseRichText("<color=#00ff00>g<b>gb</b></color>", true, false);
    ASSERT_EQ(p.spans.size(), 2u);
    EXPECT_TRUE(p.spans[0].hasColor);
    EXPECT_EQ(p.spans[0].color, Color(0, 1, 0, 1));
    EXPECT_TRUE(p.spans[1].bold && p.spans[1].hasColor);
    EXPECT_EQ(ParseRichText("<b>x</b>", false, false).spans[0].text, "<b>x</b>");
    EXPECT_EQ(Utf8Length("Till Vorna, på väg"), 18u);
    EXPECT_EQ(Utf8Prefix("på väg", 2), "på");
}

TEST_F(Ui, TextWrapsToItsRectangleAndAFittedLabelTakesItsHeight) {
    w.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [500, 10]},
        {"type": "UiLabel", "fontSize": 40, "fitHeight": true,
         "text": "one two three four five six seven eight nine ten eleven twelve\nthirteen"}]}]}]})");
    auto& label = w.Get<UiLabel>("Canvas/Label");
    const TextLayout& layout = label.LayoutAt(500);
    ASSERT_GE(layout.lines.size(), 3u);
    for (const LaidLine& line : layout.lines) EXPECT_LE(line.width, 500.0f);
    EXPECT_EQ(layout.lines.back().runs.at(0).text, "thirteen");  // the break starts a line
    EXPECT_NEAR(w.Get<RectTransform>("Canvas/Label").Rect().h, layout.Height(), 0.01f);
    EXPECT_GT(layout.lineHeight, 40.0f);
    // Wider, fewer lines.
    EXPECT_LT(label.LayoutAt(2000).lines.size(), layout.lines.size());
    // A word longer than the width gets a line of its own instead of being lost.
    label.text = "a unbreakablewordthatiswiderthananything b";
    EXPECT_EQ(label.LayoutAt(100).lines.size(), 3u);
}

TEST_F(Ui, TappingALinkRaisesItsIdAndOtherTapsRaiseNothing) {
    w.Load(kPanel);
    auto& label = w.Get<UiLabel>("Canvas/Text");
    std::vector<std::string> fromLabel, fromService;
    label.onLinkSelected.AddListener([&](std::string id) { fromLabel.push_back(id); });
    UiService::Of(w.world).LinkSelected().AddListener([&](std::string id) { fromService.push_back(id); });
    w.Step();
    Vec2 mail, site;
    ASSERT_TRUE(label.LinkCentre("mail", mail));
    ASSERT_TRUE(label.LinkCentre("site", site));
    EXPECT_EQ(label.LinkAt(mail), "mail");
    Tap(mail, mail);
    Tap(site, site);
    EXPECT_EQ(fromLabel, (std::vector<std::string>{"mail", "site"}));
    EXPECT_EQ(fromService, fromLabel);
    // On the plain words, or begun on one link and let go on the other: nothing.
    Tap({40, mail.y}, {40, mail.y});
    Tap(mail, site);
    EXPECT_EQ(fromLabel.size(), 2u);
}

TEST_F(Ui, PanelsAreDrawnOverTheWorldInScreenPixels) {
    w.world.Global<Screen>().Resize(1024, 768);
    w.Load(kPanel);
    w.Load(R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "backgroundColor": "#102030"}]}]})");
    RenderService& r = AddHeadlessRenderer(w.world, 1024, 768);
    r.drawEveryFrame = true;
    w.Step();
    // The panel: canvas (100, 100) to (700, 500) at half scale, so pixels 50..350 from the left
    // and from the bottom.
    EXPECT_EQ(r.ReadPixel(60, 768 - 60), 0xff0000u);
    EXPECT_EQ(r.ReadPixel(200, 768 - 150), 0x0000ffu);  // the button in its middle
    EXPECT_EQ(r.ReadPixel(400, 768 - 60), 0x102030u);
    // The label's text is black on the background somewhere along its first line.
    int dark = 0;
    for (int x = 10; x < 600; ++x)
        if (r.ReadPixel(x, 10 + 18) == 0x000000u) ++dark;
    EXPECT_GT(dark, 5);
    // While pressed, the button is drawn smaller: its old edge shows the panel.
    InputService::Of(w.world).FingerDown(0, {200, 150});
    w.Step();
    EXPECT_EQ(r.ReadPixel(151, 768 - 150), 0xff0000u);
}

TEST(LinkOpener, OnlyHttpsAndMailtoAddressesWithSafeCharactersAreOpened) {
    struct Case {
        const char* address;
        bool ok;
    };
    for (const Case c : {Case{"https://toytown.example/privacy", true}, Case{"mailto:hello@toytown.example", true},
                         Case{"mailto:hello@toytown.example?subject=Hi", true}, Case{"http://toytown.example", false},
                         Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                         Case{"https://", false}, Case{"https://a b", false}, Case{"https://x.example/\n", false},
                         Case{"https://x.example/\"", false}, Case{"mailto:nobody", false},
                         Case{"mailto:@x", false}, Case{"-https://x.example", false}, Case{"HTTPS://x.example", false},
                         Case{"https://user@x.example", false}, Case{"https://x.example/ä", false}, Case{"", false}}) {
        EXPECT_EQ(IsOpenableAddress(c.address), c.ok) << c.address;
    }
}

TEST(LinkOpener, TheSystemOpenerGetsTheAddressAsOneArgumentWithNoShell) {
    TestWorld w;
    const fs::path dir = fs::temp_directory_path() / ("tt_opener_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path program = dir / "opener", out = dir / "args", marker = dir / "pwned";
    // The stand-in for xdg-open writes each argument it was given on a line of its own.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const std::string address = "https://x.example/?q=$(touch$IFS" + marker.string() + ");a=1&b=2|c";
    ASSERT_TRUE(IsOpenableAddress(address));
    LinkOpener::Install(w.world, std::make_unique<SystemLinkOpener>(program.string()));
    ASSERT_TRUE(LinkOpener::Open(w.world, address));
    for (int i = 0; i < 200 && !fs::exists(out); ++i) usleep(10000);
    usleep(50000);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, address + "\n");
    EXPECT_FALSE(fs::exists(marker));
    // A refused address never reaches the opener.
    fs::remove(out);
    EXPECT_FALSE(LinkOpener::Open(w.world, "file:///etc/passwd"));
    usleep(50000);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Refused to open an address that is not https or mailto: file:///etc/passwd"));
    fs::remove_all(dir);
}

}  // namespace
