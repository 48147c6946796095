#pragma once

#include "core/Enum.h"

namespace KIV {

// Keys of the localized channel texts: a value's name is its text key.
KIV_ENUM(TextType, std::int32_t,
         WumpoChannelName = 0,
         Views = 1,
         Subscribed = 2,
         VideoNameJam = 3,
         VideoNameCookies = 4,
         VideoNameCake = 5,
         VideoNameEclairs = 6,
         VideoNameEggs = 7,
         VideoNameCupcakes = 8,
         VideoNameSmoothies = 9,
         VideoNamePancakes = 10,
         VideoDescriptionJam = 11,
         VideoDescriptionCookies = 12,
         VideoDescriptionCake = 13,
         VideoDescriptionEclairs = 14,
         VideoDescriptionEggs = 15,
         VideoDescriptionCupcakes = 16,
         VideoDescriptionSmoothies = 17,
         VideoDescriptionPancakes = 18,
         DoYouWantToFinish = 19)

}  // namespace KIV
