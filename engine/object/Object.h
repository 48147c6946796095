#pragma once
// Object: the base of everything that lives in the scene graph (GameObject and
// components). Also the free functions of object lifetime: Destroy,
// Instantiate, DontDestroyOnLoad and FindObjectOfType(s).
//
// Lifetime rules (docs/engine.md has the full tables):
// - Destroy(obj) is deferred to the Destroy phase at the end of the frame
//   (Destroy(obj, delay) to the first Destroy phase at least `delay` scaled
//   seconds later). Its OnDisable/OnDestroy hooks run then, after which every
//   Ref to it reads null. Destroying twice, or destroying something already
//   pending, is harmless (the earliest time wins).
// - Destroy called outside a frame (a test's set-up, before the first Step) is
//   carried out at the end of the next frame, or by Engine::Shutdown.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class Prefab;

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A GameObject's own name; a component answers its GameObject's name.
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }

    // Destroy was called (on it, or for a component on its GameObject) and the
    // destruction is not carried out yet.
    virtual bool destroyPending() const { return destroyPending_; }

  protected:
    Object();

  private:
    friend std::shared_ptr<detail::ObjectHandle> detail::HandleOf(const Object*);
    friend class ObjectAccess;
    std::string name_;
    int instanceId_;
    bool destroyPending_ = false;
    mutable std::shared_ptr<detail::ObjectHandle> handle_;
};

// Deferred destroy of a GameObject (with its children and components) or of one
// component. A Transform cannot be destroyed on its own (error line).
void Destroy(Object* object, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
    Destroy(static_cast<Object*>(ref.get()), delaySeconds);
}

// Moves the object's root (with its whole tree) into the persistent scene
// "DontDestroyOnLoad", which is never unloaded. Accepts a component too.
void DontDestroyOnLoad(Object* object);

// Deep copy of an object tree with all components and their declared field
// values. Refs inside the copied tree are remapped into the copy; refs to
// objects outside it are kept. The copy is named "<name>(Clone)", placed in the
// active scene (or under parent), and awakened/enabled at once if it ends up
// active in hierarchy. With parent, the copy keeps the original's local
// transform unless worldPositionStays.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Instances of an object template (see engine/scene/Prefab.h). Null (and an
// error line) for a null template.
GameObject* Instantiate(const Prefab* prefab);
GameObject* Instantiate(const Prefab* prefab, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const Prefab* prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab) { return Instantiate(prefab.get()); }
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent,
                               bool worldPositionStays = false) {
    return Instantiate(prefab.get(), parent, worldPositionStays);
}
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return Instantiate(prefab.get(), position, rotation, parent);
}
// Copies the component's whole GameObject and answers the matching component of the copy.
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr,
                                bool worldPositionStays = false);
template <class T,
          class = std::enable_if_t<!std::is_same_v<T, GameObject> && std::is_base_of_v<Component, T>>>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

// Every GameObject of the loaded scenes (and the persistent scene), in
// hierarchy order: scenes in load order, roots in order, depth first.
std::vector<GameObject*> AllGameObjects(bool includeInactive);

// The first / every component of type T on objects of the loaded scenes, in
// hierarchy order. Inactive objects and disabled behaviours are skipped unless
// includeInactive. Defined in GameObject.h.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine
