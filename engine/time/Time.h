#pragma once
// Time as the frame loop sees it. All values are read-only for game code
// except the time scale (and the fixed and maximum deltas).
//
// Per frame: unscaledDeltaTime is the clock's delta; deltaTime is that times
// timeScale, capped at maximumDeltaTime (1/3 s) of scaled time. time and
// unscaledTime add them up. Inside a fixed step (FixedUpdate, the FixedStep
// phase) deltaTime answers fixedDeltaTime and time answers fixedTime.
// frameCount is 0 before the first frame and counts frames from 1.

namespace engine {

class Clock;
class HeadlessClock;

class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();  // scaled time since the last single-mode scene activation
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values become 0
    static int frameCount();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();  // scaled time at the current / last fixed step
    static float fixedUnscaledTime();
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();
    static float smoothDeltaTime();

    // The clock driving the frames (never null inside a world).
    static Clock* clock();
    // The world's built-in headless clock (used when no clock or backend was given).
    static HeadlessClock& headlessClock();

    // --- Driven by the engine.
    static void Reset(Clock* clock);
    static void BeginFrame();  // reads the clock, advances the frame's times
    // How many fixed steps this frame runs; call once per frame after BeginFrame.
    static int TakeFixedSteps();
    static void BeginFixedStep();  // advances fixedTime by one step
    static void EndFixedStep();
    static void MarkLevelLoaded();
};

}  // namespace engine
