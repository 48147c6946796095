#pragma once
// Schedules one local notification for tomorrow at a set minute of the day, in the device's language,
// shortly after its scene object is created on Android. The record and texts are scene data; the
// record's targetTime holds the minute of the day (0 to 1439) and is left as set.

#include <optional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "services/notifications/NativeNotifications.h"

namespace KIV::Notifications {

class NotificationBuilder : public engine::Behaviour {
  public:
    struct LocalizedNotify {
        int lang = 10;  // engine system-language number; English is 10
        std::string title;
        std::string message;
        void VisitFields(engine::FieldVisitor& v);
    };

    bool awakeBuild = true;
    NotificationRecord info;
    std::vector<LocalizedNotify> localizedText;

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // True when the record reached the plug-in.
    bool Build();
    std::optional<LocalizedNotify> SelectText(int language) const;

    // Works on copies, so a delayed build does not need the component any more.
    static bool Build(NotificationRecord record, const std::vector<LocalizedNotify>& texts);
    static std::optional<LocalizedNotify> SelectText(const std::vector<LocalizedNotify>& texts, int language);
};

}  // namespace KIV::Notifications
