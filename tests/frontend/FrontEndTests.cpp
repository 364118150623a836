// The front end: the intro, the parental gate and the information for parents, sound and
// language, and screen adaptation; journeys on the real street with real taps on the panels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "TestWorld.h"
#include "characters/Character.h"
#include "frontend/Intro.h"
#include "frontend/ParentInfo.h"
#include "frontend/ScreenAdapt.h"
#include "frontend/Settings.h"
#include "input/InputManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Launch.h"
#include "platform/input/Input.h"
#include "platform/locale/Localization.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/ui/LinkOpener.h"
#include "platform/ui/UiService.h"

namespace {

using namespace Zelvo::Platform;
using namespace Zelvo::Game;
using Zelvo::Core::InputManager;
using Zelvo::Testing::TestWorld;
namespace fs = std::filesystem;

// The process id keeps test runs side by side apart, and the counter keeps calls within one run
// apart, so two calls with the same name give different paths. It only builds the path; the caller
// creates and removes what lies there.
fs::path TempPath(const std::string& name) {
    static int counter = 0;
    return fs::temp_directory_path() /
           ("tt_frontend_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + name);
}

// Records what it is asked to open; opens nothing.
struct FakeOpener : LinkOpener {
    // Points at a list owned by the test, which must outlive the world that holds this opener.
    std::vector<std::string>* opened;
    explicit FakeOpener(std::vector<std::string>* out) : opened(out) {}
    // Reports success, so the caller goes on as if the address had really been opened.
    bool OpenAddress(const std::string& address) override {
        opened->push_back(address);
        return true;
    }
};

// The street as the game starts it, with a settings file of its own.
struct Street : ::testing::Test {
    // The test framework builds a new fixture for each test, so each test begins with no settings
    // file, while several runs within one test share this one.
    fs::path settings = TempPath("settings.json");
    std::unique_ptr<TestWorld> w;
    std::vector<std::string> opened;

    Street() { Physics2D::LoadContentSettings(); }
    // The world has to go first. Its opener points at opened, which is declared after w and would
    // otherwise be destroyed before it, and nothing in the world may still use the store while its
    // files are removed.
    ~Street() override {
        w.reset();
        // The store's path is static and outlives the fixture, so it is cleared here rather than
        // left pointing at this test's file for the next one.
        Store::SetPath({});
        // fs::remove just returns false for a file that does not exist, so it does not matter
        // which of the four a test has left behind.
        for (const char* suffix : {"", ".bak", ".tmp", ".damaged"}) fs::remove(settings.string() + suffix);
    }

    // A new run of the game: a fresh world on the same settings file.
    void Start(bool intro = false, int width = 2048, int height = 1536) {
        // The old world is destroyed before the new one is built; assigning the new one directly
        // would have both alive for a moment. References a test took with Get or Find die here and
        // must be fetched again after a second Start.
        w.reset();
        w = std::make_unique<TestWorld>();
        Store::SetPath(settings);
        // The switch, the screen size and the opener are in place before the scene loads, so that
        // its components find them from their first moment. The switch is written for both values,
        // not left to a default.
        LaunchSwitches::Of(w->world).Set("skip-intro", !intro);
        w->world.Global<Screen>().Resize(width, height);
        LinkOpener::Install(w->world, std::make_unique<FakeOpener>(&opened));
        Content::LoadSceneAdditive(w->world, "street");
    }
    World& world() { return w->world; }
    InputService& Input() { return InputService::Of(world()); }
    // An object of the front end by its path under the canvas ("" for the canvas).
    static std::string Under(const std::string& path) { return path.empty() ? "FrontEnd" : "FrontEnd/" + path; }
    // Gives a reference, so it suits objects that must exist. A test that expects an object to be
    // gone asks world().Find instead, which gives a pointer to compare with null.
    SceneObject& Find(const std::string& path) { return w->Object(Under(path)); }
    template <class T>
    T& Get(const std::string& path) {
        // An empty path reaches the components on the canvas object itself, such as Canvas,
        // ParentInfo and HyperTextLinkOpen.
        return w->Get<T>(Under(path));
    }

    // The middle of an interface object on the screen, in pixels.
    Vec2 ScreenCentre(SceneObject& o) {
        // The mean of the four corners is the middle wherever the pivot and anchors are: corners
        // at x 100, 100, 300 and 300 give 200. The object needs a RectTransform.
        const auto corners = o.GetComponent<RectTransform>()->CanvasCorners();
        Vec2 c(0.0f);
        for (Vec2 p : corners) c += p * 0.25f;
        return Get<Canvas>("").CanvasToScreen(c);
    }
    // Down and up fall in separate steps, so that the game sees the touch begin in one frame and
    // end in the next. Each tap therefore moves the clock on by two steps, which counts in tests
    // that watch timing.
    void TapAt(Vec2 screen) {
        Input().FingerDown(0, screen);
        w->Step();
        Input().FingerUp(0);
        w->Step();
    }
    // The place is read once, before the finger goes down, so whatever is tapped should have come
    // to rest; tests call Settle before tapping a button that slides in.
    void Tap(const std::string& path) { TapAt(ScreenCentre(Find(path))); }
    void TypeAnswer(const std::string& digits) {
        // Presses one key per character, so "27" taps Digit2 and then Digit7 and takes four steps.
        // Only the characters 0 to 9 have a key.
        for (char d : digits) Tap("ParentPanel/PanelSafeArea/Cards/Gate/Keys/Digit" + std::string(1, d));
    }
    // Waits for the buttons to slide in after the intro.
    void Settle() { w->StepSeconds(1.6f); }
    // Reads the volume in force in the audio system, not the stored value, so the sound tests
    // check the effect of the setting.
    float Volume() { return AudioSystem::Of(world()).masterVolume(); }
};

// ---- The intro

TEST_F(Street, TheIntroKeepsEveryTouchFromTheStreetUntilTheCameraHasArrived) {
    Start(/*intro=*/true);
    w->Step();
    ASSERT_TRUE(Intro::isActive());
    EXPECT_TRUE(InputManager::GetIsLocked());
    Camera& camera = *Camera::Main();
    // One step is enough for the intro to put the camera at its starting place, far from where
    // play begins.
    EXPECT_EQ(camera.transform().position(), Find("CameraStart").transform().position());
    // The intro's object is gone once it has ended, so its durations are read into end now and
    // this reference is not used afterwards.
    const Intro& intro = Get<Intro>("SafeArea/Intro");
    const std::string text = Localization::Of(world()).Get(Intro::kTextKey);
    // The time in seconds from the scene's load to the end of the intro, phase by phase. Durations
    // come from the scene, so retiming it there does not break the test, but the three fixed parts
    // must match the intro's own. Utf8Length counts characters; size() would count bytes and make
    // the typing too long for letters outside ASCII.
    const float end = 0.5f + intro.duration + 0.25f + intro.perCharacterDuration * Utf8Length(text) +
                      intro.idleDuration + 1.0f + intro.endDuration + intro.cameraMoveDuration;

    // A child pressing on a character while the intro plays moves nothing.
    Character& bird = *world().Find("Street")->GetComponentsInChildren<Character>().front();
    const Vec3 birdAt = bird.transform().position();
    // Presses half a unit above the bird's position, drags 200 pixels across and 100 up, and tells
    // whether the press had hit an object. The answer is read before the finger lifts, and the
    // drag is long enough that a bird that had been grabbed would have moved.
    auto pressOnBird = [&] {
        const Vec3 s = camera.WorldToScreenPoint(bird.transform().position() + Vec3(0, 0.5f, 0));
        Input().FingerDown(0, {s.x, s.y});
        w->Step();
        Input().FingerMove(0, {s.x + 200, s.y + 100});
        w->Step();
        const bool reached = InputManager::GetMainHitObject() != nullptr;
        Input().FingerUp(0);
        w->Step();
        return reached;
    };
    // This moment must fall within the typing: the checks below need some of the text shown, but
    // not the whole of it.
    w->StepSeconds(2.2f);
    const UiLabel& label = Get<UiLabel>("SafeArea/Intro/Dedication");
    const std::string shown = label.ShownText();
    EXPECT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), text.size());  // still typing
    // Searching backwards from position 0 can match only at the very start, so this holds just
    // when the shown text is the beginning of the full one.
    EXPECT_EQ(text.rfind(shown, 0), 0u);
    EXPECT_FALSE(pressOnBird());
    // Subtracting the time already spent lands 0.2 s before the end, however many frames the press
    // above took. The second press must fit into that remainder, and the 0.3 s further down then
    // carries the clock past the end.
    w->StepSeconds(end - 0.2f - static_cast<float>(GameTime().SinceSceneLoaded()));
    EXPECT_TRUE(Intro::isActive());
    EXPECT_FALSE(pressOnBird());
    EXPECT_EQ(bird.transform().position(), birdAt);
    // Until the button is created its position says nothing, so the two are tested together: it
    // must not be both created and at its resting place of (0, 0).
    EXPECT_FALSE(Get<ParentInfoButton>("SafeArea/GrownUps/Button").IsCreated() &&
                 Get<RectTransform>("SafeArea/GrownUps/Button").anchoredPosition == Vec2(0.0f));

