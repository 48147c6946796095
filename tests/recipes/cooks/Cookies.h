/*
 * Cooks the cookies by tapping objects by path and returns false at the first tap or wait that
 * fails. Both timers go through SetTimer, which takes the number of presses from the timer itself.
 * The controller's current scene gates the way: baking starts at scene _2, decorating at _3.
 */
#pragma once
// The taps that cook the cookies: the dough, the fridge timer, two cutting passes, the oven timer,
// the shaker.

#include <string>

#include "engine/testing/TestWorld.h"
#include "recipes/KitchenTimer.h"
#include "recipes/cookies/CookiesParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

// Waits until the timer has come forward, sets it to the needed value, starts it.
inline bool SetTimer(cook::CookScript& cook, KIV::Recipes::KitchenTimer& timer, const std::string& path) {
    // Being active is not enough: the x scale must pass 0.279 too, so no tap is made while the
    // body is still smaller than that.
    if (!cook.RunUntil([&] {
            auto* body = timer.body();
            return body && body->gameObject()->activeInHierarchy() && body->localScale().x > 0.279f;
        }))
        return false;
    // One press of plus per unit of the preset, so a changed neededTime needs no change here; 0
    // would go straight to start.
    for (int i = 0; i < timer.preset.neededTime; ++i)
        if (!cook.Tap(path + "/Plus")) return false;
    return cook.Tap(path + "/Start");
}

inline bool CookCookies(engine::TestWorld&, cook::CookScript& cook) {
    using KIV::SceneNumber;
    auto* parent = KIV::Recipes::CookiesParentController::Instance();
    if (!parent) return false;
    for (const char* step : {"Egg1", "Egg2", "Sugar", "Mixer", "Butter", "Salt", "Flour", "Soda", "Lemon", "Mixer",
                             "Fridge", "Bowl"})
        if (!cook.Tap(std::string("Dough/") + step)) return false;
    if (!SetTimer(cook, parent->dough->timer, "FridgeTimer")) return false;
    if (!cook.Tap("Dough/Fridge") || !cook.Tap("Dough/Fridge")) return false;
    if (!cook.RunUntil([&] { return parent->currentScene() == SceneNumber::_2; })) return false;
    // Each pass taps bowl, cutters and rolled dough again, six taps in all, before either tray is
    // touched.
    for (int pass = 0; pass < 2; ++pass)
        for (const char* step : {"DoughBowl", "Cutters", "RolledDough"})
            if (!cook.Tap(std::string("Baking/") + step)) return false;
    if (!cook.Tap("Baking/Tray1") || !cook.Tap("Baking/Tray2")) return false;
    if (!SetTimer(cook, parent->baking->timer, "Baking/Oven/OvenTimer")) return false;
    if (!cook.RunUntil([&] { return parent->currentScene() == SceneNumber::_3; })) return false;
    // The cook ends with this tap and does not wait for the recipe to finish; that is left to the
    // caller.
    return cook.Tap("Decorating/Dusting/Shaker");
}

}  // namespace cooks
