#pragma once
// A state machine description: parameters, layers of states (each state plays
// one clip) with a default state, and transitions on parameters.
//
// File "<path>.controller.json":
// {
//   "parameters": [{"name": "open", "type": "bool", "default": false},
//                  {"name": "go", "type": "trigger"}, {"name": "n", "type": "int"},
//                  {"name": "f", "type": "float", "default": 0.5}],
//   "layers": [{
//     "name": "Base Layer",
//     "defaultState": "idle",            // default: the first state
//     "states": [
//       {"name": "idle", "clip": "Demo/Anim/idle", "speed": 1},  // clip: resource path
//       {"name": "wave", "clip": {...inline clip...}}            // or an inline clip
//     ],
//     "transitions": [
//       {"from": "idle", "to": "wave", "conditions": [{"parameter": "go", "mode": "if"}]},
//       {"from": "wave", "to": "idle", "hasExitTime": true, "exitTime": 1.0},
//       {"from": "any", "to": "idle", "conditions": [{"parameter": "n", "mode": "equals", "threshold": 0}]}
//     ]
//   }]
// }
// Condition modes: "if" / "ifNot" (bool or trigger), "greater", "less" (int,
// float), "equals", "notEqual" (int). A transition fires when all conditions
// hold and, with hasExitTime, the state's normalised time has reached exitTime.
// Transitions switch at once (no cross-fade); the triggers they read are consumed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    int parameter = -1;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 = any state
    int to = 0;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null (an empty state)
    float speed = 1.0f;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int FindState(std::string_view name) const;  // -1 when none
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // The clips of every state, layer by layer, in listing order (duplicates kept once).
    const std::vector<std::shared_ptr<AnimationClip>>& animationClips() const { return clips_; }
    int FindParameter(std::string_view name) const;  // -1 when none
    void RebuildClipList();

    // Parses a controller; clips given by path are loaded through Resources.
    // Throws std::runtime_error naming the place inside the file.
    static std::shared_ptr<AnimatorController> FromJsonText(const std::string& text, const std::string& name);

  private:
    std::vector<std::shared_ptr<AnimationClip>> clips_;
};

}  // namespace engine
