/*
 * Follows a language from its choice to the texts and clips a caller gets. The choice comes from
 * the saved preference, the device or the Java locale, filtered by the languages on offer;
 * start-up then loads clips and a text table for it, saves it and announces it. Settings,
 * preferences and the manager are static, so a test creates its world, then sets the offer and the
 * device language, and only then calls InitLocalization::Init. Texts arrive through a loadable, so
 * those tests step frames before reading them, while clips can be read right away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/InitLocalization.h"
#include "core/KIVSettings.h"
#include "core/Languages.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationStorage.h"
#include "core/LoadableLangText.h"
#include "core/LocalizationText.h"
#include "core/SceneLoaderBase.h"
#include "core/StartupRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaValue.h"
#include "tests/core/LocalizationFixture.h"

using KIV::KIVSettings;
using KIV::Language;
using KIV::LocalizationManager;
using KIV::Localization::InitLocalization;
using KIV::Localization::LocalizationText;
using engine::SystemLanguage;

namespace {

// Names the format and path prefix of the text tables. They are read when a language is loaded, so
// call this before Init or before the SetLanguage that should use it.
void UseTables(KIV::TextFormat format = KIV::TextFormat::JsonSingleRoot, std::string prefix = "LanguageText/Text") {
    KIVSettings::container().locale_text_format = format;
    KIVSettings::container().localized_text_path = {std::move(prefix), ""};
}

// Builds a table in memory, without any file or loadable. Entries keep the given order, which
// matters for duplicate keys.
std::shared_ptr<LocalizationText> Table(std::vector<KIV::Localization::LocalTextData> data) {
    auto t = std::make_shared<LocalizationText>();
    t->data = std::move(data);
    return t;
}

// One start-up situation and its outcome. The saved number is the language's own value, so 30
// stands for Russian.
struct DetectionCase {
    const char* name;
    int savedPref;  // 0: none
    SystemLanguage device;
    std::vector<Language> offered;
    const char* javaLocale;  // for the device language Unknown on Android
    Language expected;
    const char* clipOfFolder;  // a clip only the chosen language folder has, or null
};

// GoogleTest finds this through the argument's namespace and prints the case name in its messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

// The offer, the preference, the device and the locale have to be in place before the first query,
// because detection reads them all.
TEST_P(DetectionTest, StartUpChoosesSavesAndLoadsTheLanguage) {
    const DetectionCase& c = GetParam();
    engine::TestWorld world(FixtureOnly());
    Offer(c.offered);
    if (c.savedPref) engine::PlayerPrefs::SetInt("CurrentLanguage", c.savedPref);
    engine::Application::SetSystemLanguage(c.device);
    if (c.javaLocale) outside::Settings::Patch("java", {{"locale", c.javaLocale}});

    // Asks for the detection alone, before any storage exists; Init below has to reach the same
    // answer.
    EXPECT_EQ(Languages::DetectLanguage(), c.expected);
    InitLocalization::Init();

    EXPECT_EQ(LocalizationManager::GetLanguage(), c.expected);
    // Holds for a rejected preference too: with 30 saved but only English and German on offer,
    // German replaces it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), static_cast<int>(c.expected));
    auto& storage = *LocalizationManager::storage;
    // Without a named clip the language's own set has to be empty. Spanish, for example, must not
    // quietly get the English clips.
    if (c.clipOfFolder) {
        EXPECT_TRUE(storage.language_sounds.count(c.clipOfFolder)) << c.clipOfFolder;
    } else {
        EXPECT_TRUE(storage.language_sounds.empty());
    }
}

// The rows show the order of choice. A saved language wins if it is still on offer; next comes the
// device language, after replacements such as Ukrainian to Russian; next English; and last the
// first one offered. Afrikaans gives English although Russian is listed first, while French with
// only German and Italian on offer gives German.
INSTANTIATE_TEST_SUITE_P(
    Table, DetectionTest,
    ::testing::Values(
        DetectionCase{"UkrainianDeviceGetsRussian", 0, SystemLanguage::Ukrainian,
                      {Language::English, Language::Russian}, nullptr, Language::Russian, "only_russian"},
        DetectionCase{"EnglishDevice", 0, SystemLanguage::English, {Language::English, Language::Russian},
                      nullptr, Language::English, "only_english"},
        DetectionCase{"CatalanDeviceGetsSpanish", 0, SystemLanguage::Catalan,
                      {Language::English, Language::Spanish}, nullptr, Language::Spanish, nullptr},
        DetectionCase{"ChineseTraditionalGetsChinese", 0, SystemLanguage::ChineseTraditional,
                      {Language::English, Language::Chinese}, nullptr, Language::Chinese, nullptr},
        DetectionCase{"FrenchWithoutEnglishGetsFirstOffered", 0, SystemLanguage::French,
                      {Language::German, Language::Italian}, nullptr, Language::German, nullptr},
        DetectionCase{"SavedChoiceWins", 30, SystemLanguage::English, {Language::English, Language::Russian},
                      nullptr, Language::Russian, "only_russian"},
        DetectionCase{"SavedChoiceNoLongerOfferedIsIgnored", 30, SystemLanguage::German,
                      {Language::English, Language::German}, nullptr, Language::German, nullptr},
        DetectionCase{"UnknownOnAndroidAsksTheLocale", 0, SystemLanguage::Unknown,
                      {Language::English, Language::Russian}, "ru_RU", Language::Russian, "only_russian"},
        DetectionCase{"UnknownLocaleNameGivesEnglish", 0, SystemLanguage::Unknown,
                      {Language::English, Language::Russian}, "xx_XX", Language::English, "only_english"},
        DetectionCase{"AfrikaansIsNoLanguageAndFallsToMain", 0, SystemLanguage::Afrikaans,
                      {Language::Russian, Language::English}, nullptr, Language::English, "only_english"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the small helpers around the current language. A replacement applies only to certain
// languages, so French comes back unchanged.
TEST(LanguagesTest, OverridesNextLanguageAndLocalStorage) {
    engine::TestWorld world(FixtureOnly());
    Offer({Language::English, Language::Russian});
    // A list of language values. Lookups return the position in it, so Russian is 0, and a
    // language that is not listed gives -1.
    KIVSettings::container().localized_local_storage = {30};
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::Belarusian), Language::Russian);
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::Latvian), Language::Russian);
    EXPECT_EQ(Languages::GetOverrideLanguage(Language::French), Language::French);
    EXPECT_EQ(Languages::FinlterNotSupported(static_cast<Language>(40)), Language::Chinese);
    EXPECT_EQ(Languages::IndexOfLocalStorage(Language::Russian), 0);
    EXPECT_EQ(Languages::IndexOfLocalStorage(Language::None), -1);
    EXPECT_FALSE(Languages::IsLocalStorage(Language::English));

    engine::Application::SetSystemLanguage(SystemLanguage::English);
    InitLocalization::Init();
    // Goes through the offered list in its order: Russian follows English, and after the last
    // entry it starts over.
    EXPECT_EQ(Languages::GetNextLanguage(), Language::Russian);
    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(Languages::GetNextLanguage(), Language::English);  // wraps
    // A name that matches nothing leaves the current language alone, so Russian is still set on
    // the next line.
    Languages::SetLanguageByName("english");                      // names match exactly
    EXPECT_EQ(Languages::GetLanguage(), Language::Russian);
    Languages::SetLanguageByName("English");
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
}

// With nothing on offer, detection ends at English, which is then refused as well. No language is
// loaded, announced or saved, and GetLanguage goes on answering with the device language.
TEST(LanguagesTest, EmptyOfferRefusesEnglishAndKeepsAnsweringTheDeviceLanguage) {
    engine::TestWorld world(FixtureOnly());
    Offer({});
    engine::Application::SetSystemLanguage(SystemLanguage::German);
    int events = 0;
    // Subscribed before Init, so an announcement made during start-up would be counted.
    LocalizationManager::OnLanguageLoaded += KIV::Handler<void(Language)>([&](Language) { ++events; });
    InitLocalization::Init();
    EXPECT_TRUE(world.log().Contains("Language are not available for project English", engine::LogType::Error));
    EXPECT_FALSE(LocalizationManager::storage->IsLanguageReady());
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::German);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentLanguage"));
}

// An unknown device language on Android is looked up through Java. If the class is missing, the
// bridge exception passes through GetOSLanguage to the caller.
TEST(LanguagesTest, AMissingLocaleClassIsAnErrorForTheCallerNotACrash) {
    engine::TestWorld world(FixtureOnly());
    outside::Settings::Patch("java", {{"missing_classes", {"java.util.Locale"}}});
    engine::Application::SetSystemLanguage(SystemLanguage::Unknown);
    EXPECT_THROW(Languages::GetOSLanguage(), outside::java::JavaException);
}

// The same failure as above, but reached by loading the first scene, which runs the registered
// start-up functions. There it has to end as one logged exception and not stop the scene load.
TEST(LanguagesTest, ABridgeFailureAtStartUpIsLoggedByTheStartUpTable) {
    engine::TestWorld world;
    outside::Settings::Patch("java", {{"missing_classes", {"java.util.Locale"}}});
    engine::Application::SetSystemLanguage(SystemLanguage::Unknown);
    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_EQ(world.log().CountContaining("ClassNotFoundException", engine::LogType::Exception), 1u);
    // The storage object exists even so, because it is created before the detection that fails; it
    // just holds no language.
    EXPECT_FALSE(LocalizationManager::storage->IsLanguageReady());
    world.Step(3);  // the game goes on
}

TEST(LanguagesTest, TheLocaleObjectsAreReleased) {
    engine::TestWorld world(FixtureOnly());
    outside::Settings::Patch("java", {{"locale", "fr_FR"}});
    engine::Application::SetSystemLanguage(SystemLanguage::Unknown);
    EXPECT_EQ(Languages::GetOSLanguage(), Language::French);
    // Counted right after the call, so all of them have to be released before GetOSLanguage
    // returns and not at some later clean-up.
    EXPECT_EQ(outside::Recorder::Count("java", "Locale.Dispose"), 3u);  // the class, the default, US
}

// The Java lookup belongs to Android. On other platforms the unknown value is passed on as the
// number 42.
TEST(LanguagesTest, OffAndroidUnknownStaysUnnamed) {
    engine::TestWorld world(FixtureOnly());
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    engine::Application::SetSystemLanguage(SystemLanguage::Unknown);
    EXPECT_EQ(static_cast<int>(Languages::GetOSLanguage()), 42);
    // Other tests here expect Android without setting it, so the platform is put back.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

// Registration happens before main, so the list can be read without a world. The second half shows
// that enabled asset bundles make Init do nothing.
TEST(InitLocalizationTest, RegisteredAfterTheFirstSceneAndOffWithAssetBundles) {
    auto names = KIV::StartupRegistry::Names(KIV::RuntimeInitializeLoadType::AfterSceneLoad);
    EXPECT_NE(std::find(names.begin(), names.end(), "KIV::Localization::InitLocalization::Init"), names.end());

    engine::TestWorld world(FixtureOnly());
    KIVSettings::container().asset_bundle_storage_enabled = true;
    InitLocalization::Init();
    EXPECT_EQ(LocalizationManager::storage, nullptr);
    // With no storage the lookup has to return null and log, not reach through the null pointer.
    EXPECT_EQ(LocalizationManager::GetSound("hello"), nullptr);
    EXPECT_TRUE(world.log().Contains("You try to get the AudioClip [hello] early. ", engine::LogType::Error));
}

// Uses the menu scenes with the real assets and goes through the real start-up. When MainMenu
// becomes active its table has to be loaded, or the first screen would ask for texts that are not
// there.
TEST(InitLocalizationTest, TheFirstTransitionWaitsForTheTexts) {
    engine::WorldOptions options;
    options.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/menu", KIV_TEST_ASSET_DIR};
    engine::TestWorld world(options);
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    ASSERT_TRUE(world.LoadScene("InitScene"));
    ASSERT_NE(LocalizationManager::storage, nullptr);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::Russian);
    // In "InitScene" the table waits in the loadable queue for the first transition.
    auto loader = KIV::SceneManagement::SceneLoaderBase::FindLoadable<KIV::Localization::LoadableLangText>();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->loadPrepared);
    EXPECT_EQ(LocalizationManager::localization_text, nullptr);

    ASSERT_TRUE(world.WaitUntil([] { return engine::SceneManager::GetActiveScene().name() == "MainMenu"; }, 5));
    EXPECT_TRUE(loader->isDone());
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::Russian);
    EXPECT_EQ(LocalizationManager::GetString("play_btn"), "Играть");
}

// What a caller gets in each state of the table. A found text wins even if it is empty; a missing
// key gives the caller's default, or "####" if there is none.
TEST(GetStringTest, DefaultsAndTheMissingKeyText) {
    engine::TestWorld world(FixtureOnly());
    UseTables();
    // No table yet: the caller's default, with the early-call error when the product has tables.
    EXPECT_EQ(LocalizationManager::GetString("hello", "Hi"), "Hi");
    EXPECT_EQ(world.log().CountContaining("You try to get the string [hello] early. ", engine::LogType::Error), 1u);
    // A product without tables has no early call to complain about, so the same request now stays
    // silent.
    KIVSettings::container().locale_text_format = KIV::TextFormat::none;
    world.log().Clear();
    EXPECT_EQ(LocalizationManager::GetString("hello", "Hi"), "Hi");
    EXPECT_EQ(world.log().Count(engine::LogType::Error), 0u);

    // Holds a duplicate and an empty text on purpose: the first "twice" has to win, and "blank"
    // must not be taken for missing.
    LocalizationManager::localization_text =
        Table({{"hello", "Hello"}, {"twice", "first"}, {"twice", "second"}, {"blank", ""}});
    // Leaving the default out and passing an empty one both give "####" for a missing key, but
    // only the explicit empty default logs an error.
    struct Case {
        const char* key;
        const char* def;  // null: the one-argument form
        const char* expected;
        bool errorLine;
    } cases[] = {
        {"hello", "", "Hello", false},      {"twice", nullptr, "first", false},
        {"blank", "x", "", false},          {"missing", "Play", "Play", false},
        {"missing", nullptr, "####", false}, {"missing", "", "####", true},
        {"Hello", nullptr, "####", false},  // keys compare with case
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the error count belongs to this key alone.
        world.log().Clear();
        std::string got = c.def ? LocalizationManager::GetString(c.key, c.def) : LocalizationManager::GetString(c.key);
        EXPECT_EQ(got, c.expected) << c.key;
        EXPECT_EQ(world.log().Count(engine::LogType::Error), c.errorLine ? 1u : 0u) << c.key;
    }
    world.log().Clear();
    LocalizationManager::GetString("missing", "");
    EXPECT_TRUE(world.log().Contains("Text with key 'missing'  does not exist .", engine::LogType::Error));
}

// A lookup lower-cases the name, tries the clips of the language first and then the language-free
// ones. The sample counts tell apart clips that share a name: 160 is the Russian hello, 40 the
// first click.
TEST(GetSoundTest, ByLowerCasedNameWithTheLanguageFreeFallback) {
    engine::TestWorld world(FixtureOnly());
    Offer({Language::English, Language::Russian});
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    InitLocalization::Init();
    // Two language-free clips, Extra/Click and click (loaded in that path order): the second is refused.
    EXPECT_TRUE(world.log().Contains("Can't add sound [click]", engine::LogType::Exception));

    auto hello = LocalizationManager::GetSound("HELLO");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->name(), "Hello");
    EXPECT_EQ(hello->samples(), 160);  // the Russian one, not the language-free hello
    auto click = LocalizationManager::GetSound("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->samples(), 40);  // the first one stayed
    world.log().Clear();
    EXPECT_EQ(LocalizationManager::GetSound("nothing"), nullptr);
    EXPECT_TRUE(world.log().Contains("Sound [nothing] not found!", engine::LogType::Error));

    // Without any language-free clips a miss is quiet.
    LocalizationManager::storage->nonlanguage_sounds.clear();
    world.log().Clear();
    EXPECT_EQ(LocalizationManager::GetSound("nothing"), nullptr);
    EXPECT_EQ(world.log().Count(engine::LogType::Error), 0u);

    // The capital letter shows that adding lower-cases the key too, since the lookup below asks
    // for "ding".
    auto added = engine::AudioClip::Create("Ding", 10, 1, 8000);
    LocalizationManager::AddSound(added, false);
    EXPECT_EQ(LocalizationManager::GetSound("ding"), added);

    // A clip from the resources that nobody plays any more goes with the cache and is decoded again
    // when asked; a clip added as it is has nowhere to come back from, so the storage keeps it.
    std::weak_ptr<engine::AudioClip> decoded = hello;
    std::weak_ptr<engine::AudioClip> given = added;
    hello.reset();
    added.reset();
    engine::Resources::UnloadUnusedAssets();
    EXPECT_TRUE(decoded.expired());
    auto again = LocalizationManager::GetSound("hello");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples(), 160);
    EXPECT_EQ(LocalizationManager::GetSound("hello"), again) << "decoded once while held";
    EXPECT_FALSE(given.expired());
    EXPECT_NE(LocalizationManager::GetSound("ding"), nullptr);
    LocalizationManager::AddSound(nullptr, true);
    EXPECT_TRUE(world.log().Contains("You try to add the NULL AudioClip", engine::LogType::Error));
}

// A real change replaces the clips, saves and announces once; repeating it does nothing; a refused
// one announces the language that stays.
TEST(SetLanguageTest, ChangeReplacesClipsSavesAndAnnouncesOnce) {
    engine::TestWorld world(FixtureOnly());
    Offer({Language::English, Language::Russian});
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    InitLocalization::Init();
    std::vector<Language> events;
    // Subscribed after Init, so the start-up announcement of English is not in the list.
    LocalizationManager::OnLanguageLoaded += KIV::Handler<void(Language)>([&](Language l) { events.push_back(l); });

    Languages::SetLanguage(Language::Russian);
    EXPECT_EQ(events, std::vector<Language>{Language::Russian});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), 30);
    EXPECT_TRUE(LocalizationManager::storage->language_sounds.count("only_russian"));
    EXPECT_FALSE(LocalizationManager::storage->language_sounds.count("only_english"));

    // The key is removed so that a save would show up as the key coming back.
    engine::PlayerPrefs::DeleteKey("CurrentLanguage");
    Languages::SetLanguage(Language::Russian);  // already loaded: nothing
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentLanguage"));

    Languages::SetLanguage(Language::German);  // not offered: error, the loaded one announced again
    EXPECT_TRUE(world.log().Contains("Language are not available for project German", engine::LogType::Error));
    EXPECT_EQ(events, (std::vector<Language>{Language::Russian, Language::Russian}));
    EXPECT_EQ(LocalizationManager::GetLanguage(), Language::Russian);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentLanguage"));
}

// Without Init there is no storage to load into, so the request is dropped with an error and the
// answer still comes from the device language.
TEST(SetLanguageTest, BeforeStartUpIsAnErrorAndChangesNothing) {
    engine::TestWorld world(FixtureOnly());
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    Languages::SetLanguage(Language::Russian);
    EXPECT_TRUE(world.log().Contains("You try to set the language [Russian] early. ", engine::LogType::Error));
    EXPECT_EQ(Languages::GetLanguage(), Language::English);
}

// The table follows the language through a loadable, so each change needs at least one frame
// before its texts can be read.
TEST(TextTableTest, LoadsWithTheLanguageAndFallsBackToTheMainOne) {
    engine::TestWorld world(FixtureOnly());
    Offer({Language::English, Language::Russian});
    UseTables();
    engine::Application::SetSystemLanguage(SystemLanguage::Russian);
    InitLocalization::Init();
    world.Step();
    EXPECT_EQ(LocalizationManager::GetString("hello"), "Привет");
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::Russian);

    Languages::SetLanguage(Language::English);
    world.Step();
    EXPECT_EQ(LocalizationManager::GetString("hello"), "Hello");

    // Only an English table under this prefix: Russian falls back to it, with a warning.
    UseTables(KIV::TextFormat::JsonSingleRoot, "LanguageText/Only");
    // The English table from the step before is dropped here. Otherwise "Hello" could be a
    // leftover and would not prove that the fallback was loaded.
    LocalizationManager::localization_text.reset();
    Languages::SetLanguage(Language::Russian);
    world.Step(2);
    EXPECT_TRUE(world.log().Contains("Text file for Russian not found !", engine::LogType::Warning));
    // The language of the texts can differ from the chosen one: Russian was set, but the table is
    // English.
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
    EXPECT_EQ(LocalizationManager::GetString("hello"), "Hello");
}

// Under this prefix the English table is good and the Russian one cannot be parsed. The switch has
// to leave usable texts, with the text language still reported as English.
TEST(TextTableTest, AMalformedTableKeepsThePreviousTexts) {
    engine::TestWorld world(FixtureOnly());
    Offer({Language::English, Language::Russian});
    UseTables(KIV::TextFormat::JsonSingleRoot, "LanguageText/Broken");
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    InitLocalization::Init();
    world.Step();
    // Without a table loaded here there would be nothing to keep, so the test stops if this fails.
    ASSERT_EQ(LocalizationManager::GetString("hello"), "Hello");
    // Limits the count of exactly one error to the switch below.
    world.log().Clear();

    Languages::SetLanguage(Language::Russian);
    world.Step(2);
    EXPECT_EQ(world.log().Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(world.log().Contains("Text file for Russian not found !", engine::LogType::Warning));
    EXPECT_EQ(LocalizationManager::GetString("hello"), "Hello");
    EXPECT_EQ(LocalizationManager::loaded_text_lang(), Language::English);
}

}  // namespace
