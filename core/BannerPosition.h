#pragma once

#include <cstdint>

#include "core/Enum.h"

namespace KIV::ADS {

// Banner positions as the ad SDK numbers them; Undefined stands for no position (there is no 6).
// Positions above TopRight are bottom ones.
KIV_ENUM(BannerPosition, std::int32_t, TopCenter = 0, TopLeft = 1, TopRight = 2, BottomCenter = 3,
         BottomLeft = 4, BottomRight = 5, Undefined = 7)

}  // namespace KIV::ADS
