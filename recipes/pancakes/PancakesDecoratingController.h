#pragma once
// Pancakes, sub-scene 3: the pancake slides onto the plate, the child picks a
// filling, folds the pancake, picks a syrup and dots it on, confirms, drags
// decorations onto the pancake and confirms again, which ends the recipe.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/PName.h"
#include "core/Enum.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/Button.h"
#include "gameplay/input/DragAndDropAction.h"
#include "gameplay/input/TapAction.h"
#include "gameplay/visual/LiquidNew.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class PancakesParentController;

class PancakesDecoratingController
    : public RecipeSubScene<PancakesDecoratingController, PancakesParentController> {
  public:
    // The filling's value name is also the pancake state that shows it.
    KIV_ENUM_MEMBER(IngridientType, int, tvorog = 0, yabloko = 1, kolbasa = 2, malina = 3, banan = 4, klubnika = 5)
    KIV_ENUM_MEMBER(SauceType, int, Chocolate = 0, Strawberry = 1, Vanilla = 2, Honey = 3, Berries = 4,
                    CondensedMilk = 5)

    static constexpr int kSyrupOrder = 130;
    static constexpr float kCamSize = 2.4f;

    PancakesDecoratingController();

    // --- Scene data
    engine::Ref<engine::Collider2D> panCollider;
    engine::Ref<engine::Collider2D> tvorogCollider, yablokoCollider, kolbasaCollider, malinaCollider, bananCollider,
        klubnikaCollider;
    engine::Ref<engine::Collider2D> chocolateCollider, strawberryCollider, vanillaCollider, honeyCollider,
        berriesCollider, condensedMilkCollider;
    std::vector<engine::Ref<engine::Collider2D>> decoratingFood;
    engine::Ref<engine::Collider2D> pancakeDecoratingCollider;
    engine::Ref<engine::GameObject> ingridientsParent;
    engine::Ref<engine::GameObject> tuckedPancake;
    engine::Ref<engine::GameObject> closeItCanvasGO;
    engine::Ref<engine::Button> closeItButton;
    engine::Ref<engine::Animator> panAnimator;
    engine::Ref<engine::Animator> pancakeAnimator;
    LiquidNew liquidSouce;

    // Lookups: a collider outside the filling table counts as banan, one
    // outside the syrup table as Chocolate.
    IngridientType GetIngridientByCollider(const engine::Collider2D* c) const;
    PName GetClipIngridientByCollider(const engine::Collider2D* c) const;
    SauceType GetSauceByCollider(const engine::Collider2D* c) const;
    PName GetClipSauceByCollider(const engine::Collider2D* c) const;
    engine::Color GetSauceColor(SauceType sauce) const;

    // Steps (also the replay script's callbacks).
    void DropPancake();
    void ChooseIngridient(engine::Collider2D* filling);
    void TuckPancake();
    void ChooseSyrop(engine::Collider2D* syrup);
    void HideSauces();
    // Replay only.
    void ChooseBananna();
    void ChooseChocolateSyrop();
    void DropRandomSyrop();
    void DecorateAutomatically();
    void SayLooksYummy();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;

  private:
    struct Filling {
        IngridientType type;
        PName phrase;
    };
    struct Sauce {
        SauceType type;
        PName phrase;
    };
    std::vector<engine::Collider2D*> Fillings() const;
    std::vector<engine::Collider2D*> Syrups() const;
    void ScaleCamToPaintOnPancake();
    static void FadeOutAndHide(const std::vector<engine::Collider2D*>& colliders);
    void OnFirstDone();
    void OnSecondDone();
    void ShowDone(bool shown);

    std::map<const engine::Collider2D*, Filling> _fillings;
    std::map<const engine::Collider2D*, Sauce> _sauces;
    std::map<SauceType, engine::Color> _colors;
    std::shared_ptr<AInput::TapAction> _panTap, _fillingTap, _foldTap, _syrupTap;
    std::shared_ptr<AInput::DragAndDropAction> _decorateDrag;
};

}  // namespace KIV::Recipes
