/*
 * Runs a modal message panel from creation to delayed destruction. Build makes one from the
 * template, or a bare component when there is none, and records it in the static currentPanel; the
 * Show functions then fill it through setters that return the panel for chaining. Buttons, clicks
 * on the background and a countdown in Update all end in HideMessage, which works once per panel
 * and destroys it after the hide animation has had time to play. Panels below the fade may also
 * join OrderedViewsManager, which shows and hides them through OnVisibilityChanged and must be
 * left before destruction.
 */
#include "core/WarningPanel.h"

#include <exception>
#include <typeinfo>

#include "core/AgentObject.h"
#include "core/CatchedException.h"
#include "core/ConstSettings.h"
#include "core/DelayedCallHandler.h"
#include "core/DoSmoothInstruction.h"
#include "core/EndlessRotation.h"
#include "core/Languages.h"
#include "core/LocalizationManager.h"
#include "core/OrderedViewsManager.h"
#include "core/PointerClickHandler.h"
#include "core/ServiceContainer.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace KIV {

namespace {

// Shows a part of the template, with any hidden holder between it and the panel (the button row).
template <class T>
void ShowPart(const engine::Ref<T>& part, bool visible = true) {
    // A template may lack a part; it is then skipped.
    if (!part) return;
    part->gameObject()->SetActive(visible);
    // Hiding switches off the part alone. Its holders stay active, since they may hold other
    // visible parts, such as the second button.
    if (!visible) return;
    // The walk stops below the object that carries the panel, so showing a part does not
    // reactivate a panel that is itself hidden.
    for (engine::Transform* t = part->transform()->parent(); t; t = t->parent()) {
        if (t->GetComponent<WarningPanel>()) break;
        t->gameObject()->SetActive(true);
    }
}

// An object already marked for destruction counts as gone, although its pointer is still non-null.
bool Alive(const engine::Object* o) { return o && !o->destroyPending(); }

}  // namespace

// --- Showing

WarningPanel* WarningPanel::Build(bool layer_above_fade, bool isOrderedView) {
    // The previous panel is only forgotten here, not closed: it stays until its own buttons, timer
    // or owner close it.
    currentPanel.reset();
    auto prefab = engine::Resources::TryLoad<engine::Prefab>(kTemplatePath);
    WarningPanel* panel = nullptr;
    if (prefab) {
        engine::GameObject* go = ServiceContainer::InstantiateUI(prefab.get(), !layer_above_fade);
        panel = go ? go->GetComponent<WarningPanel>() : nullptr;
        if (!panel && go) {
            engine::Log::Error(std::string("WarningPanel: the template \"") + kTemplatePath +
                               "\" has no panel");
            // Without its panel component the instance could not be closed from here, so it is
            // removed and the bare fallback below takes over.
            engine::Destroy(go);
        }
    } else {
        engine::Log::Warning(detail::AgentTypeName(typeid(WarningPanel)) + ": Prefab not found to path " +
                             kTemplatePath);
    }
    if (!panel) {
        // Callers chain setters on the result without a null check, so a failed template still has
        // to yield a panel. bare_ turns those setters into no-ops.
        panel = ServiceContainer::AddComponent<WarningPanel>();
        panel->bare_ = true;
    }
    currentPanel = panel;
    // A bare panel has no object of its own to order or animate, so it skips the stack and the
    // trigger.
    if (panel->bare_) return panel;
    // Both flags matter: a panel above the fade stays out of the stack even when isOrderedView is
    // true. ordered_ records the membership for LeaveStack.
    if (!layer_above_fade && isOrderedView) {
        panel->ordered_ = true;
        OrderedViewsManager::AddView(panel, 0);
    }
    if (panel->animator) panel->animator->SetTrigger("Show");
    return panel;
}

WarningPanel* WarningPanel::Show(bool layer_above_fade, bool isOrderedView) {
    return Build(layer_above_fade, isOrderedView);
}

WarningPanel* WarningPanel::Show(std::string_view message, bool layer_above_fade, bool isOrderedView) {
    return Show(layer_above_fade, isOrderedView)->SetMessage(message);
}

std::string WarningPanel::PleaseWaitText(int language) {
    using L = engine::SystemLanguage;
    // Languages without a case of their own, English among them, get the English text.
    switch (static_cast<L>(language)) {
        case L::Arabic:
            return "ارجوك انتظر";
        case L::Chinese:
            return "请耐心等待";
        case L::French:
            return "S'il vous plaît, attendez";
        case L::German:
            return "Warten Sie mal";
        case L::Italian:
            return "Attendere prego";
        case L::Polish:
            return "Proszę czekać";
        case L::Portuguese:
            return "Por favor aguarde";
        case L::Russian:
            return "Пожалуйста, подождите";
        case L::Spanish:
            return "Por favor espera";
        default:
            return "Please wait";
    }
}

