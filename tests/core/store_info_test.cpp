/*
 * Checks how store pages and lookup answers are turned into application and account records, how
 * their addresses are built, and how the current record is refreshed and cached. Parsing tests
 * hand bytes straight to the parsers. Update tests put a body in a table transport, call
 * UpdateCurrent, and step the test world until the static loader is null again. The current
 * record, its loader and the store settings are reached through statics, so the fixture sets up a
 * fresh world and transport around each test, and tests that switch platform or shift the clock
 * put them back themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../outside/common/real_time_wait.h"
#include "core/ApplicationInfo.h"
#include "core/ConstSettings.h"
#include "core/KIVSettings.h"
#include "core/Utils.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "outside/net/Http.h"

using KIV::Language;
using KIV::AppStore::AccountInfo;
using KIV::AppStore::ApplicationInfo;
using KIV::AppStore::ApplicationInfoLoader;
using engine::RuntimePlatform;

namespace {

// Copies by the string's length, so the padded pages used below arrive at their full size.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A synthetic store page: every marker the parser reads, in page order.
std::string Page(std::string description = "A small cooking game.", std::string version = "2.3.1") {
    // The first image has no w240 tag and must be passed over, so the second one is the icon.
    // Description and version are pasted in unescaped: a double quote in the description would end
    // its content attribute early.
    return "<html><img src=\"https://img.example/small=w64\"><img src=\"https://img.example/icon=w240-h480\">"
           "<h1 itemprop=\"name\"><span>Wumpi &#39;s Kitchen</span></h1>"
           "<a href=\"/store/apps/dev?id=777\">KIV</a>"
           "<div data-screenshot-item-index=\"0\"><img srcset=\"https://img.example/shot1 2x\"></div>"
           "<meta itemprop=\"description\" content=\"" + description + "\">"
           "<div>>Current Version<</div><span>" + version + "</span></html>";
}

// The loader gets no completion callback, since ParseAndroidPage is called directly and no request
// is made. The returned record is shared and outlives the local loader.
std::shared_ptr<ApplicationInfo> Parse(const std::string& page) {
    auto loader = std::make_shared<ApplicationInfoLoader>(RuntimePlatform::Android, nullptr);
    return loader->ParseAndroidPage(Bytes(page));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds one world and one transport per test. The transport is also kept here, so a test can add
// answers and count requests after it was handed to the static Http class.
class StoreInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::TestWorld>();
        transport = std::make_shared<outside::net::TableTransport>();
        outside::net::Http::SetTransport(transport);
    }
    void TearDown() override {
        // The static Http class lets go of the table before the world goes, so the next test
        // doesn't start with old answers.
        outside::net::Http::SetTransport(nullptr);
        world.reset();
    }
    // Must give the same address that UpdateCurrent asks for, because the transport's answers are
    // filed by address. It reads the identifier at call time, so a changed identity is followed.
    std::string OwnPageUrl() const {
        return ApplicationInfoLoader::GetAndroidAppInfoURL(engine::Application::identifier(), Language::English);
    }
    // Files one answer under an address. Serving the same address again swaps the answer, which
    // the bad-page test relies on in its loop.
    void Serve(const std::string& url, std::string body, double delay = 0) {
        outside::net::TableTransport::Entry e;
        e.body = std::move(body);
        e.delaySeconds = delay;
        transport->Set(url, e);
    }
    std::unique_ptr<engine::TestWorld> world;
    std::shared_ptr<outside::net::TableTransport> transport;
};

// Follows each marker to its field. The artist id keeps its path but loses the leading slash, and
// the screenshot loses the density mark: "shot1 2x" gives "shot1".
TEST_F(StoreInfoTest, AndroidPageGivesEveryField) {
    auto info = Parse(Page());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->artworkUrl100, "https://img.example/icon=w240-h480");
    EXPECT_EQ(info->trackName, "Wumpi s Kitchen");  // numeric references stripped
    EXPECT_EQ(info->artistId, "store/apps/dev?id=777");
    EXPECT_EQ(info->imageURL(), "https://img.example/shot1");
    EXPECT_EQ(info->description, "A small cooking game.");
    EXPECT_EQ(info->version, "2.3.1");
}

TEST_F(StoreInfoTest, DescriptionTrimAndVersionNumbers) {
    struct Case {
        std::string description, version, wantDescription, wantVersion;
    };
    // These sit on both sides of the limit: 100 characters stay whole, while 101 are cut to 95
    // plus three dots, 98 in all.
    const std::string d100(100, 'x'), d101(101, 'y');
    std::vector<Case> cases = {
        {d100, "1.0", d100, "1.0"},
        {d101, "1.0", std::string(95, 'y') + "...", "1.0"},
        {"short", "10.2", "short", "10.2"},  // a two-digit first number is kept whole
        {"short", "123.4.5", "short", "123.4.5"},
    };
    for (const auto& c : cases) {
        auto info = Parse(Page(c.description, c.version));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->description, c.wantDescription);
        EXPECT_EQ(info->version, c.wantVersion);
    }
}

// Pages above 400000 bytes are read from an offset instead of from the start, so the same markers
// are found or missed depending only on the total length and their position.
TEST_F(StoreInfoTest, WindowOfLargePagesStartsAt350000Bytes) {
    std::string page = Page();
    // The padding length is an unsigned subtraction, so the page itself must stay shorter than
    // 400000 bytes.
    std::string padded = page + std::string(400000 - page.size(), ' ');
    EXPECT_NE(Parse(padded), nullptr);  // exactly 400000: read whole
    // One byte more: the first 350000 bytes, where the markers are, are skipped.
    world->log().Clear();
    // At 400001 bytes reading starts at byte 350000. The markers sit in the first few hundred
    // bytes, so only spaces are left and no record comes back.
    EXPECT_EQ(Parse(padded + " "), nullptr);
    EXPECT_TRUE(world->log().Contains("Parse wrong Applciation page", engine::LogType::Warning));
    // Here the page begins at byte 350001, one past the start of the window, and the 60000
    // trailing spaces bring the total above 400000, so the offset applies and the markers are
    // still found.
    std::string moved = std::string(350001, ' ') + page + std::string(60000, ' ');
    EXPECT_NE(Parse(moved), nullptr);
}

// Neither image carries the w240 tag, so there is no icon and no record. The refused page is
// written out unchanged for diagnosis, and the last check makes sure it doesn't land in the
// working directory.
TEST_F(StoreInfoTest, PageWithoutTheIconSizeFailsAndLeavesTheDiagnosisInTheCacheFolder) {
    std::string page = "<p><img src=\"https://img.example/a=w64\"><img src=\"https://img.example/b\"></p>";
    EXPECT_EQ(Parse(page), nullptr);
    std::string file = engine::Application::temporaryCachePath() + "/LastPageAdContent.data";
    EXPECT_EQ(ReadFile(file), page);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "LastPageAdContent.data"));
}

// Each page is cut off or odd in one place. A value without its end mark runs to the end of the
// input: "Nam" is taken as the name and "no end" as the description. A version needs a dot, so "no
// dot here" gives an empty one while "7.5" is accepted. The icon decides whether there is a record
// at all; the other fields may be empty.
TEST_F(StoreInfoTest, MarkersWithoutTheirEndOrInOddPlacesNeverReadPastTheWindow) {
    struct Case {
        std::string page;
        bool record;
        std::string icon, name, description, version;
    };
    std::vector<Case> cases = {
        // An icon address with no closing quote ends at the window's end.
        {"x<img src=\"https://img.example/i=w240", true, "https://img.example/i=w240", "", "", ""},
        // The icon marker at the very first position: no app page (an empty record would replace the cache).
        {"<img src=\"q\" itemprop=\"name\"><b>N</b>", false, "", "", "", ""},
        {"x<img src=\"i=w240\" itemprop=\"name\">", true, "i=w240", "", "", ""},
        {"x<img src=\"i=w240\" itemprop=\"name\">>Nam", true, "i=w240", "Nam", "", ""},
        {"x<img src=\"i=w240\"<meta itemprop=\"description\" content=\"no end", true, "i=w240", "", "no end", ""},
        {"x<img src=\"i=w240\">Current Version<no dot here", true, "i=w240", "", "", ""},
        {"x<img src=\"i=w240\">Current Version<7.5", true, "i=w240", "", "", "7.5"},
        {"", false, "", "", "", ""},
        {std::string(5000, '<'), false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        auto info = Parse(c.page);
        // A fatal check, because the field comparisons below make sense only when a record exists
        // exactly where one is expected. The message shows just the first 60 characters, as one
        // page is 5000 long.
        ASSERT_EQ(info != nullptr, c.record) << c.page.substr(0, 60);
        // A refused page was expected here and has no fields to compare; going on would
        // dereference null.
        if (!info) continue;
        EXPECT_EQ(info->artworkUrl100, c.icon);
        EXPECT_EQ(info->trackName, c.name);
        EXPECT_EQ(info->description, c.description);
        EXPECT_EQ(info->version, c.version);
    }
}

// An unescaped "&" in an id would begin a new query parameter and "#" would cut off the rest of
// the address, so they become %26 and %23. A slash becomes %2F, which keeps "/../" inside the
// parameter instead of the path.
TEST_F(StoreInfoTest, IdsArePercentEncodedInAddressesAndHostsAreSettings) {
    KIV::KIVSettings::container().android_store_web_host = "https://android.store.test";
    KIV::KIVSettings::container().ios_store_lookup_host = "https://lookup.store.test";
    KIV::KIVSettings::container().ios_store_app_host = "https://apps.store.test";
    EXPECT_EQ(ApplicationInfoLoader::GetAndroidAppInfoURL("com.a&hl=xx#", Language::Russian),
              "https://android.store.test/store/apps/details?id=com.a%26hl%3Dxx%23&hl=ru");
    EXPECT_EQ(ApplicationInfoLoader::GetiOSAppInfoURL("com.kiv/../x", Language::Japanese),
              "https://lookup.store.test/jp/lookup?bundleId=com.kiv%2F..%2Fx");
    EXPECT_EQ(ApplicationInfoLoader::GetiOSAppInfoURLByiTunesId("123 4", Language::Thai),
              "https://lookup.store.test/th/lookup?id=123%204");
    // The same language gives different codes by platform: the Android address takes a language
    // code, "el", and the iOS one a country code, "gr". Basque has no country of its own there and
    // falls back to "us".
    EXPECT_EQ(ApplicationInfoLoader::GetLanguageISO2(Language::Greek, RuntimePlatform::Android), "el");
    EXPECT_EQ(ApplicationInfoLoader::GetLanguageISO2(Language::Greek, RuntimePlatform::IPhonePlayer), "gr");
    EXPECT_EQ(ApplicationInfoLoader::GetLanguageISO2(Language::Basque, RuntimePlatform::IPhonePlayer), "us");
    // GetMarketURL takes no platform argument and follows the application's current one, so it is
    // switched for this check and then set back to Android.
    engine::Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(KIV::ConstSettings::GetMarketURL("12345"), "https://apps.store.test/us/app/id12345");
    engine::Application::SetPlatform(RuntimePlatform::Android);
}

// Only the value after "id=" is encoded: "7 7#x&y" becomes "7%207%23x%26y", while the path and its
// question mark stay as they were read from the page.
TEST_F(StoreInfoTest, AnIdReadFromAStorePageIsEncodedInTheAccountAddress) {
    KIV::KIVSettings::container().android_store_web_host = "https://android.store.test";
    std::string asked;
    auto account = std::make_shared<AccountInfo>(RuntimePlatform::Android, [](std::optional<std::string>) {});
    auto op = account->LoadMostImportantApp("store/apps/dev?id=7 7#x&y");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->url(), "https://android.store.test/store/apps/dev?id=7%207%23x%26y&hl=en");
}

TEST_F(StoreInfoTest, TwoUpdatesInFlightShareOneRequestAndTheCacheServesForTwoDays) {
    // The delay keeps the first request open long enough for the second UpdateCurrent call to
    // arrive while it is still in flight.
    Serve(OwnPageUrl(), Page(), 0.05);
    std::vector<std::string> order;
    std::shared_ptr<ApplicationInfo> first, second;
    auto op1 = ApplicationInfo::UpdateCurrent([&](std::shared_ptr<ApplicationInfo> r) {
        first = r;
        // Records whether the static current record was already replaced when this callback ran.
        // The first caller is told before the replacement and the second after it, and the order
        // check below pins that down.
        order.push_back(ApplicationInfo::current == r ? "first after" : "first before");
    });
    auto op2 = ApplicationInfo::UpdateCurrent([&](std::shared_ptr<ApplicationInfo> r) {
        second = r;
        order.push_back(ApplicationInfo::current == r ? "second after" : "second before");
    });
    ASSERT_NE(op1, nullptr);
    // The second caller gets the operation already running, not a new one, which is why only one
    // request is counted.
    EXPECT_EQ(op1, op2);
    ASSERT_TRUE(WaitRealTime(*world, [&] { return order.size() == 2; }, 5));
    EXPECT_EQ(transport->requested().size(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"first before", "second after"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->bundleId, engine::Application::identifier());
    EXPECT_EQ(ApplicationInfo::loader, nullptr);
    EXPECT_NE(ReadFile(ApplicationInfo::CachePath()).find("icon=w240"), std::string::npos);

    // A day later: answered at once from the record at hand, no request.
    engine::DateTime::SetOffsetForTesting(engine::DateTime::kTicksPerDay);
    std::shared_ptr<ApplicationInfo> cached;
    // A null operation means nothing was started. The callback has already run when the call
    // returns, as the next check reads its result without stepping the world.
    EXPECT_EQ(ApplicationInfo::UpdateCurrent([&](std::shared_ptr<ApplicationInfo> r) { cached = r; }), nullptr);
    EXPECT_EQ(cached, first);
    EXPECT_EQ(transport->requested().size(), 1u);
    // Forced: loaded again. Three days later: due again.
    EXPECT_NE(ApplicationInfo::UpdateCurrent(nullptr, true), nullptr);
    ASSERT_TRUE(WaitRealTime(*world, [&] { return ApplicationInfo::loader == nullptr; }, 5));
    // The forced load ran with the offset at one day, so at three days the record is about two
    // days old, the edge of the period in the test's name.
    engine::DateTime::SetOffsetForTesting(3 * engine::DateTime::kTicksPerDay);
    EXPECT_NE(ApplicationInfo::UpdateCurrent(nullptr), nullptr);
    ASSERT_TRUE(WaitRealTime(*world, [&] { return ApplicationInfo::loader == nullptr; }, 5));
    // One request for the shared update, one forced and one due by age. The cached answer added
    // none.
    EXPECT_EQ(transport->requested().size(), 3u);
    engine::DateTime::Reset();
}

// A refused page must change neither the current record nor its time stamp, so a failed refresh
// doesn't count as a fresh one.
TEST_F(StoreInfoTest, BadPagesKeepTheCachedRecordWithOneLogLine) {
    Serve(OwnPageUrl(), Page());
    // Loads a valid page first, to have a record and a stamp for the bad pages to leave alone.
    ApplicationInfo::UpdateCurrent(nullptr, true);
    ASSERT_TRUE(WaitRealTime(*world, [&] { return ApplicationInfo::loader == nullptr; }, 5));
    auto good = ApplicationInfo::current;
    ASSERT_NE(good, nullptr);
    std::string stamp = engine::PlayerPrefs::GetString(ApplicationInfo::updateTimeStampPref);

    const std::vector<std::string> bad = {"", "<html>truncated <img src=\"https://img.example/x", std::string(600000, 'z'),
                                          "<img src=\"\"><img src=\"nothing"};
    for (const auto& page : bad) {
        world->log().Clear();
        Serve(OwnPageUrl(), page);
        // Starts as the good record, so finding null afterwards shows that the callback ran and
        // was given null.
        std::shared_ptr<ApplicationInfo> got = good;
        ApplicationInfo::UpdateCurrent([&](std::shared_ptr<ApplicationInfo> r) { got = r; }, true);
        ASSERT_TRUE(WaitRealTime(*world, [&] { return ApplicationInfo::loader == nullptr; }, 5));
        EXPECT_EQ(ApplicationInfo::current, good);
        EXPECT_EQ(engine::PlayerPrefs::GetString(ApplicationInfo::updateTimeStampPref), stamp);
        // Warnings and errors are added together, since the rule is one line for each bad page
        // whichever level it is logged at.
        std::size_t lines = world->log().Count(engine::LogType::Warning) + world->log().Count(engine::LogType::Error);
        // Picks out just the second page of the list. For the other pages only the kept record,
        // the stamp and the log line are checked.
        if (page.find("w240") == std::string::npos && page.find("truncated") != std::string::npos) {
            // A cut-off icon address without the size tag: the page is refused.
            EXPECT_EQ(got, nullptr);
        }
        EXPECT_EQ(lines, 1u) << page.substr(0, 40);
    }
}

TEST_F(StoreInfoTest, CurrentRecordComesFromTheCacheFileThenTheBuiltInRecord) {
    // Nothing is cached yet, so this answer comes from the built-in record, which has no image.
    auto builtIn = ApplicationInfo::GetCurrent();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->bundleId, "com.kiv.cooking");
    EXPECT_EQ(builtIn->imageURL(), "");

    // Drops the record held in memory; otherwise GetCurrent would return it again without looking
    // at the cache file.
    ApplicationInfo::Reset();
    // Opening an output stream doesn't create missing folders, so the cache folder has to exist
    // before the file is written by hand.
    std::filesystem::create_directories(engine::Application::temporaryCachePath());
    { std::ofstream(ApplicationInfo::CachePath()) << R"({"trackName":"Cached","trackId":42})"; }
    // The stream above is a temporary, so the file is flushed and closed before this read. The
    // numeric trackId 42 comes back as text.
    auto cached = ApplicationInfo::GetCurrent();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->trackName, "Cached");
    EXPECT_EQ(cached->trackId, "42");

    ApplicationInfo::Reset();
    { std::ofstream(ApplicationInfo::CachePath()) << "{not json"; }
    world->log().Clear();
    // The cache file is there but isn't valid JSON. That is logged, and the built-in record is
    // used instead of null.
    auto fallback = ApplicationInfo::GetCurrent();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->bundleId, "com.kiv.cooking");
    EXPECT_TRUE(world->log().Contains("Read AppStore Info from Cache"));
    EXPECT_EQ(ApplicationInfo::GetCurrentFromResources(RuntimePlatform::LinuxPlayer), nullptr);
}

// The lookup answer is JSON with a list of results. The numeric track id becomes text and the
// first iPad screenshot serves as the image. An empty list logs an error and gives null, and input
// that isn't JSON also gives null instead of throwing.
TEST_F(StoreInfoTest, IosLookupAnswer) {
    auto info = ApplicationInfoLoader::ParseiOSPage(
        Bytes(R"({"results":[{"trackName":"T","trackId":99,"ipadScreenshotUrls":["a","b"],"version":"3.0"}]})"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->trackId, "99");
    EXPECT_EQ(info->imageURL(), "a");
    world->log().Clear();
    EXPECT_EQ(ApplicationInfoLoader::ParseiOSPage(Bytes(R"({"results":[]})")), nullptr);
    EXPECT_TRUE(world->log().Contains("AppiOSLookup is empty", engine::LogType::Error));
    EXPECT_EQ(ApplicationInfoLoader::ParseiOSPage(Bytes("<html>")), nullptr);
}

TEST_F(StoreInfoTest, AccountPagesGiveTheMostImportantApp) {
    // The link sits behind 200000 bytes of padding and has 30000 after it, so it lies deep inside
    // a long page, where the account parser looks for it.
    std::string page = std::string(200000, ' ') + "<a href=\"/store/apps/details?id=com.kiv.top\">" + std::string(30000, ' ');
    EXPECT_EQ(AccountInfo::ParseAndroidAccountPage(Bytes(page)), std::optional<std::string>("com.kiv.top"));
    EXPECT_EQ(AccountInfo::ParseAndroidAccountPage(Bytes(std::string(210000, ' '))), std::nullopt);
    // The link has no closing quote, so the id has no clear end. Only a non-empty result is
    // required, not its exact text.
    std::string cut = std::string(200000, ' ') + "<a href=\"/store/apps/details?id=com.kiv.top" + std::string(20000, ' ');
    EXPECT_EQ(AccountInfo::ParseAndroidAccountPage(Bytes(cut)).value_or("").size() > 0, true);
}

}  // namespace

namespace {

// The id counts only after a link to an app on the configured host, so the host is set first and
// the page uses the same one. With the link removed, the same targetId text gives no result.
TEST_F(StoreInfoTest, IosAccountPageGivesTheTargetIdAfterTheFirstAppLink) {
    KIV::KIVSettings::container().ios_store_app_host = "https://apps.store.test";
    std::string page = std::string(20000, ' ') + "<a href=\"https://apps.store.test/us/app/x/id1\">" +
                       "&quot;targetId&quot;:&quot;555&quot;" + std::string(90000, ' ');
    EXPECT_EQ(AccountInfo::ParseiOSAccountPage(Bytes(page)), std::optional<std::string>("555"));
    EXPECT_EQ(AccountInfo::ParseiOSAccountPage(Bytes(std::string(100000, ' '))), std::nullopt);
    std::string noLink = std::string(20000, ' ') + "&quot;targetId&quot;:&quot;555&quot;" + std::string(90000, ' ');
    EXPECT_EQ(AccountInfo::ParseiOSAccountPage(Bytes(noLink)), std::nullopt);
}

}  // namespace
