// Mixing cost of the software mixer: 32 playing sources into one 1,024-frame
// device buffer (48 kHz stereo). Target: at most 0.2 ms a buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoftwareMixer.h"

namespace {

std::shared_ptr<engine::AudioClip> Tone(int channels, int rate, double freq, double seconds) {
    const int frames = int(rate * seconds);
    std::vector<float> s;
    s.reserve(std::size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(float(0.2 * std::sin(6.283185307179586 * freq * i / rate)));
    return engine::AudioClip::FromSamples("tone", std::move(s), channels, rate);
}

// Mono and stereo clips at the rates the game's clips use, with a spread of pitches
// so that nearly every voice resamples.
void BM_Mix32Sources1024Frames(benchmark::State& state) {
    engine::SoftwareMixer mixer;
    const std::shared_ptr<engine::AudioClip> clips[] = {Tone(1, 22050, 440, 2.0), Tone(2, 44100, 330, 2.0),
                                                        Tone(1, 32000, 550, 2.0), Tone(2, 48000, 660, 2.0)};
    for (int i = 0; i < 32; ++i) {
        engine::MixVoiceParams p;
        const auto& clip = clips[i % 4];
        p.gain = 0.5f + 0.01f * float(i);
        p.step = (0.75 + 0.05 * (i % 11)) * clip->frequency() / mixer.outputRate();
        p.loop = true;
        mixer.Start(clip, double(i * 997 % clip->samples()), p);
    }
    std::vector<float> out(2 * 1024);
    mixer.Mix(out.data(), 1024);  // past the start ramps
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 32 * 1024);
}
BENCHMARK(BM_Mix32Sources1024Frames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
