/*
 * Keeps one source's playback state and frame position, while AudioSystem's mixer holds the voice
 * that sounds. The methods change playing_, paused_ and position_; those that interrupt or move
 * playback also drop the voice, so that it can't go on from the old place. Enabling registers the
 * source with AudioSystem, and disabling or destroying stops it first and then unregisters it.
 * sounding() and effectiveGain() combine this state with the listener's and the mixer group's.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    DropVoice();
    if (registered_) AudioSystem::Unregister(this);
}

void AudioSource::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("clip", clip_);
    v.Field("volume", volume_);
    v.Field("pitch", pitch_);
    v.Field("loop", loop_);
    v.Field("mute", mute_);
    v.Field("playOnAwake", playOnAwake_);
    v.Field("ignoreListenerPause", ignoreListenerPause_);
    // Groups are found by name; an empty name routes straight to the listener.
    v.Field("outputAudioMixerGroup", groupName_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves playback and position untouched.
    if (clip == clip_) return;
    DropVoice();
    clip_ = std::move(clip);
    playing_ = paused_ = false;
    position_ = 0;
}

void AudioSource::SetVolume(float v) { volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

float AudioSource::time() const {
    if (!clip_) return 0.f;
    return float(position_ / double(clip_->frequency()));
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    double frames = double(std::max(0.f, seconds)) * double(clip_->frequency());
    // Limits the position to the clip's end: 2.5 s at 44100 Hz is frame 110250, which a 2 s clip
    // cuts to 88200.
    frames = std::min(frames, double(clip_->samples()));
    DropVoice();  // the mixer picks the new position up at its next pass
    position_ = frames;
}

int AudioSource::timeSamples() const { return int(position_); }

void AudioSource::SetTimeSamples(int samples) {
    if (!clip_) return;
    DropVoice();
    position_ = double(std::clamp(samples, 0, clip_->samples()));
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // Play on a source that is already sounding restarts it. A paused one skips this and goes on
    // from its position.
    if (playing_ && !paused_) {
        DropVoice();
        position_ = 0;
    }
    // Backward playback from a stop begins at the end, because there is nothing before frame 0. A
    // position set beforehand is kept.
    if (!playing_ && pitch_ < 0 && position_ <= 0) position_ = double(clip_->samples());
    playing_ = true;
    paused_ = false;
    if (!registered_) AudioSystem::Register(this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // Releases the voice but keeps position_ and playing_, which is what lets UnPause or Play
    // resume.
    DropVoice();
    paused_ = true;
}

void AudioSource::UnPause() {
    if (playing_ && paused_) paused_ = false;
}

void AudioSource::Stop() {
    DropVoice();
    playing_ = paused_ = false;
    position_ = 0;
}

// Ends in the same state as Stop, but forgets the voice id without calling Release.
void AudioSource::EndNaturally() {
    voice_ = 0;
    playing_ = paused_ = false;
    position_ = 0;
}

void AudioSource::DropVoice() {
    // Zero means no voice, so repeated calls are harmless and release a voice once.
    if (voice_ != 0) {
        AudioSystem::mixer().Release(voice_);
        voice_ = 0;
    }
}

std::shared_ptr<AudioMixerGroup> AudioSource::outputAudioMixerGroup() const {
    if (groupName_.empty()) return nullptr;
    // The name decides and group_ is only a cache: when they differ, for example after the name
    // field was loaded, the group is looked up again and made if needed.
    if (!group_ || group_->name() != groupName_) group_ = AudioMixerGroup::Get(groupName_);
    return group_;
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g) {
    groupName_ = g ? g->name() : std::string();
    group_ = std::move(g);
}

float AudioSource::effectiveGain() const {
    if (mute_) return 0.f;
    float g = std::clamp(volume_, 0.f, 1.f) * AudioListener::volume();
    if (auto group = outputAudioMixerGroup()) g *= group->effectiveVolume();
    return g;
}

// The listener's pause only silences the source here; playing_ and position_ stay, so it can
// continue once the pause is lifted.
bool AudioSource::sounding() const {
    return clip_ && playing_ && !paused_ && (ignoreListenerPause_ || !AudioListener::pause());
}

void AudioSource::OnEnable() {
    // Registers even when nothing is to play yet, and before Play, which then finds the source
    // registered.
    if (!registered_) AudioSystem::Register(this);
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (registered_) AudioSystem::Unregister(this);
}

void AudioSource::OnDestroy() {
    Stop();
    if (registered_) AudioSystem::Unregister(this);
}

ENGINE_REGISTER_COMPONENT(AudioSource);

}  // namespace engine
