/*
 * Keeps a playback clock, maps it onto a progress bar and lets taps switch between running and
 * paused. Init must come first: the enable and disable handlers do nothing until it has set
 * _initialized. Play and Pause change the time scale and the flag, then raise an event; the
 * handlers that Init subscribes bring audio and sprites into line. Update advances the clock and
 * raises OnFinished at most once until SetProgress arms it again. A mute found when the overlay is
 * enabled outranks the corner sound button.
 */
#include "gameplay/YouTubeUI.h"

#include <algorithm>

#include "audio/AudioControllerBase.h"
#include "audio/AudioPlayer.h"
#include "audio/FXName.h"
#include "core/Enum.h"
#include "core/ServiceContainer.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "gameplay/PrototypeHelpers.h"

namespace KIV {

namespace {
void ButtonSound() { AudioPlayer::Instance()->Play(Enum::Name(FXName::button_menu)); }
}  // namespace

void YouTubeUI::Init() {
    // Its buttons need the game's persistent event system.
    ServiceContainer::eventSystem();
    // Play and Pause touch neither audio nor sprites themselves; that happens only through these
    // subscriptions.
    OnPlay.Subscribe({this, &YouTubeUI::OnResumed});
    OnPause.Subscribe({this, &YouTubeUI::OnPaused});
    OnFinished.Subscribe({this, &YouTubeUI::OnFinishedHandler});
    _lastTimeScale = engine::Time::timeScale();
    // A time scale of 0 at this point counts as paused, so the first tap then plays instead of
    // pausing.
    _isPlaying = engine::Time::timeScale() != 0.0f;
    _currentTimePosition = 0.0f;
    _overallDuration = 15.0f;
    if (auto* b = _screenButton.get()) b->onClick.AddListener([this] { OnTap(); });
    if (auto* b = _cornerPlayButton.get()) b->onClick.AddListener([this] { OnTap(); });
    if (auto* b = _cornerSoundButton.get()) b->onClick.AddListener([this] { OnSound(); });
    if (auto* b = _fullscreenButton.get()) b->onClick.AddListener([this] { OnFullscreen(); });
    // Read once here and written back by OnFinishedHandler, so a later change of the setting is
    // overwritten when a video ends.
    _wasSoundEnabledBeforeOpening = PrototypeHelpers::IsSoundEnabled();
    if (auto* o = _cornerSoundEnableObject.get()) o->SetActive(_wasSoundEnabledBeforeOpening);
    _progressBarLenth = 1920.0f;
    _destroyableTweens.clear();
    // Set before the SetActive call below, so that OnDisable is no longer held back by its guard.
    _initialized = true;
    UpdateSymbols();
    SetActive(false);
}

void YouTubeUI::SetActive(bool isActive) {
    if (!gameObject() || gameObject()->destroyPending()) return;
    SetEnabled(isActive);
    engine::Screen::SetSleepTimeout(isActive ? engine::SleepTimeout::NeverSleep : engine::SleepTimeout::SystemSetting);
    if (auto* o = youtubeContainer.get()) o->SetActive(isActive);
    // Hidden for both values of isActive, so the record frame never stays on beside the player
    // frame.
    if (auto* o = recordContainer.get()) o->SetActive(false);
}

// Hides the player frame and stops the per-frame step in either case, so passing false leaves
// neither frame shown.
void YouTubeUI::EnableRecord(bool isRecording) {
    SetEnabled(false);
    if (auto* o = youtubeContainer.get()) o->SetActive(false);
    engine::Screen::SetSleepTimeout(isRecording ? engine::SleepTimeout::SystemSetting : engine::SleepTimeout::NeverSleep);
    if (auto* o = recordContainer.get()) o->SetActive(isRecording);
}

bool YouTubeUI::IsEnabled() const { return enabled(); }

void YouTubeUI::Play() {
    if (_isPlaying) return;
    engine::Time::SetTimeScale(_lastTimeScale);
    _isPlaying = true;
    OnPlay.Invoke();
}

void YouTubeUI::Pause() {
    // A second Pause would store the 0 set by the first one, and Play would then restore 0 and
    // leave the scene frozen.
    if (!_isPlaying) return;
    // Must be read before the scale is zeroed: a scale of 2 is stored as 2, and Play brings back
    // 2.
    _lastTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    _isPlaying = false;
    // Raised after _isPlaying has changed, because UpdateSymbols reads the flag from inside the
    // handler.
    OnPause.Invoke();
}

void YouTubeUI::SetProgress(float overallDuration, float currentTimePosition) {
    _overallDuration = overallDuration;
    _currentTimePosition = currentTimePosition;
    // Arms OnFinished again; the two buttons below were switched off by OnFinishedHandler at the
    // previous end.
    _wasFinished = false;
    SetClickable(_screenButton, true);
    SetClickable(_cornerPlayButton, true);
    RedrawBar();
}

void YouTubeUI::DestroyTweens() {
    for (auto& t : _destroyableTweens)
        if (t.IsPlaying()) t.Kill(true);
    _destroyableTweens.clear();
}

void YouTubeUI::Update() {
    if (_isPlaying) _currentTimePosition += engine::Time::deltaTime();
    if (!_wasFinished && _currentTimePosition >= _overallDuration) {
        // Set before the event, so a handler that calls SetProgress for the next video keeps its
        // reset of this flag.
        _wasFinished = true;
        OnFinished.Invoke();
    }
    RedrawBar();
}

void YouTubeUI::RedrawBar() {
    auto* bar = _progressBarRect.get();
    if (!bar) return;
    // With a bar of 1920, 3.75 s of 15 s gives 1920 * 3.75 / 15 = 480. The test also avoids a
    // division by zero.
    float width = _overallDuration > 0.0f ? _progressBarLenth * _currentTimePosition / _overallDuration
                                          : _progressBarLenth;
    // The clock keeps running past the end: 18 s of 15 s would give 2304 and is cut to 1920. A
    // negative position gives 0.
    width = std::clamp(width, 0.0f, _progressBarLenth);
    bar->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, 0.0f, width);
}

