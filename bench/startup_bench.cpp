// The game executable from start to its first frame, and its peak memory with
// an empty scene: runs `kiv_game --headless --frames 1 --scene InitScene` as a child process.
// The time includes shutdown, so it is an upper bound of start-to-first-frame.
// In-process, a headless world from its making through the start scene to the
// main menu's first frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "ChildRun.h"
#include "core/SceneLoaderBase.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"

namespace {

bench::ChildRun RunGameOnce(const std::string& dataDir) {
    return bench::RunChild(
        {KIV_GAME_EXE, "--headless", "--frames", "1", "--scene", "InitScene", "--data-dir", dataDir});
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    auto dataDir = (std::filesystem::temp_directory_path() / "kiv_startup_bench").string();
    long peakKb = 0;
    for (auto _ : state) {
        bench::ChildRun r = RunGameOnce(dataDir);
        if (!r.ok) {
            state.SkipWithError("kiv_game did not run cleanly");
            break;
        }
        state.SetIterationTime(r.seconds);
        peakKb = std::max(peakKb, r.maxRssKb);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HeadlessStartToMainMenuFirstFrame(benchmark::State& state) {
    using KIV::SceneManagement::SceneLoaderBase;
    double gameSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            engine::TestWorld world;
            if (!world.LoadScene("InitScene") ||
                !world.WaitUntil([] { return SceneLoaderBase::GetCurrentSceneName() == "MainMenu"; }, 10.0)) {
                state.SkipWithError("the main menu never came");
                break;
            }
            world.Step();  // the menu's first frame
            gameSeconds = engine::Time::unscaledTime();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["game_seconds"] = gameSeconds;
}
BENCHMARK(BM_HeadlessStartToMainMenuFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
