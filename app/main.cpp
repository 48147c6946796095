// The game executable: parses the command line, starts the engine in a window
// (headless with --headless, or when no display can be opened) and runs the
// frame loop from "InitScene" until --frames, --seconds or a quit. Until the
// game's first scene is in the build, the engine's "Demo" scene is shown
// instead; --scene starts in any scene of the build.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/KIVSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Random.h"
#include "engine/platform/SafeFile.h"
#include "engine/scene/EngineSettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

std::atomic<bool> gSignalled{false};

void OnSignal(int) { gSignalled = true; }

// The compiled-in build asset tree, unless the executable has an assets folder next to it.
void SetAssetRoot(const engine::LaunchOptions& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) {
        engine::Resources::SetRoots({fs::path(options.assetsDir)});
        return;
    }
    std::error_code ec;
    fs::path byExe = engine::Resources::DefaultRoot();
    if (fs::is_directory(byExe, ec)) {
        engine::Resources::SetRoots({byExe});
        return;
    }
#ifdef KIV_DEFAULT_ASSET_DIR
    engine::Resources::SetRoots({fs::path(KIV_DEFAULT_ASSET_DIR)});
#endif
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    auto parsed = LaunchOptions::Parse(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "kiv_game: %s\n%s", parsed.error.c_str(), LaunchOptions::Usage().c_str());
        return LaunchOptions::Result::kUsageExitCode;
    }
    const LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(LaunchOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) return 1;

    // Bad values that only show once looked at: one line and a non-zero exit, never a run that does nothing.
    auto fail = [](const std::string& line, int code) {
        std::fprintf(stderr, "kiv_game: %s\n", line.c_str());
        Log::CloseFile();
        return code;
    };
    std::error_code ec;
    if (!options.assetsDir.empty() && !std::filesystem::is_directory(options.assetsDir, ec))
        return fail("--assets " + options.assetsDir + ": no such folder", LaunchOptions::Result::kUsageExitCode);
    SetAssetRoot(options);
    if (!Application::Configure(options)) return LaunchOptions::Result::kUsageExitCode;
    if (!options.dataDir.empty()) {
        std::string why;
        // Checked before anything asks for the folders (which would log its own lines).
        for (const char* sub : {"data", "cache"})
            if (!SafeFile::CanWriteIn(std::filesystem::path(options.dataDir) / sub, &why))
                return fail("--data-dir " + options.dataDir + ": " + why, 1);
    }
    if (!options.screenshotFile.empty()) {
        std::string why;
        if (!SafeFile::CanWrite(options.screenshotFile, &why)) return fail("--screenshot: " + why, 1);
    }

    const int width = options.width.value_or(1280);
    const int height = options.height.value_or(720);
    HeadlessBackend headlessBackend(width, height);
    Screen::SetSize(width, height);
    Screen::SetFullScreen(options.fullscreen);
    Backend* backend = &headlessBackend;
    std::unique_ptr<SdlBackend> window;
    if (!options.headless) {
        SdlBackendOptions windowOptions;
        windowOptions.width = width;
        windowOptions.height = height;
        windowOptions.fullscreen = options.fullscreen;
        window = std::make_unique<SdlBackend>(windowOptions);
        if (window->Open()) {
            backend = window.get();
        } else {
            Log::Warning("kiv_game: no window can be opened; running headless");
            window.reset();
        }
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Engine::Options engineOptions;
    engineOptions.backend = backend;
    Engine::Init(engineOptions);
    Application::SetPlaying(true);
    // Tests seed the random source; a player gets another sequence every run.
    Random::InitState(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (window) AudioSystem::UseDevice();
    if (!options.screenshotFile.empty())
        Graphics::RequestScreenshot(options.screenshotFile, options.screenshotFrame.value_or(1));

    std::string firstScene = options.scene;
    if (firstScene.empty()) {
        const bool gameInBuild = EngineSettings::BuildIndexOf(KIV::KIVSettings::settings().first_scene_name) >= 0;
        firstScene = gameInBuild || EngineSettings::BuildIndexOf("Demo") < 0 ? "InitScene" : "Demo";
    }
    auto startOp = SceneManager::LoadSceneAsync(firstScene);
    if (!startOp) {  // the scene manager has said why
        Engine::Shutdown();
        Log::CloseFile();
        return options.scene.empty() ? 1 : LaunchOptions::Result::kUsageExitCode;
    }

    // Unbounded headless runs are paced to the frame delta so game time follows the
    // wall clock; bounded runs (--frames, --seconds) go as fast as they can.
    const bool bounded = options.frames.has_value() || options.seconds.has_value();
    const auto frameDuration = std::chrono::duration<double>(headlessBackend.headlessClock().delta());
    auto nextFrame = std::chrono::steady_clock::now();
    long long frames = 0;
    bool startFailed = false;
    while (true) {
        if (options.frames && frames >= *options.frames) break;
        if (options.seconds && Time::unscaledTimeAsDouble() >= *options.seconds) break;
        if (gSignalled.exchange(false)) Application::Quit();
        if (Engine::quitRequested() || Application::quitRequested() || backend->quitRequested()) break;
        Engine::Step();
        ++frames;
        if (startOp && startOp->isDone()) {
            if (startOp->failed()) {
                Log::Error("kiv_game: cannot start: \"" + firstScene + "\" did not load");
                startFailed = true;
                break;
            }
            startOp.reset();
        }
        // A screenshot run without --frames or --seconds ends once the picture is written.
        if (!bounded && !options.screenshotFile.empty() && !Graphics::screenshotPending()) break;
        // An accelerated window paces itself by vsync; otherwise follow the wall clock.
        if (!bounded && (backend->headless() || (window && !window->accelerated()))) {
            nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameDuration);
            std::this_thread::sleep_until(nextFrame);
        }
    }
    int exitCode = startFailed ? 1 : Application::exitCode();
    if (!startFailed && !options.screenshotFile.empty() && !Graphics::screenshotWritten()) {
        // Already said why when the write failed; say it when the frame never came.
        if (!Graphics::screenshotDone())
            Log::Error("kiv_game: --screenshot " + options.screenshotFile + ": the run ended before frame " +
                       std::to_string(options.screenshotFrame.value_or(1)));
        if (exitCode == 0) exitCode = 1;
    }
    Engine::Shutdown();  // quit notices, scene teardown, preferences saved
    Log::CloseFile();
    return exitCode;
}