    w->StepSeconds(0.3f);
    EXPECT_FALSE(Intro::isActive());
    EXPECT_FALSE(InputManager::GetIsLocked());
    EXPECT_EQ(camera.transform().position(), Find("CameraEnd").transform().position());
    // The intro removes its own object when it is over; it is not merely switched off.
    EXPECT_EQ(world().Find("FrontEnd/SafeArea/Intro"), nullptr);
    // The same press that failed twice now hits, which shows that the lock kept it out before and
    // not a badly aimed finger.
    EXPECT_TRUE(pressOnBird());

    // Then the grown-ups' button slides in, with its text, and the settings follow.
    auto& button = Get<RectTransform>("SafeArea/GrownUps/Button");
    // Still on its way: the slide starts when the intro ends, and a resting place of (0, 0) this
    // early would mean it had not slid at all.
    EXPECT_NE(button.anchoredPosition, Vec2(0.0f));
    Settle();
    EXPECT_EQ(button.anchoredPosition, Vec2(0.0f));
    EXPECT_EQ(Get<UiLabel>("SafeArea/GrownUps/Button/Label").text, "For grown-ups");
    EXPECT_EQ(Get<RectTransform>("SafeArea/Settings").anchoredPosition, Get<TabShower>("SafeArea/Settings").endPos);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(w->log.Problems().empty()) << w->log.Problems().front();
}