// externalLink is passed on as the isOrderedView flag, so it has an effect only when
// layer_above_fade is false. The null action with true makes a background click do nothing but
// close the panel.
WarningPanel* WarningPanel::ShowPleaseWait(bool layer_above_fade, bool externalLink) {
    return Show(layer_above_fade, externalLink)
        ->SetMessage(PleaseWaitText(static_cast<int>(LocalizationManager::GetLanguage())))
        ->SetEndlessProgress(true)
        ->OnFadeClick(nullptr, true);
}

WarningPanel* WarningPanel::ShowNoConnection(bool layer_above_fade, bool isOrderedView) {
    return Show(layer_above_fade, isOrderedView)
        ->SetImage(engine::Resources::Load<engine::Sprite>(kNoInternetSprite), true);
}

WarningPanel* WarningPanel::ShowWarningTryLater(bool layer_above_fade, bool isOrderedView) {
    // A panel that is already current is returned as it is, keeping its own text and buttons; the
    // arguments are then ignored.
    if (WarningPanel* shown = current()) return shown;
    const bool russian = LocalizationManager::GetLanguage() == Language::Russian;
    return Show(russian ? "Ой, что-то сломалось. Пожалуйста, повторите попытку позже."
                        : "Oh, something broken. Please try again later.",
                layer_above_fade, isOrderedView);
}

WarningPanel* WarningPanel::ShowUpdateApplication() {
    const bool russian = LocalizationManager::GetLanguage() == Language::Russian;
    WarningPanel* panel = Show(true, true)
                              ->SetMessage(russian ? "Пожалуйста, обновите игру!" : "Please update!")
                              ->SetTitle(russian ? "Вышло важное обновление!" : "Update is available!");
    engine::Ref<WarningPanel> self(panel);
    // Closing is left to the action: on Android the market page opens and the panel stays up,
    // elsewhere the panel closes. The Ref lets the action notice that the panel has been
    // destroyed.
    return panel->OnAccept(
        Action(panel,
               [self] {
                   if (engine::Application::platform() == engine::RuntimePlatform::Android)
                       engine::Application::OpenURL(ConstSettings::GetApplicationMarketURL());
                   else if (self)
                       self->HideMessage();
               }),
        false);
}

// Turns false as soon as HideMessage starts, while the hide animation may still be on screen. A
// bare panel counts as shown.
bool WarningPanel::IsShown() { return static_cast<bool>(currentPanel); }

void WarningPanel::Hide() {
    if (WarningPanel* panel = current()) panel->HideMessage();
}

// --- Setters

WarningPanel* WarningPanel::SetTitle(std::string_view text) {
    if (bare_ || !tigle_text) return this;
    ShowPart(tigle_text);
    tigle_text->SetText(text);
    return this;
}

WarningPanel* WarningPanel::SetMessage(std::string_view text) {
    if (bare_ || !warning_text) return this;
    ShowPart(warning_text);
    warning_text->SetText(text);
    return this;
}

WarningPanel* WarningPanel::SetImage(std::shared_ptr<engine::Sprite> sprite, bool isBlinking) {
    if (bare_ || !image) return this;
    ShowPart(image);
    image->SetSprite(std::move(sprite));
    auto* click = image->GetComponent<PointerClickHandler>();
    if (!click) click = image->gameObject()->AddComponent<PointerClickHandler>();
    engine::Ref<engine::Button> accept = accept_button;
    // The handler is reused between calls, so old listeners go first; otherwise one click would
    // invoke the accept button several times.
    click->click.RemoveAllListeners();
    click->OnClick([accept](engine::PointerEventData&) {
        if (accept) accept->onClick.Invoke();
    });
    if (isBlinking && gameObject()->activeInHierarchy()) {
        engine::Ref<engine::Image> img = image;
        float from = image->color().a;
        // Blinks between the current alpha and a second value: 1.0 goes to 0.25, while 0.5 goes to
        // 1.0. The image is held by Ref because it can vanish while the loop runs.
        DoSmoothInstruction blink(from, from == 1.0f ? 0.25f : 1.0f, 1.0f, [img](float a) {
            if (!img) return;
            engine::Color c = img->color();
            c.a = a;
            img->SetColor(c);
        });
        blink.SetUnscaleTime(true).SetLoop(-1, true);
        StartRoutine(blink.Run());
    }
    return this;
}

