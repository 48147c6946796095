/*
 * Runs an engine world for a test: the constructor wires log capture, data folder and headless
 * backend together before initialising the engine, and the destructor shuts it down again.
 * Stepping methods advance whole frames and measure unscaled time, not wall time. Input methods
 * only queue events, so a test has to step afterwards to see their effect. World-space gestures
 * are converted to screen points and then go through the same input calls.
 */
#include "engine/testing/TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/Input.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
std::function<Vector2(Vector3)>& WorldToScreen() {
    static std::function<Vector2(Vector3)> fn;
    return fn;
}

// The set conversion, else the main camera's (when there is one).
std::function<Vector2(Vector3)> Converter() {
    // An explicitly set conversion wins over the camera. With neither, the result is an empty
    // function, which the callers test before injecting anything.
    if (WorldToScreen()) return WorldToScreen();
    if (!Camera::main()) return nullptr;
    return [](Vector3 w) {
        // Looked up on each call, since the main camera can change or vanish while a drag is
        // stepping frames.
        Camera* c = Camera::main();
        return c ? Vector2(c->WorldToScreenPoint(w)) : Vector2(w);
    };
}

std::filesystem::path MakeTempDir() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("kiv-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
        std::error_code ec;
        // Returns true only when the directory was newly created, so a name that already exists
        // leads to another try with a new random number.
        if (std::filesystem::create_directories(p, ec)) return p;
    }
    return base / "kiv-test";
}
}  // namespace

TestWorld::TestWorld(WorldOptions options) {
    bool quiet = options.quietLog && std::getenv("KIV_TEST_VERBOSE") == nullptr;
    // Created before the engine starts so that messages from initialisation are captured too.
    log_ = std::make_unique<LogCapture>(quiet);
    ownsDataDir_ = options.dataDir.empty();
    if (ownsDataDir_) {
        dataDir_ = MakeTempDir();
    } else {
        dataDir_ = options.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
    }
    backend_ =
        std::make_unique<HeadlessBackend>(options.screenWidth, options.screenHeight, options.frameDelta);
    if (!options.assetRoots.empty()) Resources::SetRoots(options.assetRoots);
    // Asset roots and data folder are set before Init, so they are in place when the engine starts
    // up and loads settings.
    Application::SetDataDir(dataDir_);
    Engine::Options eo;
    eo.backend = backend_.get();
    eo.loadSettings = options.loadSettings;
    Engine::Init(eo);
    Screen::SetSize(options.screenWidth, options.screenHeight);
}

TestWorld::~TestWorld() {
    // The engine was given a raw pointer to the backend, so it shuts down here, before the members
    // are destroyed.
    Engine::Shutdown();
    // The hook is a process-wide static; left set, it would carry over into the next world.
    WorldToScreen() = nullptr;
    std::error_code ec;
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Step();
}

void TestWorld::StepSeconds(double seconds) {
    // The small tolerance keeps rounding in the summed deltas from costing an extra frame: 0.5 s
    // at 1/60 s a frame is 30 steps. The guard below ends the loop if the clock does not advance.
    double end = Time::unscaledTimeAsDouble() + seconds - 1e-9;
    int guard = 0;
    while (Time::unscaledTimeAsDouble() < end && guard++ < 10000000) Engine::Step();
}

// The condition is tested before the timeout, so it runs at least once even with a timeout of
// zero, and once more after the last step. A condition that throws is logged and counts as not
// met.
bool TestWorld::WaitUntil(const std::function<bool()>& pred, double timeoutSeconds) {
    double end = Time::unscaledTimeAsDouble() + timeoutSeconds;
    while (true) {
        try {
            if (pred()) return true;
        } catch (...) {
            Log::CurrentException("TestWorld::WaitUntil condition");
            return false;
        }
        if (Time::unscaledTimeAsDouble() >= end) return false;
        Engine::Step();
    }
}

