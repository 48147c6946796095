#pragma once
// The game's facade over scene questions and the common scene switch.

#include "gameplay/Scenes.h"

namespace KIV {

class PrototypeHelpers {
  public:
    static Scenes GetCurrentScene();
    static bool IsYouTubeScene(Scenes scene) {
        return scene == Scenes::YouTubeVideoPage || scene == Scenes::YouTubeMainPage;
    }
    // Only the omelette counts as a cooking scene here, as the game has it.
    static bool IsCookingScene(Scenes scene) { return scene == Scenes::CookingOmelette; }
};

}  // namespace KIV
