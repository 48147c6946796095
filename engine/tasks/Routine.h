#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Blink(SpriteRenderer* s) {
//       for (int i = 0; i < 3; ++i) {
//           co_await engine::WaitSeconds(0.5f);
//           ...
//       }
//   }
//   behaviour->StartRoutine(Blink(s));
//
// Semantics (docs/engine.md, "Routines"):
// - The first step runs at once, inside StartRoutine, up to the first co_await.
// - NextFrame: resumes in the Tasks phase of the next frame.
// - WaitSeconds(s): scaled time; resumes in the first Tasks phase of a later
//   frame whose Time::time is at least s past the await. Never while the time
//   scale stays 0.
// - WaitRealtime(s): the same on real time (unscaled).
// - EndOfFrame: resumes in the EndOfFrame phase of this frame (of the next when
//   awaited inside EndOfFrame).
// - NextFixedStep: resumes right after the next fixed step (after physics);
//   none run while the time scale is 0.
// - WaitUntil(pred) / WaitWhile(pred): when already satisfied at the await the
//   routine goes on at once; otherwise pred is checked in every later Tasks phase.
// - co_await another Routine: runs it as a nested step at once; the outer one
//   goes on as soon as the inner one ends (in the same step). An exception
//   escaping the inner one is rethrown at the co_await.
// - co_await a TaskHandle: waits until that task is no longer running (checked
//   in each Tasks phase; at once when it already is not).
// - Tasks hosted by a Behaviour die with it (destroy, or its object becoming
//   inactive in hierarchy). A task may stop itself or its host from inside.
// - An exception escaping a task ends it and is logged.
// Routines waiting in the same phase resume in the order they were started.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Object;
class Routine;

namespace detail {
struct TaskState;

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedStep, Until, While, Task };

struct RoutinePromise;
}  // namespace detail

class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}
    // Not finished, stopped, failed or killed with its host.
    bool running() const;
    bool finished() const { return !running(); }
    // True when it ended by an exception.
    bool failed() const;
    void Stop();
    bool valid() const { return state_ != nullptr; }
    explicit operator bool() const { return running(); }
    const std::shared_ptr<detail::TaskState>& state() const { return state_; }
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state_ == b.state_; }

    // co_await handle: waits until it no longer runs.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const;
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<detail::TaskState> state_;
};

namespace detail {

struct RoutinePromise {
    TaskState* task = nullptr;             // the task this coroutine runs in
    std::coroutine_handle<> continuation;  // the awaiting outer routine, if nested
    std::exception_ptr exception;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
            auto c = h.promise().continuation;
            return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
};

// Records what the current step waits for on its task.
void SetWait(TaskState* task, std::coroutine_handle<> resumeAt, WaitKind kind, double amount,
             std::function<bool()> predicate, std::shared_ptr<TaskState> other);

}  // namespace detail

// The coroutine type of a routine. Move-only; start it with StartRoutine or
// Tasks::Start, or co_await it from another routine.
class Routine {
  public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // co_await routine: nested step.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> outer) noexcept {
        h_.promise().continuation = outer;
        h_.promise().task = outer.promise().task;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
    }

  private:
    Handle h_;
};

inline Routine detail::RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

namespace detail {
template <WaitKind K>
struct SimpleWait {
    double amount = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
        SetWait(h.promise().task, h, K, amount, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::SimpleWait<detail::WaitKind::NextFrame> {};
struct EndOfFrame : detail::SimpleWait<detail::WaitKind::EndOfFrame> {};
struct NextFixedStep : detail::SimpleWait<detail::WaitKind::FixedStep> {};
struct WaitSeconds : detail::SimpleWait<detail::WaitKind::Seconds> {
    explicit WaitSeconds(double seconds) { amount = seconds; }
};
struct WaitRealtime : detail::SimpleWait<detail::WaitKind::Realtime> {
    explicit WaitRealtime(double seconds) { amount = seconds; }
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : pred(std::move(predicate)) {}
    bool await_ready() const { return pred && pred(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::Until, 0.0, pred, nullptr);
    }
    void await_resume() const noexcept {}
    std::function<bool()> pred;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : pred(std::move(predicate)) {}
    bool await_ready() const { return !pred || !pred(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
        detail::SetWait(h.promise().task, h, detail::WaitKind::While, 0.0, pred, nullptr);
    }
    void await_resume() const noexcept {}
    std::function<bool()> pred;
};

// The scheduler of routines.
class Tasks {
  public:
    // Starts a routine hosted by host (a Behaviour or any Object; null: hosted by
    // the world until Shutdown). The first step runs at once.
    static TaskHandle Start(Routine routine, Object* host = nullptr);
    static void Stop(const TaskHandle& handle);
    static void StopAll(const Object* host);
    static std::size_t runningCount();
    static std::size_t runningCount(const Object* host);

    // --- Driven by the engine (registered as a subsystem).
    static void RunPhase(detail::WaitKind phaseKind);
    static void Reset();
};

}  // namespace engine
