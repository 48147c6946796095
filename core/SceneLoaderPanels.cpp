/*
 * Puts up the loader's panels by chaining setters on the warning panel and the service message,
 * and answers one language question. Both internet dialogues are kept in the same reference, so
 * showing one makes it the dialogue that HideInternetDialog closes.
 */
#include "core/SceneLoaderPanels.h"

#include "core/Languages.h"
#include "core/LocalizationManager.h"
#include "core/ServiceMessage.h"
#include "core/WarningPanel.h"
#include "engine/object/Ref.h"

namespace KIV::SceneManagement::LoaderPanels {

namespace {
// The internet wait's dialogue while it is shown.
engine::Ref<WarningPanel> internetDialog;
}  // namespace

void ShowNoConnection() { WarningPanel::ShowNoConnection(true, true); }

void ShowDownloadMessage(const std::string& text) {
    ServiceMessage::Show(text, 0)->SetPosition(7)->SetAlligment(engine::TextAnchor::UpperRight);
}

void HideDownloadMessage() { ServiceMessage::Hide(0); }

void ShowWifiRecommendation(const std::string& message, const std::string& toggle_text,
                            std::function<void(bool)> on_accept, std::function<void()> on_cancel) {
    WarningPanel* panel =
        WarningPanel::Show(true, true)->SetMessage(message)->SetToggle(toggle_text, nullptr, true);
    // The accept handler holds a Ref instead of the raw pointer, so it can test whether the panel
    // still exists before it reads the toggle.
    engine::Ref<WarningPanel> self(panel);
    panel
        ->OnAccept(Action(panel,
                          [self, on_accept] {
                              // This value stands when the panel is gone by the time accept runs:
                              // the answer is then WiFi only.
                              bool useWifiOnly = true;
                              if (self) self->TryGetToggleValue(useWifiOnly);
                              if (on_accept) on_accept(useWifiOnly);
                          }),
                   true)
        ->OnCancel(Action(panel,
                          [on_cancel] {
                              if (on_cancel) on_cancel();
                          }),
                   true);
    internetDialog = panel;
}

void ShowWaitingForNetwork(const std::string& message) {
    internetDialog = WarningPanel::Show(true, true)->SetMessage(message)->SetEndlessProgress(true);
}

void HideInternetDialog() {
    if (internetDialog) internetDialog->HideMessage();
    // Forgetting the dialogue makes a second call do nothing until another one is shown.
    internetDialog.reset();
}

bool CurrentLanguageIsRussian() { return LocalizationManager::GetLanguage() == Language::Russian; }

}  // namespace KIV::SceneManagement::LoaderPanels
