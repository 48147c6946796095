/*
 * Logs an event when the player's ad value reaches a remotely configured level. Init asks for the
 * remote configuration, and its callback builds a list sorted from the highest threshold down.
 * Collect takes the first level the value reaches, logs it unless a preference marks it as sent,
 * and removes it from the list. Before the list arrives Collect does nothing; a later update
 * replaces the list, and the preferences then keep sent levels from being logged again.
 */
#include "services/ads/RevenueLevelAnalytics.h"

#include <algorithm>
#include <charconv>

#include "core/AnalyticsManager.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "core/RemoteConfig.h"
#include "core/StartupRegistry.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/ads/AdsManagerHooks.h"

namespace KIV::ADS {

namespace {

std::optional<std::vector<RevenueLevelAnalytics::Level>> levels;

bool IsIPhone() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

// A level name is an event name and a preference key: the dispatcher refuses empty names and names over
// its limit, so such a level would be marked as sent though nothing went out.
bool UsableName(const std::string& name) {
    if (name.empty() || AnalyticsManager::Utf16Length(name) > static_cast<std::size_t>(AnalyticsManager::event_name_limit))
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080..U+009F in UTF-8
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F) return false;
    }
    return true;
}

std::string DoubleText(double v) {
    char buf[400];  // the longest fixed form of a double
    // Without a precision, to_chars writes the fewest digits that read back as the same number,
    // with a dot in any locale and no exponent: 0.05 becomes "0.05".
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

}  // namespace

std::string RevenueLevelAnalytics::GetRevenueLevelKey() { return IsIPhone() ? "Revenue" : "Depth"; }

std::string RevenueLevelAnalytics::RemoteKey() { return "KIVAds" + GetRevenueLevelKey() + "Level"; }

void RevenueLevelAnalytics::Install() {
    AdsManagerHooks::revenueLevelAnalyticsInit = &RevenueLevelAnalytics::Init;
    AdsManagerHooks::revenueLevelAnalyticsCollect = &RevenueLevelAnalytics::Collect;
}

void RevenueLevelAnalytics::Init() { Services::RemoteConfig::Update(&RevenueLevelAnalytics::OnRemoteConfigUpdated); }

void RevenueLevelAnalytics::OnRemoteConfigUpdated() {
    auto dictionary = Services::RemoteConfig::GetValueDictionary(RemoteKey());
    // A missing or malformed value keeps the earlier list, while an empty object replaces it with
    // an empty one.
    if (!dictionary || !dictionary->is_object()) return;
    std::vector<Level> next;
    next.reserve(dictionary->size());
    bool badName = false;
    for (auto& [name, value] : dictionary->items()) {
        if (!value.is_number()) continue;
        if (!UsableName(name)) {
            badName = true;
            continue;
        }
        next.push_back({name, value.get<double>()});
    }
    if (badName)
        KIV::Warning(KIVDebug::Analytics,
                     "Revenue levels: levels with an empty name, a name over 40 characters or control characters were dropped");
    // Collect depends on this order: its first match is the highest level reached. Equal
    // thresholds keep their order from the dictionary.
    std::stable_sort(next.begin(), next.end(), [](const Level& a, const Level& b) { return a.threshold > b.threshold; });
    levels = std::move(next);
}

void RevenueLevelAnalytics::Collect(const outside::ads::AdMetaData& metadata) {
    if (!levels || levels->empty()) return;
    const double measure = IsIPhone() ? metadata.lifetimeRevenue : static_cast<double>(metadata.impressionDepth);
    // One level is taken per call. With thresholds 100, 50 and 10 and a measure of 60, this finds
    // 50; the level at 10 stays for a later call.
    auto it = std::find_if(levels->begin(), levels->end(), [&](const Level& l) { return l.threshold <= measure; });
    if (it == levels->end()) return;
    const std::string pref = kPrefPrefix + it->name;
    if (engine::PlayerPrefs::GetInt(pref, 0) == 0) {
        // Marked before the event goes out, so a failure in between loses the event rather than
        // repeating it.
        engine::PlayerPrefs::SetInt(pref, 1);
        NextFrameCall::SavePrefs();
        AnalyticsFields fields;
        // The value sent is the lifetime revenue even where the impression depth chose the level.
        fields.Add("value", AnalyticsObject{metadata.lifetimeRevenue, DoubleText(metadata.lifetimeRevenue)});
        fields.Add("currency", std::string("USD"));
        AnalyticsManager::Log(it->name, fields);
    }
    // A level sent earlier is removed too; otherwise it would be found first on later calls and
    // hide the lower ones. The erase comes last because it invalidates the iterator used above.
    levels->erase(it);
}

const std::optional<std::vector<RevenueLevelAnalytics::Level>>& RevenueLevelAnalytics::config() { return levels; }

void RevenueLevelAnalytics::Reset() { levels.reset(); }

ENGINE_RESET_HOOK(RevenueLevelAnalytics, &RevenueLevelAnalytics::Reset);

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::BeforeSceneLoad, ::KIV::ADS::RevenueLevelAnalytics::Install);

}  // namespace KIV::ADS
