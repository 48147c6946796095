/*
 * Covers the text tables from raw text to the language on screen: parsing JSON, XML and CSV,
 * building paths, and loading with a cache. The parser tests call static functions on strings. The
 * loader tests go through LoadableLangText, which picks the cache, the web or the built-in
 * resources from a PathInfo and reports once through a callback. The last test joins it all by
 * switching languages while a download is still running. Settings, identity and transport are
 * static, so loader tests run in a fixture that sets up a fresh world and transport.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <locale>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CSVReader.h"
#include "core/InitLocalization.h"
#include "core/KIVSettings.h"
#include "core/Languages.h"
#include "core/LoadableLangText.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationText.h"
#include "core/PathInfo.h"
#include "engine/platform/Application.h"
#include "engine/tasks/Routine.h"
#include "engine/time/Time.h"
#include "engine/testing/TestWorld.h"
#include "outside/net/Http.h"
#include "tests/core/LocalizationFixture.h"
#include "tests/outside/common/real_time_wait.h"

namespace fs = std::filesystem;
using KIV::KIVSettings;
using KIV::Language;
using KIV::PathInfo;
using KIV::TextFormat;
using KIV::Localization::CSVReader;
using KIV::Localization::LoadableLangText;
using KIV::Localization::LocalizationText;

namespace {

// Flattens a table to key and text pairs in their stored order, so one comparison checks content,
// order and count together.
std::vector<std::pair<std::string, std::string>> Entries(const LocalizationText& t) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& e : t.data) out.emplace_back(e.key, e.text);
    return out;
}
using Pairs = std::vector<std::pair<std::string, std::string>>;

// One input with its expected outcome. The language matters only for CSV, where it selects the
// column, and entries are compared only when ok is true. The name also becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct ParseCase {
    const char* name;
    TextFormat format;
    std::string content;
    const char* language;
    bool ok;
    Pairs entries;
};

// GoogleTest finds this by argument type and uses it to print a parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// On failure the table must stay null and exactly one error line is expected, except for the
// unknown format, which is refused silently. On success nothing may be logged as an error.
TEST_P(ParseTest, ReadsTheLayout) {
    const ParseCase& c = GetParam();
    engine::TestWorld world(FixtureOnly());
    world.log().Clear();  // the fixture root has no engine settings
    std::shared_ptr<LocalizationText> table;
    bool ok = LocalizationText::TryParse(c.content, c.format, table, c.language);
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
        EXPECT_EQ(table, nullptr);
        // Malformed input names the problem in one error line; an unknown format is simply refused.
        std::size_t expectedErrors = c.format == TextFormat::none ? 0u : 1u;
        EXPECT_EQ(world.log().Count(engine::LogType::Error), expectedErrors);
        return;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Entries(*table), c.entries);
    EXPECT_EQ(world.log().Count(engine::LogType::Error), 0u);
}

// Some results are easy to misread. Unknown JSON members are ignored, and an XML entry without a
// text attribute gets empty text. CSV numbers are read as numbers and written back, so 0012 gives
// 12 and 1.50 gives 1.5. A backslash is dropped and a row with an empty key is skipped. Quotes are
// stripped only at the very ends of a field, so the padded "Hi, you" loses its spaces but keeps
// its quotes. One row without the wanted column fails the whole table.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ParseTest,
    ::testing::Values(
        ParseCase{"Json", TextFormat::JsonSingleRoot,
                  R"({"data": [{"key": "a", "text": "A", "note": 1}, {"key": "b", "text": "Б"}], "v": 2})", "",
                  true, {{"a", "A"}, {"b", "Б"}}},
        ParseCase{"JsonSeveralRootReadsAlike", TextFormat::JsonSeveralRoot, R"({"data": [{"key": "a", "text": "A"}]})",
                  "", true, {{"a", "A"}}},
        ParseCase{"JsonEmptyData", TextFormat::JsonSingleRoot, R"({"data": []})", "", true, {}},
        ParseCase{"JsonTruncated", TextFormat::JsonSingleRoot, R"({"data": [{"key": "a", "te)", "", false, {}},
        ParseCase{"JsonNumberTooLarge", TextFormat::JsonSingleRoot, "8E29090", "", false, {}},
        ParseCase{"JsonNotAnObject", TextFormat::JsonSingleRoot, R"([1, 2])", "", false, {}},
        ParseCase{"JsonDataNotAnArray", TextFormat::JsonSingleRoot, R"({"data": "x"})", "", false, {}},
        ParseCase{"JsonKeyNotText", TextFormat::JsonSingleRoot, R"({"data": [{"key": 5, "text": "x"}]})", "", false,
                  {}},
        ParseCase{"JsonEmptyText", TextFormat::JsonSingleRoot, "", "", false, {}},
        ParseCase{"Xml", TextFormat::XmlSingleRoot,
                  R"(<?xml version="1.0"?><LocalizationText xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
                  R"(<data><String key="a" text="A"/><String key="b"/><String key="c" text="Ц"/></data>)"
                  R"(</LocalizationText>)",
                  "", true, {{"a", "A"}, {"b", ""}, {"c", "Ц"}}},
        ParseCase{"XmlSeveralRootEmptyData", TextFormat::XmlSeveralRoot,
                  "<LocalizationText><data/></LocalizationText>", "", true, {}},
        ParseCase{"XmlMalformed", TextFormat::XmlSingleRoot, "<LocalizationText><data><String key=", "", false, {}},
        ParseCase{"XmlWrongRoot", TextFormat::XmlSingleRoot, "<Texts><data/></Texts>", "", false, {}},
        ParseCase{"Csv", TextFormat::Obsolete,
                  "Keys,English,Russian\r\nhello,Hello,Привет\n\rquote,\"Hi, you\",\"Да\"\rnum,0012,1.50\n",
                  "Russian", true, {{"hello", "Привет"}, {"quote", "Да"}, {"num", "1.5"}}},
        ParseCase{"CsvQuotedCommaAndNumbers", TextFormat::Obsolete,
                  "Keys,English\n hello , \"Hi, you\" \nnum,0012\nback,a\\b\n,skipped\n", "English", true,
                  {{"hello", "\"Hi, you\""}, {"num", "12"}, {"back", "ab"}}},
        ParseCase{"CsvMissingLanguageColumn", TextFormat::Obsolete, "Keys,English\nhello,Hello\n", "Russian", false, {}},
        ParseCase{"CsvShortRowLacksTheColumn", TextFormat::Obsolete, "Keys,English\nhello,Hello\nshort\n", "English",
                  false, {}},
        ParseCase{"CsvHeaderOnly", TextFormat::Obsolete, "Keys,English", "English", false, {}},
        ParseCase{"UnknownFormat", TextFormat::none, R"({"data": []})", "", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Splits with the given regular expression the way the layout defines it: every match splits,
// empty fields included.
std::vector<std::string> RegexSplit(const std::string& text, const char* pattern) {
    std::regex re(pattern);
    std::vector<std::string> out;
    // Marks where the current field begins, which is the end of the previous match.
    std::size_t start = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        out.push_back(text.substr(start, it->position() - start));
        start = it->position() + it->length();
    }
    // The rest after the last match is a field too, even when empty, so n matches give n + 1
    // fields: "a,,c," gives "a", "", "c" and "".
    out.push_back(text.substr(start));
    return out;
}

// Uses the regular expressions as the reference and compares the reader with them, so a
// hand-written splitter can't drift from the published patterns. The samples include unclosed
// quotes, doubled quotes and quotes in the middle of a field.
TEST(CsvReaderTest, SplitsAsTheTwoRegularExpressionsSay) {
    const std::vector<std::string> lines = {
        "a,b,c", "a,\"b,c\",d", "a,\"b\"\"c\",d", "a,,c,", "a,\"unclosed,b,c", "x,\"1,2\",\"3,4\",5",
        "a,\"\",\"\"", "p,q\"r,s\"t,u"};
    for (const std::string& line : lines) {
        std::vector<std::string> fields = RegexSplit(line, CSVReader::SPLIT_RE);
        std::string header;
        // The header gets two more columns than the line has fields. The size check below then
        // shows that missing trailing fields are left out of the row, not stored as empty.
        for (std::size_t i = 0; i < fields.size() + 2; ++i) header += (i ? ",c" : "c") + std::to_string(i);
        auto rows = CSVReader::Read(header + "\n" + line);
        ASSERT_EQ(rows.size(), 1u) << line;
        EXPECT_EQ(rows[0].size(), fields.size()) << line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string clean = fields[i];
            // Strips quotes at both ends only, as the reader does, so inner doubled quotes stay.
            // For a field made only of quotes the first search finds nothing and everything is
            // erased; the second then gives position 0 on an empty string, which is harmless.
            clean.erase(0, clean.find_first_not_of('"'));
            clean.erase(clean.find_last_not_of('"') + 1);
            EXPECT_EQ(CSVReader::ToText(rows[0].at("c" + std::to_string(i))), clean) << line << " field " << i;
        }
    }
    // Mixes the line endings \r\n, \n\r, \r and \n with blank lines. The reader must give one row
    // for each of a, b, c, d and e.
    const std::string text = "h\r\na\n\rb\rc\n\nd\r\re";
    std::vector<std::string> expected = RegexSplit(text, CSVReader::LINE_SPLIT_RE);
    auto rows = CSVReader::Read(text);
    std::vector<std::string> got;
    for (auto& r : rows) got.push_back(CSVReader::ToText(r.at("h")));
    std::vector<std::string> nonEmpty;
    // Starts at 1 because piece 0 is the header line. Blank pieces are left out because the reader
    // makes no row for them.
    for (std::size_t i = 1; i < expected.size(); ++i)
        if (!expected[i].empty()) nonEmpty.push_back(expected[i]);
    EXPECT_EQ(got, nonEmpty);
}

// A decimal comma in the program's locale does not change how numbers are read or written back.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(CsvReaderTest, NumbersDoNotDependOnTheProcessLocale) {
    // The new locale takes ownership of the facet, so the bare new needs no matching delete.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    auto rows = CSVReader::Read("Keys,English\nk,1.5\nm,\"2,5\"\nn,-7\no,1e3\np,nan\n");
    // Restored right after reading and before the first fatal check, which could leave the test
    // early and keep the comma locale for every later test.
    std::locale::global(previous);
    ASSERT_EQ(rows.size(), 5u);
    // A value with a decimal point is kept as a float and a whole number as a 32-bit integer.
    // "1e3" reads as 1000, but "nan" stays text.
    EXPECT_TRUE(std::holds_alternative<float>(rows[0].at("English")));
    EXPECT_EQ(CSVReader::ToText(rows[0].at("English")), "1.5");
    EXPECT_EQ(CSVReader::ToText(rows[1].at("English")), "2,5");  // text, not a number
    EXPECT_EQ(std::get<std::int32_t>(rows[2].at("English")), -7);
    EXPECT_EQ(CSVReader::ToText(rows[3].at("English")), "1000");
    EXPECT_TRUE(std::holds_alternative<std::string>(rows[4].at("English")));
}

TEST(PathInfoTest, Forms) {
    engine::TestWorld world(FixtureOnly());
    auto& settings = KIVSettings::container();
    settings.global_bundle_storage_path = "https://cdn.example/shared/";
    // Puts Russian on the list of languages stored with the game, so below Russian resolves to a
    // local path and English to a web address.
    settings.localized_local_storage = {30};

    PathInfo builtIn("LanguageText/Text", "");
    EXPECT_EQ(builtIn.PathResource(Language::English), "LanguageText/Textenglish");
    // With no language the prefix and suffix are joined with nothing between them.
    EXPECT_EQ(builtIn.PathResource(Language::None), "LanguageText/Text");

    PathInfo web("https://texts.example/Texts/", "_v");
    struct Case {
        Language lang;
        bool allowLocal, forceLocal;
        const char* expected;
    } cases[] = {
        {Language::English, true, false, "https://texts.example/Texts/english_v"},
        {Language::Russian, true, false, "Texts/russian_v"},  // stored locally: the tail of the address
        {Language::Russian, false, false, "https://texts.example/Texts/russian_v"},
        {Language::English, true, true, "Texts/english_v"},
    };
    // A locally stored language loses the scheme and host and keeps the tail, "Texts/russian_v".
    // Turning allowLocal off brings the web address back, and forceLocal gives the local form even
    // for a language that isn't on the list.
    for (const Case& c : cases)
        EXPECT_EQ(web.PathResource(c.lang, c.allowLocal, c.forceLocal), c.expected) << c.expected;
    EXPECT_TRUE(web.IsHttps(Language::English, true));
    EXPECT_TRUE(web.IsLocal(Language::Russian, true));
    EXPECT_FALSE(PathInfo("http://texts.example/", "").IsHttps(Language::English, true));
    EXPECT_EQ(web.ToString(), "https://texts.example/Texts/_v");
    // For a web language the platform folder and the version go between the root and the file
    // name. For a local language the root is the given folder and the version is left out.
    EXPECT_EQ(web.Path(Language::English, "/sa", "AndroidBundles", "3", false, true),
              "https://texts.example/Texts/AndroidBundles/3/english_v");
    EXPECT_EQ(web.Path(Language::Russian, "/sa", "AndroidBundles", "3", false, true), "/sa/AndroidBundles/russian_v");

    // Built without a prefix of its own, so it is shared: the prefix reads "main" and the root
    // comes from the global storage setting. A locally stored language has no web root, hence the
    // empty optional.
    PathInfo shared("_b", false);
    EXPECT_EQ(shared.prefix, "main");
    EXPECT_FALSE(shared.IsUnique());
    EXPECT_EQ(*shared.GetRoot(Language::English), "https://cdn.example/shared/");
    EXPECT_EQ(shared.GetRoot(Language::Russian), std::nullopt);
    // Turning it unique clears the "main" prefix, and with no prefix left there is no root, so the
    // resource path is just the language and the suffix.
    shared.SetUnique(true);
    EXPECT_EQ(shared.prefix, "");
    EXPECT_EQ(shared.GetRootForResource(Language::English), std::nullopt);
    EXPECT_EQ(shared.PathResource(Language::English), "english_b");

    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::Android), "AndroidBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::IPhonePlayer), "iOSBundles");
    // The macOS and Windows editors use the standalone folder of their system. Linux has no such
    // entry and gets its platform name followed by "Bundles".
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::OSXEditor), "StandaloneOSXBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::WindowsEditor), "StandaloneWindowsBundles");
    EXPECT_EQ(PathInfo::GetPlatformFolderName(engine::RuntimePlatform::LinuxPlayer), "LinuxPlayerBundles");

    EXPECT_TRUE(PathInfo("a", "b") == PathInfo("a", "b"));
    EXPECT_FALSE(PathInfo("a", "b") == PathInfo("a", "c"));
    // Equal paths must hash alike, or a path used as a key in an unordered container could not be
    // found again.
    EXPECT_EQ(std::hash<PathInfo>()(PathInfo("a", "b")), std::hash<PathInfo>()(PathInfo("a", "b")));
    PathInfo one("a", "b");
    // The pointer comparison accepts null on either side: two nulls are equal, and null never
    // equals an object.
    EXPECT_TRUE(KIV::Equals(nullptr, nullptr));
    EXPECT_FALSE(KIV::Equals(&one, nullptr));
}

// --- The loader, against the test HTTP transport and the test world's cache folder.

constexpr const char* kWeb = "https://texts.example/Texts/";
// The text names its source, so a test can tell this table from the built-in copy, whose text
// differs.
const std::string kGoodJson = R"({"data": [{"key": "hello", "text": "Hello from the web"}]})";

// Status and error are separate, because a connection can fail without any HTTP status. The
// no-connection case keeps status 200 and sets only the error text.
outside::net::TableTransport::Entry Answer(long status, std::string body, std::string error = {}, double delay = 0) {
    outside::net::TableTransport::Entry e;
    e.status = status;
    e.body = std::move(body);
    e.error = std::move(error);
    e.delaySeconds = delay;
    return e;
}

// What the completion callback delivered. The count tells a callback that never ran, 0, from one
// that ran and reported failure, 1.
struct LoadResult {
    int calls = 0;
    bool ok = false;
    std::shared_ptr<LocalizationText> table;
    Language lang = Language::None;
};

// Gives each loader test its own world and an empty transport, so requests and cache files from
// one test don't count in the next.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::TestWorld>(FixtureOnly());
        world->log().Clear();  // the fixture root has no engine settings
        transport = std::make_shared<outside::net::TableTransport>();
        outside::net::Http::SetTransport(transport);
    }
    void TearDown() override {
        outside::net::Http::SetTransport(nullptr);
        world.reset();
    }
    // Runs one loader to its end.
    LoadResult Load(PathInfo path, TextFormat format = TextFormat::JsonSingleRoot, Language lang = Language::English) {
        // Filled by the callback through a reference. That is valid because the function doesn't
        // return until the loader reports done or the five seconds have run out.
        LoadResult r;
        auto loader = std::make_shared<LoadableLangText>(
            path, format,
            [&r](std::shared_ptr<LocalizationText> t, bool ok, Language l) {
                ++r.calls;
                r.ok = ok;
                r.table = std::move(t);
                r.lang = l;
            },
            lang);
        loader->LoadAsync();
        // A non-fatal check, since GoogleTest's fatal ones can't be used in a function that
        // returns a value.
        EXPECT_TRUE(WaitRealTime(*world, [&] { return loader->isDone(); }, 5));
        return r;
    }
    // Worked out apart from GetCachePath, so the tests don't take the loader's own word for the
    // name. It reads the version at call time.
    std::string CacheFile() const {
        return engine::Application::temporaryCachePath() + "/CachedText/english" + engine::Application::version() + ".t";
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::unique_ptr<engine::TestWorld> world;
    std::shared_ptr<outside::net::TableTransport> transport;
};

// The file name is the last part of the address followed by the version, "english" and "2.1", so a
// new version doesn't pick up an older one's copy. Asking for the path also creates the folder, as
// the second check shows.
TEST_F(LoaderTest, CachePathFollowsTheLastSegmentAndTheVersion) {
    engine::Application::SetIdentity("com.example.kiv", "2.1", "Product");
    auto path = LoadableLangText::GetCachePath("https://texts.example/Texts/english");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, engine::Application::temporaryCachePath() + "/CachedText/english2.1.t");
    EXPECT_TRUE(fs::is_directory(engine::Application::temporaryCachePath() + "/CachedText/"));
}

TEST_F(LoaderTest, DownloadThenCacheHitThenCorruptCacheIsReplaced) {
    // The answer is filed under the address with ".json" added, which the loader appends for this
    // format.
    transport->Set(std::string(kWeb) + "english.json", Answer(200, kGoodJson));
    LoadResult first = Load(PathInfo(kWeb, ""));
    EXPECT_EQ(first.calls, 1);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.table->data.at(0).text, "Hello from the web");
    EXPECT_EQ(first.lang, Language::English);
    EXPECT_EQ(transport->requested().size(), 1u);
    EXPECT_EQ(Read(CacheFile()), kGoodJson);  // the raw text

    // The same path again, now with a file in the cache. The request count staying at 1 shows that
    // the table came from there.
    LoadResult hit = Load(PathInfo(kWeb, ""));
    EXPECT_TRUE(hit.ok);
    EXPECT_EQ(transport->requested().size(), 1u);  // no second download

    // Cuts the cached copy off in the middle of an entry. The temporary stream closes the file at
    // the end of the statement, before the next load reads it.
    std::ofstream(CacheFile(), std::ios::trunc) << R"({"data": [{"key": "hel)";
    world->log().Clear();
    // The damaged copy can't be parsed, so the loader downloads again and overwrites it. The
    // caller sees one successful callback and learns nothing of the first attempt.
    LoadResult again = Load(PathInfo(kWeb, ""));
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(transport->requested().size(), 2u);
    EXPECT_EQ(Read(CacheFile()), kGoodJson);
    EXPECT_EQ(world->log().Count(engine::LogType::Error), 1u);  // the damaged copy, named once
}

TEST_F(LoaderTest, WithoutACacheFolderTheTableIsStillDownloaded) {
    // The parent folder has to exist before a plain file can be put where the CachedText folder
    // would go.
    fs::create_directories(engine::Application::temporaryCachePath());
    std::ofstream(engine::Application::temporaryCachePath() + "/CachedText") << "a file in the folder's place";
    transport->Set(std::string(kWeb) + "english.json", Answer(200, kGoodJson));
    // Creating the cache folder now fails. That costs one logged exception but not the table, and
    // the file in the way is left as it was.
    LoadResult r = Load(PathInfo(kWeb, ""));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(world->log().CountContaining("LoadableLangText", engine::LogType::Exception), 1u);
    EXPECT_TRUE(fs::is_regular_file(engine::Application::temporaryCachePath() + "/CachedText"));
}

// Each failure still gives exactly one callback, with a null table. A body sent with status 500
// isn't parsed, so only the cut-off answer with status 200 adds an error line.
TEST_F(LoaderTest, FailedOrEmptyDownloadsWriteNothing) {
    struct Case {
        const char* name;
        outside::net::TableTransport::Entry entry;
        std::size_t errorLines;  // only a damaged table is named
    } cases[] = {
        {"server error", Answer(500, "oops"), 0},
        {"no connection", Answer(200, "", "Connection refused"), 0},
        {"empty answer", Answer(200, ""), 0},
        {"truncated answer", Answer(200, R"({"data": [)"), 1},
    };
    for (const Case& c : cases) {
        transport->Set(std::string(kWeb) + "english.json", c.entry);
        world->log().Clear();
        LoadResult r = Load(PathInfo(kWeb, ""));
        EXPECT_EQ(world->log().Count(engine::LogType::Error), c.errorLines) << c.name;
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.table, nullptr) << c.name;
        // Nothing may be left in the cache, or the next load would take the failed answer for a
        // stored table.
        EXPECT_FALSE(fs::exists(CacheFile())) << c.name;
    }
}

TEST_F(LoaderTest, LocalLanguagesAndPlainHttpReadTheBuiltInResources) {
    // Marks English as stored with the game, so the web prefix is never asked and the built-in
    // copy answers.
    KIVSettings::container().localized_local_storage = {10};
    LoadResult local = Load(PathInfo(kWeb, ""));
    ASSERT_TRUE(local.ok);
    EXPECT_EQ(local.table->data.at(0).text, "Hello from the built-in copy");
    // Cleared so that the next load isn't local by language; it is the plain http address alone
    // that sends it to the resources.
    KIVSettings::container().localized_local_storage.clear();

    LoadResult http = Load(PathInfo("http://texts.example/Texts/", ""));
    // There is no such resource, so the callback reports failure once. The empty request list
    // covers both loads: neither one touched the network.
    EXPECT_EQ(http.calls, 1);
    EXPECT_FALSE(http.ok);
    EXPECT_TRUE(transport->requested().empty());
}

TEST_F(LoaderTest, CsvAndNoneAreRefusedWithoutACompletion) {
    for (TextFormat f : {TextFormat::Obsolete, TextFormat::none}) {
        world->log().Clear();
        // An unsupported format still leaves the loader done, since Load waits for that, but the
        // callback is never called. Callers can't rely on it for these formats.
        LoadResult r = Load(PathInfo("LanguageText/Text", ""), f);
        EXPECT_EQ(r.calls, 0);
        EXPECT_EQ(world->log().CountContaining("LoadableLangText are not supported text format ",
                                               engine::LogType::Error),
                  1u);
    }
    EXPECT_TRUE(world->log().Contains("LoadableLangText are not supported text format none"));
}

TEST_F(LoaderTest, ProgressIsTheFractionOfGameTime) {
    // Only constructed, never started: the progress depends on the game clock and not on the
    // download.
    LoadableLangText loader(PathInfo("LanguageText/Text", ""), TextFormat::JsonSingleRoot, {}, Language::English);
    world->StepSeconds(1.25);
    float p = loader.progress();
    EXPECT_GE(p, 0.f);
    EXPECT_LT(p, 1.f);
    // The value is the part of the time after the decimal point, so a time of 1.25 gives 0.25. It
    // goes around from 0 to just under 1 each second.
    EXPECT_NEAR(p, engine::Time::time() - std::floor(engine::Time::time()), 1e-4);
}

TEST_F(LoaderTest, ATableOvertakenByALanguageChangeIsDropped) {
    auto& s = KIVSettings::container();
    s.available_languages = {10, 30};
    s.locale_text_format = TextFormat::JsonSingleRoot;
    s.localized_text_path = {kWeb, ""};
    transport->Set(std::string(kWeb) + "english.json", Answer(200, kGoodJson));
    transport->Set(std::string(kWeb) + "russian.json",
                   Answer(200, R"({"data": [{"key": "hello", "text": "Привет из сети"}]})", "", 0.5));
    // The system language is set before Init, which picks the starting language and begins the
    // first load.
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    KIV::Localization::InitLocalization::Init();
    ASSERT_TRUE(WaitRealTime(*world, [] { return KIV::LocalizationManager::loaded_text_lang() == Language::English; }, 5));

    // The change starts a download with half a second of delay. The next line goes back to English
    // before that answer can arrive.
    Languages::SetLanguage(Language::Russian);  // slow download
    Languages::SetLanguage(Language::English);  // back at once: its table is already there
    // The condition is never true, so this steps the world for the full second and the result is
    // ignored. One second is longer than the delay, so the late Russian table does come in and has
    // to be dropped.
    WaitRealTime(*world, [] { return false; }, 1.0);  // the Russian answer arrives meanwhile
    // One request for each language. Going back to English made no third, as its table was already
    // at hand.
    EXPECT_EQ(transport->requested().size(), 2u);
    EXPECT_EQ(KIV::LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(KIV::LocalizationManager::GetString("hello"), "Hello from the web");
}

}  // namespace