TEST(Intro, WithNoDedicationTextTheBuiltInOneIsTypedAndTheTimingAddsUp) {
    TestWorld w;
    // This test builds its world without the Street fixture, so it has to ask for the intro
    // itself.
    LaunchSwitches::Of(w.world).Set("skip-intro", false);
    const fs::path locale = TempPath("locale");
    fs::create_directories(locale);
    // Each temporary stream is closed at the end of its statement, so the text is on the disk
    // before Load reads it. The one entry in en.txt has nothing to do with the intro, which leaves
    // the dedication without a text.
    std::ofstream(locale / "languages.txt") << "en = English\n";
    std::ofstream(locale / "en.txt") << "Other = text\n";
    Localization::Of(w.world).Load(locale);
    // The intro finds its panel, label and camera places by id. It names no durations, so the
    // times checked below rest on the component's defaults, and changing those means working the
    // sum out again. The panel starts at y 900, slides to 0 and leaves at -900.
    w.Load(R"({"objects": [
      {"name": "Systems", "components": [{"type": "InputManager"}]},
      {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
      {"name": "Start", "id": "start", "transform": {"position": [0, 10, -10]}},
      {"name": "End", "id": "end", "transform": {"position": [0, 2, -10]}},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "id": "panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 900]}],
         "children": [{"name": "Label", "id": "label", "components": [{"type": "UiLabel"}]}]},
        {"name": "Intro", "components": [{"type": "Intro", "content": {"ref": "panel"}, "label": {"ref": "label"},
          "cameraStartNode": {"ref": "start"}, "cameraEndNode": {"ref": "end"}}]}]}]})");
    auto& label = w.Get<UiLabel>("Canvas/Panel/Label");
    auto& panel = w.Get<RectTransform>("Canvas/Panel");
    w.Step();
    EXPECT_EQ(Camera::Main()->transform().position(), Vec3(0, 10, -10));
    // The slide ends at 0.5 + 1 = 1.5 s and the typing starts 0.25 s later, at 1.75 s, so by now
    // the panel is at rest and the first letters are due.
    w.StepSeconds(1.8f);  // slid in, typing
    EXPECT_EQ(panel.anchoredPosition, Vec2(0.0f));
    // The typing is over at 0.5 + 1.25 + 1.35 = 3.1 s, and the clock now stands a little past 3.2
    // s.
    w.StepSeconds(1.4f);  // typed: 27 letters at 0.05 s
    EXPECT_EQ(label.ShownText(), Intro::kFallbackText);
    // 0.5 + 1.25 + 1.35 + 1 + 1 + 0.75 + 1 = 6.85 s in all.
    w.StepSeconds(6.8f - static_cast<float>(GameTime().SinceSceneLoaded()));
    // The clock stands at about 6.8 s, 0.05 s short of the end: the panel has left and the text
    // has faded, but the camera is still moving. The 0.1 s below crosses the end.
    EXPECT_TRUE(Intro::isActive());
    EXPECT_EQ(panel.anchoredPosition, Vec2(0.0f, -900.0f));  // slid out the other way
    EXPECT_EQ(label.color.a, 0.0f);
    w.StepSeconds(0.1f);
    EXPECT_FALSE(Intro::isActive());
    EXPECT_FALSE(InputManager::GetIsLocked());
    EXPECT_EQ(Camera::Main()->transform().position(), Vec3(0, 2, -10));
    fs::remove_all(locale);
}

TEST(Intro, RotateTurnsAboutYAndKeepsTheOtherAnglesAtZero) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Star", "transform": {"rotation": [10, 0, 20]},
                            "components": [{"type": "Rotate", "speed": 90}]}]})");
    w.Step();
    w.StepSeconds(1.0f);
    // The angles of 10 and 20 degrees given in the scene must be gone, so the component sets the
    // rotation as a whole rather than adding to what it finds.
    const Vec3 e = w.Object("Star").transform().localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // At 90 degrees a second a sixtieth of a second is 1.5 degrees. The range runs from 89.9 to
    // 93.1, which allows for up to two such frames beyond the full second.
    EXPECT_NEAR(e.y, 90.0f + 1.5f, 1.6f);  // a quarter turn in the second, give or take a frame
}

// ---- The parental gate and the information

