/*
 * Obtains an app's store record from memory, the cache file, built-in resources or the store
 * itself, and keeps the running app's record in static fields. UpdateCurrent starts a loader; its
 * HTTP completion parses the answer by platform and runs the queued callbacks, among them
 * OnCurrentInfoUpdated, which stores the record, writes the cache and releases the loader. While
 * the static loader is set, further requests join its queue instead of starting another download.
 * The account code works apart from this state: it fetches a developer's page and cuts one app id
 * out of it.
 */
#include "core/ApplicationInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/CatchedException.h"
#include "core/ConstSettings.h"
#include "core/KIVSettings.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/platform/SafeFile.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "outside/net/Http.h"

namespace KIV::AppStore {

using json = nlohmann::ordered_json;

// Null until a source has given a record; GetCurrent then searches the sources again at its next
// call.
std::shared_ptr<ApplicationInfo> ApplicationInfo::current;
// Set only while an update of the current record is under way, which is how UpdateCurrent
// recognises a load it can join.
std::shared_ptr<ApplicationInfoLoader> ApplicationInfo::loader;

namespace {

// A missing or null member gives an empty text, and an integer gives its digits, so 123 and "123"
// read alike. Any other type throws, which makes the caller refuse the whole record.
std::string Text(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();  // store ids come as numbers
    throw std::runtime_error(std::string("member \"") + key + "\" is not a text");
}

// Text members of a wrong type throw, but a wrong type for the screenshots or updateDisabled is
// passed over and leaves the default. Entries of the screenshot list that are not strings are
// dropped one by one.
ApplicationInfo FromObject(const json& j) {
    if (!j.is_object()) throw std::runtime_error("the record is not a JSON object");
    ApplicationInfo info;
    info.artworkUrl100 = Text(j, "artworkUrl100");
    if (auto it = j.find("ipadScreenshotUrls"); it != j.end() && it->is_array())
        for (auto& u : *it)
            if (u.is_string()) info.ipadScreenshotUrls.push_back(u.get<std::string>());
    info.trackName = Text(j, "trackName");
    info.description = Text(j, "description");
    info.trackId = Text(j, "trackId");
    info.artistId = Text(j, "artistId");
    info.version = Text(j, "version");
    info.bundleId = Text(j, "bundleId");
    if (auto it = j.find("updateDisabled"); it != j.end() && it->is_boolean()) info.updateDisabled = it->get<bool>();
    return info;
}

outside::net::Headers BrowserHeaders() { return {{"User-Agent", ApplicationInfoLoader::kUserAgent}}; }

// Copies the half-open range [from, to), cut to the data's size; an empty or out-of-range window
// gives an empty text. The bytes are not converted, so a window can begin in the middle of a UTF-8
// character.
std::string Decode(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    if (from >= to || from >= bytes.size()) return {};
    to = std::min(to, bytes.size());
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The first `count` characters (UTF-8 code points) of the text, or the whole text.
std::size_t CodePointCount(const std::string& s) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters: "é" is two bytes but adds one.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
std::string FirstCodePoints(const std::string& s, std::size_t count) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The cut is made where character number count + 1 begins, so no character is split. With
        // "aéb" and count 2, "b" begins at byte 3 and the result is the first three bytes, "aé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

// A marker counts only after the window's first character, as the store parser always read them.
std::size_t FindMarker(const std::string& text, std::string_view marker, std::size_t from) {
    std::size_t p = text.find(marker, from);
    return (p == std::string::npos || p == 0) ? std::string::npos : p;
}

// The field's end: the delimiter, or the window's end when the page lacks it (outside input).
std::size_t FieldEnd(const std::string& text, std::size_t pos) { return pos == std::string::npos ? text.size() : pos; }

}  // namespace

// The keys must match those FromObject reads, or the cache loses members on the way back. dump()
// throws when a text is not valid UTF-8; OnCurrentInfoUpdated catches that.
std::string ApplicationInfo::ToJson() const {
    json j;
    j["artworkUrl100"] = artworkUrl100;
    j["ipadScreenshotUrls"] = ipadScreenshotUrls;
    j["trackName"] = trackName;
    j["description"] = description;
    j["trackId"] = trackId;
    j["artistId"] = artistId;
    j["version"] = version;
    j["bundleId"] = bundleId;
    j["updateDisabled"] = updateDisabled;
    return j.dump();
}

std::shared_ptr<ApplicationInfo> ApplicationInfo::FromJson(std::string_view text) {
    return std::make_shared<ApplicationInfo>(FromObject(json::parse(text)));
}

std::string ApplicationInfo::CachePath() {
    return engine::Application::temporaryCachePath() + "/" + fileName + ".json";
}

// The sources are tried from the newest to the oldest: memory, cache file, built-in record. A
// cache file that cannot be read or parsed is logged and the built-in record takes its place. The
// result is null when no source has a record.
std::shared_ptr<ApplicationInfo> ApplicationInfo::GetCurrent() {
    if (current) return current;
    std::string cached;
    if (std::filesystem::exists(CachePath())) {
        try {
            if (!engine::SafeFile::ReadAll(CachePath(), cached)) throw std::runtime_error("the cache file cannot be read");
            current = FromJson(cached);
            if (current) return current;
        } catch (const std::exception& e) {
            CatchedException::Log("Read AppStore Info from Cache", e);
        }
    }
    current = GetCurrentFromResources(Utils::GetTargetPlatform());
    return current;
}

// Only Android and iPhone have a built-in record; other platforms give null. A record that fails
// to parse is logged and also gives null.
std::shared_ptr<ApplicationInfo> ApplicationInfo::GetCurrentFromResources(engine::RuntimePlatform platform) {
    const char* path = platform == engine::RuntimePlatform::Android        ? "AndroidAppStoreInfo"
                       : platform == engine::RuntimePlatform::IPhonePlayer ? "iOSAppStoreInfo"
                                                                           : nullptr;
    std::shared_ptr<ApplicationInfo> result;
    if (path) {
        try {
            auto asset = engine::Resources::TryLoad<engine::TextAsset>(path);
            if (asset && !asset->text().empty()) result = FromJson(asset->text());
        } catch (const std::exception& e) {
            CatchedException::Log("Read AppStore Info from Resources", e);
            result = nullptr;
        }
    }
    // This replaces the shared record even when the result is null, so a call for another platform
    // also changes what GetCurrent returns.
    current = result;
    return result;
}

std::shared_ptr<outside::net::HttpOperation> ApplicationInfo::UpdateCurrent(Callback callback, bool force) {
    // With no load running and the interval not yet over, the answer comes from the record at
    // hand, which can be null. A running load skips this branch, so that the caller gets the fresh
    // record.
    if (!force && !loader && !Utils::HasTimePassed(updateTimeStampPref, 2, true)) {
        if (callback) callback(GetCurrent());
        return nullptr;
    }
    // Checked even when force is set: a forced request also joins the running load, so there is
    // one download at a time.
    if (loader) {
        if (callback) loader->onLoaded.push_back(std::move(callback));
        return loader->operation;
    }
    auto platform = engine::Application::platform();
    loader = std::make_shared<ApplicationInfoLoader>(platform, std::move(callback));
    // The Android parser fills in only what it finds on the page and never the bundle id, so that
    // is set beforehand. On iOS the record from the lookup answer takes this one's place.
    loader->info = std::make_shared<ApplicationInfo>();
    loader->info->bundleId = engine::Application::identifier();
    // Queued behind the caller's own callback, which the constructor has already added. That
    // callback therefore runs before `current` is replaced and must use the record passed to it;
    // callbacks that join later run after the replacement.
    loader->onLoaded.push_back(&ApplicationInfo::OnCurrentInfoUpdated);
    std::string url = platform == engine::RuntimePlatform::Android
                          ? ApplicationInfoLoader::GetAndroidAppInfoURL(engine::Application::identifier(), Language::English)
                          : ApplicationInfoLoader::GetiOSAppInfoURL(engine::Application::identifier(), Language::English);
    auto keep = loader;  // the completion may clear `loader`
    return keep->LoadAppInfo(url);
}

// Null means the load failed: the record, the time stamp and the cache file are then left as they
// are, and only the loader is released.
void ApplicationInfo::OnCurrentInfoUpdated(std::shared_ptr<ApplicationInfo> info) {
    if (info) {
        current = info;
        // In the editor the new record lives in memory only, with no time stamp and no cache file.
        if (!engine::Application::isEditor()) {
            try {
                // Stamped before the write, so a cache file that cannot be written does not take
                // back the new time stamp.
                Utils::SetCurrentTimeToPref(updateTimeStampPref);
                std::string error;
                if (!engine::SafeFile::WriteAtomically(CachePath(), info->ToJson(), &error))
                    throw std::runtime_error(error);
            } catch (const std::exception& e) {
                CatchedException::Log("Save Curren Application info to cache", e);
            }
        }
    }
    // Needed after a failure too: with a finished loader left here, later calls of UpdateCurrent
    // would join its queue and their callbacks would wait for an answer that has already come.
    loader = nullptr;
}

void ApplicationInfo::Reset() {
    current = nullptr;
    loader = nullptr;
}

ENGINE_RESET_HOOK(ApplicationInfo, &ApplicationInfo::Reset);

// --- Loader

ApplicationInfoLoader::ApplicationInfoLoader(engine::RuntimePlatform platform, ApplicationInfo::Callback callback)
    : platform(platform) {
    if (callback) onLoaded.push_back(std::move(callback));
}

// The completion holds a shared pointer to the loader, so it lives until the answer arrives even
// if its creator lets go. shared_from_this requires that a shared_ptr already owns the loader.
std::shared_ptr<outside::net::HttpOperation> ApplicationInfoLoader::LoadAppInfo(const std::string& url) {
    auto self = shared_from_this();
    operation = outside::net::Http::Get(url, BrowserHeaders(), [self](outside::net::HttpOperation& op) {
        self->OnAppPageLoaded(op);
    });
    return operation;
}

// A failed request, an empty body and a page that cannot be parsed all leave the result null. The
// callbacks run in these cases as well, so waiting callers learn of the failure.
void ApplicationInfoLoader::OnAppPageLoaded(outside::net::HttpOperation& op) {
    std::shared_ptr<ApplicationInfo> result;
    const auto& response = op.response();
    if (!response.ok()) {
        engine::Log::Warning("Load Application Page error:" + response.error);
    } else if (response.bytes.empty()) {
        engine::Log::Error("Application info loaded empty data");
    } else {
        info = platform == engine::RuntimePlatform::Android ? ParseAndroidPage(response.bytes)
                                                            : ParseiOSPage(response.bytes);
        result = info;
    }
    // The list is moved out before the loop, so a callback that touches onLoaded cannot invalidate
    // the iteration.
    auto callbacks = std::move(onLoaded);
    onLoaded.clear();
    operation = nullptr;
    for (auto& callback : callbacks) {
        // Each callback has its own try, so one that throws does not keep the others from running,
        // above all OnCurrentInfoUpdated, which releases the static loader.
        try {
            if (callback) callback(result);
        } catch (const std::exception& e) {
            CatchedException::Log("ApplicationInfoLoader", e);
        }
    }
}

// Scans the page as plain text, in the order in which the fields are expected. Each search starts
// at the cursor, where the last field found ended; a missing marker leaves both its field and the
// cursor alone. Only a missing icon rejects the page. A page of 500000 bytes is read from byte
// 350000 on, one of 400000 bytes from its start.
std::shared_ptr<ApplicationInfo> ApplicationInfoLoader::ParseAndroidPage(const std::vector<std::uint8_t>& bytes) {
    const std::string text = bytes.size() > kWholePageLimit ? Decode(bytes, kWindowStart, bytes.size())
                                                            : Decode(bytes, 0, bytes.size());
    // UpdateCurrent supplies a record beforehand; a loader used on its own starts with an empty
    // one here.
    if (!info) info = std::make_shared<ApplicationInfo>();

    // Icon: the first address with the store's 240-pixel size tag.
    static constexpr std::string_view iconMarker = "<img src=\"";
    std::size_t cursor = 0;
    for (std::size_t p = text.find(iconMarker);; p = text.find(iconMarker, cursor)) {
        // A marker at the window's very first position is as good as none: such a page is no app page,
        // and an empty record must not replace the cached one.
        if (p == std::string::npos || p == 0) {
            engine::Log::Warning("Parse wrong Applciation page");
            // For diagnosis only, in the cache folder; a failure to write it is of no matter.
            engine::SafeFile::WriteAtomically(engine::Application::temporaryCachePath() + "/LastPageAdContent.data",
                                              text);
            return nullptr;
        }
        std::size_t start = p + iconMarker.size();
        // Each image address overwrites the one before it, until one carries the size tag. Without
        // any such address the loop runs out of markers and returns null above.
        info->artworkUrl100 = text.substr(start, FieldEnd(text, text.find('"', start)) - start);
        cursor = start;
        if (info->artworkUrl100.find("=w240") != std::string::npos) break;
    }

    if (std::size_t p = FindMarker(text, "itemprop=\"name\">", cursor); p != std::string::npos) {
        // The marker is 16 characters long and includes its own '>', so this finds the end of the
        // tag nested after it: from itemprop="name"><span>Title</span> the name is "Title".
        // Without another '>' the name becomes empty.
        std::size_t gt = text.find('>', p + 16);
        std::size_t start = gt == std::string::npos ? text.size() : gt + 1;
        std::size_t end = FieldEnd(text, text.find('<', start));
        info->trackName = Utils::UnencodeHtml(text.substr(start, end - start));
        cursor = end;
    }
    static constexpr std::string_view devMarker = "href=\"/store/apps/dev";
    if (std::size_t p = FindMarker(text, devMarker, cursor); p != std::string::npos) {
        std::size_t start = p + devMarker.size();
        std::size_t end = FieldEnd(text, text.find('"', start));
        // The marker stops inside the path, so it matches both "dev?id=" and "developer?id=".
        // Putting the prefix back turns the rest, "eloper?id=Foo", into
        // "store/apps/developer?id=Foo", the path LoadMostImportantApp appends to the store host.
        info->artistId = std::string(ApplicationInfo::androidAccountIdPrefix) + text.substr(start, end - start);
        cursor = end;
    }
    if (std::size_t p = FindMarker(text, "data-screenshot-item-index=", cursor); p != std::string::npos) {
        static constexpr std::string_view srcset = "srcset=\"";
        if (std::size_t q = FindMarker(text, srcset, p); q != std::string::npos) {
            std::size_t start = q + srcset.size();
            // A srcset entry can carry a size after its address, so the address ends at a space or
            // a quote: "U 2x" gives "U".
            std::size_t end = FieldEnd(text, text.find_first_of(" \"", start));
            info->SetImageURL(text.substr(start, end - start));
            cursor = end;
        }
    }
    if (std::size_t p = FindMarker(text, "<meta itemprop=\"description\" ", cursor); p != std::string::npos) {
        static constexpr std::string_view content = "content=\"";
        if (std::size_t q = FindMarker(text, content, p); q != std::string::npos) {
            std::size_t start = q + content.size();
            // The end is a quote followed by '>', so a quote alone inside the text does not cut it
            // short.
            std::size_t end = FieldEnd(text, text.find("\">", start));
            std::string description = text.substr(start, end - start);
            // Counted in characters, not bytes. A text of 100 characters stays whole; one of 101
            // is cut to 95 plus three dots, 98 in all.
            if (CodePointCount(description) > 100) description = FirstCodePoints(description, 95) + "...";
            info->description = description;
            cursor = end;
        }
    }
    static constexpr std::string_view versionMarker = ">Current Version<";
    if (std::size_t p = FindMarker(text, versionMarker, cursor); p != std::string::npos) {
        // The version is located by its first dot, then widened both ways: back over the digits
        // before it and on to the next '<'. For >10.2.1< the dot after "10" is found and the
        // result is "10.2.1". Without a dot the version stays as it was.
        std::size_t dot = text.find('.', p + versionMarker.size());
        if (dot != std::string::npos) {
            // The whole first number: "10.2" stays "10.2".
            std::size_t start = dot;
            while (start > p + versionMarker.size() && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
            // With no digit before the dot, the single character before it is taken, but never one
            // belonging to the marker.
            if (start == dot && dot > p + versionMarker.size()) start = dot - 1;
            std::size_t end = FieldEnd(text, text.find('<', dot));
            info->version = text.substr(start, end - start);
            cursor = end;
        }
    }
    return info;
}

// One record that FromObject refuses makes the whole answer fail. Null is returned for that and
// for an empty result list, so the record at hand is kept; otherwise the first result is used.
std::shared_ptr<ApplicationInfo> ApplicationInfoLoader::ParseiOSPage(const std::vector<std::uint8_t>& bytes) {
    AppiOSLookup lookup;
    try {
        json j = json::parse(bytes.begin(), bytes.end());
        if (!j.is_object()) throw std::runtime_error("the answer is not a JSON object");
        if (auto it = j.find("results"); it != j.end() && it->is_array())
            for (auto& r : *it) lookup.results.push_back(FromObject(r));
    } catch (const std::exception& e) {
        CatchedException::Log("AppiOSLookup", e);
        return nullptr;
    }
    if (lookup.results.empty()) {
        engine::Log::Error("AppiOSLookup is empty");
        return nullptr;
    }
    return std::make_shared<ApplicationInfo>(lookup.results.front());
}

std::string ApplicationInfoLoader::EscapeURL(std::string_view text, std::string_view keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for negative values, and the shift
    // below must give an index from 0 to 15. A slash, byte 0x2F, becomes "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ApplicationInfoLoader::GetAndroidAppInfoURL(std::string_view appId, Language language) {
    return KIVSettings::settings().android_store_web_host + "/store/apps/details?id=" + EscapeURL(appId) +
           "&hl=" + GetLanguageISO2(language, engine::RuntimePlatform::Android);
}

// The language goes into the path as a store country code, whereas the Android address takes it as
// the hl parameter.
std::string ApplicationInfoLoader::GetiOSAppInfoURL(std::string_view appId, Language language) {
    return KIVSettings::settings().ios_store_lookup_host + "/" +
           GetLanguageISO2(language, engine::RuntimePlatform::IPhonePlayer) + "/lookup?bundleId=" + EscapeURL(appId);
}

std::string ApplicationInfoLoader::GetiOSAppInfoURLByiTunesId(std::string_view storeId, Language language) {
    return KIVSettings::settings().ios_store_lookup_host + "/" +
           GetLanguageISO2(language, engine::RuntimePlatform::IPhonePlayer) + "/lookup?id=" + EscapeURL(storeId);
}

// Android gets a language code, every other platform a country code, so Japanese is "ja" or "jp".
// Languages where both are the same return one text, and a language not listed falls back to
// English.
std::string ApplicationInfoLoader::GetLanguageISO2(Language language, engine::RuntimePlatform platform) {
    const bool android = platform == engine::RuntimePlatform::Android;
    auto pick = [&](const char* a, const char* other) { return std::string(android ? a : other); };
    switch (language) {
        case Language::Arabic: return pick("ar", "bh");
        case Language::Chinese: return pick("zh", "hk");
        case Language::Czech: return pick("cs", "cz");
        case Language::Danish: return pick("da", "dk");
        case Language::Greek: return pick("el", "gr");
        case Language::Japanese: return pick("ja", "jp");
        case Language::Korean: return pick("ko", "kr");
        case Language::Swedish: return pick("sv", "se");
        case Language::Dutch: return "nl";
        case Language::Finnish: return "fi";
        case Language::French: return "fr";
        case Language::German: return "de";
        case Language::Italian: return "it";
        case Language::Norwegian: return "no";
        case Language::Polish: return "pl";
        case Language::Portuguese: return "pt";
        case Language::Romanian: return "ro";
        case Language::Russian: return "ru";
        case Language::Spanish: return "es";
        case Language::Thai: return "th";
        case Language::Turkish: return "tr";
        default: return pick("en", "us");
    }
}

// --- Developer account

AccountInfo::AccountInfo(engine::RuntimePlatform platform, std::function<void(std::optional<std::string>)> result)
    : result(std::move(result)), platform(platform) {}

std::shared_ptr<outside::net::HttpOperation> AccountInfo::LoadMostImportantApp(std::string_view accountId) {
    // The Android account id is the developer page's path with its query: keep those delimiters only.
    std::string url = platform == engine::RuntimePlatform::Android
                          ? KIVSettings::settings().android_store_web_host + "/" +
                                ApplicationInfoLoader::EscapeURL(accountId, "/?=+") + "&hl=en"
                          : ConstSettings::iosStoreHost() + "/us/developer/id" + ApplicationInfoLoader::EscapeURL(accountId);
    auto self = shared_from_this();
    return outside::net::Http::Get(url, BrowserHeaders(),
                                   [self](outside::net::HttpOperation& op) { self->OnAccountPageLoaded(&op); });
}

// The result function is called on failure too, with an empty optional, so the caller is told in
// every branch.
void AccountInfo::OnAccountPageLoaded(outside::net::HttpOperation* op) {
    std::optional<std::string> id;
    if (!op) {
        engine::Log::Warning("Load Account page with NULL operation");
    } else if (!op->response().ok()) {
        engine::Log::Warning("Load Account page error:" + op->error());
    } else {
        id = platform == engine::RuntimePlatform::Android ? ParseAndroidAccountPage(op->response().bytes)
                                                          : ParseiOSAccountPage(op->response().bytes);
    }
    if (result) result(id);
}

std::optional<std::string> AccountInfo::ParseAndroidAccountPage(const std::vector<std::uint8_t>& bytes) {
    // The limit is the sum of the two parts skipped, 190000 at the front and 20000 at the end. It
    // keeps the unsigned subtraction below from wrapping and the window from being empty: 300000
    // bytes give the window from 190000 to 280000.
    if (bytes.size() <= 210000) return std::nullopt;
    std::string text = Decode(bytes, 190000, bytes.size() - 20000);
    static constexpr std::string_view marker = "<a href=\"/store/apps/details?id=";
    std::size_t p = FindMarker(text, marker, 0);
    if (p == std::string::npos) return std::nullopt;
    std::size_t start = p + marker.size();
    return text.substr(start, FieldEnd(text, text.find('"', start)) - start);
}

std::optional<std::string> AccountInfo::ParseiOSAccountPage(const std::vector<std::uint8_t>& bytes) {
    // Again the sum of both skipped parts, 15000 and 85000, so a longer page leaves at least one
    // byte to search.
    if (bytes.size() <= 100000) return std::nullopt;
    std::string text = Decode(bytes, 15000, bytes.size() - 85000);
    std::size_t link = text.find(ConstSettings::iosStoreHost() + "/us/app/");
    if (link == std::string::npos) return std::nullopt;
    static constexpr std::string_view marker = "&quot;targetId&quot;:&quot;";
    // Searched from the first app link on, so target ids that stand before it are ignored. The
    // quotes are HTML-escaped in the page, hence the escaped quote as the end of the id too.
    std::size_t p = text.find(marker, link);
    if (p == std::string::npos) return std::nullopt;
    std::size_t start = p + marker.size();
    return text.substr(start, FieldEnd(text, text.find("&quot;", start)) - start);
}

}  // namespace KIV::AppStore

namespace KIV {

void UpdateAppButton::Awake() { gameObject()->SetActive(false); }

ENGINE_REGISTER_COMPONENT(UpdateAppButton);

}  // namespace KIV
