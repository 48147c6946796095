#pragma once

#include <cstdint>

#include "core/Enum.h"

namespace KIV::ADS {

// The ad formats, as a set of flags.
KIV_ENUM(AdTypeFlags, std::int32_t, None = 0, Small = 1, Interstitial = 2, Rewarded = 4, Native = 8,
         MediumRectangle = 16, Everything = 31)
KIV_ENUM_FLAGS(AdTypeFlags)

}  // namespace KIV::ADS
