/*
 * Drives one stream's source through a clip list from a single coroutine. The pair index and
 * delayNow is its whole position in a pass: a turn of the loop either takes the pause for index or
 * plays the clip there and advances. When the list runs out, the coroutine rewinds or completes
 * the stream, whose Stop in turn stops this sequence and lets go of it.
 */
#include "audio/AudioSequenceStream.h"

#include <cstdint>

#include "audio/AudioHandler.h"
#include "audio/AudioStream.h"
#include "audio/AudioText.h"
#include "core/CoroutineHandler.h"

namespace KIV::Audio {

AudioSequenceStream::AudioSequenceStream(std::shared_ptr<AudioStream> s, const AudioHandler& request)
    : stream(std::move(s)),
      clips(request.audio_clips),
      intervals(request.intervals),
      length(request.CalculateFullLength()),
      repeats(request.repeats) {}

// Needs a shared_ptr owner already, so this call cannot move into the constructor.
void AudioSequenceStream::Start() { task_ = CoroutineHandler::Start(Run(shared_from_this())); }

void AudioSequenceStream::Stop() {
    CoroutineHandler::Stop(task_);
    task_ = {};
}

bool AudioSequenceStream::ContainsClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c && EqualsIgnoreCase(c->name(), name)) return true;
    return false;
}

engine::Routine AudioSequenceStream::Run(std::shared_ptr<AudioSequenceStream> self) {
    std::shared_ptr<AudioStream> stream = self->stream;
    bool waitedThisPass = false;
    while (true) {
        engine::AudioSource* src = stream->src.get();
        if (!src) {
            // The source is gone: nothing can play, and an endless list must not spin.
            stream->Stop();
            co_return;
        }
        // An index past the end of the intervals means no pause: with 3 clips and 1 interval, only
        // the first clip of a pass waits.
        if (self->delayNow && self->index < static_cast<int>(self->intervals.size())) {
            const float pause = self->intervals[static_cast<std::size_t>(self->index)];
            self->delayNow = false;
            if (pause > 0.0f) {
                waitedThisPass = true;
                if (src->ignoreListenerPause())
                    co_await engine::WaitRealtime(pause);
                else
                    co_await engine::WaitSeconds(pause);
            }
            continue;
        }
        if (self->index < static_cast<int>(self->clips.size())) {
            const auto& clip = self->clips[static_cast<std::size_t>(self->index)];
            if (clip) {
                src->SetClip(clip);
                src->Play();
                waitedThisPass = true;
                co_await WaitForEndAudio(stream);
            }
            self->delayNow = true;
            ++self->index;
            continue;
        }
        // As unsigned, -1 becomes 4294967295 and goes on, while 0 and 1 finish. A count of 3 drops
        // to 2, then to 1, which gives three passes.
        if (static_cast<std::uint32_t>(self->repeats) < 2u) {
            stream->CompleteStream();
            co_return;
        }
        // A negative count is endless and stays as it is, so it never runs down into an overflow.
        if (self->repeats > 0) --self->repeats;
        self->Reset();
        // A pass of null clips without pauses has not yielded yet, so an endless list would
        // otherwise hang the frame.
        if (!waitedThisPass) co_await engine::NextFrame();
        waitedThisPass = false;
    }
}

}  // namespace KIV::Audio
