#pragma once
// Small text and number helpers of the audio library.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace KIV::Audio {

// Clip names are compared ignoring ASCII case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// The names of the clips, joined by ", " (a missing clip reads "null").
std::string ClipNames(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
// A number as the log lines show it ("0", "0.5").
std::string NumberText(float value);
// What a length is divided by at this pitch: its size, and 1 for a pitch of 0, which holds the sound
// still and must not divide by zero.
inline float PitchDivisor(float pitch) {
    float a = std::fabs(pitch);
    return a > 0.0f ? a : 1.0f;
}

}  // namespace KIV::Audio
