// The interstitial scene offer by the scene being left, and the whole road through the scene loader:
// the banner over real transitions and the transition waiting for the interstitial to close.

#include "core/AdsBridge.h"
#include "core/SceneLoaderBase.h"
#include "core/ServiceFade.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/SceneLoader.h"
#include "services/ads/InterstitialAdsOffer.h"
#include "tests/services/AdsTestFixture.h"

using namespace kiv_ads_test;
using KIV::SceneManagement::InterstitialAdsOffer;
using KIV::SceneManagement::OfferReply;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

class InterstitialOfferTest : public AdsFixture {};

TEST_F(InterstitialOfferTest, AnswersByTheSceneBeingLeft) {
    struct Case {
        const char* leaving;
        bool mayShow;
    };
    const std::vector<Case> cases = {
        {"MainMenu", false},        {"RateMeSceneCurrent", false}, {"HomeADSBox", false},
        {"IWantToBecomeAStarCutScene", false}, {"InitScene", false}, {"None", false},
        {"LetsMakeAVideoCutScene", true}, {"RecipeSelection", true}, {"CookingJam", true},
        {"YouTubeMainPage", true},  {"mainmenu", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        Fresh();
        CreateReady();
        InterstitialAdsOffer offer;
        EXPECT_EQ(offer.CanBeShown(c.leaving), c.mayShow);
        OfferReply reply = offer.TryShow(c.leaving, "MainMenu");
        EXPECT_EQ(reply, c.mayShow ? OfferReply::ShowWithAds : OfferReply::Skipped);
        EXPECT_EQ(AdsInterop::isFullscreenAdVisible(), c.mayShow);
        EXPECT_EQ(Count("InterstitialShown"), c.mayShow ? 1 : 0);
    }
}

TEST_F(InterstitialOfferTest, SkipsWithoutAnAdAndWaitsForOneAlreadyOnScreen) {
    InterstitialAdsOffer offer;
    EXPECT_FALSE(offer.IsEmpty());
    EXPECT_TRUE(offer.IsValid());
    EXPECT_EQ(offer.priority(), -300);
    EXPECT_EQ(offer.OfferScene(), "");
    EXPECT_EQ(offer.ScenesList().size(), 5u);

    // No manager yet (the first 5 s after start): skipped, and no closed event follows.
    EXPECT_EQ(offer.TryShow("RecipeSelection", "CookingJam"), OfferReply::Skipped);
    world->Step(2);
    EXPECT_EQ(Count("InterstitialClosed"), 0);

    CreateNotReady();
    EXPECT_EQ(offer.TryShow("RecipeSelection", "CookingJam"), OfferReply::Skipped);

    AdsInterop::SetIsFullscreenAdVisible(true);
    EXPECT_EQ(offer.TryShow("RecipeSelection", "CookingJam"), OfferReply::ShowWithAds);
}

TEST_F(InterstitialOfferTest, TheRegistryFindsItAtTheLowestPriority) {
    auto found = SceneLoaderBase::FindOffer<InterstitialAdsOffer>();
    ASSERT_TRUE(found);
    int lowest = 0;
    for (auto& o : SceneLoaderBase::offers()) lowest = std::min(lowest, o->priority());
    EXPECT_EQ(lowest, -300);
}

// The whole road through the scene loader, in a build of a few game scenes.
class AdsRoadTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.assetRoots.push_back(std::string(KIV_TEST_FIXTURE_DIR) + "/services/ads");
        o.assetRoots.push_back(KIV_TEST_ASSET_DIR);
        return o;
    }
    void SetUp() override {
        outside::Settings::Patch("ads", {{"init_delay_s", 0.1},
                                         {"interstitial_interval_s", 0},
                                         {"interstitial", {{"load_delay_s", 0.5}, {"show_s", 2}}},
                                         {"banner", {{"load_delay_s", 0.5}}}});
        outside::ads::MediationSettings::SetDebugMode(true);  // the ADS channel follows it
    }
    static std::string Active() { return SceneLoaderBase::GetCurrentSceneName(); }
    // No transition runs and the fade has lifted.
    static bool Idle() {
        return !SceneLoaderBase::IsLoadingLevel() && !KIV::ServiceFade::fadeRunning() &&
               KIV::ServiceFade::alpha() < 0.01f;
    }
    static bool BannerOn() {
        auto v = AdsManager::bannerView();
        return v && v->isActive() && AdsManager::GetBannerVisible();
    }
    void Switch(engine::TestWorld& world, const char* scene) {
        SceneLoaderBase::SwitchToScene(scene);
        ASSERT_TRUE(world.WaitUntil([] { return !Idle(); }, 1));
        ASSERT_TRUE(world.WaitUntil(Idle, 10));
        ASSERT_EQ(Active(), scene);
    }
};

