#pragma once
// The jam's sorting sub-scene: a bucket tips a random mix of fruit and trash
// into a bowl; each tapped fruit flies into the jar, trash is refused; when the
// bowl holds only trash, a tap on it tips the trash out. Batches repeat until
// ten fruits are in the jar. The items are physics bodies; the camera follows
// the state through marker cameras.

#include <memory>
#include <string>
#include <vector>

#include "core/RandomList.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Prefab.h"
#include "engine/tween/Tween.h"
#include "gameplay/StateObj.h"
#include "gameplay/input/TapAction.h"
#include "recipes/RecipeSteps.h"

namespace KIV::Recipes {

class JamParentController;

enum class JamState : int { DropFruits = 0, PickFruits = 1, RemoveTrash = 2 };

class JamController : public RecipeSubScene<JamController, JamParentController, JamState> {
  public:
    struct StatePositionCamera : Extensions::StateObj<JamState, engine::Ref<engine::Camera>> {};
    struct StatePositionsCamera
        : Extensions::StateObjContainer<StatePositionCamera, JamState, engine::Ref<engine::Camera>> {};

    // --- Scene data
    StatePositionsCamera cameraStatePositions;
    engine::Ref<engine::Collider2D> fruitBucketsCollider;
    engine::Ref<engine::Collider2D> bottleCollider;
    engine::Ref<engine::Collider2D> bowlCollider;
    engine::Ref<engine::Transform> fruitSpawnPos;
    engine::Ref<engine::Transform> fruitBucketStartPos;
    engine::Ref<engine::Transform> fruitBucketEndPos;
    engine::Ref<engine::Transform> bowlStartPos;
    engine::Ref<engine::Transform> bowlEndPos;
    engine::Ref<engine::Transform> bottleDropPos;
    std::vector<std::shared_ptr<engine::Prefab>> fruitPrefabs;
    std::vector<std::shared_ptr<engine::Prefab>> trashPrefabs;

    // --- Steps
    void DropRandomFruits();
    void DropSetCountFruits();  // replay
    void PickFruit(engine::GameObject* item);
    void PickAllFruits();  // replay
    void DropTrash();
    engine::Tween ChangeState(JamState state, float seconds);
    void SayLetsDevideEatableAndUneatable();
    void SayChooseAllTheEatable();
    float SayNotEnough();
    float SayItsDone();

    int fruitsLeftToTake() const { return _fruitsLeftToTake; }
    const std::vector<engine::Ref<engine::GameObject>>& fruitsInBowl() const { return _fruitsInBowl; }
    const std::vector<engine::Ref<engine::GameObject>>& trashInBowl() const { return _trashInBowl; }
    // Every item dropped so far (picked fruit included), for the views that check where they rest.
    const std::vector<engine::Ref<engine::GameObject>>& droppedItems() const { return _dropped; }

    std::shared_ptr<AInput::TapAction> _tapBucketDropFruits;
    std::shared_ptr<AInput::TapAction> _tapFruitTakeToBottle;
    std::shared_ptr<AInput::TapAction> _tapBowlDropTrash;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SStart() override;

  private:
    void Drop(int fruitsCount);
    void DropItem(const std::shared_ptr<engine::Prefab>& prefab);
    void OnBucketTap();
    void OnFruitTap(engine::Collider2D* fruit);
    void OnBowlTap();

    int _fruitsLeftToTake = 10;
    Extensions::RandomList<int> _randomItemsCount{std::vector<int>{4, 4, 4, 5}};
    Extensions::RandomList<int> _randomTrashCount{std::vector<int>{1, 2, 2}};
    std::unique_ptr<Extensions::RandomList<std::shared_ptr<engine::Prefab>>> _fruitRandom;
    std::unique_ptr<Extensions::RandomList<std::shared_ptr<engine::Prefab>>> _trashRandom;
    std::vector<engine::Ref<engine::GameObject>> _fruitsInBowl;
    std::vector<engine::Ref<engine::GameObject>> _trashInBowl;
    std::vector<engine::Ref<engine::GameObject>> _dropped;
    engine::Tween _camOrthoTween;
    engine::Tween _camMoveTween;
};

}  // namespace KIV::Recipes
