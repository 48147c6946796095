/*
 * Writes log lines tagged by channel and decides which channels may write informational ones.
 * IsEnabled asks the per-channel override first and falls back to settings, an editor flag or the
 * build type. Log obeys that answer, while warnings, errors and exceptions are written regardless.
 * The overrides live in one static array indexed by channel number, starting at 0, which means no
 * override.
 */
#include "core/KIVDebugExtensions.h"

#include <cstdlib>
#include <memory>

#include "core/CatchedException.h"
#include "core/EditorBridge.h"
#include "core/KIVSettings.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"

namespace KIV {

std::array<std::uint8_t, KIVDebugExtensions::kChannelSlots> KIVDebugExtensions::debugMode{};

namespace {
std::size_t Slot(KIVDebug channel) { return static_cast<std::size_t>(static_cast<std::int32_t>(channel)); }
// Must hold before Slot is used as an index: a negative channel would turn into a huge unsigned
// number there.
bool InRange(KIVDebug channel) {
    auto v = static_cast<std::int32_t>(channel);
    return v >= 0 && static_cast<std::size_t>(v) < KIVDebugExtensions::kChannelSlots;
}
}  // namespace

std::string KIVDebugExtensions::ChannelName(KIVDebug channel) {
    switch (channel) {
        case KIVDebug::Game:
            return "Game";
        case KIVDebug::ADS:
            return "ADS";
        case KIVDebug::Audio:
            return "Audio";
        case KIVDebug::Analytics:
            return "Analytics";
        case KIVDebug::AssetBundles:
            return "AssetBundles";
        case KIVDebug::SceneLoader:
            return "SceneLoader";
        case KIVDebug::Localization:
            return "Localization";
    }
    // Reached by values without a name; channel 5 reads "5".
    return std::to_string(static_cast<std::int32_t>(channel));
}

std::string KIVDebugExtensions::GetTag(KIVDebug channel) {
    return "KIV " + ChannelName(channel) + " \u25BA ";
}

bool KIVDebugExtensions::IsEnabled(KIVDebug channel) {
    std::uint8_t mode = GetOverride(channel);
    // An override beats the defaults below: 1 is on, and any other nonzero value is off.
    if (mode != 0) return mode == 1;
    switch (channel) {
        case KIVDebug::Audio:
            return KIVSettings::settings().audio_controller_debug;
        case KIVDebug::SceneLoader:
            return KIVSettings::settings().scene_loader_debug;
        case KIVDebug::Analytics:
            return EditorBridge::GetBool("analyticsdebugmodeeditro", false);
        default:
            return engine::Application::isDevelopmentBuild();
    }
}

// Off is stored as 2, not 0, since 0 would hand the decision back to the defaults and could leave
// the channel on.
void KIVDebugExtensions::SetEnabled(KIVDebug channel, bool on) { SetOverride(channel, on ? 1 : 2); }

std::uint8_t KIVDebugExtensions::GetOverride(KIVDebug channel) {
    return InRange(channel) ? debugMode[Slot(channel)] : 0;
}

void KIVDebugExtensions::SetOverride(KIVDebug channel, std::uint8_t value) {
    if (InRange(channel)) debugMode[Slot(channel)] = value;
}

void KIVDebugExtensions::SetAllOverrides(bool on) {
    // Walks the named channels only, so slot 5 keeps its value; ResetOverrides clears that one
    // too.
    for (KIVDebug channel : kChannels) SetOverride(channel, on ? 1 : 0);
}

void KIVDebugExtensions::ResetOverrides() { debugMode.fill(0); }

void KIVDebugExtensions::Log(KIVDebug channel, std::string_view message) {
    if (IsEnabled(channel)) engine::Log::Info(GetTag(channel) + std::string(message));
}

// Does not ask IsEnabled, because the Log template that calls it already has.
void KIVDebugExtensions::LogTyped(KIVDebug channel, const std::string& typeName, std::string_view message) {
    engine::Log::Info(GetTag(channel) + typeName + std::string(message));
}

void KIVDebugExtensions::Warning(KIVDebug channel, std::string_view message) {
    engine::Log::Warning(GetTag(channel) + std::string(message));
}

void KIVDebugExtensions::Error(KIVDebug channel, std::string_view message) {
    engine::Log::Error(GetTag(channel) + std::string(message));
}

void KIVDebugExtensions::Exception(KIVDebug channel, std::string_view message, const std::exception& e) {
    CatchedException::Log(GetTag(channel) + std::string(message), e);
}

void KIVDebugExtensions::Exception(KIVDebug channel, std::string_view message, std::exception_ptr e) {
    CatchedException::Log(GetTag(channel) + std::string(message), std::move(e));
}

// Cuts the namespace but leaves template arguments whole, by noting the last "::" outside angle
// brackets. For "KIV::Foo<std::string>" the one after "KIV" sets start to 5, the one inside the
// brackets is skipped at depth 1, and "Foo<std::string>" is returned.
std::string KIVDebugExtensions::TypeName(const std::type_info& type) {
    std::string full = engine::Log::Demangle(type.name());
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

}  // namespace KIV
