// A tester's road through the ads, from the start of the game: the last page
// promotes the publisher's best app a few seconds in, six taps on the menu's
// title and the code open the hidden menu, its "Interstitial" shows an ad that
// closes by itself, and Close brings the menu back with its banner rules.

#include <gtest/gtest.h>

#include <string>

#include "tests/core/UiFinders.h"
#include "tests/e2e/Road.h"
#include "core/HiddenInformation.h"
#include "core/KIVSettings.h"
#include "core/SceneLoaderBase.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "outside/ads/MediationSdk.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/net/Http.h"
#include "services/ads/AdsManager.h"
#include "services/ads/HiddenMenuAdsExtension.h"
#include "tests/outside/common/real_time_wait.h"

using KIV::HiddenInformation;
using KIV::ADS::AdsManager;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

using road::Settled;
using uifind::ButtonLabelled;

// Taps the midpoint of two opposite corners: (100, 40) and (300, 100) give (200, 70). The corners
// are used as screen coordinates without a camera, and the object must carry a RectTransform,
// because the cast is not checked.
void TapCentre(engine::TestWorld& world, engine::GameObject* go) {
    engine::Vector3 corners[4];
    dynamic_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
    world.TapScreen({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    world.Step(2);
}

// The link sits behind 200,000 blanks and before 30,000 more, so the lookup has to find it deep
// inside a large page.
std::string AccountPage() {
    return std::string(200000, ' ') + "<a href=\"/store/apps/details?id=com.kiv.soup\">" + std::string(30000, ' ');
}

// The first image is a decoy: the checks below expect the icon to be the second one, and the
// picture to be the srcset address without its "2x".
std::string AppPage() {
    return "<html><img src=\"https://img.example.org/small=w64\"><img src=\"https://img.example.org/icon=w240-h480\">"
           "<h1 itemprop=\"name\"><span>Wumpi Soup</span></h1>"
           "<a href=\"/store/apps/dev?id=kiv-games\">KIV</a>"
           "<div data-screenshot-item-index=\"0\"><img srcset=\"https://img.example.org/shot1 2x\"></div>"
           "<meta itemprop=\"description\" content=\"Cook soups with Wumpi.\">"
           "<div>>Current Version<</div><span>1.2</span></html>";
}

TEST(HiddenMenuAdsRoad, LastPageThenTheMenuShowsAnInterstitialAndCloseReturns) {
    engine::TestWorld world;
    auto transport = std::make_shared<outside::net::TableTransport>();
    // Set before the scene loads, so that the lookup during the run is answered from the table.
    // The entries are keyed by full address, query included.
    outside::net::Http::SetTransport(transport);
    const std::string host = KIV::KIVSettings::settings().android_store_web_host;
    outside::net::TableTransport::Entry account, app;
    account.body = AccountPage();
    app.body = AppPage();
    transport->Set(host + "/store/apps/dev?id=kiv-games&hl=en", account);
    transport->Set(host + "/store/apps/details?id=com.kiv.soup&hl=en", app);

    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(Settled(world, "MainMenu", 8.0));

    // The manager comes 5 s after start; the lookup follows it.
    world.StepSeconds(5.0);
    // The count is tested first, so Last is asked only once something is recorded; the headline
    // test then waits past content that was set earlier.
    ASSERT_TRUE(WaitRealTime(world, [] {
        return outside::Recorder::Count("ads", "Manager.SetLastPageAdContent") > 0 &&
               outside::Recorder::Last("ads", "Manager.SetLastPageAdContent").data["headline"] == "Wumpi Soup";
    }, 5.0)) << ::testing::PrintToString(transport->requested());
    auto record = outside::Recorder::Last("ads", "Manager.SetLastPageAdContent").data;
    EXPECT_EQ(record["adText"], "Cook soups with Wumpi.");
    // Searching backwards from position 0 matches only at the very start, so this is a prefix test
    // that leaves the referrer's value open.
    EXPECT_EQ(record["destinationURL"].get<std::string>().rfind(host + "/store/apps/details?id=com.kiv.soup&referrer=", 0), 0u);
    EXPECT_EQ(record["imageURL"], "https://img.example.org/shot1");
    EXPECT_EQ(record["iconURL"], "https://img.example.org/icon=w240-h480");

    // Read before the hidden menu opens, because that menu sets the interval to 0 and Close has to
    // bring this value back.
    const int interval = outside::ads::MediationSettings::interstitialInterval();
    world.StepSeconds(3.0);  // the banner loads
    const bool bannerInMenu = AdsManager::GetBannerVisible();
    EXPECT_TRUE(bannerInMenu) << "the menu's banner rule";

    // Six quick taps on the title, then the code.
    engine::GameObject* title = uifind::Named("Title");
    ASSERT_TRUE(title);
    // Each tap steps two frames, so the six taps are twelve frames apart in all, without further
    // waiting.
    for (int i = 0; i < 6; ++i) TapCentre(world, title);
    ASSERT_TRUE(world.WaitUntil([] { return HiddenInformation::accessWindow != nullptr; }, 2.0));
    world.Step(2);
    HiddenInformation::accessWindow->passwordInput->SetText(KIV::KIVSettings::settings().hidden_menu_access_code);
    TapCentre(world, ButtonLabelled("Enter")->gameObject());
    ASSERT_TRUE(world.WaitUntil([] { return KIV::ADS::HiddenMenuAdsExtension::instance != nullptr; }, 2.0));
    world.Step(8);
    EXPECT_EQ(outside::ads::MediationSettings::interstitialInterval(), 0);

    engine::Button* interstitial = ButtonLabelled("Interstitial");
    ASSERT_TRUE(interstitial);
    // The reference holds only while the page lives; Close ends it, so the last use of it comes
    // before that tap.
    auto& page = *KIV::ADS::HiddenMenuAdsExtension::instance;
    ASSERT_TRUE(world.WaitUntil([&] { return page.format(KIV::ADS::AdKind::Interstitial).adReadyInfo->text() == "Ready"; }, 10.0));
    TapCentre(world, interstitial->gameObject());
    // The ad has to be seen open first. Without this wait, the next one would pass at once if no
    // ad had appeared.
    ASSERT_TRUE(world.WaitUntil([] { return outside::ads::MediationSdk::fullscreenVisible(); }, 2.0));
    ASSERT_TRUE(world.WaitUntil([] { return !outside::ads::MediationSdk::fullscreenVisible(); }, 15.0));
    world.Step(2);
    EXPECT_EQ(page.format(KIV::ADS::AdKind::Interstitial).adStatus->text(), "Completed");

    TapCentre(world, ButtonLabelled("Close")->gameObject());
    ASSERT_TRUE(Settled(world, "MainMenu", 8.0));
    EXPECT_EQ(KIV::ADS::HiddenMenuAdsExtension::instance, nullptr);
    EXPECT_EQ(outside::ads::MediationSettings::interstitialInterval(), interval);
    world.StepSeconds(1.5);  // the banner rules come back a second after the close
    // Compared with the value taken before the hidden menu opened, as the visit must leave the
    // banner as it was.
    EXPECT_EQ(AdsManager::GetBannerVisible(), bannerInMenu);
    EXPECT_EQ(world.errorCount(), 0u) << ::testing::PrintToString(world.errors());
    // The transport is set through a static call and would outlast this test, so the table is
    // taken out again.
    outside::net::Http::SetTransport(nullptr);
}

}  // namespace
