/*
 * Collects play settings and turns them into a running sound in StartOn, the path behind Start,
 * Play, Playing and the float conversion. StartOn needs clips, a moment when playing is allowed
 * and a group; then it either joins a running sound of the same name or takes a stream and hands
 * this request to it. The result is kept in playingSound, which isSoundStarted reads to decide
 * whether a setter stores its value, forwards it or refuses it.
 */
#include "audio/AudioHandler.h"

#include <cmath>

#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/AudioText.h"
#include "core/DelayedCallHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "engine/time/Time.h"

namespace KIV::Audio {

AudioHandler::AudioHandler(ClipList clips) : audio_clips(std::move(clips)) {}

// Guards the settings that a running sound cannot take over; true tells the setter to leave its
// field alone.
bool AudioHandler::Refused(std::string_view label) const {
    if (!isSoundStarted()) return false;
    Error(KIVDebug::Audio, "Can't be changed " + std::string(label) + " after start");
    return true;
}

AudioHandler& AudioHandler::Group(int index) {
    if (!Refused("Group")) stream_group_id = index;
    return *this;
}

AudioHandler& AudioHandler::LikeVoice() { return Group(StreamGroup::VOICE); }
AudioHandler& AudioHandler::LikeMusic() { return Group(StreamGroup::MUSIC); }

AudioHandler& AudioHandler::Volume(float v) {
    if (isSoundStarted()) {
        playingSound.Volume(v);
        return *this;
    }
    // A negative volume means the default: Volume(-1) stores 1, while Volume(0) stays silent.
    volume = v < 0.0f ? 1.0f : v;
    return *this;
}

AudioHandler& AudioHandler::Loop(bool b) {
    if (isSoundStarted()) {
        playingSound.Loop(b);
        return *this;
    }
    loop = b;
    // Both fields are kept in step because StartOn passes repeats to a running sequence and loop
    // to a running single sound.
    repeats = b ? -1 : 0;
    return *this;
}

AudioHandler& AudioHandler::Loops(int n) {
    if (isSoundStarted()) {
        playingSound.Loops(n);
        return *this;
    }
    // Only a negative count is endless: Loops(-1) sets loop, Loops(3) leaves it off and keeps the
    // 3 in repeats.
    loop = n < 0;
    repeats = n;
    return *this;
}

AudioHandler& AudioHandler::Pitch(float p) {
    if (isSoundStarted())
        playingSound.Pitch(p);
    else
        pitch = p;
    return *this;
}

AudioHandler& AudioHandler::OnComplete(Action action) {
    if (isSoundStarted())
        playingSound.OnComplete(std::move(action));
    else if (action)
        complete_action.push_back(std::move(action));
    return *this;
}

AudioHandler& AudioHandler::OnStop(Action action) {
    if (isSoundStarted())
        playingSound.OnStop(std::move(action));
    else if (action)
        stop_action.push_back(std::move(action));
    return *this;
}

AudioHandler& AudioHandler::IgnorePause(bool ignore) {
    if (!Refused("Ignore Pause")) ignore_pause = ignore;
    return *this;
}

AudioHandler& AudioHandler::Intervals(std::vector<float> pauses) {
    if (!Refused("Intervals")) intervals = std::move(pauses);
    return *this;
}

AudioHandler& AudioHandler::AddIntervals(const std::vector<float>& pauses) {
    if (pauses.empty() || Refused("Intervals")) return *this;
    // With no pauses set yet the whole list is taken; otherwise entries are summed pairwise and
    // the list keeps its length, so {1, 2} plus {0.5, 0.5, 3} gives {1.5, 2.5}.
    if (intervals.empty()) {
        intervals = pauses;
        return *this;
    }
    for (std::size_t i = 0; i < intervals.size() && i < pauses.size(); ++i) intervals[i] += pauses[i];
    return *this;
}

AudioHandler& AudioHandler::AllowDuplicate(bool allow) {
    if (!Refused("AllowDuplicate")) duplicates_allowed = allow;
    return *this;
}

AudioHandler& AudioHandler::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (isSoundStarted())
        playingSound.MixerGroup(std::move(group));
    else
        mixer_group = std::move(group);
    return *this;
}

AudioHandler& AudioHandler::StartTime(float seconds) {
    if (!Refused("StartTime")) start_time = seconds;
    return *this;
}

AudioHandler& AudioHandler::DisableManagedStopCall() {
    managed_call_stop = false;
    return *this;
}

AudioHandler& AudioHandler::DisableWarning() {
    start_call_stack.clear();
    return *this;
}

// The stream must still be playing, so once the sound has ended the setters store again and
// Playing starts a new one.
bool AudioHandler::isSoundStarted() const { return playingSound.attached() && playingSound.stream()->playing; }

