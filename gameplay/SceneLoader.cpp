#include "gameplay/SceneLoader.h"

#include <cctype>

#include "core/Utils.h"
#include "engine/scene/SceneManager.h"

namespace KIV {

Scenes SceneLoader::ToScene(std::string_view sceneName) {
    Scenes scene = Utils::ToEnum(sceneName, Scenes::None);
    // The parse takes numbers too, but a scene is named only by a value's name.
    const std::string name = Enum::Name(scene);
    if (name.size() != sceneName.size()) return Scenes::None;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(sceneName[i])))
            return Scenes::None;
    return scene;
}

Scenes SceneLoader::GetCurrentScene() { return ToScene(engine::SceneManager::GetActiveScene().name()); }

}  // namespace KIV
