#pragma once
// The persistent video-player overlay. A replay shows it with its player
// frame (progress bar, tap-to-pause area, corner play, sound and fullscreen
// buttons); live cooking in the kitchen's record mode shows its record frame
// instead. Pausing sets the time scale to 0, which freezes the replayed scene,
// and pauses the game's effects and speech. The overlay is "shown" while its
// per-frame step (the component's enabled flag) is on; its object stays active.

#include <memory>
#include <vector>

#include "core/AEvent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Singletons.h"

namespace KIV {

class YouTubeUI : public Singletone<YouTubeUI> {
  public:
    // --- Scene data
    std::shared_ptr<engine::Sprite> _playSprite;
    std::shared_ptr<engine::Sprite> _pauseSprite;
    engine::Ref<engine::GameObject> youtubeContainer;
    engine::Ref<engine::GameObject> recordContainer;
    engine::Ref<engine::Button> _fullscreenButton;
    engine::Ref<engine::Button> _screenButton;
    engine::Ref<engine::Image> _screenButtonImage;
    engine::Ref<engine::Button> _cornerPlayButton;
    engine::Ref<engine::Button> _cornerSoundButton;
    engine::Ref<engine::GameObject> _cornerSoundEnableObject;
    engine::Ref<engine::Image> _cornerButtonImage;
    engine::Ref<engine::RectTransform> _progressBarRect;

    const std::shared_ptr<engine::Sprite>& playSprite() const { return _playSprite; }
    const std::shared_ptr<engine::Sprite>& pauseSprite() const { return _pauseSprite; }
    bool isPlaying() const { return _isPlaying; }
    float lastTimeScale() const { return _lastTimeScale; }
    float currentTimePosition() const { return _currentTimePosition; }
    float overallDuration() const { return _overallDuration; }
    float progressBarLenth() const { return _progressBarLenth; }
    bool wasFinished() const { return _wasFinished; }
    bool isMuted() const { return _isMuted; }

    Extensions::AEvent<> OnPlay;
    Extensions::AEvent<> OnPause;
    Extensions::AEvent<> OnFinished;

    void SetActive(bool isActive);
    void EnableRecord(bool isRecording);
    bool IsEnabled() const;
    void Play();
    void Pause();
    // A length of 0 (or less) is a video at its end: the bar is full and the
    // end is reported on the first shown frame.
    void SetProgress(float overallDuration, float currentTimePosition);
    void DestroyTweens();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Init() override;

  private:
    void OnTap();
    void OnSound();
    void OnFullscreen();
    void OnResumed();
    void OnPaused();
    void OnFinishedHandler();
    void SetMuted(bool value);
    void UpdateSymbols();
    void RedrawBar();
    static void SetClickable(const engine::Ref<engine::Button>& button, bool clickable);

    std::vector<engine::Tween> _destroyableTweens;
    bool _wasSoundEnabledBeforeOpening = true;
    bool _isPlaying = true;
    float _lastTimeScale = 1.0f;
    float _currentTimePosition = 0.0f;
    float _overallDuration = 15.0f;
    float _progressBarLenth = 1920.0f;
    bool _wasFinished = false;
    bool _isGlobalyMuted = false;
    bool _isMuted = false;
    bool _initialized = false;
};

}  // namespace KIV
