#pragma once
// The kitchen: the whole room (Start), the fridge close-up with its eight
// recipe stickers, a sticker centred and enlarged (RecipeActive), and the
// zoom onto the notebook that opens the channel. Taps are read in SUpdate on
// press frames; every camera and button move is a default-ease tween in
// scaled time.

#include <string>
#include <vector>

#include "channel/RecipeSelectionState.h"
#include "channel/RecipeSelectionStatePositions.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "gameplay/Scenes.h"
#include "gameplay/StateControllableSceneController.h"
#include "gameplay/visual/SpriteOrderAndLayerController.h"

namespace KIV {

class RecipeSelectionSceneController
    : public StateControllableSceneController<RecipeSelectionSceneController, RecipeSelectionState> {
  public:
    // One sticker on the fridge door. Its object is named like a RecipeName value, carries a 2D
    // collider, sits under its home place and has a child "Image_Button_Close" (sprite and collider).
    struct RecipeStiker {
        engine::Ref<SpriteOrderAndLayerController> layer;
        engine::Ref<engine::SpriteRenderer> play;
        Scenes scene = Scenes::None;

        void VisitFields(engine::FieldVisitor& v);
    };

    StatePositionsCamera _cameraStatePositions;
    StatePositionsButton _notebookButtonStatePositions;
    StatePositionsButton _fridgeButtonStatePositions;
    StatePositionsButton _startButtonStatePositions;
    engine::Ref<engine::BoxCollider2D> _notebookButton;
    engine::Ref<engine::BoxCollider2D> _fridgeButton;
    engine::Ref<engine::BoxCollider2D> _startButton;
    engine::Ref<engine::GameObject> noteboockCloud;
    engine::Ref<engine::GameObject> coockingCloud;
    engine::Ref<engine::ParticleSystem> noteboockLight;
    engine::Ref<engine::ParticleSystem> fridgerLight;
    float _camMoveDuration = 1.5f;
    engine::Ref<engine::SpriteRenderer> _recipesBackgroundSprite;
    engine::Ref<engine::Collider2D> _recipesBackgroundCollider2d;
    engine::Color _recipesBackgroundActiveColor{0.0f, 0.0f, 0.0f, 0.6f};
    std::vector<RecipeStiker> _recipesLayerControllers;
    engine::Ref<engine::Transform> _recipeCentralDummy;
    int _startRecipeMinSpriteOrder = 0;
    int _finalRecipeMinSpriteOrder = 125;
    int _currSelectedID = 0;
    engine::Ref<engine::Collider2D> _currentCloseButton;
    bool isNeedShowYoutubePage = false;

    // Switches the state and answers the camera's move tween.
    engine::Tween ChangeState(RecipeSelectionState state, float duration);
    void MoveRecipe(bool toCenter, RecipeStiker& stiker, float duration);
    // The first sticker whose object is named so (and _currSelectedID := its index), or none.
    RecipeStiker* GetRecipeByName(const std::string& name);
    void SetRecipesInteractive(bool on);
    engine::SpriteRenderer* GetCloseButtonOnRecipe(engine::Transform* stiker) const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void SAwake() override;
    void SUpdate() override;

  private:
    void SelectRecipe(RecipeStiker& stiker);
    void StartRecipe(RecipeStiker& stiker);
    void ApplyButton(const StatePositionsButton& records, RecipeSelectionState state, engine::GameObject* cloud,
                     engine::BoxCollider2D* button, engine::ParticleSystem* light);
    engine::Tween Track(engine::Tween tween);
    engine::Camera* OwnMainCamera() const;

    // The tweens the last ChangeState started; the next one kills them first.
    std::vector<engine::Tween> _stateTweens;
};

}  // namespace KIV
