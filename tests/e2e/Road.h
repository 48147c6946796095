#pragma once
// Helpers of the end-to-end roads through the shipped game.

#include <string>

#include <gtest/gtest.h>

#include "channel/SceneSwitchButtonsUI.h"
#include "core/SceneLoaderBase.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"

namespace road {

// The scene is current, no load runs, and the fade-in has ended, so taps reach it again.
inline bool Settled(engine::TestWorld& world, const std::string& scene, double timeout = 6.0) {
    using KIV::SceneManagement::SceneLoaderBase;
    return world.WaitUntil(
               [&] { return SceneLoaderBase::GetCurrentSceneName() == scene && !SceneLoaderBase::IsLoadingLevel(); },
               timeout) &&
           (world.StepSeconds(0.6), true);
}

// A tap on the middle of the one back button, which must be shown.
inline void TapBack(engine::TestWorld& world) {
    auto* back = KIV::SceneSwitchButtonsUI::Instance();
    ASSERT_NE(back, nullptr) << "the start scene places the back button";
    ASSERT_TRUE(back->_backButton->gameObject()->activeInHierarchy());
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(back->_backButton->transform())->GetWorldCorners(corners);
    world.TapScreen({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    world.Step(2);
}

}  // namespace road
