/*
 * Cooks the cupcakes through three work places: mixing, baking and decorating. Taps go by path,
 * and between the places the code waits for the next controller's object to become active, since
 * its objects cannot be used earlier. It returns false at the first step that fails.
 */
#pragma once
// The taps and drags that cook the cupcakes: the batter, the stir, the oven timer, two sweets on
// each cupcake.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "recipes/cupcakes/CupcakesBakingController.h"
#include "recipes/cupcakes/CupcakesCookingController.h"
#include "recipes/cupcakes/CupcakesDecoratingController.h"
#include "recipes/cupcakes/CupcakesParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool CookCupcakes(engine::TestWorld&, cook::CookScript& cook) {
    auto* parent = KIV::Recipes::CupcakesParentController::Instance();
    if (!parent) return false;
    for (const char* step : {"Cooking/MilkJug", "Cooking/MilkJug", "Cooking/Egg1", "Cooking/Egg2", "Cooking/Soda",
                             "Cooking/Lemon", "Cooking/Flour", "Cooking/Cocoa", "Cooking/Sugar"})
        if (!cook.Tap(step)) return false;
    auto* cooking = parent->cookingController.get();
    // The spoon comes once the sugar is in.
    if (!cook.RunUntil([&] { return cooking->spoon->activeSelf(); }) || !cook.Stir("Cooking/MixingSpoon", 8))
        return false;
    // Active in the hierarchy, not only by its own flag, so a parent that is still hidden keeps
    // the wait going.
    if (!cook.RunUntil([&] { return parent->bakingController->gameObject()->activeInHierarchy(); })) return false;
    if (!cook.Tap("Baking/BatterBowl") || !cook.Tap("Baking/Tray")) return false;
    for (int i = 0; i < 4; ++i)
        if (!cook.Tap("Baking/KitchenTimer/Plus")) return false;
    if (!cook.Tap("Baking/KitchenTimer/Start")) return false;
    auto* deco = parent->decoratingController.get();
    if (!cook.RunUntil([&] { return deco->gameObject()->activeInHierarchy(); })) return false;
    auto at = [](const std::string& path) { return engine::GameObject::Find(path)->transform()->position(); };
    const char* sweets[] = {"Cherry", "Star", "Heart", "Candy", "Berry", "Mint", "Choco", "Kiwi"};
    for (int i = 0; i < 8; ++i) {
        // Two rounds over four cupcakes, left side first. Cherry (i = 0) goes to Cupcake1 at x -
        // 0.4, and Berry (i = 4) comes back to Cupcake1 at x + 0.4, so the two sweets do not cover
        // each other.
        engine::Vector3 to =
            at("Decorating/Cupcake" + std::to_string(i % 4 + 1)) + engine::Vector3{i < 4 ? -0.4f : 0.4f, 0.1f, 0.0f};
        if (!cook.Drag(std::string("Decorating/") + sweets[i], to)) return false;
    }
    return true;
}

}  // namespace cooks
