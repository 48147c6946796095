#pragma once
// Opens a video the way a save from an earlier run has it: without the
// unlocked-video pop-up, which a recipe's end brings up over the scene and
// which would take the taps a test means for the scene below.

#include "gameplay/LevelUnlockedUI.h"
#include "gameplay/VideoInfo.h"

namespace testkit {

inline void OpenVideoQuietly(KIV::VideoInfo& video) {
    video.isOpen(true);
    if (auto* popUp = KIV::LevelUnlockedUI::Instance()) {
        popUp->Hide(0.0f);
        popUp->gameObject()->SetActive(false);  // at once, not when the zero-length tween ends
    }
}

}  // namespace testkit
