/*
 * Starts the menu's music, then keeps two independent loops going, one for the father's animation
 * and one for spoken phrases. Both loops reschedule themselves through Wait, so SAwake has to
 * start them only once. The animation loop is a small state machine in which the last state played
 * and a random index decide the next one. Pressing Play reads a stored flag and leaves for one of
 * two scenes. The remaining operations change or reset player data for debugging.
 */
#include "channel/MainMenuSceneController.h"

#include <any>

#include "audio/AudioControllerBase.h"
#include "audio/FXName.h"
#include "audio/PName.h"
#include "audio/StreamGroup.h"
#include "channel/VideoUnlockedSeam.h"
#include "core/SceneLoaderBase.h"
#include "core/Utils.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

const std::vector<std::string>& MainMenuSceneController::MusicTracks() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::string> tracks{"Kid lounge 1", "Kid lounge 2", "Kid lounge 3", "Kid lounge 4",
                                                 "Kid lounge 5"};
    return tracks;
}

void MainMenuSceneController::SAwake() {
    // A solo, music-like group: a track still playing from an earlier visit goes on.
    Audio::AudioControllerBase::PlayRandom(MusicTracks())
        .Group(StreamGroup::MUSIC)
        .SetLoop(true)
        .AllowDuplicate(false)
        .Start();

    if (_playButton) {
        _playButton->onClick.AddListener([this] { OnClickPlay(); });
        if (auto* pulse = _playButton->gameObject()->GetComponent<engine::Animator>()) pulse->SetEnabled(true);
    }

    // Seeds the chain before the first PlayAnimation reads it. The first state shown is therefore
    // a successor of Papa_Idle_1 and not necessarily the idle itself.
    _lastDadAnimation = DadAnim::Papa_Idle_1;
    PlayAnimation();
    SayWords();
}

void MainMenuSceneController::PlayAnimation() {
    DadAnim next = DadAnim::Papa_Idle_1;
    switch (_lastDadAnimation) {
        case DadAnim::Papa_Idle_1:
            // Indexes 0, 1 and 2 each open a different trick; any other index repeats the idle.
            switch (_indexSwitchIdle.Get()) {
                case 0: next = DadAnim::Papa_Idle_fokus_pokus; break;
                case 1: next = DadAnim::Papa_Idle_fokus; break;
                case 2: next = DadAnim::Papa_Idle_fokus_Jangler_1; break;
                default: next = DadAnim::Papa_Idle_1; break;
            }
            break;
        case DadAnim::Papa_Idle_fokus:
            switch (_indexSwitchFocus.Get()) {
                case 0:
                    next = DadAnim::Papa_Idle_fokus_mokus;
                    // Scheduled in the same call that starts the trick, so the frames are counted
                    // from the trick's beginning.
                    PlayFoodJumpDelayed(kFoodJumpFrames);
                    break;
                case 1: next = DadAnim::Papa_Idle_fokus; break;
                default: next = DadAnim::Papa_Idle_1; break;
            }
            break;
        case DadAnim::Papa_Idle_fokus_pokus:
            switch (_indexSwitchFocus.Get()) {
                case 0:
                    next = DadAnim::Papa_Idle_fokus_mokus_2;
                    PlayFoodJumpDelayed(kFoodJumpFrames);
                    break;
                case 1: next = DadAnim::Papa_Idle_fokus_pokus; break;
                default: next = DadAnim::Papa_Idle_1; break;
            }
            break;
        // This trick is a fixed run without a draw: Jangler_1, Jangler_2_cikl, Jangler_fineesn,
        // then back to the idle through default.
        case DadAnim::Papa_Idle_fokus_Jangler_1: next = DadAnim::Papa_Idle_fokus_Jangler_2_cikl; break;
        case DadAnim::Papa_Idle_fokus_Jangler_2_cikl: next = DadAnim::Papa_Idle_fokus_Jangler_fineesn; break;
        case DadAnim::Papa_Idle_fokus_mokus:
        case DadAnim::Papa_Idle_fokus_mokus_2: next = DadAnim::Papa_Idle_fokus_mokus_vstal; break;
        default: next = DadAnim::Papa_Idle_1; break;
    }

    // The animator state is found by the enumerator's own name, so a DadAnim value and its state
    // must be renamed together.
    const std::string state = Enum::Name(next);
    if (_dadAnimator) _dadAnimator->Play(state, 0, 0.0f);
    _lastDadAnimation = next;
    // A state without a clip of its name logs an error and waits 0 s.
    Wait(Utils::GetClipLength(_dadAnimator.get(), state), [this] { PlayAnimation(); });
}

void MainMenuSceneController::PlayFoodJumpDelayed(int frames) {
    // The cast comes before the division: 40 frames give about 1.33 s, where integer division
    // would give 1 s.
    Wait(static_cast<float>(frames) / 30.0f, [this] {
        if (_onTableItemsAnimator) _onTableItemsAnimator->Play("animation", 0, 0.0f);
        if (_onCountertopItemsAnimator) _onCountertopItemsAnimator->Play("animation", 0, 0.0f);
    });
}

void MainMenuSceneController::SayWords() {
    Wait(engine::Random::Range(15.0f, 20.0f), [this] {
        // The plain speech call: the wait is the clip's own length, nothing added.
        float length = GameAudioSeam::Call(GameAudioSeam::playPhrase, static_cast<int>(PName::YouTubeStar), 0.0f, false);
        // The next pause is drawn only after the phrase: a 17 s pause and a 3 s phrase put the
        // next draw 20 s after this one.
        Wait(length, [this] { SayWords(); });
    });
}

void MainMenuSceneController::OnClickPlay() {
    std::any introPlayed = BufferController::GetMainDataByKey(BufferKey::IntroPlayed);
    FX(FXName::button_play, 0.0f, false);
    // Nothing stored counts as not played. A stored value has to be a bool, because any_cast
    // throws on a type mismatch.
    const bool played = introPlayed.has_value() && std::any_cast<bool>(introPlayed);
    PrototypeHelpers::ChangeLevel(played ? Scenes::RecipeSelection : Scenes::IWantToBecomeAStarCutScene);
}

void MainMenuSceneController::TestUnlock() {
    if (VideoUnlockedSeam::show) VideoUnlockedSeam::show(VideoType::Eggs, false);
}

void MainMenuSceneController::TestNotificationEggs100Views() {
    if (auto video = DataController::Instance()->currentPlayerData()->GetInfoByType(VideoType::Eggs)) video->views(100);
}

void MainMenuSceneController::TestNotificationEggs1000Likes() {
    if (auto video = DataController::Instance()->currentPlayerData()->GetInfoByType(VideoType::Eggs)) video->likes(1000);
}

void MainMenuSceneController::TestNotification10000Subscribers() {
    DataController::Instance()->currentPlayerData()->subscribers(10000);
}

void MainMenuSceneController::ClearPreferences() {
    engine::PlayerPrefs::DeleteAll();
    DataController::Instance()->Load(false);
    // The scene switch comes last, so the new menu wakes after the data has been reloaded.
    SceneManagement::SceneLoaderBase::SwitchToScene("MainMenu");
}

void MainMenuSceneController::VisitFields(engine::FieldVisitor& v) {
    StateControllableSceneController::VisitFields(v);
    v.Field("_dadAnimator", _dadAnimator);
    v.Field("_onTableItemsAnimator", _onTableItemsAnimator);
    v.Field("_onCountertopItemsAnimator", _onCountertopItemsAnimator);
    v.Field("_playButton", _playButton);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::MainMenuSceneController);
