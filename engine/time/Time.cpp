/*
 * Keeps the frame loop's time values in one process-wide state. After Reset, each frame calls
 * BeginFrame, then TakeFixedSteps once, then a BeginFixedStep and EndFixedStep pair for each step
 * it returned. Between such a pair the delta and time getters answer with fixed-step values, so
 * the same game code works in both places.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Clock.h"

namespace engine {

namespace {
struct TimeState {
    Clock* clock = nullptr;
    HeadlessClock headless;
    double unscaledDelta = 0.0;
    double delta = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double levelLoadTime = 0.0;
    double fixedTime = 0.0;
    double fixedUnscaledTime = 0.0;
    // Scaled time not yet used up by fixed steps; the remainder carries over to the next frame.
    double accumulator = 0.0;
    double unscaledAccumulator = 0.0;
    float timeScale = 1.0f;
    float fixedDelta = 0.02f;
    float maxDelta = 1.0f / 3.0f;
    float smoothDelta = 1.0f / 60.0f;
    int frameCount = 0;
    bool inFixed = false;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : static_cast<float>(S().delta); }
float Time::unscaledDeltaTime() {
    return S().inFixed ? S().fixedDelta : static_cast<float>(S().unscaledDelta);
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::unscaledTime() { return static_cast<float>(unscaledTimeAsDouble()); }
double Time::timeAsDouble() { return S().inFixed ? S().fixedTime : S().time; }
double Time::unscaledTimeAsDouble() { return S().inFixed ? S().fixedUnscaledTime : S().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
// Reads the clock at the moment of the call, so unlike the other times it can move within a frame.
double Time::realtimeSinceStartupAsDouble() { return clock()->Now(); }
float Time::timeSinceLevelLoad() { return static_cast<float>(timeAsDouble() - S().levelLoadTime); }
float Time::timeScale() { return S().timeScale; }
// NaN and infinity also become 0, which pauses scaled time.
void Time::SetTimeScale(float scale) { S().timeScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }
int Time::frameCount() { return S().frameCount; }
float Time::fixedDeltaTime() { return S().fixedDelta; }
// The lower bound keeps the loop in TakeFixedSteps finite.
void Time::SetFixedDeltaTime(float seconds) { S().fixedDelta = std::max(seconds, 0.0001f); }
float Time::fixedTime() { return static_cast<float>(S().fixedTime); }
float Time::fixedUnscaledTime() { return static_cast<float>(S().fixedUnscaledTime); }
float Time::maximumDeltaTime() { return S().maxDelta; }
void Time::SetMaximumDeltaTime(float seconds) { S().maxDelta = std::max(seconds, S().fixedDelta); }
bool Time::inFixedTimeStep() { return S().inFixed; }
float Time::smoothDeltaTime() { return S().smoothDelta; }

Clock* Time::clock() {
    TimeState& s = S();
    return s.clock ? s.clock : &s.headless;
}

HeadlessClock& Time::headlessClock() { return S().headless; }

// The clock is not owned and must outlive its use here; null selects the built-in headless clock.
// It is restarted last, once the new choice is in place.
void Time::Reset(Clock* clock) {
    TimeState& s = S();
    float fixed = 0.02f, maxDelta = 1.0f / 3.0f;
    s.headless = HeadlessClock();
    s.clock = clock;
    s.unscaledDelta = s.delta = s.time = s.unscaledTime = s.levelLoadTime = 0.0;
    s.fixedTime = s.fixedUnscaledTime = s.accumulator = s.unscaledAccumulator = 0.0;
    s.timeScale = 1.0f;
    s.fixedDelta = fixed;
    s.maxDelta = maxDelta;
    s.smoothDelta = 1.0f / 60.0f;
    s.frameCount = 0;
    s.inFixed = false;
    Time::clock()->Restart();
}

void Time::BeginFrame() {
    TimeState& s = S();
    double raw = std::max(0.0, clock()->BeginFrame());
    s.unscaledDelta = raw;
    s.unscaledTime += raw;
    // Only scaled time is capped: a 0.5 s stall at scale 1 adds 0.5 to unscaledTime but 1/3 to
    // time. This also bounds how many fixed steps one frame can owe.
    double scaled = std::min(raw * s.timeScale, static_cast<double>(s.maxDelta));
    s.delta = scaled;
    s.time += scaled;
    // Moves a fifth of the way to the new delta: from 1/60 towards 1/30 gives 0.02.
    s.smoothDelta = s.smoothDelta + (static_cast<float>(scaled) - s.smoothDelta) * 0.2f;
    ++s.frameCount;
}

// A 0.05 s delta with 0.02 s steps gives 2 steps and leaves about 0.01 for the next frame. While
// paused it returns 0 and keeps the remainder.
int Time::TakeFixedSteps() {
    TimeState& s = S();
    if (s.timeScale <= 0.0f) return 0;
    s.accumulator += s.delta;
    // A tiny tolerance so 0.02 s steps stay exact over many frames.
    const double eps = 1e-9;
    int steps = 0;
    while (s.accumulator + eps >= s.fixedDelta) {
        s.accumulator -= s.fixedDelta;
        ++steps;
    }
    // The tolerance can take a step slightly early and leave a tiny negative remainder.
    if (s.accumulator < 0.0) s.accumulator = 0.0;
    return steps;
}

void Time::BeginFixedStep() {
    TimeState& s = S();
    s.fixedTime += s.fixedDelta;
    // Converts the step back to unscaled time: 0.02 s at scale 0.5 stands for 0.04 s.
    s.fixedUnscaledTime += s.timeScale > 0.0f ? s.fixedDelta / s.timeScale : 0.0;
    s.inFixed = true;
}

void Time::EndFixedStep() { S().inFixed = false; }

void Time::MarkLevelLoaded() { S().levelLoadTime = S().time; }

}  // namespace engine
