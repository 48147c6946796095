/*
 * Checks how the last page advert gets its content: a default first, then an app looked up in the
 * store, or a cached copy when the lookup fails or is not yet due. The fixture puts a table of
 * canned answers in place of the network, so a test serves an account page and a lookup record,
 * calls Init and polls until the headline or a log line appears. Platform, transport, own app
 * information and clock offset are static state, set before a test and put back after it. Other
 * tests call the cache reader, the text cutter and the link builder directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../outside/common/real_time_wait.h"
#include "AdsTestFixture.h"
#include "core/ApplicationInfo.h"
#include "core/ConstSettings.h"
#include "core/KIVSettings.h"
#include "core/Languages.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/SafeFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "outside/net/Http.h"
#include "services/ads/AdsManagerHooks.h"
#include "services/ads/LastPageAd.h"

using KIV::ADS::AdsManager;
using KIV::ADS::LastPageAd;
using KIV::ADS::LastPageAdSettings;
using KIV::AppStore::ApplicationInfo;
using KIV::AppStore::ApplicationInfoLoader;
using outside::ads::LastPageAdContent;

namespace {

// Undoes percent encoding in one pass, so "%2541" becomes "%41" and not "A". A plus sign stays a
// plus sign.
std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound needs two characters after the percent sign: "%41" at the very end still
        // decodes, while a trailing "%4" is copied as it stands. Text such as "%zz" makes stoi
        // throw.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The query's values, decoded once; a name seen twice keeps its first value.
std::map<std::string, std::string> Query(const std::string& url) {
    std::map<std::string, std::string> out;
    auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string rest = url.substr(q + 1);
    std::size_t start = 0;
    // The comparison includes the end, so an empty query or one ending in '&' yields a last pair
    // with an empty name; substr at exactly size() is legal and returns an empty string.
    while (start <= rest.size()) {
        std::size_t amp = rest.find('&', start);
        std::string pair = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = pair.find('=');
        // Splitting comes before decoding, so an encoded "%26" inside a value cannot act as a
        // separator. For "?a=1&b" the result is a with "1" and b with "": without '=' eq is npos,
        // and substr(0, npos) takes the whole pair as the name.
        out.emplace(Decode(pair.substr(0, eq)), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

// Runs the advert code as an iOS game with known store ids of its own: 777 is the account whose
// page is asked for, and 555 comes back as the campaign in the built links.
class LastPageAdTest : public kiv_ads_test::AdsFixture {
  protected:
    std::shared_ptr<outside::net::TableTransport> transport;

    // The hook is cleared before CreateReady because a new manager would otherwise start a lookup
    // of its own, adding requests and content that the tests do not expect.
    void SetUp() override {
        AdsFixture::SetUp();
        KIV::ADS::AdsManagerHooks::lastPageAdInit = nullptr;  // each test calls Init itself
        LastPageAdSettings::Reset();
        engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
        transport = std::make_shared<outside::net::TableTransport>();
        outside::net::Http::SetTransport(transport);
        auto own = std::make_shared<ApplicationInfo>();
        own->artistId = "777";
        own->trackId = "555";
        own->bundleId = "com.kiv.own";
        ApplicationInfo::current = own;
        CreateReady();
    }
    // The clock offset has to go as well, since the two-day test moves it forward and a later test
    // would otherwise start days ahead.
    void TearDown() override {
        outside::net::Http::SetTransport(nullptr);
        ApplicationInfo::current = nullptr;
        engine::DateTime::Reset();
    }

    static std::string AccountUrl() { return KIV::ConstSettings::iosStoreHost() + "/us/developer/id777"; }
    // Built with the loader's own function and the current system language, so that the table key
    // equals the address the lookup will ask for.
    static std::string LookupUrl(const std::string& id) {
        return ApplicationInfoLoader::GetiOSAppInfoURLByiTunesId(id, ::Languages::GetSystemLanguage());
    }
    // A developer page whose first app is `id`, where the iOS parser looks for it.
    void ServeAccount(const std::string& id) {
        // The link sits after 20000 blanks and the page is filled up to exactly 120000 characters.
        // The text before the filling must stay shorter than that, because the unsigned
        // subtraction would wrap round to a huge length.
        std::string body(20000, ' ');
        body += KIV::ConstSettings::iosStoreHost() + "/us/app/wumpi/id" + id + " &quot;targetId&quot;:&quot;" + id +
                "&quot;";
        body += std::string(120000 - body.size(), ' ');
        Serve(AccountUrl(), body);
    }
    void ServeLookup(const std::string& id, nlohmann::json record) {
        Serve(LookupUrl(id), nlohmann::json{{"results", nlohmann::json::array({record})}}.dump());
    }
    void Serve(const std::string& url, std::string body) {
        outside::net::TableTransport::Entry e;
        e.body = std::move(body);
        transport->Set(url, e);
    }
    // A complete, acceptable store record; tests spoil single members of a copy. It has two
    // screenshots so that a test can tell that the first one is taken.
    static nlohmann::json Target(std::string description = "Cook soups with Wumpi.") {
        return {{"trackName", "Wumpi Soup"},
                {"description", description},
                {"trackId", "123"},
                {"bundleId", "com.kiv.soup"},
                {"artworkUrl100", "https://img.example.org/icon100.png"},
                {"ipadScreenshotUrls", {"https://img.example.org/shot1.png", "https://img.example.org/shot2.png"}}};
    }
    // Needs a living manager, as current() is dereferenced unchecked.
    static LastPageAdContent Content() { return AdsManager::current()->lastPageAdContent(); }
    // Init returns before the lookup has finished, so the result is polled for, up to the limit of
    // 3.0. The bool lets a caller stop with ASSERT_TRUE when the headline never comes.
    bool WaitHeadline(const std::string& headline) {
        return WaitRealTime(*world, [&] { return Content().headline == headline; }, 3.0);
    }
    bool WaitLog(const std::string& text) {
        return WaitRealTime(*world, [&] { return world->log().Contains(text); }, 3.0);
    }
    // The assertion only leaves this helper when the write fails; the calling test is marked as
    // failed but runs on.
    static void WriteCache(const std::string& text) {
        ASSERT_TRUE(engine::SafeFile::WriteAtomically(LastPageAd::CachePath(), text));
    }
    // The headline differs from the looked-up "Wumpi Soup", which lets a test tell the cache from
    // a finished lookup.
    static std::string CachedContent() {
        return R"({"headline":"Cached","adText":"c","destinationURL":"https://apps.example.com/us/app/id9",)"
               R"("imageURL":"https://img.example.org/c.png","iconURL":"https://img.example.org/ci.png"})";
    }
};

TEST_F(LastPageAdTest, FirstOnlineRunSetsTheDefaultThenTheLookedUpAppAndWritesCacheAndTime) {
    ServeAccount("123");
    ServeLookup("123", Target());
    LastPageAd::Init();
    // Checked without stepping the world, so the default must already be in place when Init
    // returns.
    EXPECT_EQ(Content(), LastPageAd::DefaultContent());
    EXPECT_EQ(Content().adText, "Educational and entertaining games for Kids");
    ASSERT_TRUE(WaitHeadline("Wumpi Soup"));

    auto c = Content();
    EXPECT_EQ(c.adText, "Cook soups with Wumpi.");
    EXPECT_EQ(c.imageURL, "https://img.example.org/shot1.png");
    EXPECT_EQ(c.iconURL, "https://img.example.org/icon100.png");
    // rfind with position 0 can match only at the start, which makes this a prefix test. The 123
    // in the host is the target's store id.
    EXPECT_EQ(c.destinationURL.rfind("https://promo123.links.example.com/?", 0), 0u) << c.destinationURL;
    // Every value of the dynamic link decodes back to what went in.
    auto q = Query(c.destinationURL);
    // Reading a missing name through [] gives an empty string, so an absent parameter fails these
    // comparisons instead of throwing.
    EXPECT_EQ(q["link"], KIV::ConstSettings::iosStoreHost() + "/us/app/id123");
    EXPECT_EQ(q["ibi"], "com.kiv.soup");
    EXPECT_EQ(q["isi"], "123");
    EXPECT_EQ(q["utm_source"], "KIVTargetAd");
    EXPECT_EQ(q["utm_medium"], "kiv_lastpage");
    // The campaign names the advertising game, whose own id is 555, and not the target 123.
    EXPECT_EQ(q["utm_campaign"], "555");
    EXPECT_EQ(q["efr"], "1");

    std::string cache;
    ASSERT_TRUE(engine::SafeFile::ReadAll(LastPageAd::CachePath(), cache));
    // ordered_json keeps the members in file order; the plain json type sorts them by name and
    // would hide the order compared below.
    auto j = nlohmann::ordered_json::parse(cache);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"headline", "adText", "destinationURL", "imageURL", "iconURL"}));
    EXPECT_EQ(j["destinationURL"], c.destinationURL);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(LastPageAd::updateTimePref));
}

TEST_F(LastPageAdTest, WithinTwoDaysTheCacheIsUsedWithoutAStoreRequest) {
    ServeAccount("123");
    ServeLookup("123", Target());
    LastPageAd::Init();
    ASSERT_TRUE(WaitHeadline("Wumpi Soup"));
    auto looked = Content();
    // Emptied so that the looked-up content can reappear only through the second Init.
    AdsManager::current()->SetLastPageAdContent({});
    std::size_t requests = transport->requested().size();

    // One day on is inside the two-day limit. The content is compared straight after Init, with no
    // wait, and the half second of stepping then gives a stray request time to show up in the
    // count.
    engine::DateTime::SetOffsetForTesting(engine::DateTime::kTicksPerDay);
    LastPageAd::Init();
    EXPECT_EQ(Content(), looked);
    EXPECT_TRUE(world->log().Contains("Last Page Ad init from cache"));
    world->StepSeconds(0.5);
    EXPECT_EQ(transport->requested().size(), requests);

    // Three days on the lookup runs again.
    engine::DateTime::SetOffsetForTesting(3 * engine::DateTime::kTicksPerDay);
    LastPageAd::Init();
    // An expired cache is not shown in the meantime: the default comes first, as on a first run,
    // and the lookup replaces it.
    EXPECT_EQ(Content(), LastPageAd::DefaultContent());
    EXPECT_TRUE(WaitHeadline("Wumpi Soup"));
    EXPECT_GT(transport->requested().size(), requests);
}

TEST_F(LastPageAdTest, OfflineWithoutCacheKeepsTheDefaultAndStillStartsTheLookup) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    LastPageAd::Init();
    EXPECT_EQ(Content(), LastPageAd::DefaultContent());
    // No address is served here, so the account page request goes unanswered and the lookup ends
    // at its first stage. The request is still recorded, which proves that it was started.
    ASSERT_TRUE(WaitLog("Last Page Ad init failed: Target Application ID not found"));
    auto asked = transport->requested();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), AccountUrl());
    EXPECT_EQ(Content(), LastPageAd::DefaultContent());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// The cases fail at successive stages: account page, lookup answer, parsing, store id. In each one
// the cached content must appear, and no update time may be stored, since that mark belongs to a
// successful lookup.
TEST_F(LastPageAdTest, EachLookupFailureWarnsAndFallsBackToTheCache) {
    struct Case {
        const char* name;
        bool serveAccount;
        std::string lookupBody;  // empty: not served
        const char* warning;
    };
    auto record = [](const char* key, const char* value) {
        auto t = Target();
        t[key] = value;
        return nlohmann::json{{"results", {t}}}.dump();
    };
    // Some warnings leave out the common beginning, which works because the log is searched for a
    // substring. An answer cut off midway gives the same warning as none, and "12/3" counts as
    // empty because it is not all digits.
    std::vector<Case> cases = {
        {"no account page", false, "", "Last Page Ad init failed: Target Application ID not found"},
        {"no lookup answer", true, "", "Last Page Ad init failed: Target Application Info not loaded"},
        {"truncated lookup", true, "{\"results\":[{\"trackName\":\"Wu", "Target Application Info not loaded"},
        {"store id with a slash", true, record("trackId", "12/3"), "Target Application iTunes ID is empty"},
        {"empty store id", true, record("trackId", ""), "Target Application iTunes ID is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart within the loop gives each case a new, empty transport, so a page served for
        // one case cannot answer the next. The cache is written only after it, and before Init,
        // which falls back to it.
        TearDown();
        SetUp();
        WriteCache(CachedContent());
        if (c.serveAccount) ServeAccount("123");
        if (!c.lookupBody.empty()) Serve(LookupUrl("123"), c.lookupBody);
        LastPageAd::Init();
        ASSERT_TRUE(WaitLog(c.warning));
        EXPECT_TRUE(WaitHeadline("Cached"));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(LastPageAd::updateTimePref));
    }
}

// Without the account id there is no developer page to ask for, so Init stops with a warning and
// sends no request, though the default is already set.
TEST_F(LastPageAdTest, OwnStoreInformationWithoutAccountStopsAfterTheDefault) {
    ApplicationInfo::current->artistId.clear();
    LastPageAd::Init();
    EXPECT_TRUE(world->log().Contains("Last Page Ad init failed: Acount ID for current Application not found"));
    EXPECT_EQ(Content(), LastPageAd::DefaultContent());
    EXPECT_TRUE(transport->requested().empty());
}

TEST_F(LastPageAdTest, CacheIsTakenOnlyWhenWellFormedWithASecureDestination) {
    struct Case {
        const char* name;
        std::string text;
        bool taken;
        bool exceptionLine;
    };
    std::string huge(200000, 'x');
    // The two flags separate two kinds of refusal. A readable object with a missing, empty or
    // non-https destination is turned down without the exception line, while broken JSON, a
    // non-object or a member of the wrong type logs it. The 200000-character headline shows that
    // length alone is no reason to refuse.
    std::vector<Case> cases = {
        {"empty destination", R"({"headline":"h","destinationURL":""})", false, false},
        {"missing destination", R"({"headline":"h"})", false, false},
        {"plain http destination", R"({"destinationURL":"http://apps.example.com/x"})", false, false},
        {"script destination", R"x({"destinationURL":"javascript:alert(1)"})x", false, false},
        {"truncated", R"({"headline":"h","destinationURL":"https://a.example.com)", false, true},
        {"not an object", "[1,2]", false, true},
        {"number member", R"({"headline":5,"destinationURL":"https://a.example.com/x"})", false, true},
        {"valid", CachedContent(), true, false},
        {"huge text", R"({"headline":")" + huge + R"(","destinationURL":"https://a.example.com/x"})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and content outlast a loop turn, so both are emptied; otherwise an earlier exception
        // line or destination would count for the current case.
        world->log().Clear();
        AdsManager::current()->SetLastPageAdContent({});
        WriteCache(c.text);
        EXPECT_EQ(LastPageAd::TryInitFromCache(), c.taken);
        EXPECT_EQ(world->log().Contains("Read Last Page Ad Content from Cache"), c.exceptionLine);
        EXPECT_EQ(!Content().destinationURL.empty(), c.taken);
    }
    // With no file at all the reader returns false, just as for a refused cache.
    std::filesystem::remove(LastPageAd::CachePath());
    EXPECT_FALSE(LastPageAd::TryInitFromCache());
}

// A bad picture address costs only that picture, unlike a bad destination, which rejects the whole
// cache. The rest of the content is still used, on the store path and the cache path alike.
TEST_F(LastPageAdTest, PicturesThatAreNotHttpsBecomeEmpty) {
    for (const char* bad : {"http://img.example.org/a.png", "data:image/png;base64,AAAA", "javascript:x"}) {
        SCOPED_TRACE(bad);
        // From the store page.
        auto t = Target();
        t["artworkUrl100"] = bad;
        t["ipadScreenshotUrls"] = {bad};
        TearDown();
        SetUp();
        ServeAccount("123");
        ServeLookup("123", t);
        LastPageAd::Init();
        ASSERT_TRUE(WaitHeadline("Wumpi Soup"));
        EXPECT_EQ(Content().imageURL, "");
        EXPECT_EQ(Content().iconURL, "");
        // From the cache.
        WriteCache(nlohmann::json{{"destinationURL", "https://a.example.com/x"}, {"imageURL", bad}, {"iconURL", bad}}.dump());
        ASSERT_TRUE(LastPageAd::TryInitFromCache());
        EXPECT_EQ(Content().imageURL, "");
        EXPECT_EQ(Content().iconURL, "");
    }
}

TEST_F(LastPageAdTest, LongDescriptionsAreCutByUtf16Units) {
    const std::string ru = "\xD0\x96";          // one unit, two bytes
    const std::string pair = "\xF0\x9F\x8D\xB2";  // two units (a surrogate pair), four bytes
    struct Case {
        std::string text, want;
    };
    // Up to 100 units pass unchanged; from 101 on, the text keeps at most 95 units and gains three
    // dots. With 94 letters before it, the one-unit letter is unit 95 and stays, while the pair
    // would take units 95 and 96, so only 94 units remain.
    std::vector<Case> cases = {
        {std::string(100, 'a'), std::string(100, 'a')},
        {std::string(101, 'a'), std::string(95, 'a') + "..."},
        {ru + std::string(99, 'a'), ru + std::string(99, 'a')},
        {ru + std::string(100, 'a'), ru + std::string(94, 'a') + "..."},
        {std::string(94, 'a') + ru + std::string(10, 'b'), std::string(94, 'a') + ru + "..."},
        // The pair straddles unit 95: it is left out whole.
        {std::string(94, 'a') + pair + std::string(10, 'b'), std::string(94, 'a') + "..."},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LastPageAd::CutDescription(c.text), c.want) << c.text;

    // Through a lookup, the 101-character text with a Cyrillic letter arrives cut.
    ServeAccount("123");
    // One Cyrillic letter and 100 others make 101 units, just over the limit; the letter and 94
    // others remain.
    ServeLookup("123", Target(ru + std::string(100, 'a')));
    LastPageAd::Init();
    ASSERT_TRUE(WaitHeadline("Wumpi Soup"));
    EXPECT_EQ(Content().adText, ru + std::string(94, 'a') + "...");
}

TEST_F(LastPageAdTest, UnsafeStoreIdsCountAsEmptyAndBuiltQueriesDecodeBack) {
    ApplicationInfo info;
    // Android: a bundle id that is no package name never reaches the query.
    info.bundleId = "com.kiv.soup&x=1";
    // The '&' would otherwise start a parameter of its own in the store address, so the id is
    // refused as a whole and the destination stays empty.
    EXPECT_EQ(LastPageAd::BuildDestination(info, true), "");
    EXPECT_TRUE(world->log().Contains("Last Page Ad init failed: Target Application bundle ID is empty"));
    info.bundleId = "com.kiv.soup_2";
    std::string android = LastPageAd::BuildDestination(info, true);
    EXPECT_EQ(android.rfind(KIV::KIVSettings::settings().android_store_web_host + "/store/apps/details?id=com.kiv.soup_2&referrer=", 0), 0u);
    auto q = Query(android);
    EXPECT_EQ(q["id"], "com.kiv.soup_2");
    // The referrer is a query packed into one value. The first Query call has removed its outer
    // encoding, and the added "?" is needed because Query returns nothing for text without one.
    auto referrer = Query("?" + q["referrer"]);
    EXPECT_EQ(referrer["utm_source"], "KIVTargetAd");
    EXPECT_EQ(referrer["utm_medium"], "kiv_lastpage");
    EXPECT_EQ(referrer["utm_campaign"], engine::Application::identifier());

    // iOS: the store id forms the host, so only digits pass.
    world->log().Clear();
    info.trackId = "123/evil.example.com";
    EXPECT_EQ(LastPageAd::BuildDestination(info, false), "");
    EXPECT_TRUE(world->log().Contains("Last Page Ad init failed: Target Application iTunes ID is empty"));
    // A bad bundle id counts as none: the plain app address.
    info.trackId = "123";
    info.bundleId = "com.kiv&ibi=other";
    // On iOS the bundle id is optional: without a usable one the link leads straight to the store
    // page. The store id is not, as the empty result above shows.
    EXPECT_EQ(LastPageAd::BuildDestination(info, false), KIV::ConstSettings::iosStoreHost() + "/us/app/id123");
    // This game's store id is left out unless it is digits.
    ApplicationInfo::current->trackId = "55&x=1";
    info.bundleId = "com.kiv.soup";
    // Only the campaign is dropped; an absent parameter and an empty one both read as "" here.
    EXPECT_EQ(Query(LastPageAd::BuildDestination(info, false))["utm_campaign"], "");
}

TEST(LastPageAdSettingsTest, PublisherValuesComeFromTheSettingsWithPlaceholders) {
    auto s = LastPageAdSettings::Parse(R"({"brand_line":"Brand","link_domain":".l.example.org"})");
    EXPECT_EQ(s.brand_line, "Brand");
    EXPECT_EQ(s.link_domain, ".l.example.org");
    EXPECT_EQ(s.image_url, LastPageAdSettings{}.image_url);  // a missing key keeps its placeholder
    // Text cut off in the middle must not throw; the built-in values remain.
    auto bad = LastPageAdSettings::Parse("{\"brand_line\":");
    EXPECT_EQ(bad.brand_line, LastPageAdSettings{}.brand_line);
}

}  // namespace

namespace {

// The ads manager reaches the lookup through its hook once the manager exists.
TEST_F(LastPageAdTest, TheInstalledHookRunsTheLookupWhenTheManagerIsCreated) {
    ServeAccount("123");
    ServeLookup("123", Target());
    // The manager made by SetUp has to go first, because it was created while the hook was empty.
    // Pages and hook must be in place before CreateManager, which sets the lookup going without a
    // direct call to Init.
    AdsManager::Reset();
    LastPageAd::InstallHook();
    AdsManager::CreateManager();
    EXPECT_TRUE(WaitRealTime(*world, [] {
        // The pointer is tested here because the wait may run before a manager exists, where
        // Content() would dereference null.
        auto m = AdsManager::current();
        return m && m->lastPageAdContent().headline == "Wumpi Soup";
    }, 3.0));
}

}  // namespace
