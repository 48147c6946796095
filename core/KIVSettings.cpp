#include "core/KIVSettings.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "core/AwakeStatic.h"
#include "core/ConstSettings.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace KIV {

namespace {

using json = nlohmann::json;

std::optional<KIVSettingsData>& Loaded() {
    static std::optional<KIVSettingsData> loaded;
    return loaded;
}

struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
void Read(const json& doc, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    try {
        out = it->get<T>();
    } catch (const json::exception& e) {
        throw FieldError(std::string("field \"") + key + "\": " + e.what());
    }
}

template <class E>
void ReadEnum(const json& doc, const char* key, E& out) {
    std::underlying_type_t<E> raw = static_cast<std::underlying_type_t<E>>(out);
    if (doc.contains(key) && !doc[key].is_number_integer())
        throw FieldError(std::string("field \"") + key + "\": expected an integer");
    Read(doc, key, raw);
    out = static_cast<E>(raw);
}

void ReadGroups(const json& doc, std::vector<Audio::AudioGroupSettings>& out) {
    auto it = doc.find("audio_groups");
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_array()) throw FieldError("field \"audio_groups\": expected an array");
    std::vector<Audio::AudioGroupSettings> groups;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& g = (*it)[i];
        if (!g.is_object())
            throw FieldError("field \"audio_groups[" + std::to_string(i) + "]\": expected an object");
        Audio::AudioGroupSettings s;
        try {
            Read(g, "isMusicLike", s.isMusicLike);
            Read(g, "isSoloGroup", s.isSoloGroup);
            Read(g, "volume_multiplier", s.volume_multiplier);
        } catch (const FieldError& e) {
            throw FieldError("field \"audio_groups[" + std::to_string(i) + "]\" " + e.what());
        }
        groups.push_back(s);
    }
    out = std::move(groups);
}

void ReadPath(const json& doc, PathInfoData& out) {
    auto it = doc.find("localized_text_path");
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_object()) throw FieldError("field \"localized_text_path\": expected an object");
    try {
        Read(*it, "prefix", out.prefix);
        Read(*it, "postfix", out.postfix);
    } catch (const FieldError& e) {
        throw FieldError(std::string("field \"localized_text_path\" ") + e.what());
    }
}

}  // namespace

std::uint32_t KIVSettingsData::global_assets_version() const {
    if (custom_global_assets_version == kNoVersion) return 1;
    if (custom_global_assets_version != 0) return custom_global_assets_version;
    return ConstSettings::GetVersionNumber();
}

std::string KIVSettingsData::global_assets_version_folder() const {
    if (custom_global_assets_version == kNoVersion) return {};
    return std::to_string(global_assets_version());
}

KIVSettingsData KIVSettings::Parse(std::string_view text, std::string_view where) {
    KIVSettingsData data;
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) throw FieldError("the document is not a JSON object");
        Read(doc, "android_policy_url", data.android_policy_url);
        Read(doc, "ios_policy_url", data.ios_policy_url);
        Read(doc, "android_terms_url", data.android_terms_url);
        Read(doc, "ios_terms_url", data.ios_terms_url);
        Read(doc, "click_btn_sound", data.click_btn_sound);
        Read(doc, "audio_controller_debug", data.audio_controller_debug);
        ReadGroups(doc, data.audio_groups);
        Read(doc, "scene_loader_debug", data.scene_loader_debug);
        Read(doc, "transition_duration", data.transition_duration);
        Read(doc, "first_scene_name", data.first_scene_name);
        Read(doc, "splash_video_path", data.splash_video_path);
        ReadEnum(doc, "transition_method", data.transition_method);
        Read(doc, "available_languages", data.available_languages);
        Read(doc, "localized_local_storage", data.localized_local_storage);
        ReadEnum(doc, "locale_text_format", data.locale_text_format);
        ReadPath(doc, data.localized_text_path);
        Read(doc, "asset_bundle_storage_enabled", data.asset_bundle_storage_enabled);
        Read(doc, "global_bundle_storage_path", data.global_bundle_storage_path);
        Read(doc, "custom_global_assets_version", data.custom_global_assets_version);
        Read(doc, "static_awake_initialization", data.static_awake_initialization);
        Read(doc, "hidden_menu_access_code", data.hidden_menu_access_code);
        return data;
    } catch (const std::exception& e) {
        engine::Log::Error("KIVSettings: \"" + std::string(where) + "\" is malformed (" + e.what() +
                           "); the default settings apply");
        return KIVSettingsData{};
    }
}

KIVSettingsData& KIVSettings::container() {
    auto& loaded = Loaded();
    if (!loaded) {
        auto asset = engine::Resources::TryLoad<engine::TextAsset>(kResourcePath);
        if (asset) {
            loaded = Parse(asset->text(), kResourcePath);
        } else {
            loaded = KIVSettingsData{};
        }
        AwakeStatic::enabled = loaded->static_awake_initialization;
    }
    return *loaded;
}

bool KIVSettings::IsLoaded() { return Loaded().has_value(); }

void KIVSettings::Reset() {
    Loaded().reset();
    AwakeStatic::enabled = true;
}

}  // namespace KIV
