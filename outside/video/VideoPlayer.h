#pragma once
// Full-screen video for the splash: nothing is decoded; the screen is covered
// in the background colour (black unless the options say otherwise), or a still image, for the clip's duration, then the completion runs
// on the main thread. Durations come from settings "video": { "clips":
// { path: seconds }, "default_duration_s": 2, "still_image": a resource path of
// a texture, "" for none }. Calls are recorded (area "video").

#include <functional>
#include <string>

#include "engine/object/Math.h"

namespace outside::video {

enum class ScaleMode {
    StretchToFill,  // the picture covers the screen, aspect ignored
    AspectFit,      // the whole picture, bars in the background colour
    AspectFill,     // covers the screen keeping its aspect; the overflow is cut
};

// How a clip is shown: the colour behind the picture, whether playback controls show, and the scaling.
struct PlayOptions {
    engine::Color background{0, 0, 0, 1};
    bool controlsHidden = false;
    ScaleMode scale = ScaleMode::AspectFit;
};

class VideoPlayer {
  public:
    // Starts a clip; a clip already playing is stopped first (its completion runs).
    static void Play(const std::string& path, std::function<void()> onComplete = {});
    static void Play(const std::string& path, std::function<void()> onComplete, const PlayOptions& options);
    // The options of the clip playing now (the defaults when none plays).
    static PlayOptions currentOptions();
    // Ends the clip now (as a tap that skips it); the completion runs at the next tick.
    static void Stop();
    static bool isPlaying();
    static std::string currentClip();
    static double remaining();
    static double DurationOf(const std::string& path);
    static void Reset();
};

}  // namespace outside::video
