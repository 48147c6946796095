#pragma once
// The eclairs' dough scene: water, butter, salt, the gas on, flour, a stir, the
// gas off, five eggs, a second stir, the piping, the oven with its timer, the
// baked eclairs out and filled with cream; then the parent switches to the
// decorating scene. The camera glides to a focus point per work place.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/camera/FocusPoint.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeSteps.h"
#include "recipes/StirDrag.h"

namespace KIV::Recipes {

class EclairsParentController;

enum class EclairsDoughState : int { Dough = 0 };

class EclairsDoughController
    : public RecipeSubScene<EclairsDoughController, EclairsParentController, EclairsDoughState> {
  public:
    EclairsDoughController();

    // --- Scene data: the camera and its focus points
    engine::Ref<Core::CameraController> _camera;
    engine::Ref<Core::FocusPoint> _defaultFocus, _waterFocus, _butterFocus, _flourFocus, _mixFocus, _eggsFocus,
        _syringeFocus, _bakingTrayFocus;
    // Tap and drag targets
    engine::Ref<engine::Collider2D> jugCollider, glassCollider, butterCollider, saltCollider, switcherCollider,
        flourCollider, bowlDragCollider, syringeCollider, bakingTrayCollider;
    engine::Ref<engine::Collider2D> gasCollider;  // its transform is the knob that turns
    engine::Ref<engine::ParticleSystem> gasParticleSystem;
    std::vector<engine::Ref<engine::Collider2D>> eggColliders;
    std::vector<engine::Ref<engine::Animator>> eggAnimators;
    engine::Ref<engine::Transform> proteinParent;
    std::vector<engine::Ref<engine::GameObject>> eclairsAnimated, eclairsReady;
    engine::Ref<engine::Animator> jugAnimator, glassAnimator, bowlAnimator, saltAnimator, butterAnimator, flourAnimator,
        bowlSpoonAnimator, bowlEggsAnimator, syringeAnimator, bakingTrayAnimator, ovenAnimator;

    // --- States (each clip is named as its state)
    std::string pourJugAnim = "water";
    std::string glassBeingPouredAnim = "watersize";
    std::string glassPourToBowlAnim = "waterEkler";
    std::string bowlBeingPouredAnim = "pan";
    std::string butterTakeAnim = "botter", butterDropAnim = "butterRotate", butterBackAnim = "butterInPosition";
    std::string saltDropAnim = "salt";
    std::string flourPourAnim = "flour";
    std::string bowlSpoonMixAnim = "sppon";
    std::string bowlEggsMixAnim = "protein_mix";
    std::vector<std::string> eggDropAnims{"egs0", "egs1", "egs2", "egs3", "egs4"};
    std::string syringeFillBakingTrayAnim = "syringe";
    std::string syringeFillEclairsAnim = "cream";
    std::string bakingTrayToOvenAnim = "OvenTray", bakingTrayFromOvenAnim = "OvenTabble";
    std::string ovenOpenAnim = "opendoor", ovenCloseAnim = "closedoor";

    // --- Values
    int eggsLeft = 5;
    float gasTurnRotation = 45.0f;
    // The pot's colour once the fifth egg is in.
    engine::Color doughColor{255 / 255.0f, 240 / 255.0f, 188 / 255.0f, 155 / 255.0f};
    // The oven timer (its scene fields are the timer's).
    KitchenTimer timer;

    // --- Steps (the player's handlers and the replay call them)
    void PourWaterJug();
    void PourWaterGlass();
    void TakeButter();
    void DropSalt();
    void TurnOnGas();
    void TakeFlour();
    void TurnOffGas();
    void TakeEgg(engine::Collider2D* egg);
    void TakeEgg1() { TakeEggAt(0); }
    void TakeEgg2() { TakeEggAt(1); }
    void TakeEgg3() { TakeEggAt(2); }
    void TakeEgg4() { TakeEggAt(3); }
    void TakeEgg5() { TakeEggAt(4); }
    void FillBakingTrayWithDough();
    void PutItInsideOven();
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void StartCountTimer() { timer.StartCountTimer(); }
    void ActivateTimer(bool isActivated) { timer.ActivateTimer(isActivated); }
    void UpdateTimerVisuals() { timer.UpdateTimerVisuals(); }
    void TakeBakingTray();
    void FillEclairsWithCream();
    // Replay only: the two stirs played by themselves.
    void FakeMixWater();
    void FakeMixDough();

    // --- Camera
    void FocusToWater() { FocusTo(_waterFocus); }
    void FocusToButter() { FocusTo(_butterFocus); }
    void FocusToMixing() { FocusTo(_mixFocus); }
    void FocusToFlour() { FocusTo(_flourFocus); }
    void FocusToEggs() { FocusTo(_eggsFocus); }
    void FocusToSyringe() { FocusTo(_syringeFocus); }
    void FocusToBakingTray() { FocusTo(_bakingTrayFocus); }
    void ResetFocus() { FocusTo(_defaultFocus); }

    // The clip length of a state on its animator.
    float ClipLen(const engine::Ref<engine::Animator>& animator, const std::string& state) const {
        return Len(animator.get(), state);
    }

    // --- Gesture actions, built at creation and kept for the scene's life
    std::shared_ptr<AInput::TapAction> _tapOnJug, _tapOnGlass, _tapOnButter, _tapOnSalt, _tapOnSwitcherOn,
        _tapOnFlour, _tapOnSwitcherOff, _takeEggs, _takeOnSyringeFill, _takeOnBakingTray, _takeOnSyringeDecorate;
    std::unique_ptr<StirDrag> _mixBoiling, _mixWater;
    // The two stirs' budgets as they start (their progress lives in the stirs).
    float _mixBoilingDeltaLeft = StirDrag::kDefaultBudget;
    float _mixWaterDeltaLeft = StirDrag::kDefaultBudget;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void FocusTo(const engine::Ref<Core::FocusPoint>& point);
    void TakeEggAt(int index);
    std::shared_ptr<AInput::TapAction> Tap(const engine::Ref<engine::Collider2D>& collider,
                                           std::function<void()> handler);
    static void PlayFromStart(const engine::Ref<engine::Animator>& animator, const std::string& state,
                              bool enable = false);
};

}  // namespace KIV::Recipes
