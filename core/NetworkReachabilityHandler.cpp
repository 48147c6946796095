/*
 * Holds a routine back until the network may be used, and shows or hides a panel meanwhile. Body
 * checks the connection once a frame and ends when it is usable or when the caller no longer wants
 * to wait. The WiFi-only choice is static, so the panel's answer reaches the waiting loop on a
 * later check and applies to later waits too.
 */
#include "core/NetworkReachabilityHandler.h"

#include "core/SceneLoaderPanels.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"

namespace KIV {

namespace Panels = SceneManagement::LoaderPanels;

WaitAllowInternet::WaitAllowInternet(std::function<bool()> still, std::function<bool()> display)
    : IsStillWaitReachable(std::move(still)), isDisplayDialog(std::move(display)) {}

std::string WaitAllowInternet::LangTextWaitNetworcConnection() {
    return Panels::CurrentLanguageIsRussian() ? "Ожидание сетевого подключения" : "Waiting for network connection";
}

engine::Routine NetworkReachabilityHandler::WaitAllowLoading(std::function<bool()> still,
                                                              std::function<bool()> display) {
    return std::make_shared<WaitAllowInternet>(std::move(still), std::move(display))->Run();
}

engine::Routine WaitAllowInternet::Run() {
    // The routine works on its own copy, so the object Run was called on may go away at once, as
    // the temporary in WaitAllowLoading does. Later changes to that object don't reach the
    // routine.
    return Body(std::make_shared<WaitAllowInternet>(*this));
}

void WaitAllowInternet::HideDialog() {
    // Only a panel this wait has shown is hidden, so repeated calls do nothing.
    if (dialogVisible) Panels::HideInternetDialog();
    dialogVisible = false;
}

void WaitAllowInternet::ShowDialog() {
    const bool ru = Panels::CurrentLanguageIsRussian();
    if (currentReachability == 1) {
        Panels::ShowWifiRecommendation(
            ru ? "Рекомендуется использовать только сеть WiFi" : "Recommended to use WiFi only",
            ru ? "Использовать WiFi сеть" : "Using WiFi only", [](bool useWifiOnly) { isUseWiFiOnly = useWifiOnly; },
            [] { isUseWiFiOnly = false; });
    } else {
        Panels::ShowWaitingForNetwork(LangTextWaitNetworcConnection());
    }
    dialogVisible = true;
}

engine::Routine WaitAllowInternet::Body(std::shared_ptr<WaitAllowInternet> self) {
    for (;;) {
        const int r = static_cast<int>(engine::Application::internetReachability());
        if (r == 2 || (r == 1 && !isUseWiFiOnly)) {
            self->HideDialog();
            co_return;
        }
        // Giving up ends the routine just as success does, so the caller has to check the
        // connection itself. Without this predicate the wait lasts until a connection is usable.
        if (self->IsStillWaitReachable && !self->IsStillWaitReachable()) {
            self->HideDialog();
            co_return;
        }
        // A change only hides the old panel. Starting at 255 with r = 0, the first frame stores 0
        // and the second, seeing 0 again, shows the panel, so a state lasting one frame shows
        // nothing.
        if (r != self->currentReachability) {
            self->currentReachability = r;
            self->HideDialog();
        } else if (self->isDisplayDialog && !self->isDisplayDialog()) {
            self->HideDialog();
        } else if (!self->dialogVisible) {
            self->ShowDialog();
        }
        co_await engine::NextFrame{};
    }
}

namespace {
void ResetWifiOnly() { WaitAllowInternet::isUseWiFiOnly = false; }
}  // namespace
ENGINE_RESET_HOOK(KivWaitAllowInternet, &ResetWifiOnly);

}  // namespace KIV