TEST_F(Street, TheGateKeepsItsQuestionUntilItIsAnsweredAndOnlyThenLinksOpen) {
    Start();
    Settle();
    Tap("SafeArea/GrownUps/Button");
    SceneObject& gate = Find("ParentPanel/PanelSafeArea/Cards/Gate");
    SceneObject& info = Find("ParentPanel/PanelSafeArea/Cards/Info");
    ASSERT_TRUE(gate.activeInHierarchy());
    EXPECT_FALSE(info.activeInHierarchy());
    auto& lock = Get<ParentInfoLock>("ParentPanel/PanelSafeArea/Cards/Gate");
    // Question and answer are copied, so they can be compared with what the lock holds after a
    // wrong answer and after the panel has been reopened.
    const std::vector<int> question = lock.Question();
    const std::string answer = lock.correctAnswer;
    EXPECT_EQ(std::stoi(answer), question[0] + question[1] + question[2]);
    EXPECT_EQ(Get<UiLabel>("ParentPanel/PanelSafeArea/Cards/Gate/Question").text,
              std::to_string(question[0]) + " + " + std::to_string(question[1]) + " + " + std::to_string(question[2]) + " =");

    // Links do nothing before the gate is solved, even when asked directly.
    auto& links = Get<HyperTextLinkOpen>("");
    // Calls the handler without a tap, which shows that the handler itself asks whether the gate
    // is solved and does not rely on the links being hidden.
    links.OnOpenLink("mail");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(w->log.Has(LogLevel::Warning, "Link mail was not opened: the parental gate is not solved"));

    // A wrong sum of as many digits: the gate bounces, ignores digits meanwhile, keeps the question.
    std::string wrong = answer;
    // Raises the last digit by one and turns 9 into 0, so 27 becomes 28 and 19 becomes 10. The
    // number of digits stays the same, which matters because the lock judges the sum only once
    // enough digits are in.
    wrong.back() = wrong.back() == '9' ? '0' : static_cast<char>(wrong.back() + 1);
    TypeAnswer(wrong);
    EXPECT_TRUE(lock.isInTransition);
    w->StepSeconds(0.2f);
    // Caught in the middle of the bounce, when the gate is visibly larger; by the end its scale
    // must be back at exactly 1.
    EXPECT_GT(gate.transform().localScale().x, 1.1f);
    // If these digits counted, the right answer would open the gate and the checks after the
    // bounce would fail.
    TypeAnswer(answer);  // during the bounce: ignored
    w->StepSeconds(0.7f);
    EXPECT_FALSE(lock.isInTransition);
    EXPECT_EQ(gate.transform().localScale(), Vec3(1.0f));
    // The question mark is what the label shows while no digit has been entered, so the wrong
    // answer has been cleared.
    EXPECT_EQ(Get<UiLabel>("ParentPanel/PanelSafeArea/Cards/Gate/Answer/Label").text, "?");
    // Keeping the question is also what lets the answer copied earlier solve the gate below.
    EXPECT_EQ(lock.Question(), question);
    EXPECT_TRUE(gate.activeInHierarchy());

    TypeAnswer(answer);
    w->Step();
    EXPECT_FALSE(gate.activeInHierarchy());
    ASSERT_TRUE(info.activeInHierarchy());
    EXPECT_TRUE(Get<ParentInfo>("").IsUnlocked());

    // Tapping a link asks the opener for exactly its address.
    UiLabel* body = nullptr;
    // Finds the text by its links rather than by name, since the information's blocks are built
    // while the game runs.
    for (UiLabel* l : info.GetComponentsInChildren<UiLabel>())
        if (!l->LinkIds().empty()) body = l;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->LinkIds(), (std::vector<std::string>{"mail", "site"}));
    for (const std::string id : {"mail", "site"}) {
        Vec2 at;
        // The centre comes back in canvas units and has to be turned into screen pixels before a
        // finger can be put there.
        ASSERT_TRUE(body->LinkCentre(id, at));
        TapAt(Get<Canvas>("").CanvasToScreen(at));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:hello@toytown.example", "https://toytown.example"}));

    // An id without an address, or an address that is neither https nor mailto, opens nothing.
    links.mappings.push_back({"file", "file:///etc/passwd"});
    links.mappings.push_back({"plain", "http://toytown.example"});
    // The first id has no address at all; the other two have one, but with a scheme that is
    // refused. The count must stay at the two addresses opened by the taps above.
    for (const char* id : {"nothing", "file", "plain"}) links.OnOpenLink(id);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(w->log.Has(LogLevel::Warning, "Refused to open an address that is not https or mailto: file:///etc/passwd"));

    // Closed and opened again: a new question, and the links are locked again.
    Tap("ParentPanel/PanelSafeArea/Cards/Info/Close");
    // Closing hides the whole panel and takes the permission back at once, so the link that opened
    // a moment ago is refused again.
    EXPECT_FALSE(Find("ParentPanel").activeInHierarchy());
    EXPECT_FALSE(Get<ParentInfo>("").IsUnlocked());
    links.OnOpenLink("mail");
    EXPECT_EQ(opened.size(), 2u);
    Tap("SafeArea/GrownUps/Button");
    EXPECT_TRUE(gate.activeInHierarchy());
    EXPECT_EQ(Get<UiLabel>("ParentPanel/PanelSafeArea/Cards/Gate/Answer/Label").text, "?");
    EXPECT_NE(lock.Question(), question);
}

TEST_F(Street, TouchesOnTheOpenPanelNeverReachTheStreet) {
    Start();
    Settle();
    Tap("SafeArea/GrownUps/Button");
    Character& bird = *world().Find("Street")->GetComponentsInChildren<Character>().front();
    const Vec3 s = Camera::Main()->WorldToScreenPoint(bird.transform().position() + Vec3(0, 0.5f, 0));
    // The finger goes down exactly where the bird is drawn behind the panel, the spot that would
    // hit it if the panel let touches through.
    Input().FingerDown(0, {s.x, s.y});
    w->Step();
    EXPECT_EQ(InputManager::GetMainHitObject(), nullptr);
    // Not even the touch itself is handed on: the input service does not list it for the game, so
    // the street has nothing to react to.
    EXPECT_EQ(Input().FindTouch(0), nullptr);
    Input().FingerUp(0);
    w->Step();
}

TEST(ParentInfoLock, TheDigitsTypedDecideWhenTheSumIsComplete) {
    // An answer is judged as soon as it has as many digits as the sum: for 27 a single 2 decides
    // nothing, while 2 and 8 are denied. For 3 one digit decides, even a smaller one such as 1.
    struct Case {
        const char* answer;
        std::vector<int> digits;
        bool solved, denied;
    };
    for (const Case& c : std::vector<Case>{{"27", {2, 7}, true, false},
                                           {"27", {2, 8}, false, true},
                                           {"27", {2}, false, false},
                                           {"3", {3}, true, false},
                                           {"3", {4}, false, true},
                                           {"3", {1}, false, true}}) {
        // A new world for each case, because a solved gate switches itself off and a denied one is
        // left in the middle of its bounce.
        TestWorld w;
        w.Load(R"({"objects": [{"name": "Gate", "components": [{"type": "ParentInfoLock"}]}]})");
        auto& lock = w.Get<ParentInfoLock>("Gate");
        w.Step();
        // Set after the first step, so that nothing the lock prepares in its first frame can
        // replace the chosen answer.
        lock.correctAnswer = c.answer;
        for (int d : c.digits) lock.AddNumber(d);
        // Solving shows as the gate's object being switched off, straight away and without waiting
        // for another step.
        EXPECT_EQ(!w.Object("Gate").activeSelf(), c.solved) << c.answer;
        EXPECT_EQ(lock.isInTransition && !c.solved, c.denied) << c.answer;
        if (c.solved) {
            lock.AddNumber(1);  // another finger's digit in the same frame: the gate is gone
            EXPECT_EQ(lock.enteredAnswer, c.answer);
            EXPECT_FALSE(lock.isInTransition);
        }
        if (c.denied) {
            // The digit is a correct first one, so it would be taken if the lock were listening.
            lock.AddNumber(c.answer[0] - '0');  // ignored while denying
            // Long enough to outlast the bounce, after which the lock is empty and ready for a new
            // try.
            w.StepSeconds(0.8f);
            EXPECT_TRUE(lock.enteredAnswer.empty());
            EXPECT_FALSE(lock.isInTransition);
        }
    }
}

