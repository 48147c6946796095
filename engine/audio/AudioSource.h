#pragma once
// AudioSource: plays one clip at a time on its GameObject; an object may carry
// several, and sources may be added at run time.
//
// Play state, exactly as the game relies on it:
// - isPlaying is true from Play until Stop, Pause or the natural end; a
//   listener pause does not change it (the source just holds still, unless it
//   ignores the listener pause).
// - time / timeSamples is the read position. It advances by the frame's
//   unscaled delta x pitch (headless) or by what the mixer has rendered (device),
//   is held while paused, and is back at 0 after a natural end or Stop.
// - Play: on a paused source resumes it (like UnPause); on a playing one restarts
//   from 0; on a stopped one starts from the current position (0 unless set).
// - Changing the clip stops the source and rewinds it.
// - A disabled source (or one on an inactive object) does not play; disabling
//   stops it. playOnAwake plays on every enable when a clip is set.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/object/Behaviour.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
  public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = p; }
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    bool mute() const { return mute_; }
    void SetMute(bool m) { mute_ = m; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool i) { ignoreListenerPause_ = i; }
    // Null routes straight to the listener. Scene data names the group; it is made on first use.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g);

    float time() const;           // seconds
    void SetTime(float seconds);  // clamped to 0..length
    int timeSamples() const;
    void SetTimeSamples(int samples);  // clamped to 0..samples
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

    void Play();
    void Pause();
    void UnPause();
    void Stop();

    // The gain the mixer applies: volume x group x listener volume, 0 when muted.
    float effectiveGain() const;
    // True when the source should be heard now (playing, not held by the listener pause).
    bool sounding() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    friend class AudioSystem;
    void DropVoice();
    void EndNaturally();

    std::shared_ptr<AudioClip> clip_;
    std::string groupName_;
    mutable std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool ignoreListenerPause_ = false;

    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    double position_ = 0;  // clip frames
    unsigned voice_ = 0;   // mixer voice while heard on the device
};

}  // namespace engine
