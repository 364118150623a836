// The per-frame touch picture, the touch script and the SDL translation.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/core/Camera.h"
#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/TouchScript.h"

using namespace Zelvo::Platform;
using Zelvo::Testing::TestWorld;

namespace {

// One frame's touch of a finger, written compactly: "Began 10,20 d0,0" or "-" for none.
std::string Describe(const Touch* t) {
    if (!t) return "-";
    char buf[96];
    // %g writes whole numbers without decimals, so positions compare as short text such as
    // "18,24".
    std::snprintf(buf, sizeof buf, "%s %g,%g d%g,%g", TouchPhaseName(t->phase), t->position.x, t->position.y,
                  t->delta.x, t->delta.y);
    return buf;
}

// Input given between two frames takes effect with the next Step, which builds the picture the
// tests read. The service is looked up from the world, so w must be declared before it.
struct InputTest : ::testing::Test {
    TestWorld w;
    InputService& in = InputService::Of(w.world);

    // Steps `frames` frames and describes the finger's touch in each.
    std::vector<std::string> Trace(int finger, int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            // Steps before it looks, so the first entry already shows what was sent before the
            // call. As it moves the world on, two calls in a row describe different frames.
            w.Step();
            out.push_back(Describe(in.FindTouch(finger)));
        }
        return out;
    }
    void Play(const std::string& json) { in.Play(TouchScript::Parse(json, "test-script")); }
    Camera& AddCamera(Vec3 at) {
        SceneObject& o = w.Create("Camera");
        o.transform().setPosition(at);
        return *o.AddComponent<Camera>();
    }
};

using Strings = std::vector<std::string>;

// ---- The service's frame picture

TEST_F(InputTest, TouchLifecycleAndTapWithinOneFrame) {
    in.FingerDown(0, {10, 20});
    EXPECT_EQ(Trace(0, 1), (Strings{"Began 10,20 d0,0"}));
    EXPECT_EQ(Trace(0, 1), (Strings{"Stationary 10,20 d0,0"}));
    // Two moves in one frame become one: the last position counts, and the delta runs from the
    // previous frame's 10,20 to 18,24.
    in.FingerMove(0, {15, 20});
    in.FingerMove(0, {18, 24});
    EXPECT_EQ(Trace(0, 1), (Strings{"Moved 18,24 d8,4"}));
    // The position of the up still counts: the touch ends at 20,24 with the remaining delta of 2,
    // and is gone a frame later.
    in.FingerUp(0, {20, 24});
    EXPECT_EQ(Trace(0, 2), (Strings{"Ended 20,24 d2,0", "-"}));

    // Down and up between two frames: the tap still shows as Began, then Ended.
    in.FingerDown(3, {5, 5});
    // The up is held back for one frame, since a touch has one phase per frame and the game would
    // otherwise miss the Began.
    in.FingerUp(3, {6, 5});
    EXPECT_EQ(Trace(3, 3), (Strings{"Began 5,5 d0,0", "Ended 6,5 d1,0", "-"}));
    EXPECT_EQ(in.PointerPosition(), Vec2(6, 5));
}

TEST_F(InputTest, DownForAFingerAlreadyDownEndsTheOldTouchFirst) {
    in.FingerDown(0, {10, 10});
    w.Step();
    // This move belongs to the old touch and sets where it ends. The new touch waits a frame for
    // its Began and starts with delta 0, not with the jump from 12 to 300.
    in.FingerMove(0, {12, 10});
    in.FingerDown(0, {300, 300});  // the up was lost
    EXPECT_EQ(Trace(0, 3), (Strings{"Ended 12,10 d2,0", "Began 300,300 d0,0", "Stationary 300,300 d0,0"}));
}

