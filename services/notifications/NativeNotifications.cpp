/*
 * Builds notification records and hands them to the platform implementation. Chained setters fill
 * a NotificationRecord, Build checks it and passes it to NativeNotifications::instance(), and on
 * Android the record travels to the plug-in as the JSON from ToJson. A target time must be set
 * before Build, or nothing is sent. The implementation is made on first use and shared by the
 * static calls. The last part adds a test button and a list of saved notifications to the hidden
 * menu.
 */
#include "services/notifications/NativeNotifications.h"

#include <nlohmann/json.hpp>

#include "core/CanvasConstructor.h"
#include "core/HiddenMenuExtension.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Random.h"
#include "engine/ui/RectTransform.h"

namespace KIV::Notifications {

using engine::DateTime;

NotificationRecord::NotificationRecord()
    : backgroundName(NativeNotifications::defaultBackgroundName),
      smallIconName(NativeNotifications::defaultSmallIconName),
      styleName(NativeNotifications::defaultStyleName) {}

NotificationRecord::NotificationRecord(std::string title, std::string message) : NotificationRecord() {
    // The id is drawn at once here; a record from the default constructor keeps -1 until Build.
    id = NativeNotifications::DrawId();
    this->title = std::move(title);
    this->message = std::move(message);
}

NotificationRecord::NotificationRecord(int id, std::string title, std::string message, bool custom)
    : NotificationRecord() {
    this->id = id;
    this->title = std::move(title);
    this->message = std::move(message);
    isCustomNotification = custom;
}

NotificationRecord& NotificationRecord::DelayMillis(long long delay) {
    // A tick is 100 ns, so 10,000 ticks make a millisecond. The moment is fixed when the setter
    // runs, not at Build.
    targetTime = delay + (DateTime::UtcNowTicks() - DateTime::kUnixEpochTicks) / 10'000;
    return *this;
}
NotificationRecord& NotificationRecord::DelaySeconds(long long delay) { return DelayMillis(delay * 1000); }

NotificationRecord& NotificationRecord::TargetTime(std::int64_t ticks, bool local) {
    std::int64_t utc = local ? DateTime::LocalToUtcTicks(ticks) : ticks;
    targetTime = (utc - DateTime::kUnixEpochTicks) / 10'000;
    return *this;
}

// Works in local ticks from today's midnight and converts to UTC at the end, so the wall-clock
// time holds across a clock change. On a Wednesday (3), Monday (1) at 9:30 gives (1 - 3 + 7) % 7 =
// 5 days, so the target is next Monday at 9:31.
NotificationRecord& NotificationRecord::TargetTime(DayOfWeek weekday, int hours, int minutes) {
    constexpr std::int64_t kMinute = DateTime::kTicksPerSecond * 60;
    std::int64_t date = DateTime::LocalMidnightTicks(DateTime::LocalNowTicks()) + kMinute;
    // Adding 7 keeps the left side of % from going negative, as C++ would then give a negative
    // remainder.
    int days = (static_cast<int>(weekday) - DateTime::Weekday(date) + 7) % 7;
    date += days * DateTime::kTicksPerDay + (static_cast<std::int64_t>(hours) * 60 + minutes) * kMinute;
    return TargetTime(date, true);
}

NotificationRecord& NotificationRecord::RepeatMillis(long long rate) {
    repeatRate = rate;
    return *this;
}
NotificationRecord& NotificationRecord::RepeatSeconds(long long rate) { return RepeatMillis(rate * 1000); }
NotificationRecord& NotificationRecord::RepeatDays(int days) {
    // Widened before multiplying: 25 days are already 2,160,000,000 ms, more than a 32-bit int
    // holds.
    return RepeatMillis(static_cast<long long>(days) * 86'400'000);
}
NotificationRecord& NotificationRecord::OpenIntent(std::string intent) {
    intentInfo = std::move(intent);
    return *this;
}
NotificationRecord& NotificationRecord::Sound(bool on) {
    sound = on ? 1 : 0;
    return *this;
}
NotificationRecord& NotificationRecord::VisibleIcon(bool on) {
    visibleIcon = on ? 1 : 0;
    return *this;
}
NotificationRecord& NotificationRecord::OpenUrl(std::string address) {
    url = std::move(address);
    return *this;
}
NotificationRecord& NotificationRecord::StyleType(int) { return *this; }
NotificationRecord& NotificationRecord::StyleType(std::string name) {
    styleName = std::move(name);
    return *this;
}
NotificationRecord& NotificationRecord::Background(std::string name) {
    backgroundName = std::move(name);
    return *this;
}
NotificationRecord& NotificationRecord::SmallIcon(std::string name) {
    smallIconName = std::move(name);
    return *this;
}

bool NotificationRecord::Build() {
    if (targetTime == 0) {
        engine::Log::Error("NativeNotifications: Unable to build a notification without target time.");
        return false;
    }
    // The drawn id is stored in the record, so building the same record again reuses it.
    if (id == -1) id = NativeNotifications::DrawId();
    bool delivered = NativeNotifications::instance().InitNotification(*this);
    // Logged whether or not the record was delivered.
    if (engine::Application::isDevelopmentBuild()) {
        engine::Log::Info("Build NativeNotification Id: " + std::to_string(id) + "\nMsg: " + title + " | " +
                          message + "\nTime: " + std::to_string(targetTime) +
                          " Repeat: " + std::to_string(repeatRate) + "\nStyle: " + styleName +
                          "\nBackground: " + backgroundName + "\nSmall Icon: " + smallIconName +
                          "\nIcon: " + std::to_string(visibleIcon) + "\nTarget URL: " + url);
    }
    return delivered;
}

// ordered_json keeps the keys in the order they are added, where plain json would sort them.
std::string NotificationRecord::ToJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["title"] = title;
    j["message"] = message;
    j["targetTime"] = targetTime;
    j["repeatRate"] = repeatRate;
    j["intentInfo"] = intentInfo;
    j["sound"] = sound;
    j["visibleIcon"] = visibleIcon;
    j["url"] = url;
    j["backgroundName"] = backgroundName;
    j["smallIconName"] = smallIconName;
    j["styleName"] = styleName;
    j["isCustomNotification"] = isCustomNotification;
    // Invalid UTF-8 in a text is replaced; the default handler would throw, and InitNotification
    // builds this string before CallNative's try block starts.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void NotificationRecord::VisitFields(engine::FieldVisitor& v) {
    // Hands a long long to the visitor as an 8-byte slot that points at the field itself.
    auto wide = [&](std::string_view name, long long& value) {
        v.EnumField(name, engine::EnumSlot{&value, 8, true, &typeid(long long)});
    };
    v.Field("id", id);
    v.Field("title", title);
    v.Field("message", message);
    wide("targetTime", targetTime);
    wide("repeatRate", repeatRate);
    v.Field("intentInfo", intentInfo);
    v.Field("sound", sound);
    v.Field("visibleIcon", visibleIcon);
    v.Field("url", url);
    v.Field("backgroundName", backgroundName);
    v.Field("smallIconName", smallIconName);
    v.Field("styleName", styleName);
    v.Field("isCustomNotification", isCustomNotification);
}