bool TestWorld::LoadScene(std::string_view name, bool additive, double timeoutSeconds) {
    auto op = SceneManager::LoadSceneAsync(name, additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
    if (!op) return false;
    // The result is ignored because the operation itself is asked below; after a timeout it is not
    // done, which gives false.
    WaitUntil([&] { return op->isDone(); }, timeoutSeconds);
    return op->isDone() && !op->failed();
}

void TestWorld::PointerDown(Vector2 screen) { Input::InjectPointerDown(screen); }
void TestWorld::PointerMove(Vector2 screen) { Input::InjectPointerMove(screen); }
void TestWorld::PointerUp(Vector2 screen) { Input::InjectPointerUp(screen); }

void TestWorld::TapScreen(Vector2 screen) {
    Input::InjectPointerMove(screen);
    Input::InjectTap(screen);
}

// With 5 frames from x 0 to x 100 the moves land on 20, 40, 60, 80 and 100. The release is queued
// after the last step, so it takes effect only when the caller steps again.
void TestWorld::DragScreen(Vector2 from, Vector2 to, int frames) {
    if (frames < 1) frames = 1;
    Input::InjectPointerMove(from);
    Input::InjectPointerDown(from);
    Step();
    for (int i = 1; i <= frames; ++i) {
        Input::InjectPointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / frames));
        Step();
    }
    Input::InjectPointerUp(to);
}

void TestWorld::PressKey(KeyCode key) { Input::InjectKeyPress(key); }

void TestWorld::SetWorldToScreen(std::function<Vector2(Vector3)> convert) {
    WorldToScreen() = std::move(convert);
}
// Reports only an explicitly set conversion; the fallback to the main camera is not counted.
bool TestWorld::hasWorldToScreen() { return static_cast<bool>(WorldToScreen()); }

void TestWorld::TapWorld(Vector3 world) {
    auto convert = Converter();
    if (!convert) {
        Log::Error("TestWorld::TapWorld: no world-to-screen conversion (no camera layer)");
        return;
    }
    TapScreen(convert(world));
}

void TestWorld::DragWorld(Vector3 from, Vector3 to, int frames) {
    auto convert = Converter();
    if (!convert) {
        Log::Error("TestWorld::DragWorld: no world-to-screen conversion (no camera layer)");
        return;
    }
    // Both ends are converted before the first step, so a camera moving during the drag does not
    // bend the path.
    DragScreen(convert(from), convert(to), frames);
}

void TestWorld::DragWorldPath(const std::vector<Vector3>& points, int framesPerPoint) {
    auto convert = Converter();
    if (!convert) {
        Log::Error("TestWorld::DragWorldPath: no world-to-screen conversion (no camera layer)");
        return;
    }
    if (points.empty()) return;
    if (framesPerPoint < 1) framesPerPoint = 1;
    Vector2 at = convert(points.front());
    Input::InjectPointerMove(at);
    Input::InjectPointerDown(at);
    Step();
    for (std::size_t p = 1; p < points.size(); ++p) {
        // Converted on reaching this leg, so it follows the camera as it stands after the earlier
        // steps. Three points at 5 frames each take 1 + 2 * 5 = 11 frames; a single point is a
        // press, one frame and a release.
        Vector2 to = convert(points[p]);
        for (int i = 1; i <= framesPerPoint; ++i) {
            Input::InjectPointerMove(Vector2::Lerp(at, to, static_cast<float>(i) / framesPerPoint));
            Step();
        }
        at = to;
    }
    Input::InjectPointerUp(at);
}

std::size_t TestWorld::errorCount() const {
    return log_->Count(LogType::Error) + log_->Count(LogType::Exception);
}

std::vector<std::string> TestWorld::errors() const {
    std::vector<std::string> out;
    for (auto& e : log_->entries())
        if (e.type == LogType::Error || e.type == LogType::Exception) out.push_back(e.message);
    return out;
}

HeadlessClock& TestWorld::clock() { return backend_->headlessClock(); }

}  // namespace engine
