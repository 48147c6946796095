/*
 * Implements the handle through which callers query and control a started sound. Copies share one
 * state object that holds the stream; a handler on the stream's stop event clears it, which
 * detaches every copy at once. Nearly all accessors go through Use(), which yields the stream or
 * null, and fall back to a fixed value or do nothing when it is null. Setters return the handle
 * itself so that calls can be chained, even after the sound has ended.
 */
#include "audio/PlayingSound.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioSequenceStream.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "core/Utils.h"

namespace KIV::Audio {

const PlayingSound PlayingSound::Empty = [] {
    PlayingSound s;
    // Gives the shared handle a state without a stream and with warnings off, so using it stays
    // silent.
    s.state_ = std::make_shared<State>();
    return s;
}();

PlayingSound::PlayingSound(const std::shared_ptr<AudioStream>& stream) : state_(std::make_shared<State>()) {
    if (!stream || !stream->playing) return;
    state_->stream = stream;
    state_->allowWarnings = true;
    // The handler holds the state weakly: the state owns the stream, so an owning handler would
    // form a cycle. The state pointer passed along is the same one Dispose() uses to unsubscribe.
    stream->OnStop += Handler<void()>(state_.get(), DisposeOnStop{state_});
}

void PlayingSound::DisposeOnStop::operator()() const {
    // The lock fails once the last handle is gone, and then there is nothing to detach.
    if (auto s = state.lock()) s->stream.reset();
}

void PlayingSound::Dispose() const {
    if (!state_ || !state_->stream) return;
    // Unsubscribing comes first because it needs the stream that the next line releases. The sound
    // itself is not stopped, and allowWarnings stays set, so later use of this handle still warns.
    state_->stream->OnStop -= Handler<void()>(state_.get(), DisposeOnStop{state_});
    state_->stream.reset();
}

bool PlayingSound::attached() const { return state_ && state_->stream; }

const std::shared_ptr<AudioStream>& PlayingSound::stream() const {
    // A static null pointer lets the function return a reference even when there is no state.
    static const std::shared_ptr<AudioStream> none;
    return state_ ? state_->stream : none;
}

bool PlayingSound::allowWarnings() const { return state_ && state_->allowWarnings; }

AudioStream* PlayingSound::Use(bool warn) const {
    if (attached()) return state_->stream.get();
    // Only a handle that once had a playing stream warns; default-made and empty handles return
    // null quietly.
    if (warn && allowWarnings()) Log(KIVDebug::Audio, kDetachedWarning);
    return nullptr;
}

bool PlayingSound::IsPlaying() const {
    AudioStream* s = Use(false);
    return s && s->playing;
}

bool PlayingSound::IsSequence() const {
    AudioStream* s = Use(false);
    return s && s->IsSequence();
}

bool PlayingSound::IsPaused() const {
    AudioStream* s = Use();
    return s && s->paused;
}

float PlayingSound::Volume() const {
    AudioStream* s = Use();
    return s ? s->volume_self : 1.0f;
}

bool PlayingSound::Mute() const {
    AudioStream* s = Use();
    return s && s->mute_self;
}

bool PlayingSound::Loop() const {
    AudioStream* s = Use();
    if (!s) return false;
    if (s->sequence_playing) return s->sequence_playing->repeats == -1;
    return s->src && s->src->loop();
}

int PlayingSound::Loops() const {
    AudioStream* s = Use();
    if (!s) return 0;
    // A sequence keeps its own repeat count, where -1 means endless. A single source knows only on
    // or off, reported as -1 or 0.
    if (s->sequence_playing) return s->sequence_playing->repeats;
    return s->src && s->src->loop() ? -1 : 0;
}

bool PlayingSound::IgnoreListenerPause() const {
    AudioStream* s = Use();
    return s && s->src && s->src->ignoreListenerPause();
}

std::shared_ptr<engine::AudioClip> PlayingSound::Clip() const {
    AudioStream* s = Use(false);
    return s && s->src ? s->src->clip() : nullptr;
}

float PlayingSound::Length() const {
    AudioStream* s = Use(false);
    // Queried without a warning, unlike TimeLeft(), though both answer 0.1 when detached.
    return s ? s->GetLength() : 0.1f;
}

float PlayingSound::TimeLeft() const {
    AudioStream* s = Use();
    return s ? s->GetTimeLeft() : 0.1f;
}

float PlayingSound::Time() const {
    AudioStream* s = Use();
    return s && s->src ? s->src->time() : 0.0f;
}

float PlayingSound::Pitch() const {
    AudioStream* s = Use();
    return s ? s->pitch_self : 1.0f;
}

std::shared_ptr<engine::AudioMixerGroup> PlayingSound::MixerGroup() const {
    AudioStream* s = Use();
    return s && s->src ? s->src->outputAudioMixerGroup() : nullptr;
}

const PlayingSound& PlayingSound::Volume(float v) const {
    // A negative volume means full volume: -1 becomes 1, while 0 stays 0.
    if (AudioStream* s = Use()) s->SetVolume(v < 0.0f ? 1.0f : v);
    return *this;
}

const PlayingSound& PlayingSound::Loop(bool loop) const {
    if (AudioStream* s = Use()) s->SetLoops(loop ? -1 : 0);
    return *this;
}

const PlayingSound& PlayingSound::Loops(int loops) const {
    if (AudioStream* s = Use()) s->SetLoops(loops);
    return *this;
}

const PlayingSound& PlayingSound::Mute(bool mute) const {
    if (AudioStream* s = Use()) s->SetMute(mute);
    return *this;
}

const PlayingSound& PlayingSound::Pitch(float pitch) const {
    if (AudioStream* s = Use()) s->SetPitch(pitch);
    return *this;
}

const PlayingSound& PlayingSound::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) const {
    if (AudioStream* s = Use()) s->SetOutputMixerGroup(std::move(group));
    return *this;
}

