#pragma once
// The cupcakes' decorating: the child drags sweets onto the four cupcakes; the
// end button (shown from the first sweet on) or the last sweet ends the
// recipe. In replay the sweets fly to the cupcakes by themselves.

#include <memory>
#include <vector>

#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Button.h"
#include "gameplay/input/DragAndDropAction.h"
#include "recipes/RecipeSteps.h"
#include "recipes/cupcakes/CupcakesParentController.h"

namespace KIV::Recipes {

enum class CupcakesDecoratingState : int { Default = 0 };

class CupcakesDecoratingController
    : public RecipeSubScene<CupcakesDecoratingController, CupcakesParentController, CupcakesDecoratingState> {
  public:
    static constexpr float kSweetInterval = 0.25f;
    static constexpr float kSweetFlight = 0.5f;
    static constexpr float kSweetScatter = 0.2f;

    // --- Scene data
    // The sweets not dropped yet; a sweet leaves the list at its first drop.
    std::vector<engine::Ref<engine::Collider2D>> decoratingFood;
    std::vector<engine::Ref<engine::Collider2D>> cupcakes;
    engine::Ref<engine::GameObject> endCanvasGO;
    engine::Ref<engine::Button> endButton;

    // The replay's decoration: every sweet flies to a cupcake, then the end.
    void DecorateAutomatically();
    void CompleteGame();

    const std::shared_ptr<AInput::DragAndDropAction>& decorateCupcakes() const { return _decorateCupcakes; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void OnSweetDropped();

    std::shared_ptr<AInput::DragAndDropAction> _decorateCupcakes;
};

}  // namespace KIV::Recipes