TEST_F(InputTest, CancelAndFocusLossEndRunningTouches) {
    in.FingerDown(0, {1, 1});
    in.FingerDown(1, {2, 2});
    in.FingerDown(2, {3, 3});
    in.SetKey(Key::Left, true);
    w.Step();
    // Cancelled before the focus goes, finger 2 keeps that phase; the focus loss ends the two
    // other touches as Ended. The move of finger 1 in the same frame still counts towards its end
    // position.
    in.FingerCancel(2);
    in.FingerMove(1, {4, 2});
    in.SetFocus(false);
    w.Step();
    EXPECT_TRUE(in.FocusLost());
    EXPECT_FALSE(in.HasFocus());
    EXPECT_EQ(Describe(in.FindTouch(0)), "Ended 1,1 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(1)), "Ended 4,2 d2,0");
    EXPECT_EQ(Describe(in.FindTouch(2)), "Cancelled 3,3 d0,0");
    // Held keys are let go as well, as their key-up may go to another window.
    EXPECT_TRUE(in.KeyReleased(Key::Left));
    EXPECT_FALSE(in.KeyHeld(Key::Left));
    // Ups arriving after the loss change nothing; the flags last one frame.
    in.FingerUp(0, {9, 9});
    w.Step();
    EXPECT_TRUE(in.Touches().empty());
    EXPECT_FALSE(in.FocusLost());
    in.SetFocus(true);
    w.Step();
    EXPECT_TRUE(in.FocusGained());
}

// A position that overflowed is refused; the up of a touch is never lost for it.
TEST_F(InputTest, PositionsThatAreNotFiniteAreRefusedAndFarOnesKeptInReach) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // A down with an unusable position starts no touch, and the pointer stays where it was.
    in.FingerDown(0, {nan, 5});
    in.FingerDown(1, {inf, 5});
    in.PointerMoved({-inf, 0});
    EXPECT_EQ(Trace(0, 1), (Strings{"-"}));
    EXPECT_FALSE(in.IsFingerDown(1));
    EXPECT_EQ(in.PointerPosition(), Vec2(0, 0));

    in.FingerDown(0, {10, 20});
    w.Step();
    in.FingerMove(0, {nan, nan});
    // One bad coordinate is enough to refuse the whole move, even though the 20 is usable.
    in.FingerMove(0, {inf, 20});
    EXPECT_EQ(Trace(0, 1), (Strings{"Stationary 10,20 d0,0"}));
    // Refusing this up would leave the finger down for good, so it ends the touch at its last good
    // position.
    in.FingerUp(0, {-inf, nan});
    EXPECT_EQ(Trace(0, 2), (Strings{"Ended 10,20 d0,0", "-"}));

    // Far but finite: kept within a screen's size past the edges (2048 x 1536 here).
    in.FingerDown(2, {3e38f, -3e38f});
    w.Step();
    // The limits are -2048 to 4096 across and -1536 to 3072 up. The touch goes from (4096, -1536)
    // to (-2048, 3072), which gives the delta (-6144, 4608).
    in.FingerMove(2, {-3e38f, 3e38f});
    w.Step();
    const Touch* t = in.FindTouch(2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->position, Vec2(-2048, 3072));
    EXPECT_EQ(t->delta, Vec2(-6144, 4608));
}

TEST_F(InputTest, KeysPressedHeldReleased) {
    in.SetKey(Key::Space, true);
    // A repeated down of a held key is no second press; KeyPressed is true for the one frame after
    // the first.
    in.SetKey(Key::Space, true);  // a repeat
    w.Step();
    EXPECT_TRUE(in.KeyPressed(Key::Space));
    EXPECT_TRUE(in.KeyHeld(Key::Space));
    w.Step();
    EXPECT_FALSE(in.KeyPressed(Key::Space));
    EXPECT_TRUE(in.KeyHeld(Key::Space));
    in.SetKey(Key::Space, false);
    in.SetKey(Key::Right, true);
    in.SetKey(Key::Right, false);  // pressed and released between two frames
    w.Step();
    EXPECT_TRUE(in.KeyReleased(Key::Space));
    EXPECT_FALSE(in.KeyHeld(Key::Space));
    // Both changes show in the same frame while the key is not held, so code that asks for KeyHeld
    // alone would miss such a short press.
    EXPECT_TRUE(in.KeyPressed(Key::Right) && in.KeyReleased(Key::Right));
    EXPECT_FALSE(in.KeyHeld(Key::Right));
}

