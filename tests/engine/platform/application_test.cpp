/*
 * Checks the static classes that describe the running application: platform, folders, language,
 * identity, quality, screen, clipboard and device data. They hold process-wide state, so the
 * fixture resets four of them around each test, and tests that touch the engine settings or the
 * system info reset those themselves. The usual path is to read a default, set a value or install
 * a hook, and read the value back. Hooks replace the outside world, so opening a link, quitting or
 * copying text stays within the test.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EngineSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Resets before a test guard against state left by others, resets after it keep this state from
// leaking out. SystemInfo and EngineSettings are not covered here.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::Reset();
        Screen::Reset();
        Clipboard::Reset();
        QualitySettings::Reset();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(ApplicationTest, PlatformSelectionAndFlags) {
    // Read before any Configure call, so this is the default after a reset.
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    struct Case {
        const char* option;
        RuntimePlatform platform;
        bool mobile, editor;
    };
    // The two flags are not opposites: the desktop player is neither mobile nor an editor.
    const Case cases[] = {
        {"android", RuntimePlatform::Android, true, false},
        {"iphone", RuntimePlatform::IPhonePlayer, true, false},
        {"editor", RuntimePlatform::LinuxEditor, false, true},
        {"desktop", RuntimePlatform::LinuxPlayer, false, false},
    };
    for (const Case& c : cases) {
        LaunchOptions o;
        o.platform = c.option;
        // Each pass configures over the result of the one before, so a row also shows that the
        // earlier platform is fully replaced.
        ASSERT_TRUE(Application::Configure(o)) << c.option;
        EXPECT_EQ(Application::platform(), c.platform) << c.option;
        EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << c.option;
        EXPECT_EQ(Application::isEditor(), c.editor) << c.option;
    }
    EXPECT_STREQ(RuntimePlatformName(RuntimePlatform::IPhonePlayer), "IPhonePlayer");
}

TEST_F(ApplicationTest, DataDirPutsDataAndCacheUnderOneFolder) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("kiv_app_" + std::to_string(::getpid()));
    LaunchOptions o;
    o.dataDir = dir.string();
    Application::Configure(o);
    EXPECT_EQ(fs::path(Application::persistentDataPath()), dir / "data");
    EXPECT_EQ(fs::path(Application::temporaryCachePath()), dir / "cache");
    // Reading the paths is not enough: by now both folders must exist on disk, although the test
    // didn't create them.
    EXPECT_TRUE(fs::is_directory(dir / "data"));
    EXPECT_TRUE(fs::is_directory(dir / "cache"));
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, DefaultFoldersFollowXdg) {
    fs::path dir = fs::temp_directory_path() / ("kiv_xdg_" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // Read only after both variables are set and without a data folder configured, so the
    // environment decides the base.
    auto data = fs::path(Application::persistentDataPath());
    auto cache = fs::path(Application::temporaryCachePath());
    // Company and product names are taken from Application and not spelled out, so the test holds
    // whatever identity is in force.
    EXPECT_EQ(data, dir / "share" / Application::companyName() / Application::productName());
    EXPECT_EQ(cache, dir / "cache" / Application::companyName() / Application::productName());
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, SystemLanguageNumbersAndLocales) {
    // The numbers the game stores: 1..39 shared, 0 and 40..42 engine-only.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
    // The casts pin the numbers themselves. Inserting a language in the middle of the enum would
    // shift every later one and change the meaning of stored values.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Arabic), 1);
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Russian), 30);
    EXPECT_EQ(static_cast<int>(SystemLanguage::SerboCroatian), 31);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");

    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // The encoding after the dot and the modifier after the @ don't affect the result. The region
    // matters for Chinese, where CN and TW choose different scripts and a bare "zh" stays general.
    // A language without an entry in the enum gives Unknown, while "C" and "POSIX" count as
    // English.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"en_US", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"pt_BR.utf8", SystemLanguage::Portuguese},
        {"de", SystemLanguage::German},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"he_IL", SystemLanguage::Hebrew},
        {"tlh", SystemLanguage::Unknown},
        {"kk_KZ", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;

    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL takes precedence over LANG, so French wins although LANG says German.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // LC_MESSAGES is removed as well because it also ranks above LANG. The answer changes without
    // a reset, so the environment is read again and not remembered from the first call.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
    Application::SetSystemLanguage(SystemLanguage::Thai);
    // A language set by hand wins over the environment, which still says German.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Thai);
}

TEST_F(ApplicationTest, OpenUrlIsRecordedAndOnlyOpenedWhenEnabled) {
    std::vector<std::string> opened;
    // The opener only notes the address, so no browser is started. It refers to the local vector,
    // which must live as long as it may be called.
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    // Contains &, $(...) and ; which a shell would act on, so any detour through a command line
    // would change the text or split it.
    const std::string nasty = "https://example.invalid/?a=1&b=$(touch /tmp/x);c";
    Application::OpenURL(nasty);
    // Opening is off by default; the call is recorded but does not reach the opener.
    EXPECT_TRUE(opened.empty());
    Application::SetOpenUrlEnabled(true);
    Application::OpenURL(nasty);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], nasty);  // passed on as one untouched argument
    // Both calls are in the record, the one made while opening was off included.
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{nasty, nasty}));
}

TEST_F(ApplicationTest, QuitGoesThroughTheEnginesHandler) {
    // Starts at a value that differs from the code passed below, so a handler that isn't called is
    // noticed.
    int got = -1;
    Application::SetQuitHandler([&](int code) { got = code; });
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit(3);
    EXPECT_TRUE(Application::quitRequested());
    // Read right after Quit, so the handler must run inside the call and not at the end of a
    // frame.
    EXPECT_EQ(got, 3);
    EXPECT_EQ(Application::exitCode(), 3);
    // The handler refers to the local variable above and must not remain installed once the test
    // returns.
    Application::SetQuitHandler(nullptr);
}

TEST_F(ApplicationTest, ReachabilityAndFrameRateAreSettable) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    // The numbers of the enum are pinned, not only the names: 0 for no connection, 1 for the
    // carrier network.
    EXPECT_EQ(static_cast<int>(Application::internetReachability()), 0);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ReachableViaCarrierDataNetwork), 1);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(ApplicationTest, IdentityAndQualityLevelsComeFromEngineSettings) {
    EngineSettingsData data;
    data.applicationIdentifier = "com.test.game";
    data.version = "2.3.4";
    data.productName = "Test Game";
    data.qualityLevels = {"Low", "Medium", "High"};
    data.defaultQualityLevel = 1;
    EngineSettings::Set(data);
    // Has to follow EngineSettings::Set, because the reset is what picks up the level names and
    // the default level 1 from the settings.
    QualitySettings::Reset();
    EXPECT_EQ(Application::identifier(), "com.test.game");
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(Application::productName(), "Test Game");
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(7);
    // Levels are clamped to the list: with three names 7 becomes the last index 2, and -1 becomes
    // 0.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    Application::SetIdentity("com.override", "9", "Other");
    // An identity set directly takes precedence over the settings, which still hold the test
    // values.
    EXPECT_EQ(Application::identifier(), "com.override");
    EngineSettings::Reset();
}

TEST_F(ApplicationTest, ScreenDefaultsAndBackendUpdates) {
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetSize(800, 480);
    // With no safe area set, the whole screen is returned and follows the size.
    Rect whole = Screen::safeArea();
    EXPECT_EQ(whole.width, 800);
    EXPECT_EQ(whole.height, 480);
    Screen::SetSafeArea(Rect(40, 0, 720, 480));
    Screen::SetSize(1000, 600);
    EXPECT_EQ(Screen::safeArea().x, 40);  // a set safe area is the backend's to change
    Screen::ClearSafeArea();
    // Back to following the screen: the width is the current 1000, not the 720 that had been set.
    EXPECT_EQ(Screen::safeArea().width, 1000);
}

TEST_F(ApplicationTest, ClipboardInMemoryAndThroughHooks) {
    Clipboard::Set("copied");
    EXPECT_EQ(Clipboard::Get(), "copied");
    std::string system;
    // The first hook reads and the second writes. Both work on the local string, which stands in
    // for the clipboard of the system.
    Clipboard::SetHooks({[&] { return system; }, [&](const std::string& t) { system = t; }});
    Clipboard::Set("to system");
    EXPECT_EQ(system, "to system");
    // Changed behind the clipboard's back, so the next Get passes only if it asks the hook and
    // doesn't return the text last set.
    system = "from system";
    EXPECT_EQ(Clipboard::Get(), "from system");
}

TEST_F(ApplicationTest, SystemInfoIsStableAndSettable) {
    // Two separate calls must agree; an identifier made anew on each call would fail.
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), SystemInfo::deviceUniqueIdentifier());
    EXPECT_FALSE(SystemInfo::deviceUniqueIdentifier().empty());
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    SystemInfo::SetDeviceModel("Pixel Test");
    EXPECT_EQ(SystemInfo::deviceModel(), "Pixel Test");
    SystemInfo::Reset();
}

TEST_F(ApplicationTest, ProcessorFrequencyAndGraphicsMemoryAreReadOrZeroAndSettable) {
    // Read from the machine: never negative, 0 where it cannot tell; stable between calls.
    EXPECT_GE(SystemInfo::processorFrequency(), 0);
    EXPECT_EQ(SystemInfo::processorFrequency(), SystemInfo::processorFrequency());
    EXPECT_GE(SystemInfo::graphicsMemorySize(), 0);
    SystemInfo::SetProcessorFrequency(2400);
    SystemInfo::SetGraphicsMemorySize(512);
    EXPECT_EQ(SystemInfo::processorFrequency(), 2400);
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 512);
    SystemInfo::Reset();
    // The reset must drop the set value, so 512 may not remain.
    EXPECT_NE(SystemInfo::graphicsMemorySize(), 512);
    EXPECT_STRNE(Application::engineName, "");
    EXPECT_STRNE(Application::engineVersion, "");
}

}  // namespace
