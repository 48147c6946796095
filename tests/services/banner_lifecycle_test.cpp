// The banner over scene changes: the scene rules, forces before and during the fade, overlays and
// fullscreen ads above the banner, the SDK's own banner component, and the replacement of life cycles.

#include <functional>
#include <stdexcept>

#include "core/OrderedViewsManager.h"
#include "core/ServiceFade.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "outside/ads/BannerAdComponent.h"
#include "services/ads/BaseBannerLifecycle.h"
#include "services/ads/SmallBannerLifecycle.h"
#include "tests/services/AdsTestFixture.h"

using namespace kiv_ads_test;
using KIV::ServiceFade;
using KIV::ADS::BaseBannerLifecycle;
using KIV::ADS::SmallBannerLifecycle;
namespace sdk = outside::ads;

namespace {

// Moves the small banner through scene changes and checks whether it is on, where it sits and what
// the log says about it. A scene change has three steps: the screen darkens, the next scene
// becomes active, and the fade lifts, at which point the banner is decided again. Requests made
// through AdsManager act as forces on top of the scene's own rule until the next darkening.
// Overlays, fullscreen ads, the SDK's banner component, the platform and the enabled formats can
// each keep the banner off. Later tests replace the life cycle to check the takeover and its
// overridable parts.
struct Overlay : KIV::IOrderedView {
    void OnVisibilityChanged(bool) override {}
};

// The life cycle is registered after the base SetUp because that creates the world. A test that
// calls Fresh again has to repeat StaticAwake, as the new world starts over.
class BannerLifecycleTest : public AdsFixture {
  protected:
    void SetUp() override {
        AdsFixture::SetUp();
        SmallBannerLifecycle::StaticAwake();
    }
    // The screen darkens, the next scene becomes active, the fade lifts.
    void Darken() { ServiceFade::CallEventBeganToGetDark(); }
    // Reuses a scene that exists already, so a test can enter the same name twice. The ASSERT
    // leaves only this helper, not the calling test.
    void Enter(const std::string& scene) {
        engine::Scene s = engine::SceneManager::GetSceneByName(scene);
        if (!s.IsValid()) s = engine::SceneManager::CreateScene(scene);
        ASSERT_TRUE(engine::SceneManager::SetActiveScene(s));
    }
    void Lift() { ServiceFade::CallEventBecameFullyVisible(); }
    void ChangeScene(const std::string& scene) {
        Darken();
        Enter(scene);
        Lift();
    }
    // Asks for the view, its active state and the manager's own visible flag together, so a
    // disagreement between them counts as off. Before the manager is created there is no view, and
    // the answer is false.
    bool BannerOn() const {
        auto v = AdsManager::bannerView();
        return v && v->isActive() && AdsManager::GetBannerVisible();
    }
    BannerPosition ViewPosition() const { return AdsManager::GetAdPos(); }
};

TEST_F(BannerLifecycleTest, SceneRulesAfterTheFadeLifts) {
    CreateReady();
    struct Case {
        const char* scene;
        bool visible;
        BannerPosition position;
        const char* log;
    };
    // All rows run in one world, and their order is part of the expectation. A black-listed scene
    // does not move the banner, so YouTubeMainPage still reports the BottomLeft of CookingJam, and
    // RateMeSceneCurrent the BottomCenter of CookingCake. Moving a row can change the position
    // expected in the next.
    const std::vector<Case> cases = {
        {"RecipeSelection", true, BannerPosition::BottomCenter, "Banner can be visible with position BottomCenter"},
        {"MainMenu", true, BannerPosition::BottomLeft, "Banner can be visible with position BottomLeft"},
        {"CookingJam", true, BannerPosition::BottomLeft, "Banner can be visible with position BottomLeft"},
        {"YouTubeMainPage", false, BannerPosition::BottomLeft,
         "Banner not visible: Scene YouTubeMainPage in lifecycle black list"},
        {"CookingCake", true, BannerPosition::BottomCenter, "Banner can be visible with position BottomCenter"},
        {"RateMeSceneCurrent", false, BannerPosition::BottomCenter, "in lifecycle black list"},
        {"HomeADSBox", false, BannerPosition::BottomCenter, "in lifecycle black list"},
        {"InitScene", false, BannerPosition::BottomCenter, "Banner not visible: Scene InitScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The same log lines return from row to row, so without clearing, a row could pass on a
        // message of an earlier one.
        world->log().Clear();
        Darken();
        EXPECT_FALSE(BannerOn()) << "hidden while the screen is dark";
        EXPECT_TRUE(world->log().Contains("Banner Hidden on screen began to get dark"));
        Enter(c.scene);
        Lift();
        EXPECT_EQ(BannerOn(), c.visible);
        EXPECT_EQ(ViewPosition(), c.position);
        EXPECT_TRUE(world->log().Contains(c.log));
    }
}

TEST_F(BannerLifecycleTest, ForcesLastUntilTheNextFadeOut) {
    CreateReady();
    ChangeScene("RecipeSelection");
    ASSERT_TRUE(BannerOn());

    // Requests in the scene act at once.
    AdsManager::SetBannerPosition(BannerPosition::TopLeft);
    EXPECT_EQ(ViewPosition(), BannerPosition::TopLeft);
    AdsManager::HideSmallBanner();
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(world->log().Contains("Force hide banner until end of scene"));

    // Made just before a scene change, they do not carry into the next scene.
    AdsManager::SetBannerPosition(BannerPosition::BottomLeft);
    // The forced BottomLeft and the earlier hide are both dropped when the screen darkens, before
    // the new scene is decided; CookingCake then uses its own BottomCenter and shows the banner.
    ChangeScene("CookingCake");
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(ViewPosition(), BannerPosition::BottomCenter);

    // Made while the screen is dark, they only take effect when it lifts, and last for that scene.
    Darken();
    Enter("CookingCookies");
    // Two opposite requests in one fade: the later one decides about visibility, so the banner
    // stays off after the lift. BottomCenter is still the position from CookingCake.
    AdsManager::ShowSmallBanner(BannerPosition::TopRight);
    AdsManager::HideSmallBanner();
    EXPECT_EQ(ViewPosition(), BannerPosition::BottomCenter) << "nothing moves while dark";
    Lift();
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(world->log().Contains("Banner not visible: lifecycle is overridden until end of scene."));
    ChangeScene("CookingCupcakes");
    EXPECT_TRUE(BannerOn());

    // A forced show during the fade beats the black list, at the forced position.
    Darken();
    Enter("YouTubeMainPage");
    // Made after the darkening, so it survives into the lift. There the force is looked at before
    // the black list, and the listed scene shows the banner at TopCenter.
    AdsManager::ShowSmallBanner(BannerPosition::TopCenter);
    Lift();
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(ViewPosition(), BannerPosition::TopCenter);
}

// MainMenu puts the view at BottomLeft and the black-listed scene leaves it there. A show without
// a position only forces visibility, so the banner comes up at BottomLeft and not at a default.
TEST_F(BannerLifecycleTest, ShowAfterTheFadeOnABlackListedSceneKeepsThePositionTheViewHad) {
    CreateReady();
    ChangeScene("MainMenu");
    ChangeScene("YouTubeMainPage");
    ASSERT_FALSE(BannerOn());
    AdsManager::ShowSmallBanner();
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(ViewPosition(), BannerPosition::BottomLeft);
    EXPECT_TRUE(world->log().Contains("Force show banner until end of scene"));

    // Drops the force and decides again at once, without a fade, so the black list applies once
    // more.
    AdsManager::RefreshSmallBannerForCurrentScene();
    EXPECT_FALSE(BannerOn()) << "the scene's own rule again";
}

TEST_F(BannerLifecycleTest, RefreshSmallBannerOnlyForcesThePosition) {
    CreateReady();
    ChangeScene("YouTubeMainPage");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    AdsManager::RefreshSmallBanner(BannerPosition::BottomLeft, 5);
#pragma GCC diagnostic pop
    EXPECT_EQ(ViewPosition(), BannerPosition::BottomLeft);
    EXPECT_FALSE(BannerOn());
    // Zero stands for no forced visibility. The call moved the hidden view but left the black list
    // in charge of showing it.
    EXPECT_EQ(AdsManager::smallBannerLifecycle()->visibleByAPIValue(), 0);
}

TEST_F(BannerLifecycleTest, OverlaysAndFullscreenAdsAboveTheBannerSwitchItOff) {
    CreateReady();
    ChangeScene("RecipeSelection");
    ASSERT_TRUE(BannerOn());
    events.clear();

    Overlay dialogue;
    // The local overlay is registered by address and must be removed before it goes out of scope,
    // as happens below.
    KIV::OrderedViewsManager::AddView(&dialogue, 0);
    EXPECT_FALSE(BannerOn());
    EXPECT_EQ(events, std::vector<std::string>{"BannerHidden"});
    EXPECT_TRUE(world->log().Contains("Banner not visible: found view with higher order"));
    KIV::OrderedViewsManager::RemoveView(&dialogue);
    EXPECT_TRUE(BannerOn());
    EXPECT_EQ(events, (std::vector<std::string>{"BannerHidden", "BannerShown"}));

    AdsManager::ShowInterstitial();
    EXPECT_FALSE(BannerOn()) << "a fullscreen ad hides every ordered view";
    // The interstitial runs for 2 s. The banner then returns on its own, with no scene change and
    // no new request.
    EXPECT_TRUE(world->WaitUntil([] { return !AdsInterop::isFullscreenAdVisible(); }, 10));
    EXPECT_TRUE(BannerOn());
}

TEST_F(BannerLifecycleTest, TheSdksOwnBannerComponentInTheSceneKeepsTheBannerOff) {
    CreateReady();
    // The scene is entered before the component is created, and the fade runs afterwards without
    // another change, so the lift finds the component in the active scene.
    Enter("RecipeSelection");
    auto* holder = engine::GameObject::Create("SdkBanner");
    holder->AddComponent<sdk::BannerAdComponent>();
    Darken();
    Lift();
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(world->log().Contains("Banner not visible: banner component of the ads SDK found in scene"));
    // A refusal does not cancel the wish to show the banner. This value stays true, which is why a
    // plain restore is enough further down.
    EXPECT_TRUE(AdsManager::smallBannerLifecycle()->shouldVisibleValue()) << "tried again at the next restore";

    engine::Destroy(holder);
    // Gives the destruction a frame to take effect before the restore searches the scene again.
    world->Step();
    AdsManager::smallBannerLifecycle()->RestoreImpression();
    EXPECT_TRUE(BannerOn());
}

TEST_F(BannerLifecycleTest, ABannerAskedForBeforeTheViewExistsShowsOnceTheManagerIsCreated) {
    ChangeScene("RecipeSelection");
    EXPECT_FALSE(BannerOn());
    EXPECT_TRUE(world->log().Contains("Banner not visible: banner view of the ads SDK is not created yet"));
    EXPECT_EQ(AdsManager::GetBannerSizeInPX(), engine::Vector2(0, 0));
    AdsManager::CreateManager();
    // No time has passed since creation, so the pending banner is shown by the creation itself,
    // not by a load. The size becomes positive only later, once the 0.1 s start and the 0.5 s load
    // are over.
    EXPECT_TRUE(BannerOn());
    world->StepSeconds(1);
    EXPECT_GT(AdsManager::GetBannerSizeInPX().x, 0);
}

// A new life cycle inherits the state of the one it replaces, here the forced TopRight and the
// visibility, and takes its place among the fade receivers. Two receivers of one type would both
// react to a fade, so the test counts them after the replacement and again after another
// StaticAwake.
TEST_F(BannerLifecycleTest, ANewLifecycleTakesOverAndStaysTheOnlyReceiverOfItsType) {
    CreateReady();
    ChangeScene("CookingJam");
    AdsManager::SetBannerPosition(BannerPosition::TopRight);
    // Holding on to the old life cycle keeps it alive after the replacement, so that it can be
    // compared at the end.
    auto first = AdsManager::smallBannerLifecycle();
    ASSERT_TRUE(std::dynamic_pointer_cast<SmallBannerLifecycle>(first));

    auto second = SmallBannerLifecycle::Create();
    EXPECT_EQ(AdsManager::smallBannerLifecycle(), second);
    EXPECT_EQ(second->positionByAPIValue(), BannerPosition::TopRight);
    EXPECT_TRUE(second->IsVisible());
    int ofType = 0;
    for (auto* r : ServiceFade::receivers()) ofType += dynamic_cast<SmallBannerLifecycle*>(r) != nullptr;
    EXPECT_EQ(ofType, 1);
    EXPECT_EQ(ServiceFade::FindReceiver<SmallBannerLifecycle>(), second.get());
    SmallBannerLifecycle::StaticAwake();  // registers once more: skipped
    int again = 0;
    for (auto* r : ServiceFade::receivers()) again += dynamic_cast<SmallBannerLifecycle*>(r) != nullptr;
    EXPECT_EQ(again, 1);

    // Life cycles are equal by type.
    EXPECT_TRUE(first->Equals(second.get()));
    EXPECT_FALSE(first->Equals(KIV::ADS::SmallBannerAdLifecycle::CreateDefault().get()));
}

TEST_F(BannerLifecycleTest, RefusalsOnlyLogAndTheNextRestoreTriesAgain) {
    struct Case {
        const char* name;
        std::function<void()> refuse, allow;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"desktop platform", [] { engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer); },
         [] { engine::Application::SetPlatform(engine::RuntimePlatform::Android); },
         "Banner not visible: current runtime platform not supported!"},
        {"small banners disabled", [] { AdsInterop::SetEnabledAds(AdTypeFlags::Interstitial); },
         [] { AdsInterop::SetEnabledAds(AdTypeFlags::Small | AdTypeFlags::Interstitial); },
         "Banner not visible: ads SDK manager is disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Needed again because Fresh alone rebuilds the world without the registration that SetUp
        // added.
        SmallBannerLifecycle::StaticAwake();
        CreateReady();
        Enter("RecipeSelection");
        // Set up before the fade, so the refusal happens while the lift decides about the banner.
        c.refuse();
        Darken();
        Lift();
        EXPECT_FALSE(BannerOn());
        EXPECT_TRUE(world->log().Contains(c.log));
        c.allow();
        // Lifting the obstacle is followed by an explicit restore, which decides again without
        // another scene change.
        AdsManager::smallBannerLifecycle()->RestoreImpression();
        EXPECT_TRUE(BannerOn());
    }
}

// A life cycle that keeps the banner on, at the top, while the screen fades.
class OnDuringFadeLifecycle : public KIV::ADS::SmallBannerAdLifecycle {
  public:
    BannerPosition GetPositionOnScreenFade() override { return BannerPosition::TopCenter; }
    // Passing the current life cycle lets the new one take over its state and its place, so
    // creating it is enough and no registration follows.
    static std::shared_ptr<OnDuringFadeLifecycle> Make() {
        return KIV::ADS::MakeBannerLifecycle<OnDuringFadeLifecycle>(AdsManager::smallBannerLifecycle());
    }
};

TEST_F(BannerLifecycleTest, ALifecycleMayKeepTheBannerOnWhileTheScreenFades) {
    CreateReady();
    auto l = OnDuringFadeLifecycle::Make();
    ChangeScene("RecipeSelection");
    ASSERT_TRUE(BannerOn());
    // Leaves a force in place so that the darkening has something to end. The banner is off at
    // this point, and the single BannerShown below comes from the fade turning it on.
    AdsManager::HideSmallBanner();
    events.clear();
    Darken();
    EXPECT_EQ(ViewPosition(), BannerPosition::TopCenter);
    EXPECT_TRUE(AdsManager::bannerView()->isActive());
    EXPECT_EQ(Without("Fullscreen"), std::vector<std::string>{"BannerShown"});
    EXPECT_EQ(l->visibleByAPIValue(), 0) << "the force still ends";
}

class ThrowingLifecycle : public KIV::ADS::SmallBannerAdLifecycle {
  public:
    // The exception has to be caught by the code that calls this hook. The position is applied
    // regardless, so a faulty layout handler cannot hold the banner in its old place.
    void OnPositionChanged(BannerPosition) override { throw std::runtime_error("layout gone"); }
    static std::shared_ptr<ThrowingLifecycle> Make() {
        return KIV::ADS::MakeBannerLifecycle<ThrowingLifecycle>(AdsManager::smallBannerLifecycle());
    }
};

TEST_F(BannerLifecycleTest, AFailureOfOnPositionChangedIsLoggedAndTheBannerStillMoves) {
    CreateReady();
    auto l = ThrowingLifecycle::Make();
    AdsManager::SetBannerPosition(BannerPosition::TopLeft);
    EXPECT_EQ(ViewPosition(), BannerPosition::TopLeft);
    EXPECT_TRUE(world->log().Contains("On position changed", engine::LogType::Exception));
}

}  // namespace
