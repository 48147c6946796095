#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "core/ServiceContainer.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace KIV {

namespace detail {
// Loads an object template and instantiates it under the container (or its canvas); false, with the
// warning "<type>: Prefab not found to path <path>", when there is none.
bool InstantiateAgentTemplate(const std::type_info& type, std::string_view path, bool ui, bool putFirst);
std::string AgentTypeName(const std::type_info& type);
}  // namespace detail

// Base of the singleton agents that live on the service container. The first component of a class to
// wake becomes the agent; a later one removes itself (the component only). Agents are made on demand by
// CheckAgent, as a bare component on the container or from an object template.
template <class T>
class AgentObject : public engine::Behaviour {
  public:
    static T* Instance() { return agent.get(); }
    static bool Exists() { return static_cast<bool>(agent); }

    static void CheckAgent() {
        if (!agent) ServiceContainer::AddComponent<T>();
    }
    static bool CheckAgent(std::string_view templatePath) {
        if (agent) return true;
        return detail::InstantiateAgentTemplate(typeid(T), templatePath, false, false);
    }
    static bool CheckUIAgent(std::string_view templatePath, bool putFirst = false) {
        if (agent) return true;
        return detail::InstantiateAgentTemplate(typeid(T), templatePath, true, putFirst);
    }

    static void Destroy(engine::Object* object, float delay = 0.0f) {
        ServiceContainer::Destroy(object, delay);
    }

    // This component is the registered agent.
    bool IsAgent() const { return agent.get() == static_cast<const T*>(this); }

    void Awake() override {
        if (agent && !IsAgent()) {
            engine::Destroy(static_cast<engine::Object*>(this));
            return;
        }
        agent = static_cast<T*>(this);
        OnAgentAwake();
    }
    void OnDestroy() override {
        if (!IsAgent()) return;
        OnAgentDestroy();
        agent.reset();
    }

  protected:
    // Runs in the agent's Awake / OnDestroy; a removed duplicate gets neither.
    virtual void OnAgentAwake() {}
    virtual void OnAgentDestroy() {}

    static inline engine::Ref<T> agent;
};

}  // namespace KIV
