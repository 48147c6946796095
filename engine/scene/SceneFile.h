#pragma once
// Reading and writing the object data of scene files and templates.
//
// A scene file (assets/scenes/<Name>.scene.json):
//   { "objects": [ <object>, ... ] }
// An object:
//   { "name": "Door", "active": true, "tag": "Untagged", "layer": 0,
//     "transform": { "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1] },
//     "components": [ { "type": "SpriteRenderer", "enabled": true, "color": [1, 1, 1, 1], ... } ],
//     "children": [ <object>, ... ] }
// "transform" may name a transform type: { "type": "RectTransform", "anchorMin": [0, 0], ... }.
// A template instance: { "prefab": "Prefabs/Door", "name": ..., "active": ..., "transform": {...},
//   "components": [...extra...], "children": [...extra...] } (all but "prefab" optional).
// Field values: numbers, strings, booleans; vectors and colours as arrays
// ([x, y], [x, y, z], [x, y, z, w], [r, g, b] or [r, g, b, a]); quaternions as
// [x, y, z, w] or an object {"euler": [x, y, z]}; enums as numbers; resources by
// path ("Sprites/Door"); lists as arrays; structs as objects. A ref is a path of
// object names from a root of the same file ("Canvas/Panel/Button"), with
// "#Type" for a component ("Canvas/Panel#Image"; "#Type[1]" for the second);
// a plain object path for a component ref takes the first component of the
// field's type. null or "" is a null ref. Unknown keys, unknown component
// types, wrong value kinds and unresolved refs fail the load with one error
// naming the file and the JSON path ("/objects/0/components/1/target").

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Prefab;
namespace detail {
struct SceneData;
}

// Thrown with a message "<file>: <json path>: <what>".
class SceneDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A template that contains itself, directly or through others.
class TemplateCycleError : public SceneDataError {
  public:
    using SceneDataError::SceneDataError;
};

namespace detail {
// Marks a template as being built on this thread, so an instance of it inside
// itself is refused instead of recursing until the stack runs out.
class TemplateBuildScope {
  public:
    explicit TemplateBuildScope(const std::string& path);
    ~TemplateBuildScope();
    TemplateBuildScope(const TemplateBuildScope&) = delete;
    TemplateBuildScope& operator=(const TemplateBuildScope&) = delete;
    bool outermost() const { return outermost_; }

  private:
    bool outermost_;
};
}  // namespace detail

class SceneBuilder {
  public:
    // Objects nest at most this deep in one tree, template instances included.
    static constexpr int kMaxDepth = 128;

    // Builds the objects of a parsed scene document into scene (nothing awakened:
    // the objects are marked inactive-for-hooks until ActivateBuilt). On error,
    // throws SceneDataError and leaves scene as it was.
    static std::vector<GameObject*> BuildScene(const nlohmann::json& doc, detail::SceneData* scene,
                                               const std::string& fileLabel);
    // Builds one object tree as a template (not in any scene, never awakened).
    static GameObject* BuildTemplate(const nlohmann::json& object, Prefab& into,
                                     const std::string& fileLabel);

    // Field values of one component from / to JSON (refs resolved by the given
    // resolver; used by tools and other data formats).
    static void ReadFields(Component& c, const nlohmann::json& fields, const std::string& fileLabel,
                           const std::string& jsonPath);
    static nlohmann::json WriteFields(Component& c);
    // Writes an object tree in the object format.
    static nlohmann::json WriteObject(const GameObject* go);
};

}  // namespace engine
