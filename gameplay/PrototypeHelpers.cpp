#include "gameplay/PrototypeHelpers.h"

#include "gameplay/SceneLoader.h"

namespace KIV {

Scenes PrototypeHelpers::GetCurrentScene() { return SceneLoader::GetCurrentScene(); }

}  // namespace KIV
