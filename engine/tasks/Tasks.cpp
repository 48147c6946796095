/*
 * Runs coroutine routines cooperatively: a started routine executes until it awaits, SetWait
 * records what it waits for, and RunPhase resumes it once Ready finds that wait over. All tasks
 * share one process-wide scheduler list that has no locking, so the calls belong on one thread.
 * Finished tasks stay in the list, marked as not running, until Compact or Reset takes them out,
 * which keeps indices steady while routine code starts and stops other tasks.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/object/World.h"
#include "engine/tasks/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {

// Shared by the scheduler's list, the handles and any task waiting on this one, so running and
// failed stay readable after the coroutine frame is destroyed.
struct TaskState {
    Routine::Handle root;
    std::coroutine_handle<> resumeAt;
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int issuedFrame = 0;
    long issuedFixedStep = 0;
    bool issuedInEndOfFrame = false;
    std::function<bool()> predicate;
    std::shared_ptr<TaskState> other;
    // Not owned and dereferenced when the task ends, so a host's tasks must be finished before the
    // host is destroyed.
    const Object* host = nullptr;
    bool running = true;
    bool failed = false;
    // True while the coroutine is on the call stack. Its frame must not be destroyed then, so a
    // stop only sets stopRequested and Resume carries it out.
    bool executing = false;
    bool stopRequested = false;
};

namespace {

struct Scheduler {
    std::vector<std::shared_ptr<TaskState>> tasks;
    long fixedStepCounter = 0;
    int running = 0;
    bool dirty = false;
};

Scheduler& Sch() {
    static Scheduler s;
    return s;
}

void AdjustHostCount(TaskState& t, int delta) {
    if (!t.host) return;
    if (auto* c = dynamic_cast<Component*>(const_cast<Object*>(t.host)))
        ComponentAccess::routineCount(c) += delta;
}

// Clears running before anything else: destroying the frame runs the destructors of the routine's
// locals, and a stop issued from one of them then returns at the first check instead of destroying
// the frame twice.
void FinishTask(TaskState& t) {
    if (!t.running) return;
    t.running = false;
    --Sch().running;
    Sch().dirty = true;
    AdjustHostCount(t, -1);
    t.predicate = nullptr;
    t.other.reset();
    if (t.root) {
        Routine::Handle h = t.root;
        t.root = {};
        h.destroy();
    }
}

std::string HostLabel(const TaskState& t) {
    if (!t.host) return "a routine";
    if (auto* c = dynamic_cast<const Component*>(t.host))
        return "a routine of " + c->typeName() + " on \"" + c->name() + "\"";
    return "a routine of \"" + t.host->name() + "\"";
}

void Resume(const std::shared_ptr<TaskState>& task) {
    TaskState& t = *task;
    if (!t.running || !t.resumeAt) return;
    // The old wait is cleared before resuming because the next await writes a new one into the
    // same fields. An empty resumeAt afterwards therefore means that no new wait was recorded.
    std::coroutine_handle<> h = t.resumeAt;
    t.resumeAt = {};
    t.kind = WaitKind::None;
    t.predicate = nullptr;
    t.other.reset();
    t.executing = true;
    try {
        h.resume();
    } catch (...) {
        // Coroutine bodies catch into the promise; this is a safety net.
        t.failed = true;
        Log::CurrentException(HostLabel(t));
    }
    t.executing = false;
    if (!t.running) return;
    if (t.stopRequested) {
        FinishTask(t);
        return;
    }
    if (t.root && t.root.done()) {
        if (t.root.promise().exception) {
            t.failed = true;
            try {
                // Rethrown only to make it the current exception, which is what the log call
                // reads.
                std::rethrow_exception(t.root.promise().exception);
            } catch (...) {
                Log::CurrentException(HostLabel(t));
            }
        }
        FinishTask(t);
        return;
    }
    if (!t.resumeAt) {
        // Suspended without a wait (an awaitable of another kind): end it.
        Log::Error(HostLabel(t) + " awaited something that is not a routine wait; it was stopped");
        FinishTask(t);
    }
}

// Tells whether a wait ends in this phase. The frame comparisons make a wait last at least until
// the next frame: one issued in frame 10 with zero seconds resumes in frame 11.
bool Ready(TaskState& t, WaitKind phase) {
    int frame = Time::frameCount();
    switch (t.kind) {
        case WaitKind::NextFrame:
            return phase == WaitKind::NextFrame && frame > t.issuedFrame;
        case WaitKind::Seconds:
            return phase == WaitKind::NextFrame && frame > t.issuedFrame && Time::timeAsDouble() >= t.until;
        case WaitKind::Realtime:
            return phase == WaitKind::NextFrame && frame > t.issuedFrame &&
                   Time::realtimeSinceStartupAsDouble() >= t.until;
        case WaitKind::EndOfFrame:
            // Issued earlier in frame 10, this ends with frame 10; issued during that frame's own
            // end phase, it holds until the end of frame 11.
            return phase == WaitKind::EndOfFrame && (t.issuedFrame < frame || !t.issuedInEndOfFrame);
        case WaitKind::FixedStep:
            // RunPhase raises the counter before scanning, so a wait issued during step 7 is ready
            // in step 8.
            return phase == WaitKind::FixedStep && Sch().fixedStepCounter > t.issuedFixedStep;
        case WaitKind::Until:
        case WaitKind::While: {
            if (phase != WaitKind::NextFrame || frame <= t.issuedFrame) return false;
            // The predicate is caller code and may throw; RunPhase catches that and ends the task
            // as failed.
            bool v = t.predicate ? t.predicate() : true;
            return t.kind == WaitKind::Until ? v : !v;
        }
        case WaitKind::Task:
            // There is no frame check here, so a waiter placed later in the list than the task it
            // awaits can go on in the same pass.
            return phase == WaitKind::NextFrame && (!t.other || !t.other->running);
        case WaitKind::None:
            return false;
    }
    return false;
}

void Compact() {
    Scheduler& s = Sch();
    if (!s.dirty) return;
    std::erase_if(s.tasks, [](const std::shared_ptr<TaskState>& t) { return !t->running; });
    s.dirty = false;
}

}  // namespace

// Stamps the wait with the current frame and fixed step, which Ready compares against. For timed
// waits the amount becomes an absolute deadline: 0.5 s issued at time 2.0 ends at 2.5.
void SetWait(TaskState* task, std::coroutine_handle<> resumeAt, WaitKind kind, double amount,
             std::function<bool()> predicate, std::shared_ptr<TaskState> other) {
    if (!task) return;
    task->resumeAt = resumeAt;
    task->kind = kind;
    task->issuedFrame = Time::frameCount();
    task->issuedFixedStep = Sch().fixedStepCounter;
    task->issuedInEndOfFrame = Engine::inFrame() && Engine::currentPhase() == FramePhase::EndOfFrame;
    task->predicate = std::move(predicate);
    task->other = std::move(other);
    if (kind == WaitKind::Seconds) task->until = Time::timeAsDouble() + amount;
    if (kind == WaitKind::Realtime) task->until = Time::realtimeSinceStartupAsDouble() + amount;
}

}  // namespace detail

using detail::TaskState;
using detail::WaitKind;

bool TaskHandle::running() const { return state_ && state_->running; }
bool TaskHandle::failed() const { return state_ && state_->failed; }
void TaskHandle::Stop() { Tasks::Stop(*this); }

void TaskHandle::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
    detail::SetWait(h.promise().task, h, WaitKind::Task, 0.0, nullptr, state_);
}

TaskHandle Tasks::Start(Routine routine, Object* host) {
    Routine::Handle h = routine.release();
    if (!h) return TaskHandle();
    auto task = std::make_shared<TaskState>();
    task->root = h;
    task->host = host;
    task->resumeAt = h;
    h.promise().task = task.get();
    auto& s = detail::Sch();
    s.tasks.push_back(task);
    ++s.running;
    detail::AdjustHostCount(*task, +1);
    // Runs the routine up to its first wait before returning, so the handle may already report a
    // finished task.
    detail::Resume(task);
    return TaskHandle(task);
}

void Tasks::Stop(const TaskHandle& handle) {
    auto& st = handle.state();
    if (!st || !st->running) return;
    if (st->executing) {
        st->stopRequested = true;
        return;
    }
    detail::FinishTask(*st);
}

void Tasks::StopAll(const Object* host) {
    if (!host) return;
    auto& s = detail::Sch();
    // Indexed, with the size read again each time and the pointer copied, because destroying a
    // frame can run code that starts tasks and reallocates the list.
    for (std::size_t i = 0; i < s.tasks.size(); ++i) {
        auto t = s.tasks[i];
        if (!t->running || t->host != host) continue;
        if (t->executing)
            t->stopRequested = true;
        else
            detail::FinishTask(*t);
    }
}

std::size_t Tasks::runningCount() { return static_cast<std::size_t>(detail::Sch().running); }

// Leaves out tasks with a pending stop, which the total above still counts. A null host counts the
// tasks that have none.
std::size_t Tasks::runningCount(const Object* host) {
    std::size_t n = 0;
    for (auto& t : detail::Sch().tasks)
        if (t->running && !t->stopRequested && t->host == host) ++n;
    return n;
}

void Tasks::RunPhase(WaitKind phase) {
    auto& s = detail::Sch();
    if (phase == WaitKind::FixedStep) ++s.fixedStepCounter;
    if (s.running == 0) {
        detail::Compact();
        return;
    }
    // The size is fixed up front so that tasks started during this pass are first examined in a
    // later one.
    std::size_t n = s.tasks.size();
    for (std::size_t i = 0; i < n && i < s.tasks.size(); ++i) {
        std::shared_ptr<TaskState> t = s.tasks[i];
        if (!t->running || t->executing) continue;
        bool ready = false;
        try {
            ready = detail::Ready(*t, phase);
        } catch (...) {
            t->failed = true;
            Log::CurrentException(detail::HostLabel(*t) + " (wait condition)");
            detail::FinishTask(*t);
            continue;
        }
        if (ready) detail::Resume(t);
    }
    detail::Compact();
}

void Tasks::Reset() {
    auto& s = detail::Sch();
    // Moved to a local list so that code run by the destroyed frames cannot change the list being
    // walked.
    auto tasks = std::move(s.tasks);
    s.tasks.clear();
    for (auto& t : tasks) {
        if (t->running) {
            t->running = false;
            if (t->root) {
                auto h = t->root;
                t->root = {};
                h.destroy();
            }
        }
    }
    s.running = 0;
    s.fixedStepCounter = 0;
    s.dirty = false;
}

}  // namespace engine
