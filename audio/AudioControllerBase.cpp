/*
 * Holds the process-wide audio state, meaning the list of groups and the gate that scene changes
 * close, and turns clips or names into play requests. The state starts lazily: EnsureStarted reads
 * the saved master volume, builds the groups from the settings and subscribes to scene loading,
 * and Reset takes all of that down again. Group-wide calls loop over GetGroups, while master
 * volume and pause go straight to the engine's listener. Play validates its input and returns a
 * request, an empty one on failure, which the caller then configures and starts.
 */
#include "audio/AudioControllerBase.h"

#include <charconv>
#include <memory>

#include "audio/AudioStream.h"
#include "core/AdsInterop.h"
#include "core/AudioCoreBridge.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "core/LocalizationManager.h"
#include "core/SceneLoaderBase.h"
#include "engine/audio/AudioListener.h"
#include "engine/object/Engine.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV::Audio {

namespace {
// The single shared state. Its defaults must match what Reset restores, so a new field needs a
// line there too.
struct FrontState {
    bool started = false;
    // False while a scene change is in its first half; read through IsValidPlay, which can also
    // reopen it.
    bool valid_play = true;
    // Also records whether the scene handlers are subscribed once started, so it may only change
    // together with HearTransitions.
    bool releaseOnChangeScene = true;
    // A group's position here is its public index. The containers are held by pointer, so their
    // addresses survive growth of the vector.
    std::vector<std::unique_ptr<AudioStreamContainer>> groups;
};
// A function-local static is built on first use, which avoids depending on the initialization
// order of other files.
FrontState& front() {
    static FrontState s;
    return s;
}

using SceneManagement::SceneLoaderBase;

// Builds the handlers anew on each call, so removal relies on a wrapper matching an earlier one
// made from the same function.
void HearTransitions(bool attach) {
    const Action obscured(&AudioControllerBase::OnSceneTransitionStart);
    const Handler<void(float)> progress(&AudioControllerBase::OnSceneLoadProgressChange);
    if (attach) {
        SceneLoaderBase::OnScreenObscured += obscured;
        SceneLoaderBase::OnLoadProgressChange.Subscribe(progress);
    } else {
        SceneLoaderBase::OnScreenObscured -= obscured;
        SceneLoaderBase::OnLoadProgressChange.Unsubscribe(progress);
    }
}

// The rest of a pause token as a decimal number; nothing when it does not read as one.
float PauseSeconds(std::string_view token) {
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is removed by hand.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    float value = 0.0f;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token has to be consumed: "1.5" gives 1.5, but "1.5s" and "1,5" stop early and
    // count as no pause.
    if (ec != std::errc() || end != token.data() + token.size()) return 0.0f;
    return value;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += names[i];
    }
    return out;
}
}  // namespace

std::string AudioControllerBase::GetDefaultNameGroup(int index) {
    switch (index) {
        case AudioGroupSettings::FX: return "FX";
        case AudioGroupSettings::VOICE: return "VOICE";
        case AudioGroupSettings::MUSIC: return "MUSIC";
        default: return "Id " + std::to_string(index);
    }
}

void AudioControllerBase::EnsureStarted() {
    FrontState& f = front();
    if (f.started) return;
    // Set before the work below, so that a call coming back into this class during startup returns
    // at once instead of starting twice.
    f.started = true;
    f.valid_play = true;
    // Full volume when nothing has been saved yet.
    const float volume = engine::PlayerPrefs::GetFloat(main_volume_settings_pref, 1.0f);
    engine::AudioListener::SetVolume(volume);
    engine::AudioListener::SetPause(false);
    // Ads are muted below one percent, not only at exactly zero, and SetVolume uses the same
    // limit.
    ADS::Core::AdsInterop::SetMuteSounds(volume < 0.01f);
    const auto& settings = KIVSettings::settings().audio_groups;
    // Creates the groups in settings order, which is what makes an index or a StreamGroup value
    // find the right one.
    for (std::size_t i = 0; i < settings.size(); ++i)
        f.groups.push_back(
            std::make_unique<AudioStreamContainer>(settings[i], GetDefaultNameGroup(static_cast<int>(i))));
    if (f.releaseOnChangeScene) HearTransitions(true);
    AudioCoreBridge::SetHandleTimeScaleSetter(&AudioControllerBase::SetHandleTimeScaleForAll);
}

void AudioControllerBase::Reset() {
    FrontState& f = front();
    // The handlers are attached only by a start with the flag on, or by ReleaseOnChangeScene, so
    // they are removed under the same condition.
    if (f.started && f.releaseOnChangeScene) HearTransitions(false);
    // Each group is detached before the list is cleared, because clearing destroys the containers.
    // Pointers handed out earlier by GetGroup are dangling from then on.
    for (auto& g : f.groups) g->Detach();
    f.groups.clear();
    f.started = false;
    f.valid_play = true;
    f.releaseOnChangeScene = true;
    // Takes back the pointer that EnsureStarted gave the bridge.
    AudioCoreBridge::SetHandleTimeScaleSetter(nullptr);
}

