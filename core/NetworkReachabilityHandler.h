#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/tasks/Routine.h"

namespace KIV {

// A routine that waits for a usable internet connection behind a warning-panel dialogue: with no
// connection it asks to wait; on a carrier network while WiFi only is wanted it recommends WiFi.
class WaitAllowInternet {
  public:
    WaitAllowInternet(std::function<bool()> IsStillWaitReachable, std::function<bool()> isDisplayDialog);

    engine::Routine Run();
    static std::string LangTextWaitNetworcConnection();

    std::function<bool()> IsStillWaitReachable;
    std::function<bool()> isDisplayDialog;
    int currentReachability = 255;  // not seen yet
    bool dialogVisible = false;

    static inline bool isUseWiFiOnly = false;

  private:
    static engine::Routine Body(std::shared_ptr<WaitAllowInternet> self);
    void HideDialog();
    void ShowDialog();
};

class NetworkReachabilityHandler {
  public:
    static engine::Routine WaitAllowLoading(std::function<bool()> IsStillWaitReachable = nullptr,
                                            std::function<bool()> isDisplayDialog = nullptr);
    static bool isUseWiFiOnly() { return WaitAllowInternet::isUseWiFiOnly; }
    static void SetUseWiFiOnly(bool value) { WaitAllowInternet::isUseWiFiOnly = value; }
    static std::string LangTextWaitNetworcConnection() { return WaitAllowInternet::LangTextWaitNetworcConnection(); }
};

}  // namespace KIV
