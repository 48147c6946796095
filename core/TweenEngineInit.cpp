/*
 * Starts the tween library and ties its tweens to the game pause, in two variants that each keep
 * their own list of paused tweens. InitDefault sets the options and subscribes OnPause; a pause
 * then stores a list, and the next resume takes that list and plays what is still active. Both
 * start-ups are registered to run after the scene load, and the reset hook drops both lists.
 */
#include "core/TweenEngineInit.h"

#include <algorithm>

#include "core/AwakeStatic.h"
#include "core/PauseManager.h"
#include "core/StartupRegistry.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"

namespace KIV {

namespace {
// Plays the tweens again, leaving alone those killed while the game was paused.
void PlayStillActive(const std::vector<engine::Tween>& tweens) {
    for (engine::Tween tween : tweens)
        if (tween.IsActive()) tween.Play();
}
}  // namespace

void TweenEngineInit::InitDefault() {
    AwakeStatic::Done();
    engine::TweenOptions options;
    options.recycleAllByDefault = false;
    if (!engine::Application::isEditor()) options.useSafeMode = true;
    options.logBehaviour = engine::TweenLogBehaviour::Verbose;
    engine::Tweens::Init(options);
    engine::Tweens::SetCapacity(200, 10);
    PauseManager::OnPause += &TweenEngineInit::OnPause;
}

void TweenEngineInit::OnPause(bool paused) {
    if (paused) {
        engine::Tweens::PauseAll();
        paused_tweens = engine::Tweens::PausedTweens();
        return;
    }
    if (!paused_tweens) return;
    // Emptying the member before any tween plays means a second resume without a pause in between
    // finds nothing to do.
    auto tweens = std::move(*paused_tweens);
    paused_tweens.reset();
    PlayStillActive(tweens);
}

void Initialize::TweenEngineInit::InitDefault() {
    AwakeStatic::Done();
    engine::TweenOptions options;
    options.recycleAllByDefault = false;
    if (engine::Application::isEditor()) {
        options.logBehaviour = engine::TweenLogBehaviour::Verbose;
    } else {
        options.useSafeMode = true;
        options.logBehaviour = engine::TweenLogBehaviour::ErrorsOnly;
    }
    engine::Tweens::Init(options);
    PauseManager::OnPause += &Initialize::TweenEngineInit::OnPause;
}

void Initialize::TweenEngineInit::OnPause(bool paused) {
    if (paused) {
        // PausedTweens does not tell who paused a tween, so the earlier ones are noted first and
        // removed afterwards. With A already paused and B running, {A, B} less {A} leaves B to
        // resume.
        std::vector<engine::Tween> before = engine::Tweens::PausedTweens();
        // Returning before the assignment keeps the list of an earlier pause when a repeated one
        // stops nothing new.
        if (engine::Tweens::PauseAll().empty()) return;
        std::vector<engine::Tween> now = engine::Tweens::PausedTweens();
        std::erase_if(now, [&](const engine::Tween& t) {
            return std::find(before.begin(), before.end(), t) != before.end();
        });
        pausedTweens = std::move(now);
        return;
    }
    if (!pausedTweens) return;
    auto tweens = std::move(*pausedTweens);
    pausedTweens.reset();
    PlayStillActive(tweens);
}

KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, KIV::TweenEngineInit::InitDefault);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, KIV::Initialize::TweenEngineInit::InitDefault);

namespace {
void ResetTweenInit() {
    TweenEngineInit::paused_tweens.reset();
    Initialize::TweenEngineInit::pausedTweens.reset();
}
}  // namespace
ENGINE_RESET_HOOK(KivTweenEngineInit, &ResetTweenInit);

}  // namespace KIV