// ---- The touch script

TEST_F(InputTest, ScriptByFrameAndBySecond) {
    // The script format takes // comments. An Ended without a position uses the finger's last one,
    // and a frame without an event for a finger that is down reads as Stationary.
    Play(R"({"events": [
        {"frame": 2, "phase": "Began", "position": [100, 200]},  // frames count from 1
        {"frame": 4, "phase": "Moved", "position": [110, 190]},
        {"frame": 5, "phase": "Ended"},
        {"time": 0.5, "finger": 1, "phase": "Began", "position": [1, 1]},
        {"time": 0.5, "finger": 1, "phase": "Ended", "position": [2, 1]}
    ]})");
    EXPECT_EQ(Trace(0, 6), (Strings{"-", "Began 100,200 d0,0", "Stationary 100,200 d0,0", "Moved 110,190 d10,-10",
                                     "Ended 110,190 d0,0", "-"}));
    // At 60 frames a second, 0.5 s is reached in frame 30.
    const Strings finger1 = Trace(1, 26);  // frames 7 to 32
    // The list starts at frame 7, so index 23 is frame 30. Both events fall due there, but as with
    // any quick tap the Ended shows one frame later.
    EXPECT_EQ(finger1[22], "-");
    EXPECT_EQ(finger1[23], "Began 1,1 d0,0");
    EXPECT_EQ(finger1[24], "Ended 2,1 d1,0");
    EXPECT_TRUE(in.Script()->Finished());
}

TEST_F(InputTest, ScriptDragsInFramesAndSeconds) {
    // A drag begins in its start frame and covers equal parts after it: 100 over 4 frames is 25 a
    // frame, and the last point is reached in frame 5 together with the Ended. 0.1 s is 6 frames,
    // so 60 makes 10 a frame.
    Play(R"({"events": [
        {"frame": 1, "drag": {"from": [0, 0], "to": [100, 0], "frames": 4}},
        {"frame": 1, "finger": 1, "drag": {"from": [0, 0], "to": [0, 60], "duration": 0.1, "end": false}}
    ]})");
    std::vector<std::string> f0, f1;
    // Both fingers are read in one loop, as Trace would step the world separately for each.
    for (int i = 0; i < 8; ++i) {
        w.Step();
        f0.push_back(Describe(in.FindTouch(0)));
        f1.push_back(Describe(in.FindTouch(1)));
    }
    EXPECT_EQ(f0, (Strings{"Began 0,0 d0,0", "Moved 25,0 d25,0", "Moved 50,0 d25,0", "Moved 75,0 d25,0",
                           "Ended 100,0 d25,0", "-", "-", "-"}));
    // 0.1 s from its start in frame 1 is reached in frame 7; without an end the finger stays down.
    EXPECT_EQ(f1[0], "Began 0,0 d0,0");
    EXPECT_EQ(f1[3], "Moved 0,30 d0,10");
    EXPECT_EQ(f1[6], "Moved 0,60 d0,10");
    EXPECT_EQ(f1[7], "Stationary 0,60 d0,0");
    EXPECT_TRUE(in.IsFingerDown(1));
}

// Events need not be listed in the order they fall due; the events of one frame, timed by frame
// or by seconds, act in file order.
TEST_F(InputTest, ScriptEventsActWhenDueAndInFileOrderWithinAFrame) {
    // 0.04 s is 2.4 frames and so falls in frame 3, next to the event given by frame. In file
    // order the move to 20 acts last and wins, so the 30 never shows and the delta is 10.
    Play(R"({"events": [
        {"frame": 5, "phase": "Ended"},
        {"time": 0.04, "phase": "Moved", "position": [30, 0]},  // reached in frame 3
        {"frame": 2, "phase": "Began", "position": [10, 0]},
        {"frame": 3, "phase": "Moved", "position": [20, 0]}     // after the one above
    ]})");
    EXPECT_EQ(Trace(0, 6), (Strings{"-", "Began 10,0 d0,0", "Moved 20,0 d10,0", "Stationary 20,0 d0,0",
                                     "Ended 20,0 d0,0", "-"}));
    EXPECT_TRUE(in.Script()->Finished());
}