TEST(ParentInfoBuilder, LinksAreColouredAndMissingTextsLeaveTheirSectionOut) {
    // Pure blue comes out as 0000FF in the tags below; the alpha of 1 does not appear there.
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    // The colour goes around the link, not inside it, and the link tag is kept as written whether
    // its id stands in quotes or not. Text without links comes back unchanged.
    EXPECT_EQ(ParentInfoBuilder::ColourLinks("Write <link=a>us</link> or <link=\"b\">here</link>.", blue),
              "Write <color=#0000FF><link=a>us</link></color> or <color=#0000FF><link=\"b\">here</link></color>.");
    EXPECT_EQ(ParentInfoBuilder::ColourLinks("No links here.", blue), "No links here.");

    TestWorld w;
    const fs::path locale = TempPath("locale");
    fs::create_directories(locale);
    std::ofstream(locale / "languages.txt") << "en = English\n";
    // Three sections with different gaps: A has a header and a body, B only a body, C only a
    // header.
    std::ofstream(locale / "en.txt") << "ParentInfo.MainHeader = About\n"
                                        "ParentInfo.HeaderA = First\nParentInfo.BodyA = One <link=x>link</link>.\n"
                                        "ParentInfo.BodyB = Body without a header.\n"
                                        "ParentInfo.HeaderC = Header without a body\n";
    Localization::Of(w.world).Load(locale);
    // The templates stand under an inactive parent, so they serve as patterns without being shown.
    // The keys A, B and C set the order of the sections.
    w.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Templates", "active": false, "children": [
        {"name": "Main", "id": "main", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1], "anchoredPosition": [0, 10], "sizeDelta": [0, 50]}, {"type": "UiLabel", "fontSize": 60}]},
        {"name": "Header", "id": "header", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1]}, {"type": "UiLabel", "fontSize": 40}]},
        {"name": "Body", "id": "body", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1]}, {"type": "UiLabel", "fontSize": 30}]}]},
      {"name": "Info", "components": [{"type": "RectTransform", "sizeDelta": [1000, 800]},
        {"type": "ParentInfoBuilder", "keys": ["A", "B", "C"], "mainHeaderTemplate": {"ref": "main"},
         "headerTemplate": {"ref": "header"}, "bodyTemplate": {"ref": "body"}, "parent": {"ref": "text"}, "spacing": 20}],
       "children": [{"name": "Text", "id": "text", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
         "anchorMax": [1, 1], "pivot": [0.5, 1]}]}]}]}]})");
    w.Step();
    auto& builder = w.Get<ParentInfoBuilder>("Canvas/Info");
    std::vector<std::string> texts;
    for (auto& t : builder.texts) texts.push_back(t->GetComponent<UiLabel>()->text);
    // A missing header leaves just the header out, so B still shows its body. A missing body drops
    // the section, so C's header does not appear although its text exists.
    EXPECT_EQ(texts, (std::vector<std::string>{"About", "First", "One <color=#0000FF><link=x>link</link></color>.",
                                               "Body without a header."}));
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "Failed to get body text from: ParentInfo.BodyC"));
    // Stacked from the top, each block as high as its text, with the spacing between them.
    float y = -10.0f;
    // The main header's template has 10 as its y, and the first block is expected at -10, that far
    // below the top. With heights of 60 and 40 the blocks would stand at -10 and -90, and y would
    // end at -150.
    for (auto& t : builder.texts) {
        EXPECT_NEAR(t->anchoredPosition.y, y, 0.01f);
        EXPECT_NEAR(t->Rect().h, t->GetComponent<UiLabel>()->PreferredHeight(), 0.01f);
        y -= t->Rect().h + 20.0f;
    }
    // The parent must be as high as the whole stack, counting the gap at the top and one spacing
    // after the last block, so 150 in the example above.
    EXPECT_NEAR(w.Get<RectTransform>("Canvas/Info/Text").Rect().h, -y, 0.01f);
    fs::remove_all(locale);
}

// ---- Sound

TEST_F(Street, SoundSwitchedOffStaysOffInTheNextRun) {
    Start();
    EXPECT_EQ(Volume(), 1.0f);  // nothing stored: on
    Settle();
    auto& click = Get<AudioSource>("SafeArea/Settings/Sound/Click");
    // Switching off waits for the click to finish, since a volume of 0 would silence it. That is
    // why the volume is still 1 right after the tap and 0 only after the length of the clip.
    Tap("SafeArea/Settings/Sound");
    // The click is heard before the sound goes off.
    EXPECT_TRUE(click.isPlaying());
    EXPECT_EQ(Volume(), 1.0f);
    w->StepSeconds(click.clip()->length() + 0.05f);
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_EQ(Get<UiImage>("SafeArea/Settings/Sound").sprite->label(), "sound_off");

    Start();  // quit, start again
    // Checked before a single step, so the stored volume must be in force as soon as the scene is
    // loaded and no sound slips out first.
    EXPECT_EQ(Volume(), 0.0f);
    Settle();
    EXPECT_EQ(Get<UiImage>("SafeArea/Settings/Sound").sprite->label(), "sound_off");
    // Switched on: at once, and then the click.
    bool heard = false;
    SoundOnOff::onChange().AddListener([&](bool on) { heard = on; });
    // Switching on goes the other way round from switching off: the volume rises first, or the
    // click would play unheard.
    Tap("SafeArea/Settings/Sound");
    EXPECT_EQ(Volume(), 1.0f);
    EXPECT_TRUE(heard);
    EXPECT_TRUE(Get<AudioSource>("SafeArea/Settings/Sound/Click").isPlaying());
    // A third run shows that switching on is stored as well and replaces the stored 0.
    Start();
    EXPECT_EQ(Volume(), 1.0f);
}

