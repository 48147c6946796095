#pragma once
// Where the channel pages reach the game audio player's effect table, which
// the audio work builds later: every tap on a channel control plays the menu
// button effect through this hook. Unset, nothing is played.

#include <functional>

namespace KIV {

struct ChannelSeams {
    // FX(FXName.button_menu, fade 0, no loop) of the scene's controller.
    static inline std::function<void()> playButtonMenu;

    static void PlayButtonMenu() {
        if (playButtonMenu) playButtonMenu();
    }
};

}  // namespace KIV
