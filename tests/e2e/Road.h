#pragma once
// Helpers of the end-to-end roads through the shipped game.

#include <string>

#include "core/SceneLoaderBase.h"
#include "engine/testing/TestWorld.h"

namespace road {

// The scene is current, no load runs, and the fade-in has ended, so taps reach it again.
inline bool Settled(engine::TestWorld& world, const std::string& scene, double timeout = 6.0) {
    using KIV::SceneManagement::SceneLoaderBase;
    return world.WaitUntil(
               [&] { return SceneLoaderBase::GetCurrentSceneName() == scene && !SceneLoaderBase::IsLoadingLevel(); },
               timeout) &&
           (world.StepSeconds(0.6), true);
}

}  // namespace road