TEST_F(InputTest, ScriptWorldPositionsGoThroughTheMainCamera) {
    // The camera looks at the world's origin, which lands in the middle of the screen at 1024,768.
    // The point (1, 2) is then 1024 + 100 across and 768 + 200 up.
    Camera& cam = AddCamera({0, 0, -10});
    Play(R"({"units": "world", "events": [
        {"frame": 1, "phase": "Began", "position": [1, 2]},
        {"frame": 2, "phase": "Moved", "position": [5, 0]},
        {"frame": 3, "phase": "Moved", "position": [300, 40], "units": "pixels"}
    ]})");
    EXPECT_EQ(Trace(0, 1), (Strings{"Began 1124,968 d0,0"}));  // 100 pixels a unit, centred
    cam.transform().setPosition({5, 0, -10});                    // converted when delivered
    // With the camera moved to x = 5, the world point (5, 0) is now the centre. The third event
    // names pixels itself, which overrides the script's unit, and 300,40 is used as it stands.
    EXPECT_EQ(Trace(0, 2), (Strings{"Moved 1024,768 d-100,-200", "Moved 300,40 d-724,-728"}));
}

TEST_F(InputTest, ScriptWorldPositionsWithoutCameraUseTheDesignView) {
    Play(R"({"events": [{"frame": 1, "phase": "Began", "position": [-1, 0], "units": "world"}]})");
    EXPECT_EQ(Trace(0, 1), (Strings{"Began 924,768 d0,0"}));
    EXPECT_TRUE(w.log.Has(LogLevel::Warning, "Touch script: no main camera; world positions use the design view"));
}

TEST_F(InputTest, ScriptFocusLossEndsADragForGood) {
    // The drag moves 10 a frame and is at 20 when the focus goes in frame 3. Its remaining steps
    // are dropped and do not start a new touch. The key event names no "down", which means
    // pressed.
    Play(R"({"events": [
        {"frame": 1, "drag": {"from": [0, 0], "to": [90, 0], "frames": 9}},
        {"frame": 3, "focus": "lost"},  // after the drag's move of frame 3 (file order)
        {"frame": 4, "key": "Up"}
    ]})");
    EXPECT_EQ(Trace(0, 5), (Strings{"Began 0,0 d0,0", "Moved 10,0 d10,0", "Ended 20,0 d10,0", "-", "-"}));
    EXPECT_TRUE(in.KeyHeld(Key::Up));
    // A drag cut short must not keep the script waiting.
    EXPECT_TRUE(in.Script()->Finished());
}

