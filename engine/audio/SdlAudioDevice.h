#pragma once
// The SDL audio device: 48 kHz stereo float. The callback only drains the ring
// buffer the main thread fills (AudioSystem pumps it once a frame), so no lock
// is ever held across the callback.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/AudioRingBuffer.h"

namespace engine {

class SdlAudioDevice {
  public:
    // Opens the default output device; null (and the reason in *error) on failure.
    static std::unique_ptr<SdlAudioDevice> Open(int rate, std::string* error);
    ~SdlAudioDevice();

    AudioRingBuffer& ring() { return ring_; }
    int rate() const { return rate_; }
    // Frames the main thread should mix now to keep about `seconds` queued.
    std::size_t FramesWanted(double seconds) const;

  private:
    SdlAudioDevice(int rate, std::size_t ringFrames) : ring_(ringFrames), rate_(rate) {}
    static void Callback(void* user, unsigned char* stream, int len);

    AudioRingBuffer ring_;
    int rate_;
    unsigned device_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
