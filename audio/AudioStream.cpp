/*
 * Plays requests on one engine source and keeps the sound's own volume, pitch and mute apart from
 * the group's, so the source values can be worked out again when either side changes. Play resets
 * this state and starts either a single clip, with an end monitor where asked for, or a sequence.
 * Fades, monitor and sequence run as coroutines that Stop cancels. A natural end goes through
 * CompleteStream, which calls Stop before the completion listeners; an interruption calls Stop
 * alone.
 */
#include "audio/AudioStream.h"

#include <cmath>
#include <exception>

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/AudioSequenceStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/AudioText.h"
#include "audio/PlayingSound.h"
#include "core/CatchedException.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace KIV::Audio {

namespace {
// Returns the target itself for the last step, so callers may compare for equality: 0.9 towards
// 1.0 with a step of 0.25 gives exactly 1.0.
float MoveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    if (std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0 ? maxDelta : -maxDelta);
}
}  // namespace

std::shared_ptr<AudioStream> AudioStream::Create(engine::AudioSource* source, AudioStreamContainer* group) {
    std::shared_ptr<AudioStream> stream(new AudioStream());
    stream->src = source;
    stream->container = group;
    if (source) source->SetPlayOnAwake(false);
    if (group) group->BindStream(stream);
    return stream;
}

bool AudioStream::HandlesTimeScale() const {
    engine::AudioSource* s = src.get();
    return container && container->HandleTimeScale() && s && !s->ignoreListenerPause();
}

void AudioStream::SetVolume(float volume) {
    volume_self = volume;
    if (engine::AudioSource* s = src.get())
        s->SetVolume((container ? container->VolumeMultiplierForStreams() : 1.0f) * volume);
}

void AudioStream::SetMute(bool mute) {
    mute_self = mute;
    if (engine::AudioSource* s = src.get()) s->SetMute(mute || (container && container->IsMuted()));
}

// In a group that handles the time scale, pitch 1.2 at time scale 0.5 puts 0.6 on the source,
// while pitch_self stays 1.2.
void AudioStream::SetPitch(float pitch) {
    pitch_self = pitch;
    if (engine::AudioSource* s = src.get())
        s->SetPitch(HandlesTimeScale() ? pitch * engine::Time::timeScale() : pitch);
}

void AudioStream::SetOutputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (engine::AudioSource* s = src.get()) s->SetOutputAudioMixerGroup(std::move(group));
}

// volume_self stays untouched, so repeated group changes do not compound: own 0.8 with v 0.5 gives
// 0.4, and v 1 gives 0.8 again.
void AudioStream::OnGroupVolume(float v) {
    if (engine::AudioSource* s = src.get()) s->SetVolume(volume_self * v);
}

// A new request cancels the running fade, whose callback is then not called.
void AudioStream::SetSmoothVolume(float duration, float target, Action callback) {
    CoroutineHandler::Stop(smooth_volume_change_action);
    smooth_volume_change_action = {};
    if (duration > 0.0f) {
        float clamped = std::fmin(1.0f, std::fmax(0.0f, target));
        smooth_volume_change_action = CoroutineHandler::Start(SmoothChangeVolume(duration, clamped, std::move(callback)));
        return;
    }
    SetVolume(target);
    if (callback) callback();
}

engine::Routine AudioStream::SmoothChangeVolume(float duration, float target, Action callback) {
    std::shared_ptr<AudioStream> self = shared_from_this();
    // Volume units per second over the whole distance: 0.8 to 0.2 in 3 s gives 0.2.
    // SetSmoothVolume starts this only for a positive duration, which the division needs.
    const float rate = (1.0f / duration) * std::fabs(volume_self - target);
    while (true) {
        if (self->volume_self == target) {
            // Cleared first, so a callback that starts another fade keeps its handle.
            self->smooth_volume_change_action = {};
            if (callback) callback();
            co_return;
        }
        engine::AudioSource* s = self->src.get();
        // Sources that ignore the listener pause fade in unscaled time, so a time scale of 0 does
        // not freeze their fades.
        float dt = s && s->ignoreListenerPause() ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        self->SetVolume(MoveTowards(self->volume_self, target, rate * dt));
        co_await engine::NextFrame();
    }
}

