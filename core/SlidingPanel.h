#pragma once
// The panel that slides the language toggles in and out, turning an arrow as
// it moves.

#include <vector>

#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace KIV::Localization {

class LangToggle;

class SlidingPanel : public engine::Behaviour {
  public:
    bool default_hidden = true;
    bool sliderShown = false;
    bool isMoving = false;
    engine::Ref<engine::RectTransform> Slider;
    engine::Ref<engine::RectTransform> Rotator;
    engine::Ref<engine::ScrollRect> scroller;
    // Set y = 1 to slide up or y = -1 to slide down.
    engine::Vector2 slide_direction{0, 1};
    float sliderDeuration = 0.5f;
    std::vector<engine::Ref<LangToggle>> children;

    void Awake() override;
    void Start() override { Init(); }
    virtual void Init();

    // Opens a closed panel and closes an open one.
    void ShowMenu();
    // Hidden: the local origin; shown: the rectangle's size times the slide direction.
    engine::Vector2 GetSlidingTarget(bool shown, engine::RectTransform* rect) const;
    float GetScrollPos(int index) const;
    void ScrollToActive(float position);
    void OnStopMove();

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::TaskHandle rotateTask_;
    engine::TaskHandle slideTask_;
};

}  // namespace KIV::Localization

namespace KIV::Linker {
class SlidingPanel : public KIV::Localization::SlidingPanel {
  public:
    LinkerWarning lm;
};
}  // namespace KIV::Linker
