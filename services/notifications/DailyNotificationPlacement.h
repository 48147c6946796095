#pragma once
// The main menu carries the daily call-back notification's builder. The menu's
// scene data lives in the channel layer, below this one, so it cannot name the
// builder's type; the services put the builder's template into the menu each
// time the menu loads.

#include <string_view>

namespace KIV::Notifications {

class DailyNotificationPlacement {
  public:
    static constexpr std::string_view kScene = "MainMenu";
    static constexpr std::string_view kTemplate = "Notifications/DailyNotification";

    // Start-up method: listens to the scene loads of this world.
    static void Install();
};

}  // namespace KIV::Notifications
