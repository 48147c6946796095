/*
 * Loads the project settings from a JSON text asset once and keeps them for the whole program. The
 * first call of container() parses the asset and passes the static awake switch on to AwakeStatic;
 * later calls return the same object until Reset. Parse reads field by field over a default
 * record, so a missing or null field keeps its default, while a single bad field rejects the whole
 * document. The Read helpers report failures as FieldError, which names the field for the log
 * line.
 */
#include "core/KIVSettings.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/AwakeStatic.h"
#include "core/ConstSettings.h"
#include "engine/log/Log.h"
#include "engine/resources/JsonNumber.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace KIV {

namespace {

using json = nlohmann::json;

// An empty optional means not loaded yet. Returning a reference lets container() fill it and
// Reset() empty it.
std::optional<KIVSettingsData>& Loaded() {
    static std::optional<KIVSettingsData> loaded;
    return loaded;
}

// A type of its own, so that ReadGroups and ReadPath can catch it and put the outer field's name
// in front.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

// Numbers are checked before the reader converts them: a double beyond the target
// type's range converts with undefined behaviour (a language of 3e105).
template <class T>
void CheckNumbers(const json& v, const char* key) {
    if constexpr (IsVector<T>::value) {
        // Each element is checked against the element type, and an error carries the key of the
        // whole array.
        if (v.is_array())
            for (const json& e : v) CheckNumbers<typename T::value_type>(e, key);
    } else if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && !std::is_same_v<T, bool>)) {
        using I = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
        using N = typename I::type;
        // Other JSON types are left to the reader's own conversion, whose error Read wraps with
        // the field name.
        if (!v.is_number()) return;
        // Fractional numbers are compared as doubles: for a 32-bit int 2147483648.0 is refused,
        // while 2.5 lies in range and passes. Whole numbers go through the integer check, which
        // avoids that rounding.
        const bool fits = v.is_number_float()
                              ? v.get<double>() >= static_cast<double>(std::numeric_limits<N>::min()) &&
                                    v.get<double>() <= static_cast<double>(std::numeric_limits<N>::max())
                              : engine::json_number::Integer(v, std::numeric_limits<N>::min(),
                                                             static_cast<long long>(std::numeric_limits<N>::max()))
                                    .has_value();
        if (!fits) throw FieldError(std::string("field \"") + key + "\": " + v.dump() + " is out of range");
    } else if constexpr (std::is_same_v<T, float>) {
        if (v.is_number() && !engine::json_number::Float(v))
            throw FieldError(std::string("field \"") + key + "\": " + v.dump() + " is out of range");
    }
}

// Leaves the target alone when the key is absent or null. The range check has to come before get,
// which converts without checking.
template <class T>
void Read(const json& doc, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    CheckNumbers<T>(*it, key);
    try {
        out = it->get<T>();
    } catch (const json::exception& e) {
        throw FieldError(std::string("field \"") + key + "\": " + e.what());
    }
}

// A whole number within [lo, hi]; the JSON reader would wrap a negative or too large value silently.
std::int64_t ReadInteger(const json& value, const char* key, std::int64_t lo, std::int64_t hi) {
    // The way the number is written counts: 2.0 is stored as a float and refused.
    if (!value.is_number_integer())
        throw FieldError(std::string("field \"") + key + "\": expected an integer");
    // The parser stores non-negative whole numbers as unsigned, so they are compared unsigned, and
    // a value above the signed range cannot turn negative. That branch skips the lower bound
    // because the callers pass 0 for it; -1 is stored signed and fails against it.
    bool inRange = value.is_number_unsigned()
                       ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                       : value.get<std::int64_t>() >= lo && value.get<std::int64_t>() <= hi;
    if (!inRange)
        throw FieldError(std::string("field \"") + key + "\": " + value.dump() + " is out of range " +
                         std::to_string(lo) + ".." + std::to_string(hi));
    return value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                      : value.get<std::int64_t>();
}

void ReadUInt32(const json& doc, const char* key, std::uint32_t& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    // The upper bound is the largest 32-bit unsigned value, so the cast loses nothing: 5000000000
    // is refused instead of becoming 705032704.
    out = static_cast<std::uint32_t>(ReadInteger(*it, key, 0, 4294967295LL));
}

