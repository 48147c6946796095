#pragma once
// The cake's decorating, in three phases closed by the same end button: cream
// piped by tapping, roses placed by tapping on the cake, sweets dragged onto
// it; the last phase ends the recipe. The video script pipes, places and
// scatters by itself.

#include <functional>
#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "gameplay/input/DragAndDropAction.h"
#include "gameplay/input/TapAction.h"
#include "gameplay/visual/LiquidNew.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class CakeParentController;

enum class CakeDecoratingState : int { Default = 0 };

class CakeDecoratingController
    : public RecipeSubScene<CakeDecoratingController, CakeParentController, CakeDecoratingState> {
  public:
    // The scene action the rose syringe's touch trigger calls.
    static constexpr const char* kTryGetRosesAction = "CakeDecoratingController.TryGetRoses";

    // --- Scene data
    LiquidNew creamLiquid;
    engine::Ref<engine::Transform> syringeCreamTransform;
    engine::Ref<engine::Collider2D> syringeCreamCollider;
    engine::Vector3 defCreamPosition{};
    engine::Ref<engine::Transform> syringeRoseTransform;
    engine::Ref<engine::Collider2D> syringeRoseCollider;
    engine::Ref<engine::EventTrigger> touchRoseTube;
    engine::Ref<engine::GameObject> roseTemplate;
    engine::Ref<engine::Collider2D> cakeDropCollider;
    std::vector<engine::Ref<engine::Collider2D>> decoratingFood;
    engine::Ref<engine::Transform> syringesParent, decoratingsParent;
    std::vector<engine::Ref<engine::Transform>> drawCreamSyringePositions, drawRosesSyringePositions;
    engine::Ref<engine::GameObject> endCanvasGO;
    engine::Ref<engine::Button> endButton;

    std::shared_ptr<AInput::TapAction> _tapDrawRose;
    std::shared_ptr<AInput::DragAndDropAction> _decorateCake;
    // The roses placed so far (copies of the template).
    std::vector<engine::Ref<engine::GameObject>> roses;

    void TakeCreamSyringe();
    void AutoDrawCream();
    void CompleteDrawingCream();
    void TakeRoseSyringe();
    void AutoDrawRoses();
    void DrawRose();
    void PrepareForDecoration();
    void CompleteDrawingRoses();
    void DecorateAutomatically();
    void CompleteGame();
    void TryGetRoses();
    void MoveCreamTubeToPoint(engine::Vector2 point);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void ShowEnd(bool shown);
    void BindEnd(void (CakeDecoratingController::*step)());
    void RemoveRoseTrigger();
    void OnSweetDropped();
    static void Punch(engine::Transform* t);
    static std::vector<engine::Vector3> Points(const std::vector<engine::Ref<engine::Transform>>& markers);
};

}  // namespace KIV::Recipes
