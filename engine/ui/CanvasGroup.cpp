/*
 * Answers whether interaction is allowed on an object by walking its ancestors, and keeps a
 * group's alpha within 0 to 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { alpha_ = math::Clamp01(a); }

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            // Tested after interactable, so a group that ignores its parents can still block by
            // itself; later groups on the same object are skipped too.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("alpha", alpha_);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

ENGINE_REGISTER_COMPONENT(CanvasGroup);

}  // namespace engine
