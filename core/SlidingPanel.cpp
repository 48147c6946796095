/*
 * Slides a panel between its local origin and an offset of its own size, turns an arrow along with
 * it and scrolls the list to the current language's toggle. Init gathers the toggles and sets the
 * starting state, which ShowMenu relies on. ShowMenu flips that state and starts one task for the
 * turn and one for the slide; both take the same time and report to OnStopMove.
 */
#include "core/SlidingPanel.h"

#include "core/DoSmoothInstruction.h"
#include "core/KIVDebugExtensions.h"
#include "core/LangToggle.h"
#include "core/Languages.h"
#include "core/NextFrameCall.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace KIV::Localization {

void SlidingPanel::Awake() {
    Slider = dynamic_cast<engine::RectTransform*>(transform());
    // A scroller that is already set wins; the search is only the fallback.
    if (!scroller) scroller = GetComponentInChildren<engine::ScrollRect>(true);
}

void SlidingPanel::Init() {
    // Clearing first keeps a repeated Init from listing the toggles twice.
    children.clear();
    if (scroller) {
        engine::Transform* content = scroller->content ? static_cast<engine::Transform*>(scroller->content.get())
                                                       : scroller->transform();
        // Toggles that hid themselves for languages not offered are not counted.
        for (LangToggle* t : content->gameObject()->GetComponentsInChildren<LangToggle>(false)) children.emplace_back(t);
    } else {
        Warning(KIVDebug::Localization, "SlidingPanel have no ScrollRect in childrens");
    }
    if (Rotator) Rotator->SetLocalRotation(engine::Quaternion::identity());
    isMoving = false;
    sliderShown = !default_hidden;
    if (Slider && default_hidden) {
        engine::Vector2 hidden = GetSlidingTarget(false, Slider.get());
        Slider->SetLocalPosition({hidden.x, hidden.y, 0});
    }
}

engine::Vector2 SlidingPanel::GetSlidingTarget(bool shown, engine::RectTransform* rect) const {
    // With a 300 by 200 rectangle and direction (0, 1) the shown target is (0, 200). A null
    // rectangle gives the origin, like the hidden state.
    if (!shown || !rect) return {0, 0};
    engine::Rect r = rect->rect();
    return {r.width * slide_direction.x, r.height * slide_direction.y};
}

float SlidingPanel::GetScrollPos(int index) const {
    int count = static_cast<int>(children.size());
    // A single toggle would make the divisor 0. With five toggles, index 1 gives 1 / 4 = 0.25 and
    // the last one gives 1.
    if (count < 2) return 1.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

void SlidingPanel::ScrollToActive(float position) {
    if (!scroller) return;
    // The vertical scroll value is 1 at the top, while positions count from the first toggle, so
    // 0.25 becomes 0.75.
    if (scroller->vertical)
        scroller->SetVerticalNormalizedPosition(1.0f - position);
    else
        scroller->SetHorizontalNormalizedPosition(position);
}

void SlidingPanel::ShowMenu() {
    // A press in mid-move stops both tasks, or the old and new ones would write the same rotation
    // and position. The new tasks start from the current values, so the panel turns back from
    // where it is.
    if (isMoving) {
        StopRoutine(rotateTask_);
        StopRoutine(slideTask_);
    }
    // The flip comes first because the scroll, the arrow's angle and the slide target below all
    // read the new state.
    sliderShown = !sliderShown;
    if (sliderShown && scroller && !children.empty()) {
        Language current = Languages::GetLanguage();
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!children[i] || children[i]->lang != current) continue;
            float position = GetScrollPos(static_cast<int>(i));
            // The scroll runs after this method has returned, so it goes through a Ref in case the
            // panel is gone by then.
            engine::Ref<SlidingPanel> self(this);
            NextFrameCall::Add([self, position] {
                if (self) self->ScrollToActive(position);
            });
            break;
        }
    }
    isMoving = true;
    if (Rotator) {
        engine::Ref<engine::RectTransform> rotator = Rotator;
        DoSmoothInstruction turn(Rotator->localEulerAngles().z, sliderShown ? 180.0f : 0.0f, sliderDeuration,
                                 [rotator](float z) {
                                     if (rotator) rotator->SetLocalRotation(engine::Quaternion::Euler(0, 0, z));
                                 });
        // Turn and slide each report here, so a panel with just one of the two parts also clears
        // isMoving.
        turn.OnComplete(Action(this, &SlidingPanel::OnStopMove));
        rotateTask_ = StartRoutine(turn.Run());
    }
    if (Slider) {
        engine::Ref<engine::RectTransform> slider = Slider;
        engine::Vector2 target = GetSlidingTarget(sliderShown, Slider.get());
        DoSmoothInstruction slide(Slider->localPosition(), {target.x, target.y, 0}, sliderDeuration,
                                  [slider](engine::Vector3 p) {
                                      if (slider) slider->SetLocalPosition(p);
                                  });
        slide.OnComplete(Action(this, &SlidingPanel::OnStopMove));
        slideTask_ = StartRoutine(slide.Run());
    }
}

void SlidingPanel::OnStopMove() { isMoving = false; }

void SlidingPanel::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("default_hidden", default_hidden);
    v.Field("Rotator", Rotator);
    v.Field("scroller", scroller);
    v.Field("slide_direction", slide_direction);
    v.Field("sliderDeuration", sliderDeuration);
}

ENGINE_REGISTER_COMPONENT(KIV::Localization::SlidingPanel);
ENGINE_REGISTER_COMPONENT_AS(KIV::Linker::SlidingPanel, "Linker.SlidingPanel");

}  // namespace KIV::Localization
