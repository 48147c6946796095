#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "core/Handler.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

namespace KIV::Audio {

class AudioStream;

// The handle of a started sound. Copies share one attachment: the handle is attached while the
// sound plays and detaches for good when it stops; detached, every operation answers a fixed
// default. A default-made handle is "none"; `Empty` is the shared handle of nothing started.
class PlayingSound {
  public:
    static const PlayingSound Empty;
    static constexpr const char* kDetachedWarning = "Can not access the stream because it is already completed!";

    PlayingSound() = default;
    // A handle on the stream: attached (with warnings) when it plays, detached and silent otherwise.
    explicit PlayingSound(const std::shared_ptr<AudioStream>& stream);

    bool IsPlaying() const;
    bool IsSequence() const;
    bool IsPaused() const;
    float Volume() const;
    bool Mute() const;
    bool Loop() const;
    int Loops() const;
    bool IgnoreListenerPause() const;
    std::shared_ptr<engine::AudioClip> Clip() const;
    float Length() const;
    float TimeLeft() const;
    float Time() const;
    float Pitch() const;
    std::shared_ptr<engine::AudioMixerGroup> MixerGroup() const;

    const PlayingSound& Volume(float v) const;
    const PlayingSound& Loop(bool loop) const;
    const PlayingSound& Loops(int loops) const;
    const PlayingSound& Mute(bool mute) const;
    const PlayingSound& Pitch(float pitch) const;
    const PlayingSound& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) const;
    const PlayingSound& Time(float seconds) const;
    const PlayingSound& FadeVolume(float target, float duration, Action callback = {}) const;
    const PlayingSound& OnComplete(Action action) const;
    const PlayingSound& OnStop(Action action) const;
    const PlayingSound& Pause(bool pause) const;
    void Stop() const;
    void Stop(float fade_duration) const;
    const PlayingSound& Wait() const { return *this; }
    // True with the source when the sound plays on a pooled one.
    bool TryGetSource(engine::AudioSource*& source) const;

    // Detaches the handle.
    void Dispose() const;

    // As a wait of a frame-stepped task: true (keep waiting) while attached, and while detached as long
    // as play is blocked by a transition.
    bool MoveNext() const;
    const void* Current() const { return nullptr; }
    void Reset() const {}

    bool attached() const;
    // The stream while attached.
    const std::shared_ptr<AudioStream>& stream() const;
    bool allowWarnings() const;

    // Both empty or detached, or both attached to the same stream.
    friend bool operator==(const PlayingSound& a, const PlayingSound& b);
    friend bool operator==(const PlayingSound& a, std::nullptr_t) { return !a.attached(); }
    // True for another handle attached to the same stream.
    bool Equals(const PlayingSound& other) const;
    std::size_t GetHashCode() const;

    explicit operator float() const { return TimeLeft(); }

  private:
    struct State {
        std::shared_ptr<AudioStream> stream;
        bool allowWarnings = false;
    };
    struct DisposeOnStop {
        std::weak_ptr<State> state;
        void operator()() const;
    };
    // The stream when attached; otherwise null, with the detached warning when `warn`.
    AudioStream* Use(bool warn = true) const;
    static void Detach(State& state);

    std::shared_ptr<State> state_;
};

}  // namespace KIV::Audio

template <>
struct std::hash<KIV::Audio::PlayingSound> {
    std::size_t operator()(const KIV::Audio::PlayingSound& s) const noexcept { return s.GetHashCode(); }
};
