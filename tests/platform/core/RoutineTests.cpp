// Routines: when each wait resumes, nesting, stopping from outside and with the behaviour.

#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace Zelvo::Testing;

namespace {

// Its routines note what they reach and in which frame, so a test compares the whole timeline at
// once. Calling one of them merely makes the routine; the body starts when StartRoutine or a
// co_await runs it.
class Waiter : public Behaviour {
public:
    std::vector<std::pair<std::string, uint64_t>> marks;  // what happened in which frame
    bool flag = false;

    void Mark(const std::string& m) { marks.emplace_back(m, GameTime().frameCount); }

    Routine Frames() {
        Mark("start");
        co_await NextFrame();
        Mark("next");
        co_await NextFrame();
        Mark("next2");
    }
    Routine Wait(float s) {
        Mark("start");
        co_await Seconds(s);
        Mark("seconds");
    }
    Routine EndFrame() {
        co_await EndOfFrame();
        Mark("end");
    }
    Routine UntilFlag() {
        // The condition reads the member through this, so it sees changes a test makes between
        // frames.
        co_await Until([this] { return flag; });
        Mark("until");
        co_await While([this] { return flag; });
        Mark("while");
    }
    // The label is taken by value because the routine outlives the call: a reference to a
    // temporary string would dangle after the first wait.
    Routine Inner(std::string label) {
        Mark(label + ".in");
        co_await NextFrame();
        Mark(label + ".out");
    }
    Routine Outer() {
        co_await Inner("a");  // a temporary routine in the co_await expression
        Routine named = Inner("b");
        co_await named;
        Mark("outer.done");
    }
    Routine Forever() {
        // Has no end of its own; it runs until its handle, its behaviour or its object stops it.
        for (;;) {
            Mark("tick");
            co_await NextFrame();
        }
    }
    Routine Throws() {
        // Waits first, so that the error is raised while the world steps and not inside
        // StartRoutine.
        co_await NextFrame();
        throw GameError("boom");
    }
};
ZELVO_REGISTER(Waiter)

using Marks = std::vector<std::pair<std::string, uint64_t>>;

Waiter& MakeWaiter(TestWorld& w) {
    w.Step();  // frame 1, so frame numbers below read plainly
    return *w.Create("W").AddComponent<Waiter>();
}

}  // namespace

TEST(Routines, NextFrameResumesOncePerFrame) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    // StartRoutine runs the body up to its first wait at once, hence "start" in frame 1.
    r.StartRoutine(r.Frames());
    w.Step(3);
    EXPECT_EQ(r.marks, (Marks{{"start", 1}, {"next", 2}, {"next2", 3}}));
}

TEST(Routines, SecondsLandOnTheFirstFrameAtOrPastTheTime) {
    struct Case { float seconds; uint64_t frame; };
    // 60 frames a second from frame 1 (time 1/60).
    for (Case c : {Case{0.0f, 2}, Case{0.5f, 31}, Case{1.0f / 60.0f, 2}, Case{0.02f, 3}}) {
        TestWorld w;
        auto& r = MakeWaiter(w);
        r.StartRoutine(r.Wait(c.seconds));
        w.Step(40);
        ASSERT_EQ(r.marks.size(), 2u) << c.seconds;
        EXPECT_EQ(r.marks[1].second, c.frame) << c.seconds;
    }
}

TEST(Routines, EndOfFrameResumesInTheSameFrameAfterUpdates) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    r.StartRoutine(r.EndFrame());
    w.Step();
    // Started between frames 1 and 2, so the end it waits for is that of frame 2.
    EXPECT_EQ(r.marks, (Marks{{"end", 2}}));
}

TEST(Routines, UntilAndWhileWaitForTheirConditions) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    r.flag = true;  // already true: still resumes in the next frame, not at once
    r.StartRoutine(r.UntilFlag());
    EXPECT_TRUE(r.marks.empty());
    w.Step();
    EXPECT_EQ(r.marks, (Marks{{"until", 2}}));
    // The flag stays true through frames 3 and 4, so While holds; cleared after that, it lets go
    // in frame 5.
    w.Step(2);
    EXPECT_EQ(r.marks.size(), 1u);
    r.flag = false;
    w.Step();
    EXPECT_EQ(r.marks.back(), (std::pair<std::string, uint64_t>{"while", 5}));
}

TEST(Routines, NestedRoutinesRunToTheirEndBeforeTheCaller) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    r.StartRoutine(r.Outer());
    w.Step(3);
    // No frame is lost between levels: when the first inner routine ends in frame 2, the caller
    // goes on in the same frame and starts the second.
    EXPECT_EQ(r.marks, (Marks{{"a.in", 1}, {"a.out", 2}, {"b.in", 2}, {"b.out", 3}, {"outer.done", 3}}));
}

TEST(Routines, StopFromOutsideDropsRemainingSteps) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    RoutineHandle h = r.StartRoutine(r.Forever());
    w.Step(2);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    w.Step(2);
    // One tick at the start and one in each of the two frames before Stop.
    EXPECT_EQ(r.marks.size(), 3u);
}

TEST(Routines, DisablingOrDeactivatingStopsThem) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    RoutineHandle a = r.StartRoutine(r.Forever());
    r.setEnabled(false);
    EXPECT_FALSE(a.IsRunning());
    // Enabling again does not bring the stopped routine back; a new one has to be started.
    r.setEnabled(true);
    RoutineHandle b = r.StartRoutine(r.Forever());
    r.sceneObject().SetActive(false);
    EXPECT_FALSE(b.IsRunning());
    w.Step(2);
    EXPECT_EQ(r.marks.size(), 2u);  // the two starts, nothing after
}

TEST(Routines, CannotStartOnAnInactiveBehaviour) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    r.setEnabled(false);
    // The refused routine does not run even its first line, and the handle that comes back is
    // already stopped.
    RoutineHandle h = r.StartRoutine(r.Frames());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(r.marks.empty());
    EXPECT_FALSE(w.log.Problems().empty());
}

TEST(Routines, DestroyingTheObjectStopsThem) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    RoutineHandle h = r.StartRoutine(r.Forever());
    w.world.Destroy(r.sceneObject());
    // Stopped at once, although the object itself stays until the end of the frame. After the Step
    // r must not be used any more, so marks are not read.
    EXPECT_FALSE(h.IsRunning());
    w.Step(2);
}

TEST(Routines, AnErrorEndsTheRoutineAndIsLogged) {
    TestWorld w;
    auto& r = MakeWaiter(w);
    RoutineHandle h = r.StartRoutine(r.Throws());
    // The error stays inside the routine: Step returns normally and the message goes to the log.
    w.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(w.log.Has(LogLevel::Error, "boom"));
}