// A static inside the function is made on first use, so start-up code can call this whatever the
// order in which other statics are set up.
std::unique_ptr<INativeNotification>& NativeNotifications::holder() {
    static std::unique_ptr<INativeNotification> impl;
    return impl;
}

INativeNotification& NativeNotifications::instance() {
    auto& impl = holder();
    if (!impl) {
        if (engine::Application::platform() == engine::RuntimePlatform::Android)
            impl = std::make_unique<AndroidNotification>();
        else
            impl = std::make_unique<NotSupportedNotification>();
    }
    return *impl;
}

// Also discards an Android object whose valid_class went false; references from instance() must
// not be kept across this call.
void NativeNotifications::ResetForTesting() { holder().reset(); }

int NativeNotifications::DrawId() { return engine::Random::Range(50, 1500); }

void NativeNotifications::Notify(const std::string& title, const std::string& message, long long delay,
                                 long long repeatRate, const std::string& intentInfo, bool sound, bool,
                                 const std::string& url, const std::string& backgroundName) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Builder record(title, message);
#pragma GCC diagnostic pop
    // The given background replaces the default name even when it is empty.
    record.DelayMillis(delay).RepeatMillis(repeatRate).OpenIntent(intentInfo).Sound(sound).OpenUrl(url).Background(
        backgroundName);
    record.Build();
}

void NativeNotifications::AddTestButtonToHiddenMenu(engine::RectTransform* row) {
    CanvasConstructor::AddButton(row, "Test Push",
                                 Action([] { CreateTestNotificationAndQuit(); }));
}

void NativeNotifications::AddActiveNotificationInfoToHiddenMenu(std::string& text) {
    // Off Android, or when the call fails, only the line break is added.
    text += GetAllNotifications().value_or("");
    text += "\n";
}

void NativeNotifications::CreateTestNotificationAndQuit() {
    // The fixed id lies outside DrawId's range, so it can't clash with a drawn one. Ten seconds
    // leave time for the app to close before the notification is due.
    Builder(10020, "Test Title", "Test message", true).DelayMillis(10000).Build();
    engine::Application::Quit(0);
}

KIV_HIDDEN_MENU_EXTENSION(Utility, 0, KIV::Notifications::NativeNotifications, AddTestButtonToHiddenMenu);
KIV_HIDDEN_MENU_EXTENSION(BuildInfo, 0, KIV::Notifications::NativeNotifications,
                          AddActiveNotificationInfoToHiddenMenu);

}  // namespace KIV::Notifications