ENGINE_RESET_HOOK(KivAudioController, &AudioControllerBase::Reset);

void AudioControllerBase::SetHandleTimeScaleForAll(bool handle) {
    for (AudioStreamContainer* g : GetGroups()) g->SetHandleTimeScale(handle);
}

// --- Master

void AudioControllerBase::SetVolume(float volume, bool save_prefs) {
    // Has to come first: a later first start would load the saved volume and overwrite the one set
    // here.
    EnsureStarted();
    engine::AudioListener::SetVolume(volume);
    // A temporary change stops here and leaves both the stored value and the ads' mute as they
    // were.
    if (!save_prefs) return;
    engine::PlayerPrefs::SetFloat(main_volume_settings_pref, volume);
    ADS::Core::AdsInterop::SetMuteSounds(volume < 0.01f);
}

float AudioControllerBase::GetVolume() {
    EnsureStarted();
    return engine::AudioListener::volume();
}

// Unmuting goes to full volume, not to the level before the mute; a saved mute also replaces the
// stored level with 0.
void AudioControllerBase::Mute(bool main_mute, bool save_prefs) { SetVolume(main_mute ? 0.0f : 1.0f, save_prefs); }

// Exact comparison, so a volume of 0.005 is not muted here although a saved one already mutes the
// ads.
bool AudioControllerBase::IsMuted() { return GetVolume() == 0.0f; }

void AudioControllerBase::Pause(bool pause) {
    EnsureStarted();
    engine::AudioListener::SetPause(pause);
}

bool AudioControllerBase::IsPaused() {
    EnsureStarted();
    return engine::AudioListener::pause();
}

// True when the master volume is not zero and at least one group is unmuted; with no groups the
// answer is false.
bool AudioControllerBase::IsEnabledSounds() {
    if (GetVolume() == 0.0f) return false;
    for (AudioStreamContainer* g : GetGroups())
        if (!g->IsMuted()) return true;
    return false;
}

// --- Groups

AudioStreamContainer* AudioControllerBase::GetGroup(int index) {
    EnsureStarted();
    auto& groups = front().groups;
    if (index < 0 || index >= static_cast<int>(groups.size())) {
        Error(KIVDebug::Audio, "There is no audio group with index " + std::to_string(index) + " (" +
                                   std::to_string(groups.size()) + " groups)");
        return nullptr;
    }
    return groups[static_cast<std::size_t>(index)].get();
}

// Returns a new list of pointers on each call. The groups still belong to the shared state.
std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups() {
    EnsureStarted();
    std::vector<AudioStreamContainer*> out;
    for (auto& g : front().groups) out.push_back(g.get());
    return out;
}

std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups(bool music_like) {
    std::vector<AudioStreamContainer*> out;
    for (AudioStreamContainer* g : GetGroups())
        if (g->IsMusicLike() == music_like) out.push_back(g);
    return out;
}

void AudioControllerBase::SetSoundsVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups(false)) g->SetVolume(volume, save_prefs);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups(true)) g->SetVolume(volume, save_prefs);
}

void AudioControllerBase::MuteAllStreams(bool mute, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups()) g->Mute(mute, save_prefs);
}

void AudioControllerBase::EnableSounds(bool enable, bool save_prefs) {
    for (AudioStreamContainer* g : GetGroups()) g->Mute(!enable, save_prefs);
}

// --- Stopping and queries

int AudioControllerBase::StopSound(std::string_view snd_name, float fade_duration) {
    int total = 0;
    for (AudioStreamContainer* g : GetGroups()) total += g->StopSound(snd_name, fade_duration);
    return total;
}

// With leave_music the music-like groups keep playing; otherwise all groups are stopped, without a
// fade.
void AudioControllerBase::Release(bool leave_music) {
    for (AudioStreamContainer* g : GetGroups())
        if (!leave_music || !g->IsMusicLike()) g->StopSounds(0.0f);
}

bool AudioControllerBase::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    for (AudioStreamContainer* g : GetGroups())
        if (g->IsSoundPlaying(snd_name, searchInWholeSequence)) return true;
    return false;
}

std::shared_ptr<engine::AudioClip> AudioControllerBase::GetSound(std::string_view snd_name) {
    EnsureStarted();
    return LocalizationManager::GetSound(snd_name);
}

// --- Transitions

bool AudioControllerBase::IsValidPlay() {
    EnsureStarted();
    FrontState& f = front();
    // Reopens the gate when no level is loading, so a load that ended without reporting progress
    // above one half cannot block sounds for good.
    if (!f.valid_play && !SceneLoaderBase::IsLoadingLevel()) f.valid_play = true;
    return f.valid_play;
}

