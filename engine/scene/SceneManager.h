#pragma once
// SceneManager: loading, unloading and switching scenes.
//
// Scenes come from assets/scenes/<Name>.scene.json and must be in the build
// list of the engine settings (EngineSettings::buildScenes; "InitScene" is
// index 0). Loads are asynchronous (see AsyncOperation.h for the timing).
//
// Single-mode activation, in this exact order:
//   1. the new scene's objects are created (inactive for hooks) and their refs
//      resolved; bad data fails the load here with nothing changed;
//   2. the new scene counts as loaded and every other loaded scene (not the
//      persistent one) reads Scene::isBeingReplaced() until step 5 unloads it;
//      the new scene's objects get Awake/OnEnable, object by
//      object in file order (depth first), component by component; objects
//      created or instantiated by these hooks (without a parent) join the new
//      scene, not the still-active old one;
//   3. the new scene becomes the active scene and Time::timeSinceLevelLoad
//      restarts: activeSceneChanged(old, new);
//   4. sceneLoaded(new, Single);
//   5. every other loaded scene (not the persistent one) is unloaded, in load
//      order: OnDisable then OnDestroy of each object, depth first; then
//      sceneUnloaded(old) for each;
//   6. the new objects' Start runs in the next frame's start pass.
// Additive activation: steps 1, 2, then sceneLoaded(new, Additive); the active
// scene stays. Unload: OnDisable/OnDestroy of the scene's objects, then (when it
// was active) the first remaining loaded scene becomes active with
// activeSceneChanged, then sceneUnloaded. The last loaded scene cannot be
// unloaded (no operation and an error line).

#include <memory>
#include <string>
#include <string_view>

#include "engine/object/Event.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

class SceneManager {
  public:
    // Null, and one error line, when the name (or index) is not in the build list.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // The same without a handle: the scene activates at the next FrameStart.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (and an error line) for a scene that is not loaded, or the last loaded scene.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

    // A new empty loaded scene (not in the build list). An invalid Scene and an
    // error line when a loaded scene has that name already.
    static Scene CreateScene(std::string_view name);
    static bool SetActiveScene(const Scene& scene);
    static Scene GetActiveScene();
    static Scene GetSceneByName(std::string_view name);  // first loaded scene with that name
    static Scene GetSceneByBuildIndex(int buildIndex);
    static Scene GetSceneAt(int index);  // loaded scenes in load order
    static int sceneCount();             // loaded scenes, the persistent one not counted
    static int sceneCountInBuildSettings();
    // Moves a root object (and its tree) to another loaded scene.
    static void MoveGameObjectToScene(GameObject* go, const Scene& scene);
    // The persistent scene "DontDestroyOnLoad" (made on first use).
    static Scene persistentScene();
    static bool busy();  // an operation is queued or held

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene, Scene>& activeSceneChanged();  // (previous, new)
    static Event<Scene>& sceneUnloaded();

    // --- Driven by the engine: runs the queued operations (FrameStart).
    static void Process();
    static void Reset();
};

}  // namespace engine
