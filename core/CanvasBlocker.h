/*
 * Declares a click-catching component whose two events belong to the class, not to an instance.
 * Listeners subscribe through OnCanvasLocked and OnClick without needing a blocker object, and
 * hear from whichever blocker is enabled, disabled or clicked.
 */
#pragma once

#include "core/LinkerWarning.h"
#include "core/SafeEvent.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace KIV {

// A full-screen click catcher that tells whoever listens when it locks the canvas and when it is clicked.
class CanvasBlocker : public engine::Behaviour, public engine::IPointerClickHandler {
  public:
    using Callback = Handler<void(bool)>;
    using ActionCallback = Handler<void()>;

    static void AddCanvasLocked(Callback handler) { canvasLocked += std::move(handler); }
    static void RemoveCanvasLocked(const Callback& handler) { canvasLocked -= handler; }
    static void AddClick(ActionCallback handler) { clicked += std::move(handler); }
    static void RemoveClick(const ActionCallback& handler) { clicked -= handler; }
    // Pairs the add and remove functions, so outside code can subscribe and unsubscribe but cannot
    // raise the private event.
    static constexpr EventAccessor<void(bool)> OnCanvasLocked{&AddCanvasLocked, &RemoveCanvasLocked};
    static constexpr EventAccessor<void()> OnClick{&AddClick, &RemoveClick};

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void ResetState();

  private:
    static inline SafeEvent<void(bool)> canvasLocked;
    static inline SafeEvent<void()> clicked;
};

namespace Linker {
// Registered under its own name, "Linker.CanvasBlocker"; it inherits the static events, so
// listeners hear both types alike.
class CanvasBlocker : public KIV::CanvasBlocker {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
