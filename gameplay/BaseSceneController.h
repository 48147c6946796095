#pragma once
// The base of every scene's controller: a scene-bound singleton with four
// hooks (SAwake, SStart, SUpdate, SOnDestroy) and an event after each, its own
// tracking of the primary pointer, timers that die with the scene, and the
// speech and sound-effect shortcuts the scenes chain their steps with.
//
// Timers made by Wait carry the controller as their tween target, so once the
// controller is destroyed they are dropped even if they were paused (and later
// resumed by the game's pause) when its scene went away.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stack>
#include <type_traits>
#include <vector>

#include "core/AEvent.h"
#include "core/Extensions.h"
#include "engine/input/Input.h"
#include "engine/object/Math.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/Singletons.h"

namespace KIV {

template <class T>
class BaseSceneController : public DestroyableSingletone<T> {
  public:
    std::optional<engine::Vector2> prevMouseScreenPos;
    std::optional<engine::Vector2> currMouseScreenPos;
    // Killed (when playing) as the controller is destroyed; scenes may push their own tweens.
    std::stack<engine::Tween> destroyableTweens;
    engine::Vector2 dragDeltaVectorWorld{};
    engine::Vector2 dragDeltaVectorScreen{};
    float dragDeltaLengthWorld = 0.0f;
    float dragDeltaLengthScreen = 0.0f;
    bool mouseDown = false;
    bool mouseDrag = false;
    bool mouseUp = false;

    Extensions::AEvent<> OnAwakeEvent;
    Extensions::AEvent<> OnStartEvent;
    Extensions::AEvent<> OnUpdateEvent;
    Extensions::AEvent<> OnDestroyEvent;

    // --- Timers (seconds of scaled game time).

    engine::Tween Wait(float time, std::function<void()> callback) {
        engine::Tween timer = engine::Tweens::DelayedCall(time, std::move(callback));
        timer.SetTarget(static_cast<const engine::Object*>(this));
        destroyableTweens.push(timer);
        return timer;
    }
    engine::Tween WaitToSay(float time, std::function<void()> callback) {
        engine::Tween timer = Wait(time, std::move(callback));
        SpeechTween(timer);
        return timer;
    }
    const engine::Tween& SpeechTween() const { return _speechTween; }
    // The previous speech delay, when still playing, is killed without completing.
    void SpeechTween(engine::Tween tween) {
        ::Extensions::Extensions::KillIfPlaying(_speechTween);
        _speechTween = std::move(tween);
    }
    void KillSpeechDelay() { ::Extensions::Extensions::KillIfPlaying(_speechTween); }

    // --- Speech and sound effects (the phrase and effect are enum values).

    void StopAndKillSpeech(float delayFade = 0.0f) {
        KillSpeechDelay();
        GameAudioSeam::Call(GameAudioSeam::stopSpeech, delayFade);
    }
    // The phrase's clip length plus 0.1 s: the wait before the next phrase.
    template <class Phrase>
    requires std::is_enum_v<Phrase>
    float Say(Phrase phrazeName, float delayFade = 0.0f, bool loop = false) {
        KillSpeechDelay();
        return GameAudioSeam::Call(GameAudioSeam::playPhrase, static_cast<int>(phrazeName), delayFade, loop) + 0.1f;
    }
    template <class Phrase>
    requires std::is_enum_v<Phrase>
    void SayNoDuplicates(Phrase phrazeName, float delayFade = 0.0f, bool loop = false) {
        Say(phrazeName, delayFade, loop);
    }
    // Leaves a pending speech delay alone.
    void StopSpeech(float delayFade = 0.0f) { GameAudioSeam::Call(GameAudioSeam::stopSpeech, delayFade); }
    template <class Effect>
    requires std::is_enum_v<Effect>
    void FX(Effect fxName, float delayFade = 0.0f, bool loop = false) {
        GameAudioSeam::Call(GameAudioSeam::playEffect, static_cast<int>(fxName), delayFade, loop);
    }
    template <class Effect>
    requires std::is_enum_v<Effect>
    void Stop(Effect fxName, float delayFade = 0.0f) {
        GameAudioSeam::Call(GameAudioSeam::stopEffect, static_cast<int>(fxName), delayFade);
    }
    void Pause(float delayFade = 0.0f) { GameAudioSeam::Call(GameAudioSeam::pauseEffects, delayFade); }
    void PauseSpeech(float delayFade = 0.0f) { GameAudioSeam::Call(GameAudioSeam::pauseSpeech, delayFade); }
    template <class Effect>
    requires std::is_enum_v<Effect>
    void Pause(Effect fxName, float delayFade = 0.0f) {
        GameAudioSeam::Call(GameAudioSeam::pauseEffect, static_cast<int>(fxName), delayFade);
    }
    void UnPause(float delayFade = 0.0f, bool loop = false) {
        GameAudioSeam::Call(GameAudioSeam::unPauseEffects, delayFade, loop);
    }
    void UnPauseSpeech(float delayFade = 0.0f, bool loop = false) {
        GameAudioSeam::Call(GameAudioSeam::unPauseSpeech, delayFade, loop);
    }
    template <class Effect>
    requires std::is_enum_v<Effect>
    void UnPause(Effect fxName, float delayFade = 0.0f, bool loop = false) {
        GameAudioSeam::Call(GameAudioSeam::unPauseEffect, static_cast<int>(fxName), delayFade, loop);
    }

