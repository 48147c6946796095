/*
 * Plays an AnimatorController on an object: a small state machine per layer picks a clip, and the
 * clip's tracks are written to the object and its descendants. Once per frame UpdateAll walks the
 * registered animators, and for each eligible one Advance moves the layer times and takes
 * transitions before ApplyPose writes the values. Layers share one parameter array, held as floats
 * whatever the declared type, which the setters fill and the transitions read. Track targets are
 * looked up once per clip and cached until Rebind or a new controller clears them. Play calls on
 * an inactive animator are stored in the layer and carried out by OnEnable.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator);

namespace {
// Holds plain pointers without owning them: the constructor adds an animator and the destructor
// takes it out.
std::vector<Animator*>& Registry() {
    static auto* r = new std::vector<Animator*>();  // never destroyed: templates die during exit
    return *r;
}
// A static inside a function is built on first use, so binders can be registered from other static
// initialisers whatever their order.
std::vector<Animator::ColorBinder>& ColorBinders() {
    static std::vector<Animator::ColorBinder> b;
    return b;
}
std::vector<Animator::SpriteBinder>& SpriteBinders() {
    static std::vector<Animator::SpriteBinder> b;
    return b;
}
}  // namespace

// One track of a clip tied to the things it drives. The track pointer leads into the clip's own
// tracks vector, so that vector must not change while the binding is cached. Targets are held by
// Ref and tested again at each use, since they may go away between frames.
struct Animator::Binding {
    const AnimTrack* track;
    Ref<Transform> transform;
    Ref<GameObject> object;
    Ref<SpriteRenderer> sprite;
    Ref<TextMesh> text;
    Ref<Component> component;  // Enabled target, or a colour binder's component
    const ColorBinder* binder = nullptr;
    const SpriteBinder* spriteBinder = nullptr;
};

// Kept behind a unique_ptr in the cache, so a reference to it stays valid when the map grows.
struct Animator::ClipBindings {
    std::vector<Binding> list;
};

// Binders let component types unknown to this code take colour tracks. They are asked in order of
// registration, and the first whose find returns a component wins. A clip that is already bound
// does not ask again until its bindings are cleared.
void Animator::RegisterColorBinder(ColorBinder binder) { ColorBinders().push_back(std::move(binder)); }
void Animator::RegisterSpriteBinder(SpriteBinder binder) { SpriteBinders().push_back(std::move(binder)); }

// The index remembered here lets the destructor leave the registry without a search.
Animator::Animator() {
    registryIndex_ = Registry().size();
    Registry().push_back(this);
}

Animator::~Animator() {
    auto& r = Registry();
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        // Fills the gap with the last entry and corrects that entry's index, so removal takes
        // constant time but changes the order. Removing A from A, B, C leaves C, B with C's index
        // now 0.
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

// The live list, including disabled animators and those on templates. Creating or destroying an
// animator changes it, so a loop that may do either needs a copy.
const std::vector<Animator*>& Animator::all() { return Registry(); }

// Starts from scratch: the cached bindings belong to the old controller's clips, and assigning
// fresh layers also drops stored Play calls. A null controller leaves layers and parameters empty.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    bindings_.clear();
    layers_.assign(controller_ ? controller_->layers.size() : 0, LayerState{});
    params_.clear();
    ResetToDefaults();
}

// Puts parameters and layer states back to the controller's defaults. The pending fields of the
// layers are left alone, which OnEnable has to take care of.
void Animator::ResetToDefaults() {
    if (!controller_) return;
    layers_.resize(controller_->layers.size());
    params_.assign(controller_->parameters.size(), 0.0f);
    for (std::size_t i = 0; i < params_.size(); ++i) {
        auto& p = controller_->parameters[i];
        switch (p.type) {
            case AnimatorControllerParameterType::Bool:
                // Bools and triggers are stored as 1 or 0, so the conditions can compare the whole
                // array as floats.
                params_[i] = p.defaultBool ? 1.0f : 0.0f;
                break;
            case AnimatorControllerParameterType::Int:
                params_[i] = static_cast<float>(p.defaultInt);
                break;
            case AnimatorControllerParameterType::Float:
                params_[i] = p.defaultFloat;
                break;
            default:
                params_[i] = 0.0f;
                break;
        }
    }
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        layers_[l].state = controller_->layers[l].defaultState;
        layers_[l].time = 0.0f;
    }
}

// Resizing rather than assigning keeps what is already in the layers, such as a Play call made
// before this point.
void Animator::Awake() {
    if (controller_ && layers_.size() != controller_->layers.size())
        layers_.resize(controller_->layers.size());
}

// Each enable restarts the state machine, so parameter values set while disabled are replaced by
// the defaults.
void Animator::OnEnable() {
    if (!controller_) return;
    // Pending plays survive the reset to defaults.
    std::vector<LayerState> pending = layers_;
    ResetToDefaults();
    for (std::size_t l = 0; l < layers_.size() && l < pending.size(); ++l) {
        if (pending[l].pendingPlay)
            SetStateAt(static_cast<int>(l), pending[l].pendingState, pending[l].pendingNormalized);
        // The reset above leaves the flag set; without clearing it the same Play would be repeated
        // at the next enable.
        layers_[l].pendingPlay = false;
    }
    enabledOnce_ = true;
}

void Animator::OnDisable() {}

// Answers 0 for a bad index and for a state without a clip, so callers treat 0 as "no duration"
// and must not divide by it.
float Animator::clipLength(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return 0.0f;
    auto& states = controller_->layers[layer].states;
    if (state < 0 || state >= static_cast<int>(states.size()) || !states[state].clip) return 0.0f;
    return states[state].clip->length;
}

// The layer index must already be valid for layers_. A negative normalizedTime means that no start
// was given: the current state goes on undisturbed and a different one starts at 0. Otherwise the
// value counts in clip lengths, so 0.5 of a 1.5 s clip starts at 0.75 s.
void Animator::SetStateAt(int layer, int state, float normalizedTime) {
    auto& ls = layers_[layer];
    float len = clipLength(layer, state);
    if (normalizedTime < 0.0f) {
        if (ls.state == state) return;  // already playing: goes on
        normalizedTime = 0.0f;
    }
    ls.state = state;
    ls.time = normalizedTime * len;
}

// A negative layer searches the layers in order and takes the first that has the state. An unknown
// state, or a layer past the end, logs an error and leaves playback as it was.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) {
        Log::Warning("Animator [" + name() + "] has no controller; cannot play \"" + std::string(stateName) +
                     "\"");
        return;
    }
    int found = -1, foundLayer = -1;
    if (layer < 0) {
        for (std::size_t l = 0; l < controller_->layers.size() && found < 0; ++l) {
            found = controller_->layers[l].FindState(stateName);
            foundLayer = static_cast<int>(l);
        }
    } else if (layer < static_cast<int>(controller_->layers.size())) {
        found = controller_->layers[layer].FindState(stateName);
        foundLayer = layer;
    }
    if (found < 0) {
        Log::Error("Animator [" + name() + "] has no state \"" + std::string(stateName) + "\"" +
                   (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    if (layers_.size() != controller_->layers.size()) layers_.resize(controller_->layers.size());
    // OnEnable resets the layers, so a state set now would be lost; the request is stored instead.
    // A later Play on the same layer replaces it.
    if (!isActiveAndEnabled()) {
        auto& ls = layers_[foundLayer];
        ls.pendingPlay = true;
        ls.pendingState = found;
        ls.pendingNormalized = normalizedTime;
        return;
    }
    SetStateAt(foundLayer, found, normalizedTime);
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return false;
    return controller_->layers[layer].FindState(stateName) >= 0;
}

// On a bad layer or a layer without a state, the result still carries the layer and the animator's
// speed, with the other fields at their defaults.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    info.layer = layer;
    info.speedMultiplier = speed_;
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size()) ||
        layer >= static_cast<int>(layers_.size())) {
        Log::Error("Animator [" + name() + "] has no layer " + std::to_string(layer));
        return info;
    }
    const auto& ls = layers_[layer];
    if (ls.state < 0) return info;
    const AnimatorState& st = controller_->layers[layer].states[ls.state];
    info.name = st.name;
    info.speed = st.speed;
    info.length = st.clip ? st.clip->length : 0.0f;
    info.loop = st.clip && st.clip->loop;
    // The layer time is not wrapped, so loops count up: 4.5 s into a looping 1.5 s clip reports 3.
    // Without a duration the state counts as played through once.
    info.normalizedTime = info.length > 0.0f ? ls.time / info.length : 1.0f;
    return info;
}

// Returns at most one entry, with full weight, because a layer plays a single state at a time
// without blending.
std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return out;
    int s = layers_[layer].state;
    if (s >= 0 && controller_->layers[layer].states[s].clip)
        out.push_back({controller_->layers[layer].states[s].clip, 1.0f});
    return out;
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

std::string Animator::GetLayerName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return controller_->layers[layer].name;
}

// --- Parameters ---------------------------------------------------------------

namespace {
const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Float:
            return "float";
        default:
            return "trigger";
    }
}
}  // namespace

// Looks up a parameter and checks its type, then leaves its position in a local named index. It
// expands to several statements and declares that local, so it can be used once per function body
// and not as the body of an unbraced if. FAIL is the statement that leaves the caller after the
// warning. The check against params_.size() covers a parameter list that is longer than the values
// held here.
#define ANIMATOR_PARAM(NAME, TYPE, FAIL)                                                          \
    int index = controller_ ? controller_->FindParameter(NAME) : -1;                              \
    if (index < 0 || index >= static_cast<int>(params_.size())) {                                 \
        Log::Warning("Animator [" + name() + "] has no parameter \"" + std::string(NAME) + "\""); \
        FAIL;                                                                                     \
    }                                                                                             \
    if (controller_->parameters[index].type != AnimatorControllerParameterType::TYPE) {           \
        Log::Warning("Animator [" + name() + "] parameter \"" + std::string(NAME) + "\" is a " +  \
                     TypeName(controller_->parameters[index].type));                              \
        FAIL;                                                                                     \
    }

void Animator::SetBool(std::string_view n, bool value) {
    ANIMATOR_PARAM(n, Bool, return );
    params_[index] = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int value) {
    // Integers go into the shared float array, where the conditions compare them with float
    // thresholds.
    ANIMATOR_PARAM(n, Int, return );
    params_[index] = static_cast<float>(value);
}
void Animator::SetFloat(std::string_view n, float value) {
    ANIMATOR_PARAM(n, Float, return );
    params_[index] = value;
}
// The trigger stays set over frames until a transition that lists it is taken, ResetTrigger is
// called or the parameters return to their defaults.
void Animator::SetTrigger(std::string_view n) {
    ANIMATOR_PARAM(n, Trigger, return );
    params_[index] = 1.0f;
}
void Animator::ResetTrigger(std::string_view n) {
    ANIMATOR_PARAM(n, Trigger, return );
    params_[index] = 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    ANIMATOR_PARAM(n, Bool, return false);
    return params_[index] != 0.0f;
}
int Animator::GetInteger(std::string_view n) const {
    ANIMATOR_PARAM(n, Int, return 0);
    return static_cast<int>(params_[index]);
}
float Animator::GetFloat(std::string_view n) const {
    ANIMATOR_PARAM(n, Float, return 0.0f);
    return params_[index];
}
#undef ANIMATOR_PARAM

int Animator::parameterCount() const {
    return controller_ ? static_cast<int>(controller_->parameters.size()) : 0;
}

// --- Stepping -----------------------------------------------------------------

void Animator::CheckTransitions(int layer) {
    // Takes at most one transition per call, so a chain from A over B to C needs two steps even if
    // both conditions already hold. The layer must have a current state, which Advance makes sure
    // of.
    const AnimatorLayer& L = controller_->layers[layer];
    LayerState& ls = layers_[layer];
    if (L.transitions.empty()) return;
    // True when the transition may be taken now: the source fits, the exit time is reached and the
    // conditions hold together. A transition with no conditions and no exit time passes at once.
    auto holds = [&](const AnimatorTransition& t) {
        if (t.from >= 0 && t.from != ls.state) return false;
        // A transition from any state must not enter the state it is already in; otherwise a bool
        // that stays true would restart that state at each step.
        if (t.from < 0 && t.to == ls.state) return false;
        if (t.hasExitTime) {
            float len = clipLength(layer, ls.state);
            // Exit time counts in clip lengths of unwrapped time, so 2.5 on a looping clip means
            // halfway through its third round. A state without a duration counts as 1, so an exit
            // time up to 1 passes immediately.
            float nt = len > 0 ? ls.time / len : 1.0f;
            if (nt < t.exitTime) return false;
        }
        for (auto& c : t.conditions) {
            // The condition holds an index into the parameter list, not a name, and it must lie
            // within params_.
            float v = params_[c.parameter];
            switch (c.mode) {
                case AnimatorConditionMode::If:
                    if (v == 0.0f) return false;
                    break;
                case AnimatorConditionMode::IfNot:
                    if (v != 0.0f) return false;
                    break;
                case AnimatorConditionMode::Greater:
                    if (!(v > c.threshold)) return false;
                    break;
                case AnimatorConditionMode::Less:
                    if (!(v < c.threshold)) return false;
                    break;
                case AnimatorConditionMode::Equals:
                    if (v != c.threshold) return false;
                    break;
                case AnimatorConditionMode::NotEqual:
                    if (v == c.threshold) return false;
                    break;
            }
        }
        return true;
    };
    // Transitions out of the current state first, then those from any state.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : L.transitions) {
            // The first test skips transitions that belong to the other pass: pass 0 looks at
            // those with a source state, pass 1 at those with a negative from. Within a pass the
            // order in the controller decides.
            if ((pass == 0) != (t.from >= 0) || !holds(t)) continue;
            // Triggers are used up by the transition that is taken, not by one that was merely
            // tested. As layers share the parameters, a trigger consumed on layer 0 is already
            // cleared when layer 1 is checked in the same step.
            for (auto& c : t.conditions)
                if (controller_->parameters[c.parameter].type == AnimatorControllerParameterType::Trigger)
                    params_[c.parameter] = 0.0f;
            ls.state = t.to;
            // The new state starts at 0; time played beyond the exit point is not carried over.
            ls.time = 0.0f;
            return;
        }
    }
}

// Moves the layers in index order. Time is added before the transitions are checked, so an exit
// time reached in this step takes effect in the same step.
void Animator::Advance(float dt) {
    if (!controller_) return;
    if (layers_.size() != controller_->layers.size()) layers_.resize(controller_->layers.size());
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        LayerState& ls = layers_[l];
        if (ls.state < 0) continue;
        // The animator's speed and the state's speed multiply: a dt of 0.1 with speeds 2 and 0.5
        // adds 0.1 s.
        ls.time += dt * speed_ * controller_->layers[l].states[ls.state].speed;
        // Negative speeds play backwards and stop at the start instead of running below 0.
        if (ls.time < 0.0f) ls.time = 0.0f;
        CheckTransitions(static_cast<int>(l));
    }
}

// Resolves the clip's tracks on first use and answers from the cache afterwards. Tracks whose
// object or component is not found are left out without a message, and later changes to the
// hierarchy go unnoticed until Rebind.
const Animator::ClipBindings& Animator::BindingsFor(const AnimationClip* clip) {
    auto it = bindings_.find(clip);
    if (it != bindings_.end()) return *it->second;
    auto cb = std::make_unique<ClipBindings>();
    Transform* root = transform();
    for (const AnimTrack& t : clip->tracks) {
        // An empty path means the animator's own object; others are looked up below it.
        Transform* target = t.path.empty() ? root : root->Find(t.path);
        if (!target) continue;
        Binding b;
        b.track = &t;
        b.transform = Ref<Transform>(target);
        b.object = Ref<GameObject>(target->gameObject());
        GameObject* go = target->gameObject();
        switch (t.property) {
            case AnimProperty::Color:
            case AnimProperty::Alpha:
                b.sprite = Ref<SpriteRenderer>(go->GetComponent<SpriteRenderer>());
                // The sprite renderer has precedence over the text mesh, and the registered
                // binders are asked when neither is there.
                if (!b.sprite) b.text = Ref<TextMesh>(go->GetComponent<TextMesh>());
                if (!b.sprite && !b.text) {
                    for (auto& binder : ColorBinders()) {
                        if (Component* c = binder.find ? binder.find(go) : nullptr) {
                            b.component = Ref<Component>(c);
                            b.binder = &binder;
                            break;
                        }
                    }
                    // This continue belongs to the loop over tracks, so a track without a target
                    // never reaches the push_back below.
                    if (!b.binder) continue;
                }
                break;
            case AnimProperty::Sprite:
                b.sprite = Ref<SpriteRenderer>(go->GetComponent<SpriteRenderer>());
                if (!b.sprite) {
                    for (auto& binder : SpriteBinders()) {
                        if (Component* c = binder.find ? binder.find(go) : nullptr) {
                            b.component = Ref<Component>(c);
                            b.spriteBinder = &binder;
                            break;
                        }
                    }
                    if (!b.spriteBinder) continue;
                }
                break;
            case AnimProperty::Enabled: {
                Component* c = t.component.empty() ? static_cast<Component*>(go->GetComponent<Renderer>())
                                                   : go->GetComponent(t.component);
                // The enabled flag is reached through Behaviour, so a component of another kind
                // cannot be driven and its track is dropped.
                if (!c || !dynamic_cast<Behaviour*>(c)) continue;
                b.component = Ref<Component>(c);
                break;
            }
            default:
                break;
        }
        cb->list.push_back(b);
    }
    // Taken before the move: ownership passes to the map, but the object itself stays at the same
    // address.
    auto& ref = *cb;
    bindings_[clip] = std::move(cb);
    return ref;
}

// Writes the current values of the layers in index order. Nothing is blended, so where two layers
// drive the same property the later layer wins, and within a clip the later track.
void Animator::ApplyPose() {
    if (!controller_ || !gameObject()) return;
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const LayerState& ls = layers_[l];
        if (ls.state < 0) continue;
        const AnimationClip* clip = controller_->layers[l].states[ls.state].clip.get();
        if (!clip) continue;
        // Wrapping happens here on a copy; the layer keeps its running time, which the exit times
        // rely on.
        float t = clip->WrapTime(ls.time);
        const ClipBindings& cb = BindingsFor(clip);
        for (const Binding& b : cb.list) {
            const AnimTrack& tr = *b.track;
            Transform* tf = b.transform.get();
            // The target may have been destroyed since the clip was bound.
            if (!tf) continue;
            // Four floats hold the widest numeric track, a colour.
            float v[4];
            switch (tr.property) {
                case AnimProperty::Position:
                    tr.Sample(t, v);
                    tf->SetLocalPosition({v[0], v[1], v[2]});
                    break;
                case AnimProperty::PositionX:
                case AnimProperty::PositionY:
                case AnimProperty::PositionZ: {
                    tr.Sample(t, v);
                    // Reads the position first so that the other two axes keep their values.
                    Vector3 p = tf->localPosition();
                    // Relies on PositionX, PositionY and PositionZ being neighbours in the enum:
                    // PositionZ minus PositionX gives 2, the index of z.
                    p[static_cast<int>(tr.property) - static_cast<int>(AnimProperty::PositionX)] = v[0];
                    tf->SetLocalPosition(p);
                    break;
                }
                case AnimProperty::Scale:
                    tr.Sample(t, v);
                    tf->SetLocalScale({v[0], v[1], v[2]});
                    break;
                case AnimProperty::ScaleX:
                case AnimProperty::ScaleY:
                case AnimProperty::ScaleZ: {
                    tr.Sample(t, v);
                    Vector3 s = tf->localScale();
                    // Same arithmetic as for the position, so ScaleX, ScaleY and ScaleZ must stay
                    // in sequence too.
                    s[static_cast<int>(tr.property) - static_cast<int>(AnimProperty::ScaleX)] = v[0];
                    tf->SetLocalScale(s);
                    break;
                }
                case AnimProperty::Rotation:
                    tr.Sample(t, v);
                    // Sets the whole local rotation from the z angle, so a tilt around x or y is
                    // replaced by 0.
                    tf->SetLocalRotation(Quaternion::Euler(0, 0, v[0]));
                    break;
                case AnimProperty::Color:
                case AnimProperty::Alpha: {
                    tr.Sample(t, v);
                    // An alpha track has one float and keeps the target's present red, green and
                    // blue; a colour track replaces all four channels.
                    auto mix = [&](Color c) {
                        if (tr.property == AnimProperty::Alpha) return Color(c.r, c.g, c.b, v[0]);
                        return Color(v[0], v[1], v[2], v[3]);
                    };
                    if (SpriteRenderer* sr = b.sprite.get())
                        sr->SetColor(mix(sr->color()));
                    else if (TextMesh* tm = b.text.get())
                        tm->SetColor(mix(tm->color()));
                    else if (Component* c = b.component.get(); c && b.binder)
                        b.binder->set(c, mix(b.binder->get(c)));
                    break;
                }
                case AnimProperty::Sprite: {
                    // Sprites are held, not interpolated, so the key index selects the entry
                    // directly.
                    auto& s = tr.sprites[tr.KeyAt(t)];
                    if (SpriteRenderer* sr = b.sprite.get()) {
                        // The setter is called on a real change alone, not once per frame while a
                        // key is held.
                        if (sr->sprite() != s) sr->SetSprite(s);
                    } else if (Component* c = b.component.get(); c && b.spriteBinder) {
                        if (b.spriteBinder->get(c) != s) b.spriteBinder->set(c, s);
                    }
                    break;
                }
                case AnimProperty::Active:
                    if (GameObject* go = b.object.get()) {
                        bool f = tr.flags[tr.KeyAt(t)];
                        // Compares with the object's own flag, not with the state it gets from its
                        // parents.
                        if (go->activeSelf() != f) go->SetActive(f);
                    }
                    break;
                case AnimProperty::Enabled:
                    if (auto* bh = dynamic_cast<Behaviour*>(b.component.get())) {
                        bool f = tr.flags[tr.KeyAt(t)];
                        if (bh->enabled() != f) bh->SetEnabled(f);
                    }
                    break;
            }
        }
    }
}

// Time moves first, so the pose written belongs to the state after this step's transitions.
void Animator::Update(float deltaSeconds) {
    Advance(deltaSeconds);
    ApplyPose();
}

// Call this after children or components were added, removed or renamed; the next ApplyPose looks
// up the targets again.
void Animator::Rebind() { bindings_.clear(); }

void Animator::UpdateAll() {
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    // Poses may activate or destroy objects: walk a copy.
    thread_local std::vector<Animator*> list;
    // Assigning to the kept vector reuses its memory from frame to frame.
    list = Registry();
    for (Animator* a : list) {
        // Animators on templates are registered as well but must not play.
        if (!a->controller_ || !a->gameObject() || a->gameObject()->isTemplate() || !a->isActiveAndEnabled())
            continue;
        try {
            a->Update(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
        } catch (...) {
            // Caught per animator, so an exception in one is logged and the rest still get their
            // update.
            Log::CurrentException("Animator [" + a->name() + "]");
        }
    }
}

void Animator::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    // Visiting may write controller_ directly, so the old pointer is kept to notice a change.
    // Holding it also keeps the old controller alive, so a new one cannot turn up at the same
    // address.
    auto before = controller_;
    v.Field("controller", controller_);
    if (controller_ != before) {
        auto c = controller_;
        controller_ = nullptr;
        // Layers, parameters and bindings have to match the new controller, which a plain write to
        // the field does not achieve.
        SetController(c);
    }
    v.Field("speed", speed_);
    v.Field("updateMode", updateMode_);
}

namespace {
// Hooks UpdateAll into the frame's Animators phase, which is how the animators get stepped without
// a call from their objects.
void InitAnimators() {
    Engine::AddPhaseHandler(
        FramePhase::Animators, [] { Animator::UpdateAll(); }, 0, "Animators");
}
}  // namespace

ENGINE_SUBSYSTEM(Animators, &InitAnimators);

}  // namespace engine
