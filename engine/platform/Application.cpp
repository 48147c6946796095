/*
 * Holds the process-wide application state behind one mutex and serves it through static methods.
 * Identity comes from an override if set and otherwise from EngineSettings; the data and cache
 * folders are derived from it and the environment on first request, then kept. Configure applies
 * the launch options, so it belongs before the first folder request. OpenURL and Quit copy their
 * callback under the lock and call it after releasing it. ResetRuntimeState clears what belongs to
 * one engine run, while Reset also drops the launch configuration.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EngineSettings.h"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor:
            return "OSXEditor";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor:
            return "LinuxEditor";
    }
    // Reached only by a number that matches no enumerator, such as 3 cast to the enum.
    return "Unknown";
}

namespace {

// Overrides of the settings' identity (tests, tools); unset fields follow EngineSettings.
struct Identity {
    std::optional<std::string> identifier, version, productName, companyName;
};

// The mutex is not recursive: code that holds it must not call an Application method that locks it
// again, or the thread would block on itself. Unset optionals mean "use the default source", which
// differs from holding an empty or false value.
struct State {
    std::mutex mutex;
    RuntimePlatform platform = RuntimePlatform::Android;
    bool playing = false;
    std::optional<bool> developmentBuild;
    Identity identity;
    fs::path persistentPath;
    fs::path cachePath;
    std::optional<SystemLanguage> language;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> openedUrls;
    bool openUrlEnabled = false;
    std::function<void(const std::string&)> urlOpener;
    // Atomic so that quitRequested() can poll it without taking the mutex.
    std::atomic<bool> quitRequested{false};
    int exitCode = 0;
    std::function<void(int)> quitHandler;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool focused = true;
};

State& state() {
    // Allocated once and never freed, so the state stays usable while other static objects are
    // being destroyed at exit.
    static State* s = new State();
    return *s;
}

// This helper and ProductName take no lock; the caller already holds it. The argument of value_or
// is evaluated first, so EngineSettings is read even when an override exists.
std::string CompanyName(State& s) {
    return s.identity.companyName.value_or(EngineSettings::Get().companyName);
}
std::string ProductName(State& s) {
    return s.identity.productName.value_or(EngineSettings::Get().productName);
}

// An empty or relative variable counts as unset, as a relative path would depend on the working
// directory. With HOME=/home/u and the fallback ".cache" the result is then /home/u/.cache;
// without HOME it lies under the system's temporary folder.
fs::path XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && *v && fs::path(v).is_absolute()) return v;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / fallback;
    return fs::temp_directory_path() / "kiv" / fallback;
}

// An existing folder is no error. If creation fails, the error is logged and the path is returned
// all the same, so callers still have to handle failing file access.
std::string EnsureDir(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) Log::Error("Application: cannot create folder " + p.string() + ": " + ec.message());
    return p.string();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // signed char holding a non-ASCII byte would give.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void RunOpener(const std::string& url) {
    // No shell: xdg-open gets the URL as its single argument.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // The program is looked up in PATH, and errors arrive as the return value, not in errno. The
    // child's exit status is collected below but not examined.
    int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("Application: cannot start xdg-open for " + url);
        return;
    }
    // Reap it in the background so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

// On an unknown name the result is false and out keeps its old value.
bool Application::ParsePlatform(std::string_view text, RuntimePlatform& out) {
    std::string t = Lower(text);
    if (t == "android") {
        out = RuntimePlatform::Android;
    } else if (t == "iphone" || t == "ios") {
        out = RuntimePlatform::IPhonePlayer;
    } else if (t == "editor") {
        out = RuntimePlatform::LinuxEditor;
    } else if (t == "desktop") {
        out = RuntimePlatform::LinuxPlayer;
    } else {
        return false;
    }
    return true;
}

bool Application::Configure(const LaunchOptions& options) {
    bool ok = true;
    if (!options.platform.empty()) {
        RuntimePlatform p;
        if (ParsePlatform(options.platform, p)) {
            SetPlatform(p);
        } else {
            Log::Error("Application: unknown platform \"" + options.platform + "\"");
            // An unknown platform leaves the current one in place, and the folders below are still
            // applied; the return value carries the failure.
            ok = false;
        }
    }
    if (!options.assetsDir.empty()) Resources::SetRoots({fs::path(options.assetsDir)});
    if (!options.dataDir.empty()) SetDataDir(options.dataDir);
    return ok;
}

RuntimePlatform Application::platform() {
    std::lock_guard lock(state().mutex);
    return state().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    std::lock_guard lock(state().mutex);
    state().platform = platform;
}

bool Application::isMobilePlatform() {
    auto p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isEditor() {
    auto p = platform();
    return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::OSXEditor ||
           p == RuntimePlatform::WindowsEditor;
}

bool Application::isPlaying() {
    std::lock_guard lock(state().mutex);
    return state().playing;
}

void Application::SetPlaying(bool playing) {
    std::lock_guard lock(state().mutex);
    state().playing = playing;
}

bool Application::isDevelopmentBuild() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Tests whether an override is present, not its value, so an explicit false wins in a debug
    // build too.
    if (s.developmentBuild) return *s.developmentBuild;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Application::SetDevelopmentBuild(bool value) {
    std::lock_guard lock(state().mutex);
    state().developmentBuild = value;
}

std::string Application::identifier() {
    std::lock_guard lock(state().mutex);
    return state().identity.identifier.value_or(EngineSettings::Get().applicationIdentifier);
}

std::string Application::version() {
    std::lock_guard lock(state().mutex);
    return state().identity.version.value_or(EngineSettings::Get().version);
}

std::string Application::productName() {
    std::lock_guard lock(state().mutex);
    return ProductName(state());
}

std::string Application::companyName() {
    std::lock_guard lock(state().mutex);
    return CompanyName(state());
}

// Empty strings for the first three still count as overrides and hide the settings; an empty
// company name instead leaves the earlier override or the settings value in force. Folders that
// were already derived do not follow a later change of identity.
void Application::SetIdentity(std::string identifier, std::string version, std::string productName,
                              std::string companyName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.identity.identifier = std::move(identifier);
    s.identity.version = std::move(version);
    s.identity.productName = std::move(productName);
    if (!companyName.empty()) s.identity.companyName = std::move(companyName);
}

std::string Application::persistentDataPath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Derived once, then kept until a setter or Reset replaces it. With HOME=/home/u, no
    // XDG_DATA_HOME, company Co and product Game this gives /home/u/.local/share/Co/Game.
    // EnsureDir runs on each call, so a folder deleted in the meantime is created again.
    if (s.persistentPath.empty()) {
        s.persistentPath = XdgDir("XDG_DATA_HOME", ".local/share") / CompanyName(s) / ProductName(s);
    }
    return EnsureDir(s.persistentPath);
}

std::string Application::temporaryCachePath() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.cachePath.empty()) {
        s.cachePath = XdgDir("XDG_CACHE_HOME", ".cache") / CompanyName(s) / ProductName(s);
    }
    return EnsureDir(s.cachePath);
}

void Application::SetDataDir(const fs::path& dir) {
    std::error_code ec;
    // Resolved now, so a later change of the working directory cannot move the folders; if
    // resolving fails, the path is used as given.
    fs::path abs = fs::absolute(dir, ec);
    if (ec) abs = dir;
    std::lock_guard lock(state().mutex);
    state().persistentPath = abs / "data";
    state().cachePath = abs / "cache";
}

void Application::SetPersistentDataPath(const fs::path& dir) {
    std::lock_guard lock(state().mutex);
    state().persistentPath = dir;
}

void Application::SetTemporaryCachePath(const fs::path& dir) {
    std::lock_guard lock(state().mutex);
    state().cachePath = dir;
}

std::string Application::dataPath() {
    auto roots = Resources::roots();
    return roots.empty() ? std::string() : roots.front().string();
}

// With no asset root dataPath() is empty, and the result is the relative path "StreamingAssets".
std::string Application::streamingAssetsPath() { return (fs::path(dataPath()) / "StreamingAssets").string(); }

SystemLanguage Application::systemLanguage() {
    {
        std::lock_guard lock(state().mutex);
        if (state().language) return *state().language;
    }
    // The first non-empty variable decides and the rest are not looked at: with LC_ALL empty and
    // LC_MESSAGES=de_DE, LANG plays no part. English is the answer when none is set.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return SystemLanguageFromLocale(v);
    }
    return SystemLanguage::English;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    std::lock_guard lock(state().mutex);
    state().language = language;
}

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(state().mutex);
    return state().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(state().mutex);
    state().reachability = reachability;
}

void Application::OpenURL(std::string_view url) {
    std::string u(url);
    std::function<void(const std::string&)> opener;
    bool enabled;
    {
        // The opener is copied here and run after the lock is released, so it may call back into
        // Application, even to replace itself. The URL is recorded before the enabled check, which
        // is why disabled opens show up in openedUrls() as well.
        std::lock_guard lock(state().mutex);
        state().openedUrls.push_back(u);
        enabled = state().openUrlEnabled;
        opener = state().urlOpener;
    }
    Log::Info("Application: open URL " + u + (enabled ? "" : " (recorded only)"));
    if (!enabled) return;
    try {
        if (opener) {
            opener(u);
        } else {
            RunOpener(u);
        }
    } catch (const std::exception& e) {
        // A std::exception thrown by the opener ends here as a log entry, so the caller does not
        // see the failure.
        Log::Exception(e, "Application.OpenURL");
    }
}

const std::vector<std::string>& Application::openedUrls() { return state().openedUrls; }

void Application::SetOpenUrlEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().openUrlEnabled = enabled;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    std::lock_guard lock(state().mutex);
    state().urlOpener = std::move(opener);
}

void Application::Quit(int exitCode) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(state().mutex);
        // The flag and the code are set under one lock. A thread that sees quitRequested() turn
        // true and then asks for exitCode() waits for this block to finish and gets the matching
        // code.
        state().quitRequested = true;
        state().exitCode = exitCode;
        handler = state().quitHandler;
    }
    // Called outside the lock, so the handler can read exitCode() without blocking on the mutex.
    // Without a handler the request goes straight to the engine, which is not passed the code.
    if (handler) {
        handler(exitCode);
    } else {
        Engine::RequestQuit();
    }
}

bool Application::quitRequested() { return state().quitRequested.load(); }

int Application::exitCode() {
    std::lock_guard lock(state().mutex);
    return state().exitCode;
}

void Application::SetQuitHandler(std::function<void(int)> handler) {
    std::lock_guard lock(state().mutex);
    state().quitHandler = std::move(handler);
}

int Application::targetFrameRate() {
    std::lock_guard lock(state().mutex);
    return state().targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    std::lock_guard lock(state().mutex);
    state().targetFrameRate = fps;
}

bool Application::runInBackground() {
    std::lock_guard lock(state().mutex);
    return state().runInBackground;
}

void Application::SetRunInBackground(bool value) {
    std::lock_guard lock(state().mutex);
    state().runInBackground = value;
}

bool Application::isFocused() {
    std::lock_guard lock(state().mutex);
    return state().focused;
}

void Application::SetFocused(bool focused) {
    std::lock_guard lock(state().mutex);
    state().focused = focused;
}

// Leaves runInBackground and the quit handler alone along with the launch configuration. A new
// field in State needs a decision here and in Reset, since each method lists its fields by hand.
void Application::ResetRuntimeState() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.playing = false;
    s.language.reset();
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.openedUrls.clear();
    s.quitRequested = false;
    s.exitCode = 0;
    s.targetFrameRate = -1;
    s.focused = true;
}

ENGINE_RESET_HOOK(Application, &Application::ResetRuntimeState);

void Application::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.platform = RuntimePlatform::Android;
    s.playing = false;
    s.developmentBuild.reset();
    s.identity = {};
    // An empty path is the mark for "not derived yet", so the next request works the folders out
    // again from the environment and identity.
    s.persistentPath.clear();
    s.cachePath.clear();
    s.language.reset();
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.openedUrls.clear();
    s.openUrlEnabled = false;
    s.urlOpener = nullptr;
    s.quitRequested = false;
    s.exitCode = 0;
    // The quit handler belongs to the engine, which sets it again on init.
    s.targetFrameRate = -1;
    s.runInBackground = false;
    s.focused = true;
}

}  // namespace engine
