#pragma once

#include "core/Enum.h"

namespace KIV {

// Index of a sub-scene of a recipe made of several parts.
KIV_ENUM(SceneNumber, std::int32_t, _1 = 0, _2 = 1, _3 = 2, _4 = 3, _5 = 4, _6 = 5, _7 = 6, _8 = 7, _9 = 8, _10 = 9)

}  // namespace KIV