TEST(TouchScriptErrors, NameTheFileAndThePlace) {
    // The place is a line and column when the text is not valid JSON, and otherwise the path to
    // the faulty value, with list positions counted from 0. An empty path means the whole
    // document.
    struct Case {
        const char* json;
        const char* place;
    };
    // For example, "/events/0/position/1" is the second coordinate of the first event. A missing
    // or contradictory entry is reported at the object that should hold it, a bad value at the
    // value itself. 1e39 and -3.5e38 are valid JSON but lie outside the range of a float.
    const Case cases[] = {
        {R"({"events": [)", "line 1, column 13"},
        {"{\"events\": [\n  {\"frame\": 1, \"phase\": \"Ended\"},\n  {\"frame\": 2 \"phase\": \"Ended\"}]}", "line 3, column 21"},
        {R"([])", ""},
        {R"({"events": 3})", "/events"},
        {R"({"units": "inches", "events": []})", "/units"},
        {R"({"events": [], "speed": 2})", "/speed"},
        {R"({"events": [7]})", "/events/0"},
        {R"({"events": [{"frame": 1, "fingr": 0, "phase": "Ended"}]})", "/events/0/fingr"},
        {R"({"events": [{"phase": "Ended"}]})", "/events/0"},
        {R"({"events": [{"frame": 1, "time": 0, "phase": "Ended"}]})", "/events/0"},
        {R"({"events": [{"frame": 0, "phase": "Ended"}]})", "/events/0/frame"},
        {R"({"events": [{"frame": 1.5, "phase": "Ended"}]})", "/events/0/frame"},
        {R"({"events": [{"time": -1, "phase": "Ended"}]})", "/events/0/time"},
        {R"({"events": [{"frame": 1, "finger": -1, "phase": "Ended"}]})", "/events/0/finger"},
        {R"({"events": [{"frame": 1}]})", "/events/0"},
        {R"({"events": [{"frame": 1, "phase": "Began"}]})", "/events/0"},
        {R"({"events": [{"frame": 1, "phase": "Stationary"}]})", "/events/0/phase"},
        {R"({"events": [{"frame": 1, "phase": "Began", "position": [1]}]})", "/events/0/position"},
        {R"({"events": [{"frame": 1, "phase": "Began", "position": [1, "2"]}]})", "/events/0/position/1"},
        {R"({"events": [{"frame": 1, "phase": "Began", "position": [1e39, 0]}]})", "/events/0/position/0"},
        {R"({"events": [{"frame": 1, "phase": "Cancelled", "position": [1, 2]}]})", "/events/0/position"},
        {R"({"events": [{"frame": 1, "phase": "Began", "key": "Up", "position": [1, 2]}]})", "/events/0"},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0], "to": [1, 1]}}]})", "/events/0/drag"},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0], "to": [1, 1], "duration": 0}}]})",
         "/events/0/drag/duration"},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0], "to": [1, 1], "frames": 0}}]})",
         "/events/0/drag/frames"},
        {R"({"events": [{"frame": 1, "drag": {"to": [1, 1], "frames": 2}}]})", "/events/0/drag"},
        {R"({"events": [{"frame": 1, "focus": true}]})", "/events/0/focus"},
        {R"({"events": [{"frame": 1, "phase": "Ended"}, {"frame": 2, "key": "F1"}]})", "/events/1/key"},
        {R"({"events": [{"frame": 1, "key": "Up", "down": 1}]})", "/events/0/down"},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0], "to": [1, -3.5e38], "frames": 2}}]})",
         "/events/0/drag/to/1"},
    };
    for (const Case& c : cases) {
        try {
            TouchScript::Parse(c.json, "bad.json");
            // Reached only if Parse accepted the text. It does not throw, so the remaining cases
            // are still tried.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "bad.json") << c.json;
            EXPECT_EQ(e.Place(), c.place) << c.json << " -> " << e.what();
        }
    }
}

TEST_F(InputTest, PlayTouchScriptFromAFile) {
    // The process number keeps test runs going on side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tt-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = dir / "tap.json", bad = dir / "bad.json";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read below.
    std::ofstream(good) << R"({"events": [{"frame": 1, "phase": "Began", "position": [3, 4]}]})";
    std::ofstream(bad) << R"({"events": [{"frame": 1, "phase": "Began"}]})";
    PlayTouchScript(w.world, good);
    EXPECT_EQ(Trace(0, 1), (Strings{"Began 3,4 d0,0"}));
    try {
        PlayTouchScript(w.world, bad);
        ADD_FAILURE() << "bad script accepted";
    } catch (const ContentError& e) {
        // The error names the path as it was given, where the cases above gave a plain name to
        // Parse.
        EXPECT_EQ(e.File(), bad.string());
        EXPECT_EQ(e.Place(), "/events/0");
    }
    // A file that cannot be read is reported with the same error type as one with bad content, so
    // callers need one handler.
    EXPECT_THROW(PlayTouchScript(w.world, dir / "missing.json"), ContentError);
    std::filesystem::remove_all(dir);
}

// ---- SDL translation

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // The braces zero the event first, so fields a test does not set have a known value.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    // SDL uses this field to mark mouse events it made up from a touch; 0 stands for an ordinary
    // mouse here.
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as parts of the window from 0 to 1, with y growing downwards. The
// default touch device 7 is the one later passed to FingerIdOf.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // For a size change these two hold the new width and height; the focus events leave them at 0.
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    // Not 0 when the system repeats a key that is being held.
    e.key.repeat = repeat;
    return e;
}

