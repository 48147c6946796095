#pragma once

#include <cstdint>

#include "core/Enum.h"

namespace KIV::ADS {

// The ad kinds as the ad SDK numbers them; their names also form preference keys and log texts.
KIV_ENUM(AdKind, std::int32_t, Banner = 0, Interstitial = 1, Rewarded = 2)

}  // namespace KIV::ADS
