/*
 * Stores interleaved samples as whole frames and copies them in and out with wrap-around. Both
 * factories go through the constructor, which sets up the sizes that GetData and SetData rely on.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {
    // Drops a trailing partial frame: 7 floats in stereo give 3 frames and a buffer of 6.
    // Afterwards a non-empty buffer means at least one frame.
    samples_ = int(data_.size() / std::size_t(channels_));
    data_.resize(std::size_t(samples_) * std::size_t(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    // Raised before the size is computed, so that zero channels still give lengthSamples floats.
    channels = std::max(1, channels);
    std::vector<float> data(std::size_t(std::max(0, lengthSamples)) * std::size_t(channels), 0.f);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (data_.empty()) return false;
    const std::size_t total = data_.size();
    // The empty check above keeps this modulo from dividing by zero. Frame 5 of a 4-frame stereo
    // clip becomes frame 1, so pos is 2.
    std::size_t pos = (std::size_t(std::max(0, offsetSamples)) % std::size_t(samples_)) * channels_;
    for (float& v : out) {
        v = data_[pos];
        if (++pos == total) pos = 0;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
    if (data_.empty()) return false;
    const std::size_t total = data_.size();
    std::size_t pos = (std::size_t(std::max(0, offsetSamples)) % std::size_t(samples_)) * channels_;
    // Input longer than the clip wraps and overwrites what this call wrote first.
    for (float v : in) {
        data_[pos] = v;
        if (++pos == total) pos = 0;
    }
    return true;
}

}  // namespace engine
