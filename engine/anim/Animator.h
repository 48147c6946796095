#pragma once
// Plays an AnimatorController on the objects below its own.
//
// Rules:
// - Enabling (OnEnable, also on first activation) puts every layer into its
//   default state at time 0 and resets the parameters to their defaults,
//   unless a Play was asked while the animator was disabled or inactive: that
//   Play takes effect on enable instead (per layer).
// - Play(state, layer, normalizedTime) switches at once: the current state info
//   answers the new state immediately; the pose is applied in the Animators
//   phase of the frame (after LateUpdate), or at once by Update(0).
//   normalizedTime < 0 (the default) starts the state at 0 unless it is already
//   the current state, which then goes on. layer -1 means the first layer that
//   has the state.
// - Time: each Animators phase advances the current state by delta * speed *
//   state speed, delta being Time::deltaTime (Normal) or unscaledDeltaTime
//   (UnscaledTime). Time scale 0 therefore freezes Normal animators; speed 0
//   freezes any, and Play(state, layer, t) then scrubs to t.
// - normalizedTime = state time / clip length and keeps growing past 1 (the
//   integer part counts loops); a looping clip samples its fractional part, a
//   non-looping one holds its end.
// - Transitions are checked after advancing, one per layer per update.
// - A missing state logs one error line and changes nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/object/Behaviour.h"

namespace engine {

class Sprite;

enum class AnimatorUpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorStateInfo {
    std::string name;  // the state's name ("" when none)
    int layer = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // the clip's length in seconds
    float speed = 1.0f;   // the state's speed
    float speedMultiplier = 1.0f;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1.0f;
};

class Animator : public Behaviour {
  public:
    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    void SetController(std::shared_ptr<AnimatorController> controller);

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.0f);
    // Same as Play (no blending in this engine).
    void CrossFade(std::string_view stateName, float /*duration*/, int layer = -1,
                   float normalizedTime = -1.0f) {
        Play(stateName, layer, normalizedTime);
    }
    bool HasState(int layer, std::string_view stateName) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    int layerCount() const;
    std::string GetLayerName(int layer) const;

    // Parameters. An unknown name logs a warning and does nothing / answers the default.
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int parameterCount() const;

    // Advances by deltaSeconds (scaled by speed) and applies the pose now.
    void Update(float deltaSeconds);
    using Behaviour::Update;
    // Forgets the resolved track targets (after the hierarchy below changed).
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    // Colour and alpha tracks drive a SpriteRenderer or TextMesh on the target;
    // other layers add their coloured components here (e.g. a UI image).
    struct ColorBinder {
        std::function<Component*(GameObject*)> find;  // null when the object has none
        std::function<Color(Component*)> get;
        std::function<void(Component*, Color)> set;
    };
    static void RegisterColorBinder(ColorBinder binder);
    // Sprite tracks drive a SpriteRenderer on the target; other layers add
    // their sprite-showing components here (e.g. a UI image).
    struct SpriteBinder {
        std::function<Component*(GameObject*)> find;  // null when the object has none
        std::function<std::shared_ptr<Sprite>(Component*)> get;
        std::function<void(Component*, std::shared_ptr<Sprite>)> set;
    };
    static void RegisterSpriteBinder(SpriteBinder binder);

    // Animators phase: every active and enabled animator.
    static void UpdateAll();
    static const std::vector<Animator*>& all();

  private:
    struct LayerState {
        int state = -1;
        float time = 0.0f;  // seconds in the state
        bool pendingPlay = false;
        int pendingState = -1;
        float pendingNormalized = 0.0f;
    };
    struct Binding;
    struct ClipBindings;

    void ResetToDefaults();
    void ApplyPending();
    void Advance(float dt);
    void CheckTransitions(int layer);
    void ApplyPose();
    const ClipBindings& BindingsFor(const AnimationClip* clip);
    void SetStateAt(int layer, int state, float normalizedTime);
    float clipLength(int layer, int state) const;

    std::shared_ptr<AnimatorController> controller_;
    std::string controllerPath_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    std::vector<LayerState> layers_;
    std::vector<float> params_;  // bools, ints, triggers and floats, all as floats
    std::unordered_map<const AnimationClip*, std::unique_ptr<ClipBindings>> bindings_;
    bool enabledOnce_ = false;
    std::size_t registryIndex_ = 0;
};

}  // namespace engine
