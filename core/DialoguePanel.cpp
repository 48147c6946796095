/*
 * Opens and closes a pop-up by driving the scale of its panel and the active state of panel and
 * blocker. Requests to open or close meet in ShowPannel, which records the target state, stops the
 * running animation and takes the instant or the animated way. An animated opening activates the
 * objects before they grow; an animated closing deactivates them after they have shrunk. The
 * overlay stack calls back through OnVisibilityChanged.
 */
#include "core/DialoguePanel.h"

#include "core/DoSmoothInstruction.h"
#include "core/OrderedViewsManager.h"
#include "core/PointerClickHandler.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace KIV {

void DialoguePanel::Awake() {
    if (!blocker) return;
    blocker_handler = blocker->GetComponent<PointerClickHandler>();
    if (!blocker_handler) blocker_handler = blocker->AddComponent<PointerClickHandler>();
}

// A panel opened before its Start runs is closed again here.
void DialoguePanel::Start() { ShowPannel(false, false); }

void DialoguePanel::OnEnable() {
    if (blocker_handler && !blockerListener_)
        blockerListener_ =
            blocker_handler->click.AddListener([this](engine::PointerEventData& e) { BlockerClick(e); });
}

// The component can be disabled without a closing request, so it also leaves the overlay stack
// here, which was given its pointer.
void DialoguePanel::OnDisable() {
    if (blocker_handler && blockerListener_) blocker_handler->click.RemoveListener(blockerListener_);
    blockerListener_ = 0;
    DestroyLink();
}

void DialoguePanel::OnVisibilityChanged(bool visible) {
    // With the flag off, being covered only switches the objects and pannelVisible stays as it
    // was, so the panel returns when uncovered. With it on, the panel closes and a later
    // uncovering does not reopen it.
    if (!disable_on_overlap_view) {
        ActivatePanelObjects(visible);
        return;
    }
    if (!visible) ShowPannel(false, true);
}

void DialoguePanel::BlockerClick(engine::PointerEventData&) {
    if (timeAllowBlocker < engine::Time::unscaledTime()) OnBlockerClick();
}

void DialoguePanel::OnBlockerClick() { ShowPannel(false, true); }

void DialoguePanel::TogglePannel() { ShowPannel(!pannelVisible, true); }
void DialoguePanel::OpenSettingsPannel() { ShowPannel(!pannelVisible, true); }

void DialoguePanel::ShowPannel(bool param, bool use_tween) {
    pannelVisible = param;
    // Blocker clicks count only after the animation and one more frame. Opened at 10 s with a 0.2
    // s animation and a 0.02 s frame, the panel ignores them until after 10.22 s.
    timeAllowBlocker = engine::Time::unscaledTime() + anim_duration + engine::Time::unscaledDeltaTime();
    if (!pannel) return;
    // An earlier closing left running would fight over the scale and then deactivate a panel that
    // has just been reopened.
    showRoutine.Stop();
    if (!use_tween) {
        NoTweenAction(param);
    } else if (param) {
        CreateLink();
        ActivatePanelObjects(true);
        TweenAnimation(true, nullptr);
    } else {
        TweenAnimation(false, Action(this, &DialoguePanel::DeactivateView));
    }
}

void DialoguePanel::NoTweenAction(bool show) {
    pannel->SetLocalScale(show ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0});
    if (show)
        CreateLink();
    else
        DestroyLink();
    ActivatePanelObjects(show);
}

void DialoguePanel::TweenAnimation(bool show, Action complete) {
    if (!pannel) {
        if (complete) complete();
        return;
    }
    const engine::Vector3 target = show ? engine::Vector3{1, 1, 1} : engine::Vector3{0, 0, 0};
    engine::Ref<engine::RectTransform> rect = pannel;
    // Starts from the current scale, so a closing interrupted at 0.5 grows back from 0.5 without a
    // jump, over the full anim_duration. The captured reference is tested at each step because the
    // panel may be destroyed meanwhile.
    DoSmoothInstruction move(pannel->localScale(), target, anim_duration, [rect](engine::Vector3 scale) {
        if (rect) rect->SetLocalScale(scale);
    });
    move.SetUnscaleTime(true);
    if (complete) move.OnComplete(complete);
    if (gameObject()->activeInHierarchy()) {
        showRoutine = StartRoutine(move.Run());
    } else {
        // No frames reach an inactive host: the animation ends where it would have.
        pannel->SetLocalScale(target);
        if (complete) complete();
    }
}

void DialoguePanel::ActivatePanelObjects(bool param) {
    if (pannel) pannel->gameObject()->SetActive(param);
    if (blocker) blocker->SetActive(param);
    // Raised on each call, even without a change. After an overlap it can report false while
    // isVisible() still returns true.
    OnVisibleChanged(param);
}

void DialoguePanel::CreateLink() {
    if (contains_external_links) OrderedViewsManager::AddView(this, order_of_view);
}

void DialoguePanel::DestroyLink() {
    // Also runs when no view was added, as at Start. The flag must not change while the panel is
    // linked, or the view stays in the stack.
    if (contains_external_links) OrderedViewsManager::RemoveView(this);
}

void DialoguePanel::DeactivateView() {
    DestroyLink();
    ActivatePanelObjects(false);
}

void DialoguePanel::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("pannel", pannel);
    v.Field("blocker", blocker);
    v.Field("anim_duration", anim_duration);
    v.Field("contains_external_links", contains_external_links);
    v.Field("disable_on_overlap_view", disable_on_overlap_view);
    v.Field("order_of_view", order_of_view);
}

ENGINE_REGISTER_COMPONENT(DialoguePanel);
ENGINE_REGISTER_COMPONENT(SettingsPanel);
ENGINE_REGISTER_COMPONENT_AS(Linker::DialoguePanel, "Linker.DialoguePanel");
ENGINE_REGISTER_COMPONENT_AS(Linker::SettingsPanel, "Linker.SettingsPanel");

}  // namespace KIV
