/*
 * Holds the volume and pause shared by all audio sources, independent of any listener instance.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"

namespace engine {

namespace {
float gVolume = 1.f;
bool gPause = false;
}  // namespace

float AudioListener::volume() { return gVolume; }
// NaN is tested separately because it fails the comparison with 0. Volumes above 1 are kept.
void AudioListener::SetVolume(float v) { gVolume = (std::isnan(v) || v < 0.f) ? 0.f : v; }
bool AudioListener::pause() { return gPause; }
void AudioListener::SetPause(bool paused) { gPause = paused; }
void AudioListener::ResetState() {
    gVolume = 1.f;
    gPause = false;
}

ENGINE_REGISTER_COMPONENT(AudioListener);

}  // namespace engine
