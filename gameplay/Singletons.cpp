/*
 * Holds the parts of the singleton slot logic that do not depend on the singleton's type.
 */
#include "gameplay/Singletons.h"

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/scene/Scene.h"

namespace KIV {

namespace detail {

std::string SingletonTypeName(const std::type_info& type) {
    std::string name = engine::Log::Demangle(type.name());
    // Replaces one separator per pass, so "KIV::A::B" becomes "KIV.A.B".
    for (std::size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}

// A component without an object counts as staying, so it keeps its slot.
bool InReplacedScene(const engine::Component* c) {
    const engine::GameObject* go = c->gameObject();
    return go && go->scene().isBeingReplaced();
}

void RefuseDuplicateSingleton(engine::Component* duplicate, std::string_view kind, bool asError,
                              const std::type_info& type) {
    std::string line = std::string(kind) + " of type " + SingletonTypeName(type) +
                       " already exists. Destroying gameObject.";
    if (asError)
        engine::Log::Error(line);
    else
        engine::Log::Warning(line);
    // Takes the duplicate's sibling components with it.
    engine::Destroy(duplicate->gameObject());
}

}  // namespace detail

// Singletone calls this before its slot check, so a duplicate is also marked persistent before it
// is destroyed.
void DontDestroyableOnLoad::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::DontDestroyableOnLoad);
