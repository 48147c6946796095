// Hooks the tween library into the frame: one update in the Tweens phase,
// and a clean slate for every new world.
#include "engine/object/Engine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

void InitTweenSystem() {
    Engine::AddPhaseHandler(
        FramePhase::Tweens, [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); }, 0,
        "Tweens");
}

void ResetTweenSystem() { Tweens::Reset(); }

}  // namespace
}  // namespace engine

ENGINE_SUBSYSTEM(Tweens, &engine::InitTweenSystem, &engine::ResetTweenSystem);
