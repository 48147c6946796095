#include "core/SceneLoaderPanels.h"

// Not wired yet: the panels and the language come with their own subsystems.
namespace KIV::SceneManagement::LoaderPanels {

void ShowNoConnection() {}
void ShowDownloadMessage(const std::string&) {}
void HideDownloadMessage() {}
void ShowWifiRecommendation(const std::string&, const std::string&, std::function<void(bool)>,
                            std::function<void()>) {}
void ShowWaitingForNetwork(const std::string&) {}
void HideInternetDialog() {}
bool CurrentLanguageIsRussian() { return false; }

}  // namespace KIV::SceneManagement::LoaderPanels
