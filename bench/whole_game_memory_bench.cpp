// Peak memory of the whole-game run: runs the whole-game test (the shipped game
// from its start through every recipe and a second start) as a child process
// and reads its max RSS from wait4.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "ChildRun.h"

namespace {

void BM_WholeGamePeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        bench::ChildRun r = bench::RunChild({KIV_WHOLE_GAME_TEST});
        if (!r.started) {
            state.SkipWithError("the whole-game test did not start");
            return;
        }
        state.SetIterationTime(r.seconds);
        if (!r.ok) {
            state.SkipWithError("the whole-game run failed");
            return;
        }
        peakKb = std::max(peakKb, r.maxRssKb);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_WholeGamePeakMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