WarningPanel* WarningPanel::SetToggle(std::string_view text, std::function<void(bool)> handler,
                                      bool def_value) {
    if (bare_ || !toggle) return this;
    // An empty text hides the toggle and leaves its value and listeners untouched.
    if (text.empty()) {
        ShowPart(toggle, false);
        return this;
    }
    ShowPart(toggle);
    if (toggle_text) toggle_text->SetText(text);
    // The order keeps handlers quiet during setup: old ones are removed before the default is set,
    // and the new one is added after it, so it hears only later changes.
    toggle->onValueChanged.RemoveAllListeners();
    toggle->SetIsOn(def_value);
    if (handler) toggle->onValueChanged.AddListener(std::move(handler));
    return this;
}

// Leaves value unchanged when it returns false. A hidden toggle still reports its state.
bool WarningPanel::TryGetToggleValue(bool& value) const {
    if (bare_ || !toggle) return false;
    value = toggle->isOn();
    return true;
}

// Actions add up over repeated calls, while closes, the button's own flag, lets only one closing
// listener in. A later call with close false does not take that listener away.
WarningPanel* WarningPanel::AttachButton(engine::Button* button, Action action, bool close, bool& closes) {
    if (bare_ || !button) return this;
    ShowPart(engine::Ref<engine::Button>(button));
    if (action) button->onClick.AddListener([action] { action(); });
    if (close && !closes) {
        closes = true;
        button->onClick.AddListener([this] { HideMessage(); });
    }
    return this;
}

WarningPanel* WarningPanel::OnAccept(Action action, bool close_on_accept) {
    return AttachButton(accept_button.get(), std::move(action), close_on_accept, acceptCloses_);
}

WarningPanel* WarningPanel::OnCancel(Action action, bool cloase_on_cancel) {
    return AttachButton(cancel_button.get(), std::move(action), cloase_on_cancel, cancelCloses_);
}

WarningPanel* WarningPanel::OnFadeClick(Action action, bool close_on_click) {
    if (bare_) return this;
    // The closing entry is dropped and added again at the end, so it runs after the actions and
    // exists at most once. The latest call decides: (a, true) followed by (b, false) leaves a and
    // b with no closing.
    std::erase_if(click_on_fade, [](const FadeAction& a) { return a.closes; });
    if (action) click_on_fade.push_back({std::move(action), false});
    if (close_on_click) click_on_fade.push_back({nullptr, true});
    return this;
}

void WarningPanel::OnPointerClick(engine::PointerEventData& eventData) {
    if (bare_ || eventData.pointerCurrentRaycast.gameObject.get() != gameObject()) return;
    // Copied: an action may attach others or close the panel.
    auto actions = click_on_fade;
    for (const FadeAction& a : actions) {
        // Caught per entry, so an action that throws does not keep the later ones, such as the
        // closing, from running.
        try {
            if (a.closes)
                HideMessage();
            else if (a.action)
                a.action();
        } catch (...) {
            CatchedException::LogCurrent("Warning Panel");
        }
    }
}

WarningPanel* WarningPanel::SetEndlessProgress(bool with_rotation) {
    if (bare_ || endless_ || !process_indicator) return this;
    ShowPart(process_indicator);
    if (with_rotation && !process_indicator->GetComponent<EndlessRotation>()) {
        auto* rotation = process_indicator->gameObject()->AddComponent<EndlessRotation>();
        rotation->SetSpeed({0, 0, -4});
    }
    // Set even if the panel is inactive and the loop cannot start yet; OnVisibilityChanged reads
    // it to start the loop when the panel appears.
    endless_ = true;
    StartEndlessIndicator();
    return this;
}

void WarningPanel::StartEndlessIndicator() {
    if (gameObject()->activeInHierarchy())
        indicatorTask_ = StartRoutine(EndlessIndicatorAction(process_indicator));
}

engine::Routine WarningPanel::EndlessIndicatorAction(engine::Ref<engine::Image> fillImage) {
    while (fillImage) {
        // The fill runs up and down in unscaled time: 0.3 s gives 0.3 and 1.3 s gives 0.7. Near
        // either end the x scale changes sign, which mirrors the image.
        float fill = engine::math::PingPong(engine::Time::unscaledTime(), 1.0f);
        fillImage->SetFillAmount(fill);
        if (fill < 0.01f || fill > 0.99f) {
            engine::Vector3 s = fillImage->transform()->localScale();
            fillImage->transform()->SetLocalScale({-s.x, 1.0f, 1.0f});
        }
        co_await engine::NextFrame{};
    }
}

