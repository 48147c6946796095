/*
 * Declares components that reach each other and RateMeModule through static events, so none of
 * them holds a reference to another. Fields handed to VisitFields are the per-object settings,
 * while the plain pointers are looked up in Awake.
 */
#pragma once
// The components on the rate-me dialogue's objects: the dimmed panel, the stars, the rate and close
// buttons and the question text.

#include <string>

#include "core/AEvent.h"
#include "core/IOrderedView.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace RateMePlugin {

class PanelScript : public engine::Behaviour, public KIV::IOrderedView {
  public:
    int order = 0;
    engine::Image* background = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnVisibilityChanged(bool visible) override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    // Kept so that OnDisable can stop a fade still running.
    engine::TaskHandle fade_;
};

class StarScript : public engine::Behaviour, public engine::IPointerDownHandler {
  public:
    // Sent with the press as the answer; true makes RateMeModule rate by itself after one second.
    bool positive = false;
    engine::Image* starImage = nullptr;
    // Shared by all stars, so one press reaches the whole row; carries the pressed star's answer
    // and x position.
    static inline Extensions::AEvent<bool, float> OnStarClicked;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void Highlight(bool positive, float x);

  private:
    void SetLit(bool lit);
};

class RateButtonScript : public engine::Behaviour {
  public:
    // When true, a press counts as a positive answer without a star being chosen.
    bool ignoreStars = false;
    engine::Ref<engine::Animator> animator;
    engine::Button* btn = nullptr;
    static inline Extensions::AEvent<> OnRateClicked;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;
    void OnStar(bool positive, float x);
    void OnClick();

  private:
    // Id from AddListener, needed to remove the listener in OnDestroy.
    int clickId_ = 0;
};

class CloseButton : public engine::Behaviour {
  public:
    static inline Extensions::AEvent<> OnClose;

    void Awake() override;
    void OnDestroy() override;
    void OnClick();

  private:
    int clickId_ = 0;
};

class TextScript : public engine::Behaviour {
  public:
    // Looked up in the localization text first; a key that is empty or not found falls back to the
    // RateMeText resource.
    std::string localizationKey = "kiv_rateme_dialogue";

    void OnEnable() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace RateMePlugin
