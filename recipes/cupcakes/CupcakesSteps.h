#pragma once
// What the cupcakes' steps share: state machines kept off until their step,
// and taps that clear the input before their step runs.

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "gameplay/input/TapAction.h"

namespace KIV::Recipes::Cupcakes {

// Enables the state machine (kept off in the scene until its step) and plays the state from its start.
inline void EnablePlay(engine::Animator* animator, const std::string& state) {
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Play(state, 0, 0.0f);
}

// A tap on the collider: the armed input is cleared, so no second tap starts the step again, then `then`.
inline std::shared_ptr<AInput::TapAction> TapThen(engine::Collider2D* collider, std::function<void()> then) {
    return std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(collider, nullptr), nullptr,
                                               [then = std::move(then)](engine::Collider2D*) {
                                                   AInput::AInputMain::ClearActions();
                                                   then();
                                               });
}

}  // namespace KIV::Recipes::Cupcakes
