#pragma once
// The oven or fridge timer the child sets: plus and minus until the display
// shows the time the voice asked for (green digits, start brought forward),
// then start: "let's wait", a count-down in half-second steps, and the close.
// One class for all five timers; the preset holds what differs. The owning
// sub-scene keeps it as a field, calls Awake and Start from its own, and
// forwards the operations under their own names for its replay script.

#include <functional>
#include <memory>
#include <string>

#include "audio/PName.h"
#include "engine/anim/Animator.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimerPreset.h"

namespace KIV::Recipes {

// The owning controller's timers and speech.
struct KitchenTimerHost {
    std::function<engine::Tween(float, std::function<void()>)> wait;
    std::function<float(PName)> say;
    std::function<void(PName)> sayNoDuplicates;
    std::function<void()> stopAndKillSpeech;

    template <class Controller>
    static KitchenTimerHost Of(Controller& c) {
        return {[&c](float s, std::function<void()> f) { return c.Wait(s, std::move(f)); },
                [&c](PName p) { return c.Say(p); }, [&c](PName p) { c.SayNoDuplicates(p); },
                [&c] { c.StopAndKillSpeech(0.0f); }};
    }
};

class KitchenTimer {
  public:
    static constexpr int kOpenOrderShift = 100;
    static constexpr float kMoveTime = 0.5f;
    static constexpr float kCountStep = 0.5f;

    KitchenTimer(KitchenTimerHost host, KitchenTimerPreset preset);

    KitchenTimerPreset preset;
    int currentTime = 0;

    // --- Scene data
    engine::Ref<engine::TextMesh> textLeftL, textLeftR, textSeperator, textRightL, textRightR;
    engine::Ref<engine::Collider2D> plusCollider, minusCollider, startCollider;
    // The body: its animator (ovens with clips) or its plain transform (the cookies).
    engine::Ref<engine::Animator> timerAnimator;
    engine::Ref<engine::Transform> timerTramsform;
    // The cookies' fridge or oven, whose machine the timer drives.
    engine::Ref<engine::Animator> applianceAnimator;

    // The sub-scene's start-tap follow-up and the count-down's end.
    std::function<void()> onStartTapFollowUp;
    std::function<void()> onCountDownEnd;

    // The timer's scene data under the names its owners give it: the display, the keys, the body
    // (animator or plain transform) and the preset's values; absent ones keep what they hold.
    void VisitSceneFields(engine::FieldVisitor& v);

    void Awake();
    void Start();

    void UpdateTimerVisuals();
    void ChangeTime(bool addStep);
    void ActivateTimer(bool isActivated);
    void StartCountTimer();
    // The tap handler of the timer's only input.
    void OnTap(engine::Collider2D* tapped);

    const std::shared_ptr<AInput::TapAction>& tapToSetTime() const { return _tapToSetTime; }
    engine::Vector3 timerStartPos() const { return _timerStartPos; }
    engine::Transform* body() const;
    // The body, the start button and the five characters, in that order.
    std::vector<engine::Renderer*> Renderers() const;
    // The body's other drawn parts below it (the template's display, keys and
    // title): they take the same order shift and layer, or the open body hides them.
    std::vector<engine::Renderer*> Parts() const;

  private:
    void Count(int counter);
    void Finish();
    void TakeStartPos();
    void ShiftRenderers(int orderShift, const char* layer);
    void SetLayer(const char* layer);

    KitchenTimerHost host_;
    std::shared_ptr<AInput::TapAction> _tapToSetTime;
    engine::Vector3 _timerStartPos{};
    engine::Ref<engine::Transform> _bodyParent;
};

}  // namespace KIV::Recipes
