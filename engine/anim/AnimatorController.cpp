/*
 * Turns controller JSON into an AnimatorController whose transitions and conditions refer to
 * states and parameters by index. FromJsonText reads the parameters first, then each layer's
 * states, default state and transitions, because the later steps look up names the earlier ones
 * stored. Checks that fail inside a list go through Fail, which puts a place such as
 * layers[0].states[1] in front of the reason. RebuildClipList runs last, and a static loader
 * object connects the parser to Resources.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"

namespace engine {

using nlohmann::json;

// Answers the first match in listing order. The parser also calls it on a half-filled layer, where
// it sees only the states pushed so far.
int AnimatorLayer::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Conditions store this index, so reordering or removing parameters after parsing would make them
// read the wrong one. If two parameters share a name, the first is found.
int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Compares clips by pointer, not content: a clip object shared by two states is listed once, while
// two inline clips with equal text stay two entries. Call it again after changing layers, since
// nothing else refreshes the list.
void AnimatorController::RebuildClipList() {
    clips_.clear();
    for (auto& l : layers)
        for (auto& s : l.states)
            if (s.clip && std::find(clips_.begin(), clips_.end(), s.clip) == clips_.end())
                clips_.push_back(s.clip);
}

namespace {

// The noreturn mark lets ParseMode end in a call to this without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

AnimatorConditionMode ParseMode(const std::string& m, const std::string& where) {
    if (m == "if") return AnimatorConditionMode::If;
    if (m == "ifNot") return AnimatorConditionMode::IfNot;
    if (m == "greater") return AnimatorConditionMode::Greater;
    if (m == "less") return AnimatorConditionMode::Less;
    if (m == "equals") return AnimatorConditionMode::Equals;
    if (m == "notEqual") return AnimatorConditionMode::NotEqual;
    Fail(where, "unknown mode \"" + m + "\" (if, ifNot, greater, less, equals, notEqual)");
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJsonText(const std::string& text,
                                                                     const std::string& name) {
    json j = json::parse(text);
    if (!j.is_object()) throw std::runtime_error("a controller must be a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    // Has to come before the layers, because each condition is resolved to an index into this
    // list.
    if (j.contains("parameters")) {
        for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
            const json& p = j["parameters"][i];
            std::string where = "parameters[" + std::to_string(i) + "]";
            AnimatorControllerParameter par;
            if (!p.contains("name") || !p["name"].is_string()) Fail(where, "missing \"name\"");
            par.name = p["name"].get<std::string>();
            std::string type = p.value("type", std::string("bool"));
            if (type == "bool") {
                par.type = AnimatorControllerParameterType::Bool;
                par.defaultBool = p.value("default", false);
            } else if (type == "int") {
                par.type = AnimatorControllerParameterType::Int;
                par.defaultInt = json_number::IntOr(p, "default", 0, where);
            } else if (type == "float") {
                par.type = AnimatorControllerParameterType::Float;
                par.defaultFloat = json_number::FloatOr(p, "default", 0.0f, where);
            } else if (type == "trigger") {
                par.type = AnimatorControllerParameterType::Trigger;
            } else {
                Fail(where + ".type", "unknown type \"" + type + "\" (bool, int, float, trigger)");
            }
            c->parameters.push_back(par);
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        Fail("layers", "expected a non-empty list");
    for (std::size_t li = 0; li < j["layers"].size(); ++li) {
        const json& lj = j["layers"][li];
        std::string lw = "layers[" + std::to_string(li) + "]";
        AnimatorLayer layer;
        // A layer without a name is called after its index, so the second one becomes "Layer 1".
        layer.name = lj.value("name", li == 0 ? std::string("Base Layer") : "Layer " + std::to_string(li));
        if (!lj.contains("states") || !lj["states"].is_array()) Fail(lw + ".states", "expected a list");
        for (std::size_t si = 0; si < lj["states"].size(); ++si) {
            const json& sj = lj["states"][si];
            std::string sw = lw + ".states[" + std::to_string(si) + "]";
            AnimatorState st;
            if (!sj.contains("name") || !sj["name"].is_string()) Fail(sw, "missing \"name\"");
            st.name = sj["name"].get<std::string>();
            // Runs before the push below, so a state is compared with the earlier ones and not
            // with itself. Unique names keep later lookups by name unambiguous.
            if (layer.FindState(st.name) >= 0) Fail(sw, "duplicate state \"" + st.name + "\"");
            st.speed = json_number::FloatOr(sj, "speed", 1.0f, sw);
            // A missing or null clip leaves st.clip null, which makes an empty state. A string is
            // loaded as a resource, an object is parsed in place, and other kinds fail.
            if (sj.contains("clip")) {
                const json& cj = sj["clip"];
                if (cj.is_string()) {
                    st.clip = Resources::TryLoad<AnimationClip>(cj.get<std::string>());
                    if (!st.clip) Fail(sw + ".clip", "no clip \"" + cj.get<std::string>() + "\"");
                } else if (cj.is_object()) {
                    try {
                        // The clip parser takes text, so the object is written back to a string
                        // first. An inline clip is named after its state, and the catch adds the
                        // place inside the controller to the clip's own message.
                        st.clip = AnimationClip::FromJsonText(cj.dump(), st.name);
                    } catch (const std::exception& e) {
                        Fail(sw + ".clip", e.what());
                    }
                } else if (!cj.is_null()) {
                    Fail(sw + ".clip", "expected a clip path or an inline clip");
                }
            }
            layer.states.push_back(std::move(st));
        }
        // Resolved after the state loop because the default may be any state of the layer. A layer
        // with an empty state list and no such key gets -1, so code using the index must check it.
        if (lj.contains("defaultState")) {
            std::string d = lj["defaultState"].get<std::string>();
            layer.defaultState = layer.FindState(d);
            if (layer.defaultState < 0) Fail(lw + ".defaultState", "no state \"" + d + "\"");
        } else {
            layer.defaultState = layer.states.empty() ? -1 : 0;
        }
        if (lj.contains("transitions")) {
            // The layer's states are complete by now, so a transition may lead to a state listed
            // after its source. Both ends are looked up in this layer only.
            for (std::size_t ti = 0; ti < lj["transitions"].size(); ++ti) {
                const json& tj = lj["transitions"][ti];
                std::string tw = lw + ".transitions[" + std::to_string(ti) + "]";
                AnimatorTransition tr;
                std::string from = tj.value("from", std::string("any"));
                // An absent key means the same as "any". The word is tested before the lookup, so
                // a state with that name can't be picked as a source.
                if (from == "any") {
                    tr.from = -1;
                } else {
                    tr.from = layer.FindState(from);
                    if (tr.from < 0) Fail(tw + ".from", "no state \"" + from + "\"");
                }
                std::string to = tj.value("to", std::string());
                tr.to = layer.FindState(to);
                if (tr.to < 0) Fail(tw + ".to", "no state \"" + to + "\"");
                tr.hasExitTime = tj.value("hasExitTime", false);
                tr.exitTime = json_number::FloatOr(tj, "exitTime", 1.0f, tw);
                if (tj.contains("conditions")) {
                    for (std::size_t ci = 0; ci < tj["conditions"].size(); ++ci) {
                        const json& cj = tj["conditions"][ci];
                        std::string cw = tw + ".conditions[" + std::to_string(ci) + "]";
                        AnimatorCondition cond;
                        std::string pn = cj.value("parameter", std::string());
                        // Looks in the whole controller's parameters, so layers can share one.
                        cond.parameter = c->FindParameter(pn);
                        if (cond.parameter < 0) Fail(cw + ".parameter", "no parameter \"" + pn + "\"");
                        cond.mode = ParseMode(cj.value("mode", std::string("if")), cw + ".mode");
                        cond.threshold = json_number::FloatOr(cj, "threshold", 0.0f, cw);
                        tr.conditions.push_back(cond);
                    }
                }
                // With neither, nothing would hold the transition back and it would fire at the
                // first check of its source state.
                if (tr.conditions.empty() && !tr.hasExitTime)
                    Fail(tw, "a transition needs conditions or an exit time");
                layer.transitions.push_back(std::move(tr));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    // Waits until the layers have been moved into the controller; until this call animationClips()
    // is empty.
    c->RebuildClipList();
    return c;
}

namespace {
// The constructor of the static object registers the loader during static initialisation, without
// an explicit call. The file's path becomes the controller's name.
struct ControllerLoader {
    ControllerLoader() {
        Resources::RegisterLoader<AnimatorController>(
            {".controller.json"},
            [](const ResourceFile& f) { return AnimatorController::FromJsonText(f.ReadText(), f.path); },
            "AnimatorController");
    }
} controllerLoader;
}  // namespace

}  // namespace engine
