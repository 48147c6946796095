/*
 * Checks small screen and platform helpers: fitting the camera to the screen shape, placing
 * objects at view or safe-area edges, the quality menu, opening addresses and loading icon files.
 * Each test creates a fresh TestWorld, sets the simulated screen, then wakes a component and reads
 * the result back. The screen and camera have to be ready before the component wakes, because
 * several of them do their work at that moment. Others act on the next frame, which is where the
 * tests step the world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Alignment.h"
#include "core/EndlessRotation.h"
#include "core/GetScreen.h"
#include "core/LinkerAliases.h"
#include "core/OpenURL.h"
#include "core/PointerClickHandler.h"
#include "core/QualitySettingsMenu.h"
#include "core/SafeAreaAlignment.h"
#include "core/SafeAreaContainer.h"
#include "core/SmartAspectRatio.h"
#include "core/Texture2DUtils.h"
#include "core/UtilityComponents.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"

using KIV::Alignment;
namespace fs = std::filesystem;

namespace {

// The tag is how the helpers find the scene's camera. The size is half the visible height, so the
// default 5 shows 10 world units from bottom to top.
engine::Camera* MakeCamera(float size = 5.0f, engine::Vector3 at = {0, 0, -10}) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(at);
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(size);
    return camera;
}

TEST(SmartAspectRatioTest, FitsTheCameraOverAScreenTable) {
    const float b = 16.0f / 9.0f;
    struct Row {
        int w, h;
        float expected;  // the orthographic size after the fit, from 5
        // Whether the component is still on the camera after the first frame; in the other cases
        // it removes itself once the fit is done.
        bool stays;
    };
    // Moves the aspect half-way towards 16:9 and fits the width for that. For 2340x1080: 2.167
    // becomes 1.972, and 8.889 / 1.972 gives about 4.51. For 4:3: 1.333 becomes 1.556, and the
    // size grows to about 5.71.
    auto typeOne = [&](float aspect) { return 5.0f * b / (aspect + 0.5f * (b - aspect)); };
    const std::vector<Row> table = {
        {2340, 1080, typeOne(2340.0f / 1080.0f), false},  // 13:6, half-way
        {1280, 720, 5.0f, true},                          // exact default: untouched, stays
        {1280, 800, 5.0f * b / 1.6f, false},              // 16:10 keeps the default width
        {1920, 1080 + 1, 5.0f, false},                    // just under 16:9 still reads as 16:9 (type 0)
        {1024, 768, typeOne(1024.0f / 768.0f), false},    // 4:3
        {1000, 1000, 5.0f, false},                        // narrower than every entry: none matches
        {0, 720, 5.0f, false},                            // minimised: the last layout stays
        {1280, 0, 5.0f, false},
        {0, 0, 5.0f, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        // A new world for each row, so no camera or component from the row before is left to be
        // found.
        engine::TestWorld world;
        engine::Screen::SetSize(row.w, row.h);
        engine::Camera* camera = MakeCamera();
        camera->gameObject()->AddComponent<KIV::SmartAspectRatio>();
        // Read before any frame is stepped: the fit has to happen as the component is added.
        EXPECT_NEAR(camera->orthographicSize(), row.expected, 1e-4f);
        world.Step();
        EXPECT_EQ(camera->GetComponent<KIV::SmartAspectRatio>() != nullptr, row.stays);
        // Also covers the rows with a zero width or height, which must be passed over without
        // logging an error.
        EXPECT_EQ(world.errorCount(), 0u);
    }
}

TEST(SmartAspectRatioTest, SizeForAspectKeepsOrHalvesTheWidth) {
    // The third argument is the fit type. Type 0 leaves the size alone whatever the aspect; type 2
    // keeps the width of the default aspect, here 5 * 1.778 / 1.6, about 5.56.
    EXPECT_FLOAT_EQ(KIV::SmartAspectRatio::SizeForAspect(5, 2.0f, 0, 16.0f / 9), 5.0f);
    EXPECT_FLOAT_EQ(KIV::SmartAspectRatio::SizeForAspect(5, 1.6f, 2, 16.0f / 9), 5.0f * (16.0f / 9) / 1.6f);
}

TEST(AlignmentTest, PlacesAtEdgesCentresAndRelativeFractions) {
    engine::TestWorld world;
    engine::Screen::SetSize(1280, 720);
    MakeCamera(5.0f, {1, 2, -10});  // view x -7.889..9.889, y -3..7
    // Half the visible width: half the height times the aspect, about 8.889. The expected edges
    // are the camera's x plus or minus this.
    const float hw = 5.0f * 1280.0f / 720.0f;
    struct Row {
        Alignment::hAlignment h;
        Alignment::vAlignment v;
        bool relative;
        // World units from the chosen edge or centre, but fractions of the half view in the
        // relative modes: a y offset of -1 with the camera at 2 gives 2 - 5 = -3.
        float xo, yo;
        engine::Vector3 expected;
    };
    using H = Alignment::hAlignment;
    using V = Alignment::vAlignment;
    const std::vector<Row> table = {
        {H::left, V::top, false, 0.5f, -0.5f, {1 - hw + 0.5f, 6.5f, 3}},
        {H::right, V::bottom, false, -1, 1, {1 + hw - 1, -2, 3}},
        {H::center, V::center, false, 0, 0, {1, 2, 3}},
        {H::none, V::none, false, 9, 9, {4, 4, 3}},
        {H::left, V::top, true, 0.5f, -1, {1 + hw * 0.5f, -3, 3}},  // relative wins over the alignments
        {H::centerRelative, V::centerRelative, false, -1, 1, {1 - hw, 7, 3}},
    };
    for (const Row& row : table) {
        auto* go = engine::GameObject::Create("Aligned");
        go->SetActive(false);
        // Off-centre on purpose. With alignment none both coordinates stay at 4 and the offsets of
        // 9 are ignored; z stays at 3 in every row.
        go->transform()->SetPosition({4, 4, 3});
        auto* a = go->AddComponent<Alignment>();
        a->hAlign = row.h;
        a->vAlign = row.v;
        a->relative = row.relative;
        a->xOffset = row.xo;
        a->yOffset = row.yo;
        go->SetActive(true);
        engine::Vector3 p = go->transform()->position();
        EXPECT_NEAR(p.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 3);

        // The offsets for the alignments in force reproduce the position.
        if (!row.relative) {
            // The inverse of CalculatePosition. It takes no relative flag, so the row that sets
            // the flag is left out of this round trip.
            engine::Vector2 o =
                Alignment::CalculateOffsetForPosition(p, KIV::GetScreen::FindCamera(), row.h, row.v);
            // Starts from the original position rather than from p, so that an axis with alignment
            // none has its old value to keep.
            engine::Vector3 back =
                Alignment::CalculatePosition({4, 4, 3}, KIV::GetScreen::FindCamera(), row.h, row.v, o.x, o.y);
            EXPECT_NEAR(back.x, p.x, 1e-4f);
            EXPECT_NEAR(back.y, p.y, 1e-4f);
        }
    }
}

TEST(AlignmentTest, TheLinkerAliasIsKnownByItsOwnNameAndActsAsTheBase) {
    engine::TestWorld world;
    MakeCamera();
    auto* go = engine::GameObject::Create("Aliased");
    go->SetActive(false);
    // Created by its registered name, then cast to the base. Null would mean that the name is
    // unknown or that the alias no longer derives from Alignment.
    auto* a = dynamic_cast<Alignment*>(go->AddComponent("Linker.Alignment"));
    ASSERT_NE(a, nullptr);
    a->vAlign = Alignment::vAlignment::bottom;
    go->SetActive(true);
    // The bottom of the default view: camera y 0 minus the half height 5.
    EXPECT_FLOAT_EQ(go->transform()->position().y, -5);
    KIV::Linker::ProjectSettingsContainer settings;
    // The alias of the settings container must start with the same defaults as the plain settings
    // data.
    EXPECT_EQ(settings.first_scene_name, KIV::KIVSettingsData{}.first_scene_name);
}

TEST(AlignmentTest, AppliesAtTheFirstFrameWhenAwakeApplyIsOff) {
    engine::TestWorld world;
    MakeCamera();
    auto* go = engine::GameObject::Create("Late");
    go->SetActive(false);
    auto* a = go->AddComponent<Alignment>();
    // Has to be set before activation, since that is when the flag is looked at.
    a->awakeApply = false;
    a->vAlign = Alignment::vAlignment::top;
    go->SetActive(true);
    // Still where it was created. Only the step below moves it to the top edge, 0 + 5.
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0);
    world.Step();
    EXPECT_FLOAT_EQ(go->transform()->position().y, 5);
}

// Mend: without a camera the helpers say so once and leave things alone.
TEST(AlignmentTest, WithoutACameraOneErrorAndNothingMoves) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Lonely");
    go->transform()->SetPosition({1, 1, 0});
    go->SetActive(false);
    auto* a = go->AddComponent<Alignment>();
    a->hAlign = Alignment::hAlignment::right;
    go->SetActive(true);
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{1, 1, 0}));
    // Compares the whole error list, so a second message, for instance one for each axis, would
    // fail too.
    EXPECT_EQ(world.errors(), std::vector<std::string>{"Alignment on Lonely: no camera in the scene"});
    // Without a camera the width is 0 rather than a failure, and callers that divide by it have to
    // allow for that.
    EXPECT_FLOAT_EQ(KIV::GetScreen::width(), 0);
}

TEST(SafeAreaTest, AlignmentUsesTheSafeAreaCorners) {
    engine::TestWorld world;
    engine::Screen::SetSize(1000, 500);
    engine::Screen::SetSafeArea(engine::Rect(100, 0, 800, 450));
    MakeCamera(5.0f, {0, 0, -10});  // 2 world units a 100 px... 500 px = 10 units: 50 px a unit
    auto* go = engine::GameObject::Create("Safe");
    go->SetActive(false);
    auto* s = go->AddComponent<KIV::Utility::SafeAreaAlignment>();
    s->hAlign = KIV::Utility::SafeAreaAlignment::hAlignment::left;
    s->vAlign = KIV::Utility::SafeAreaAlignment::vAlignment::top;
    go->SetActive(true);
    // The half width is 5 * 1000 / 500 = 10. The safe area begins 100 px in, which is 2 units at
    // 50 px a unit, so the left edge lies at -8.
    EXPECT_NEAR(go->transform()->position().x, -10 + 2, 1e-4f);
    // Screen y counts from the bottom: the safe area ends at 450 of 500, so the top edge comes
    // down by 50 px, or 1 unit, to 4.
    EXPECT_NEAR(go->transform()->position().y, 5 - 1, 1e-4f);
}

// The plain transform is replaced before the container is added, because the container works on a
// RectTransform. The flags are set while the object is inactive, in time for its first fit.
engine::RectTransform* MakeContainer(bool ignoreX, bool ignoreY) {
    auto* go = engine::GameObject::Create("Safe");
    go->SetActive(false);
    auto* rt = go->ReplaceTransform<engine::RectTransform>();
    auto* c = go->AddComponent<KIV::Utility::SafeAreaContainer>();
    c->ignoreX = ignoreX;
    c->ignoreY = ignoreY;
    go->SetActive(true);
    return rt;
}

TEST(SafeAreaTest, ContainerAnchorsFollowTheSafeArea) {
    engine::TestWorld world;
    engine::Screen::SetSize(1000, 500);
    // Without a safe area of its own the whole screen counts, which gives anchors from 0 to 1.
    engine::Screen::ClearSafeArea();
    auto* whole = MakeContainer(false, false);
    EXPECT_EQ(whole->anchorMin(), (engine::Vector2{0, 0}));
    EXPECT_EQ(whole->anchorMax(), (engine::Vector2{1, 1}));

    engine::Screen::SetSafeArea(engine::Rect(100, 50, 800, 400));
    // Anchors are the safe area's edges divided by the screen size: 50 / 500 = 0.1 and (50 + 400)
    // / 500 = 0.9. The ignored x axis keeps the full 0 to 1.
    auto* onlyY = MakeContainer(true, false);
    EXPECT_EQ(onlyY->anchorMin(), (engine::Vector2{0, 0.1f}));
    EXPECT_EQ(onlyY->anchorMax(), (engine::Vector2{1, 0.9f}));
    // The first container follows the change at its next frame.
    world.Step();
    EXPECT_EQ(whole->anchorMin(), (engine::Vector2{0.1f, 0.1f}));
    EXPECT_EQ(whole->anchorMax(), (engine::Vector2{0.9f, 0.9f}));
}

TEST(SafeAreaTest, ContainerWithoutRectTransformLogsAndStaysInert) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Plain");
    go->AddComponent<KIV::Utility::SafeAreaContainer>();
    // The exact list below is read after a frame, so the container must not report again on its
    // update.
    world.Step();
    EXPECT_EQ(world.errors(),
              std::vector<std::string>{"Cannot apply safe area - no RectTransform found on Plain"});
}

TEST(UtilityComponentsTest, AnObsoleteObjectSaysSoAndSwitchesOff) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("OldButton");
    // Set after the component was added to an active object. The message still contains it, so the
    // report is made later than the add, by the end of the first frame.
    go->AddComponent<KIV::Utility::ObsoletedTemplateComponent>()->comment = "use the new button";
    world.Step();
    EXPECT_EQ(world.errors(),
              std::vector<std::string>{
                  "Game object OldButton on scene Untitled are obsoleted: use the new button"});
    EXPECT_FALSE(go->activeSelf());
}

TEST(EndlessRotationTest, TurnsByItsSpeedEveryFrame) {
    engine::TestWorld world;
    auto* r = engine::GameObject::Create("Wheel")->AddComponent<KIV::EndlessRotation>();
    r->SetSpeed({0, 0, 10});
    world.Step(3);
    // Three frames at 10 give 30: the speed is degrees a frame and is not scaled by the frame
    // time.
    EXPECT_NEAR(r->transform()->localEulerAngles().z, 30, 1e-3f);
}

TEST(QualitySettingsMenuTest, StepsWithinTheLevelsAndAppliesOnClose) {
    engine::TestWorld world;
    // Three levels, with the middle one, index 1, in force.
    engine::QualitySettings::SetNames({"Low", "Medium", "High"}, 1);
    auto* go = engine::GameObject::Create("Quality");
    go->SetActive(false);
    auto* bar = engine::GameObject::Create("Bar")->ReplaceTransform<engine::RectTransform>();
    auto* menu = go->AddComponent<KIV::QualitySettingsMenu>();
    menu->fillProgress = bar;
    go->SetActive(true);
    // This is the highest level index, not the number of names: 2 for three levels. The bar shows
    // targetLevel / levelCount, so 1 / 2 = 0.5.
    EXPECT_EQ(menu->levelCount, 2);
    EXPECT_FLOAT_EQ(bar->anchorMax().x, 0.5f);
    menu->IncreaseLevel();
    // The second step would lead to 3 and is held at 2.
    menu->IncreaseLevel();
    EXPECT_EQ(menu->targetLevel, 2);
    EXPECT_FLOAT_EQ(bar->anchorMax().x, 1.0f);
    // The choice is stored on each step, while the engine's own level changes only when the menu
    // is disabled.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QualitySettingsLevel"), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "applied only when the menu closes";
    go->SetActive(false);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    go->SetActive(true);
    // Four steps down from 2 pass the lower end twice, and the level has to stop at 0.
    for (int i = 0; i < 4; ++i) menu->DecreseLevel();
    EXPECT_EQ(menu->targetLevel, 0);
    EXPECT_FLOAT_EQ(bar->anchorMax().x, 0.0f);
}

// Mend: one quality level gives no division by zero.
TEST(QualitySettingsMenuTest, ASingleLevelShowsAFullBar) {
    engine::TestWorld world;
    engine::QualitySettings::SetNames({"Only"}, 0);
    auto* go = engine::GameObject::Create("Quality");
    go->SetActive(false);
    auto* bar = engine::GameObject::Create("Bar")->ReplaceTransform<engine::RectTransform>();
    auto* menu = go->AddComponent<KIV::QualitySettingsMenu>();
    menu->fillProgress = bar;
    go->SetActive(true);
    // With one level levelCount is 0, so the step has nowhere to go and the fill is 1 instead of 0
    // / 0.
    menu->IncreaseLevel();
    EXPECT_EQ(menu->targetLevel, 0);
    EXPECT_FLOAT_EQ(bar->anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(bar->anchorMax().y, 1.0f);
}

TEST(OpenPolicyUrlTest, OpensThePlatformsAddressAndHidesWithoutOne) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Policy");
    auto* policy = go->AddComponent<KIV::OpenPolicyURL>();
    world.Step();
    engine::PointerEventData e;
    // Called directly in place of a real click; the event's contents play no part in these checks.
    policy->OnPointerClick(e);
    ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
    EXPECT_EQ(engine::Application::openedUrls()[0], "https://kiv-games.example/privacy/android");

    auto* open = engine::GameObject::Create("Site")->AddComponent<KIV::OpenURL>();
    // The override must be ignored here, because the simulated platform is not iOS, so the general
    // address is opened.
    open->overrideForIOS = "https://ios.example";
    open->OnPointerClick(e);
    EXPECT_EQ(engine::Application::openedUrls().back(), "https://kiv-games.example");
}

// Bad input: a corrupt or a missing image file.
TEST(Texture2DUtilsTest, CorruptFileIsReportedAndDeletedMissingOneIsQuiet) {
    engine::TestWorld world;
    const fs::path dir = world.dataDir() / "icons";
    fs::create_directories(dir);
    const std::string corrupt = (dir / "broken.png").string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read.
    std::ofstream(corrupt) << "this is not a png";
    std::shared_ptr<engine::Sprite> sprite;
    EXPECT_FALSE(KIV::Texture2DUtils::TryLoadSprite(corrupt, sprite));
    EXPECT_EQ(sprite, nullptr);
    // The unreadable file is removed, so the next attempt finds it missing and takes the quiet
    // path tested below.
    EXPECT_FALSE(fs::exists(corrupt));
    EXPECT_TRUE(world.log().Contains("Can't read content at " + corrupt, engine::LogType::Error));
    // Two entries come from one failure: an error that names the path and the exception with the
    // cause.
    EXPECT_TRUE(world.log().Contains("Read texture", engine::LogType::Exception));

    world.log().Clear();
    EXPECT_FALSE(KIV::Texture2DUtils::TryLoadSprite((dir / "missing.png").string(), sprite));
    // No entry of any type, not merely no error: a missing file is an ordinary outcome, told only
    // by the false result.
    EXPECT_EQ(world.log().entries().size(), 0u);
}

TEST(Texture2DUtilsTest, IconCacheRoundTrips) {
    engine::TestWorld world;
    engine::Texture2D icon(3, 2);
    icon.Fill({255, 0, 0, 255});
    // Stored under a name with a slash and found below without the "/extra", so only the part
    // before the slash identifies the icon.
    KIV::Texture2DUtils::CacheLikeIconFor("kiv.cooking/extra", &icon);
    std::shared_ptr<engine::Sprite> sprite;
    ASSERT_TRUE(KIV::Texture2DUtils::TryLoadIconFor("kiv.cooking", sprite));
    EXPECT_EQ(sprite->texture()->width(), 3);
    EXPECT_EQ(sprite->texture()->GetPixel32(1, 1).r, 255);
    // The pivot is in pixels and lies at the centre: 3 / 2 = 1.5 and 2 / 2 = 1.
    EXPECT_EQ(sprite->pivot(), (engine::Vector2{1.5f, 1.0f}));
    // An empty name gives false and, as the next check shows, logs no error.
    EXPECT_FALSE(KIV::Texture2DUtils::TryLoadIconFor("", sprite));
    EXPECT_EQ(world.errorCount(), 0u);
}

}  // namespace
