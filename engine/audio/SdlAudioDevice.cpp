/*
 * Opens the default SDL output and feeds it from a ring buffer. The main thread writes as many
 * frames as FramesWanted reports, and SDL's audio thread takes them out in Callback. SDL holds the
 * object's raw address while the device is open.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int rate, std::string* error) {
    bool initedHere = false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        initedHere = true;
    }
    // Half a second of ring: far more than the queue we keep, so a long frame
    // only underruns when it is longer than that.
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(rate, std::size_t(rate) / 2));
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = dev.get();
    SDL_AudioSpec have{};
    // The final 0 allows no format changes, so SDL converts if needed and the callback sees the
    // requested layout.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        if (initedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    dev->device_ = id;
    dev->ownsSubsystem_ = initedHere;
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closed before ring_ is destroyed, since the callback reads it.
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlAudioDevice::FramesWanted(double seconds) const {
    // At 48000 Hz, 0.05 s is 2400 frames; with 1800 queued, 600 are wanted.
    std::size_t target = std::min(ring_.capacity(), std::size_t(seconds * rate_));
    std::size_t have = ring_.filled();
    return have >= target ? 0 : target - have;
}

void SdlAudioDevice::Callback(void* user, unsigned char* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // len is in bytes, eight per stereo float frame.
    self->ring_.Read(reinterpret_cast<float*>(stream), std::size_t(len) / (2 * sizeof(float)));
}

}  // namespace engine