void AudioStream::Stop(float fade_duration) {
    engine::AudioSource* s = src.get();
    if (!s) {
        Stop();
        return;
    }
    // Nothing plays, so nothing fades: a fade left running here would reach the next sound of the stream.
    if (!playing) return;
    // A 5 s fade on a clip with 2 s left is cut to 2 s, so silence comes no later than the clip's
    // end; a looping source has no such end.
    if (!s->loop()) fade_duration = std::fmin(fade_duration, GetTimeLeft());
    std::weak_ptr<AudioStream> weak = weak_from_this();
    SetSmoothVolume(fade_duration, 0.0f, Action(this, [weak] {
                        if (auto self = weak.lock()) self->Stop();
                    }));
}

// Tears the sound down before telling the listeners: playing is already false when OnStop is
// raised, so a listener that calls Stop again returns at once.
void AudioStream::Stop() {
    if (!playing) return;
    // Unbinding or dropping the sequence may release other owners of this stream, so this
    // reference keeps it alive to the end of the method.
    std::shared_ptr<AudioStream> keep = shared_from_this();
    CoroutineHandler::Stop(smooth_volume_change_action);
    smooth_volume_change_action = {};
    if (sequence_playing) {
        sequence_playing->Stop();
        sequence_playing.reset();
    }
    if (container && !IsAttachedTo(container->src_parent.get())) container->UnbindStream(this);
    KillSoundStopMonitor();
    playing = false;
    paused = false;
    if (engine::AudioSource* s = src.get()) {
        LogClip("Stopped");
        s->Stop();
        s->SetClip(nullptr);
    } else {
        Log(KIVDebug::Audio, "Stop is called on null AudioSource");
    }
    // An interrupted sound must not report completion; CompleteStream has already moved its
    // listeners out before it gets here.
    OnComplete.clear();
    OnStop.InvokeAndClear();
}

void AudioStream::Pause(bool pause) {
    engine::AudioSource* s = src.get();
    if (!s) {
        Error(KIVDebug::Audio, "Pause is called on null AudioSource");
        return;
    }
    if (!playing) {
        Error(KIVDebug::Audio, "Pause is called on non-playing AudioStream");
        return;
    }
    if (paused == pause) return;
    paused = pause;
    if (pause)
        s->Pause();
    else
        s->UnPause();
}

float AudioStream::GetTimeLeft() const {
    if (!playing) return 0.1f;
    if (sequence_playing) return sequence_playing->length;
    engine::AudioSource* s = src.get();
    if (!s || !s->clip()) return 0.0f;
    // A 10 s clip at position 4 s with pitch 2 has 3 s left.
    return (s->clip()->length() - s->time()) / PitchDivisor(pitch_self);
}

float AudioStream::GetLength() const {
    if (sequence_playing) return sequence_playing->length;
    engine::AudioSource* s = src.get();
    if (!s || !s->clip()) return 0.0f;
    return s->clip()->length() / PitchDivisor(pitch_self);
}

bool AudioStream::IsSequence() const { return sequence_playing != nullptr; }

bool AudioStream::IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const {
    if (!playing) return false;
    if (searchInWholeSequence && sequence_playing) return sequence_playing->ContainsClip(clip_name);
    return EqualsIgnoreCase(GetClipName(), clip_name);
}

std::string AudioStream::GetClipName() const {
    engine::AudioSource* s = src.get();
    if (!s || !s->clip()) return {};
    return s->clip()->name();
}

bool AudioStream::IsAttachedTo(const engine::GameObject* object) const {
    engine::AudioSource* s = src.get();
    return s && object && s->gameObject() == object;
}

PlayingSound AudioStream::Play(AudioHandler& request, bool singlePlay) {
    engine::AudioSource* s = src.get();
    if (!s) {
        Error(KIVDebug::Audio, "Play is called on null AudioSource");
        return PlayingSound::Empty;
    }
    std::shared_ptr<AudioStream> self = shared_from_this();
    OnComplete = request.complete_action;
    if (Utils::isEditor() && request.repeats < 0 && !request.complete_action.empty())
        Error(KIVDebug::Audio, wrongOnCompleteSubscribe);
    OnStop.Clear();
    for (const Action& a : request.stop_action) OnStop += a;

    // Set before SetPitch, because HandlesTimeScale reads this flag back from the source.
    s->SetIgnoreListenerPause(request.ignore_pause);
    s->SetOutputAudioMixerGroup(request.mixer_group);
    SetPitch(request.pitch);
    s->SetMute(container && container->IsMuted());
    playing = true;
    paused = false;
    mute_self = false;
    SetVolume(request.volume);

    if (singlePlay) {
        const auto& clip = request.audio_clips.empty() ? nullptr : request.audio_clips.front();
        s->SetLoop(request.loop);
        s->SetClip(clip);
        // Start times beyond the end wrap around: 12.5 s into a 5 s clip starts at 2.5 s.
        float length = clip ? clip->length() : 0.0f;
        // A zero-length clip has no position to start from but its beginning.
        s->SetTime(request.start_time > 0.0f && length > 0.0f ? std::fmod(request.start_time, length) : 0.0f);
        s->Play();
        if (!request.loop && request.managed_call_stop) StartSoundStopMonitor();
        LogClip("Play");
    } else {
        // A looping source would not come to its end, and the sequence would stay on its first
        // clip.
        s->SetLoop(false);
        s->SetTime(0.0f);
        sequence_playing = std::make_shared<AudioSequenceStream>(self, request);
        if (IsEnabled(KIVDebug::Audio)) Log(KIVDebug::Audio, "Playing sequence " + ClipNames(request.audio_clips));
        sequence_playing->Start();
    }
    return PlayingSound(self);
}