// Accepts each number from 0 to the enumerator given as last. An enumerator added after that one
// is refused until the call in Parse names it.
template <class E>
void ReadEnum(const json& doc, const char* key, E& out, E last) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    out = static_cast<E>(ReadInteger(*it, key, 0, static_cast<std::int64_t>(last)));
}

void ReadGroups(const json& doc, std::vector<Audio::AudioGroupSettings>& out) {
    auto it = doc.find("audio_groups");
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_array()) throw FieldError("field \"audio_groups\": expected an array");
    // Collected apart and moved out at the end, so a bad group leaves the target as it was. An
    // array replaces the earlier groups entirely, and an empty one clears them.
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
            // Adds the position, counted from 0, so a bad volume in the second group is reported
            // under "audio_groups[1]".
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
        // Written straight into the target: a bad postfix can leave a new prefix behind, which
        // does no harm because Parse then drops the whole record.
        Read(*it, "prefix", out.prefix);
        Read(*it, "postfix", out.postfix);
    } catch (const FieldError& e) {
        throw FieldError(std::string("field \"localized_text_path\" ") + e.what());
    }
}

}  // namespace

// Three cases: kNoVersion gives 1, 0 means the application's own version number, and another value
// such as 7 stands for itself.
std::uint32_t KIVSettingsData::global_assets_version() const {
    if (custom_global_assets_version == kNoVersion) return 1;
    if (custom_global_assets_version != 0) return custom_global_assets_version;
    return ConstSettings::GetVersionNumber();
}

std::string KIVSettingsData::global_assets_version_folder() const {
    // Tested here as well, because global_assets_version() would answer 1 and produce a folder "1"
    // where none is wanted.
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
        ReadEnum(doc, "transition_method", data.transition_method, SceneManagement::TransitionMethod::None);
        Read(doc, "available_languages", data.available_languages);
        Read(doc, "localized_local_storage", data.localized_local_storage);
        ReadEnum(doc, "locale_text_format", data.locale_text_format, TextFormat::XmlSeveralRoot);
        ReadPath(doc, data.localized_text_path);
        Read(doc, "asset_bundle_storage_enabled", data.asset_bundle_storage_enabled);
        Read(doc, "global_bundle_storage_path", data.global_bundle_storage_path);
        ReadUInt32(doc, "custom_global_assets_version", data.custom_global_assets_version);
        Read(doc, "static_awake_initialization", data.static_awake_initialization);
        Read(doc, "android_store_web_host", data.android_store_web_host);
        Read(doc, "ios_store_lookup_host", data.ios_store_lookup_host);
        Read(doc, "ios_store_app_host", data.ios_store_app_host);
        Read(doc, "hidden_menu_access_code", data.hidden_menu_access_code);
        return data;
    } catch (const std::exception& e) {
        engine::Log::Error("KIVSettings: \"" + std::string(where) + "\" is malformed (" + e.what() +
                           "); the default settings apply");
        // Returns a fresh record, since the one above may already hold the fields read before the
        // failure.
        return KIVSettingsData{};
    }
}

KIVSettingsData& KIVSettings::container() {
    auto& loaded = Loaded();
    if (!loaded) {
        // The defaults stand while loading, so a log listener reached from the load's own error line
        // that reads the settings sees them instead of starting the load again.
        loaded.emplace();
        auto asset = engine::Resources::TryLoad<engine::TextAsset>(kResourcePath);
        // Without the asset the defaults stay in force and count as loaded, so the search is not
        // repeated.
        if (asset) *loaded = Parse(asset->text(), kResourcePath);
        AwakeStatic::enabled = loaded->static_awake_initialization;
    }
    return *loaded;
}

// Asks without starting a load. It already answers true while container() is still reading the
// asset.
bool KIVSettings::IsLoaded() { return Loaded().has_value(); }

void KIVSettings::Reset() {
    // Destroys the stored record, so references obtained from container() must not be used
    // afterwards; the next call loads the asset again.
    Loaded().reset();
    AwakeStatic::enabled = true;
}

}  // namespace KIV
