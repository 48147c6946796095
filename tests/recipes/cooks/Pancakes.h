/*
 * Cooks the pancakes through dough, frying and decorating, each a scene of the parent controller.
 * A new scene counts as reached only when its number is current and the transition is over. Most
 * steps are taps by path; the stir, the toss and the filling are steered by values read from the
 * controllers. Any failed step ends the cook with false.
 */
#pragma once
// The taps and drags that cook the pancakes: the dough and its stir, one toss in the green zone,
// a filling, the fold, a syrup, a decoration, done.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "recipes/pancakes/PancakesParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool CookPancakes(engine::TestWorld& world, cook::CookScript& cook) {
    auto* parent = KIV::Recipes::PancakesParentController::Instance();
    if (!parent) return false;
    auto* dough = parent->doughPreparingController.get();
    auto* fry = parent->fryingController.get();
    auto* deco = parent->decoratingController.get();
    for (const char* t : {"Dough/Flour", "Dough/Salt", "Dough/Egg", "Dough/Sugar", "Dough/Oil", "Dough/Oil",
                          "Dough/Milk", "Dough/Milk"})
        if (!cook.Tap(t)) return false;
    if (!cook.RunUntil([&] { return cook::CookScript::Accepted(dough->doughDragCollider.get()); })) return false;
    // Stirs in short goes and stops as soon as no distance is left: if the third go uses it up,
    // the other five are skipped. Eight goes that leave some distance do not fail here; the wait
    // for the next scene does.
    for (int i = 0; i < 8 && dough->dragStirDoughDistanceLeft() > 0.0f; ++i)
        if (!cook.Stir("Dough/StirSpoon", 2, 1.0f)) return false;
    if (!cook.RunUntil([&] { return parent->currentScene() == KIV::SceneNumber::_2 && !parent->isInTransition(); }))
        return false;
    if (!cook.Tap("Frying/DoughBowl")) return false;
    // The toss depends on the moment, so the bar is watched until it passes 40 and the handle is
    // then tapped with TapNow.
    if (!cook.RunUntil([&] { return fry->timeBar->value() > 40.0f; }, 20) || !cook.TapNow("Frying/Pan/Handle"))
        return false;
    if (!cook.RunUntil([&] { return parent->currentScene() == KIV::SceneNumber::_3 && !parent->isInTransition(); }))
        return false;
    if (!cook.Tap("Decorating/Pan") || !cook.Tap("Decorating/Filling_klubnika")) return false;
    // The filling has to reach its own animator state, named like the end of its path, before the
    // pancake is tapped for the fold.
    if (!cook.RunUntil([&] { return deco->pancakeAnimator->GetCurrentAnimatorStateInfo(0).name == "klubnika"; }, 5))
        return false;
    if (!cook.Tap("Decorating/PlatePancake") || !cook.Tap("Decorating/Bottle_Honey")) return false;
    if (!cook.TapNow("Decorating/PancakeArea")) return false;
    if (!cook::PressWhenClickable(world, deco->closeItButton)) return false;
    cook.StepSeconds(1.2f);
    // Slightly off the centre of the pancake area, so the drop point follows the area if the scene
    // moves it.
    engine::Vector3 onPancake =
        engine::GameObject::Find("Decorating/PancakeArea")->transform()->position() + engine::Vector3{0.3f, 0.1f, 0.0f};
    if (!cook.Drag("Decorating/Decorations/Heart", onPancake)) return false;
    cook.StepSeconds(0.6f);
    // The same button as before the decoration: the first press leads on to the decorations, this
    // one finishes.
    return cook::PressWhenClickable(world, deco->closeItButton);
}

}  // namespace cooks
