#pragma once
// A world with quick, known ad timings and the ADS channel on, for the ads library's tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AdsInterop.h"
#include "core/KIVDebugExtensions.h"
#include "engine/testing/TestWorld.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Settings.h"
#include "services/ads/AdsManager.h"

namespace kiv_ads_test {

using KIV::Action;
using KIV::ADS::AdKind;
using KIV::ADS::AdsManager;
using KIV::ADS::AdTypeFlags;
using KIV::ADS::BannerPosition;
using KIV::ADS::Core::AdsInterop;

class AdsFixture : public ::testing::Test {
  protected:
    std::optional<engine::TestWorld> world;
    std::vector<std::string> events;

    void SetUp() override { Fresh(); }

    // A new world (also for each case of a table), with the quick timings and the listeners.
    void Fresh() {
        events.clear();
        world.reset();
        world.emplace();
        outside::Settings::Patch("ads", {{"init_delay_s", 0.1},
                                         {"interstitial_interval_s", 0},
                                         {"close_after_s", 0.5},
                                         {"interstitial", {{"load_delay_s", 0.5}, {"show_s", 2}}},
                                         {"rewarded", {{"load_delay_s", 0.5}, {"show_s", 3}}},
                                         {"banner", {{"load_delay_s", 0.5}}}});
        KIV::KIVDebugExtensions::SetEnabled(KIV::KIVDebug::ADS, true);
        Listen();
    }

    void Listen() {
        AdsManager::OnInterstitialShown += Action(this, [this] { events.push_back("InterstitialShown"); });
        AdsManager::OnInterstitialClosed += Action(this, [this] { events.push_back("InterstitialClosed"); });
        AdsManager::OnRewardedShown += Action(this, [this] { events.push_back("RewardedShown"); });
        AdsManager::OnRewardedComplete += Action(this, [this] { events.push_back("RewardedComplete"); });
        AdsManager::OnRewardedClosed += Action(this, [this] { events.push_back("RewardedClosed"); });
        AdsManager::OnBannerShown += Action(this, [this] { events.push_back("BannerShown"); });
        AdsManager::OnBannerHidden += Action(this, [this] { events.push_back("BannerHidden"); });
        AdsInterop::OnFullscreenAdVisibilityChanged += KIV::Handler<void(bool)>(
            this, [this](bool v) { events.push_back(v ? "Fullscreen:true" : "Fullscreen:false"); });
    }

    // Creates the manager and waits until every format is loaded.
    void CreateReady() {
        AdsManager::CreateManager();
        world->StepSeconds(1.0);
        events.clear();
    }
    // Creates the manager and waits for its initialisation only: nothing is loaded yet.
    void CreateNotReady() {
        AdsManager::CreateManager();
        world->StepSeconds(0.2);
        events.clear();
    }

    // The events whose names do not contain the text.
    std::vector<std::string> Without(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.find(text) == std::string::npos) out.push_back(e);
        return out;
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name;
        return n;
    }
};

}  // namespace kiv_ads_test
