#pragma once
// Clocks feed the frame loop its real (unscaled) time. The headless clock steps
// a fixed delta per frame and is driven by tests; the real clock reads the
// monotonic system clock (the window backend uses it).

#include <chrono>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Called once at the start of every frame: the unscaled seconds since the
    // previous frame (the first frame gets the nominal delta).
    virtual double BeginFrame() = 0;
    // Real seconds since the clock started (Time::realtimeSinceStartup).
    virtual double Now() const = 0;
    virtual void Restart() = 0;
};

class HeadlessClock final : public Clock {
  public:
    explicit HeadlessClock(double delta = 1.0 / 60.0) : delta_(delta) {}
    double BeginFrame() override {
        double d = delta_ + pending_;
        now_ += delta_;
        pending_ = 0.0;
        return d;
    }
    double Now() const override { return now_; }
    void Restart() override { now_ = 0.0, pending_ = 0.0; }

    double delta() const { return delta_; }
    void SetDelta(double seconds) { delta_ = seconds; }
    // Real time passing between frames (a stall, a slow load): Now() moves at
    // once and the next frame's delta includes it.
    void Advance(double seconds) {
        now_ += seconds;
        pending_ += seconds;
    }

  private:
    double delta_;
    double now_ = 0.0;
    double pending_ = 0.0;
};

class RealClock final : public Clock {
  public:
    RealClock() { Restart(); }
    double BeginFrame() override {
        auto t = std::chrono::steady_clock::now();
        double d = first_ ? 1.0 / 60.0 : std::chrono::duration<double>(t - last_).count();
        first_ = false;
        last_ = t;
        return d;
    }
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void Restart() override {
        start_ = last_ = std::chrono::steady_clock::now();
        first_ = true;
    }

  private:
    std::chrono::steady_clock::time_point start_, last_;
    bool first_ = true;
};

}  // namespace engine
