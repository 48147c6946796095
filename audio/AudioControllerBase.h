#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioHandler.h"
#include "audio/AudioStreamContainer.h"
#include "audio/PlayingSound.h"

namespace engine {
class RectTransform;
}

namespace KIV::Audio {

// The static front of the audio library: builds the groups from the project settings on first use,
// owns the master (listener) volume and mute, stops the non-music groups when a transition covers the
// screen and refuses new sounds until the next scene is half loaded.
class AudioControllerBase {
  public:
    static constexpr const char* main_volume_settings_pref = "KIVMainVolume";
    static constexpr const char* PAUSE = "||";

    AudioControllerBase() = delete;

    // "FX", "VOICE", "MUSIC", otherwise "Id " and the index.
    static std::string GetDefaultNameGroup(int index);

    // --- Master
    static void SetVolume(float volume, bool save_prefs = false);
    static float GetVolume();
    static void Mute(bool main_mute, bool save_prefs = false);
    static bool IsMuted();
    static void Pause(bool pause);
    static bool IsPaused();
    static bool IsEnabledSounds();

    // --- Groups
    // The group at that index; null with an error line when there is none.
    static AudioStreamContainer* GetGroup(int index);
    static std::vector<AudioStreamContainer*> GetGroups();
    static std::vector<AudioStreamContainer*> GetGroups(bool music_like);
    static void SetSoundsVolume(float volume, bool save_prefs = false);
    static void SetMusicVolume(float volume, bool save_prefs = false);
    [[deprecated("Deprecated! Use Mute(bool) for disable all AudioSources in game OR mute each Groups!")]]
    static void MuteAllStreams(bool mute, bool save_prefs = false);
    [[deprecated("Deprecated! Use Mute(bool) for disable all AudioSources in game OR mute each Groups!")]]
    static void EnableSounds(bool enable, bool save_prefs = false);

    // --- Stopping
    static int StopSound(std::string_view snd_name) { return StopSound(snd_name, 0.0f); }
    static int StopSound(std::string_view snd_name, float fade_duration);
    static void Release(bool leave_music = false);
    static void ReleaseLeaveMusic() { Release(true); }

    // --- Queries
    static bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence = false);
    static std::shared_ptr<engine::AudioClip> GetSound(std::string_view snd_name);

    // --- Transitions
    static bool IsValidPlay();
    static void ReleaseOnChangeScene(bool enabled);
    // The transition handlers: the screen is covered; the load reported progress p.
    static void OnSceneTransitionStart();
    static void OnSceneLoadProgressChange(float p);

    // --- Play requests
    static AudioHandler Play(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
    static AudioHandler Play(const std::vector<std::string>& names);
    static AudioHandler PlayRandom(const std::vector<std::string>& names);
    static AudioHandler PlayRandom(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
    static PlayingSound PlayMusic(std::string_view name, float volume = 1.0f, bool loop = true);
    static PlayingSound PlayMusic(std::shared_ptr<engine::AudioClip> clip, float volume = 1.0f, bool loop = true);
    static PlayingSound PlayVoice(std::string_view snd_name, float volume_override = 1.0f, bool loop = false);

    // The hidden service menu's "Enable Music" row (a Utility extension, priority 0): on while the MUSIC
    // group is not muted; switching it mutes or unmutes that group without saving.
    static void AddMuteMusicToHiddenMenu(engine::RectTransform* parent);

    // Makes the front come up now (it also does on the first use of any member).
    static void EnsureStarted();
    // Forgets the groups and the state; the next use starts the front again.
    static void Reset();

  private:
    static PlayingSound PlayInGroup(std::shared_ptr<engine::AudioClip> clip, int group, float volume, bool loop);
    static void SetHandleTimeScaleForAll(bool handle);
};

}  // namespace KIV::Audio
