#pragma once
// Our own mixer: sums voices (a clip, a fractional read position and a step)
// into an interleaved stereo float buffer, with linear interpolation for pitch
// and rate conversion. Gain changes, starts and releases ramp linearly over a
// short window (5 ms by default) so nothing clicks. Main thread only; the device
// thread never touches it (it reads a ring buffer the main thread fills).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct MixVoiceParams {
    float gain = 1.f;   // all volumes multiplied; 0 for muted
    double step = 1.0;  // clip frames advanced per output frame (pitch * clip rate / output rate)
    bool loop = false;
};

class SoftwareMixer {
  public:
    using VoiceId = std::uint32_t;  // 0 is no voice
    static constexpr int kDefaultRate = 48000;

    explicit SoftwareMixer(int outputRate = kDefaultRate, float rampSeconds = 0.005f);

    int outputRate() const { return rate_; }
    int rampFrames() const { return rampFrames_; }

    // A voice reading the clip from position (in clip frames); its gain ramps up from 0.
    VoiceId Start(std::shared_ptr<const AudioClip> clip, double position, const MixVoiceParams& params);
    // New target gain, step and loop flag; the gain moves to the target over the ramp.
    void Update(VoiceId id, const MixVoiceParams& params);
    // The voice ramps down to silence and is then dropped; its id stops being valid now.
    void Release(VoiceId id);
    // True while the voice exists and was not released; false once it has played to
    // its end (without loop), which is how an owner sees a natural end.
    bool Has(VoiceId id) const;
    double Position(VoiceId id) const;  // clip frames; 0 for an unknown voice

    // Writes (not adds) frames of stereo output: the sum of all voices, clamped to -1..1.
    void Mix(float* outStereo, int frames);

    int voiceCount() const { return int(voices_.size()); }  // released tails included
    void Clear();

  private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double pos = 0;
        double step = 1;
        float gain = 0;
        float target = 0;
        bool loop = false;
        bool released = false;
        bool ended = false;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MixVoice(Voice& v, float* out, int frames);

    int rate_;
    int rampFrames_;
    float rampStep_;
    VoiceId nextId_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace engine
