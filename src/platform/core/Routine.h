#pragma once
// Routines: step-wise tasks written as C++20 coroutines, owned by a behaviour and resumed by the
// frame loop.
//
//   Routine Door::Open() {
//       co_await Seconds(0.5f);
//       co_await Until([this] { return IsReady(); });
//       co_await Swing();          // a nested routine runs to its end before this one goes on
//   }
//
// A routine runs at once up to its first wait when it is started. Waits for a frame, for seconds
// of game time and for conditions resume after the every-frame steps; end-of-frame waits resume
// after the after-update steps. Conditions are first tested in the frame after the wait began.
// A routine stops when it is stopped from outside, when its behaviour is disabled, or when its
// object is deactivated or destroyed; a stopped routine runs no further steps.
//
// Compiler note (g++ 12): a lambda coroutine that captures dangles, and a temporary inside a
// co_await expression that is a brace-initialised aggregate, or a lambda capturing a value with a
// destructor by copy, is destroyed twice. Write routines as member or free functions taking their
// parameters by value, and name such temporaries before the co_await.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Zelvo::Platform {

class Behaviour;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    // Suspends the parent, runs the child to its end, then resumes the parent.
    struct ChildAwaiter {
        explicit ChildAwaiter(Handle child) : child(child) {}
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
        Handle child;
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Handle parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter(child.Release()); }
        ChildAwaiter await_transform(Routine& child) { return ChildAwaiter(child.Release()); }
        template <class A>
        A&& await_transform(A&& awaiter) { return static_cast<A&&>(awaiter); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.Release()) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, Seconds, EndOfFrame, Until, While };

// A routine being run: the stack of nested coroutines (the innermost last) and its wait.
struct RoutineTask {
    Behaviour* owner = nullptr;
    std::vector<Routine::Handle> stack;
    WaitKind wait = WaitKind::None;
    uint64_t readyFrame = 0;  // not resumed before this frame
    double resumeAt = 0.0;    // for Seconds: game time
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    ~RoutineTask();
    void DestroyFrames();
};

// A weak reference to a running routine, to stop it or ask whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<RoutineTask> task_;
};

// Awaitables. Each has a constructor (see the compiler note above).
struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct Seconds {
    explicit Seconds(float seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
    float seconds;
};

struct EndOfFrame {
    EndOfFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (after this one) in which the condition holds.
struct Until {
    explicit Until(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

// Resumes in the first frame (after this one) in which the condition no longer holds.
struct While {
    explicit While(std::function<bool()> condition) : condition(std::move(condition)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
    std::function<bool()> condition;
};

// Resumes and steps routines; one per world.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Behaviour* owner, Routine routine);
    // Resumes routines waiting for a frame, seconds or a condition.
    void ResumeUpdate(uint64_t frame, double time);
    void ResumeEndOfFrame(uint64_t frame);
    void StopAll(Behaviour* owner);
    size_t Count() const { return tasks_.size(); }

    static RoutineScheduler& Current();

private:
    void Resume(RoutineTask& task);
    void Compact();
    std::vector<std::shared_ptr<RoutineTask>> tasks_;
    bool dirty_ = false;
};

}  // namespace Zelvo::Platform
