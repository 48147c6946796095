/*
 * Builds one persistent object tree on demand: a container kept across scene loads, with an event
 * system and an overlay canvas under it, and places template instances in it. The creating
 * accessors return the cached object while it exists and otherwise make it, first calling the
 * accessors they depend on, so callers need no set order. Agent templates are loaded by path and
 * go through the same two Instantiate methods.
 */
#include "core/ServiceContainer.h"

#include <cxxabi.h>

#include <cstdlib>

#include "core/AgentObject.h"
#include "core/CanvasConstructor.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace KIV {

namespace {
engine::Ref<engine::GameObject> containerObject;
engine::Ref<engine::RectTransform> canvasTransform;
engine::Ref<engine::EventSystem> eventSystemComponent;
}  // namespace

engine::GameObject* ServiceContainer::existingGameObject() { return containerObject.get(); }

engine::RectTransform* ServiceContainer::existingCanvas() { return canvasTransform.get(); }

engine::GameObject* ServiceContainer::gameObject() {
    if (engine::GameObject* go = containerObject.get()) return go;
    engine::GameObject* go = engine::GameObject::Create(kContainerName);
    engine::DontDestroyOnLoad(go);
    containerObject = go;
    return go;
}

engine::EventSystem* ServiceContainer::eventSystem() {
    if (engine::EventSystem* es = eventSystemComponent.get()) return es;
    engine::GameObject* go = engine::GameObject::Create("EventSystem");
    go->transform()->SetParent(gameObject()->transform(), false);
    engine::EventSystem* es = go->AddComponent<engine::EventSystem>();
    go->AddComponent<engine::StandaloneInputModule>();
    eventSystemComponent = es;
    return es;
}

engine::RectTransform* ServiceContainer::canvas() {
    if (engine::RectTransform* rt = canvasTransform.get()) return rt;
    engine::GameObject* container = gameObject();
    // Called for its effect: the canvas's controls need an event system to receive input.
    eventSystem();
    engine::RectTransform* rt = CanvasConstructor::CreateCanvas(
        kCanvasName, engine::RenderMode::ScreenSpaceOverlay, kCanvasSortingOrder);
    rt->SetParent(container->transform(), false);
    canvasTransform = rt;
    return rt;
}

engine::GameObject* ServiceContainer::Instantiate(const engine::Prefab* prefab) {
    if (!prefab) return nullptr;
    return engine::Instantiate(prefab, gameObject()->transform(), false);
}

engine::GameObject* ServiceContainer::InstantiateUI(const engine::Prefab* prefab, bool putFirst) {
    if (!prefab) return nullptr;
    engine::RectTransform* parent = canvas();
    engine::GameObject* go = engine::Instantiate(prefab, parent, false);
    if (!go) return nullptr;
    // The template's anchored position is written again after parenting. Both roots must have a
    // RectTransform; otherwise the instance stays where Instantiate put it.
    auto* own = prefab->root() ? dynamic_cast<engine::RectTransform*>(prefab->root()->transform()) : nullptr;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform()); rt && own)
        rt->SetAnchoredPosition(own->anchoredPosition());
    if (putFirst) go->transform()->SetAsFirstSibling();
    return go;
}

void ServiceContainer::Destroy(engine::Object* object, float delay) {
    // Without the null test, a null argument would match a container that does not exist yet and
    // be reported as an attempt to destroy it. The canvas and the event system are not refused;
    // their accessors build new ones on the next call.
    if (object && object == containerObject.get()) {
        engine::Log::Error("It is impossible to destroy a service container!");
        return;
    }
    engine::Destroy(object, delay);
}

namespace detail {

// Falls back to the raw type name when demangling fails. The buffer comes from malloc, so it is
// freed here, after its text has been copied into the string.
std::string AgentTypeName(const std::type_info& type) {
    int status = 0;
    char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : type.name();
    std::free(out);
    return name;
}

// True means that the prefab was loaded; whether an instance came out of it is not reported.
bool InstantiateAgentTemplate(const std::type_info& type, std::string_view path, bool ui, bool putFirst) {
    auto prefab = engine::Resources::TryLoad<engine::Prefab>(path);
    if (!prefab) {
        engine::Log::Warning(AgentTypeName(type) + ": Prefab not found to path " + std::string(path));
        return false;
    }
    if (ui)
        ServiceContainer::InstantiateUI(prefab.get(), putFirst);
    else
        ServiceContainer::Instantiate(prefab.get());
    return true;
}

}  // namespace detail

}  // namespace KIV