void YouTubeUI::OnEnable() {
    if (!_initialized) return;
    SetClickable(_fullscreenButton, true);
    // Both flags start from the mute state found on enabling; _isGlobalyMuted then keeps that
    // value until the next enable.
    _isMuted = _isGlobalyMuted = Audio::AudioControllerBase::IsMuted();
    SetMuted(_isMuted);
}

void YouTubeUI::OnDisable() {
    if (!_initialized) return;
    // Lifts only a mute made through the corner button. One that was already there on enabling is
    // left alone.
    if (_isMuted && !_isGlobalyMuted) SetMuted(false);
    SetClickable(_fullscreenButton, true);
}

void YouTubeUI::OnDestroy() { DestroyTweens(); }

void YouTubeUI::OnTap() {
    ButtonSound();
    if (_isPlaying)
        Pause();
    else
        Play();
    // By now the event handlers have set the new sprite, so the flash below shows the new state.
    auto* image = _screenButtonImage.get();
    if (!image) return;
    engine::Color c = image->color();
    image->SetColor({c.r, c.g, c.b, 0.0f});
    // A flash still running from an earlier tap must end before the scale is reset, or it would go
    // on driving the same transform.
    DestroyTweens();
    image->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // Unscaled: the flash plays while the pause holds game time at 0.
    _destroyableTweens.push_back(engine::tweens::Scale(image->transform(), 3.0f, 0.5f).SetUpdate(true));
    // Two loops of 0.25 s fade in and back out, 0.5 s in total, which matches the length of the
    // scaling.
    _destroyableTweens.push_back(engine::tweens::Fade(image, 1.0f, 0.25f)
                                     .SetLoops(2, engine::LoopType::Yoyo)
                                     .SetEase(engine::Ease::OutCubic)
                                     .SetUpdate(true));
}

void YouTubeUI::OnSound() { SetMuted(!_isMuted); }

void YouTubeUI::SetMuted(bool value) {
    // Under a global mute the request is ignored and the audio controller is not called, so the
    // button cannot unmute.
    if (_isGlobalyMuted) {
        _isMuted = true;
    } else {
        _isMuted = value;
        Audio::AudioControllerBase::Mute(value, false);
    }
    if (auto* o = _cornerSoundEnableObject.get()) o->SetActive(!_isMuted);
}

void YouTubeUI::OnFullscreen() {
    ButtonSound();
    PrototypeHelpers::ChangeLevel(Scenes::YouTubeVideoPage);
    // Keeps a second tap from asking for the level change again; OnEnable and OnDisable make the
    // button clickable once more.
    SetClickable(_fullscreenButton, false);
}

void YouTubeUI::OnResumed() {
    auto* player = AudioPlayer::Instance();
    player->UnPause(0.0f, false);
    player->UnPauseSpeech(0.0f, false);
    UpdateSymbols();
}

void YouTubeUI::OnPaused() {
    auto* player = AudioPlayer::Instance();
    player->Pause(0.0f);
    player->PauseSpeech(0.0f);
    UpdateSymbols();
}

// Does not pause: _isPlaying and the time scale stay as they are, and only the tap controls are
// locked until SetProgress.
void YouTubeUI::OnFinishedHandler() {
    PrototypeHelpers::SetSoundEnabled(_wasSoundEnabledBeforeOpening);
    SetClickable(_screenButton, false);
    SetClickable(_cornerPlayButton, false);
}

void YouTubeUI::UpdateSymbols() {
    // The corner button shows what a tap would do next, while the large image shows what the last
    // tap did, hence the opposite sprites.
    if (auto* i = _cornerButtonImage.get()) i->SetSprite(_isPlaying ? _pauseSprite : _playSprite);
    if (auto* i = _screenButtonImage.get()) i->SetSprite(_isPlaying ? _playSprite : _pauseSprite);
}

void YouTubeUI::SetClickable(const engine::Ref<engine::Button>& button, bool clickable) {
    if (auto* b = button.get()) b->SetInteractable(clickable);
}

void YouTubeUI::VisitFields(engine::FieldVisitor& v) {
    Singletone<YouTubeUI>::VisitFields(v);
    v.Field("_playSprite", _playSprite);
    v.Field("_pauseSprite", _pauseSprite);
    v.Field("youtubeContainer", youtubeContainer);
    v.Field("recordContainer", recordContainer);
    v.Field("_fullscreenButton", _fullscreenButton);
    v.Field("_screenButton", _screenButton);
    v.Field("_screenButtonImage", _screenButtonImage);
    v.Field("_cornerPlayButton", _cornerPlayButton);
    v.Field("_cornerSoundButton", _cornerSoundButton);
    v.Field("_cornerSoundEnableObject", _cornerSoundEnableObject);
    v.Field("_cornerButtonImage", _cornerButtonImage);
    v.Field("_progressBarRect", _progressBarRect);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::YouTubeUI);
