#pragma once
// The step helpers every recipe controller chains its steps with, and the two
// controller shapes built on them (a single recipe scene, a sub-scene under a
// parent).
//
// Progress (arming, switches, timer open and close, the end) runs on plain
// Waits: Say, WaitToSay and StopAndKillSpeech kill the one pending speech delay,
// and any armed press or timed phrase may call them, so only a phrase may wait
// there. A callback that both speaks and goes on is split into SayAfter + After.

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/Utils.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "gameplay/SceneNumber.h"
#include "gameplay/SimulatableScene.h"
#include "gameplay/StateControllableSceneController.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseAction.h"

namespace KIV::Recipes {

template <class Base>
class RecipeSteps : public Base {
  public:
    // The recipe is replaying itself (its own flag or its parent's).
    virtual bool Replaying() const = 0;

    // Arms the action as the only one; nothing is armed in a replay.
    void Arm(const std::shared_ptr<AInput::BaseAction>& action) {
        if (!Replaying()) AInput::AInputMain::SetAction(action);
    }
    // A plain controller timer: no phrase can cancel it.
    engine::Tween After(float seconds, std::function<void()> then) { return this->Wait(seconds, std::move(then)); }
    engine::Tween ArmAfter(float seconds, std::shared_ptr<AInput::BaseAction> action) {
        return After(seconds, [this, action = std::move(action)] { Arm(action); });
    }
    // The speech delay: the phrase alone, dropped by the next step's speech stop.
    template <class Phrase>
    requires std::is_enum_v<Phrase>
    engine::Tween SayAfter(float seconds, Phrase phrase) {
        return this->WaitToSay(seconds, [this, phrase] { this->Say(phrase); });
    }
    // Says the phrase now and goes on after it on a plain Wait.
    template <class Phrase>
    requires std::is_enum_v<Phrase>
    engine::Tween SayThen(Phrase phrase, std::function<void()> then) {
        return After(this->Say(phrase), std::move(then));
    }
    // The length of the clip named as the state (0 and an error line when missing).
    static float Len(const engine::Animator* animator, std::string_view state) {
        return Utils::GetClipLength(animator, state);
    }
};

// A recipe that is one scene: it owns its script and reads its own flag.
template <class T, class StateEnum>
class RecipeScene : public RecipeSteps<SimulatableScene<T, StateEnum>> {
  public:
    bool Replaying() const override { return this->isSimulated(); }
};

// The single state of a sub-scene: the steps of a sub-scene are not states.
enum class SubSceneState : int { Default = 0 };

// A sub-scene under its parent P (a RecipeParent): it reaches the parent only
// through the parent's scene-wide instance.
template <class T, class P, class StateEnum = SubSceneState>
class RecipeSubScene : public RecipeSteps<StateControllableSceneController<T, StateEnum>> {
  public:
    bool Replaying() const override {
        auto* parent = P::Instance();
        return parent && parent->isSimulated();
    }
    static P* Parent() { return P::Instance(); }
};

}  // namespace KIV::Recipes
