#pragma once
// The cookie baking: the chilled dough through the sheeter, cookies cut from the
// rolled sheet and put on a tray, twice; the two trays into the oven; the oven
// timer set to 4 (40:00) and started; when the time is up the parent moves on
// to the sugar. None of these steps stops the speech (the timer's presses do).

#include <memory>
#include <string>

#include "core/Enum.h"
#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class CookiesParentController;

KIV_ENUM(CookiesBakingState, std::int32_t, Baking = 0)

class CookiesBakingController
    : public RecipeSubScene<CookiesBakingController, CookiesParentController, CookiesBakingState> {
  public:
    CookiesBakingController();

    // --- Scene data
    engine::Ref<engine::Collider2D> doughBowlCollider, doughFromsCollider, rolledDoughCollider,
        bakingTray1Collider, bakingTray2Collider;
    engine::Ref<engine::GameObject> rolledDoughGO;
    engine::Ref<engine::Animator> bowlDoughAnimator, machineDoughAnimator, cuttedDoughAnimator,
        cookies1Animator, cookies2Animator, formsAnimator, bakingTray1Animator, bakingTray2Animator,
        ovenAnimator;

    std::string bowlDoughTakeAnim = "miskaDough";
    std::string machineDoughRollAnim = "machine _dough";
    std::string cuttedDoughThrowAnim = "testovmiske";
    std::string cookies1Anim = "biscuit";
    std::string cookies2Anim = "biscuit1";
    std::string formsCutAnim = "form";
    std::string formsCutBackAnim = "formend";
    std::string bakingTray1OvenAnim = "oven2";
    std::string bakingTray2OvenAnim = "oven1";

    // Passes of the cut-and-tray loop, and trays still outside the oven.
    int _formsLeftToTake = 2;
    int _traysLeftToTake = 2;
    // The oven timer (its colliders, texts and plain body come from the scene data).
    KitchenTimer timer;

    // --- Steps (the child's taps and the video's script)
    void TakeDough();
    void MakeCookies();
    void FillBakingTray();
    void PutBakingTrayInOven(engine::Collider2D* tray);
    void PutFirstBakingTray() { PutBakingTrayInOven(bakingTray1Collider.get()); }
    void PutSecondBakingTray() { PutBakingTrayInOven(bakingTray2Collider.get()); }
    void TransitToScene3();

    void UpdateTimerVisuals() { timer.UpdateTimerVisuals(); }
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void ActivateTimer(bool isActivated) { timer.ActivateTimer(isActivated); }
    void StartCountTimer() { timer.StartCountTimer(); }

    // The sheeter step: the bowl clip, then the sheeter's.
    float SheeterLength() const;

    std::shared_ptr<AInput::TapAction> _takeDoughThrough, _cutDough, _putDoughOnBakingTray,
        _putBakingTraysInOven;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    // This pass's cookies: the first pass has cookies2Animator's, the second cookies1Animator's.
    const engine::Ref<engine::Animator>& PassCookies() const;
    const std::string& PassCookiesAnim() const;
};

}  // namespace KIV::Recipes
