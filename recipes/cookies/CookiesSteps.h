#pragma once
// Small helpers the three cookie sub-scenes share: playing their animators,
// building their tap actions and reading their timer's scene data.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/BaseInfo.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"

namespace KIV::Recipes::Cookies {

// Plays the state on layer 0 from the given normalized time (a missing animator does nothing).
inline void PlayState(const engine::Ref<engine::Animator>& animator, std::string_view state,
                      float from = 0.0f) {
    if (auto* a = animator.get()) a->Play(state, 0, from);
}

inline void Enable(const engine::Ref<engine::Animator>& animator, bool enabled) {
    if (auto* a = animator.get()) a->SetEnabled(enabled);
}

// A tap whose only correct colliders are these: no wrong colliders, no wrong-tap handler.
inline std::shared_ptr<AInput::TapAction> TapOn(std::vector<engine::Collider2D*> colliders,
                                                std::function<void(engine::Collider2D*)> onCorrect) {
    auto info =
        std::make_shared<AInput::CollidersInfo>(std::move(colliders), std::vector<engine::Collider2D*>{});
    return std::make_shared<AInput::TapAction>(info, nullptr, std::move(onCorrect));
}

}  // namespace KIV::Recipes::Cookies
