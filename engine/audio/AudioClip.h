#pragma once
// A clip of sampled sound: frames of interleaved float samples in -1..1 at a
// given rate. Clips come from WAV files through the resource store or are made
// in code (Create + SetData). Clips are shared and read by the mixer on the
// main thread only, so they carry no lock.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // A silent clip of lengthSamples frames. Channels and frequency below 1 are
    // raised to 1 (a clip always has a rate), so length never divides by zero.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // A clip owning the given interleaved samples (size rounded down to whole frames).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency);

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    // Length in seconds.
    float length() const { return frequency_ > 0 ? float(double(samples_) / frequency_) : 0.f; }
    double lengthExact() const { return frequency_ > 0 ? double(samples_) / frequency_ : 0.0; }
    int samples() const { return samples_; }  // frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    // Copies samples out from frame offsetSamples on, wrapping around the clip end
    // like a looping read; false when the clip is empty.
    bool GetData(std::span<float> out, int offsetSamples) const;
    // Writes interleaved samples from frame offsetSamples on (wrapping); false
    // when the clip is empty. Values are stored as given.
    bool SetData(std::span<const float> in, int offsetSamples);

    // The interleaved samples, samples() * channels() floats.
    const float* data() const { return data_.data(); }
    const std::vector<float>& buffer() const { return data_; }

  private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency);

    std::string name_;
    std::vector<float> data_;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
};

}  // namespace engine