void AudioControllerBase::ReleaseOnChangeScene(bool enabled) {
    EnsureStarted();
    FrontState& f = front();
    // Detaching first keeps a repeated enable from subscribing twice. EnsureStarted above has
    // already attached the handlers if this is the first call.
    if (f.releaseOnChangeScene) HearTransitions(false);
    f.releaseOnChangeScene = enabled;
    if (enabled) HearTransitions(true);
}

void AudioControllerBase::OnSceneTransitionStart() {
    // Music-like groups are left alone, so music carries on across the scene change. This call
    // also makes sure startup has run before the gate is closed, since startup would open it
    // again.
    for (AudioStreamContainer* g : GetGroups(false)) g->StopSounds(0.0f);
    front().valid_play = false;
}

void AudioControllerBase::OnSceneLoadProgressChange(float p) {
    EnsureStarted();
    // The gate opens only past the halfway point: 0.5 keeps it closed and 0.51 opens it. A later
    // report at or below one half closes it again.
    front().valid_play = p > 0.5f;
}

// --- Play requests

AudioHandler AudioControllerBase::Play(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    EnsureStarted();
    if (clips.empty()) {
        Error(KIVDebug::Audio, "ArgumentNull - AudioClips can not be empty!");
        return {};
    }
    // Only the first clip is checked; later entries are passed on as they are.
    if (!clips.front()) {
        Error(KIVDebug::Audio, "You're trying to play a NULL AudioClip! Check it.");
        return {};
    }
    return AudioHandler(clips);
}

AudioHandler AudioControllerBase::Play(const std::vector<std::string>& names) {
    EnsureStarted();
    if (names.empty()) {
        Error(KIVDebug::Audio, "ArgumentNull - Audio clip names can not be empty!");
        return {};
    }
    // A single name takes the short way and is looked up as a sound without PAUSE parsing. If it
    // is not found, the result is an empty request.
    if (names.size() == 1) {
        auto clip = GetSound(names.front());
        return clip ? AudioHandler({clip}) : AudioHandler();
    }
    // Splits the entries into clips and the waits before them. With "a", a PAUSE of 1, a PAUSE of
    // 0.5, "b" and a PAUSE of 2, the clips are a and b and the pauses {0, 1.5, 2}.
    AudioHandler::ClipList clips;
    std::vector<float> pauses;
    float pending = 0.0f;
    const std::string_view token(PAUSE);
    for (const std::string& entry : names) {
        if (std::string_view(entry).starts_with(token)) {
            // Adds up, so consecutive pause entries merge into one wait. An unreadable number adds
            // 0.
            pending += PauseSeconds(std::string_view(entry).substr(token.size()));
            continue;
        }
        auto clip = GetSound(entry);
        // A missing sound is skipped without clearing the pending time, so its wait moves to the
        // next clip that is found.
        if (!clip) continue;
        // Pushed together with the clip, even when it is 0, so that both lists keep the same
        // index.
        pauses.push_back(pending);
        clips.push_back(std::move(clip));
        pending = 0.0f;
    }
    if (clips.empty()) {
        Error(KIVDebug::Audio, "No sound was found for a queue! Sound Names: " + JoinNames(names));
        return {};
    }
    // A pause after the last clip becomes one extra entry, making the list one longer than the
    // clips.
    if (pending > 0.0f) pauses.push_back(pending);
    AudioHandler request(std::move(clips));
    request.Intervals(std::move(pauses));
    return request;
}

AudioHandler AudioControllerBase::PlayRandom(const std::vector<std::string>& names) {
    // Leaves the empty case to Play, which logs it, and keeps the random index from being drawn
    // over an empty range.
    if (names.empty()) return Play(names);
    return Play(std::vector<std::string>{names[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(names.size())))]});
}

AudioHandler AudioControllerBase::PlayRandom(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (clips.empty()) return Play(clips);
    return Play(std::vector<std::shared_ptr<engine::AudioClip>>{
        clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]});
}

// Shared path for music and voice. Duplicates are turned off before the start, and a null clip,
// for example from a name that was not found, is logged by Play.
PlayingSound AudioControllerBase::PlayInGroup(std::shared_ptr<engine::AudioClip> clip, int group, float volume,
                                              bool loop) {
    return Play(std::vector<std::shared_ptr<engine::AudioClip>>{std::move(clip)})
        .Group(group)
        .Volume(volume)
        .AllowDuplicate(false)
        .Loop(loop)
        .Start();
}

PlayingSound AudioControllerBase::PlayMusic(std::string_view name, float volume, bool loop) {
    return PlayInGroup(GetSound(name), AudioGroupSettings::MUSIC, volume, loop);
}

PlayingSound AudioControllerBase::PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume, bool loop) {
    return PlayInGroup(std::move(clip), AudioGroupSettings::MUSIC, volume, loop);
}

PlayingSound AudioControllerBase::PlayVoice(std::string_view snd_name, float volume_override, bool loop) {
    return PlayInGroup(GetSound(snd_name), AudioGroupSettings::VOICE, volume_override, loop);
}

}  // namespace KIV::Audio
