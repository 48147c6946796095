/*
 * Implements two scene components and makes them known to the engine by registration. VisitFields
 * hands each component's value to the visitor under a text name, after the fields of the base
 * class. The delayed destroy does nothing until OnStart is called, which the trigger action
 * registered at the end does.
 */
#include "core/UtilityComponents.h"

#include "core/SceneLoaderBase.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventTrigger.h"

namespace KIV::Utility {

void DestroyWithDelay::OnStart() { engine::Destroy(gameObject(), seconds); }

void DestroyWithDelay::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("seconds", seconds);
}

void ObsoletedTemplateComponent::Start() {
    engine::Log::Error("Game object " + name() + " on scene " +
                       SceneManagement::SceneLoaderBase::GetCurrentSceneName() +
                       " are obsoleted: " + comment);
    gameObject()->SetActive(false);
}

void ObsoletedTemplateComponent::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("comment", comment);
}

ENGINE_REGISTER_COMPONENT(DestroyWithDelay);
ENGINE_REGISTER_COMPONENT(ObsoletedTemplateComponent);

// Scene data reaches OnStart through an event trigger action of this name.
namespace {
// The bool exists only so that the lambda runs during static initialisation.
const bool registered = [] {
    engine::EventTrigger::RegisterAction(
        "DestroyWithDelay.OnStart", [](engine::GameObject* go, engine::BaseEventData&) {
            // A null object, or one without the component, makes the action do nothing.
            if (auto* d = go ? go->GetComponent<DestroyWithDelay>() : nullptr) d->OnStart();
        });
    return true;
}();
}  // namespace

}  // namespace KIV::Utility
