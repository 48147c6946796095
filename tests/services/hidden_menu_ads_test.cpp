/*
 * Exercises the hidden menu's ads page: its status lines, its banner and debug controls, and what
 * it changes on opening and puts back on closing. The fixture brings the ads up and sets an
 * interstitial interval, Open builds the page on a new view and content, and the tests then act
 * through the page, AdsManager or the SDK's events before reading the texts. The page instance,
 * the interval and the one-time handlers are static, so TearDown closes the page after each test.
 * The interval has to be set before Open, because an open page holds it at 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/UiFinders.h"
#include "AdsTestFixture.h"
#include "core/CanvasConstructor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "services/ads/HiddenMenuAdsExtension.h"

using KIV::CanvasConstructor;
using KIV::ADS::AdKind;
using KIV::ADS::AdsManager;
using KIV::ADS::BannerPosition;
using KIV::ADS::HiddenMenuAdsExtension;
using outside::ads::AdError;
using outside::ads::AdMetaData;
using outside::ads::MediationSdk;
using outside::ads::MediationSettings;

namespace {

using uifind::ButtonLabelled;

class AdsPageTest : public kiv_ads_test::AdsFixture {
  protected:
    // Filled in by Open and not owned here. A second Open overwrites both pointers.
    engine::RectTransform* view = nullptr;
    engine::RectTransform* content = nullptr;

    void SetUp() override {
        AdsFixture::SetUp();
        CreateReady();
        // Any value other than 0 would do: it lets a restored interval be told from the 0 that an
        // open page sets.
        MediationSettings::SetInterstitialInterval(7);
    }
    void TearDown() override {
        // Also runs after tests that have closed the page themselves or never opened it, so
        // closing has to be harmless when there is no page.
        HiddenMenuAdsExtension::OnClosedMenu();
        world->StepSeconds(0.1);
    }
    // The reference is good only until the page closes; a test that closes it must not use the
    // result afterwards.
    HiddenMenuAdsExtension& Open() {
        CanvasConstructor::AddObject("view", nullptr, view);
        CanvasConstructor::AddObject("content", view, content);
        HiddenMenuAdsExtension::OnCreateMenu(content, 0);
        return *HiddenMenuAdsExtension::instance;
    }
    // Reads through the static instance, so a page must be open.
    static std::string Status(AdKind k) {
        return HiddenMenuAdsExtension::instance->format(k).adStatus->text();
    }
};

TEST_F(AdsPageTest, StatusLinesFollowTheAdEvents) {
    auto& page = Open();
    EXPECT_EQ(page.format(AdKind::Interstitial).adReadyInfo->text(), "Ready");
    EXPECT_EQ(page.format(AdKind::Interstitial).lastAdNetwork->text(), "Last Interstitial information not found");
    // With the saved 7 still in force, the page's own button could be held back by the delay
    // between interstitials.
    EXPECT_EQ(MediationSettings::interstitialInterval(), 0);

    page.OnInterstitialButton();
    world->StepSeconds(0.2);
    EXPECT_EQ(Status(AdKind::Interstitial), "Visible");
    // Long enough for the ad to run out and close by itself; the 0.2 s before it only let it
    // appear.
    world->StepSeconds(2.5);
    EXPECT_EQ(Status(AdKind::Interstitial), "Completed");
    // The one-time handler refreshed the last-network line and took itself out.
    EXPECT_EQ(page.format(AdKind::Interstitial).lastAdNetwork->text().rfind("Last Interstitial: ", 0), 0u);
    EXPECT_EQ(HiddenMenuAdsExtension::pendingInterstitialHandlers(), 0u);
}

TEST_F(AdsPageTest, RewardedWatchedToTheEndIsReceivedClosedEarlyFails) {
    Open();
    AdsManager::ShowRewardedVideoAd();
    world->StepSeconds(0.2);
    EXPECT_EQ(Status(AdKind::Rewarded), "Visible");
    world->StepSeconds(3.5);
    EXPECT_EQ(Status(AdKind::Rewarded), "Reward received");

    world->StepSeconds(1.0);  // loaded again
    AdsManager::ShowRewardedVideoAd();
    // Stops well short of the roughly 3.5 s that the first ad was given to finish, so the close
    // below comes before the reward.
    world->StepSeconds(0.6);
    EXPECT_EQ(Status(AdKind::Rewarded), "Visible");
    MediationSdk::CloseFullscreen();
    world->StepSeconds(0.2);
    EXPECT_EQ(Status(AdKind::Rewarded), "Reward failed");
}

TEST_F(AdsPageTest, BannerSideAndAlignmentMoveTheBannerAndTheMenuArea) {
    // Set before the page is built, because the page takes its toggle and the menu's area from the
    // current position.
    AdsManager::SetBannerPosition(BannerPosition::TopRight);
    auto& page = Open();
    EXPECT_FLOAT_EQ(view->anchorMin().y, 0.0f);
    // The menu gives up the 17% of the height next to the banner: 0 to 0.83 with the banner on
    // top, 0.17 to 1 with it at the bottom.
    EXPECT_FLOAT_EQ(view->anchorMax().y, 0.83f);
    EXPECT_FALSE(page.bannerDownToggle->isOn());

    page.OnBannerAlign(1);  // "Ad Center" with the side toggle off
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::TopCenter);

    // Moved through the manager to the right-hand side, so that the toggle below can be seen to
    // change only top to bottom and keep the horizontal alignment.
    AdsManager::SetBannerPosition(BannerPosition::TopRight);
    page.bannerDownToggle->SetIsOn(true);
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomRight);
    EXPECT_FLOAT_EQ(view->anchorMin().y, 0.17f);
    EXPECT_FLOAT_EQ(view->anchorMax().y, 1.0f);
    // Alignment 0 is left. The side comes from the toggle, which is still on, hence BottomLeft;
    // switching it off then gives TopLeft.
    page.OnBannerAlign(0);
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomLeft);
    page.bannerDownToggle->SetIsOn(false);
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::TopLeft);
}

TEST_F(AdsPageTest, CloseRestoresAndRestartsTheIntervalAndReturnsTheBannerRulesLater) {
    Open();
    EXPECT_EQ(MediationSettings::interstitialInterval(), 0);
    AdsManager::HideSmallBanner();
    // Forgets what was logged before, so the error count at the end covers only the close and what
    // follows it.
    world->log().Clear();
    HiddenMenuAdsExtension::OnClosedMenu();
    EXPECT_EQ(HiddenMenuAdsExtension::instance, nullptr);
    EXPECT_EQ(MediationSettings::interstitialInterval(), 7);
    // The banner rules return some time after the close and not within it, so the test has to run
    // past that delay to catch an error there.
    world->StepSeconds(1.2);  // the scene's banner rules come back without an error
    EXPECT_EQ(world->errorCount(), 0u);
}

TEST_F(AdsPageTest, ControlsDestroyedWithoutCloseCloseThePage) {
    Open();
    // Destroys the menu's objects without telling the page. It has to notice by itself within the
    // next frame, or the interval would stay at 0.
    engine::Destroy(view->gameObject());
    world->Step();
    EXPECT_EQ(HiddenMenuAdsExtension::instance, nullptr);
    EXPECT_EQ(MediationSettings::interstitialInterval(), 7);
}

TEST_F(AdsPageTest, APageBuiltWhileOneIsOpenClosesItFirst) {
    Open();
    // A weak pointer, so the test does not keep the first page alive; it expires only if no
    // handler or static still holds that page.
    std::weak_ptr<HiddenMenuAdsExtension> first = HiddenMenuAdsExtension::instance;
    Open();
    EXPECT_TRUE(first.expired());
    HiddenMenuAdsExtension::OnClosedMenu();
    // The second page saves the interval it finds. Had the first not been closed before that, the
    // saved value would be 0 and the 7 would be lost.
    EXPECT_EQ(MediationSettings::interstitialInterval(), 7);  // not the 0 the first page set
}

// Closes the page while its interstitial is still showing. The handler waiting for that ad stays
// registered, so it must cope with a page that is gone and still remove itself when the ad closes.
TEST_F(AdsPageTest, TheOneTimeHandlerOutlivesThePageHarmlessly) {
    auto& page = Open();
    page.OnInterstitialButton();
    world->StepSeconds(0.2);
    HiddenMenuAdsExtension::OnClosedMenu();
    world->Step();
    EXPECT_EQ(HiddenMenuAdsExtension::pendingInterstitialHandlers(), 1u);
    world->StepSeconds(2.5);  // the ad closes after the page is gone
    EXPECT_EQ(Count("InterstitialClosed"), 1);
    EXPECT_EQ(HiddenMenuAdsExtension::pendingInterstitialHandlers(), 0u);
}

// No page is open here, which is why the line shows the interval as 7; an open page would make it
// 0.
TEST_F(AdsPageTest, BuildInformationLine) {
    MediationSettings::SetBannerRefreshInterval(30);
    std::string text;
    HiddenMenuAdsExtension::AddAdsInfo(text);
    EXPECT_EQ(text, std::string(MediationSdk::shortName()) + ": <b>" + MediationSdk::version() + "</b>|Audience:<b>" +
                        outside::ads::AudienceName(MediationSettings::taggedAudience()) +
                        "</b>|Inter delay:<b>7</b>|Banner refresh:<b>30</b>|Consent:<b>" +
                        outside::ads::ConsentStatusName(MediationSettings::userConsent()) + "</b>\n");
}

TEST_F(AdsPageTest, StatusLinesFollowTheSdkEvents) {
    auto& page = Open();
    auto& m = *page.adManager;
    // The ad view of the current banner size, which hides the fixture's member of the same name.
    // The banner events are raised on it and not on the manager.
    auto view = m.GetAdView(static_cast<outside::ads::AdSize>(AdsManager::GetAdSize()));
    ASSERT_TRUE(view);
    AdMetaData meta;
    meta.network = "StandInNetwork";
    meta.creativeId = "c7";
    struct Case {
        const char* event;
        // Captures by reference, so the manager, the ad view and the metadata must outlive the
        // cases.
        std::function<void()> raise;
        AdKind kind;
        bool readyLine;  // else the status line
        std::string want;
    };
    const std::string noFill = std::string("Failed: ") + outside::ads::AdErrorMessage(AdError::NoFill);
    // The order matters: each "loaded" follows the failure of the same kind, so "Ready" has to
    // replace an error text and cannot be left over from set-up. The impression comes last and
    // supplies the network line checked after the loop.
    std::vector<Case> cases = {
        {"interstitial show failed", [&] { m.OnInterstitialAdFailedToShow.Invoke("busy"); }, AdKind::Interstitial, false,
         "Show failed: busy"},
        {"interstitial clicked", [&] { m.OnInterstitialAdClicked.Invoke(); }, AdKind::Interstitial, false, "Clicked"},
        {"interstitial load failed", [&] { m.OnInterstitialAdFailedToLoad.Invoke(AdError::NoFill); }, AdKind::Interstitial,
         true, noFill},
        {"interstitial loaded", [&] { m.OnInterstitialAdLoaded.Invoke(); }, AdKind::Interstitial, true, "Ready"},
        {"rewarded show failed", [&] { m.OnRewardedAdFailedToShow.Invoke("gone"); }, AdKind::Rewarded, false,
         "Show failed: gone"},
        {"rewarded clicked", [&] { m.OnRewardedAdClicked.Invoke(); }, AdKind::Rewarded, false, "Clicked"},
        {"rewarded load failed", [&] { m.OnRewardedAdFailedToLoad.Invoke(AdError::NoFill); }, AdKind::Rewarded, true,
         noFill},
        {"banner failed", [&] { view->OnFailed.Invoke(*view, AdError::NoFill); }, AdKind::Banner, true, noFill},
        {"banner loaded", [&] { view->OnLoaded.Invoke(*view); }, AdKind::Banner, true, "Ready"},
        {"banner impression", [&] { view->OnImpression.Invoke(*view, meta); }, AdKind::Banner, false, "Visible"},
    };
    for (const auto& c : cases) {
        c.raise();
        auto& f = page.format(c.kind);
        EXPECT_EQ((c.readyLine ? f.adReadyInfo : f.adStatus)->text(), c.want) << c.event;
    }
    // Put together from the impression's metadata as the network followed by the creative id in
    // brackets.
    EXPECT_EQ(page.format(AdKind::Banner).lastAdNetwork->text(), "Last Banner: StandInNetwork(c7)");

    // Once the page is closed the same events change nothing and raise no error.
    HiddenMenuAdsExtension::OnClosedMenu();
    m.OnInterstitialAdClicked.Invoke();
    view->OnLoaded.Invoke(*view);
    EXPECT_EQ(world->errorCount(), 0u);
}

TEST_F(AdsPageTest, BannerToggleShowsAndHidesOnlyOnAChange) {
    AdsManager::ShowSmallBanner();
    world->StepSeconds(0.2);
    ASSERT_TRUE(AdsManager::GetBannerVisible());
    // Drops the events of the first show, so the counts below start from zero.
    events.clear();
    auto& page = Open();
    page.OnBannerToggle(true);  // already visible: nothing to do
    world->StepSeconds(0.2);
    EXPECT_EQ(Count("BannerShown"), 0);
    EXPECT_TRUE(AdsManager::GetBannerVisible());

    page.OnBannerToggle(false);
    world->StepSeconds(0.2);
    EXPECT_FALSE(AdsManager::GetBannerVisible());
    EXPECT_EQ(Count("BannerHidden"), 1);
    EXPECT_EQ(Status(AdKind::Banner), "Completed");
    // Off while already hidden: the count must stay at 1, as a repeated value does not reach the
    // banner.
    page.OnBannerToggle(false);
    world->StepSeconds(0.2);
    EXPECT_EQ(Count("BannerHidden"), 1);
    page.OnBannerToggle(true);
    world->StepSeconds(0.2);
    EXPECT_TRUE(AdsManager::GetBannerVisible());
    EXPECT_EQ(Status(AdKind::Banner), "Visible");
}

TEST_F(AdsPageTest, DebugToggleSwitchesTheSdkAndTheAdsChannel) {
    engine::RectTransform* row = nullptr;
    CanvasConstructor::AddObject("row", nullptr, row);
    HiddenMenuAdsExtension::AddDebugModeToggle(row);
    engine::Toggle* toggle = row->GetComponentInChildren<engine::Toggle>();
    ASSERT_TRUE(toggle);
    // Ends with a second switch to on, so the toggle is seen to work in both directions and again
    // after being off.
    for (bool on : {true, false, true}) {
        toggle->SetIsOn(on);
        EXPECT_EQ(outside::ads::MediationSettings::debugMode(), on);
        EXPECT_EQ(KIV::KIVDebugExtensions::IsEnabled(KIV::KIVDebug::ADS), on);
    }
    // The debug mode is a static setting and would otherwise stay on for later tests.
    outside::ads::MediationSettings::SetDebugMode(false);
}

TEST_F(AdsPageTest, DebuggerButtonsOpenEachManagersDebuggerAndValidateChecksTheIntegration) {
    auto ids = MediationSdk::preset().managerIds;
    ASSERT_FALSE(ids.empty());
    Open();
    // Opening the page may itself leave records, and the totals below have to count only the
    // button presses.
    outside::Recorder::Clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        engine::Button* b = ButtonLabelled("Open Debugger " + std::to_string(i));
        ASSERT_TRUE(b) << i;
        b->onClick.Invoke();
        // Button i has to open the debugger of the i-th manager in the preset's order; the total
        // after the loop shows that each press opened just one.
        EXPECT_EQ(outside::Recorder::Last("ads", "Manager.TryOpenDebugger").data["manager"], ids[i]);
    }
    EXPECT_EQ(outside::Recorder::Count("ads", "Manager.TryOpenDebugger"), ids.size());
    ButtonLabelled("ValidateAd")->onClick.Invoke();
    EXPECT_EQ(outside::Recorder::Count("ads", "ValidateIntegration"), 1u);
}

}  // namespace
