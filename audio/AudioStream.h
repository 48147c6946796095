#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handler.h"
#include "core/SafeEvent.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace KIV::Audio {

class AudioHandler;
class AudioSequenceStream;
class AudioStreamContainer;
class PlayingSound;

// One engine audio source in a group: the sound it plays, with its own volume, pitch, mute, fades,
// pause and stop. Source volume = group volume x group multiplier x own volume; source mute = own
// mute or group mute; source pitch = own pitch, times the time scale when the group handles it.
class AudioStream : public std::enable_shared_from_this<AudioStream> {
  public:
    static constexpr const char* wrongOnCompleteSubscribe =
        "You are trying to add a listener to the OnComplete event, while the sound is in the loop. Under "
        "these conditions, the event will never be triggered.\nYou can use the Onstop event that will be "
        "triggered when sound is interrupted.\nThe subscription will still be successful if you are "
        "confident that you are doing.";

    // A stream on the source (its play-on-start switched off), bound into the group.
    static std::shared_ptr<AudioStream> Create(engine::AudioSource* source, AudioStreamContainer* group);

    engine::Ref<engine::AudioSource> src;
    AudioStreamContainer* container = nullptr;  // cleared when the front is reset
    bool playing = false;
    bool paused = false;
    bool mute_self = false;
    float volume_self = 1.0f;
    float pitch_self = 1.0f;
    // Completion listeners of the current sound.
    std::vector<Action> OnComplete;
    // Raised once when the current sound stops.
    SafeEvent<void()> OnStop;
    std::shared_ptr<AudioSequenceStream> sequence_playing;
    engine::TaskHandle sound_stop_monitor;
    engine::TaskHandle smooth_volume_change_action;

    // The stream and its source exist.
    explicit operator bool() const { return static_cast<bool>(src); }

    void SetVolume(float volume);
    void SetMute(bool mute);
    void SetPitch(float pitch);
    void SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    // Source volume = own volume x v (v is the group's volume times its multiplier).
    void OnGroupVolume(float v);
    // Fades the own volume to the target (clamped to 0..1) over the duration; 0 or less sets it at once.
    void SetSmoothVolume(float duration, float target, Action callback = {});
    engine::Routine SmoothChangeVolume(float duration, float target, Action callback);
    // Immediate stop: completion listeners dropped, stop listeners raised once.
    void Stop();
    // Fades out over the fade (no longer than the time left unless looping), then stops.
    void Stop(float fade_duration);
    void Pause(bool pause);

    // Seconds left: (length - position) / |pitch|; a pitch of 0 counts as 1. 0.1 when not playing.
    float GetTimeLeft() const;
    // Seconds the clip lasts at the own pitch (pitch 0 counts as 1); a sequence's computed length.
    float GetLength() const;
    bool IsSequence() const;
    bool IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const;
    std::string GetClipName() const;
    bool IsAttachedTo(const engine::GameObject* object) const;

    // Plays the request on this stream, one clip directly or as a sequence.
    PlayingSound Play(AudioHandler& request, bool singlePlay);
    // Changes the repeat count of the sound already started.
    void SetLoops(int loops);
    // Ends the sound as finished: stop listeners first, then completion listeners.
    void CompleteStream();

    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    // One check of the end-of-sound wait: true while the sound has not ended.
    bool KeepWaitingForEnd();

    void LogClip(std::string_view msg, bool error = false) const;

  private:
    AudioStream() = default;
    bool HandlesTimeScale() const;
};

// The end-of-sound wait: resumes each frame until the stream's source has ended.
engine::Routine WaitForEndAudio(std::shared_ptr<AudioStream> stream);

}  // namespace KIV::Audio
