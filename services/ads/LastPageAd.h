#pragma once
// The content of the SDK's last-page ad: a promotion of the publisher's most important app, looked up
// in the store (the first app on the publisher's developer page) and cached for 2 days. Until the
// lookup answers, a default promotion of the publisher's store page stands. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ApplicationInfo.h"
#include "outside/ads/AdTypes.h"

namespace KIV::ADS {

// The publisher's values, from the resource "LastPageAdSettings" (assets/LastPageAdSettings.json);
// a missing key keeps its placeholder.
struct LastPageAdSettings {
    std::string brand_line = "Example Studio games";
    std::string android_developer_page = "https://store.example.com/store/apps/dev?id=0";
    std::string ios_developer_page = "https://apps.example.com/us/developer/id0";
    std::string image_url = "https://images.example.org/promo/wide.png";
    std::string icon_url = "https://images.example.org/promo/icon.png";
    // The dynamic link's host is prefix + the target's store id + domain.
    std::string link_host_prefix = "promo";
    std::string link_domain = ".links.example.com";

    static const LastPageAdSettings& Get();
    // Malformed text gives the placeholders and one error line.
    static LastPageAdSettings Parse(std::string_view json);
    static void Reset();
};

class LastPageAd {
  public:
    static constexpr const char* cacheFileName = "LastPageAdTargetInfo.json";
    static constexpr const char* updateTimePref = "LastPageAdTaregetUpdaeTime";

    static void Init();
    static bool TryInitFromCache();
    static void OnMostImportantAppLoaded(std::optional<std::string> appId);
    static void OnApplicationInfoLoaded(std::shared_ptr<AppStore::ApplicationInfo> info);

    static outside::ads::LastPageAdContent DefaultContent();
    static std::string CachePath();

    // Over 100 UTF-16 units: the first 95 and "...", never cutting inside a character.
    static std::string CutDescription(std::string_view text);
    static bool IsStoreId(std::string_view id);
    static bool IsBundleId(std::string_view id);
    static bool IsHttps(std::string_view url);
    // The store link with the referral tags; empty after the warning when the target's id is unusable.
    static std::string BuildDestination(const AppStore::ApplicationInfo& info, bool android);
    static void InstallHook();
};

}  // namespace KIV::ADS
