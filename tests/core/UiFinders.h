#pragma once
// Finding the code-built menus' objects by what a tester sees on them.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace uifind {

// The first active object of that name.
inline engine::GameObject* Named(const std::string& name, bool includeInactive = false) {
    for (auto* go : engine::AllGameObjects(includeInactive))
        if (go->name() == name) return go;
    return nullptr;
}

// The active button whose own label (a text child) reads so.
inline engine::Button* ButtonLabelled(const std::string& label) {
    for (auto* go : engine::AllGameObjects(false)) {
        auto* b = go->GetComponent<engine::Button>();
        if (!b) continue;
        for (int i = 0; i < go->transform()->childCount(); ++i)
            if (auto* t = go->transform()->GetChild(i)->gameObject()->GetComponent<engine::Text>())
                if (t->text() == label) return b;
    }
    return nullptr;
}

}  // namespace uifind
