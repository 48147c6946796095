#pragma once
// How the stand-ins meet the engine's frame: delivery on the main thread at the
// next frame start, a per-frame tick in unscaled time, and a reset for tests.

#include <functional>

namespace outside {

// Runs fn on the main thread at the next frame start (thread-safe).
void PostToMain(std::function<void()> fn);
// True on the thread that runs the frames (the first thread that used the
// stand-ins until a frame ran).
bool IsMainThread();

// Per-frame work of the stand-ins (ad timers, notification delivery, video),
// called once each frame with the unscaled frame time.
class Frame {
  public:
    static int AddTicker(std::function<void(double unscaledDt)> fn);
    static void RemoveTicker(int id);
    // Runs every ticker once. The engine hook calls this; tests without an
    // engine loop may call it directly.
    static void Tick(double unscaledDt);
    // Unscaled seconds accumulated by Tick since start or reset.
    static double now();
};

// Registers state to clear between tests; ResetAll runs every reset (newest first).
void RegisterReset(std::function<void()> fn);
void ResetAll();
// Runs fn at the start of every engine world (hook overlays and the like there).
void RegisterInit(std::function<void()> fn);

}  // namespace outside
