#pragma once
// The game's facade over scene questions and the common scene switch.

#include "audio/PrototypeHelpers.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/Scenes.h"

namespace KIV {

// The sound questions (IsSoundEnabled, SetSoundEnabled, ...) come from the audio layer's part.
class PrototypeHelpers : public Audio::PrototypeHelpers {
  public:
    // The game's scene switch: the speech fades out over half the transition
    // time, and the default transition starts in the same frame. A refused
    // switch (one already running, or None) has still started the speech fade.
    static SceneLoader::Transition ChangeLevel(Scenes scene);
    static Scenes GetCurrentScene();
    static bool IsYouTubeScene(Scenes scene) {
        return scene == Scenes::YouTubeVideoPage || scene == Scenes::YouTubeMainPage;
    }
    // Only the omelette counts as a cooking scene here, as the game has it.
    static bool IsCookingScene(Scenes scene) { return scene == Scenes::CookingOmelette; }
};

}  // namespace KIV
