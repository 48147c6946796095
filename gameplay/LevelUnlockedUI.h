#pragma once
// The persistent video-unlocked pop-up: a card over a dimmed background whose
// padlock shakes, shrinks and opens over the new video's thumbnail before a
// play symbol fades in. It shows itself whenever a video's open flag changes
// and only reports the viewer's choice (play, close, background) through its
// events; the recipe scene that finished decides where each leads.

#include <memory>
#include <vector>

#include "core/AEvent.h"
#include "engine/anim/Animator.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/Singletons.h"

namespace KIV {

class VideoInfo;

class LevelUnlockedUI : public Singletone<LevelUnlockedUI> {
  public:
    // --- Scene data
    engine::Ref<engine::Transform> _containerTransform;
    engine::Ref<engine::Image> _containerImage;
    engine::Ref<engine::Image> _closeImage;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Image> _backgroundCloseImage;
    engine::Ref<engine::Button> _backgroundCloseButton;
    engine::Ref<engine::Image> _playImage;
    engine::Ref<engine::Button> _playButton;
    engine::Ref<engine::Transform> _glowTransform;
    engine::Ref<engine::Image> _glowImage;
    engine::Ref<engine::Transform> _lockerTransform;
    engine::Ref<engine::Animator> _lockerAnimator;
    engine::Ref<engine::Image> _lockerImage;
    std::shared_ptr<engine::Sprite> _lockerDefaultSprite;
    engine::Ref<engine::Image> _videoClosedImage;
    engine::Ref<engine::Image> _videoOpenImage;

    Extensions::AEvent<> OnPlayClicked;
    Extensions::AEvent<> OnCloseClicked;
    Extensions::AEvent<> OnBackgroundClicked;
    Extensions::AEvent<> OnShown;
    Extensions::AEvent<> OnHidden;

    // The flag is not looked at: every change of a video's open flag shows the pop-up.
    void Show(VideoInfo* video, bool isOpen);
    void Hide(float time = 0.5f);
    void KillTweens(bool complete = true);

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Init() override;

  private:
    void UnlockStep();
    void OpenStep();
    void Press(Extensions::AEvent<>& choice);
    // Schedules a step of the show on scaled time; it runs only while the pop-up exists.
    void Later(float delay, void (LevelUnlockedUI::*step)());

    engine::Tween _shakeTween;
    std::vector<std::weak_ptr<VideoInfo>> _watched;
};

}  // namespace KIV
