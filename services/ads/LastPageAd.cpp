/*
 * Fills the SDK's last-page ad through a chain of callbacks. Init either takes the cached content
 * or sets the default and asks for the publisher's main app. OnMostImportantAppLoaded turns that
 * app's id into a store request, and OnApplicationInfoLoaded builds the link, hands the content to
 * the ads manager and writes the cache. When one of these callbacks gets no usable answer it tries
 * the cache, and without one the default stays. The settings are read on first use and shared by
 * the default content and the iOS link.
 */
#include "services/ads/LastPageAd.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "core/AnalyticsManager.h"
#include "core/CatchedException.h"
#include "core/ConstSettings.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/Languages.h"
#include "core/StartupRegistry.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "services/ads/AdsManager.h"
#include "services/ads/AdsManagerHooks.h"

namespace KIV::ADS {

namespace {

using json = nlohmann::json;
using AppStore::AccountInfo;
using AppStore::ApplicationInfo;
using AppStore::ApplicationInfoLoader;
using outside::ads::LastPageAdContent;

// A function-local static exists before its first use, whatever the order of static
// initialization. An empty optional means "not read yet", the state that Reset restores.
std::optional<LastPageAdSettings>& LoadedSettings() {
    static std::optional<LastPageAdSettings> loaded;
    return loaded;
}

bool IsAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

void SetContent(const LastPageAdContent& content) {
    if (auto manager = AdsManager::current()) manager->SetLastPageAdContent(content);
}

// A text member, empty when missing; any other kind is malformed.
std::string Member(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    // A number, object or array throws here; TryInitFromCache catches it and treats the cache as
    // absent.
    return it->get<std::string>();
}

// This game's store id for the campaign tag, empty without usable store information.
std::string OwnStoreId() {
    auto own = ApplicationInfo::GetCurrent();
    return own && LastPageAd::IsStoreId(own->trackId) ? own->trackId : std::string();
}

}  // namespace

// --- Settings

LastPageAdSettings LastPageAdSettings::Parse(std::string_view text) {
    LastPageAdSettings s;
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("the document is not a JSON object");
        // A present key with a non-string value, null included, throws. The catch below then
        // returns a fresh object, so fields read before the bad one are not kept.
        auto read = [&doc](const char* key, std::string& field) {
            if (auto it = doc.find(key); it != doc.end()) field = it->get<std::string>();
        };
        read("brand_line", s.brand_line);
        read("android_developer_page", s.android_developer_page);
        read("ios_developer_page", s.ios_developer_page);
        read("image_url", s.image_url);
        read("icon_url", s.icon_url);
        read("link_host_prefix", s.link_host_prefix);
        read("link_domain", s.link_domain);
        return s;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LastPageAdSettings: malformed (") + e.what() + "); the placeholders apply");
        return LastPageAdSettings{};
    }
}

const LastPageAdSettings& LastPageAdSettings::Get() {
    auto& loaded = LoadedSettings();
    if (!loaded) {
        // Filled before the asset is looked up, so a missing asset leaves the placeholders in
        // force and is not searched for again until Reset.
        loaded.emplace();
        if (auto asset = engine::Resources::TryLoad<engine::TextAsset>("LastPageAdSettings"))
            *loaded = Parse(asset->text());
    }
    return *loaded;
}

void LastPageAdSettings::Reset() { LoadedSettings().reset(); }

// --- Safe forms