const PlayingSound& PlayingSound::Time(float seconds) const {
    if (AudioStream* s = Use())
        if (s->src) s->src->SetTime(seconds);
    return *this;
}

const PlayingSound& PlayingSound::FadeVolume(float target, float duration, Action callback) const {
    // SetSmoothVolume takes the duration before the target, the reverse of this method's order. On
    // a detached handle the callback is dropped, unlike those given to OnComplete() and OnStop().
    if (AudioStream* s = Use()) s->SetSmoothVolume(duration, target, std::move(callback));
    return *this;
}

const PlayingSound& PlayingSound::OnComplete(Action action) const {
    if (AudioStream* s = Use()) {
        if (action) s->OnComplete.push_back(std::move(action));
        // An endlessly looping sound, with Loops() at -1, is reported in the editor only; the
        // action has been added by then regardless.
        if (Utils::isEditor() && Loops() < 0) Error(KIVDebug::Audio, AudioStream::wrongOnCompleteSubscribe);
    } else if (action) {
        // With no stream left to complete, the action is handed to NextFrameCall instead, so code
        // waiting on a finished or never started sound still continues.
        NextFrameCall::Add(std::move(action));
    }
    return *this;
}

const PlayingSound& PlayingSound::OnStop(Action action) const {
    if (AudioStream* s = Use())
        s->OnStop += std::move(action);
    else if (action)
        NextFrameCall::Add(std::move(action));
    return *this;
}

const PlayingSound& PlayingSound::Pause(bool pause) const {
    if (AudioStream* s = Use()) s->Pause(pause);
    return *this;
}

void PlayingSound::Stop() const {
    if (Use(false)) {
        // Stopping can fire the handler that clears state_->stream. This extra reference keeps the
        // stream alive until its own Stop() returns.
        std::shared_ptr<AudioStream> keep = state_->stream;
        keep->Stop();
    }
}

void PlayingSound::Stop(float fade_duration) const {
    if (Use(false)) {
        std::shared_ptr<AudioStream> keep = state_->stream;
        keep->Stop(fade_duration);
    }
}

bool PlayingSound::TryGetSource(engine::AudioSource*& source) const {
    source = nullptr;
    AudioStream* s = Use();
    // The source is handed out only while the stream is attached to its container's source parent;
    // otherwise the caller gets false and a null pointer.
    if (!s || !s->container || !s->IsAttachedTo(s->container->src_parent.get())) return false;
    source = s->src.get();
    return source != nullptr;
}

bool PlayingSound::MoveNext() const { return attached() || !AudioControllerBase::IsValidPlay(); }

bool operator==(const PlayingSound& a, const PlayingSound& b) {
    // Two detached handles are equal whatever they once played, whereas Equals() is false unless
    // both are attached.
    if (!a.attached() || !b.attached()) return !a.attached() && !b.attached();
    return a.state_->stream == b.state_->stream;
}

bool PlayingSound::Equals(const PlayingSound& other) const {
    return attached() && other.attached() && state_->stream == other.state_->stream;
}

// Detached handles all hash as null, in line with operator==. The hash therefore changes when the
// sound stops, so a handle used as a key in an unordered container may no longer be found.
std::size_t PlayingSound::GetHashCode() const { return std::hash<const void*>()(attached() ? state_->stream.get() : nullptr); }

}  // namespace KIV::Audio
