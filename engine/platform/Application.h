#pragma once
// The running application: platform, identity, folders, language, network state,
// URL opening, quitting and the frame-rate target.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SystemLanguage.h"

namespace engine {

struct LaunchOptions;

enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};
const char* RuntimePlatformName(RuntimePlatform platform);  // the value's name, "Android"

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Application {
  public:
    // Applies the platform, data folder and asset root of the command line; the
    // rest of the options are the app's and the backends' business.
    // False (with an error line) when --platform names no platform.
    static bool Configure(const LaunchOptions& options);
    // "android" | "iphone" | "editor" | "desktop" (case-insensitive).
    static bool ParsePlatform(std::string_view text, RuntimePlatform& out);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();  // Android, iPhone
    static bool isEditor();          // the editor platforms
    static bool isPlaying();         // true once the engine runs frames
    static void SetPlaying(bool playing);
    static bool isDevelopmentBuild();  // debug builds unless set
    static void SetDevelopmentBuild(bool value);

    // From EngineSettings (applicationIdentifier, version, productName, companyName) unless set.
    static std::string identifier();
    static std::string version();
    static std::string productName();
    static std::string companyName();
    // The engine's own name and version, for build information texts.
    static constexpr const char* engineName = "KIV Engine";
    static constexpr const char* engineVersion = "1.0.0";

    static void SetIdentity(std::string identifier, std::string version, std::string productName,
                            std::string companyName = {});

    // Created on first use. Default: $XDG_DATA_HOME (else ~/.local/share) and
    // $XDG_CACHE_HOME (else ~/.cache), each followed by "/<company>/<product>".
    // --data-dir D gives D/data and D/cache.
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static void SetDataDir(const std::filesystem::path& dir);  // both under one folder
    static void SetPersistentDataPath(const std::filesystem::path& dir);
    static void SetTemporaryCachePath(const std::filesystem::path& dir);
    static std::string dataPath();             // the first asset root
    static std::string streamingAssetsPath();  // <asset root>/StreamingAssets

    // From LC_ALL, LC_MESSAGES or LANG, in that order; settable for tests.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();  // LocalAreaNetwork by default
    static void SetInternetReachability(NetworkReachability reachability);

    // Every URL is recorded. It is handed to the opener (xdg-open by default, run
    // directly with the URL as its one argument, no shell) only when enabled.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedUrls();
    static void SetOpenUrlEnabled(bool enabled);                               // off by default
    static void SetUrlOpener(std::function<void(const std::string&)> opener);  // null: xdg-open

    // Asks the engine to stop after the current frame (the normal quit path:
    // quit hooks run, preferences are saved).
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    // Set by the engine: the function Quit calls.
    static void SetQuitHandler(std::function<void(int)> handler);

    static int targetFrameRate();  // -1 (the platform default) initially
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool value);

    // Pause and focus state as last delivered by the engine.
    static bool isFocused();
    static void SetFocused(bool focused);

    // Everything back to the defaults, the launch configuration included.
    static void Reset();
    // What a new engine world resets: run-time state (reachability, recorded URLs,
    // quit request, language override, frame rate, focus). The launch configuration
    // (platform, folders, identity, URL opening) stays, so Configure may run before
    // Engine::Init.
    static void ResetRuntimeState();
};

}  // namespace engine
