#pragma once
// The smoothie recipe, one scene: kiwi, strawberry and banana each go from
// their plate into the blender with sugar, are blended and poured into the same
// six cups; then straws and sticks, three cups into the fridge, the fridge's
// own timer set to 02:00, and three ice creams on sticks taken out.
//
// The step methods serve live play and the replay script alike; only the input
// handlers arm the next tap, and only in live play.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/PName.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "gameplay/StateObj.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeScript.h"
#include "recipes/RecipeSteps.h"
#include "recipes/smoothies/SmoothiesState.h"

namespace KIV::Recipes {

class SmoothiesController : public RecipeScene<SmoothiesController, SmoothiesState> {
  public:
    // A camera of the scene used as a preset: only its world position and size are read.
    struct StatePositionCamera : Extensions::StateObj<SmoothiesState, engine::Ref<engine::Camera>> {};
    struct StatePositionsCamera
        : Extensions::StateObjContainer<StatePositionCamera, SmoothiesState, engine::Ref<engine::Camera>> {};

    SmoothiesController();

    // Scene objects.
    engine::Ref<engine::Animator> _kiwiPlateAnimator, _strawberryPlateAnimator, _bananaPlateAnimator;
    engine::Ref<engine::Animator> _blenderAnimator;
    engine::Ref<engine::Animator> _sugarAnimator;
    engine::Ref<engine::Collider2D> _sugarCollider;
    engine::Ref<engine::Animator> _fridgeAnimator;
    engine::Ref<engine::GameObject> _kiwiInBlender, _strawberryInBlender, _bananaInBlender;
    engine::Ref<engine::Transform> _cup1Transform, _cup2Transform, _cup3Transform, _cup4Transform,
        _cup5Transform, _cup6Transform;
    engine::Ref<engine::Transform> _cup4FridgeTransform, _cup5FridgeTransform, _cup6FridgeTransform;
    engine::Ref<engine::Transform> _cup4FridgeReadyTransform, _cup5FridgeReadyTransform,
        _cup6FridgeReadyTransform;
    engine::Ref<engine::Transform> _cup4CenterTransform, _cup5CenterTransform, _cup6CenterTransform;
    engine::Ref<engine::Transform> _tube1Transform, _tube2Transform, _tube3Transform;
    engine::Ref<engine::Transform> _stick1Transform, _stick2Transform, _stick3Transform;
    engine::Ref<engine::Transform> _timerTransform, _timerCentredPosTransform;
    engine::Ref<engine::TextMesh> _textMeshLeft, _textMeshSeperator, _textMeshRight;
    engine::Ref<engine::Collider2D> _plusTimeCollider, _minusCollider, _startCollider;
    StatePositionsCamera _cameraStatePositions;

    // The fridge timer, in half-minutes.
    int _halfMinutesNeeded = 4;
    float _halfMinuteDelay = 1.0f;
    int _maxHalfMinutes = 10;
    int _minHalfMinutes = 0;
    int _halfMinutes = 0;
    bool _tubesTaken = false;
    bool _sticksTaken = false;

    // The 18 taps, built with the scene object and kept for its life.
    std::shared_ptr<AInput::TapAction> _grabKiwi, _takeSugarKiwi, _blendKiwi, _pourKiwi;
    std::shared_ptr<AInput::TapAction> _grabStrawberry, _takeSugarStrawberry, _blendStrawberry,
        _pourStrawberry;
    std::shared_ptr<AInput::TapAction> _grabBanana, _takeSugarBanana, _blendBanana, _pourBanana;
    std::shared_ptr<AInput::TapAction> _takeTubesAndSticks, _openFridgeToPutIn, _putCupsInFridge;
    std::shared_ptr<AInput::TapAction> _chooseTimeDelay, _openFridgeToGetFrom, _takeIceream;

    // Moves the main camera onto the state's preset; none when the preset is missing.
    engine::Tween ChangeCameraState(SmoothiesState state, float seconds);

    // Steps.
    void TakeKiwi();
    void TakeSugarKiwi();
    void BlendKiwi();
    void PourKiwi();
    void TakeStrawberry();
    void TakeSugarStrawberry();
    void BlendStrawberry();
    void PourStrawberry();
    void TakeBanana();
    void TakeSugarBanana();
    void BlendBanana();
    void PourBanana();
    void TakeTubes();
    void TakeSticks();
    void OpenFridgeToPutIn();
    void PutCupsInFridge();
    void OpenFridgeToTakeIcecream();
    void TakeIcecream();

    // The fridge timer.
    void ScaleTimer();
    void UpdateTimer(bool notOnlyText);
    void AddTime();
    bool DeleteTime(bool notOnlyText);
    void BackTimer();
    // Schedules the count-down's ticks, the first `lead` + one step from now.
    void WaitForTimer(float lead = 0.0f);

    // Tween routines of the steps.
    void ScaleDrink(engine::Transform* cup, const std::string& layer, engine::Vector3 position,
                    engine::Vector3 scale);
    static engine::Tween GetStickUp(engine::Transform* item, float endScale, float seconds);
    static engine::Tween TakeStickToCup(engine::Transform* item, engine::Transform* cup,
                                        const std::string& target, float endScale, float seconds);
    void TakeCup(engine::Transform* cup, engine::Transform* marker, float centring, float rise, float turn);

    // The timer has been opened (its place remembered) at least once.
    bool timerOpened() const { return _timerRemembered; }
    const std::vector<engine::Tween>& blinkTweens() const { return _blinkTweens; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;
    void SUpdate() override {}

  private:
    // What differs between the three fruit stages.
    struct Stage {
        engine::Animator* plate;
        std::string plateClip;
        bool killsSpeechDelay;
        engine::GameObject* fruit;
        SmoothiesState afterTake, afterSugar, afterBlend, afterPour;
        PName pourPhrase;
        std::string blendClip, pourClip, layer;
        float layerY;
        bool cameraBackAfterPour;
    };
    Stage KiwiStage();
    Stage StrawberryStage();
    Stage BananaStage();
    void Take(const Stage& s);
    void Sugar(const Stage& s);
    void Blend(const Stage& s);
    void Pour(const Stage& s);
    void TakeGroup(bool tubes);

    void BuildTaps();
    RecipeScript BuildScript();
    std::shared_ptr<AInput::TapAction> Tap(std::vector<engine::Collider2D*> correct,
                                           std::function<void(engine::Collider2D*)> onCorrect,
                                           std::vector<engine::Collider2D*> wrong = {},
                                           std::function<void(engine::Collider2D*)> onWrong = {});
    // A handler: disarm, run the step, arm the next after the wait.
    std::shared_ptr<AInput::TapAction> Chain(engine::Collider2D* correct, void (SmoothiesController::*step)(),
                                             std::function<float()> wait,
                                             std::shared_ptr<AInput::TapAction>* next);
    void OnTubesOrSticks(engine::Collider2D* tapped);
    void OnTimerButton(engine::Collider2D* tapped);
    void Tick();
    void TimeIsUp();
    std::array<engine::Transform*, 6> Cups() const;
    std::array<engine::Transform*, 3> Tubes() const;
    std::array<engine::Transform*, 3> Sticks() const;

    engine::Ref<engine::Transform> _originalTimerParent;
    engine::Vector3 _originalTimerLocalPosition{};
    engine::Vector3 _originalTimerLocalScale{1, 1, 1};
    bool _timerRemembered = false;
    std::vector<engine::Tween> _blinkTweens;
};

}  // namespace KIV::Recipes
