/*
 * Mixes all voices into one stereo buffer. Start adds a voice at zero gain, Update changes its
 * targets, and Release sends it to silence. Mix clears the output, lets MixVoice add each voice,
 * drops the finished ones and clamps the sum. MixVoice cuts the output into runs: long stretches
 * inside the clip go to the unchecked Render loop, and frames near the ends or in reverse are done
 * one at a time.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// 48000 Hz and 0.005 s give 240 ramp frames and a gain step of 1/240. The minimum of one keeps the
// division valid.
SoftwareMixer::SoftwareMixer(int outputRate, float rampSeconds)
    : rate_(std::max(1, outputRate)),
      rampFrames_(std::max(1, int(std::lround(rampSeconds * float(rate_))))),
      rampStep_(1.f / float(rampFrames_)) {}

// Released voices are skipped, so a later Update cannot raise a fading tail again.
SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id && !v.released) return &v;
    return nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id && !v.released) return &v;
    return nullptr;
}

SoftwareMixer::VoiceId SoftwareMixer::Start(std::shared_ptr<const AudioClip> clip, double position,
                                            const MixVoiceParams& params) {
    if (!clip) return 0;
    Voice v;
    v.id = nextId_++;
    // Skips 0 when the counter wraps, because 0 means no voice.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.pos = position;
    v.step = params.step;
    v.target = std::max(0.f, params.gain);
    v.loop = params.loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SoftwareMixer::Update(VoiceId id, const MixVoiceParams& params) {
    if (Voice* v = Find(id)) {
        v->step = params.step;
        v->target = std::max(0.f, params.gain);
        v->loop = params.loop;
    }
}

void SoftwareMixer::Release(VoiceId id) {
    if (Voice* v = Find(id)) {
        v->released = true;
        v->target = 0.f;
    }
}

bool SoftwareMixer::Has(VoiceId id) const { return id != 0 && Find(id) != nullptr; }

double SoftwareMixer::Position(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->pos : 0.0;
}

void SoftwareMixer::Clear() { voices_.clear(); }

namespace {

// Renders n frames that need no bounds checks: floor(pos + k*step) + 1 < samples.
template <bool Stereo, bool Ramp>
void Render(const float* d, int ch, double& pos, double step, float& gain, float gstep, float* out, int n) {
    float g = gain;
    double p = pos;
    for (int k = 0; k < n; ++k) {
        // Truncation equals floor here because callers pass only positions from 0 up.
        const auto i = std::size_t(p);
        const float f = float(p - double(i));
        const float* s = d + i * std::size_t(ch);
        if constexpr (Ramp) g += gstep;
        if constexpr (Stereo) {
            const float l = s[0] + (s[ch] - s[0]) * f;
            const float r = s[1] + (s[ch + 1] - s[1]) * f;
            out[2 * k] += l * g;
            out[2 * k + 1] += r * g;
        } else {
            const float m = (s[0] + (s[ch] - s[0]) * f) * g;
            out[2 * k] += m;
            out[2 * k + 1] += m;
        }
        p += step;
    }
    pos = p;
    gain = g;
}

}  // namespace

void SoftwareMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* d = clip.data();
    const int ch = clip.channels();
    const long S = clip.samples();
    // Channels beyond the second are not heard; mono goes to both sides.
    const bool stereo = ch >= 2;
    int k = 0;
    while (k < frames) {
        if (S == 0) {
            v.ended = true;
            return;
        }
        if (v.pos >= double(S) || v.pos < 0) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            // Keeps the fraction across the seam: 1002.5 in a 1000-frame clip continues at 2.5.
            v.pos = std::fmod(v.pos, double(S));
            if (v.pos < 0) v.pos += double(S);
        }
        if (v.released && v.gain <= 0.f) return;
        int n = frames - k;
        const float diff = v.target - v.gain;
        const bool ramp = diff != 0.f;
        float gstep = 0.f;
        if (ramp) {
            gstep = diff > 0 ? rampStep_ : -rampStep_;
            // The slope is fixed, not the duration: at 1/240 per frame, a change of 0.5 takes
            // about 120 frames. A remainder below one step still gets one frame, and the clamp
            // after it lands on the target.
            const int rampLeft = std::max(1, int(std::fabs(diff) / rampStep_));
            n = std::min(n, rampLeft);
        }
        long safe = 0;
        // With S = 1000, pos 0 and step 1 this gives 998 frames, the last reading 997 and 998. The
        // spare frame absorbs rounding in the summed position. A zero or negative step leaves safe
        // at 0 and takes the checked path.
        if (v.step > 0) safe = long((double(S - 1) - v.pos) / v.step) - 1;
        if (safe >= 1) {
            n = int(std::min<long>(n, safe));
            float* o = out + 2 * k;
            if (stereo) {
                if (ramp)
                    Render<true, true>(d, ch, v.pos, v.step, v.gain, gstep, o, n);
                else
                    Render<true, false>(d, ch, v.pos, v.step, v.gain, 0.f, o, n);
            } else {
                if (ramp)
                    Render<false, true>(d, ch, v.pos, v.step, v.gain, gstep, o, n);
                else
                    Render<false, false>(d, ch, v.pos, v.step, v.gain, 0.f, o, n);
            }
            // Landing exactly on the target makes diff zero, so the next run uses the loop without
            // a ramp.
            if (ramp && ((gstep > 0 && v.gain > v.target) || (gstep < 0 && v.gain < v.target)))
                v.gain = v.target;
            k += n;
            continue;
        }
        // One bounds-checked frame near the clip's ends (or for reverse play).
        const long i = long(std::floor(v.pos));
        const float f = float(v.pos - double(i));
        long j = i + 1;
        // The last frame blends into frame 0 when looping, otherwise into silence. At 999.5 of
        // 1000, a voice without loop gives half of frame 999.
        if (j >= S) j = v.loop ? 0 : -1;
        if (ramp) {
            v.gain += gstep;
            if ((gstep > 0 && v.gain > v.target) || (gstep < 0 && v.gain < v.target)) v.gain = v.target;
        }
        const float* a = d + std::size_t(i) * std::size_t(ch);
        float l0 = a[0], r0 = stereo ? a[1] : a[0];
        float l1 = 0.f, r1 = 0.f;
        if (j >= 0) {
            const float* b = d + std::size_t(j) * std::size_t(ch);
            l1 = b[0];
            r1 = stereo ? b[1] : b[0];
        }
        out[2 * k] += (l0 + (l1 - l0) * f) * v.gain;
        out[2 * k + 1] += (r0 + (r1 - r0) * f) * v.gain;
        v.pos += v.step;
        ++k;
    }
    // A voice that has read its last frame has ended now, not at the next pass.
    if (!v.loop && (v.pos >= double(S) || v.pos < 0)) v.ended = true;
}

void SoftwareMixer::Mix(float* outStereo, int frames) {
    if (frames <= 0) return;
    std::fill(outStereo, outStereo + 2 * std::size_t(frames), 0.f);
    for (auto& v : voices_) MixVoice(v, outStereo, frames);
    // Erasing ended voices is what turns Has false for their owner. Released ones stay until their
    // gain reaches zero, so the fade can span several calls.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.ended || (v.released && v.gain <= 0.f); }),
                  voices_.end());
    // Clamped only after summing, so two voices at 0.8 give 1, while 0.8 and -0.5 still give 0.3.
    for (std::size_t i = 0; i < 2 * std::size_t(frames); ++i)
        outStereo[i] = std::clamp(outStereo[i], -1.f, 1.f);
}

}  // namespace engine
