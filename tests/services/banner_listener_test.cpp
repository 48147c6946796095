// Banner listeners (the panel collider's geometry for each position, and when it is refreshed), the
// banner plate and the banner placeholder.

#include "engine/object/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/BannerPannelCollider.h"
#include "services/ads/BlankBannerUI.h"
#include "services/ads/Plashka_Controller.h"
#include "services/ads/SmallBannerLifecycle.h"
#include "tests/services/AdsTestFixture.h"

using namespace kiv_ads_test;
using KIV::ADS::Core::BannerListener;
using KIV::ADS::Core::BannerPannelCollider;
using engine::Vector2;
using engine::Vector3;

namespace {

// In world units; at this fixture's 100 pixels a unit it allows a tenth of a pixel.
constexpr float kTol = 1e-3f;

// Sets the scene so that expected positions come out as short numbers: 720 pixels over a view 2 *
// 3.6 units high gives 100 pixels a unit, so the screen's edges lie at x = -6.4 and 6.4 and y =
// -3.6 and 3.6.
class BannerListenerTest : public AdsFixture {
  protected:
    engine::Camera* camera = nullptr;
    void SetUp() override {
        AdsFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        // The camera stands off the z = 0 plane, so the z check in the position test can tell a
        // panel placed in the scene's plane from one left at the camera's depth.
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(3.6f);  // 100 pixels a unit
    }
    // A panel collider on an inactive object, woken when the test activates it.
    BannerPannelCollider* MakePanel(engine::GameObject*& go) {
        // The object goes back through the reference because the caller has to activate it. It is
        // inactive while the components are added, so the box already exists when the panel wakes.
        go = engine::GameObject::Create("BannerPanel");
        go->SetActive(false);
        go->AddComponent<engine::BoxCollider2D>();
        auto* panel = go->AddComponent<BannerPannelCollider>();
        return panel;
    }
};

// A failure in here is reported at these lines and not at the caller's, which is why the loops
// that use it set a SCOPED_TRACE naming the case.
void ExpectNear(Vector2 got, Vector2 want) {
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
}

// Positions 0 to 2 lie on the top edge (y = 1) and 3 to 5 on the bottom one. The values 6, 7 and
// -1 must fall back to {0, 0}, the same anchor as position 4, and not fail.
TEST_F(BannerListenerTest, AnchorsByPosition) {
    struct Case {
        int position;
        Vector2 anchor;
    };
    for (Case c : {Case{0, {0.5f, 1}}, Case{1, {0, 1}}, Case{2, {1, 1}}, Case{3, {0.5f, 0}}, Case{4, {0, 0}},
                   Case{5, {1, 0}}, Case{6, {0, 0}}, Case{7, {0, 0}}, Case{-1, {0, 0}}}) {
        SCOPED_TRACE(c.position);
        ExpectNear(BannerListener::GetAnchor(static_cast<BannerPosition>(c.position)), c.anchor);
    }
}

TEST_F(BannerListenerTest, PanelColliderCoversTheBannerAtEachPosition) {
    engine::GameObject* go;
    BannerPannelCollider* panel = MakePanel(go);
    go->SetActive(true);
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    // A 320 x 50 pixel banner: 3.2 x 0.5 units; the box grows by 0.2 x 0.5 in both directions.
    const float w = 3.2f, h = 0.5f;
    struct Case {
        BannerPosition position;
        Vector2 at;  // the anchor's world point
    };
    const std::vector<Case> cases = {
        {BannerPosition::TopCenter, {0, 3.6f}},        {BannerPosition::TopLeft, {-6.4f, 3.6f}},
        {BannerPosition::TopRight, {6.4f, 3.6f}},      {BannerPosition::BottomCenter, {0, -3.6f}},
        {BannerPosition::BottomLeft, {-6.4f, -3.6f}},  {BannerPosition::BottomRight, {6.4f, -3.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KIV::Enum::Name(c.position));
        Vector2 anchor = BannerListener::GetAnchor(c.position);
        // Called directly, without a banner on screen, so only the geometry is tested. The size is
        // in pixels and the anchor in fractions of the screen.
        panel->BannerUpdated({320, 50}, anchor);
        // Both margins derive from the height: 3.2 + 0.1 = 3.3 wide and 1.2 * 0.5 = 0.6 high.
        ExpectNear(box->size(), {w + 0.2f * h, 1.2f * h});
        // The object sits on the screen's edge or corner, so the box has to be shifted inwards by
        // half the banner. An anchor x of 1 gives -1.6, 0.5 gives 0 and 0 gives 1.6.
        ExpectNear(box->offset(), {(1 - 2 * anchor.x) * w / 2, (1 - 2 * anchor.y) * h / 2});
        Vector3 p = go->transform()->position();
        ExpectNear({p.x, p.y}, c.at);
        EXPECT_NEAR(p.z, 0, kTol);
        // The box lies over the banner, reaching 0.1h beyond it on every side.
        Vector2 centre{p.x + box->offset().x, p.y + box->offset().y};
        // Works out the centre from the screen's side as a cross-check. For TopRight it is 6.4 -
        // 1.6 = 4.8 and 3.6 - 0.25 = 3.35.
        Vector2 bannerCentre{c.at.x + (0.5f - anchor.x) * w, c.at.y + (0.5f - anchor.y) * h};
        ExpectNear(centre, bannerCentre);
    }
}

TEST_F(BannerListenerTest, PanelColliderWithoutCameraOrCollider) {
    engine::GameObject* go;
    BannerPannelCollider* panel = MakePanel(go);
    go->SetActive(true);
    // With no camera there is no way from pixels to units, and the box must collapse to zero size
    // and offset instead of keeping an old shape.
    panel->mainCamera = nullptr;
    panel->BannerUpdated({320, 50}, {1, 1});
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    ExpectNear(box->size(), {0, 0});
    ExpectNear(box->offset(), {0, 0});
    panel->collider2d = nullptr;
    // A position that no anchor would give, so a move by the next call would show. The camera is
    // still null here.
    go->transform()->SetPosition({1, 2, 3});
    panel->BannerUpdated({320, 50}, {1, 1});
    EXPECT_NEAR(go->transform()->position().x, 1, kTol) << "without a collider nothing changes";
}

// Walks one panel through the ways it is refreshed: on enabling, on the banner's show and hide,
// and on a change of the enabled ad types. Each step starts from the state the one before left.
TEST_F(BannerListenerTest, ListenerFollowsTheBannerWhileEnabled) {
    KIV::ADS::SmallBannerLifecycle::StaticAwake();
    engine::GameObject* go;
    MakePanel(go);
    go->SetActive(true);  // banner off: nothing at the bottom centre
    auto* box = go->GetComponent<engine::BoxCollider2D>();
    ExpectNear(box->size(), {0, 0});
    ExpectNear({go->transform()->position().x, go->transform()->position().y}, {0, -3.6f});

    CreateReady();  // the banner comes on in this (non-listed) scene
    ASSERT_TRUE(AdsManager::GetBannerVisible());
    Vector2 px = AdsManager::GetBannerSizeInPX();
    ASSERT_GT(px.x, 0);
    // The banner's size is read from the manager, not fixed here; dividing by 100 turns pixels
    // into units.
    EXPECT_NEAR(box->size().y, 1.2f * px.y / 100, kTol);

    AdsManager::HideSmallBanner();
    ExpectNear(box->size(), {0, 0});
    AdsManager::ShowSmallBanner(BannerPosition::TopRight);
    EXPECT_NEAR(go->transform()->position().x, 6.4f, kTol);

    go->SetActive(false);  // no longer listening
    AdsManager::HideSmallBanner();
    // The hide went unheard while the object was inactive, so the box still has its old size. This
    // makes the zero size after activation proof of a refresh.
    EXPECT_GT(box->size().x, 0);
    go->SetActive(true);  // refreshed once on enabling
    ExpectNear(box->size(), {0, 0});

    // A change of the enabled ad types refreshes it too.
    AdsManager::ShowSmallBanner();
    // A size the panel would not set itself. Without it the box would already have the expected
    // height, and a missing refresh would go unnoticed.
    box->SetSize({9, 9});
    AdsInterop::SetEnabledAds(AdTypeFlags::Interstitial);
    EXPECT_NEAR(box->size().y, 1.2f * px.y / 100, kTol) << "the banner view stays on until hidden";
}

TEST_F(BannerListenerTest, PlateSizesLikeAStandardBannerForTheDensity) {
    auto* go = engine::GameObject::Create("Plate");
    go->SetActive(false);
    auto* image = go->AddComponent<engine::Image>();
    auto* plate = go->AddComponent<KIV::ADS::Plashka_Controller>();
    // Assigned while the object is inactive, so the reference is in place when the controller
    // wakes.
    plate->Plashka = image;
    go->SetActive(true);
    EXPECT_EQ(KIV::ADS::Plashka_Controller::Instance.get(), plate);
    world->Step(2);
    EXPECT_FALSE(image->enabled()) << "off when it starts";
    EXPECT_EQ(go->scene().name(), engine::SceneManager::persistentScene().name());
    plate->Show_Plashka(true);
    EXPECT_TRUE(image->enabled());

    engine::Screen::SetDpi(320);
    plate->Get_Size_Banner();
    Vector2 size = image->rectTransform()->sizeDelta();
    // Both sides are a 320 x 50 banner times the same factor, 16 / 7 or about 2.286, so the plate
    // keeps the banner's 6.4 to 1 shape.
    EXPECT_NEAR(size.x, 731.43f, 0.01f);
    EXPECT_NEAR(size.y, 114.29f, 0.01f);
}

TEST_F(BannerListenerTest, DisplayMetricsComeFromTheJavaBridgeOnAndroidOnly) {
    using Metrics = KIV::ADS::Plashka_Controller::DisplayMetricsAndroid;
    EXPECT_EQ(Metrics::WidthPixels(), 1280);
    EXPECT_EQ(Metrics::HeightPixels(), 720);
    engine::Screen::SetSize(800, 600);
    EXPECT_EQ(Metrics::WidthPixels(), 1280) << "read once";
    // Drops the stored reading, so the 0 below comes from a new read on the other platform and not
    // from the 1280 kept so far.
    Metrics::Reset();
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Metrics::WidthPixels(), 0);
}

TEST_F(BannerListenerTest, PlaceholderIsOnePersistentSingleton) {
    auto* a = engine::GameObject::Create("BlankBannerUI")->AddComponent<KIV::ADS::BlankBannerUI>();
    // The second one exists only to compete for the instance, which must stay with the first. It
    // is not read after the step, as the test claims nothing about what becomes of it.
    auto* b = engine::GameObject::Create("BlankBannerUI")->AddComponent<KIV::ADS::BlankBannerUI>();
    world->Step(2);
    EXPECT_EQ(KIV::ADS::BlankBannerUI::Instance(), a);
    EXPECT_EQ(a->gameObject()->scene().name(), engine::SceneManager::persistentScene().name());
    (void)b;
}

TEST_F(BannerListenerTest, TheTemplatesBuildWorkingObjects) {
    auto load = [](const char* path) {
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing template is
        // noted here and the null result stops the test at the caller's ASSERT_TRUE.
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(prefab.get()) : nullptr;
    };
    engine::GameObject* placeholder = load("Ads/BlankBannerUI");
    ASSERT_TRUE(placeholder);
    // Checked without stepping the world: the instance must be set by the time Instantiate
    // returns.
    EXPECT_EQ(KIV::ADS::BlankBannerUI::Instance(), placeholder->GetComponent<KIV::ADS::BlankBannerUI>());

    engine::GameObject* plate = load("Ads/BannerPlate");
    ASSERT_TRUE(plate);
    auto* controller = plate->GetComponent<KIV::ADS::Plashka_Controller>();
    ASSERT_TRUE(controller && controller->Plashka);
    world->Step(2);
    EXPECT_FALSE(controller->Plashka->enabled());

    engine::GameObject* panel = load("Ads/BannerPanel");
    ASSERT_TRUE(panel);
    auto* collider = panel->GetComponent<BannerPannelCollider>();
    EXPECT_EQ(collider->collider2d.get(), panel->GetComponent<engine::BoxCollider2D>());
    // The camera is made in SetUp, so a template cannot carry this reference; the panel has to
    // find it at run time.
    EXPECT_EQ(collider->mainCamera.get(), camera);
    EXPECT_EQ(world->errorCount(), 0u);
}

}  // namespace
