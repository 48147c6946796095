#pragma once

#include <cstdint>

#include "core/Enum.h"

namespace KIV {

// An event is logged under its value's name.
KIV_ENUM(AnalyticsEvents, std::int32_t, StartApplication = 0, CloseApplication = 1, LogScreen = 2, Promo = 3,
         VersionApplication = 4, Custom = 7, LevelComplete = 10, DownloadFromServer = 11, Notification = 12)

}  // namespace KIV
