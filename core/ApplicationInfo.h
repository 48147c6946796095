#pragma once
// A published application as the app store shows it, the loaders that read it from store pages and
// the current application's record with its cache.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AEvent.h"
#include "core/Languages.h"
#include "engine/object/Behaviour.h"
#include "engine/platform/Application.h"

namespace outside::net {
class HttpOperation;
}

namespace KIV::AppStore {

class ApplicationInfoLoader;

class ApplicationInfo {
  public:
    static constexpr const char* fileName = "AppStoreInfo";
    static constexpr const char* updateTimeStampPref = "AppStoreInfoUpdateTime";
    static constexpr const char* androidAccountIdPrefix = "store/apps/dev";

    std::string artworkUrl100;
    std::vector<std::string> ipadScreenshotUrls;
    std::string trackName;
    std::string description;
    std::string trackId;
    std::string artistId;
    std::string version;
    std::string bundleId;
    bool updateDisabled = false;

    const std::string& iconURL() const { return artworkUrl100; }
    std::string imageURL() const { return ipadScreenshotUrls.empty() ? std::string() : ipadScreenshotUrls[0]; }
    void SetImageURL(std::string url) { ipadScreenshotUrls = {std::move(url)}; }
    const std::string& name() const { return trackName; }
    const std::string& accountId() const { return artistId; }

    // The members in order, as the cache file and the built-in records hold them.
    std::string ToJson() const;
    // Throws on text that is not such a record.
    static std::shared_ptr<ApplicationInfo> FromJson(std::string_view json);

    static std::shared_ptr<ApplicationInfo> current;
    static std::shared_ptr<ApplicationInfoLoader> loader;

    static std::shared_ptr<ApplicationInfo> GetCurrent();
    static std::shared_ptr<ApplicationInfo> GetCurrentFromResources(engine::RuntimePlatform platform);
    using Callback = std::function<void(std::shared_ptr<ApplicationInfo>)>;
    // Null when the callback was answered at once from the record at hand.
    static std::shared_ptr<outside::net::HttpOperation> UpdateCurrent(Callback callback, bool force = false);
    static void OnCurrentInfoUpdated(std::shared_ptr<ApplicationInfo> info);
    // "<temporary cache>/AppStoreInfo.json".
    static std::string CachePath();
    static void Reset();
};

class ApplicationInfoLoader : public std::enable_shared_from_this<ApplicationInfoLoader> {
  public:
    static constexpr const char* kUserAgent =
        "Mozilla/5.0 (Windows; U; WindowsNT 5.1; en-US; rv1.8.1.6) Gecko/20070725 Firefox/2.0.0.6";
    // Pages above this size are read from kWindowStart on.
    static constexpr std::size_t kWholePageLimit = 400000;
    static constexpr std::size_t kWindowStart = 350000;

    // The iOS store's lookup answer.
    struct AppiOSLookup {
        std::vector<ApplicationInfo> results;
    };

    ApplicationInfoLoader(engine::RuntimePlatform platform, ApplicationInfo::Callback callback);

    std::vector<ApplicationInfo::Callback> onLoaded;  // run in order
    std::shared_ptr<outside::net::HttpOperation> operation;
    engine::RuntimePlatform platform;
    std::shared_ptr<ApplicationInfo> info;

    std::shared_ptr<outside::net::HttpOperation> LoadAppInfo(const std::string& url);
    void OnAppPageLoaded(outside::net::HttpOperation& op);

    std::shared_ptr<ApplicationInfo> ParseAndroidPage(const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<ApplicationInfo> ParseiOSPage(const std::vector<std::uint8_t>& bytes);

    static std::string GetAndroidAppInfoURL(std::string_view appId, Language language);
    static std::string GetiOSAppInfoURL(std::string_view appId, Language language);
    static std::string GetiOSAppInfoURLByiTunesId(std::string_view storeId, Language language);
    static std::string GetLanguageISO2(Language language, engine::RuntimePlatform platform);
    // Percent-encodes every byte outside the unreserved set and `keep`, so a store id never changes
    // the address around it.
    static std::string EscapeURL(std::string_view text, std::string_view keep = {});
};

// Finds a developer's most important app on its store page.
class AccountInfo : public std::enable_shared_from_this<AccountInfo> {
  public:
    AccountInfo(engine::RuntimePlatform platform, std::function<void(std::optional<std::string>)> result);

    std::function<void(std::optional<std::string>)> result;
    engine::RuntimePlatform platform;

    std::shared_ptr<outside::net::HttpOperation> LoadMostImportantApp(std::string_view accountId);
    void OnAccountPageLoaded(outside::net::HttpOperation* op);
    static std::optional<std::string> ParseAndroidAccountPage(const std::vector<std::uint8_t>& bytes);
    static std::optional<std::string> ParseiOSAccountPage(const std::vector<std::uint8_t>& bytes);
};

}  // namespace KIV::AppStore

namespace KIV {

// The update offer's version check; nothing raises the event and no update is ever offered.
class CheckVersionModule {
  public:
    static inline ::Extensions::AEvent<std::string> OnVersionChecked;
    static bool IsAvailableUpdateApp() { return false; }
};

// The update button of a scene: it hides itself as it wakes.
class UpdateAppButton : public engine::Behaviour {
  public:
    void Awake() override;
};

}  // namespace KIV
