#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handler.h"
#include "core/IOrderedView.h"
#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Animator;
class Button;
class Image;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace KIV {

// The modal service panel, built from the template "WarningPanel" under the service canvas and filled
// through chainable setters. Without the template it is a bare component that shows nothing.
class WarningPanel : public engine::Behaviour, public IOrderedView, public engine::IPointerClickHandler {
  public:
    static constexpr const char* kTemplatePath = "WarningPanel";
    static constexpr const char* kNoInternetSprite = "Nointernet";

    // --- Showing.
    static WarningPanel* Show(bool layer_above_fade, bool isOrderedView = true);
    static WarningPanel* Show(std::string_view message, bool layer_above_fade, bool isOrderedView = true);
    // A text literal would otherwise take the flags-only form (a pointer converts to bool).
    static WarningPanel* Show(const char* message, bool layer_above_fade, bool isOrderedView = true) {
        return Show(std::string_view(message), layer_above_fade, isOrderedView);
    }
    static WarningPanel* ShowPleaseWait(bool layer_above_fade = true, bool externalLink = true);
    static WarningPanel* ShowNoConnection(bool layer_above_fade = true, bool isOrderedView = true);
    static WarningPanel* ShowWarningTryLater(bool layer_above_fade = true, bool isOrderedView = true);
    static WarningPanel* ShowUpdateApplication();
    static bool IsShown();
    static WarningPanel* current() { return currentPanel.get(); }
    // Deprecated: callers keep their panel and call HideMessage.
    static void Hide();

    // The please-wait text of a language (the game's language numbers).
    static std::string PleaseWaitText(int language);

    // --- Setters; each does nothing on a bare panel and answers the panel.
    WarningPanel* SetTitle(std::string_view text);
    WarningPanel* SetMessage(std::string_view text);
    WarningPanel* SetImage(std::shared_ptr<engine::Sprite> sprite, bool isBlinking = false);
    WarningPanel* SetToggle(std::string_view text, std::function<void(bool)> handler = nullptr,
                            bool def_value = true);
    bool TryGetToggleValue(bool& value) const;
    WarningPanel* OnAccept(Action action, bool close_on_accept = true);
    WarningPanel* OnCancel(Action action, bool cloase_on_cancel = true);
    WarningPanel* OnFadeClick(Action action, bool close_on_click);
    WarningPanel* SetEndlessProgress(bool with_rotation = true);
    WarningPanel* SetProgress(float fraction);
    WarningPanel* HideProgressIndicator();
    // Closes the panel once that many unscaled seconds have passed (-10 or less: never).
    WarningPanel* HideMessage(float delay);
    void HideMessage();

    bool bare() const { return bare_; }
    bool disposed() const { return disposed_; }
    bool endless_process_enabled() const { return endless_; }
    float close_delay() const { return closeDelay_; }

    // --- Template parts (all start hidden).
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> tigle_text;
    engine::Ref<engine::Text> warning_text;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> toggle_text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> process_indicator;
    engine::Ref<engine::Button> accept_button;
    engine::Ref<engine::Button> cancel_button;

    void Update() override;
    void OnDestroy() override;
    void OnVisibilityChanged(bool visible) override;
    // A click on the panel's own background (not on its box or buttons).
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    struct FadeAction {
        Action action;
        bool closes = false;
    };

    static WarningPanel* Build(bool layer_above_fade, bool isOrderedView);
    // Shows the button and adds the action, and the closing at most once.
    WarningPanel* AttachButton(engine::Button* button, Action action, bool close, bool& closes);
    void EndEndless();
    void StartEndlessIndicator();
    static engine::Routine EndlessIndicatorAction(engine::Ref<engine::Image> fillImage);
    void LeaveStack();

    static inline engine::Ref<WarningPanel> currentPanel;

    std::vector<FadeAction> click_on_fade;
    bool bare_ = false;
    bool endless_ = false;
    float closeDelay_ = -20.0f;
    bool disposed_ = false;
    bool ordered_ = false;
    bool acceptCloses_ = false;
    bool cancelCloses_ = false;
    engine::TaskHandle indicatorTask_;
};

namespace Linker {
class WarningPanel : public KIV::WarningPanel {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
