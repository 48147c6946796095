#pragma once

#include "core/IOrderedView.h"
#include "core/LinkerWarning.h"
#include "core/SafeEvent.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace engine {
class GameObject;
class PointerEventData;
class RectTransform;
}  // namespace engine

namespace KIV {

class PointerClickHandler;

// A pop-up panel that scales in and out (unscaled time) over a click-catching blocker, and can take
// part in the ordered overlay stack while it is shown. The panel and blocker objects come from the
// scene; this component only drives them.
class DialoguePanel : public engine::Behaviour, public IOrderedView {
  public:
    SafeEvent<void(bool)> OnVisibleChanged;
    engine::Ref<engine::RectTransform> pannel;
    engine::Ref<engine::GameObject> blocker;
    float anim_duration = 0.2f;
    bool contains_external_links = false;
    bool disable_on_overlap_view = true;
    int order_of_view = 0;

    bool isVisible() const { return pannelVisible; }
    float blockerAllowedAfter() const { return timeAllowBlocker; }

    void OnVisibilityChanged(bool visible) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnBlockerClick();
    virtual void ShowPannel(bool param, bool use_tween);
    virtual void TweenAnimation(bool show, Action complete);
    virtual void NoTweenAction(bool show);
    virtual void ActivatePanelObjects(bool param);

    void TogglePannel();
    void OpenSettingsPannel();
    void CreateLink();
    void DestroyLink();
    void DeactivateView();
    void BlockerClick(engine::PointerEventData& eventData);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    bool pannelVisible = false;
    engine::Ref<PointerClickHandler> blocker_handler;
    float timeAllowBlocker = 0.0f;
    engine::TaskHandle showRoutine;

  private:
    int blockerListener_ = 0;
};

// A dialogue panel whose visibility can be followed through OnSettingsShown.
class SettingsPanel : public DialoguePanel {
  public:
    void AddSettingsShown(Handler<void(bool)> handler) { OnVisibleChanged += std::move(handler); }
    void RemoveSettingsShown(const Handler<void(bool)>& handler) { OnVisibleChanged -= handler; }
    LinkerWarning lw;
};

namespace Linker {
class DialoguePanel : public KIV::DialoguePanel {
  public:
    LinkerWarning lm;
};
class SettingsPanel : public KIV::DialoguePanel {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