TEST_F(Street, ADamagedSettingsFileStartsWithSoundOnAndSaysWhatWasIgnored) {
    struct Case {
        const char* what;
        std::function<void()> write;
        std::string logged;  // exact, or empty: a line naming the file
    };
    const std::string file = settings.string();
    // The first two leave a file that cannot be read as settings; the last two write a proper file
    // through Store with a value that is no volume, one out of range and one a text. Either way
    // the game starts with the sound on and logs the reason.
    const std::vector<Case> cases = {
        {"truncated", [&] { std::ofstream(file) << "{\"sound_volume\": 0"; }, ""},
        {"garbage", [&] { std::ofstream(file) << "\x01\x02 not settings at all"; }, ""},
        {"seven", [&] { Store(settings).SetFloat("sound_volume", 7.0f); },
         "Ignored the stored sound_volume 7.000000: it is not a volume from 0 to 1; the sound is on"},
        {"not a number", [&] { Store(settings).SetString("sound_volume", "NaN"); },
         "Ignored the stored sound_volume \"NaN\": it is not a volume from 0 to 1; the sound is on"},
    };
    for (const Case& c : cases) {
        // The old world goes before its files do, and the files next to the settings go too, so
        // that each case starts from nothing but what its own write leaves.
        w.reset();
        for (const char* suffix : {"", ".bak", ".tmp", ".damaged"}) fs::remove(file + suffix);
        {
            // This capture ends with the block, before Start builds the world whose own log is
            // searched below.
            LogCapture quiet;
            c.write();
        }
        // The fixture's Start makes a new world, so the log holds lines from this case and none
        // from the one before.
        Start();
        w->Step();
        EXPECT_EQ(Volume(), 1.0f) << c.what;
        bool said = false;
        for (const std::string& line : w->log.Problems())
            said = said || (c.logged.empty() ? line.find(file) != std::string::npos : line == c.logged);
        EXPECT_TRUE(said) << c.what;
    }
}

// ---- Languages

TEST_F(Street, EachLanguageInTurnShowsItsOwnTexts) {
    Start();
    Settle();
    Localization& loc = Localization::Of(world());
    const auto languages = loc.SupportedLanguages();
    ASSERT_GE(languages.size(), 5u);
    const UiLabel& grownUps = Get<UiLabel>("SafeArea/GrownUps/Button/Label");
    const UiLabel& name = Get<UiLabel>("SafeArea/Settings/Language/Label");
    std::map<std::string, std::string> button;
    // One round more than there are languages: with five, i runs from 0 to 5 and the index goes 0,
    // 1, 2, 3, 4, 0. The last round proves that the button wraps to the first language, and its
    // tap then moves on to the second.
    for (size_t i = 0; i <= languages.size(); ++i) {
        const Language& l = languages[i % languages.size()];
        EXPECT_EQ(loc.LoadedLanguage().code, l.code);
        EXPECT_EQ(name.text, l.englishName);
        button[l.code] = grownUps.text;
        Tap("SafeArea/Settings/Language");
    }
    // The first language is written twice under the same code, so the extra round does not add an
    // entry.
    EXPECT_EQ(button.size(), languages.size());
    std::set<std::string> distinct;
    for (auto& [code, text] : button) distinct.insert(text);
    EXPECT_EQ(distinct.size(), languages.size());  // every language its own words
    // Looking up a missing code would add an empty text to the map, so the sizes are compared
    // before this.
    EXPECT_EQ(button["sv"], "För vuxna");
    // The panel follows the language too (Swedish now, after going round once).
    Tap("SafeArea/GrownUps/Button");
    EXPECT_EQ(Get<UiLabel>("ParentPanel/PanelSafeArea/Cards/Gate/Title").text, "För vuxna");
    EXPECT_TRUE(w->log.Problems().empty()) << w->log.Problems().front();
}

TEST(Languages, EveryLanguageHasEveryTextOfTheDefaultOne) {
    TestWorld w;
    Localization& loc = Localization::Of(w.world);
    // The fallback language has to come first in the list.
    ASSERT_EQ(loc.SupportedLanguages().front().code, "en");
    std::vector<std::string> keys = {Intro::kTextKey, ParentInfoButton::kTextKey, ParentInfoBuilder::kMainHeaderKey,
                                     "ParentInfo.GateTitle", "ParentInfo.GateHint"};
    for (const char* k : {"Game", "Ads", "Data", "Contact"}) {
        // Builds pairs such as ParentInfo.HeaderGame and ParentInfo.BodyGame; a new section of the
        // information needs its name in this list to be checked.
        keys.push_back(std::string("ParentInfo.Header") + k);
        keys.push_back(std::string("ParentInfo.Body") + k);
    }
    for (const Language& l : loc.SupportedLanguages()) {
        loc.ChangeLanguage(l.code);
        for (const std::string& k : keys) EXPECT_FALSE(loc.Get(k).empty()) << l.code << " " << k;
    }
    // A text missing in one language comes back in English and is not empty, so the loop above
    // cannot notice it. The line logged for each fallback is what gives it away.
    EXPECT_TRUE(w.log.Problems().empty()) << w.log.Problems().front();  // no fallbacks, no bad lines
}

