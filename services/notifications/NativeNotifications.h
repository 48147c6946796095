#pragma once
// Local notifications: the record handed to the plug-in as JSON (thirteen keys in a fixed order) and
// the static facade over the platform implementation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/FieldVisitor.h"
#include "services/notifications/AndroidNotification.h"

namespace engine {
class RectTransform;
}

namespace KIV::Notifications {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The notification record (NativeNotifications.Builder). Setters chain.
struct NotificationRecord {
    int id = -1;
    std::string title;
    std::string message;
    long long targetTime = 0;  // ms since 1970-01-01 00:00 UTC; 0: not set
    long long repeatRate = 0;  // ms; 0: no repeat
    std::string intentInfo;
    int sound = 1;
    int visibleIcon = 1;
    std::string url;
    std::string backgroundName;
    std::string smallIconName;
    std::string styleName;
    bool isCustomNotification = false;

    NotificationRecord();
    [[deprecated("Use Builder( int id, string title, string message) instead")]] NotificationRecord(
        std::string title, std::string message);
    NotificationRecord(int id, std::string title, std::string message, bool custom);

    NotificationRecord& DelayMillis(long long delay);
    NotificationRecord& DelaySeconds(long long delay);
    // Ticks (100 ns since 0001-01-01); local ticks are converted with the device's zone.
    NotificationRecord& TargetTime(std::int64_t ticks, bool local = true);
    // The next such weekday (today included) at hours:minutes plus one minute, local time.
    NotificationRecord& TargetTime(DayOfWeek weekday, int hours, int minutes);
    NotificationRecord& RepeatMillis(long long repeatRate);
    NotificationRecord& RepeatSeconds(long long repeatRate);
    NotificationRecord& RepeatDays(int days);
    NotificationRecord& OpenIntent(std::string intent);
    NotificationRecord& Sound(bool on);
    NotificationRecord& VisibleIcon(bool on);
    NotificationRecord& OpenUrl(std::string address);
    [[deprecated("Use StyleType( string ) instead")]] NotificationRecord& StyleType(int type);
    NotificationRecord& StyleType(std::string name);
    NotificationRecord& Background(std::string name);
    NotificationRecord& SmallIcon(std::string name);

    // Hands the record to the plug-in; true when it got there.
    bool Build();

    // The plug-in's JSON: the thirteen keys in declaration order, not pretty-printed.
    std::string ToJson() const;
    void VisitFields(engine::FieldVisitor& v);
};

class NativeNotifications {
  public:
    using Builder = NotificationRecord;
    static constexpr const char* defaultBackgroundName = "kiv_style_1";
    static constexpr const char* defaultSmallIconName = "ic_notify_small_gamepad";
    static constexpr const char* defaultStyleName = "kiv_notification_default";

    static INativeNotification& instance();

    static void CancelById(int id) { instance().CancelById(id); }
    static void CancelAllNotifications() { instance().CancelAllNotifications(); }
    static void RestorePausedNotifications() { instance().RestorePausedNotifications(); }
    static std::optional<std::string> GetLaunchIntent() { return instance().GetLaunchIntent(); }
    static std::optional<std::string> GetAllNotifications() { return instance().GetAllNotifications(); }
    static void CancelObsoleteNotifications() { instance().CancelObsoleteNotifications(); }

    [[deprecated("Better use NativeNotifications.Builder() instead")]] static void Notify(
        const std::string& title, const std::string& message, long long delay, long long repeatRate,
        const std::string& intentInfo, bool sound, bool vibrate, const std::string& url,
        const std::string& backgroundName);

    // Hidden-menu extensions.
    static void AddTestButtonToHiddenMenu(engine::RectTransform* row);
    static void AddActiveNotificationInfoToHiddenMenu(std::string& text);
    static void CreateTestNotificationAndQuit();

    // An id from 50 to 1499.
    static int DrawId();
    // Forgets the implementation, so the next use makes it again for the current platform. For tests.
    static void ResetForTesting();

  private:
    static std::unique_ptr<INativeNotification>& holder();
};

}  // namespace KIV::Notifications
