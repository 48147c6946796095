#pragma once
// The taps that cook the smoothies: three fruit stages, the straws, the cup, the timer, the ice cream.

#include <string>

#include "engine/testing/TestWorld.h"
#include "recipes/smoothies/SmoothiesController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool CookSmoothies(engine::TestWorld&, cook::CookScript& cook) {
    for (const char* plate : {"KiwiPlate", "StrawberryPlate", "BananaPlate"})
        for (const char* step : {plate, "Sugar", "Blender", "Blender"})
            if (!cook.Tap(step)) return false;
    for (const char* step : {"Straw2", "Stick3", "Fridge", "Cup1"})
        if (!cook.Tap(step)) return false;
    auto* c = KIV::Recipes::SmoothiesController::Instance();
    // The child waits for the timer to come to the middle.
    if (!c || !cook.RunUntil([c] { return c->timerOpened(); })) return false;
    cook.StepSeconds(1.3f);
    for (int i = 0; i < 4; ++i)
        if (!cook.Tap("TimerPlace/Timer/Plus")) return false;
    for (const char* step : {"TimerPlace/Timer/Start", "Fridge", "FrozenCup5"})
        if (!cook.Tap(step)) return false;
    return true;
}

}  // namespace cooks
