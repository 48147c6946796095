// The audio library's per-frame cost: 64 live streams over 4 groups for one frame (each stream with its
// end-of-sound watch applying the time scale), against the same frame with no sounds; and a timed fade
// started on all 4 groups, whose first step sets every one of the 64 sources. Target: both under 0.05 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "audio/AudioControllerBase.h"
#include "core/AudioCoreBridge.h"
#include "core/KIVSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/testing/TestWorld.h"

namespace {

using KIV::Audio::AudioControllerBase;
using KIV::Audio::PlayingSound;

constexpr int kGroups = 4;
constexpr int kStreams = 64;

// Starts 64 long sounds spread over 4 groups (none solo, so they all stay).
std::vector<PlayingSound> StartStreams() {
    auto& groups = KIV::KIVSettings::container().audio_groups;
    groups.assign(kGroups, KIV::Audio::AudioGroupSettings(false, false, 0.8f));
    groups[2].isMusicLike = true;
    // Ten hours at ten frames a second: no stream ends while the benchmark runs.
    auto clip = engine::AudioClip::Create("long", 360000, 1, 10);
    std::vector<PlayingSound> handles;
    for (int i = 0; i < kStreams; ++i)
        handles.push_back(AudioControllerBase::Play(std::vector{clip}).Group(i % kGroups).Start());
    KIV::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    return handles;
}

void BM_FrameNoSounds(benchmark::State& state) {
    engine::TestWorld world;
    world.Step(3);
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_FrameNoSounds)->Unit(benchmark::kMicrosecond);

void BM_Frame64StreamsOver4Groups(benchmark::State& state) {
    engine::TestWorld world;
    auto handles = StartStreams();
    world.Step(3);
    for (auto _ : state) world.Step();
    int playing = 0;
    for (auto& h : handles) playing += h.IsPlaying() ? 1 : 0;
    if (playing != kStreams) state.SkipWithError("a stream ended during the run");
}
BENCHMARK(BM_Frame64StreamsOver4Groups)->Unit(benchmark::kMicrosecond);

void BM_GroupFadeAcross64Streams(benchmark::State& state) {
    engine::TestWorld world;
    auto handles = StartStreams();
    world.Step(3);
    bool down = true;
    for (auto _ : state) {
        for (int g = 0; g < kGroups; ++g) AudioControllerBase::GetGroup(g)->SetVolume(down ? 0.2f : 0.8f, 1.0f);
        down = !down;
    }
}
BENCHMARK(BM_GroupFadeAcross64Streams)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
