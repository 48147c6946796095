// The bridge by which the lower layers reach the ads manager: its answers with no manager installed,
// and its forwarding once one is.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/AdsBridge.h"
#include "core/AdsInterop.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"

using KIV::ADS::AdsBridge;
using KIV::ADS::AdTypeFlags;
using KIV::ADS::BannerPosition;
using KIV::ADS::Core::AdsInterop;

namespace {

// Checks AdsBridge in its two states: with nothing installed it answers from the shared AdsInterop
// state, and once a set of functions is installed it passes calls on to them. The fake functions
// append to this list, so what arrived and in which order can be compared in one go. Bridge and
// shared state are reached through static calls, so the fixture empties the list and uninstalls
// before each test, while its event handler collects the fullscreen reports.
std::vector<std::string> g_calls;

class AdsBridgeTest : public ::testing::Test {
  protected:
    engine::TestWorld world;
    std::vector<bool> fullscreenReports;
    void SetUp() override {
        g_calls.clear();
        // Installed functions would carry over into the next test, so both SetUp and TearDown take
        // them out.
        AdsBridge::Uninstall();
        AdsInterop::OnFullscreenAdVisibilityChanged +=
            KIV::Handler<void(bool)>(this, [this](bool v) { fullscreenReports.push_back(v); });
    }
    void TearDown() override { AdsBridge::Uninstall(); }
};

TEST_F(AdsBridgeTest, WithoutManagerIsAdsEnabledIsTheSharedStateAnswer) {
    ASSERT_FALSE(AdsBridge::installed());
    AdsInterop::InitAndGetAd(AdTypeFlags::Small | AdTypeFlags::Interstitial);
    EXPECT_EQ(AdsBridge::IsAdsEnabled(), AdsInterop::AllowAdditionalAd());
    EXPECT_TRUE(AdsBridge::IsAdsEnabled()) << "Android by default, types enabled";
    AdsInterop::SetEnabledAds(AdTypeFlags::None);
    EXPECT_FALSE(AdsBridge::IsAdsEnabled());
}

TEST_F(AdsBridgeTest, WithoutManagerShowInterstitialReportsClosedAtTheNextFrame) {
    AdsInterop::SetIsFullscreenAdVisible(true);
    // Setting the flag has itself raised a report of true; clearing leaves just what
    // ShowInterstitial causes.
    fullscreenReports.clear();
    AdsBridge::ShowInterstitial();
    EXPECT_TRUE(fullscreenReports.empty()) << "never inside the call";
    world.Step(2);
    EXPECT_EQ(fullscreenReports, std::vector<bool>{false});
    EXPECT_FALSE(AdsInterop::isFullscreenAdVisible());
}

TEST_F(AdsBridgeTest, WithoutManagerBannerCommandsDoNothing) {
    AdsBridge::SetBannerPosition(BannerPosition::BottomLeft);
    AdsBridge::ShowSmallBanner();
    AdsBridge::ShowSmallBanner(BannerPosition::TopLeft);
    AdsBridge::HideSmallBanner();
    AdsBridge::RefreshSmallBannerForCurrentScene();
    world.Step(2);
    EXPECT_EQ(world.errorCount(), 0u);
    EXPECT_TRUE(fullscreenReports.empty());
}

TEST_F(AdsBridgeTest, InstalledFunctionsReceiveTheCallsAndAFailureIsLoggedNotThrown) {
    AdsBridge::Functions f;
    f.isAdsEnabled = [] { return false; };
    f.setBannerPosition = [](BannerPosition p) { g_calls.push_back("pos " + KIV::Enum::Name(p)); };
    f.showSmallBanner = [] { g_calls.push_back("show"); };
    // Throws in place of recording, so the hide call leaves no entry in the list and shows up in
    // the log.
    f.hideSmallBanner = [] { throw std::runtime_error("banner view gone"); };
    f.refreshSmallBannerForCurrentScene = [] { g_calls.push_back("refresh"); };
    f.showInterstitial = [] { g_calls.push_back("interstitial"); };
    AdsBridge::Install(f);
    // With Small enabled the shared state would answer true, so the false below has to come from
    // the installed function.
    AdsInterop::InitAndGetAd(AdTypeFlags::Small);

    EXPECT_FALSE(AdsBridge::IsAdsEnabled()) << "the manager's answer, not the shared state's";
    AdsBridge::SetBannerPosition(BannerPosition::BottomLeft);
    AdsBridge::ShowSmallBanner(BannerPosition::TopRight);  // no own function: position, then show
    AdsBridge::RefreshSmallBannerForCurrentScene();
    EXPECT_NO_THROW(AdsBridge::HideSmallBanner());
    AdsBridge::ShowInterstitial();
    world.Step(2);

    // The interstitial entry follows the throwing hide call: one failed function does not stop the
    // later ones.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pos BottomLeft", "pos TopRight", "show", "refresh",
                                                 "interstitial"}));
    EXPECT_TRUE(world.log().Contains("banner view gone"));
    EXPECT_TRUE(fullscreenReports.empty()) << "the manager reports the fullscreen flag itself";
}

}  // namespace
