#pragma once
// The test harness: a fresh engine world per test (engine::TestWorld; kept out
// of a "testing" namespace so it never clashes with the test framework's).
//
//   TEST(Door, OpensOnTap) {
//       engine::TestWorld world;          // Init with every facade reset
//       ASSERT_TRUE(world.LoadScene("Kitchen"));   // steps until the load is done
//       world.TapScreen({640, 360});
//       world.Step();
//       EXPECT_TRUE(world.WaitUntil([] { return ...; }, 2.0));
//       EXPECT_FALSE(world.log().Contains("Error"));
//   }
//
// The world uses the headless clock (1/60 s a frame), the build's asset tree
// (KIV_TEST_ASSET_DIR when the test defines it) and a temporary data folder
// (Application's persistent data and cache folders point into it), removed at
// the end. Log lines are captured (quietly: nothing on stderr unless
// KIV_TEST_VERBOSE is set). Each ctest entry is its own process.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/log/Log.h"
#include "engine/object/Math.h"

namespace engine {
class HeadlessClock;
class HeadlessBackend;

struct WorldOptions {
    std::vector<std::filesystem::path> assetRoots;  // empty: the build's asset tree
    double frameDelta = 1.0 / 60.0;
    bool loadSettings = true;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool quietLog = true;
    // Keep the saves here (made if missing, left in place afterwards) instead of a fresh
    // folder removed with the world: a second start on the same data.
    std::filesystem::path dataDir;
};

class TestWorld {
  public:
#ifdef KIV_TEST_ASSET_DIR
    TestWorld() : TestWorld(WithDefaultAssets(WorldOptions{})) {}
#else
    TestWorld() : TestWorld(WorldOptions{}) {}
#endif
    explicit TestWorld(WorldOptions options);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // --- Stepping
    void Step(int frames = 1);
    // Frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(double seconds);
    // Steps frames until pred holds (checked before each frame) or timeoutSeconds
    // of unscaled time pass; answers whether it held.
    bool WaitUntil(const std::function<bool()>& pred, double timeoutSeconds = 5.0);
    // Starts a load and steps until it is done; false when it failed or was refused.
    bool LoadScene(std::string_view name, bool additive = false, double timeoutSeconds = 5.0);

    // --- Input (applied in the next frame's Input phase). Screen points are
    // pixels, origin bottom-left.
    void TapScreen(Vector2 screen);
    // Down at from, `frames` moves to `to`, up at to; steps frames+1 frames.
    void DragScreen(Vector2 from, Vector2 to, int frames = 5);
    void PressKey(KeyCode key);
    void PointerDown(Vector2 screen);
    void PointerMove(Vector2 screen);
    void PointerUp(Vector2 screen);
    // World points go through the world-to-screen hook (set by the render layer
    // when a camera exists); without one this logs an error and injects nothing.
    void TapWorld(Vector3 world);
    void DragWorld(Vector3 from, Vector3 to, int frames = 5);
    // Down at the first point, then straight moves to each next point over
    // `framesPerPoint` frames apiece, up at the last (a stir's circles).
    void DragWorldPath(const std::vector<Vector3>& points, int framesPerPoint = 5);
    static void SetWorldToScreen(std::function<Vector2(Vector3)> convert);
    static bool hasWorldToScreen();

    // --- Inspection
    const LogCapture& log() const { return *log_; }
    LogCapture& log() { return *log_; }
    std::size_t errorCount() const;
    std::vector<std::string> errors() const;  // error and exception messages
    const std::filesystem::path& dataDir() const { return dataDir_; }
    HeadlessClock& clock();

    static WorldOptions WithDefaultAssets(WorldOptions o);

  private:
    std::unique_ptr<LogCapture> log_;
    std::unique_ptr<HeadlessBackend> backend_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = true;
};

}  // namespace engine

#ifdef KIV_TEST_ASSET_DIR
inline engine::WorldOptions engine::TestWorld::WithDefaultAssets(WorldOptions o) {
    if (o.assetRoots.empty()) o.assetRoots.push_back(KIV_TEST_ASSET_DIR);
    return o;
}
#endif
