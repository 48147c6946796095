/*
 * Plays the cake recipe from batter to decoration by object path and gives up with false at the
 * first step that fails, so a caller gets one answer for the whole cook. A tap by path mostly goes
 * through TapSettled, which waits with WaitArmed before touching anything; TapAt works on bare
 * world positions and has no wait, so the caller waits first. The end button is pressed twice,
 * once after the cream and once after the taps on the cake.
 */
#pragma once
// The taps and drags that cook the cake on its scene, from the first egg to the
// last sweet (the cake's own test checks each step on the way).

#include <string>

#include "engine/object/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/testing/TestWorld.h"
#include "recipes/cake/CakeParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

// Looks the object up again on each poll, so a path that does not exist yet, or has no collider,
// counts as not armed instead of crashing.
inline bool WaitArmed(cook::CookScript& cook, const std::string& path) {
    return cook.RunUntil([&path] {
        auto* go = engine::GameObject::Find(path);
        auto* c = go ? go->GetComponent<engine::Collider2D>() : nullptr;
        return c && c->isActiveAndEnabled() && cook::CookScript::Accepted(c);
    });
}

// Waits for the arming, lets the phrase of the step before be said, then taps.
inline bool TapSettled(cook::CookScript& cook, const std::string& path) {
    if (!WaitArmed(cook, path)) {
        ADD_FAILURE() << "never armed: " << path;
        return false;
    }
    cook.StepSeconds(0.25f);
    return cook.TapNow(path);
}

// Aims at a point because the place on the cream or the cake matters. It reports nothing, so a tap
// that missed shows only in a later step.
inline void TapAt(engine::TestWorld& world, cook::CookScript& cook, engine::Vector3 at) {
    world.TapWorld(at);
    cook.Step();
    cook.Step();
}

inline bool CookCake(engine::TestWorld& world, cook::CookScript& cook) {
    // Instance() is used without a null check, so the cake scene must be loaded before this call.
    auto* decorating = KIV::Recipes::CakeParentController::Instance()->decorating.get();
    for (const char* step : {"Batter/Egg1", "Batter/Egg2", "Batter/SugarJar", "Batter/Mixer", "Batter/FlourPack"})
        if (!TapSettled(cook, step)) return false;
    if (!WaitArmed(cook, "Batter/Sieve/Body")) return false;
    cook.StepSeconds(0.25f);
    if (!cook.Stir("Batter/Sieve/Body", 3)) return false;
    cook.StepSeconds(0.5f);
    if (!cook.Stir("Batter/Sieve/Body", 5)) return false;
    if (!WaitArmed(cook, "Batter/Spoon") || !cook.Stir("Batter/Spoon", 7)) return false;
    if (!TapSettled(cook, "Baking/BatterBowl") || !TapSettled(cook, "Baking/CakeTin")) return false;
    for (int i = 0; i < 3; ++i)
        if (!cook.Tap("Baking/KitchenTimer/Plus")) return false;
    if (!cook.Tap("Baking/KitchenTimer/Start")) return false;

    if (!WaitArmed(cook, "Decorating/Cake/CreamArea")) return false;
    for (engine::Vector3 at : {engine::Vector3{-1.5f, -1.4f, 0}, {0.5f, -1.2f, 0}, {1.5f, -1.6f, 0}}) {
        TapAt(world, cook, at);
        cook.StepSeconds(0.25f);
    }
    if (!cook::PressWhenClickable(world, decorating->endButton)) return false;
    if (!WaitArmed(cook, "Decorating/Cake")) return false;
    for (float x : {-1.2f, 0.0f, 1.2f}) TapAt(world, cook, {x, -1.0f, 0});
    cook.StepSeconds(1.1f);
    if (!cook::PressWhenClickable(world, decorating->endButton)) return false;
    for (const char* name : {"Candy", "Star", "Heart", "Berry", "Choco", "Mint"}) {
        std::string path = std::string("Decorating/Sweets/") + name;
        // Read before the drag, while the sweet is still at home. Scaling x by 0.2 draws the row
        // together but keeps its order: a sweet at x = -4 lands at x = -0.8.
        engine::Vector3 start = engine::GameObject::Find(path)->transform()->position();
        if (!WaitArmed(cook, path) || !cook.Drag(path, {start.x * 0.2f, -1.4f, 0})) return false;
    }
    return true;
}

}  // namespace cooks
