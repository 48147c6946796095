#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Application.h"

namespace KIV {

// The core library's fixed constants and store-link builders.
class ConstSettings {
  public:
    static constexpr const char* version = "7.9.9";
    static constexpr const char* promoIconFolder = "KIVPromo";
    // The iOS store's app host, from the settings (`ios_store_app_host`), and the maker's link service.
    static std::string iosStoreHost();
    static constexpr const char* linkServicePrefix = "kivgames";
    static constexpr const char* linkServiceDomain = ".links.kiv-games.example";

    // The application identifier; on iOS the store track id of the current store information when it
    // matches this application, else empty.
    static std::string GetApplicationAlias();
    static std::string GetApplicationAlias(engine::RuntimePlatform platform);
    static std::string GetMarketURL(std::string_view app_alias);
    static std::string GetUTMLink(std::string_view app_alias, std::string_view utm_source,
                                  std::string_view utm_medium, std::string_view utm_campaign,
                                  std::string_view bundleName);
    static std::string GetApplicationMarketURL();
    // All decimal digits of the text joined and parsed; 1 for an empty text or a failed parse.
    static std::uint32_t GetVersionNumber();
    static std::uint32_t GetVersionNumber(std::string_view versionText);
    // "<persistent data>/KIVPromo/<alias up to its first '/'>.png"; nothing for an empty alias or when
    // the folder cannot be made.
    static std::optional<std::string> GetStorageIconPath(std::string_view alias);

    // The iOS store track id source: the current store information's (bundle id, track id). Empty until
    // the store information registers itself.
    using StoreInfoSource = std::optional<std::pair<std::string, std::string>> (*)();
    static void SetStoreInfoSource(StoreInfoSource source);
};

}  // namespace KIV
