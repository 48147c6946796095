#pragma once
// The four taps that cook the omelette.

#include "engine/testing/TestWorld.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool CookOmelette(engine::TestWorld&, cook::CookScript& cook) {
    for (const char* step : {"OIL", "EGG", "SALT", "PAN"})
        if (!cook.Tap(step)) return false;
    return true;
}

}  // namespace cooks
