#pragma once

#include <functional>
#include <string>

// Where the scene loader, the load run and the internet wait show service panels (the warning panel and
// the service message) and read the current language (the localization manager).
namespace KIV::SceneManagement::LoaderPanels {

// Even the first scene cannot be loaded: the no-connection warning over the covered screen
// (WarningPanel::ShowNoConnection with layer_above_fade and isOrderedView true).
void ShowNoConnection();

// The load run's download line: shown at the lower centre, text aligned upper right, duration 0
// (ServiceMessage::Show, SetPosition(7), SetAlligment(upper right)); later calls change its text.
void ShowDownloadMessage(const std::string& text);
// ServiceMessage::Hide(0).
void HideDownloadMessage();

// The internet wait's dialogues on a warning panel above the fade (WarningPanel::Show(true, true)).
// The WiFi recommendation: a message, a toggle (on by default, no change handler), accept answering the
// toggle's value, cancel; both close the panel.
void ShowWifiRecommendation(const std::string& message, const std::string& toggle_text,
                            std::function<void(bool use_wifi_only)> on_accept, std::function<void()> on_cancel);
// The wait for a connection: a message with the endless rotating indicator.
void ShowWaitingForNetwork(const std::string& message);
// Closes the shown dialogue (HideMessage), if it still exists.
void HideInternetDialog();

// The current language of the localization manager is Russian.
bool CurrentLanguageIsRussian();

}  // namespace KIV::SceneManagement::LoaderPanels
