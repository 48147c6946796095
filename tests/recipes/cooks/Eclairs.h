#pragma once
// The taps and stirs that cook the eclairs: the child taps what it sees, once the camera has come to
// rest on the next work place.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/camera/CameraController.h"
#include "recipes/eclairs/EclairsParentController.h"
#include "tests/recipes/CookScript.h"

namespace cooks {

inline bool TapAtRest(cook::CookScript& c, const std::string& path, float timeout = 20.0f) {
    auto* go = engine::GameObject::Find(path);
    auto* collider = go ? go->GetComponent<engine::Collider2D>() : nullptr;
    if (collider) c.RunUntil([collider] { return cook::CookScript::Accepted(collider); }, timeout);
    auto* cam = engine::Camera::main() ? engine::Camera::main()->gameObject()->GetComponent<Core::CameraController>()
                                       : nullptr;
    if (cam) c.RunUntil([cam] { return !cam->tween().IsActive(); }, 5.0f);
    return c.Tap(path, timeout);
}

// Eggs in the order given, toppings 'C' chocolate or 'S' sugar, each pour ended before the next.
inline bool CookEclairsWith(cook::CookScript& c, const std::vector<int>& eggs, const std::string& toppings) {
    for (auto* path : {"_1/Jug", "_1/Glass", "_1/Butter", "_1/Salt", "_1/GasKnob", "_1/Flour"})
        if (!TapAtRest(c, path)) return false;
    if (!c.Stir("_1/Spoon", 7) || !TapAtRest(c, "_1/GasKnob")) return false;
    for (int egg : eggs)
        if (!TapAtRest(c, "_1/Egg" + std::to_string(egg))) return false;
    if (!c.Stir("_1/Spoon", 7) || !TapAtRest(c, "_1/PastryBag") || !TapAtRest(c, "_1/BakingTray")) return false;
    for (int i = 0; i < 5; ++i)
        if (!TapAtRest(c, "_1/OvenTimer/Plus")) return false;
    if (!TapAtRest(c, "_1/OvenTimer/Start") || !TapAtRest(c, "_1/PastryBag", 30.0f)) return false;
    auto* deco = KIV::Recipes::EclairsParentController::Instance()->decorating.get();
    for (char t : toppings) {
        if (!c.RunUntil([deco] { return deco->gameObject()->activeInHierarchy() && deco->canPour; }, 40.0f)) return false;
        if (!TapAtRest(c, t == 'S' ? "_2/Sugar" : "_2/Chocolate")) return false;
    }
    return true;
}

inline bool CookEclairs(engine::TestWorld&, cook::CookScript& c) { return CookEclairsWith(c, {3, 1, 5, 2, 4}, "CSS"); }

}  // namespace cooks
