#pragma once
// Component: a part of a GameObject. The object owns its components; anyone
// else holds Ref<T>. Lifecycle hooks are virtual here so that every component
// kind (behaviours, renderers, colliders) shares one set of rules; Behaviour
// adds the enabled flag and routines.
//
// Hook order (docs/engine.md has the tables):
// - Awake: once, synchronously, when the component's object is active in
//   hierarchy on creation (AddComponent, Instantiate, scene load) or first
//   becomes so (SetActive, SetParent). Runs even when the behaviour is disabled.
// - OnEnable: right after Awake when enabled, and on every later activation.
// - Start: once, in the start pass of the first frame after the frame in which
//   Awake ran, before the component's first FixedUpdate/Update/LateUpdate; only
//   while active and enabled (otherwise at the first start pass after that).
// - FixedUpdate / Update / LateUpdate: only while active and enabled and started.
// - OnDisable: on deactivation, on SetEnabled(false), and before OnDestroy.
// - OnDestroy: when the destruction is carried out, only if Awake ran.
// Calling SetActive, SetEnabled, Destroy or AddComponent from inside any hook is
// allowed; each state change takes effect at once and the hooks it implies run
// in place (never twice, never for a state that has already changed back).

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class FieldVisitor;
class CloneContext;
class Scene;

class Component : public Object {
  public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    bool destroyPending() const override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // The registered type name ("SpriteRenderer"), or the C++ type name when unregistered.
    std::string typeName() const;

    // Behaviours answer their enabled flag; other components are always enabled.
    virtual bool enabledSelf() const { return true; }
    // Active in hierarchy and enabled: the state in which updates run.
    bool isActiveAndEnabled() const;
    bool awakeCalled() const { return awoken_; }
    bool startCalled() const { return started_; }

    // --- Hooks (see the header comment for when each runs).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // After this object's Transform got a new parent / its children changed.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    // --- Data. Declares the fields that scene files, templates and Instantiate
    // read and copy: `v.Field("speed", speed);`. Call the base class's first.
    virtual void VisitFields(FieldVisitor& /*visitor*/) {}
    // Copies this component's state from src (same type) during Instantiate. The
    // default copies the declared fields (refs remapped through ctx). Override to
    // copy undeclared state too, calling the base first.
    virtual void CopyFrom(const Component& src, CloneContext& ctx);

  protected:
    Component() = default;

  public:
    using Factory = Component* (*)();

  private:
    friend class GameObject;
    friend class ComponentAccess;
    GameObject* gameObject_ = nullptr;
    Factory factory_ = nullptr;  // makes a fresh component of the same type (Instantiate)
    int awakeFrame_ = -1;
    bool awoken_ = false;
    bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool inUpdateList_ = false;
    bool destroyed_ = false;  // destruction carried out (the object is about to be freed)
    bool dying_ = false;      // destruction being carried out (hooks running)
    bool isTransform_ = false;
    int routineCount_ = 0;  // live routines hosted here (see Behaviour)
};

}  // namespace engine

#include "engine/object/GameObject.h"
