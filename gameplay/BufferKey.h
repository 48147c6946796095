#pragma once

#include "core/Enum.h"

namespace KIV {

// Keys of the cross-scene buffer; each is used with one of its two tables.
KIV_ENUM(BufferKey, std::int32_t,
         IntroPlayed = 0,
         YouTubePageFirstOpenedVideoType = 1,
         VideoUnlockedDuringGameplay = 2,
         AchievementWasUnlocked = 3,
         YouTubeEnabled = 4,
         LastRecipeSelectionState = 5)

}  // namespace KIV
