#pragma once
// Where the menu's debug unlock reaches the video-unlocked pop-up, which is
// built later: LevelUnlockedUI.Show(video, flag). Unset: nothing is shown.

#include <functional>

#include "gameplay/VideoInfo.h"

namespace KIV {

struct VideoUnlockedSeam {
    static inline std::function<void(VideoType video, bool flag)> show;
};

}  // namespace KIV
