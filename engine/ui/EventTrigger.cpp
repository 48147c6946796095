/*
 * Matches an incoming event against the object's entries and runs both sides of a binding: the
 * callback added in code, then the action looked up by name in one table shared by every trigger.
 * Names are resolved when the event fires, so an action may be registered after the entries that
 * name it are loaded.
 */
#include "engine/ui/EventTrigger.h"

#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"

namespace engine {

namespace {
// Built on first use, so registration from another file's static initialiser finds a live table.
std::unordered_map<std::string, EventTrigger::Action>& Actions() {
    static std::unordered_map<std::string, EventTrigger::Action> actions;
    return actions;
}
}  // namespace

void EventTrigger::Entry::VisitFields(FieldVisitor& v) {
    v.Field("eventID", eventID);
    v.Field("action", action);
}

void EventTrigger::RegisterAction(const std::string& name, Action action) {
    Actions()[name] = std::move(action);
}
void EventTrigger::ClearActions() { Actions().clear(); }

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type) {
    triggers.emplace_back();
    triggers.back().eventID = type;
    return triggers.back();
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& data) {
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        // Copied because the callback on the next line may change triggers, which would leave a
        // reference to the name dangling.
        std::string action = triggers[i].action;
        triggers[i].callback.Invoke(data);
        if (action.empty()) continue;
        auto it = Actions().find(action);
        if (it == Actions().end()) {
            Log::Error("EventTrigger on " + gameObject()->name() + ": no action named \"" + action + "\"");
            continue;
        }
        try {
            it->second(gameObject(), data);
        } catch (...) {
            Log::CurrentException("EventTrigger action " + action);
        }
    }
}

void EventTrigger::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("triggers", triggers);
}

ENGINE_REGISTER_COMPONENT(EventTrigger);

}  // namespace engine
