#pragma once
// The hand-made growth of a channel counter by the pages' "+" buttons.

#include <cstdint>
#include <limits>

#include "engine/platform/Random.h"

namespace KIV {

struct ChannelCounters {
    // Counters come from the save file and may already sit at the 32-bit
    // maximum: the sum stops there instead of wrapping to 0.
    static std::uint32_t AddSaturating(std::uint32_t value, std::uint32_t add) {
        return value > std::numeric_limits<std::uint32_t>::max() - add ? std::numeric_limits<std::uint32_t>::max()
                                                                      : value + add;
    }
    // The value plus 1 or 2, drawn uniformly.
    static std::uint32_t AddRandom(std::uint32_t value) {
        return AddSaturating(value, static_cast<std::uint32_t>(engine::Random::Range(1, 3)));
    }
};

}  // namespace KIV
