/*
 * Runs delayed tasks on one background thread, taking them from a map sorted by due time. The
 * static Worker calls go to a single process-wide Pool, whose mutex guards the queue and the flags
 * shared by its loop, Clear and WaitIdle. cv_ tells the loop to look at the queue again; idle_
 * tells waiting callers that a task has ended or the queue is empty.
 */
#include "outside/common/Worker.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log/Log.h"
#include "outside/common/Dispatch.h"

namespace outside {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMaxDelaySeconds = 1e9;  // about 31 years

class Pool {
  public:
    // Queued tasks are dropped, but a running one is waited for, however long it takes.
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            tasks_.clear();
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Add(double seconds, std::function<void()> fn) {
        // Delays come from settings files: clamp so the time point cannot overflow (NaN counts as 0).
        if (!(seconds > 0)) seconds = 0;
        if (seconds > kMaxDelaySeconds) seconds = kMaxDelaySeconds;
        auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            // The sequence number keeps keys unique and breaks ties: two tasks due at the same
            // instant, numbered 4 and 5, both stay queued and run in that order.
            tasks_.emplace(std::make_pair(due, ++seq_), std::move(fn));
            // The thread starts with the first task, so it is not joinable before that.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        // Wakes a worker sleeping towards a later task: if it waits for one due in 10 s and this
        // one is due in 1 s, it must pick its deadline again.
        cv_.notify_all();
    }

    int pending() {
        std::lock_guard lock(mutex_);
        // A running task has already left the map, so it is counted separately.
        return static_cast<int>(tasks_.size()) + (running_ ? 1 : 0);
    }

    bool WaitIdle(double timeout) {
        std::unique_lock lock(mutex_);
        // Called from inside a task this cannot succeed, because running_ stays true until that
        // task returns.
        return idle_.wait_for(lock, std::chrono::duration<double>(timeout),
                              [this] { return tasks_.empty() && !running_; });
    }

    // Drops what is queued and lets a running task finish: a task still running after a world reset
    // would call into what the reset is tearing down. What the finishing task queues is dropped too.
    void Clear() {
        {
            std::unique_lock lock(mutex_);
            tasks_.clear();
            // A task that calls Clear itself must not wait here: it would be waiting for its own
            // end.
            if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) {
                holding_ = true;  // the worker starts nothing new meanwhile
                idle_.wait_for(lock, std::chrono::seconds(5), [this] { return !running_; });
                holding_ = false;
            }
            tasks_.clear();
        }
        cv_.notify_all();
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (holding_) {
                cv_.wait(lock, [this] { return stop_ || !holding_; });
                continue;
            }
            if (tasks_.empty()) {
                idle_.notify_all();
                cv_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                continue;
            }
            auto it = tasks_.begin();
            if (it->first.first > Clock::now()) {
                // A copy: Clear() may free the node while we wait.
                const Clock::time_point due = it->first.first;
                // Any wake-up, early or on time, goes back to the loop's start, which checks the
                // flags and the first task afresh.
                cv_.wait_until(lock, due);
                continue;
            }
            std::function<void()> fn = std::move(it->second);
            tasks_.erase(it);
            running_ = true;
            // Unlocked while the task runs, so that it can queue more work or call Clear without
            // deadlock.
            lock.unlock();
            try {
                // An exception leaving the thread function would end the process.
                fn();
            } catch (...) {
                engine::Log::CurrentException("outside worker task");
            }
            lock.lock();
            running_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::map<std::pair<Clock::time_point, unsigned long long>, std::function<void()>> tasks_;
    unsigned long long seq_ = 0;
    bool running_ = false;
    bool holding_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void Worker::After(double seconds, std::function<void()> fn) { pool().Add(seconds, std::move(fn)); }

void Worker::Deliver(double seconds, bool onWorker, std::function<void()> fn) {
    if (onWorker) {
        pool().Add(seconds, std::move(fn));
    } else {
        // The worker only does the timing here. Once the task is handed to the main thread,
        // pending and Reset no longer cover it. The lambda is mutable so that fn can be moved out.
        pool().Add(seconds, [fn = std::move(fn)]() mutable { PostToMain(std::move(fn)); });
    }
}

int Worker::pending() { return pool().pending(); }

bool Worker::WaitIdle(double timeoutSeconds) { return pool().WaitIdle(timeoutSeconds); }

void Worker::Reset() { pool().Clear(); }

}  // namespace outside