// On a sequence the new count is read at the end of the current pass, so setting 1 in mid-pass
// makes that pass the last. A single clip only loops or does not: a negative count loops it and
// drops the end monitor, while 0 or 1 lets it run out under a monitor that completes the stream.
void AudioStream::SetLoops(int loops) {
    engine::AudioSource* s = src.get();
    if (sequence_playing) {
        if (s) s->SetLoop(false);
        sequence_playing->repeats = loops;
        return;
    }
    if (loops >= 0) {
        if (s) s->SetLoop(false);
        if (loops > 1) {
            LogClip("Set repetitions not supported for started single play. Try set number of repetitions before "
                    "Start playback.",
                    true);
            return;
        }
        StartSoundStopMonitor();
        return;
    }
    if (s) s->SetLoop(true);
    KillSoundStopMonitor();
}

void AudioStream::CompleteStream() {
    if (!playing) return;
    std::shared_ptr<AudioStream> keep = shared_from_this();
    // Taken out first because Stop clears OnComplete. A listener that starts a new sound on this
    // stream also cannot alter the list being walked.
    std::vector<Action> listeners = std::move(OnComplete);
    OnComplete.clear();
    LogClip("Completed");
    Stop();
    // One try spans the whole loop, so the first listener that throws skips those after it, and
    // the logged exception does not reach the calling coroutine.
    try {
        for (const Action& a : listeners)
            if (a) a();
    } catch (const std::exception& e) {
        Utils::LogException(e, "Audio On Complete");
    } catch (...) {
        CatchedException::LogCurrent("Audio On Complete");
    }
}

namespace {
// Holds a strong reference while it waits. If the stream is no longer playing by then,
// CompleteStream does nothing.
engine::Routine WatchToEnd(std::shared_ptr<AudioStream> stream) {
    co_await WaitForEndAudio(stream);
    stream->CompleteStream();
}
}  // namespace

void AudioStream::StartSoundStopMonitor() {
    if (sound_stop_monitor.running()) return;
    sound_stop_monitor = CoroutineHandler::Start(WatchToEnd(shared_from_this()));
}

void AudioStream::KillSoundStopMonitor() {
    CoroutineHandler::Stop(sound_stop_monitor);
    sound_stop_monitor = {};
}

bool AudioStream::KeepWaitingForEnd() {
    try {
        engine::AudioSource* s = src.get();
        if (!s) return false;
        // Applied again on each check, so the pitch follows a time scale that changes during the
        // sound.
        if (HandlesTimeScale()) s->SetPitch(pitch_self * engine::Time::timeScale());
        // A source that is not playing but stands at a non-zero sample, as after a pause in
        // mid-clip, still counts as not ended; isPlaying alone would complete a paused sound.
        return s->isPlaying() || s->timeSamples() != 0;
    } catch (...) {
        return false;
    }
}

engine::Routine WaitForEndAudio(std::shared_ptr<AudioStream> stream) {
    while (stream && stream->KeepWaitingForEnd()) co_await engine::NextFrame();
}

void AudioStream::LogClip(std::string_view msg, bool error) const {
    // Tested before the line is built, so ordinary messages cost no string work while the debug
    // setting is off; errors are logged regardless.
    if (!error && !KIVSettings::settings().audio_controller_debug) return;
    engine::AudioSource* s = src.get();
    std::string line = "Audio: " + (s ? s->name() : std::string("source is missing")) + " [" + GetClipName() +
                       "] " + std::string(msg);
    if (error)
        engine::Log::Error(line);
    else
        engine::Log::Info(line);
}

}  // namespace KIV::Audio