PlayingSound AudioHandler::Playing() {
    if (!isSoundStarted()) StartOn(nullptr);
    return playingSound;
}

AudioHandler::operator float() {
    if (isSoundStarted()) return playingSound.TimeLeft();
    PlayingSound started = StartOn(nullptr);
    return started.attached() ? started.stream()->GetLength() : 0.1f;
}

PlayingSound AudioHandler::StartPhrase(Handler<void(bool)> action) {
    // A sound that already runs keeps its group, because Group would be refused with an error
    // line.
    if (!isSoundStarted()) Group(StreamGroup::VOICE);
    AudioStreamContainer* group = AudioControllerBase::GetGroup(stream_group_id);
    if (!group || group->IsMuted()) return {};
    if (action) {
        // The action hears true before the start, and its false is registered first too, so it
        // travels with the request into the stream.
        action(true);
        OnComplete(Action([action] { action(false); }));
    }
    return Playing();
}

float AudioHandler::CalculateFullLength() const {
    if (audio_clips.empty()) return 0.1f;
    float total = 0.1f;
    float pending = 0.0f;
    const float divisor = PitchDivisor(pitch);
    for (std::size_t i = 0; i < audio_clips.size(); ++i) {
        // The pause before a null clip is carried to the next real one. With a pitch divisor of 1,
        // clips of 2 and 3 and intervals {0.5, 1} give 0.1 + 2.5 + 4 = 6.6, plus one frame time
        // per clip.
        if (i < intervals.size()) pending += intervals[i];
        if (!audio_clips[i]) continue;
        total += engine::Time::deltaTime() + pending + audio_clips[i]->length() / divisor;
        pending = 0.0f;
    }
    // What is still pending here belongs to null clips at the end of the list.
    return total + pending;
}

namespace {
// The request's own actions, queued for the next frame: completion first, then stop.
void QueueActions(const std::vector<Action>& complete, const std::vector<Action>& stop) {
    for (const Action& a : complete)
        if (a) NextFrameCall::Add(a);
    for (const Action& a : stop)
        if (a) NextFrameCall::Add(a);
}
}  // namespace

PlayingSound AudioHandler::StartOn(engine::AudioSource* source) {
    start_call_stack.clear();
    if (audio_clips.empty()) {
        QueueActions(complete_action, stop_action);
        return PlayingSound::Empty;
    }
    if (!AudioControllerBase::IsValidPlay()) {
        if (!stop_action.empty()) {
            // The list is copied because the call runs a second later, when this request may be
            // gone. Completion actions are not called on this path, as nothing was played.
            std::vector<Action> stops = stop_action;
            DelayedCallHandler::Invoke(this, Action([stops] {
                                           for (const Action& a : stops)
                                               if (a) a();
                                       }),
                                       1.0f);
        }
        return PlayingSound::Empty;
    }
    AudioStreamContainer* group = AudioControllerBase::GetGroup(stream_group_id);
    if (!group) {
        // Refused like a request with nothing to play, so its listeners still hear that it ended.
        QueueActions(complete_action, stop_action);
        return PlayingSound::Empty;
    }
    // Only the first clip's name decides whether the request is a duplicate; a null first clip
    // skips the check.
    const auto& first = audio_clips.front();
    if (!duplicates_allowed && first) {
        PlayingSound running = group->GetPlaying(first->name());
        if (running.attached()) {
            // The request joins the running sound instead of starting: its listeners are added and
            // its volume, pitch, mixer group and looping replace the current ones.
            for (const Action& a : complete_action) running.OnComplete(a);
            for (const Action& a : stop_action) running.OnStop(a);
            running.Volume(volume).Pitch(pitch).MixerGroup(mixer_group);
            if (running.IsSequence())
                running.Loops(repeats);
            else
                running.Loop(loop);
            playingSound = running;
            return running;
        }
    }
    // The group is told before a stream is picked, so whatever it does to make room happens ahead
    // of GetEmpty.
    group->OnPrepareNewSound();
    std::shared_ptr<AudioStream> stream = source ? AudioStream::Create(source, group) : group->GetEmpty();
    // One clip without pauses counts as single even when endless: Loop(true) stores -1 in repeats,
    // which passes, while Loops(3) makes it a sequence.
    const bool single = audio_clips.size() <= 1 && repeats <= 1 && intervals.empty();
    PlayingSound started = stream->Play(*this, single);
    playingSound = started;
    // Cleared so that starting this request again does not register the same completion actions a
    // second time.
    complete_action.clear();
    return started;
}

}  // namespace KIV::Audio
