#pragma once
// CanvasGroup: fades (alpha), disables interaction (interactable) and lets
// pointer raycasts through (blocksRaycasts false) for a whole subtree. Nested
// groups multiply their alpha and AND their flags unless ignoreParentGroups.

#include "engine/object/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups above a game object allow interaction.
    static bool AllowsInteraction(const GameObject* go);
    void VisitFields(FieldVisitor& v) override;

  private:
    float alpha_ = 1.0f;
};

}  // namespace engine
