#pragma once

#include <cstdint>

#include "core/Enum.h"

namespace KIV {

// The game's audio groups; the value is the index into the audio library's group array.
KIV_ENUM(StreamGroup, std::int32_t, FX = 0, VOICE = 1, MUSIC = 2)

}  // namespace KIV
