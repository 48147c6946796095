#pragma once
// Full-screen video for the splash: nothing is decoded; the screen is covered
// in black (or a still image) for the clip's duration, then the completion runs
// on the main thread. Durations come from settings "video": { "clips":
// { path: seconds }, "default_duration_s": 2, "still_image": a resource path of
// a texture, "" for none }. Calls are recorded (area "video").

#include <functional>
#include <string>

namespace outside::video {

class VideoPlayer {
  public:
    // Starts a clip; a clip already playing is stopped first (its completion runs).
    static void Play(const std::string& path, std::function<void()> onComplete = {});
    // Ends the clip now (as a tap that skips it); the completion runs at the next tick.
    static void Stop();
    static bool isPlaying();
    static std::string currentClip();
    static double remaining();
    static double DurationOf(const std::string& path);
    static void Reset();
};

}  // namespace outside::video