    // --- Pointer queries (the main camera turns screen points into world points at depth 0).

    engine::Vector2 GetMouseDeltaWorld() const {
        if (!prevMouseScreenPos || !currMouseScreenPos) return {};
        auto prev = ToWorld(*prevMouseScreenPos), curr = ToWorld(*currMouseScreenPos);
        if (!prev || !curr) return {};
        return {curr->x - prev->x, curr->y - prev->y};
    }
    engine::Vector2 GetMouseDeltaScreen() const {
        if (!prevMouseScreenPos || !currMouseScreenPos) return {};
        return {currMouseScreenPos->x - prevMouseScreenPos->x, currMouseScreenPos->y - prevMouseScreenPos->y};
    }
    engine::Collider2D* TouchedColliderWorld() const {
        auto p = CurrentWorld();
        return p ? engine::Physics2D::OverlapPoint(*p) : nullptr;
    }
    engine::Collider2D* TouchedColliderScreen() const {
        return currMouseScreenPos ? engine::Physics2D::OverlapPoint(*currMouseScreenPos) : nullptr;
    }
    std::vector<engine::Collider2D*> TouchedCollidersWorld() const {
        auto p = CurrentWorld();
        return p ? engine::Physics2D::OverlapPointAll(*p) : std::vector<engine::Collider2D*>{};
    }
    std::vector<engine::Collider2D*> TouchedCollidersScreen() const {
        return currMouseScreenPos ? engine::Physics2D::OverlapPointAll(*currMouseScreenPos)
                                  : std::vector<engine::Collider2D*>{};
    }
    bool IsTouchingColliderWorld(const engine::Collider2D* collider) const {
        return Contains(TouchedCollidersWorld(), collider);
    }
    bool IsTouchingColliderScreen(const engine::Collider2D* collider) const {
        return Contains(TouchedCollidersScreen(), collider);
    }

    // --- Engine hooks.

    void Start() override {
        SStart();
        OnStartEvent.Invoke();
    }
    void Update() override {
        mouseDown = engine::Input::GetMouseButtonDown(0);
        mouseDrag = engine::Input::GetMouseButton(0);
        mouseUp = engine::Input::GetMouseButtonUp(0);
        if (mouseDown) currMouseScreenPos = engine::Input::pointerPosition();
        if (mouseDrag) {
            prevMouseScreenPos = currMouseScreenPos;
            currMouseScreenPos = engine::Input::pointerPosition();
            engine::Vector2 world = GetMouseDeltaWorld(), screen = GetMouseDeltaScreen();
            dragDeltaVectorWorld = {dragDeltaVectorWorld.x + world.x, dragDeltaVectorWorld.y + world.y};
            dragDeltaVectorScreen = {dragDeltaVectorScreen.x + screen.x, dragDeltaVectorScreen.y + screen.y};
            dragDeltaLengthScreen += Length(screen);
            dragDeltaLengthWorld += Length(world);
        }
        SUpdate();
        OnUpdateEvent.Invoke();
        // After the hook, so the release frame still sees the gesture.
        if (mouseUp) {
            currMouseScreenPos.reset();
            prevMouseScreenPos.reset();
            dragDeltaVectorWorld = {};
            dragDeltaVectorScreen = {};
            dragDeltaLengthWorld = 0.0f;
            dragDeltaLengthScreen = 0.0f;
        }
    }
    void OnDestroy() override {
        // A paused tween is left alive here; its controller target drops it.
        while (!destroyableTweens.empty()) {
            ::Extensions::Extensions::KillIfPlaying(destroyableTweens.top());
            destroyableTweens.pop();
        }
        SOnDestroy();
        OnDestroyEvent.Invoke();
    }

  protected:
    void Init() override {
        SAwake();
        OnAwakeEvent.Invoke();
    }
    virtual void SAwake() {}
    virtual void SStart() {}
    virtual void SUpdate() {}
    virtual void SOnDestroy() {}

  private:
    static float Length(engine::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
    // No main camera: no world point (queries answer none).
    static std::optional<engine::Vector2> ToWorld(engine::Vector2 screen) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return std::nullopt;
        engine::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
        return engine::Vector2{w.x, w.y};
    }
    std::optional<engine::Vector2> CurrentWorld() const {
        return currMouseScreenPos ? ToWorld(*currMouseScreenPos) : std::nullopt;
    }
    static bool Contains(const std::vector<engine::Collider2D*>& list, const engine::Collider2D* c) {
        for (auto* x : list)
            if (x == c) return true;
        return false;
    }

    engine::Tween _speechTween;
};

}  // namespace KIV
