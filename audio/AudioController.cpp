/*
 * Turns StreamGroup values into the integer indices of the base class and folds the PlaySound
 * overloads into one chain of request calls. Group operations look the container up first and do
 * nothing, or return 0 or false, when there is none. A play call builds a request with the base's
 * Play, sets group, volume and loop on it, adds pauses where given, and then starts it, either
 * freely or on a source the caller owns. The Common queries at the end read the same groups.
 */
#include "audio/AudioController.h"

namespace KIV {

using Audio::AudioHandler;
using Audio::PlayingSound;

Audio::AudioStreamContainer* AudioController::GetGroup(StreamGroup group) {
    // The enum's numeric value is the position in the base's group list, so the enum and the
    // configured groups must keep the same order. An index outside the list is logged there and
    // comes back as null, hence the null checks in the callers below.
    return AudioControllerBase::GetGroup(static_cast<int>(group));
}

void AudioController::SetStreamsVolume(StreamGroup group, float volume) {
    if (auto* g = GetGroup(group)) g->Volume(volume);
}

// Reaches further than the StreamGroup overload: true changes each music-like group and false each
// of the rest. The false passed on means that nothing is saved.
void AudioController::SetStreamsVolume(float volume, bool is_music) {
    if (is_music)
        SetMusicVolume(volume, false);
    else
        SetSoundsVolume(volume, false);
}

void AudioController::MuteStreams(StreamGroup group, bool param, bool save_settings) {
    if (auto* g = GetGroup(group)) g->Mute(param, save_settings);
}

// The flag is inverted because the group stores a mute: enabling passes false. The last argument
// saves the choice.
void AudioController::EnableMusic(bool enable) { MuteStreams(StreamGroup::MUSIC, !enable, true); }

int AudioController::StopSound(std::string_view snd_name, StreamGroup group) {
    auto* g = GetGroup(group);
    // The 0.0f is the fade duration, so the sound is cut without a fade.
    return g ? g->StopSound(snd_name, 0.0f) : 0;
}

void AudioController::Release(StreamGroup group) {
    if (auto* g = GetGroup(group)) g->StopSounds(0.0f);
}

float AudioController::GetGroupVolume(StreamGroup group) {
    auto* g = GetGroup(group);
    return g ? g->Volume() : 0.0f;
}

bool AudioController::IsSoundPlaying(std::string_view snd_name, StreamGroup group) {
    auto* g = GetGroup(group);
    // The false is searchInWholeSequence, which callers can set through the base overload that
    // searches all groups.
    return g && g->IsSoundPlaying(snd_name, false);
}

namespace {

// Changes the caller's request in place and returns the same object, so the caller can either go
// on chaining or ignore the result and keep using its own variable.
AudioHandler& Chain(AudioHandler& request, StreamGroup group, float volume, bool loop) {
    return request.Group(group).Volume(volume).Loop(loop);
}

// Three names with an interval of 0.5 give {0.5, 0.5, 0.5}.
std::vector<float> PausePerName(std::size_t count, float interval) { return std::vector<float>(count, interval); }

// Last stage of the overloads that play on a given source. Pitch and callback are put on the
// request before StartOn, and the result is the started sound's remaining time.
float OnSource(AudioHandler& request, engine::AudioSource* source, float pitch, Action on_complete) {
    request.Pitch(pitch);
    // An empty action is not registered at all.
    if (on_complete) request.OnComplete(std::move(on_complete));
    return request.StartOn(source).TimeLeft();
}

}  // namespace

PlayingSound AudioController::PlaySound(const Clip& clip, StreamGroup group, float volume_override, bool loop) {
    // Wrapping the clip in a list lets it share the base's checks: a null clip is logged there and
    // yields an empty request, on which the chain below still runs.
    AudioHandler request = Play(std::vector<Clip>{clip});
    return Chain(request, group, volume_override, loop).Start();
}

PlayingSound AudioController::PlaySound(std::string_view name, StreamGroup group, float volume_override, bool loop) {
    AudioHandler request = Play(std::vector<std::string>{std::string(name)});
    return Chain(request, group, volume_override, loop).Start();
}

PlayingSound AudioController::PlaySound(const std::vector<Clip>& clips, StreamGroup group,
                                        const std::vector<float>* intervals, float volume_override, bool loop) {
    AudioHandler request = Play(clips);
    Chain(request, group, volume_override, loop);
    // A null pointer means that no pauses are set, which differs from passing an empty list on.
    if (intervals) request.Intervals(*intervals);
    return request.Start();
}

PlayingSound AudioController::PlaySound(const std::vector<std::string>& names, StreamGroup group, float interval,
                                        float volume_override, bool loop) {
    AudioHandler request = Play(names);
    Chain(request, group, volume_override, loop);
    // Play(names) may already have put pauses from PAUSE entries on the request, so these go in
    // through AddIntervals instead of Intervals.
    if (interval > 0.0f) request.AddIntervals(PausePerName(names.size(), interval));
    return request.Start();
}

float AudioController::PlaySound(const Clip& clip, engine::AudioSource* source, StreamGroup group,
                                 float volume_override, bool loop, float pitch, Action on_complete) {
    AudioHandler request = Play(std::vector<Clip>{clip});
    Chain(request, group, volume_override, loop);
    return OnSource(request, source, pitch, std::move(on_complete));
}

float AudioController::PlaySound(std::string_view name, engine::AudioSource* source, StreamGroup group,
                                 float volume_override, bool loop, float pitch, Action on_complete) {
    AudioHandler request = Play(std::vector<std::string>{std::string(name)});
    Chain(request, group, volume_override, loop);
    return OnSource(request, source, pitch, std::move(on_complete));
}

float AudioController::PlaySound(const std::vector<Clip>& clips, engine::AudioSource* source, StreamGroup group,
                                 const std::vector<float>* intervals, float volume_override, bool loop, float pitch,
                                 Action on_complete) {
    AudioHandler request = Play(clips);
    Chain(request, group, volume_override, loop);
    if (intervals) request.Intervals(*intervals);
    return OnSource(request, source, pitch, std::move(on_complete));
}

float AudioController::PlaySound(const std::vector<std::string>& names, engine::AudioSource* source,
                                 StreamGroup group, float interval, float volume_override, bool loop, float pitch,
                                 Action on_complete) {
    AudioHandler request = Play(names);
    Chain(request, group, volume_override, loop);
    if (interval > 0.0f) request.AddIntervals(PausePerName(names.size(), interval));
    return OnSource(request, source, pitch, std::move(on_complete));
}

}  // namespace KIV

namespace KIV::Audio {

bool Common::IsMusicLikeGroup(StreamGroup group) {
    auto* g = AudioController::GetGroup(group);
    return g && g->IsMusicLike();
}

bool Common::IsGroupSettingsMuted(StreamGroup group) {
    // Only two mutes are consulted: a music-like group reads the one on MUSIC, and another group,
    // such as a VOICE group that is not music-like, reads the one on FX. The asked group's own
    // mute plays no part.
    auto* g = AudioController::GetGroup(IsMusicLikeGroup(group) ? StreamGroup::MUSIC : StreamGroup::FX);
    return g && g->IsMuted();
}

float Common::GetGroupVolume(StreamGroup group) { return AudioController::GetGroupVolume(group); }

bool Common::IsSoloGroup(StreamGroup group) {
    auto* g = AudioController::GetGroup(group);
    return g && g->Solo();
}

}  // namespace KIV::Audio
