/*
 * Listens to the player's achievements and turns an unlock into a toast that a timer or a tap
 * sends away. The path runs from OnLockChangedHandler, which filters out lower records, through
 * Show to Hide or OnClickNotification. A tap during cooking goes through a second panel, which
 * freezes the game in ShowAskPanel and releases it in OnPanelHidden. The flag _askPanelUp spans
 * that whole period, including the roll back up, and tells a scene change whether there is a
 * freeze to undo.
 */
#include "channel/NotificationUI.h"

#include "audio/FXName.h"
#include "audio/PName.h"
#include "channel/SceneSwitchButtonsUI.h"
#include "core/LocalizationManager.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "gameplay/BufferController.h"
#include "gameplay/CountAchievement.h"
#include "gameplay/DataController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/PlayerData.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/YouTubeUI.h"

namespace KIV {

namespace {
void ButtonSound() {
    GameAudioSeam::Call(GameAudioSeam::playEffect, static_cast<int>(FXName::button_menu), 0.0f, false);
}
// The buttons are optional scene references, so an empty one is passed over.
void SetInteractable(const engine::Ref<engine::Button>& button, bool value) {
    if (button) button->SetInteractable(value);
}
}  // namespace

void NotificationUI::Init() {
    gameObject()->SetName("NotificationUI");
    // Both panels start at their raised positions with their buttons off, so neither takes taps
    // until Show or ShowAskPanel brings it down.
    if (_parentRectTransform) _parentRectTransform->SetAnchoredPosition(_upAnchorPos);
    if (_askParentRectTransform) _askParentRectTransform->SetAnchoredPosition(_askUpAnchorPos);
    SetInteractable(_notificationButton, false);
    SetAskButtonsInteractable(false);
    if (_notificationButton) _notificationButton->onClick.AddListener([this] { OnClickNotification(); });
    if (_askYesButton) _askYesButton->onClick.AddListener([this] { OnClickYesHandler(); });
    if (_askNoButton) _askNoButton->onClick.AddListener([this] { OnClickNoHandler(); });

    std::shared_ptr<PlayerData> data = DataController::Instance()->currentPlayerData();
    // The subscriptions are made from the record as it stands now; achievements or videos added to
    // it later are not picked up by this pass.
    for (const auto& a : data->subscribersAchievements()) Watch(a);
    for (const auto& video : data->videoInfos()) {
        _watchedVideos.push_back(video);
        for (const auto& a : video->likesAchievements()) Watch(a);
        for (const auto& a : video->viewsAchievements()) Watch(a);
    }
    _sceneChangedListener =
        engine::SceneManager::activeSceneChanged().Add([this](engine::Scene, engine::Scene) { OnActiveSceneChanged(); });
}

void NotificationUI::Watch(const std::shared_ptr<CountAchievement>& achievement) {
    // OnDisable has to pass the same object and method pair to Unsubscribe, and it reaches the
    // achievement through _watched.
    achievement->OnLockChanged.Subscribe({this, &NotificationUI::OnLockChangedHandler});
    _watched.push_back(achievement);
}

void NotificationUI::OnDisable() {
    // Unsubscribing goes through the held pointers, so it must run before the lists are cleared.
    for (const auto& a : _watched) a->OnLockChanged.Unsubscribe({this, &NotificationUI::OnLockChangedHandler});
    _watched.clear();
    _watchedVideos.clear();
    // -1 stands for no listener, so a second OnDisable does not remove anything twice.
    if (_sceneChangedListener >= 0) engine::SceneManager::activeSceneChanged().Remove(_sceneChangedListener);
    _sceneChangedListener = -1;
}

void NotificationUI::OnLockChangedHandler(CountAchievement* achievement) {
    // The event also has to be ignored when the achievement is not unlocked, since it reports a
    // change of the lock and not only its opening.
    if (!achievement || !achievement->isUnlocked()) return;
    PName phrase;
    switch (achievement->type()) {
        case AchievementType::Subscribers: phrase = PName::RecordSubscribers; break;
        case AchievementType::Likes:
            // Only a strictly higher threshold is announced. After 100 likes has been shown, both
            // 50 and another 100 return here without sound or toast. Subscriber achievements have
            // no such filter.
            if (achievement->count() <= currRecordLikes) return;
            currRecordLikes = achievement->count();
            phrase = PName::RecordLikes;
            break;
        case AchievementType::Views:
            if (achievement->count() <= currRecordViews) return;
            currRecordViews = achievement->count();
            phrase = PName::RecordViews;
            break;
        default: return;
    }
    GameAudioSeam::Call(GameAudioSeam::playPhrase, static_cast<int>(phrase), 0.0f, false);
    // The handler is handed a plain pointer: find the held one, so the toast keeps it alive.
    _currentAchievement.reset();
    // Without a match the current achievement stays empty, and a tap on the toast then only hides
    // it.
    for (const auto& a : _watched)
        if (a.get() == achievement) _currentAchievement = a;
    Show(achievement->GetCountAsString(), achievement->logoSprite, achievement->iconSprite);
}

void NotificationUI::Show(const std::string& text, std::shared_ptr<engine::Sprite> videoLogo,
                          std::shared_ptr<engine::Sprite> icon) {
    // Stops the previous toast's timer, which would otherwise hide the new one early. With a 4 s
    // wait, a toast shown 3 s after another would disappear after 1 s.
    if (_waitTween.IsPlaying()) _waitTween.Kill();
    SetInteractable(_notificationButton, true);
    if (_countText) {
        _countText->gameObject()->SetActive(!text.empty());
        _countText->SetText(text);
    }
    if (_videoLogoImage) {
        _videoLogoImage->gameObject()->SetActive(videoLogo != nullptr);
        _videoLogoImage->SetSprite(videoLogo);
    }
    // A missing icon hides the whole holder; the image keeps its old sprite, unseen, until the
    // next icon replaces it.
    if (_iconLogoHolder) _iconLogoHolder->SetActive(icon != nullptr);
    if (_iconLogoImage && icon) _iconLogoImage->SetSprite(icon);
    MovePanel(_parentRectTransform.get(), _downAnchorPos, _downRollDuration, _downRollEase);
    // The wait starts together with the roll down. With the default values, 4 s of waiting and a
    // 0.5 s roll leave the card at rest for about 3.5 s.
    _waitTween = engine::Tweens::DelayedCall(_waitDuration, [this] { Hide(); }).SetTarget(this);
}

void NotificationUI::Hide() {
    // Letting go of the achievement here means a later tap has nothing to open.
    _currentAchievement.reset();
    if (_waitTween.IsPlaying()) _waitTween.Kill();
    SetInteractable(_notificationButton, false);
    MovePanel(_parentRectTransform.get(), _upAnchorPos, _upRollDuration, _upRollEase);
}

engine::Tween NotificationUI::MovePanel(engine::RectTransform* panel, engine::Vector2 end, float duration,
                                        engine::Ease ease) {
    // A missing panel gives an empty tween, which is why the Yes and No handlers test IsActive
    // before relying on completion.
    if (!panel) return {};
    // Ends an earlier roll of the same panel first, so two tweens never drive its position at
    // once.
    engine::Tweens::Kill(panel, true);
    // SetUpdate(true) keeps the roll moving while the time scale is 0; otherwise the ask panel
    // could not come down after ShowAskPanel freezes the game.
    return engine::tweens::AnchorPos(panel, end, duration).SetEase(ease).SetUpdate(true);
}

void NotificationUI::OnClickNotification() {
    // The local copy keeps the achievement alive to the end of the block, even if a call inside it
    // clears or replaces _currentAchievement.
    if (std::shared_ptr<CountAchievement> achievement = _currentAchievement) {
        ButtonSound();
        achievement->OnClickedCallback();
        if (std::shared_ptr<VideoInfo> video = achievement->attachedVideoInfo())
            BufferController::SetMainData(BufferKey::YouTubePageFirstOpenedVideoType, video->videoType());
        // The buffer is filled before the question is asked, so the page has its data whichever
        // way it is opened. Answering No does not take these entries back.
        BufferController::SetTemporaryData(BufferKey::AchievementWasUnlocked, achievement);
        YouTubeUI* overlay = YouTubeUI::Instance();
        // The question is asked only in a cooking scene whose YouTubeUI is absent or not enabled;
        // otherwise the page opens at once.
        if (PrototypeHelpers::IsCookingScene(PrototypeHelpers::GetCurrentScene()) &&
            !(overlay && overlay->IsEnabled()))
            ShowAskPanel();
        else
            PrototypeHelpers::ChangeLevel(Scenes::YouTubeMainPage);
    }
    Hide();
}

engine::Tween NotificationUI::ShowAskPanel() {
    GameAudioSeam::Call(GameAudioSeam::playPhrase, static_cast<int>(PName::DoYouWantToLeave), 0.0f, false);
    // A second ask while the panel is down would save the frozen scale as the one to restore.
    if (!_askPanelUp) _previousTimeScale = engine::Time::timeScale();
    _askPanelUp = true;
    engine::Time::SetTimeScale(0.0f);
    SetAskButtonsInteractable(true);
    // The capital letter in the middle of this key is a Cyrillic one, so retyping it in Latin
    // would ask for a different key.
    if (_askText) _askText->SetText(LocalizationManager::GetString("stopСooking"));
    GameAudioSeam::Call(GameAudioSeam::pauseEffects, 0.0f);
    GameAudioSeam::Call(GameAudioSeam::pauseSpeech, 0.0f);
    if (SceneSwitchButtonsUI* back = SceneSwitchButtonsUI::Instance()) back->HideBack();
    return MovePanel(_askParentRectTransform.get(), _askDownAnchorPos, _askDownRollDuration, _askDownRollEase);
}

// Only starts the way back: the time scale, the sounds and _askPanelUp are restored by
// OnPanelHidden. A caller must see that it runs, or the game stays frozen.
engine::Tween NotificationUI::HideAskPanel() {
    SetAskButtonsInteractable(false);
    GameAudioSeam::Call(GameAudioSeam::pauseEffects, 1.0f);
    GameAudioSeam::Call(GameAudioSeam::pauseSpeech, 1.0f);
    return MovePanel(_askParentRectTransform.get(), _askUpAnchorPos, _askUpRollDuration, _askUpRollEase);
}

void NotificationUI::OnClickYesHandler() {
    ButtonSound();
    engine::Tween roll = HideAskPanel();
    auto done = [this] {
        // The level change is requested while the game is still frozen; time and sound return
        // right after it.
        PrototypeHelpers::ChangeLevel(Scenes::YouTubeMainPage);
        OnPanelHidden();
    };
    // With no roll to wait for, the completion callback would never come, so the work is done
    // directly.
    if (roll.IsActive())
        roll.OnComplete(done);
    else
        done();
}

void NotificationUI::OnClickNoHandler() {
    ButtonSound();
    engine::Tween roll = HideAskPanel();
    if (roll.IsActive())
        roll.OnComplete([this] { OnPanelHidden(); });
    else
        OnPanelHidden();
}

void NotificationUI::OnPanelHidden() {
    _askPanelUp = false;
    // Restores the scale saved by the first ask, which need not be 1.
    engine::Time::SetTimeScale(_previousTimeScale);
    GameAudioSeam::Call(GameAudioSeam::unPauseEffects, 1.0f, false);
    GameAudioSeam::Call(GameAudioSeam::unPauseSpeech, 1.0f, false);
    if (SceneSwitchButtonsUI* back = SceneSwitchButtonsUI::Instance()) back->ShowBack();
}

// Escape still presses the back button while the panel is down: the next scene
// must not start frozen, silent and under the panel.
void NotificationUI::OnActiveSceneChanged() {
    // Each change of the active scene arrives here, so without this test an ordinary switch would
    // overwrite the time scale with an old saved value.
    if (!_askPanelUp) return;
    HideAskPanel();
    // Called at once instead of on the roll's completion, so the new scene runs normally while the
    // panel is still rolling up.
    OnPanelHidden();
}

void NotificationUI::SetAskButtonsInteractable(bool value) {
    SetInteractable(_askYesButton, value);
    SetInteractable(_askNoButton, value);
    SetInteractable(_askCloseButton, value);
}

void NotificationUI::VisitFields(engine::FieldVisitor& v) {
    // The base class visits its own fields first; the strings below repeat the member names and
    // have to stay in step with the data that uses them.
    Singletone::VisitFields(v);
    v.Field("_parentRectTransform", _parentRectTransform);
    v.Field("_upAnchorPos", _upAnchorPos);
    v.Field("_upRollDuration", _upRollDuration);
    v.Field("_upRollEase", _upRollEase);
    v.Field("_downAnchorPos", _downAnchorPos);
    v.Field("_downRollDuration", _downRollDuration);
    v.Field("_downRollEase", _downRollEase);
    v.Field("_waitDuration", _waitDuration);
    v.Field("_notificationButton", _notificationButton);
    v.Field("_countText", _countText);
    v.Field("_videoLogoImage", _videoLogoImage);
    v.Field("_iconLogoImage", _iconLogoImage);
    v.Field("_iconLogoHolder", _iconLogoHolder);
    v.Field("_askParentRectTransform", _askParentRectTransform);
    v.Field("_askUpAnchorPos", _askUpAnchorPos);
    v.Field("_askUpRollDuration", _askUpRollDuration);
    v.Field("_askUpRollEase", _askUpRollEase);
    v.Field("_askDownAnchorPos", _askDownAnchorPos);
    v.Field("_askDownRollDuration", _askDownRollDuration);
    v.Field("_askDownRollEase", _askDownRollEase);
    v.Field("_askYesButton", _askYesButton);
    v.Field("_askNoButton", _askNoButton);
    v.Field("_askCloseButton", _askCloseButton);
    v.Field("_askText", _askText);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::NotificationUI);