TEST_F(AdsRoadTest, BannerAndInterstitialsOverRealTransitions) {
    engine::TestWorld world(Options());
    SetUp();
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "MainMenu" && Idle(); }, 5));
    EXPECT_FALSE(AdsManager::current()) << "created 5 s after start";
    EXPECT_FALSE(BannerOn());
    ASSERT_TRUE(world.WaitUntil([] { return static_cast<bool>(AdsManager::current()); }, 6));
    EXPECT_TRUE(BannerOn()) << "asked for before the view existed";
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomLeft);
    world.StepSeconds(1);  // the interstitial loads

    // Leaving the main menu shows no interstitial; the banner follows the next scene's rule.
    int shown = 0;
    AdsManager::OnInterstitialShown += Action(this, [&shown] { ++shown; });
    Switch(world, "RecipeSelection");
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomCenter);

    // Leaving the kitchen shows one, and the transition waits until it has closed.
    SceneLoaderBase::SwitchToScene("YouTubeMainPage");
    ASSERT_TRUE(world.WaitUntil([] { return AdsInterop::isFullscreenAdVisible(); }, 2));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(BannerOn());
    world.StepSeconds(1);
    EXPECT_EQ(Active(), "RecipeSelection") << "held while the ad is up";
    ASSERT_TRUE(world.WaitUntil(Idle, 5));
    EXPECT_EQ(Active(), "YouTubeMainPage");
    EXPECT_FALSE(BannerOn()) << "no banner on the channel's main page";

    // A request made while the screen is still dark takes effect when it lifts, for that scene only.
    world.StepSeconds(1);
    SceneLoaderBase::SwitchToScene("CookingJam");
    ASSERT_TRUE(world.WaitUntil([] { return engine::SceneManager::GetActiveScene().name() == "CookingJam"; }, 6));
    ASSERT_FALSE(Idle());
    KIV::ADS::AdsBridge::ShowSmallBanner(BannerPosition::TopLeft);
    EXPECT_FALSE(BannerOn());
    ASSERT_TRUE(world.WaitUntil(Idle, 5));
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::TopLeft);

    // A scene whose data holds the SDK's own banner keeps the game's banner off.
    world.StepSeconds(1);
    Switch(world, "NewAdsDemo");
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(world.log().Contains("Banner not visible: banner component of the ads SDK found in scene"));
}

TEST_F(AdsRoadTest, TheGameplaySceneSwitchReachesTheAdsThroughTheBridge) {
    engine::TestWorld world(Options());
    SetUp();
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_TRUE(world.WaitUntil([] { return static_cast<bool>(AdsManager::current()); }, 8));
    world.StepSeconds(1);
    Switch(world, "RecipeSelection");
    ASSERT_TRUE(BannerOn());

    // The kitchen's override just before the jam: the position is forced, and ends with the fade-out.
    KIV::SceneLoader::OverrideBannerSettings(std::nullopt, BannerPosition::TopRight);
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::TopRight);
    EXPECT_TRUE(BannerOn()) << "no visibility given: untouched";
    KIV::SceneLoader::OverrideBannerSettings(false, BannerPosition::TopRight);
    EXPECT_FALSE(BannerOn());
    Switch(world, "CookingJam");
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(AdsManager::GetAdPos(), BannerPosition::BottomLeft) << "the jam scene's own position";
    ASSERT_TRUE(world.WaitUntil([] { return !AdsInterop::isFullscreenAdVisible(); }, 5));

    // The fade-only transition with its advert step: the interstitial shows, and a report of false follows.
    world.StepSeconds(1);
    std::vector<bool> reports;
    AdsInterop::OnFullscreenAdVisibilityChanged += KIV::Handler<void(bool)>(this, [&reports](bool v) { reports.push_back(v); });
    bool obscured = false;
    KIV::SceneLoader::SimulateTransition(Action(this, [&obscured] { obscured = true; }), true, 0.2f);
    ASSERT_TRUE(world.WaitUntil([] { return AdsInterop::isFullscreenAdVisible(); }, 3));
    ASSERT_TRUE(world.WaitUntil([&reports] { return !reports.empty() && !reports.back(); }, 6));
    ASSERT_TRUE(world.WaitUntil(Idle, 5));
    EXPECT_EQ(Active(), "CookingJam");
    EXPECT_TRUE(obscured);
    EXPECT_TRUE(BannerOn()) << "the banner comes back after the fade";
}

}  // namespace
