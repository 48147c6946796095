#pragma once
// Achievement toasts: a card rolls down from the top with the threshold, the
// video's picture and the achievement's icon while the child says a record
// phrase, and rolls back up after a while. A tap opens the channel's main page;
// in the live omelette it first asks whether to stop cooking (the game frozen
// and its sounds paused until Yes or No). The rolls run in unscaled time, the
// roll-up timer in scaled time.
//
// The watched achievements, the one on the toast and their videos are held
// (shared), so a record replaced under a pending toast stays valid.

#include <memory>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/Singletons.h"

namespace KIV {

class CountAchievement;
class VideoInfo;

class NotificationUI : public Singletone<NotificationUI> {
  public:
    // --- Scene data
    engine::Ref<engine::RectTransform> _parentRectTransform;
    engine::Vector2 _upAnchorPos{0.0f, 200.0f};
    float _upRollDuration = 0.5f;
    engine::Ease _upRollEase = engine::Ease::InBack;
    engine::Vector2 _downAnchorPos{0.0f, -20.0f};
    float _downRollDuration = 0.5f;
    engine::Ease _downRollEase = engine::Ease::OutBack;
    float _waitDuration = 4.0f;
    engine::Ref<engine::Button> _notificationButton;
    engine::Ref<engine::Text> _countText;
    engine::Ref<engine::Image> _videoLogoImage;
    engine::Ref<engine::Image> _iconLogoImage;
    engine::Ref<engine::GameObject> _iconLogoHolder;

    engine::Ref<engine::RectTransform> _askParentRectTransform;
    engine::Vector2 _askUpAnchorPos{0.0f, 600.0f};
    float _askUpRollDuration = 0.5f;
    engine::Ease _askUpRollEase = engine::Ease::InBack;
    engine::Vector2 _askDownAnchorPos{0.0f, 0.0f};
    float _askDownRollDuration = 0.5f;
    engine::Ease _askDownRollEase = engine::Ease::OutBack;
    engine::Ref<engine::Button> _askYesButton;
    engine::Ref<engine::Button> _askNoButton;
    engine::Ref<engine::Button> _askCloseButton;
    engine::Ref<engine::Text> _askText;

    // The highest likes and views thresholds announced in this run.
    static inline int currRecordLikes = 0;
    static inline int currRecordViews = 0;

    void OnLockChangedHandler(CountAchievement* achievement);
    void Show(const std::string& text, std::shared_ptr<engine::Sprite> videoLogo,
              std::shared_ptr<engine::Sprite> icon);
    void Hide();
    engine::Tween MovePanel(engine::RectTransform* panel, engine::Vector2 end, float duration, engine::Ease ease);
    void OnClickNotification();
    engine::Tween ShowAskPanel();
    engine::Tween HideAskPanel();
    void OnClickYesHandler();
    void OnClickNoHandler();
    void OnPanelHidden();

    const std::shared_ptr<CountAchievement>& currentAchievement() const { return _currentAchievement; }
    float previousTimeScale() const { return _previousTimeScale; }
    bool isAskPanelUp() const { return _askPanelUp; }

    void OnDisable() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Init() override;

  private:
    void Watch(const std::shared_ptr<CountAchievement>& achievement);
    void SetAskButtonsInteractable(bool value);
    void OnActiveSceneChanged();

    std::shared_ptr<CountAchievement> _currentAchievement;
    std::vector<std::shared_ptr<CountAchievement>> _watched;
    // Achievements point back at their videos weakly: the videos are held here too.
    std::vector<std::shared_ptr<VideoInfo>> _watchedVideos;
    engine::Tween _waitTween;
    float _previousTimeScale = 1.0f;
    bool _askPanelUp = false;
    int _sceneChangedListener = -1;
};

}  // namespace KIV
