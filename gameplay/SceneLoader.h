#pragma once
// The game's side of scene loading: scenes named by the Scenes enum.

#include <string_view>

#include "gameplay/Scenes.h"

namespace KIV {

class SceneLoader {
  public:
    // The active scene's name as a Scenes value, ignoring case; None when it
    // names no value.
    static Scenes GetCurrentScene();
    // The value whose name matches, ignoring case; None when none does.
    static Scenes ToScene(std::string_view sceneName);
    static std::string SceneName(Scenes scene) { return Enum::Name(scene); }
};

}  // namespace KIV
