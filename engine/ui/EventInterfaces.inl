#pragma once
// Template bodies of ExecuteEvents.

#include "engine/log/Log.h"

namespace engine::ExecuteEvents {

template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
        if (CanHandle<H>(g)) return g;
    return nullptr;
}

template <class H, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
    auto handlers = GetHandlers<H>(go);
    for (H* h : handlers) {
        try {
            fn(h);
        } catch (...) {
            Log::CurrentException("UI event handler");
        }
    }
    return !handlers.empty();
}

}  // namespace engine::ExecuteEvents
