// Saving the full player record (8 videos, 102 achievements) to its file and
// loading it back, as the pause and the start of the game do.
#include <benchmark/benchmark.h>

#include "engine/testing/TestWorld.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"

namespace {

std::shared_ptr<KIV::PlayerData> FullRecord() {
    auto p = KIV::PlayerData::CreateDefault();
    p->subscribers(123456);
    for (auto& v : p->videoInfos()) {
        v->isOpen(true);
        v->isRecorded(true);
        v->likes(54321);
        v->views(7654321);
    }
    return p;
}

// Serialise, write to a temporary file, flush it to disk and rename it over the save.
void BM_SavePlayerRecord(benchmark::State& state) {
    engine::TestWorld world;
    auto record = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(KIV::DataController::SaveDataToPrefs(*record));
}
BENCHMARK(BM_SavePlayerRecord)->Unit(benchmark::kMicrosecond);

// Read, parse, check every value and rebuild the record with its sprites and links.
void BM_LoadPlayerRecord(benchmark::State& state) {
    engine::TestWorld world;
    KIV::DataController::SaveDataToPrefs(*FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(KIV::DataController::GetDataFromPrefs());
}
BENCHMARK(BM_LoadPlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
