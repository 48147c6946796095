// The core's per-frame costs: an idle next-frame queue, a frame of queued actions, safe-event walks.
#include <benchmark/benchmark.h>

#include "core/NextFrameCall.h"
#include "core/SafeEvent.h"

namespace {

// A frame with nothing queued: one flag read, no lock, no allocation.
void BM_NextFrameCallIdleFrame(benchmark::State& state) {
    KIV::NextFrameCall::ResetQueue();
    for (auto _ : state) KIV::NextFrameCall::RunQueued();
}
BENCHMARK(BM_NextFrameCallIdleFrame);

// Queue N actions and run them as one frame's pass.
void BM_NextFrameCallFrameOfActions(benchmark::State& state) {
    KIV::NextFrameCall::ResetQueue();
    int sink = 0;
    KIV::Action action([&sink] { ++sink; });
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) KIV::NextFrameCall::Add(action);
        KIV::NextFrameCall::RunQueued();
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NextFrameCallFrameOfActions)->Arg(8)->Arg(256);

void BM_SafeEventInvoke(benchmark::State& state) {
    KIV::SafeEvent<void(int)> e;
    int sink = 0;
    for (int i = 0; i < state.range(0); ++i) e += KIV::Handler<void(int)>([&sink](int v) { sink += v; });
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SafeEventInvoke)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
