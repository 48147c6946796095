/*
 * Answers a component's questions through the GameObject that owns it, and carries out the enable
 * and routine rules of behaviours. Name, tag and transform are forwarded to the owner, with
 * fallbacks while no object is attached. Activity combines the owner's state with the component's
 * own flag, and routines go to Tasks with the behaviour as their host.
 */
#include "engine/object/Component.h"

#include "engine/log/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// The fallback is static because a reference is returned and must outlive the call.
const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::destroyPending() const {
    return Object::destroyPending() || (gameObject_ && gameObject_->destroyPending());
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

// typeid on *this yields the dynamic type, so a derived component is looked up as itself, not as
// its base.
std::string Component::typeName() const {
    if (const auto* e = ComponentRegistry::Find(std::type_index(typeid(*this)))) return e->name;
    return ComponentRegistry::ShortName(typeid(*this).name());
}

bool Component::isActiveAndEnabled() const {
    return gameObject_ && gameObject_->activeInHierarchy() && enabledSelf() && !destroyed_;
}

void Component::CopyFrom(const Component& src, CloneContext& ctx) {
    ComponentRegistry::CopyFields(*this, src, ctx);
}

// The flag changes before the sync, so code run by the sync already reads the new value. A
// template keeps the flag but is not synced.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject::NoteActivityChange();
    GameObject* go = gameObject();
    if (go && !go->isTemplate()) detail::SyncComponent(this);
}

// A refusal returns an empty handle. The dying check also covers calls made from hooks while this
// component is being destroyed.
TaskHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject() || !gameObject()->activeInHierarchy() || ComponentAccess::dying(this)) {
        Log::Error("StartRoutine: \"" + name() + "\" (" + typeName() +
                   ") is inactive or destroyed; the routine was not started");
        return TaskHandle();
    }
    return Tasks::Start(std::move(routine), this);
}

void Behaviour::StopRoutine(const TaskHandle& handle) { Tasks::Stop(handle); }

void Behaviour::StopAllRoutines() { Tasks::StopAll(this); }

}  // namespace engine
