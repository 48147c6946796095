/*
 * Runs the kitchen screen as a state machine in which ChangeState moves the camera, switches the
 * buttons and records the state. SUpdate turns a touch into a state change, a recipe selection, a
 * close or the start of a level, depending on the current state. Selecting a recipe goes through
 * GetRecipeByName, which sets _currSelectedID, then SelectRecipe, which flies the sticker to the
 * centre with MoveRecipe and queues the speech. While a sticker is out, that index, the saved
 * sprite order and the current close button tie the later touch back to it.
 */
#include "channel/RecipeSelectionSceneController.h"

#include <any>

#include "audio/AudioPlayer.h"
#include "audio/FXName.h"
#include "audio/PName.h"
#include "audio/Phrazes.h"
#include "core/BannerPosition.h"
#include "core/Extensions.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/SceneLoader.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/YouTubeUI.h"

namespace KIV {

namespace {

constexpr const char* kCloseButtonName = "Image_Button_Close";

bool SomeVideoOpen() {
    const auto& data = DataController::Instance()->currentPlayerData();
    // No player data counts as no open video, which sends SAwake to the fridge close-up.
    if (!data) return false;
    for (const auto& video : data->videoInfos())
        if (video && video->isOpen()) return true;
    return false;
}

// The remembered state; a value stored as a plain number (another page may write it so) reads too.
RecipeSelectionState RememberedState() {
    std::any value = BufferController::GetMainDataByKey(BufferKey::LastRecipeSelectionState);
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so the types
    // can be tried in turn. An empty value fails both and yields Start.
    if (auto* s = std::any_cast<RecipeSelectionState>(&value)) return *s;
    if (auto* n = std::any_cast<int>(&value)) return static_cast<RecipeSelectionState>(*n);
    return RecipeSelectionState::Start;
}

void SetColliderEnabled(engine::Collider2D* c, bool on) {
    if (c) c->SetEnabled(on);
}

// Without the overlay in the run there is no record frame to switch.
void EnableRecord(bool recording) {
    if (YouTubeUI* ui = YouTubeUI::Instance()) ui->EnableRecord(recording);
}

std::optional<PName> RecipePhrase(RecipeName name) {
    // The switch has no default, so compilers that check enum switches can point out a recipe
    // added without a phrase.
    switch (name) {
        case RecipeName::Image_Recipe_Cookies: return PName::WumpiCookies;
        case RecipeName::Image_Recipe_Cupcakes: return PName::WumpiCupcakes;
        case RecipeName::Image_Recipe_Eclairs: return PName::WumpiEclairs;
        case RecipeName::Image_Recipe_Eggs: return PName::WumpiOmelette;
        case RecipeName::Image_Recipe_Jam: return PName::WumpiJam;
        case RecipeName::Image_Recipe_Cake: return PName::WumpiCake;
        case RecipeName::Image_Recipe_Smoothies: return PName::WumpiSmoothies;
        case RecipeName::Image_Recipe_Pancakes: return PName::WumpiPancakes;
    }
    engine::Log::Error("Unrecognized recipe");
    // SelectRecipe still says its introduction in this case, but skips the recipe's phrase and the
    // question.
    return std::nullopt;
}

}  // namespace

void RecipeSelectionSceneController::RecipeStiker::VisitFields(engine::FieldVisitor& v) {
    v.Field("layer", layer);
    v.Field("play", play);
    v.Field("scene", scene);
}

void RecipeSelectionSceneController::SAwake() {
    // Must be set before ChangeState, which reads it to decide whether the state is worth
    // remembering.
    isNeedShowYoutubePage = SomeVideoOpen();
    EnableRecord(false);
    if (isNeedShowYoutubePage)
        ChangeState(RememberedState(), 0.5f);
    else
        ChangeState(RecipeSelectionState::CloseupFridge, 0.0f);
}

// While the kitchen wakes after a switch, the scene it replaces (and its main camera) is still loaded.
engine::Camera* RecipeSelectionSceneController::OwnMainCamera() const {
    for (engine::Camera* c : engine::Camera::allCameras())
        if (c->enabled() && c->gameObject()->activeInHierarchy() && c->gameObject()->CompareTag("MainCamera") &&
            c->gameObject()->scene() == gameObject()->scene())
            return c;
    // Used when this scene has no enabled and active camera tagged MainCamera.
    return engine::Camera::main();
}

engine::Tween RecipeSelectionSceneController::Track(engine::Tween tween) {
    _stateTweens.push_back(tween);
    return tween;
}

void RecipeSelectionSceneController::ApplyButton(const StatePositionsButton& records, RecipeSelectionState state,
                                                 engine::GameObject* cloud, engine::BoxCollider2D* button,
                                                 engine::ParticleSystem* light) {
    const StatePositionButton* record = records.GetByState(state);
    // A state without a record counts as inactive: the cloud is hidden, the collider is off and
    // the light stops.
    bool active = record && record->active;
    if (cloud) cloud->SetActive(active);
    SetColliderEnabled(button, active);
    if (light) {
        if (active)
            light->Play();
        else
            light->Stop();
    }
}

engine::Tween RecipeSelectionSceneController::ChangeState(RecipeSelectionState state, float duration) {
    // A change still running would otherwise go on driving the camera and the start button, and a
    // notebook zoom cut short would still open the channel when its size tween completes.
    for (engine::Tween& t : _stateTweens) t.Kill(false);
    // The list holds only the tweens of the current change. The sticker's tweens in MoveRecipe are
    // not tracked, so changing state does not interrupt its flight.
    _stateTweens.clear();

    // Set before the camera check, so touches are handled for the new state even if the camera
    // cannot be moved.
    State(state);
    // Only the two resting views are remembered. Going from Start to CloseupNotebook leaves Start
    // stored, so coming back does not zoom into the notebook and open the channel again.
    if (isNeedShowYoutubePage &&
        (state == RecipeSelectionState::Start || state == RecipeSelectionState::CloseupFridge))
        BufferController::SetMainData(BufferKey::LastRecipeSelectionState, state);

    ApplyButton(_notebookButtonStatePositions, state, noteboockCloud.get(), _notebookButton.get(),
                noteboockLight.get());
    ApplyButton(_fridgeButtonStatePositions, state, coockingCloud.get(), _fridgeButton.get(), fridgerLight.get());

    engine::Camera* camera = OwnMainCamera();
    const StatePositionCamera* marker = _cameraStatePositions.GetByState(state);
    // The button records are already applied here; a missing camera or marker skips the movement
    // and returns an empty tween.
    if (!camera || !marker || !marker->obj) {
        engine::Log::Error("RecipeSelectionSceneController: no main camera or no marker camera for state " +
                           Enum::Name(state));
        return {};
    }
    engine::Camera* target = marker->obj.get();

    engine::Tween size = Track(engine::tweens::OrthoSize(camera, target->orthographicSize(), duration));
    // The channel opens when the zoom ends. The start button is left as it was in this branch,
    // since the scene is about to be replaced.
    if (state == RecipeSelectionState::CloseupNotebook) {
        size.OnComplete([] { PrototypeHelpers::ChangeLevel(Scenes::YouTubeMainPage); });
    } else if (const StatePositionButton* record = _startButtonStatePositions.GetByState(state);
               record && record->obj && _startButton) {
        engine::BoxCollider2D* button = _startButton.get();
        engine::Transform* t = button->transform();
        bool active = record->active;
        // The start button takes no touches while it moves; the end of the fade enables it if the
        // record says so. If another change kills the fade first, that callback is dropped and the
        // new change decides.
        button->SetEnabled(false);
        Track(engine::tweens::Move(t, record->obj->position(), duration));
        Track(engine::tweens::Scale(t, record->obj->localScale(), duration));
        if (auto* sprite = button->gameObject()->GetComponent<engine::SpriteRenderer>()) {
            // The callback runs later, so it holds a Ref and tests it instead of keeping the bare
            // pointer.
            engine::Ref<engine::BoxCollider2D> ref(button);
            Track(engine::tweens::Fade(sprite, active ? 1.0f : 0.0f, duration).OnComplete([ref, active] {
                if (ref) ref->SetEnabled(active);
            }));
        } else {
            // Without a sprite there is no fade to wait for, so the collider gets its final value
            // now.
            button->SetEnabled(active);
        }
    }
    engine::Vector3 to = target->transform()->position();
    // The camera takes only x and y from the marker and keeps its own depth: a camera at z -10
    // stays there even if the marker is at z 0.
    to.z = camera->transform()->position().z;
    return Track(engine::tweens::Move(camera->transform(), to, duration));
}

void RecipeSelectionSceneController::SUpdate() {
    if (!mouseDown) return;
    // Touches reach only enabled colliders, so enabling and disabling them elsewhere in this class
    // decides what can be tapped.
    engine::Collider2D* touched = TouchedColliderWorld();
    if (!touched) return;

    RecipeSelectionState state = State();
    if (state != RecipeSelectionState::RecipeActive) {
        if (touched == _startButton.get()) {
            FX(FXName::button_menu);
            ChangeState(RecipeSelectionState::Start, _camMoveDuration);
        } else if (touched == _fridgeButton.get()) {
            FX(FXName::button_menu);
            ChangeState(RecipeSelectionState::CloseupFridge, _camMoveDuration);
        } else if (touched == _notebookButton.get()) {
            FX(FXName::button_menu);
            ChangeState(RecipeSelectionState::CloseupNotebook, _camMoveDuration);
        } else if (state == RecipeSelectionState::CloseupFridge) {
            // Stickers are identified by the name of the touched object, and only in the fridge
            // close-up; other objects give null and are ignored.
            if (RecipeStiker* stiker = GetRecipeByName(touched->gameObject()->name())) SelectRecipe(*stiker);
        }
        // Ends the frame's handling, so the touch that selects a sticker cannot also count as the
        // touch that starts its recipe.
        return;
    }

    // Guards the index before it is used, as it is set only when a sticker has been found by name.
    if (_currSelectedID < 0 || _currSelectedID >= static_cast<int>(_recipesLayerControllers.size())) return;
    RecipeStiker& selected = _recipesLayerControllers[static_cast<std::size_t>(_currSelectedID)];
    if (touched == _currentCloseButton.get() || touched == _recipesBackgroundCollider2d.get()) {
        FX(FXName::button_menu);
        MoveRecipe(false, selected, 1.0f);
        // Lasts as long as the sticker's flight, so the camera and the sticker finish together.
        ChangeState(RecipeSelectionState::CloseupFridge, 1.0f);
    } else if (selected.layer && touched->gameObject()->name() == selected.layer->gameObject()->name()) {
        StartRecipe(selected);
    }
}

void RecipeSelectionSceneController::SelectRecipe(RecipeStiker& stiker) {
    FX(FXName::button_play);
    // Must come before the speech below: MoveRecipe calls KillSpeechDelay, which would otherwise
    // cancel the phrase just queued.
    MoveRecipe(true, stiker, 1.0f);
    ChangeState(RecipeSelectionState::RecipeActive, 1.0f);

    // Relies on a sticker with a layer, which GetRecipeByName guarantees. The object's name must
    // also be a RecipeName enumerator, such as Image_Recipe_Eggs; any other name is logged and
    // nothing is said.
    const std::string& name = stiker.layer->gameObject()->name();
    std::optional<RecipeName> recipe = Enum::TryParse<RecipeName>(name);
    if (!recipe) {
        engine::Log::Error("Requested value '" + name + "' was not found in RecipeName.");
        return;
    }
    std::optional<PName> phrase = RecipePhrase(*recipe);
    // The returned length is the delay for the next phrase, so the two do not overlap.
    float wait = Say(PName::ThisIsRecipe);
    if (!phrase) return;
    WaitToSay(wait, [this, p = *phrase] {
        auto clip = Phrazes::GetPhraze(p).GetClip();
        float length = AudioPlayer::Instance()->PlaySpeech(clip, 0.0f, false);
        // The question comes 7 s after the recipe's phrase ends: for a 2 s phrase, 9 s after it
        // began. Closing the recipe earlier calls KillSpeechDelay through MoveRecipe.
        WaitToSay(length + 7.0f, [this] { Say(PName::WillWeCookThisRecipe); });
    });
}

void RecipeSelectionSceneController::StartRecipe(RecipeStiker& stiker) {
    // The banner override is set before the level change, so it is in place when loading is
    // requested. Only the jam level asks for it.
    FX(FXName::button_play);
    if (stiker.scene == Scenes::CookingJam)
        SceneLoader::OverrideBannerSettings(std::nullopt, ADS::BannerPosition::BottomLeft);
    PrototypeHelpers::ChangeLevel(stiker.scene);
    EnableRecord(true);
}

void RecipeSelectionSceneController::MoveRecipe(bool toCenter, RecipeStiker& stiker, float duration) {
    const float half = duration / 2.0f;
    // Both directions first drop pending speech and turn off the stickers' colliders, so no other
    // recipe can be picked during the flight.
    KillSpeechDelay();
    SetRecipesInteractive(false);
    if (!stiker.layer) return;
    SpriteOrderAndLayerController* sticker = stiker.layer.get();
    engine::Transform* t = sticker->transform();
    engine::SpriteRenderer* close = GetCloseButtonOnRecipe(t);

    if (toCenter) {
        // Must be read before the order is raised further down, because the way back restores this
        // value.
        _startRecipeMinSpriteOrder = sticker->minSpriteOrder();
        if (_recipeCentralDummy) {
            engine::tweens::Move(t, _recipeCentralDummy->position(), duration);
            engine::tweens::Rotate(t, _recipeCentralDummy->eulerAngles(), duration);
        }
        if (stiker.play) engine::tweens::Fade(stiker.play.get(), 1.0f, duration);
        // The scale is absolute, not a factor on the current one, and the way back tweens to 1.
        engine::tweens::Scale(t, 3.0f, duration);
        if (_recipesBackgroundSprite)
            engine::tweens::Color(_recipesBackgroundSprite.get(), _recipesBackgroundActiveColor, duration);
        sticker->minSpriteOrder(_finalRecipeMinSpriteOrder);

        engine::Ref<engine::SpriteRenderer> closeRef(close);
        engine::Ref<SpriteOrderAndLayerController> stickerRef(sticker);
        // With a duration of 1 s, the close button starts fading in at 0.5 s and is full at 1 s;
        // only then do it, the sticker and the background take touches. These colliders are
        // enabled only through this chain, so a sticker needs its close button's renderer.
        Wait(half, [this, closeRef, stickerRef, half] {
            if (!closeRef) return;
            engine::tweens::Fade(closeRef.get(), 1.0f, half).OnComplete([this, closeRef, stickerRef] {
                if (!closeRef) return;
                _currentCloseButton = closeRef->gameObject()->GetComponent<engine::Collider2D>();
                SetColliderEnabled(_currentCloseButton.get(), true);
                if (stickerRef) SetColliderEnabled(stickerRef->GetComponent<engine::Collider2D>(), true);
                SetColliderEnabled(_recipesBackgroundCollider2d.get(), true);
            });
        });
        return;
    }

    // Turned off before anything moves, so a second tap cannot start the closing again.
    SetColliderEnabled(_currentCloseButton.get(), false);
    SetColliderEnabled(_recipesBackgroundCollider2d.get(), false);
    if (close) engine::tweens::Fade(close, 0.0f, half);
    engine::tweens::Scale(t, 1.0f, duration);
    if (stiker.play) engine::tweens::Fade(stiker.play.get(), 0.0f, duration);
    // The parent marks the sticker's place in the fridge, so its position and rotation are the
    // target of the way home.
    if (engine::Transform* home = t->parent()) {
        engine::tweens::Rotate(t, home->eulerAngles(), duration);
        engine::Ref<SpriteOrderAndLayerController> stickerRef(sticker);
        // Copied by value, so the callback does not depend on what the member holds by the time
        // the sticker lands.
        int homeOrder = _startRecipeMinSpriteOrder;
        engine::tweens::Move(t, home->position(), duration).OnComplete([this, stickerRef, homeOrder] {
            // The stickers become selectable and the old sprite order returns only on landing;
            // until then the sticker keeps the order it had in the centre.
            SetRecipesInteractive(true);
            if (stickerRef) stickerRef->minSpriteOrder(homeOrder);
        });
    }
    if (_recipesBackgroundSprite) engine::tweens::Fade(_recipesBackgroundSprite.get(), 0.0f, duration);
}

// More than a lookup: a match also stores the index in _currSelectedID, which SUpdate uses while
// the recipe is active. A miss leaves the previous index alone. The returned pointer leads into
// the vector and is valid only while that is not resized. With duplicate names the first sticker
// wins.
RecipeSelectionSceneController::RecipeStiker* RecipeSelectionSceneController::GetRecipeByName(
    const std::string& name) {
    for (std::size_t i = 0; i < _recipesLayerControllers.size(); ++i) {
        RecipeStiker& s = _recipesLayerControllers[i];
        if (s.layer && s.layer->gameObject()->name() == name) {
            _currSelectedID = static_cast<int>(i);
            return &s;
        }
    }
    return nullptr;
}

void RecipeSelectionSceneController::SetRecipesInteractive(bool on) {
    for (RecipeStiker& s : _recipesLayerControllers)
        if (s.layer) SetColliderEnabled(s.layer->GetComponent<engine::Collider2D>(), on);
}

engine::SpriteRenderer* RecipeSelectionSceneController::GetCloseButtonOnRecipe(engine::Transform* stiker) const {
    if (!stiker) return nullptr;
    // The button is found by its object name, so renaming it in the scene makes this return null.
    engine::Transform* child = stiker->Find(kCloseButtonName);
    return child ? child->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void RecipeSelectionSceneController::VisitFields(engine::FieldVisitor& v) {
    // The names below follow the members' exact spelling, noteboockCloud and coockingCloud
    // included; correcting only one side would separate a field from its data.
    StateControllableSceneController::VisitFields(v);
    v.Field("_cameraStatePositions", _cameraStatePositions);
    v.Field("_notebookButtonStatePositions", _notebookButtonStatePositions);
    v.Field("_fridgeButtonStatePositions", _fridgeButtonStatePositions);
    v.Field("_startButtonStatePositions", _startButtonStatePositions);
    v.Field("_notebookButton", _notebookButton);
    v.Field("_fridgeButton", _fridgeButton);
    v.Field("_startButton", _startButton);
    v.Field("noteboockCloud", noteboockCloud);
    v.Field("coockingCloud", coockingCloud);
    v.Field("noteboockLight", noteboockLight);
    v.Field("fridgerLight", fridgerLight);
    v.Field("_camMoveDuration", _camMoveDuration);
    v.Field("_recipesBackgroundSprite", _recipesBackgroundSprite);
    v.Field("_recipesBackgroundCollider2d", _recipesBackgroundCollider2d);
    v.Field("_recipesBackgroundActiveColor", _recipesBackgroundActiveColor);
    v.Field("_recipesLayerControllers", _recipesLayerControllers);
    v.Field("_recipeCentralDummy", _recipeCentralDummy);
    v.Field("_finalRecipeMinSpriteOrder", _finalRecipeMinSpriteOrder);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::RecipeSelectionSceneController);
