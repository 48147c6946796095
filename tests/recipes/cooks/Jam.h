/*
 * Cooks the jam across three scenes: sorting, stove and jars. Sorting is a loop driven by the
 * controller's own state, because the number of batches and of fruits is not written here; the
 * stove and the jars are fixed lists of taps. The three controllers are fetched once at the start
 * and then polled for the moments when the next tap can be taken.
 */
#pragma once
// The taps that cook the jam: the fruit sorted batch by batch, the wash, the stove, the jars and
// their lids.

#include <string>

#include "engine/object/Object.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/testing/TestWorld.h"
#include "recipes/jam/JamBoilingController.h"
#include "recipes/jam/JamCloseBanks.h"
#include "recipes/jam/JamController.h"
#include "recipes/jam/JamParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool CookJam(engine::TestWorld&, cook::CookScript& cook) {
    using KIV::SceneNumber;
    auto* parent = engine::FindObjectOfType<KIV::Recipes::JamParentController>(true);
    if (!parent) return false;
    auto* sorting = parent->pickFruitsController.get();
    auto* stove = parent->boilingController.get();
    auto* jars = parent->closeBanksController.get();
    // Ends when the scene moves on. The cap of 8 batches keeps a sorting that never finishes from
    // looping for ever; the scene check after the loop then returns false.
    for (int batches = 0; parent->currentScene() == SceneNumber::_1 && batches < 8; ++batches) {
        if (!cook.Tap("Sorting/Basket")) return false;
        // The result is not used: what decides is whether any fruit has come into the bowl,
        // checked right after.
        cook.RunUntil([&] {
            return !sorting->fruitsInBowl().empty() &&
                   cook::CookScript::Accepted(sorting->fruitsInBowl().front()->GetComponent<engine::Collider2D>());
        });
        if (sorting->fruitsInBowl().empty()) return false;
        // The same path each time, so each tap takes whichever fruit is found under it. The loop
        // relies on a tap taking its fruit out of fruitsInBowl.
        while (!sorting->fruitsInBowl().empty())
            if (!cook.Tap("Sorting/fruit")) return false;
        if (!cook.Tap("Sorting/Bowl")) return false;
        // Two good outcomes: the last batch switches the scene, any earlier one makes the bucket
        // answer again for the next round.
        if (!cook.RunUntil([&] {
                return parent->currentScene() != SceneNumber::_1 ||
                       cook::CookScript::Accepted(sorting->fruitBucketsCollider.get());
            }, 30.0f))
            return false;
    }
    if (parent->currentScene() != SceneNumber::_2 || !cook.RunUntilArmed()) return false;
    if (!cook.Tap("Stove/JamJar") || !cook.Tap("Stove/Tap")) return false;
    for (int i = 0; i < 10; ++i)
        if (!cook.Tap("Stove/Colander")) return false;
    if (!cook.Tap("Stove/Tap") || !cook.Tap("Stove/Colander")) return false;
    for (const char* step : {"Stove/Sugar", "Stove/Jug", "Stove/GlassRig/Glass", "Stove/Jug", "Stove/GlassRig/Glass",
                             "Stove/GasStove"})
        if (!cook.Tap(step)) return false;
    // The pan answers once it stands on the fire.
    if (!cook.RunUntil([&] { return stove->bowlCollider->enabled(); }) || !cook.Tap("Stove/Pan")) return false;
    if (!cook.RunUntil([&] { return parent->currentScene() == SceneNumber::_3; }, 10.0f)) return false;
    // The jars are filled out of order on purpose of the list 3, 1, 4, 2, while the lids below go
    // 1 to 4. Each tap waits until cantFillBottle clears, as the jar before may still be filling.
    for (int jar : {3, 1, 4, 2}) {
        if (!cook.RunUntil([&] { return !jars->cantFillBottle(); }) || !cook.Tap("Jars/Jar" + std::to_string(jar)))
            return false;
    }
    for (int lid = 1; lid <= 4; ++lid)
        if (!cook.Tap("Jars/LidRig" + std::to_string(lid) + "/Lid")) return false;
    return true;
}

}  // namespace cooks
