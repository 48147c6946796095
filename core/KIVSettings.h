#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SettingsTypes.h"

namespace KIV {

// The project settings record, loaded once per run from the built-in resource "ProjectSettings".
// Field names are the keys of that JSON resource; a missing key keeps its default.
struct KIVSettingsData {
    static constexpr std::uint32_t kNoVersion = 4294967295u;

    std::string android_policy_url = "https://kiv-games.example/privacy/android";
    std::string ios_policy_url = "https://kiv-games.example/privacy/ios";
    std::string android_terms_url = "https://kiv-games.example/terms/android";
    std::string ios_terms_url = "https://kiv-games.example/terms/ios";
    std::string click_btn_sound = "Button - Click";
    bool audio_controller_debug = false;
    std::vector<Audio::AudioGroupSettings> audio_groups = {
        {false, false, 0.8f},  // FX
        {false, false, 1.0f},  // VOICE
        {true, true, 0.3f},    // MUSIC
    };
    bool scene_loader_debug = false;
    float transition_duration = 0.5f;
    std::string first_scene_name = "MainMenu";
    std::string splash_video_path;
    SceneManagement::TransitionMethod transition_method = SceneManagement::TransitionMethod::Tween;
    // Language numbers (English 10, Russian 30), as the language enum stores them.
    std::vector<std::int32_t> available_languages = {10, 30};
    std::vector<std::int32_t> localized_local_storage;
    TextFormat locale_text_format = TextFormat::none;
    PathInfoData localized_text_path = {"LanguageText/Text", ""};
    bool asset_bundle_storage_enabled = false;
    std::string global_bundle_storage_path;
    std::uint32_t custom_global_assets_version = kNoVersion;
    bool static_awake_initialization = true;
    // Store hosts: the Android store's web pages, the iOS store's lookup service and its app pages.
    std::string android_store_web_host = "https://store.example.com";
    std::string ios_store_lookup_host = "https://lookup.example.org";
    std::string ios_store_app_host = "https://apps.example.org";
    // The hidden service menu's four-digit access code.
    std::string hidden_menu_access_code = "7352";

    // 1 without a custom version, the custom value when non-zero, the application's version number for 0.
    std::uint32_t global_assets_version() const;
    // Empty without a custom version, otherwise global_assets_version() in decimal.
    std::string global_assets_version_folder() const;
};

// Static holder of the settings; the first touch loads them.
class KIVSettings {
  public:
    static constexpr std::string_view kResourcePath = "ProjectSettings";

    static KIVSettingsData& container();
    static const KIVSettingsData& settings() { return container(); }
    static bool AllowedAssetBundles() { return container().asset_bundle_storage_enabled; }

    // Parses a settings document; on failure writes one error line naming `where` and the place inside
    // it and gives the defaults.
    static KIVSettingsData Parse(std::string_view json, std::string_view where);
    static bool IsLoaded();
    // Forgets the loaded record, so the next touch loads again (test worlds start fresh).
    static void Reset();
};

}  // namespace KIV