TEST_F(Street, AMissingTextFallsBackToEnglishLoggedOnce) {
    Start();
    const fs::path locale = TempPath("locale");
    // Works on a copy, so the game's own texts are left as they are.
    fs::copy(Content::Root() / "locale", locale);
    {
        std::ifstream in(locale / "sv.txt");
        std::string text((std::istreambuf_iterator<char>(in)), {}), kept;
        std::istringstream lines(text);
        // Keeps each line that does not begin with the button's key. The file has been read into
        // memory beforehand, because opening it for writing below empties it.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("ParentInfo.Button", 0) != 0) kept += line + "\n";
        std::ofstream(locale / "sv.txt") << kept;
    }
    Localization::Of(world()).Load(locale);
    Settle();
    Tap("SafeArea/Settings/Language");  // Swedish
    Tap("SafeArea/Settings/Language");  // German
    // From German, the third of five languages, four taps pass the fourth, the fifth and English
    // and end at Swedish.
    for (int i = 0; i < 4; ++i) Tap("SafeArea/Settings/Language");  // round to Swedish again
    EXPECT_EQ(Localization::Of(world()).LoadedLanguage().code, "sv");
    EXPECT_EQ(Get<UiLabel>("SafeArea/GrownUps/Button/Label").text, "For grown-ups");
    int logged = 0;
    // Swedish has been loaded twice and its missing text asked for each time, yet the line may
    // appear only once in the whole log.
    for (const LogLine& l : w->log.Lines())
        if (l.text == "No Swedish text for ParentInfo.Button; the English one is shown") ++logged;
    EXPECT_EQ(logged, 1);
    fs::remove_all(locale);
}

TEST(Languages, TheStartLanguageComesFromTheDevice) {
    // The culture code decides when its language is supported, whatever region or encoding follows
    // it. Otherwise the language's name decides, in capitals or not, and if neither is known it is
    // English: pt-BR with Portuguese gives en.
    struct Case {
        const char* culture;
        const char* name;
        const char* chosen;
    };
    for (const Case c : {Case{"de-AT", "German", "de"}, Case{"fr_FR.UTF-8", "French", "fr"},
                         Case{"xx-YY", "Swedish", "sv"}, Case{"", "swedish", "sv"}, Case{"pt-BR", "Portuguese", "en"}}) {
        TestWorld w;
        // The device is set before the scene loads, so the selector finds it when it chooses in
        // its first frame.
        Localization::Of(w.world).SetDevice(c.culture, c.name);
        // The type's name is spelled this way in the scene data, and the two must match letter for
        // letter.
        w.Load(R"({"objects": [{"name": "Selector", "components": [{"type": "LanguangeSelector"}]}]})");
        w.Step();
        EXPECT_EQ(Localization::Of(w.world).LoadedLanguage().code, c.chosen) << c.culture << " " << c.name;
    }
}

// ---- Screen adaptation

TEST(ScreenAdapt, WiderScreensNudgeAndScaleByTheExtraWidth) {
    // A 4:3 screen is the reference, with no extra width and a scale of 1 at any resolution. For
    // 2560 by 1440 the scale is (16/9) / (4/3) = 1.3333. The long side is divided by the short
    // one, so the same screen upright gives the same numbers.
    struct Case {
        int w, h;
        float diff, scale;
    };
    for (const Case c : {Case{2048, 1536, 0.0f, 1.0f}, Case{1024, 768, 0.0f, 1.0f}, Case{2560, 1440, 6.827f, 1.3333f},
                         Case{1440, 2560, 6.827f, 1.3333f}}) {
        TestWorld w;
        w.world.Global<Screen>().Resize(c.w, c.h);
        EXPECT_NEAR(AdaptBase::GetHorizontalDiff(), c.diff, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(AdaptBase::GetScale(), c.scale, 0.001f) << c.w << "x" << c.h;
        EXPECT_GE(AdaptBase::GetCurrentScreenAspect(), 1.0f);
        w.Load(R"({"objects": [
          {"name": "Right", "transform": {"position": [1, 2, 0]}, "components": [{"type": "PositionAdapt", "direction": "Right"}]},
          {"name": "Down", "transform": {"position": [1, 2, 0]}, "components": [{"type": "PositionVerticalAdapt", "direction": "Down", "percentage": 0.5}]},
          {"name": "Half", "components": [{"type": "ScaleAdapt", "scaleFactor": 0.5}]},
          {"name": "Shrink", "components": [{"type": "ScaleAdapt", "scaleFactor": 0.5, "scaleUp": false, "childrenKeepScale": true}],
           "children": [{"name": "Child", "transform": {"scale": 2}}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [10, 0]},
              {"type": "PositionAdapt", "direction": "Left"}]}]}]})");
        // Extra width is shared between the two sides, so each moves by half of it: 6.827 gives
        // 3.41.
        const float d = c.diff * 0.5f;
        // No step is taken before these checks, so the adapting must be complete when Load
        // returns. On the wide screen x goes from 1 to 4.41.
        EXPECT_NEAR(w.Object("Right").transform().localPosition().x, 1 + d, 0.01f);
        // The percentage takes half of the shift again, so y goes from 2 to about 0.29.
        EXPECT_NEAR(w.Object("Down").transform().localPosition().y, 2 - d * 0.5f, 0.01f);
        // On a canvas the same shift counts 100 units for each unit of the world: 10 - 341 = -331.
        // The tolerance is wider because these units are smaller.
        EXPECT_NEAR(w.Get<RectTransform>("Canvas/Panel").anchoredPosition.x, 10 - d * 100, 1.0f);
        // The factor takes half of the extra scale: 1 + 0.3333 * 0.5 = 1.1667. With scaleUp off
        // the same amount is taken away, which gives 0.8333.
        const float half = 1 + (c.scale - 1) * 0.5f;
        EXPECT_NEAR(w.Object("Half").transform().localScale().x, half, 0.001f);
        EXPECT_NEAR(w.Object("Shrink").transform().localScale().y, 2 - half, 0.001f);
        // The child makes up for its parent: 2 / 0.8333 = 2.4, and 2.4 * 0.8333 is again the 2 it
        // had.
        EXPECT_NEAR(w.Object("Shrink/Child").transform().localScale().x, 2 / (2 - half), 0.001f);
        w.Step(2);
        EXPECT_EQ(w.Object("Right").GetComponent<PositionAdapt>(), nullptr);  // gone after its first frame
    }
}

TEST(ScreenAdapt, AnAdaptThatStaysFollowsAWindowThatChangesSize) {
    TestWorld w;
    w.Load(R"({"objects": [{"name": "Sign", "transform": {"position": [1, 0, 0]},
                            "components": [{"type": "PositionAdapt", "direction": "Right", "autoDestroy": false}]}]})");
    w.Step();
    EXPECT_NEAR(w.Object("Sign").transform().localPosition().x, 1.0f, 1e-4f);
    w.world.Global<Screen>().Resize(2560, 1440);
    w.Step();
    EXPECT_NEAR(w.Object("Sign").transform().localPosition().x, 1.0f + 3.41f, 0.01f);
    w.world.Global<Screen>().Resize(1024, 768);
    w.Step();
    // Back at exactly 1, so the shift is worked out afresh from the original place and does not
    // pile up over several changes of size.
    EXPECT_NEAR(w.Object("Sign").transform().localPosition().x, 1.0f, 1e-4f);
}

TEST_F(Street, OnEveryScreenShapeEveryPanelStaysInsideTheSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        float notch;  // a left inset of the safe area (mirrored on the right), pixels
    };
    for (const Case c : {Case{"4:3", 1024, 768, 0}, Case{"16:9", 1920, 1080, 0}, Case{"21:9", 2520, 1080, 90},
                         Case{"3:2", 2160, 1440, 0}, Case{"portrait", 1080, 1920, 0}, Case{"portrait notch", 1170, 2532, 60}}) {
        Start(false, c.w, c.h);
        Screen& screen = world().Global<Screen>();
        // The rectangle is x, y, width and height, so a notch of 90 on a width of 2520 gives 90,
        // 0, 2340, 1080. It is set before Settle, so the layout has time to follow it.
        screen.safeArea = Vec4(c.notch, 0.0f, c.w - 2 * c.notch, static_cast<float>(c.h));
        Settle();
        const Canvas& canvas = Get<Canvas>("");
        // Every shown picture and text of the front end, in screen pixels.
        auto inside = [&](const std::string& where) {
            // The count guards against an empty pass: if nothing were shown, no corner would be
            // measured and the test would succeed without having checked a thing.
            int checked = 0;
            Find("").VisitTree(
                [&](SceneObject& o) {
                    // ParentPanel itself is left out, but the objects below it are still visited
                    // and measured.
                    if (!o.activeInHierarchy() || o.name == "ParentPanel") return;
                    if (!o.GetComponent<UiImage>() && !o.GetComponent<UiLabel>()) return;
                    for (Vec2 p : o.GetComponent<RectTransform>()->CanvasCorners()) {
                        const Vec2 s = canvas.CanvasToScreen(p);
                        // Half a pixel of slack absorbs rounding in the conversion: with a notch
                        // of 90 on 2520, x may lie between 89.5 and 2430.5.
                        EXPECT_GE(s.x, c.notch - 0.5f) << c.what << " " << where << " " << o.Path();
                        EXPECT_LE(s.x, c.w - c.notch + 0.5f) << c.what << " " << where << " " << o.Path();
                        EXPECT_GE(s.y, -0.5f) << c.what << " " << where << " " << o.Path();
                        EXPECT_LE(s.y, c.h + 0.5f) << c.what << " " << where << " " << o.Path();
                    }
                    ++checked;
                },
                false);
            return checked;
        };
        EXPECT_GE(inside("street"), 5);
        // The buttons can be reached: the grown-ups' button opens the gate, the gate's keys work.
        Tap("SafeArea/GrownUps/Button");
        ASSERT_TRUE(Find("ParentPanel").activeInHierarchy()) << c.what;
        auto& lock = Get<ParentInfoLock>("ParentPanel/PanelSafeArea/Cards/Gate");
        EXPECT_GE(inside("gate"), 20);
        // Taps the real keys, so it also proves that each digit needed can be reached on this
        // shape of screen.
        TypeAnswer(lock.correctAnswer);
        w->Step();
        ASSERT_TRUE(Find("ParentPanel/PanelSafeArea/Cards/Info").activeInHierarchy()) << c.what;
        EXPECT_GE(inside("information"), 8);
    }
}

TEST_F(Street, AWindowResizedWhilePlayingKeepsThePanelsInside) {
    Start(false, 2048, 1536);
    Settle();
    auto& screen = world().Global<Screen>();
    screen.Resize(2520, 1080);
    // The safe area now ends at 100 + 2320 = 2420, which is the right-hand limit checked below.
    screen.safeArea = Vec4(100, 0, 2320, 1080);
    // One step has to be enough for the panels to follow the new size.
    w->Step();
    const Vec2 sound = ScreenCentre(Find("SafeArea/Settings/Sound"));
    // The button must have moved along with the wider screen to its right-hand side, yet stay
    // within the safe area.
    EXPECT_GT(sound.x, 2000.0f);
    EXPECT_LT(sound.x, 2420.0f);
    const auto corners = Find("SafeArea/GrownUps/Button").GetComponent<RectTransform>()->CanvasCorners();
    EXPECT_GE(Get<Canvas>("").CanvasToScreen(corners[0]).x, 100.0f);
    // And the buttons still answer where they are now drawn.
    const float before = Volume();
    TapAt(sound);
    // The sound starts out on, so this tap switches it off, which happens only after the click has
    // played; the wait covers that.
    w->StepSeconds(0.3f);
    EXPECT_NE(Volume(), before);
}

}  // namespace
