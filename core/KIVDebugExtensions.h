#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {
class RectTransform;
}

namespace KIV {

// Log channels. Value 5 is unused; the override table is sized by the highest value.
enum class KIVDebug : std::int32_t {
    Game = 0,
    ADS = 1,
    Audio = 2,
    Analytics = 3,
    AssetBundles = 4,
    SceneLoader = 6,
    Localization = 7,
};

class KIVDebugExtensions {
  public:
    static constexpr std::size_t kChannelSlots = 8;  // highest channel number + 1
    static constexpr std::array<KIVDebug, 7> kChannels = {
        KIVDebug::Game,         KIVDebug::ADS,         KIVDebug::Audio,       KIVDebug::Analytics,
        KIVDebug::AssetBundles, KIVDebug::SceneLoader, KIVDebug::Localization};

    // Informational line "<tag><message>", only when the channel is enabled.
    static void Log(KIVDebug channel, std::string_view message);
    // Informational line "<tag><type name of target><message>".
    template <class T, std::enable_if_t<!std::is_convertible_v<const T&, std::string_view>, int> = 0>
    static void Log(KIVDebug channel, const T& target, std::string_view message) {
        if (!IsEnabled(channel)) return;
        if constexpr (std::is_pointer_v<T>) {
            // The object's own class, as for a reference.
            LogTyped(channel, target ? TypeName(typeid(*target)) : std::string(), message);
        } else {
            LogTyped(channel, TypeName(typeid(target)), message);
        }
    }
    static void Warning(KIVDebug channel, std::string_view message);
    static void Error(KIVDebug channel, std::string_view message);
    // Always written: a wrapped exception whose prefix is "<tag><message>".
    static void Exception(KIVDebug channel, std::string_view message, const std::exception& e);
    static void Exception(KIVDebug channel, std::string_view message, std::exception_ptr e);

    static bool IsEnabled(KIVDebug channel);
    // Sets the channel's override: 1 for on, 2 for off.
    static void SetEnabled(KIVDebug channel, bool on);
    static std::string GetTag(KIVDebug channel);
    static std::string ChannelName(KIVDebug channel);

    // The raw override (0 default, 1 on, anything else off); out-of-range channels read 0.
    static std::uint8_t GetOverride(KIVDebug channel);
    static void SetOverride(KIVDebug channel, std::uint8_t value);
    // What the hidden menu's "Debug KIV" toggle does: on sets every override to 1, off back to 0.
    static void SetAllOverrides(bool on);
    static void ResetOverrides();

    // Adds the "Debug KIV" toggle to a hidden-menu row.
    static void AddDebugToggleToHiddenMenu(engine::RectTransform* parent);

    static std::string TypeName(const std::type_info& type);

  private:
    static void LogTyped(KIVDebug channel, const std::string& typeName, std::string_view message);
    static std::array<std::uint8_t, kChannelSlots> debugMode;
};

// Channel-first spellings, so call sites read KIV::Log(KIVDebug::Audio, "...").
inline void Log(KIVDebug channel, std::string_view message) { KIVDebugExtensions::Log(channel, message); }
template <class T, std::enable_if_t<!std::is_convertible_v<const T&, std::string_view>, int> = 0>
inline void Log(KIVDebug channel, const T& target, std::string_view message) {
    KIVDebugExtensions::Log(channel, target, message);
}
inline void Warning(KIVDebug channel, std::string_view message) {
    KIVDebugExtensions::Warning(channel, message);
}
inline void Error(KIVDebug channel, std::string_view message) { KIVDebugExtensions::Error(channel, message); }
inline void Exception(KIVDebug channel, std::string_view message, const std::exception& e) {
    KIVDebugExtensions::Exception(channel, message, e);
}
inline bool IsEnabled(KIVDebug channel) { return KIVDebugExtensions::IsEnabled(channel); }

}  // namespace KIV
