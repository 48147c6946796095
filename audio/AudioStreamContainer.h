#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AEvent.h"
#include "core/Handler.h"
#include "core/SafeEvent.h"
#include "core/SettingsTypes.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/tasks/Routine.h"

namespace KIV::Audio {

class AudioStream;
class PlayingSound;

// A clip name (null for none) and a counter that other players may raise.
using CounterCallback = Handler<void(const std::string* snd_name, int& counter)>;

// One audio group: a pool of streams on a holder object kept across scene loads, a saved volume and
// mute state, an optional solo rule and timed volume fades.
class AudioStreamContainer {
  public:
    static constexpr const char* settings_volume_pref = "kivgroupvolume";
    static constexpr const char* settings_muted_pref = "kivgroupmuted";

    AudioStreamContainer(const AudioGroupSettings& settings, std::string name);
    ~AudioStreamContainer();
    AudioStreamContainer(const AudioStreamContainer&) = delete;
    AudioStreamContainer& operator=(const AudioStreamContainer&) = delete;

    std::string stream_type_name;
    AudioGroupSettings group_settings;
    engine::Ref<engine::GameObject> src_parent;
    std::vector<std::shared_ptr<AudioStream>> elements;

    const std::string& name() const { return stream_type_name; }

    // --- Volume
    float Volume() const { return volume; }
    void Volume(float v) { SetVolume(v, false); }
    void SetVolume(float volume, bool save_prefs = false);
    // Fades in steps of 0.2 s of real time; a duration of 0 or less is the immediate form.
    void SetVolume(float volume, float duration, bool save_prefs = false);
    float VolumeMultiplierForStreams() const { return volume * group_settings.volume_multiplier; }

    // --- Mute, solo, time scale
    void Mute(bool param, bool save_prefs = false);
    bool IsMuted() const { return mute; }
    bool IsMusicLike() const { return group_settings.isMusicLike; }
    bool Solo() const { return solo_playing; }
    void SetSolo(bool solo) { solo_playing = solo; }
    bool HandleTimeScale() const { return handle_time_scale; }
    void SetHandleTimeScale(bool handle);

    // --- Stopping
    int StopSound(std::string_view snd_name, float fade_duration = 0.0f);
    void StopSounds(float fade_duration = 0.0f);
    [[deprecated("Use StopSounds() instead")]] void Release() { StopSounds(0.0f); }

    // --- Queries
    bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence = false);
    bool IsSoundPlayingAny();
    // The first stream playing that clip anywhere in its sequence, or none.
    PlayingSound GetPlaying(std::string_view snd_name);
    std::vector<PlayingSound> GetAllPlaying();

    // --- Pool
    std::shared_ptr<AudioStream> GetEmpty();
    void BindStream(std::shared_ptr<AudioStream> stream);
    void UnbindStream(const AudioStream* stream);
    // The solo rule, before every new sound of the group.
    void OnPrepareNewSound();

    // --- Events
    Extensions::AEvent<const std::string*, int&> OnSoundPlayingRequest;
    Extensions::AEvent<const std::string*, int&> OnStopSound;
    Extensions::AEvent<float> OnGroupVolumeChanged;
    SafeEvent<void(bool)> groupMuted;
    SafeEvent<void(bool)>& OnGroupMuted() { return groupMuted; }

    // The running group fade, if any.
    const engine::TaskHandle& fadeVolumeAction() const { return fadeVolumeAction_; }

    // Drops the streams' link back to this group (the front is being reset).
    void Detach();

  private:
    engine::Routine FadeGropupVolume(float target, float duration);
    void ApplyVolume(float v);
    void RaiseVolumeChanged(float effective);
    void RaiseCounter(Extensions::AEvent<const std::string*, int&>& e, const std::string* name, int& count);
    // The streams as they are now, for walks that may change the list.
    std::vector<std::shared_ptr<AudioStream>> Snapshot() const { return elements; }

    float volume = 1.0f;
    bool handle_time_scale = false;
    bool mute = false;
    bool solo_playing = false;
    engine::TaskHandle fadeVolumeAction_;
};

}  // namespace KIV::Audio
