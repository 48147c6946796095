#pragma once
// The platform side of local notifications: the Android plug-in reached through the Java bridge, and
// a no-op for every other platform.

#include <optional>
#include <string>

#include "outside/java/JavaValue.h"

namespace KIV::Notifications {

struct NotificationRecord;

class INativeNotification {
  public:
    virtual ~INativeNotification() = default;
    virtual void CancelById(int id) = 0;
    virtual void CancelAllNotifications() = 0;
    virtual void RestorePausedNotifications() = 0;
    virtual std::optional<std::string> GetLaunchIntent() = 0;
    virtual std::optional<std::string> GetAllNotifications() = 0;
    virtual void CancelObsoleteNotifications() = 0;
    // True when the record reached the plug-in.
    virtual bool InitNotification(const NotificationRecord& builder) = 0;
};

class AndroidNotification : public INativeNotification {
  public:
    static constexpr const char* native_android_class_name = "com.rivudureve.notification.Notification";
    bool valid_class = true;

    void CancelById(int id) override;
    void CancelAllNotifications() override;
    void RestorePausedNotifications() override;
    std::optional<std::string> GetLaunchIntent() override;
    std::optional<std::string> GetAllNotifications() override;
    void CancelObsoleteNotifications() override;
    bool InitNotification(const NotificationRecord& builder) override;

  private:
    // The activity goes first; nothing when the bridge is off or the call failed (which turns it off).
    std::optional<outside::java::JavaValue> CallNative(const std::string& method, outside::java::JavaArgs args);
    std::optional<std::string> CallForText(const std::string& method);
};

class NotSupportedNotification : public INativeNotification {
  public:
    void CancelById(int) override {}
    void CancelAllNotifications() override {}
    void RestorePausedNotifications() override {}
    std::optional<std::string> GetLaunchIntent() override { return std::nullopt; }
    std::optional<std::string> GetAllNotifications() override { return std::nullopt; }
    void CancelObsoleteNotifications() override {}
    bool InitNotification(const NotificationRecord&) override { return false; }
};

}  // namespace KIV::Notifications
