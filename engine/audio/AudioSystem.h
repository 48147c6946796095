#pragma once
// The audio subsystem: the live sources and the backend that moves them.
//
// Backends:
// - Headless (default, and in tests): no sound. At every frame start each
//   playing source advances by the frame's unscaled delta x pitch and ends
//   exactly at its length, so clip ends are deterministic.
// - Device: the SDL output device (48 kHz stereo float). At the end of every
//   frame the main thread mixes what the device will need next into a lock-free
//   ring; sources advance by what was mixed.
// - Manual: nothing moves on its own; Render mixes on demand (tests, tools).
// The app selects Device once its window backend runs; without a device (or if
// it fails to open) audio stays headless.

#include <cstddef>
#include <vector>

#include "engine/audio/SoftwareMixer.h"

namespace engine {

class AudioSource;

enum class AudioBackend { Headless, Device, Manual };

class AudioSystem {
  public:
    static constexpr int kOutputRate = SoftwareMixer::kDefaultRate;

    static AudioBackend backend();
    static void UseHeadless();
    // Opens the SDL audio device; on failure logs one warning and stays headless.
    static bool UseDevice();
    static void UseManual();

    // Headless advance of every source by seconds of unscaled time.
    static void Step(double seconds);
    // Mixes frames of 48 kHz stereo into out and advances the sources by them.
    static void Render(float* outStereo, int frames);

    static const std::vector<AudioSource*>& sources();
    static SoftwareMixer& mixer();

    // Stops every source, closes the device, clears the listener state and the
    // output groups, back to headless.
    static void Reset();

    // Internal: sources enter while enabled.
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);
};

}  // namespace engine
