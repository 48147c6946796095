#pragma once
// One background thread for the stand-ins' delayed callbacks: what a plug-in or
// SDK would do on its own thread. Tasks run in due order; Reset drops pending ones
// and waits for a running one to finish (at most 5 s).

#include <functional>

namespace outside {

class Worker {
  public:
    // Runs fn on the worker thread after the given real-time delay (seconds).
    static void After(double seconds, std::function<void()> fn);
    // Runs fn either on the worker thread (onWorker) or on the main thread at the
    // next frame start, after the delay in both cases.
    static void Deliver(double seconds, bool onWorker, std::function<void()> fn);
    // Number of tasks queued or running.
    static int pending();
    // Blocks until no task is queued or running (or the timeout passes); true when idle.
    static bool WaitIdle(double timeoutSeconds = 5.0);
    static void Reset();
};

}  // namespace outside
