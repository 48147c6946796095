#pragma once

#include <optional>
#include <vector>

#include "engine/tween/Tween.h"

namespace KIV {

// The game's start-up of the tween library: options, a capacity of 200 tweens and 10 sequences, and
// running tweens that follow the game pause. On resume it plays every tween that was paused at pause
// time, also one that a scene had paused itself before.
class TweenEngineInit {
  public:
    static void InitDefault();
    static void OnPause(bool paused);
    static inline std::optional<std::vector<engine::Tween>> paused_tweens;
};

namespace Initialize {
// The core library's own start-up of the tween library; on resume it plays only the tweens that the
// game pause itself paused.
class TweenEngineInit {
  public:
    static void InitDefault();
    static void OnPause(bool paused);
    static inline std::optional<std::vector<engine::Tween>> pausedTweens;
};
}  // namespace Initialize

}  // namespace KIV
