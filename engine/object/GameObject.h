#pragma once
// GameObject: a named node of a scene, with a Transform and components. The
// scene owns its objects; the object owns its components (the Transform first).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {

class Scene;
namespace detail {
struct SceneData;
}

class GameObject final : public Object {
  public:
    ~GameObject() override;

    // A new active object at the root of the active scene (awake/enable of the
    // components added later run as they are added).
    static GameObject* Create(std::string name = "New Game Object");
    // The same, in the given scene (the active one when the handle is invalid).
    static GameObject* Create(std::string name, const Scene& scene);
    // The first active object with this name in the loaded scenes, in hierarchy
    // order. A name with '/' is a path from a root ("Canvas/Panel/Button").
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    void SetName(std::string name) override;

    // Activation: awake/enable/disable hooks of the subtree run inside this call.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);  // "Untagged" by default; tags come from the engine settings
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer != layer_) ++activityChanges_;
        layer_ = layer;
    }

    // Counts, across all objects, the changes of what decides whether a component takes part in a frame:
    // an object's activeInHierarchy or layer, a behaviour's enabled flag, a component's destruction. A cache
    // of per-frame results (the render pass's draw lists) compares it with what it saw last.
    static std::uint64_t activityChanges() { return activityChanges_; }
    static void NoteActivityChange() { ++activityChanges_; }

    Transform* transform() const { return transform_; }
    Scene scene() const;
    bool isTemplate() const { return isTemplate_; }  // part of an object template, never awakened

    template <class T>
    T* AddComponent();
    // By registered type name; null (and an error line) when unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const;
    // Self first, then the children depth first. Inactive objects are skipped
    // (self included) unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then the parents up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    // By registered type name.
    Component* GetComponent(std::string_view typeName) const;

    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const { return components_[index].get(); }

    // Replaces this object's Transform with a subclass (RectTransform): the new
    // transform takes over the local position, rotation, scale, parent, children
    // and sibling index, and every Ref to the old Transform. Answers the new one.
    template <class T>
    T* ReplaceTransform();

    // The hierarchy seen from objects (same as through transform()).
    int childObjectCount() const;
    GameObject* childObject(int index) const;
    GameObject* parentObject() const;

    // --- Internal.
    void AddComponentInternal(Component* component, Component* (*factory)());
    Transform* ReplaceTransformInternal(Transform* replacement, Component* (*factory)());

  private:
    friend class ObjectAccess;
    friend class Transform;
    GameObject();

    template <class T>
    static Component* MakeComponent() {
        return new T();
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    detail::SceneData* scene_ = nullptr;
    std::size_t sceneSlot_ = 0;  // index in the scene's object store
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool beingDestroyed_ = false;
    static inline std::uint64_t activityChanges_ = 0;
};

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_base_of_v<Transform, T>, "use ReplaceTransform for transforms");
    T* c = new T();
    AddComponentInternal(c, &MakeComponent<T>);
    return c;
}

template <class T>
T* GameObject::ReplaceTransform() {
    static_assert(std::is_base_of_v<Transform, T>, "ReplaceTransform needs a Transform type");
    if (T* existing = dynamic_cast<T*>(transform_)) return existing;
    return static_cast<T*>(ReplaceTransformInternal(new T(), &MakeComponent<T>));
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        for (auto& c : components_)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (T* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (int i = 0, n = childObjectCount(); i < n; ++i) {
        childObject(i)->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->parentObject()) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go; go = go->parentObject()) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

// --- Component's forwarding templates.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllGameObjects(includeInactive)) {
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            T* t = dynamic_cast<T*>(go->GetComponentAt(i));
            if (t && (includeInactive || t->enabledSelf())) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : AllGameObjects(includeInactive)) {
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            T* t = dynamic_cast<T*>(go->GetComponentAt(i));
            if (t && (includeInactive || t->enabledSelf())) out.push_back(t);
        }
    }
    return out;
}

}  // namespace engine

#include "engine/object/Transform.h"