struct SdlInputTest : InputTest {
    // Feeds the same service that InputTest reads, so a test sends SDL events in here and looks at
    // the result through in.
    SdlInput sdl{in};
};

TEST_F(SdlInputTest, MouseIsFingerZeroInScreenPixels) {
    sdl.SetWindowSize(1024, 768);  // half the screen: window pixels count double, y flips
    // The factor is 2048 / 1024 = 2, so x is 200, and y is 1536 - 200 = 1336 counted from the
    // bottom.
    EXPECT_TRUE(sdl.HandleEvent(MouseMotion(100, 100)));
    w.Step();
    EXPECT_TRUE(in.Touches().empty());  // hovering moves only the pointer
    EXPECT_EQ(in.PointerPosition(), Vec2(200, 1336));
    EXPECT_FALSE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)));
    // A return of false means the event was not used. SDL can report a finger as a mouse too;
    // taking both would show one finger as two touches.
    EXPECT_FALSE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(sdl.HandleEvent(MouseMotion(9, 9, SDL_TOUCH_MOUSEID)));
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
    EXPECT_EQ(Trace(0, 1), (Strings{"Began 0,1536 d0,0"}));
    sdl.HandleEvent(MouseMotion(10, 20));
    EXPECT_EQ(Trace(0, 1), (Strings{"Moved 20,1496 d20,-40"}));
    // The scale changes in the middle of a touch. At full size the point (20, 40) is the same
    // screen position as (10, 20) was at half size, so the touch ends with delta 0.
    sdl.HandleEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 2048, 1536));
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 20, 40));
    EXPECT_EQ(Trace(0, 2), (Strings{"Ended 20,1496 d0,0", "-"}));
}

TEST_F(SdlInputTest, FingersGetTheLowestFreeIdFromOne) {
    // The opposite case: a touch that SDL made up from the mouse, which already counts as finger
    // 0.
    EXPECT_FALSE(sdl.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 501, 0.25f, 0.0f));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f));
    w.Step();
    // Parts of the window become screen pixels: 0.25 * 2048 = 512, and the top edge is y = 1536.
    // The ids begin at 1, leaving 0 to the mouse.
    EXPECT_EQ(Describe(in.FindTouch(1)), "Began 512,1536 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(2)), "Began 1024,768 d0,0");
    sdl.HandleEvent(Finger(SDL_FINGERUP, 501, 0.25f, 0.25f));
    sdl.HandleEvent(Finger(SDL_FINGERMOTION, 502, 0.5f, 0.25f));
    EXPECT_FALSE(sdl.HandleEvent(Finger(SDL_FINGERUP, 999, 0.1f, 0.1f)));  // never seen down
    w.Step();
    // A quarter down from the top is 1536 - 384 = 1152. The up's own position is used for the last
    // delta.
    EXPECT_EQ(Describe(in.FindTouch(1)), "Ended 512,1152 d0,-384");
    EXPECT_EQ(Describe(in.FindTouch(2)), "Moved 1024,1152 d0,384");
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 503, 0.0f, 1.0f));
    EXPECT_EQ(sdl.FingerIdOf(7, 503), 1);  // freed by 501's up
    // -1 means that this SDL finger has no touch at the moment.
    EXPECT_EQ(sdl.FingerIdOf(7, 501), -1);
}

TEST_F(SdlInputTest, FingerPositionsThatAreNotFiniteAreDroppedButUpsStillEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The event counts as handled, yet no touch starts and no id is taken, so finger 41 below gets
    // id 1.
    EXPECT_TRUE(sdl.HandleEvent(Finger(SDL_FINGERDOWN, 40, nan, 0.5f)));
    EXPECT_EQ(sdl.FingerIdOf(7, 40), -1);
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 41, 0.5f, 0.5f));
    w.Step();
    sdl.HandleEvent(Finger(SDL_FINGERMOTION, 41, 0.5f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Trace(1, 1), (Strings{"Stationary 1024,768 d0,0"}));
    // The up still ends the touch at its last good position and frees the id; otherwise the finger
    // would stay down.
    sdl.HandleEvent(Finger(SDL_FINGERUP, 41, nan, nan));
    EXPECT_EQ(Trace(1, 2), (Strings{"Ended 1024,768 d0,0", "-"}));
    EXPECT_EQ(sdl.FingerIdOf(7, 41), -1);
}

