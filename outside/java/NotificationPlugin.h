#pragma once
// Stand-in for the Android notification plug-in, Java class
// "com.rivudureve.notification.Notification". Static methods, each taking the
// current activity first: initNotification(activity, json),
// cancelNotificationById(activity, int), cancelAllNotification(activity),
// cancelObsoleteNotifications(activity), restoreNotifications(activity),
// getAllSavedNotificationsString(activity) -> String,
// getLastIntentContent(activity) -> String.
//
// Scheduled notifications are kept by id with their JSON record in a file in the
// data folder (settings "java"."notification"."file", default
// "OutsideNotifications.json"). Once a notification's time passes it is marked
// delivered (recorded as "Notification.delivered"); a repeating one is re-armed
// for its next time. A delivered one-shot notification is obsolete.
//
// initNotification reads the game's record as the plug-in does: each of "id",
// "title", "message", "targetTime", "repeatRate", "intentInfo", "sound",
// "visibleIcon", "url", "backgroundName", "smallIconName", "styleName" and
// "isCustomNotification" must be there with its JSON type (org.json.JSONException
// otherwise). Keys in another order, or others besides, still schedule but give a
// warning; "Notification.record" records the keys as received.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace outside::java {

class NotificationPlugin {
  public:
    static constexpr const char* kClassName = "com.rivudureve.notification.Notification";

    struct Entry {
        int id = 0;
        nlohmann::json record;      // the record as the game sent it
        std::string json;           // the text as received
        std::int64_t nextTime = 0;  // ms since 1970 UTC of the next showing
        std::int64_t repeatRate = 0;
        int deliveredCount = 0;
        bool obsolete = false;  // a one-shot that has been shown
    };

    // What is kept now, ordered by id.
    static std::vector<Entry> Scheduled();
    static bool Find(int id, Entry& out);
    // Delivers what is due (also done every frame and on every plug-in call).
    static void Poll();
    // A tap on a delivered notification: its intent becomes the launch intent.
    static bool SimulateOpen(int id);

    // The clock the plug-in uses, ms since 1970 UTC (tests pin it).
    static void SetClock(std::function<std::int64_t()> nowMs);
    static std::int64_t NowMs();

    // Forgets memory state and the clock (the file stays; it is the device's storage).
    static void Reset();
};

}  // namespace outside::java