bool LastPageAd::IsStoreId(std::string_view id) {
    if (id.empty()) return false;
    for (unsigned char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// Checks the characters only, not how the parts are arranged. A hyphen is refused, in which case
// BuildDestination gives no link on Android and the plain store address on iOS.
bool LastPageAd::IsBundleId(std::string_view id) {
    if (id.empty()) return false;
    for (unsigned char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

bool LastPageAd::IsHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Walks UTF-8 bytes while counting UTF-16 units, the measure of both limits. 100 ASCII letters
// come back whole; 101 become the first 95 plus three dots, 98 in all.
std::string LastPageAd::CutDescription(std::string_view text) {
    if (AnalyticsManager::Utf16Length(text) <= 100) return std::string(text);
    std::size_t units = 0, i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: 0xF0 shifted by 3 is 0x1E, so 4 bytes. A
        // stray or invalid byte counts as one, so the loop moves forward on malformed text too.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence that would run past the end is taken one byte at a time, which keeps i within
        // the text for the substr below.
        if (i + len > text.size()) len = 1;
        // Only 4-byte characters need two UTF-16 units. With 94 units used, such a character would
        // make 96 and is left out, so the kept part can be one unit short of 95.
        std::size_t w = len == 4 ? 2 : 1;
        if (units + w > 95) break;  // a surrogate pair is never split either
        units += w;
        i += len;
    }
    return std::string(text.substr(0, i)) + "...";
}

// --- Content

std::string LastPageAd::CachePath() { return engine::Application::temporaryCachePath() + "/" + cacheFileName; }

LastPageAdContent LastPageAd::DefaultContent() {
    // The braces fill the record by position: headline, text, destination, image, icon. The two
    // other places that build one depend on the same order.
    const auto& s = LastPageAdSettings::Get();
    return {s.brand_line, "Educational and entertaining games for Kids",
            IsAndroid() ? s.android_developer_page : s.ios_developer_page, s.image_url, s.icon_url};
}

void LastPageAd::Init() {
    // A recent update or a missing network makes the cache the first choice, but an unusable cache
    // still leads on to the lookup. OnApplicationInfoLoaded stamps the time only after a usable
    // answer, so a failed lookup does not postpone the next one.
    if (!Utils::HasTimePassed(updateTimePref, 2) ||
        engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        if (TryInitFromCache()) return;
    }
    // The two returns below end the chain with this default in place; unlike the later callbacks,
    // they do not turn to the cache.
    SetContent(DefaultContent());
    auto own = ApplicationInfo::GetCurrent();
    if (!own) {
        KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: AppStore info of current Application not found");
        return;
    }
    if (own->artistId.empty()) {
        KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: Acount ID for current Application not found");
        return;
    }
    auto account = std::make_shared<AccountInfo>(engine::Application::platform(), &LastPageAd::OnMostImportantAppLoaded);
    account->LoadMostImportantApp(own->artistId);
}

void LastPageAd::OnMostImportantAppLoaded(std::optional<std::string> appId) {
    if (!appId || appId->empty()) {
        KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: Target Application ID not found");
        // The age of the cache is not checked here, so content older than 2 days may replace the
        // default that Init set.
        TryInitFromCache();
        return;
    }
    // The id is a package name on Android and a store number on iOS. It goes into the field that
    // BuildDestination requires on that platform, and the record is attached to the loader before
    // the request starts.
    auto record = std::make_shared<ApplicationInfo>();
    std::string url;
    Language language = ::Languages::GetSystemLanguage();
    if (IsAndroid()) {
        record->bundleId = *appId;
        url = ApplicationInfoLoader::GetAndroidAppInfoURL(*appId, language);
    } else {
        record->trackId = *appId;
        url = ApplicationInfoLoader::GetiOSAppInfoURLByiTunesId(*appId, language);
    }
    auto loader = std::make_shared<ApplicationInfoLoader>(engine::Application::platform(),
                                                          &LastPageAd::OnApplicationInfoLoaded);
    loader->info = record;
    loader->LoadAppInfo(url);
}

std::string LastPageAd::BuildDestination(const ApplicationInfo& info, bool android) {
    const auto& kiv = KIVSettings::settings();
    if (android) {
        // Anything but a package name counts as none, so the id never reaches the query unchecked.
        if (!IsBundleId(info.bundleId)) {
            KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: Target Application bundle ID is empty");
            return {};
        }
        // The referrer is a single query value, so its inner "=" and "&" are written as %3D and
        // %26. The application id is a value inside that value and is escaped twice: a character
        // that escapes to %2B leaves as %252B and is still escaped after the outer decoding.
        return kiv.android_store_web_host + "/store/apps/details?id=" + info.bundleId +
               "&referrer=utm_source%3DKIVTargetAd%26utm_medium%3Dkiv_lastpage%26utm_campaign%3D" +
               ApplicationInfoLoader::EscapeURL(ApplicationInfoLoader::EscapeURL(engine::Application::identifier()));
    }
    // The store id also forms the link's host name: digits only.
    if (!IsStoreId(info.trackId)) {
        KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: Target Application iTunes ID is empty");
        return {};
    }
    std::string appAddress = ConstSettings::iosStoreHost() + "/us/app/id" + info.trackId;
    // The dynamic link carries the bundle id as "ibi". Without a usable one the plain store
    // address is returned, so on iOS only a bad store id gives an empty result.
    if (!IsBundleId(info.bundleId)) return appAddress;
    const auto& s = LastPageAdSettings::Get();
    auto enc = [](std::string_view v) { return ApplicationInfoLoader::EscapeURL(v); };
    // With store id 123 and the placeholder settings the host is promo123.links.example.com. The
    // store address travels as the value of "link" and must be escaped, or its own separators
    // would mix with those of the outer address. An empty own store id only leaves the campaign
    // empty.
    return "https://" + s.link_host_prefix + info.trackId + s.link_domain + "/?link=" + enc(appAddress) +
           "&ibi=" + enc(info.bundleId) + "&isi=" + enc(info.trackId) +
           "&utm_source=KIVTargetAd&utm_medium=kiv_lastpage&utm_campaign=" + enc(OwnStoreId()) + "&efr=1";
}

void LastPageAd::OnApplicationInfoLoaded(std::shared_ptr<ApplicationInfo> info) {
    if (!info) {
        KIV::Warning(KIVDebug::ADS, "Last Page Ad init failed: Target Application Info not loaded");
        TryInitFromCache();
        return;
    }
    std::string destination = BuildDestination(*info, IsAndroid());
    // BuildDestination has already logged the reason. Returning before the time is stamped keeps
    // the next Init free to ask the store again.
    if (destination.empty()) {
        TryInitFromCache();
        return;
    }
    // Shortened in the record itself, before the content is built, so the manager and the cache
    // get the same text.
    info->description = CutDescription(info->description);
    // A picture address that is not https is passed on empty rather than failing the content; only
    // the destination is indispensable.
    std::string image = info->imageURL(), icon = info->iconURL();
    LastPageAdContent content{info->name(), info->description, destination, IsHttps(image) ? image : std::string(),
                              IsHttps(icon) ? icon : std::string()};
    // Stamped before the cache is written. If the write fails, an Init within the next 2 days
    // finds the older cache or none, and with none it asks the store again.
    Utils::SetCurrentTimeToPref(updateTimePref);
    try {
        SetContent(content);
        // Member order as the SDK's record holds them.
        nlohmann::ordered_json o;
        o["headline"] = content.headline;
        o["adText"] = content.adText;
        o["destinationURL"] = content.destinationURL;
        o["imageURL"] = content.imageURL;
        o["iconURL"] = content.iconURL;
        std::string error;
        // A failed write is reported by the result and turned into an exception, so it ends in the
        // same handler as dump, which throws on text that is not valid UTF-8. The manager already
        // has the content by then.
        if (!engine::SafeFile::WriteAtomically(CachePath(), o.dump(), &error)) throw std::runtime_error(error);
    } catch (const std::exception& e) {
        CatchedException::Log("Save Last Page Ad Content to cache", e);
    }
}

bool LastPageAd::TryInitFromCache() {
    std::error_code ec;
    // This check stands outside the try, so it uses the error code form: a path that cannot be
    // examined counts as no cache instead of throwing.
    if (!std::filesystem::exists(CachePath(), ec)) return false;
    try {
        std::string text;
        if (!engine::SafeFile::ReadAll(CachePath(), text)) throw std::runtime_error("cannot read " + CachePath());
        json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the cache is not a JSON object");
        LastPageAdContent content{Member(j, "headline"), Member(j, "adText"), Member(j, "destinationURL"),
                                  Member(j, "imageURL"), Member(j, "iconURL")};
        // Only secure addresses leave the cache: a plain or foreign destination makes it absent.
        if (!IsHttps(content.destinationURL)) return false;
        // A bad picture address is only emptied and the rest of the cached content still counts.
        if (!IsHttps(content.imageURL)) content.imageURL.clear();
        if (!IsHttps(content.iconURL)) content.iconURL.clear();
        SetContent(content);
        KIV::Log(KIVDebug::ADS, "Last Page Ad init from cache");
        return true;
    } catch (const std::exception& e) {
        CatchedException::Log("Read Last Page Ad Content from Cache", e);
        return false;
    }
}

// Only stores a function pointer; no lookup starts until the hook is called.
void LastPageAd::InstallHook() { AdsManagerHooks::lastPageAdInit = &LastPageAd::Init; }

}  // namespace KIV::ADS

KIV_RUNTIME_INITIALIZE(::KIV::RuntimeInitializeLoadType::BeforeSceneLoad, KIV::ADS::LastPageAd::InstallHook);