TEST_F(SdlInputTest, RepeatedFingerDownEndsTheOldTouchFirst) {
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f));
    w.Step();
    // The same SDL finger keeps its id 1, so the old touch must end before the new one can show,
    // one frame later.
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 40, 0.0f, 0.0f));
    EXPECT_EQ(Trace(1, 2), (Strings{"Ended 1024,768 d0,0", "Began 0,1536 d0,0"}));
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
    w.Step();
    // The mouse follows the same rule as a finger when a button-up went missing.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 1024, 768));
    EXPECT_EQ(Trace(0, 2), (Strings{"Ended 0,1536 d0,0", "Began 1024,768 d0,0"}));
}

TEST_F(SdlInputTest, FocusLossEndsEveryTouchAndLateUpsAreIgnored) {
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f));
    w.Step();
    EXPECT_TRUE(sdl.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
    w.Step();
    EXPECT_TRUE(in.FocusLost());
    // Window y 100 counts from the top, so the touch ends at 1536 - 100 = 1436.
    EXPECT_EQ(Describe(in.FindTouch(0)), "Ended 100,1436 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(1)), "Ended 1024,768 d0,0");
    // The focus loss also forgot which SDL finger had which id, so this up matches nothing and is
    // refused.
    EXPECT_FALSE(sdl.HandleEvent(Finger(SDL_FINGERUP, 40, 0.5f, 0.5f)));
    sdl.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    w.Step();
    EXPECT_TRUE(in.FocusGained());
    EXPECT_TRUE(in.Touches().empty());
}

TEST_F(SdlInputTest, TouchesWhoseFingerVanishedEnd) {
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f));
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 41, 0.25f, 0.5f));
    w.Step();
    // Catches touches whose up never arrived. The function tells whether a finger is still down,
    // the last argument whether the mouse button is. Finger 40 is gone, so id 1 ends; the mouse
    // and finger 41 go on.
    sdl.EndVanishedTouches([](SDL_TouchID, SDL_FingerID f) { return f == 41; }, true);
    w.Step();
    EXPECT_EQ(Describe(in.FindTouch(0)), "Stationary 0,1536 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(1)), "Ended 1024,768 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(2)), "Stationary 512,768 d0,0");
    EXPECT_EQ(sdl.FingerIdOf(7, 40), -1);
    // Now every finger counts as still down and the mouse alone is let go: touch 0 ends and touch
    // 2 stays.
    sdl.EndVanishedTouches([](SDL_TouchID, SDL_FingerID) { return true; }, false);  // the mouse button is up
    w.Step();
    EXPECT_EQ(Describe(in.FindTouch(0)), "Ended 0,1536 d0,0");
    EXPECT_EQ(Describe(in.FindTouch(2)), "Stationary 512,768 d0,0");
}

TEST_F(SdlInputTest, KeysFromKeyEvents) {
    EXPECT_TRUE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE)));
    // The repeat is taken as handled, although it changes nothing for a key already down.
    EXPECT_TRUE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1)));
    EXPECT_TRUE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT)));
    // A key the game has no use for is refused and left to others.
    EXPECT_FALSE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a)));
    w.Step();
    EXPECT_TRUE(in.KeyPressed(Key::Space) && in.KeyHeld(Key::Left));
    sdl.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    w.Step();
    EXPECT_TRUE(in.KeyReleased(Key::Space));
    EXPECT_FALSE(in.KeyHeld(Key::Space));
    EXPECT_TRUE(in.KeyHeld(Key::Left));
}

}  // namespace
