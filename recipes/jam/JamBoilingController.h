#pragma once
// The jam's stove sub-scene: the carried jar is poured into a colander, the
// fruit washed under the tap (ten shakes), tipped into the cooking bowl, sugar
// and two glasses of water added, the bowl put on the fire and stirred. The
// fruit pass from the jar to the colander to the bowl by their object name.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class JamParentController;

enum class JamStoveState : int {
    TakeBottle = 0, OpenFaucet = 1, WashFruits = 2, CloseFaucet = 3, DropFruits = 4, TakeSugar = 5,
    PourWaterGlass1 = 6, PourPan1 = 7, PourWaterGlass2 = 8, PourPan2 = 9, MovePanOnFire = 10, HamperFruits = 11
};

class JamBoilingController : public RecipeSubScene<JamBoilingController, JamParentController, JamStoveState> {
  public:
    // --- Scene data
    engine::Ref<engine::Collider2D> bottleCollider;
    engine::Ref<engine::Collider2D> faucetCollider;
    engine::Ref<engine::Collider2D> colanderCollider;
    std::vector<engine::Ref<engine::Collider2D>> colanderClosingColliders;
    engine::Ref<engine::Collider2D> sugarCollider;
    engine::Ref<engine::Collider2D> jugCollider;
    engine::Ref<engine::Collider2D> glassCollider;
    engine::Ref<engine::Collider2D> colanderMoveToFireTap;
    engine::Ref<engine::Collider2D> bowlCollider;
    engine::Ref<engine::Animator> sugarSpoonAnimator;
    engine::Ref<engine::Animator> waterJugAnimator;
    engine::Ref<engine::Animator> waterGlassAnimator;
    engine::Ref<engine::Animator> panAnimator;
    engine::Ref<engine::Animator> jamSpoonAnimator;
    engine::Ref<engine::ParticleSystem> faucetWaterParticle;
    engine::Ref<engine::ParticleSystem> stoveGasParticle;
    engine::Ref<engine::Transform> bottleStartDropPos;
    engine::Ref<engine::Transform> bottleEndDropPos;
    engine::Ref<engine::Transform> colanderStartPos;
    engine::Ref<engine::Transform> colanderUpWashPos;
    engine::Ref<engine::Transform> colanderDownWashPos;
    engine::Ref<engine::Transform> colanderPathToDropFruitsPos;
    engine::Ref<engine::Transform> colanderDropFruitsPos;
    engine::Ref<engine::Transform> bowlFirePos;
    engine::Ref<engine::Camera> startCamera;
    engine::Ref<engine::Camera> sugarCamera;
    engine::Ref<engine::Camera> hamperCamera;

    std::string glassSizeAnim = "watersize";
    std::string panSizeAnim = "waterBowlSize";
    std::string jugPourAnim1 = "waterinGlass";
    std::string glassPourAnim = "waterbowl";
    std::string pourSugarAnim = "sugarinBowl";
    static constexpr const char* kStirAnim = "dragspoon";

    // --- Steps
    void DropFruits();
    void OpenFaucet();
    void WashFruit();
    void CloseFaucet();
    void DropColander();
    void DropSugar();
    void PourWaterGlass();
    void PourWaterPan1();
    void PourWaterPan2();
    void MoveBowlToFire();
    void Mixfruits();  // replay

    // Gives every direct child of `origin` named exactly `name` the new parent, world positions kept.
    static void ChangeParentByName(engine::Transform* origin, engine::Transform* newParent, const std::string& name);
    void CloseFruitsInColander(bool on);

    int washTapsCountLeft() const { return _washTapsCountLeft; }
    bool isColanderOnTop() const { return _isColanderOnTop; }

    std::shared_ptr<AInput::TapAction> _dropFruits, _openFaucet, _washFruits, _closeWater, _dropColander, _takeSugar,
        _pourGlass1, _pourPan1, _pourGlass2, _pourPan2, _movePanOnFire, _hamperFruits;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;
    void OnEnable() override;

  private:
    std::shared_ptr<AInput::TapAction> TapOn(engine::Collider2D* collider, std::function<void()> handler);
    void SwitchTo(engine::Camera* marker);
    engine::Transform* Colander() const { return colanderCollider ? colanderCollider->transform() : nullptr; }

    int _washTapsCountLeft = 10;
    bool _isColanderOnTop = false;
};

}  // namespace KIV::Recipes
