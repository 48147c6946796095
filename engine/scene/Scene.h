#pragma once
// Scene: a value handle to a loaded (or loading) scene. Handles stay valid to
// copy after the scene is unloaded; they then answer IsValid() == false.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;  // "scenes/<Name>" for scenes from files, empty otherwise
    int buildIndex = -1;
    bool isLoaded = false;
    bool isPersistent = false;  // the "DontDestroyOnLoad" scene
    bool unloading = false;
    bool replaced = false;  // a single-mode load is awakening the scene that replaces it
    std::vector<std::unique_ptr<GameObject>> store;  // every object of the scene, unordered
    std::vector<GameObject*> roots;                  // root objects in order
};
}  // namespace detail

class Scene {
  public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    bool IsValid() const { return data() != nullptr; }
    const std::string& name() const;
    const std::string& path() const;
    int buildIndex() const;  // -1 when not in the build list
    bool isLoaded() const;
    // True while a single-mode load awakens its new scene's objects and this
    // loaded scene is about to be unloaded by it (steps 2 to 5 of the load).
    bool isBeingReplaced() const;
    int handle() const { return handle_; }
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }
    friend bool operator!=(const Scene& a, const Scene& b) { return a.handle_ != b.handle_; }

    detail::SceneData* data() const;

  private:
    int handle_ = 0;
};

}  // namespace engine
