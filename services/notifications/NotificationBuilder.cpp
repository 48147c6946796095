/*
 * Schedules a notification from a record and a list of translated texts. Awake starts a delayed
 * Build when the component asks for it on Android; Build checks the minute, picks a text, turns
 * the minute into a real time and passes the record on. In the component's record, targetTime
 * holds a minute of the day, not the millisecond time that NotificationRecord otherwise uses.
 */
#include "services/notifications/NotificationBuilder.h"

#include "core/DelayedCallHandler.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV::Notifications {

using engine::DateTime;

void NotificationBuilder::LocalizedNotify::VisitFields(engine::FieldVisitor& v) {
    v.Field("lang", lang);
    v.Field("title", title);
    v.Field("message", message);
}

void NotificationBuilder::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("awakeBuild", awakeBuild);
    v.Field("info", info);
    v.Field("localizedText", localizedText);
}

void NotificationBuilder::Awake() {
    if (!awakeBuild || engine::Application::platform() != engine::RuntimePlatform::Android) return;
    // The call outlives the scene, so it carries its own record and texts.
    DelayedCallHandler::Invoke(
        this, Action([record = info, texts = localizedText] { Build(record, texts); }), 3.0f, false, true);
}

bool NotificationBuilder::Build() { return Build(info, localizedText); }

std::optional<NotificationBuilder::LocalizedNotify> NotificationBuilder::SelectText(int language) const {
    return SelectText(localizedText, language);
}

// Prefers the wanted language, then English, then the first entry; an empty list gives nothing. If
// a language occurs twice, the first one wins.
std::optional<NotificationBuilder::LocalizedNotify> NotificationBuilder::SelectText(
    const std::vector<LocalizedNotify>& texts, int language) {
    for (const auto& t : texts)
        if (t.lang == language) return t;
    constexpr int kEnglish = static_cast<int>(engine::SystemLanguage::English);
    for (const auto& t : texts)
        if (t.lang == kEnglish) return t;
    if (texts.empty()) return std::nullopt;
    return texts.front();
}

// The record is taken by value, so writing the real time and text below leaves the component's own
// info with its minute of the day.
bool NotificationBuilder::Build(NotificationRecord record, const std::vector<LocalizedNotify>& texts) {
    const long long minute = record.targetTime;
    if (minute < 0 || minute > 1439) {
        engine::Log::Error("NotificationBuilder: minute of the day " + std::to_string(minute) +
                           " is outside 0 to 1439; nothing scheduled.");
        return false;
    }
    std::string onceKey;
    if (record.repeatRate != 0) {
        // Drawn here, before NotificationRecord::Build would do it, so that the key and the record
        // carry the same id.
        if (record.id == -1) record.id = NativeNotifications::DrawId();
        onceKey = "BuildNotify_" + std::to_string(record.id);
        // A repeating notification is handed over once per id; a one-off has no key and is
        // scheduled on each Build.
        if (engine::PlayerPrefs::HasKey(onceKey)) return false;
    }
    auto text = SelectText(texts, static_cast<int>(engine::Application::systemLanguage()));
    if (!text) {
        engine::Log::Error("NotificationBuilder: localized text for not found.");
        return false;
    }
    constexpr std::int64_t kMinute = DateTime::kTicksPerSecond * 60;
    // Counts from tomorrow's midnight, so the first alert is never today: minute 1110 means 18:30
    // tomorrow.
    std::int64_t target =
        DateTime::LocalMidnightTicks(DateTime::LocalNowTicks()) + DateTime::kTicksPerDay + minute * kMinute;
    record.TargetTime(target, true);
    record.title = text->title;
    record.message = text->message;
    bool delivered = record.Build();
    // Only a record the plug-in got counts as handed over.
    if (delivered && !onceKey.empty()) engine::PlayerPrefs::SetString(onceKey, "1");
    return delivered;
}

}  // namespace KIV::Notifications

ENGINE_REGISTER_COMPONENT(KIV::Notifications::NotificationBuilder);
