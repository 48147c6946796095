#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/PlayingSound.h"
#include "audio/StreamGroup.h"
#include "core/Handler.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

namespace KIV::Audio {

class AudioStream;

// Marks an int field that holds an audio group index (a group picker in the editor); nothing at run time.
struct AudioGroupIndexAttribute {};

// An unstarted play request: configured by chained setters, then started. Starting it again starts
// another sound. Before the start the setters store; after it they go to the started sound or are
// refused with an error line.
class AudioHandler {
  public:
    using ClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

    AudioHandler() = default;
    explicit AudioHandler(ClipList clips);

    // --- The editor-visible fields first, then the rest.
    bool loop = false;
    float volume = 1.0f;
    int stream_group_id = 0;
    bool duplicates_allowed = true;
    bool ignore_pause = false;
    bool managed_call_stop = true;
    int repeats = 0;  // negative: endless
    float pitch = 1.0f;
    float start_time = 0.0f;
    std::vector<float> intervals;  // pause before clip i; one more entry is the pause after the last
    std::shared_ptr<engine::AudioMixerGroup> mixer_group;
    std::vector<Action> complete_action;
    std::vector<Action> stop_action;
    ClipList audio_clips;
    PlayingSound playingSound;
    std::string start_call_stack;

    // --- Setters (chain)
    AudioHandler& Group(int index);
    AudioHandler& Group(StreamGroup group) { return Group(static_cast<int>(group)); }
    AudioHandler& LikeVoice();
    AudioHandler& LikeMusic();
    AudioHandler& Volume(float v);
    AudioHandler& Loop(bool b);
    AudioHandler& Loops(int n);
    AudioHandler& Pitch(float p);
    AudioHandler& OnComplete(Action action);
    AudioHandler& OnStop(Action action);
    AudioHandler& IgnorePause(bool ignore);
    AudioHandler& Intervals(std::vector<float> pauses);
    AudioHandler& AddIntervals(const std::vector<float>& pauses);
    AudioHandler& AllowDuplicate(bool allow);
    AudioHandler& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    AudioHandler& StartTime(float seconds);
    [[deprecated("Use Start/Play methods with custom Audio Source param.")]] AudioHandler& Source(
        engine::AudioSource*) {
        return *this;
    }

    AudioHandler& SetVolume(float v = 1.0f) { return Volume(v); }
    AudioHandler& SetLoop(bool b = false) { return Loop(b); }
    AudioHandler& SetPitch(float p = 1.0f) { return Pitch(p); }
    AudioHandler& SetIgnorePause(bool ignore = false) { return IgnorePause(ignore); }
    AudioHandler& SetIntervals(std::vector<float> pauses) { return Intervals(std::move(pauses)); }
    AudioHandler& SetMixerGroup(std::shared_ptr<engine::AudioMixerGroup> g) { return MixerGroup(std::move(g)); }
    AudioHandler& DisableManagedStopCall();
    AudioHandler& DisableWarning();

    bool Loop() const { return loop; }
    float Pitch() const { return pitch; }
    float Volume() const { return volume; }

    // --- Starting
    PlayingSound Start() { return StartOn(nullptr); }
    PlayingSound Play() { return StartOn(nullptr); }
    [[deprecated("Not recomended! Better use PlayingSound instead. On destroy custom AudioSources should "
                 "stop playback in AudioController!")]] PlayingSound Start(engine::AudioSource* source) {
        return StartOn(source);
    }
    [[deprecated("Not recomended! Better use PlayingSound instead. On destroy custom AudioSources should "
                 "stop playback in AudioController!")]] PlayingSound Play(engine::AudioSource* source) {
        return StartOn(source);
    }
    // Starts only when the sound is not started yet.
    PlayingSound Playing();
    PlayingSound Wait() { return Playing(); }
    bool isSoundStarted() const;
    // Started: the time left; otherwise starts and answers the stream's length (0.1 when nothing started).
    explicit operator float();
    // Speech: group 1 unless started; none when that group is muted; the action hears true, then false
    // on completion.
    PlayingSound StartPhrase(Handler<void(bool)> action = {});

    // The length of the whole request: clips at the pitch plus the pauses before them, from 0.1.
    float CalculateFullLength() const;

    // The start itself, on a caller-owned source when one is given.
    PlayingSound StartOn(engine::AudioSource* source);

  private:
    bool Refused(std::string_view label) const;
};

}  // namespace KIV::Audio
