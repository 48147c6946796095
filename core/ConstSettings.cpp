/*
 * Builds store addresses and campaign links for the running platform, turns a version text into a
 * number and gives promo icons their place on disk. Links grow in steps: the application alias
 * feeds the market address, and the campaign link extends that address or, on iOS, replaces it. An
 * empty address ends the chain with an empty link. The iOS alias comes from a registered callback,
 * so it stays empty until one is set.
 */
#include "core/ConstSettings.h"

#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/CatchedException.h"
#include "core/KIVSettings.h"
#include "engine/log/Log.h"

namespace KIV {

namespace {
// The setter and the reader share one slot through the returned reference; a function-local static
// is ready at its first use, even during static initialisation.
ConstSettings::StoreInfoSource& StoreInfo() {
    static ConstSettings::StoreInfoSource source = nullptr;
    return source;
}
}  // namespace

std::string ConstSettings::iosStoreHost() { return KIVSettings::settings().ios_store_app_host; }

void ConstSettings::SetStoreInfoSource(StoreInfoSource source) { StoreInfo() = source; }

std::string ConstSettings::GetApplicationAlias() {
    return GetApplicationAlias(engine::Application::platform());
}

std::string ConstSettings::GetApplicationAlias(engine::RuntimePlatform platform) {
    std::string identifier = engine::Application::identifier();
    if (platform != engine::RuntimePlatform::IPhonePlayer) return identifier;
    if (!StoreInfo()) return {};
    auto info = StoreInfo()();
    // The track id counts only when the store record names this very application; a record for
    // another bundle, or one without an id, gives an empty alias.
    if (info && info->first == identifier && !info->second.empty()) return info->second;
    return {};
}

std::string ConstSettings::GetMarketURL(std::string_view app_alias) {
    if (app_alias.size() < 2) {
        engine::Log::Error("ConstSettings: GetMarketURL( app_alias ) is empty");
        return {};
    }
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::OSXPlayer:
        case engine::RuntimePlatform::WindowsPlayer:
            return {};
        case engine::RuntimePlatform::IPhonePlayer:
            return iosStoreHost() + "/us/app/id" + std::string(app_alias);
        default:
            return "market://details?id=" + std::string(app_alias);
    }
}

std::string ConstSettings::GetUTMLink(std::string_view app_alias, std::string_view utm_source,
                                      std::string_view utm_medium, std::string_view utm_campaign,
                                      std::string_view bundleName) {
    std::string url = GetMarketURL(app_alias);
    if (url.empty() || utm_source.empty()) return url;
    auto platform = engine::Application::platform();
    if (platform == engine::RuntimePlatform::Android) {
        // The referrer is a single query value, so its inner '=' and '&' are written %3D and %26.
        // Source "a" and medium "b" give "&referrer=utm_source%3Da%26utm_medium%3Db".
        url += "&referrer=utm_source%3D" + std::string(utm_source);
        if (!utm_medium.empty()) url += "%26utm_medium%3D" + std::string(utm_medium);
        if (!utm_campaign.empty()) url += "%26utm_campaign%3D" + std::string(utm_campaign);
        return url;
    }
    if (platform == engine::RuntimePlatform::IPhonePlayer) {
        std::string link = "https://" + std::string(linkServicePrefix) + std::string(app_alias) +
                           std::string(linkServiceDomain) + "/?link=" + iosStoreHost() +
                           "/app/apple-store/id" + std::string(app_alias);
        if (!bundleName.empty()) link += "&ibi=" + std::string(bundleName) + "&isi=" + std::string(app_alias);
        link += "&utm_source=" + std::string(utm_source);
        if (!utm_medium.empty()) link += "&utm_medium=" + std::string(utm_medium);
        if (!utm_campaign.empty()) link += "&utm_campaign=" + std::string(utm_campaign);
        link += "&efr=1";
        return link;
    }
    return url;
}

std::string ConstSettings::GetApplicationMarketURL() {
    std::string alias = GetApplicationAlias();
    return GetUTMLink(alias, "OpenSelf", "kiv_referral", "", alias);
}

std::uint32_t ConstSettings::GetVersionNumber() { return GetVersionNumber(engine::Application::version()); }

std::uint32_t ConstSettings::GetVersionNumber(std::string_view text) {
    if (text.empty()) return 1;
    std::uint64_t value = 0;
    bool any = false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        any = true;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after each digit keeps the value within 32 bits before the next multiplication,
        // so the 64-bit value cannot wrap. "7.9.9" gives 799 and "7.10.0" gives 7100, while
        // "4294967296" is one too large and gives 1.
        if (value > std::numeric_limits<std::uint32_t>::max()) return 1;
    }
    return any ? static_cast<std::uint32_t>(value) : 1;
}

std::optional<std::string> ConstSettings::GetStorageIconPath(std::string_view alias) {
    if (alias.empty()) return std::nullopt;
    std::string folder = engine::Application::persistentDataPath() + "/" + promoIconFolder + "/";
    try {
        std::filesystem::create_directories(folder);
    } catch (const std::exception& e) {
        CatchedException::Log("Create storage icon", e);
        return std::nullopt;
    }
    // Without a '/' find returns npos and the whole alias is kept. "a/b" and "a/c" both lead to
    // "a.png", so aliases with the same first part share one icon path.
    std::string_view name = alias.substr(0, alias.find('/'));
    return folder + std::string(name) + ".png";
}

}  // namespace KIV