void WarningPanel::EndEndless() {
    // Without an endless indicator nothing is stopped, so an image that blinks alone keeps
    // blinking.
    if (!endless_) return;
    endless_ = false;
    if (process_indicator)
        if (auto* rotation = process_indicator->GetComponent<EndlessRotation>()) engine::Destroy(rotation);
    // Every task of the panel stops, the image blinking too.
    StopAllRoutines();
}

WarningPanel* WarningPanel::SetProgress(float fraction) {
    if (bare_) return this;
    try {
        // The endless loop writes the fill amount every frame and would overwrite the fraction, so
        // it has to end first.
        EndEndless();
        // Caught just below: a missing indicator is logged and the chain goes on.
        if (!process_indicator) throw std::logic_error("the panel has no progress indicator");
        ShowPart(process_indicator);
        process_indicator->SetFillAmount(fraction);
    } catch (const std::exception& e) {
        CatchedException::Log("Warning Panel progress", e);
    }
    return this;
}

WarningPanel* WarningPanel::HideProgressIndicator() {
    if (bare_ || !process_indicator) return this;
    EndEndless();
    ShowPart(process_indicator, false);
    return this;
}

WarningPanel* WarningPanel::HideMessage(float delay) {
    // Only arms the countdown in Update; a new call replaces the delay still running.
    closeDelay_ = delay;
    return this;
}

void WarningPanel::HideMessage() {
    if (disposed_) return;
    // Set before anything else, so a second click or the countdown cannot start another closing.
    disposed_ = true;
    if (bare_) {
        LeaveStack();
        // Destroys the component only, since a bare panel was added without an object of its own.
        engine::Destroy(this);
    } else {
        if (animator) animator->SetTrigger("Hide");
        // The panel can be destroyed by other means during the 0.5 s wait, hence the Ref. It also
        // stays in the view stack until the wait is over.
        engine::Ref<WarningPanel> self(this);
        DelayedCallHandler::DelayedCall(Action([self] {
                                            if (!self) return;
                                            self->LeaveStack();
                                            engine::Destroy(self->gameObject());
                                        }),
                                        0.5f, true);
    }
    // A newer panel may have become current meanwhile and must keep its place.
    if (currentPanel.get() == this) currentPanel.reset();
}

void WarningPanel::LeaveStack() {
    if (!ordered_) return;
    // Cleared before the removal, so the later call from OnDestroy does not remove the view twice.
    ordered_ = false;
    OrderedViewsManager::RemoveView(this);
}

// --- Frame and stack

void WarningPanel::Update() {
    // The starting value of -20 means no countdown. The test comes before the subtraction: with a
    // delay of 1 and frames of 0.5 s the value goes 0.5, 0, -0.5, and the fourth Update closes.
    // Afterwards it sinks to -10 and rests, the repeated calls being stopped by disposed_.
    if (closeDelay_ <= -10.0f) return;
    if (closeDelay_ < 0.0f) HideMessage();
    closeDelay_ -= engine::Time::unscaledDeltaTime();
}

// Covers a panel destroyed without HideMessage, which would otherwise stay in the stack and as the
// current one.
void WarningPanel::OnDestroy() {
    LeaveStack();
    if (currentPanel.get() == this) currentPanel.reset();
}

void WarningPanel::OnVisibilityChanged(bool visible) {
    if (!Alive(this) || bare_) return;
    // Read before SetActive changes it, so the show animation and the indicator loop start again
    // only on a real return from hidden.
    const bool wasHidden = !gameObject()->activeSelf();
    gameObject()->SetActive(visible);
    if (!visible) return;
    // A panel that is already closing does not come back as the current one.
    if (!disposed_) currentPanel = this;
    if (wasHidden) {
        if (animator) animator->SetTrigger("Show");
        if (endless_) StartEndlessIndicator();
    }
}

// Covers the template parts only; the closing, progress and stack state is not visited. The quoted
// names are independent of the member names, so renaming a member does not change its key.
void WarningPanel::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("animator", animator);
    v.Field("tigle_text", tigle_text);
    v.Field("warning_text", warning_text);
    v.Field("toggle", toggle);
    v.Field("toggle_text", toggle_text);
    v.Field("image", image);
    v.Field("process_indicator", process_indicator);
    v.Field("accept_button", accept_button);
    v.Field("cancel_button", cancel_button);
}

ENGINE_REGISTER_COMPONENT(WarningPanel);
// The derived class has the same short name as its base, so it is registered under an explicit
// one.
ENGINE_REGISTER_COMPONENT_AS(Linker::WarningPanel, "Linker.WarningPanel");

}  // namespace KIV
