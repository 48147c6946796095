/*
 * Checks how the settings record is read from the ProjectSettings resource, and how version
 * numbers, store links and icon paths are derived. KIVSettings::settings() loads the record at its
 * first use, from whichever resource roots are set at that moment, and also passes the start-up
 * switch on to AwakeStatic. A missing resource gives the defaults silently, while a malformed one
 * gives the defaults and a single error. Parse runs the same reading on a string, without a
 * resource.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/AwakeStatic.h"
#include "core/ConstSettings.h"
#include "core/KIVSettings.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"

using KIV::KIVSettings;
using KIV::KIVSettingsData;

namespace {

// Settings and resource roots are static state shared by the whole test program, so the fixture
// clears them on both sides of each test.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KIVSettings::Reset();
        engine::Resources::Reset();
    }
    // Puts the project's asset root back, since a test may have pointed the roots at a fixture
    // folder and later tests would otherwise read from there.
    void TearDown() override {
        KIVSettings::Reset();
        engine::Resources::SetRoots({KIV_TEST_ASSET_DIR});
        engine::Resources::Reset();
    }
    // Replaces all the roots, so the project's own settings file is out of reach. Call it before
    // the first settings() in a test, because that call does the loading.
    void UseRoot(const std::string& sub) {
        engine::Resources::SetRoots({std::string(KIV_TEST_FIXTURE_DIR) + "/core/" + sub});
    }
};

TEST_F(SettingsTest, DefaultsOfAFreshRecord) {
    // Built directly, so these are the values in the code, with no resource involved.
    KIVSettingsData d;
    EXPECT_EQ(d.click_btn_sound, "Button - Click");
    EXPECT_EQ(d.first_scene_name, "MainMenu");
    EXPECT_FLOAT_EQ(d.transition_duration, 0.5f);
    EXPECT_EQ(d.transition_method, KIV::SceneManagement::TransitionMethod::Tween);
    EXPECT_EQ(d.available_languages, (std::vector<std::int32_t>{10, 30}));
    EXPECT_EQ(d.localized_text_path.prefix, "LanguageText/Text");
    EXPECT_EQ(d.localized_text_path.postfix, "");
    // The largest 32-bit value stands for "no custom version"; GlobalAssetsVersionAndFolder below
    // shows what it leads to.
    EXPECT_EQ(d.custom_global_assets_version, 4294967295u);
    EXPECT_TRUE(d.static_awake_initialization);
    EXPECT_EQ(d.hidden_menu_access_code, "7352");
    ASSERT_EQ(d.audio_groups.size(), 3u);
    EXPECT_FALSE(d.audio_groups[0].isMusicLike);
    EXPECT_FLOAT_EQ(d.audio_groups[0].volume_multiplier, 0.8f);
    EXPECT_FLOAT_EQ(d.audio_groups[1].volume_multiplier, 1.0f);
    EXPECT_TRUE(d.audio_groups[2].isMusicLike);
    EXPECT_TRUE(d.audio_groups[2].isSoloGroup);
    EXPECT_FLOAT_EQ(d.audio_groups[2].volume_multiplier, 0.3f);
}

// Ties the committed file to the defaults in the code: changing one of the compared fields on one
// side only makes this fail.
TEST_F(SettingsTest, CommittedProjectSettingsAssetMatchesTheRecordDefaults) {
    engine::Resources::SetRoots({KIV_TEST_ASSET_DIR});
    engine::LogCapture capture(true);
    const auto& s = KIVSettings::settings();
    // A malformed file would also yield the defaults, so the comparisons below would pass on it.
    // The error count is what tells the two apart.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
    KIVSettingsData d;
    EXPECT_EQ(s.first_scene_name, d.first_scene_name);
    EXPECT_EQ(s.android_policy_url, d.android_policy_url);
    EXPECT_EQ(s.ios_terms_url, d.ios_terms_url);
    EXPECT_EQ(s.available_languages, d.available_languages);
    EXPECT_EQ(s.hidden_menu_access_code, d.hidden_menu_access_code);
    EXPECT_EQ(s.android_store_web_host, d.android_store_web_host);
    EXPECT_EQ(s.ios_store_lookup_host, d.ios_store_lookup_host);
    EXPECT_EQ(s.ios_store_app_host, d.ios_store_app_host);
    EXPECT_EQ(s.custom_global_assets_version, d.custom_global_assets_version);
    EXPECT_EQ(s.static_awake_initialization, d.static_awake_initialization);
    ASSERT_EQ(s.audio_groups.size(), 3u);
    EXPECT_FLOAT_EQ(s.audio_groups[2].volume_multiplier, 0.3f);
}

TEST_F(SettingsTest, MissingResourceGivesDefaultsSilently) {
    UseRoot("no_such_folder");
    engine::LogCapture capture(true);
    EXPECT_EQ(KIVSettings::settings().first_scene_name, "MainMenu");
    EXPECT_FLOAT_EQ(KIVSettings::settings().transition_duration, 0.5f);
    // Counts entries of every type, so not even a warning is allowed for an absent file.
    EXPECT_EQ(capture.entries().size(), 0u);
    EXPECT_TRUE(KIV::AwakeStatic::enabled);
}

TEST_F(SettingsTest, LoadingSetsTheStartUpGuardFromTheRecord) {
    UseRoot("settings_off");
    EXPECT_TRUE(KIV::AwakeStatic::enabled);  // untouched settings: the initial value
    // This first read loads the fixture's record, which switches AwakeStatic off as a side effect.
    EXPECT_EQ(KIVSettings::settings().first_scene_name, "RecipeSelection");
    EXPECT_FALSE(KIV::AwakeStatic::enabled);
    EXPECT_FLOAT_EQ(KIVSettings::settings().transition_duration, 0.25f);
    EXPECT_EQ(KIVSettings::settings().available_languages, std::vector<std::int32_t>{10});
    EXPECT_EQ(KIVSettings::settings().click_btn_sound, "Button - Click");  // absent key keeps its default
    // With the switch off, Done throws. That is how a guarded start-up method is ended before its
    // own work begins.
    EXPECT_THROW(KIV::AwakeStatic::Done(), KIV::AwakeStatic::SkipAwakeStatic);
}

TEST_F(SettingsTest, MalformedResourceLogsOneErrorNamingItAndUsesDefaults) {
    UseRoot("settings_bad");
    engine::LogCapture capture(true);
    EXPECT_EQ(KIVSettings::settings().first_scene_name, "MainMenu");
    auto errors = capture.lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ProjectSettings"), std::string::npos);
    EXPECT_NE(errors[0].find("line "), std::string::npos) << errors[0];  // the place inside it
}

// Covers re-entry: the load logs its error while it is still under way, and a listener asks for
// the settings from inside that message.
TEST_F(SettingsTest, ALogListenerThatReadsTheSettingsDuringAMalformedLoadSeesTheDefaults) {
    UseRoot("settings_bad");
    engine::LogCapture capture(true);
    int heard = 0;
    std::string seen;
    int id = engine::Log::OnMessage().Add([&](const std::string&, const std::string&, engine::LogType) {
        // Only the first message leads to a read. Without this, a message logged by the nested
        // read would call the listener again, and so on.
        if (++heard > 1) return;
        seen = KIVSettings::settings().first_scene_name;
    });
    EXPECT_EQ(KIVSettings::settings().first_scene_name, "MainMenu");
    // The listener captures locals by reference, so it has to be gone before they are.
    engine::Log::OnMessage().Remove(id);
    EXPECT_EQ(seen, "MainMenu");
    // The nested read has to get the defaults straight away. If it started a load of its own, the
    // same file would be reported a second time and the count would be 2.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
}

TEST_F(SettingsTest, BadFieldsAreNamedInTheErrorAndDefaultsApply) {
    struct Case {
        const char* json;
        // Text that has to appear in the error: the field, the array element, or the place in the
        // input.
        const char* named;
    };
    // The two version numbers lie just outside the unsigned 32-bit range on either side: -1 would
    // wrap to 4294967295, the "no custom version" value, and 4294967296 would wrap to 0.
    const std::vector<Case> cases = {
        {R"({"transition_duration": "fast"})", "transition_duration"},
        {R"({"audio_groups": [{"isMusicLike": 3}]})", "audio_groups[0]"},
        {R"({"transition_method": "Tween"})", "transition_method"},
        {R"({"localized_text_path": 5})", "localized_text_path"},
        // Whole numbers the reader would otherwise wrap or take as an unknown value.
        {R"({"custom_global_assets_version": -1})", "custom_global_assets_version"},
        {R"({"custom_global_assets_version": 4294967296})", "custom_global_assets_version"},
        {R"({"transition_method": 9})", "transition_method"},
        {R"({"locale_text_format": -2})", "locale_text_format"},
        // Found by the project_settings fuzz target: doubles beyond the field's type.
        {R"({"available_languages": [10, 3.07e105]})", "available_languages"},
        {R"({"available_languages": [10, 18446744073709551615]})", "available_languages"},
        {R"({"transition_duration": 1e300})", "transition_duration"},
        {R"({"first_scene_name": "Kitchen", "transition_duration": 0.25,)", "line 1"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one covers that case alone.
        engine::LogCapture capture(true);
        KIVSettingsData d = KIVSettings::Parse(c.json, "ProjectSettings");
        // In the truncated case the text sets 0.25 before it breaks off. Getting 0.5 shows that
        // values read before the error are dropped and the whole record falls back.
        EXPECT_FLOAT_EQ(d.transition_duration, 0.5f) << c.json;
        auto errors = capture.lines(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("ProjectSettings"), std::string::npos) << errors[0];
    }
}

TEST_F(SettingsTest, GlobalAssetsVersionAndFolder) {
    // The application version matters only to the case with custom version 0.
    engine::Application::SetIdentity("com.kiv.test", "3.4.12", "Test");
    struct Case {
        std::uint32_t custom;
        std::uint32_t version;
        std::string folder;
    };
    // Three ways to a version. The maximum value gives 1 and no folder, an ordinary number such as
    // 7 is used as it is, and 0 takes the digits of the application version, so "3.4.12" becomes
    // 3412.
    const std::vector<Case> cases = {
        {4294967295u, 1, ""},
        {7, 7, "7"},
        {0, 3412, "3412"},
    };
    for (const auto& c : cases) {
        KIVSettingsData d;
        d.custom_global_assets_version = c.custom;
        EXPECT_EQ(d.global_assets_version(), c.version) << c.custom;
        EXPECT_EQ(d.global_assets_version_folder(), c.folder) << c.custom;
    }
}

TEST(ConstSettingsTest, VersionNumberJoinsDigits) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Every digit is kept and everything else dropped, so "v7-rc2" gives 72. With no digits the
    // result is 1, and the same goes for a number too large for 32 bits: 4294967295 still fits,
    // 4294967296 does not.
    const std::vector<Case> cases = {
        {"2.0.15", 2015},  {"1.2.10", 1210},      {"beta", 1},    {"", 1}, {"4294967295", 4294967295u},
        {"4294967296", 1}, {"99.99.99.99.99", 1}, {"v7-rc2", 72},
    };
    for (const auto& c : cases) EXPECT_EQ(KIV::ConstSettings::GetVersionNumber(c.text), c.expected) << c.text;
}

TEST(ConstSettingsTest, MarketAndUtmLinksPerPlatform) {
    using engine::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        const char* market;
        const char* utm;
    };
    // On Android the tracking pairs form the value of the single referrer parameter, so their "="
    // and "&" are escaped as %3D and %26; unescaped, they would split into parameters of the outer
    // link. Linux gets the plain market link in both columns, Windows and macOS get empty strings.
    const std::vector<Case> cases = {
        {RuntimePlatform::Android, "market://details?id=com.kiv.app",
         "market://details?id=com.kiv.app&referrer=utm_source%3DOpenSelf%26utm_medium%3Dkiv_referral"},
        {RuntimePlatform::IPhonePlayer, "https://apps.example.org/us/app/idcom.kiv.app",
         "https://kivgamescom.kiv.app.links.kiv-games.example/?link="
         "https://apps.example.org/app/apple-store/idcom.kiv.app"
         "&ibi=com.kiv.app&isi=com.kiv.app&utm_source=OpenSelf&utm_medium=kiv_referral&efr=1"},
        {RuntimePlatform::WindowsPlayer, "", ""},
        {RuntimePlatform::OSXPlayer, "", ""},
        {RuntimePlatform::LinuxPlayer, "market://details?id=com.kiv.app", "market://details?id=com.kiv.app"},
    };
    for (const auto& c : cases) {
        // The platform is global, and the link functions read it when they are called.
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(KIV::ConstSettings::GetMarketURL("com.kiv.app"), c.market);
        EXPECT_EQ(
            KIV::ConstSettings::GetUTMLink("com.kiv.app", "OpenSelf", "kiv_referral", "", "com.kiv.app"),
            c.utm);
    }
    engine::Application::SetPlatform(RuntimePlatform::Android);
    // Without a source the whole referrer is left out, even though a medium and a campaign are
    // given.
    EXPECT_EQ(KIV::ConstSettings::GetUTMLink("com.kiv.app", "", "m", "c", ""),
              "market://details?id=com.kiv.app");
    // An empty medium is skipped on its own, and the campaign follows the source directly.
    EXPECT_EQ(KIV::ConstSettings::GetUTMLink("com.kiv.app", "s", "", "c", ""),
              "market://details?id=com.kiv.app&referrer=utm_source%3Ds%26utm_campaign%3Dc");
}

TEST(ConstSettingsTest, ShortAliasGivesAnErrorAndAnEmptyLink) {
    engine::LogCapture capture(true);
    // A one-character alias is rejected in the same way as an empty one.
    EXPECT_EQ(KIV::ConstSettings::GetMarketURL("x"), "");
    EXPECT_EQ(capture.lines(engine::LogType::Error),
              std::vector<std::string>{"ConstSettings: GetMarketURL( app_alias ) is empty"});
}

TEST(ConstSettingsTest, StorageIconPath) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("kiv_icon_" + std::to_string(::getpid()));
    engine::Application::SetPersistentDataPath(dir);
    EXPECT_FALSE(KIV::ConstSettings::GetStorageIconPath("").has_value());
    // The alias is cut at the slash, so "/extra" does not end up as a subfolder in the icon's
    // path.
    auto path = KIV::ConstSettings::GetStorageIconPath("com.kiv.other/extra");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, engine::Application::persistentDataPath() + "/KIVPromo/com.kiv.other.png");
    // Asking for the path also creates the folder, so a caller can write the icon without making
    // it first.
    EXPECT_TRUE(std::filesystem::is_directory(engine::Application::persistentDataPath() + "/KIVPromo"));
    std::filesystem::remove_all(dir);
}

}  // namespace
