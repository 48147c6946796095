/*
 * Reaches the Android notification plug-in by calling static Java methods by name. The public
 * methods go through CallNative, which puts the current activity in front of the arguments and
 * turns standard exceptions into an empty result. The first failure clears valid_class, and
 * nothing here sets it again, so later calls on this object return at once.
 */
#include "services/notifications/AndroidNotification.h"

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "outside/java/JavaBridge.h"
#include "services/notifications/NativeNotifications.h"

namespace KIV::Notifications {

using outside::java::JavaBridge;
using outside::java::JavaValue;

std::optional<JavaValue> AndroidNotification::CallNative(const std::string& method, outside::java::JavaArgs args) {
    if (!valid_class) return std::nullopt;
    // Counted before the lookup, so the error text has a number even if FindClass throws; the
    // extra 1 is the activity.
    std::size_t count = args.size() + 1;
    try {
        auto cls = JavaBridge::FindClass(native_android_class_name);
        if (!cls) {
            valid_class = false;
            engine::Log::Error(std::string("NativeNotifications: ") + native_android_class_name + " class not found");
            return std::nullopt;
        }
        args.insert(args.begin(), JavaValue(JavaBridge::CurrentActivity()));
        count = args.size();
        try {
            JavaValue result = cls->CallStatic(method, args);
            cls->Dispose();
            return result;
        } catch (...) {
            // Releases the class reference on failure too, then lets the outer handler log the
            // error and switch the bridge off.
            cls->Dispose();
            throw;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("NativeNotifications: Exeption in method " + method + " with " + std::to_string(count) +
                           " args\n");
        engine::Log::Exception(e);
        valid_class = false;
        return std::nullopt;
    }
}

std::optional<std::string> AndroidNotification::CallForText(const std::string& method) {
    auto result = CallNative(method, {});
    // A call that succeeded but returned something other than a string also gives no text.
    if (!result || result->kind() != JavaValue::Kind::String) return std::nullopt;
    return result->asString();
}

void AndroidNotification::CancelAllNotifications() { CallNative("cancelAllNotification", {}); }
void AndroidNotification::CancelById(int id) { CallNative("cancelNotificationById", {JavaValue(id)}); }
void AndroidNotification::CancelObsoleteNotifications() { CallNative("cancelObsoleteNotifications", {}); }
std::optional<std::string> AndroidNotification::GetAllNotifications() {
    return CallForText("getAllSavedNotificationsString");
}
std::optional<std::string> AndroidNotification::GetLaunchIntent() { return CallForText("getLastIntentContent"); }
void AndroidNotification::RestorePausedNotifications() { CallNative("restoreNotifications", {}); }

bool AndroidNotification::InitNotification(const NotificationRecord& builder) {
    // The first notification on a device clears what older versions left behind.
    if (engine::PlayerPrefs::GetInt("ObsoleteNotifications", 0) != 1) {
        // The flag is set before the call, so the clean-up is tried once even if the call fails.
        engine::PlayerPrefs::SetInt("ObsoleteNotifications", 1);
        CancelObsoleteNotifications();
    }
    // Any returned value counts as delivered; its content isn't looked at.
    return CallNative("initNotification", {JavaValue(builder.ToJson())}).has_value();
}

}  // namespace KIV::Notifications
