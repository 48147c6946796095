#pragma once
// Prefab: an object template from "<path>.prefab.json", loaded with
// Resources::Load<engine::Prefab>("Path/Name") and copied with
// engine::Instantiate(prefab). The template holds its object tree, built once at
// load and never awakened; every Instantiate is a deep copy of it.
//
// The file is one object in the scene-file object format (docs/engine.md,
// "Scene files"); paths in its refs start at this root object's name.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Prefab {
  public:
    Prefab();
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }  // resource path, without extension
    // The template's root object (inactive in hierarchy, not in any scene). Do not modify.
    GameObject* root() const { return root_; }

    // Builds a template from JSON text; throws std::runtime_error naming the JSON
    // path of bad data. (The resource loader calls this.)
    static std::shared_ptr<Prefab> FromJson(const std::string& text, const std::string& path,
                                            const std::string& fileLabel);
    // Builds a template by copying an existing object tree.
    static std::shared_ptr<Prefab> FromObject(const GameObject* original, std::string path = {});

  private:
    friend class SceneBuilder;
    std::string name_;
    std::string path_;
    GameObject* root_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> store_;
};

}  // namespace engine
