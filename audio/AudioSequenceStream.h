#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/tasks/Routine.h"

namespace KIV::Audio {

class AudioHandler;
class AudioStream;

// Plays a clip list on one stream: the pause before each clip, the clip to its end, then the next;
// the list again while repeats remain (a negative count is endless).
class AudioSequenceStream : public std::enable_shared_from_this<AudioSequenceStream> {
  public:
    AudioSequenceStream(std::shared_ptr<AudioStream> stream, const AudioHandler& request);

    std::shared_ptr<AudioStream> stream;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::vector<float> intervals;
    float length = 0.1f;
    int repeats = 0;
    int index = 0;
    bool delayNow = true;

    void Start();
    void Stop();
    void Reset() {
        index = 0;
        delayNow = true;
    }
    bool ContainsClip(std::string_view name) const;

  private:
    static engine::Routine Run(std::shared_ptr<AudioSequenceStream> self);
    engine::TaskHandle task_;
};

}  // namespace KIV::Audio
