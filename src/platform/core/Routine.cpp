/*
 * Runs coroutines as tasks that the scheduler resumes frame by frame. Start takes the frame out of
 * a Routine, puts it on a RoutineTask and runs it to its first wait. Each awaitable writes its
 * wait into the task, and ResumeUpdate or ResumeEndOfFrame resumes the task once that wait is met.
 * A nested routine is pushed on the task's stack, and its final awaiter pops it and hands control
 * back to the parent.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

namespace {
// Slack for rounding: a wait due at 2.5 is met at 2.4999995 instead of costing another frame.
constexpr double kTimeEpsilon = 1e-6;

// The task pointer is null until Start or ChildAwaiter sets it, which happens before the coroutine
// body first runs.
RoutineTask& TaskOf(std::coroutine_handle<Routine::promise_type> h) { return *h.promise().task; }
}  // namespace

// ---- Routine ------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Called while the exception is being handled, so the rethrow recovers its type. The coroutine
// then reaches its final awaiter, which sees `stopped` and does not return to the parent.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
    // The whole routine ends: an error in a nested step ends its callers too.
    if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Task and parent are copied out first, because destroying the frame frees the promise that
    // holds them.
    RoutineTask* task = h.promise().task;
    Handle parent = h.promise().parent;
    if (task && !task->stack.empty() && task->stack.back() == h) {
        task->stack.pop_back();
        h.destroy();  // safe: the frame is suspended at its final point and nothing of it runs after
        if (parent && !task->stopped) return parent;
        if (!parent) task->finished = true;
    }
    // Resuming nothing sends control back to the resume() call in RoutineScheduler::Resume.
    return std::noop_coroutine();
}

// The task's stack owns the child from here on. Returning the child's handle starts it directly,
// within the same Resume call.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    child.promise().task = task;
    child.promise().parent = parent;
    task->stack.push_back(child);
    task->wait = WaitKind::None;
    if (task->stopped) return std::noop_coroutine();  // stopped while running: go no further
    return child;
}

// ---- Tasks and handles --------------------------------------------------------------------------

void RoutineTask::DestroyFrames() {
    // Innermost first: an outer frame owns nothing of an inner one, but inner frames refer to
    // their parents.
    while (!stack.empty()) {
        // Popped before it is destroyed, so a destructor in the frame that stops this same task
        // cannot reach the handle again.
        Routine::Handle h = stack.back();
        stack.pop_back();
        h.destroy();
    }
}

RoutineTask::~RoutineTask() { DestroyFrames(); }

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->stopped && !t->finished;
}

// A routine may stop itself. Its frame is then still executing, so only the flag is set and Resume
// destroys the frames once control is back.
void RoutineHandle::Stop() {
    if (auto t = task_.lock()) {
        t->stopped = true;
        if (!t->running) t->DestroyFrames();
    }
}

// ---- Awaitables ---------------------------------------------------------------------------------

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineTask& t = TaskOf(h);
    t.wait = WaitKind::NextFrame;
    t.readyFrame = World::Current().time().frameCount + 1;
}

// Seconds(0.5f) begun at time 2.0 is due at 2.5. The frame test applies as well, so Seconds(0)
// still waits for the next frame.
void Seconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineTask& t = TaskOf(h);
    const Time& time = World::Current().time();
    t.wait = WaitKind::Seconds;
    t.readyFrame = time.frameCount + 1;
    t.resumeAt = time.time + seconds;
}

// The current frame is ready already, so a wait begun before this frame's end-of-frame pass ends
// in that pass.
void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineTask& t = TaskOf(h);
    t.wait = WaitKind::EndOfFrame;
    t.readyFrame = World::Current().time().frameCount;
}

// The condition moves into the task so that the scheduler can test it without resuming the
// coroutine.
void Until::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask& t = TaskOf(h);
    t.wait = WaitKind::Until;
    t.readyFrame = World::Current().time().frameCount + 1;
    t.condition = std::move(condition);
}

void While::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask& t = TaskOf(h);
    t.wait = WaitKind::While;
    t.readyFrame = World::Current().time().frameCount + 1;
    t.condition = std::move(condition);
}

// ---- Scheduler ----------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(nullptr); }

RoutineScheduler& RoutineScheduler::Current() { return World::Current().routines(); }

// An empty Routine gives an empty handle. The task is linked to the promise and listed before
// Resume, since the body may wait, nest or stop itself during that first run.
RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto task = std::make_shared<RoutineTask>();
    task->owner = owner;
    h.promise().task = task.get();
    task->stack.push_back(h);
    tasks_.push_back(task);
    Resume(*task);
    dirty_ = dirty_ || task->finished || task->stopped;
    return RoutineHandle(task);
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (task.stopped || task.finished || task.stack.empty()) return;
    task.wait = WaitKind::None;
    // Drops the old condition with its captures before the routine goes on.
    task.condition = nullptr;
    task.running = true;
    task.stack.back().resume();
    task.running = false;
    // Covers a routine that ended as well as one stopped or failed during the run, whose outer
    // frames are still on the stack.
    if (task.stopped || task.finished) {
        task.DestroyFrames();
        dirty_ = true;
    }
}

void RoutineScheduler::ResumeUpdate(uint64_t frame, double time) {
    // A resumed routine may start others, which can reallocate tasks_. Hence the index instead of
    // an iterator, and the count taken beforehand: new tasks wait for the next pass.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->stopped || t->finished || frame < t->readyFrame) continue;
        bool go = false;
        switch (t->wait) {
            case WaitKind::NextFrame: go = true; break;
            case WaitKind::Seconds: go = time + kTimeEpsilon >= t->resumeAt; break;
            case WaitKind::Until:
                // A condition that throws a std::exception ends its own routine, and the loop goes
                // on to the others.
                try { go = t->condition(); } catch (const std::exception& e) { Log::Error(e.what()); t->stopped = true; }
                break;
            case WaitKind::While:
                try { go = !t->condition(); } catch (const std::exception& e) { Log::Error(e.what()); t->stopped = true; }
                break;
            // EndOfFrame waits are left to ResumeEndOfFrame.
            default: break;
        }
        // Keep the task alive while it runs: it may stop routines, which compacts nothing here.
        if (go) {
            auto keep = tasks_[i];
            Resume(*keep);
        }
        if (t->stopped) dirty_ = true;
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->stopped || t->finished || t->wait != WaitKind::EndOfFrame || frame < t->readyFrame) continue;
        auto keep = tasks_[i];
        Resume(*keep);
    }
    Compact();
}

// A null owner means every task. With an owner, the entries stay listed until a later Compact, so
// a pass under way keeps its indexes.
void RoutineScheduler::StopAll(Behaviour* owner) {
    if (owner && !owner->startedRoutine_) return;  // nothing of its to look for
    for (auto& t : tasks_) {
        if (owner && t->owner != owner) continue;
        t->stopped = true;
        if (!t->running) t->DestroyFrames();
        dirty_ = true;
    }
    if (!owner) {
        // Frames still running are left to their Resume; everything else goes now.
        std::erase_if(tasks_, [](const auto& t) { return !t->running; });
    }
}

// Called after a pass has finished its loop, because erasing moves later tasks to lower indexes.
void RoutineScheduler::Compact() {
    if (!dirty_) return;
    std::erase_if(tasks_, [](const auto& t) { return (t->stopped || t->finished) && !t->running; });
    dirty_ = false;
}

}  // namespace Zelvo::Platform
