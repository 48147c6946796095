#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/tween/Tween.h"

namespace KIV {

// The game's own player for music, speech and the current scene's sound effects. It drives engine
// sources directly (not through the audio groups) and reads its volumes and on/off state from the
// game's sound settings. Music and speech live on the player's object, kept across scene loads; the
// effects live on a holder object of the current scene. Every volume change is a tween of the source
// in scaled game time, so fades, pauses, stops and the destroys of replaced sources die with the
// source and wait while the game is paused.
class AudioPlayer : public engine::Behaviour {
  public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static constexpr const char* music_object_name = "AudioPlayer_Music";
    static constexpr const char* sounds_object_name = "AudioPlayer_Sounds";

    // The single player, made on first use (never before a world exists).
    static AudioPlayer* Instance();
    static bool Exists() { return static_cast<bool>(instance_); }

    // --- Music
    float PlayMusic(const Clip& clip, float delayFade = 0.0f, float volume = 0.1f);
    float PlayMusic(std::string_view name, float delayFade = 0.0f, float volume = 0.1f);
    void StopMusic(float delayFade = 0.0f);
    void PauseMusic(float delayFade = 0.0f);
    void UnPauseMusic(float delayFade = 0.0f);
    float PlayOrUnPauseMusic(const Clip& clip, float delayFade = 0.0f);
    float PlayOrUnPauseMusic(std::string_view name, float delayFade = 0.0f);
    float PlayMusicIfNotPlaying(const Clip& clip, float delayFade = 0.0f);
    float PlayMusicIfNotPlaying(std::string_view name, float delayFade = 0.0f);
    bool IsMusicClip(const Clip& clip) const;
    bool IsMusicClip(std::string_view name) const;
    bool IsMusicPlaying() const;
    bool IsMusicPlaying(const Clip& clip) const;
    bool IsMusicPlaying(std::string_view name) const;
    bool IsMusicPaused() const { return _isMusicPaused; }
    bool IsMusicPaused(const Clip& clip) const { return _isMusicPaused && IsMusicClip(clip); }
    bool IsMusicPaused(std::string_view name) const { return _isMusicPaused && IsMusicClip(name); }
    Clip GetMusicClip() const;
    float GetMusicSourceVolume() const;

    // --- Speech
    float PlaySpeech(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float PlaySpeech(std::string_view name, float delayFade = 0.0f, bool loop = false);
    void StopSpeech(float delayFade = 0.0f);
    void PauseSpeech(float delayFade = 0.0f);
    void UnPauseSpeech(float delayFade = 0.0f, bool loop = false);
    float PlayOrUnPauseSpeech(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float PlayOrUnPauseSpeech(std::string_view name, float delayFade = 0.0f, bool loop = false);
    float PlaySpeechIfNotPlaying(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float PlaySpeechIfNotPlaying(std::string_view name, float delayFade = 0.0f, bool loop = false);
    bool IsSpeechClip(const Clip& clip) const;
    bool IsSpeechClip(std::string_view name) const;
    bool IsSpeechPlaying() const;
    bool IsSpeechPlaying(const Clip& clip) const;
    bool IsSpeechPlaying(std::string_view name) const;
    bool IsSpeechPaused() const { return _isSpeechPaused; }
    bool IsSpeechPaused(const Clip& clip) const { return _isSpeechPaused && IsSpeechClip(clip); }
    bool IsSpeechPaused(std::string_view name) const { return _isSpeechPaused && IsSpeechClip(name); }
    Clip GetSpeechClip() const;
    float GetSpeechSourceVolume() const;

    // --- Effects (name forms match the source's clip name exactly; play forms look the clip up)
    float Play(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float Play(std::string_view name, float delayFade = 0.0f, bool loop = false);
    float PlayOrUnPause(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float PlayOrUnPause(std::string_view name, float delayFade = 0.0f, bool loop = false);
    float PlayIfNotPlaying(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    float PlayIfNotPlaying(std::string_view name, float delayFade = 0.0f, bool loop = false);
    void Pause(float delayFade = 0.0f);
    bool Pause(const Clip& clip, float delayFade = 0.0f);
    bool Pause(std::string_view name, float delayFade = 0.0f);
    // The loop argument has no effect.
    void UnPause(float delayFade = 0.0f, bool loop = false);
    bool UnPause(const Clip& clip, float delayFade = 0.0f, bool loop = false);
    bool UnPause(std::string_view name, float delayFade = 0.0f, bool loop = false);
    void Stop(float delayFade = 0.0f);
    bool Stop(const Clip& clip, float delayFade = 0.0f);
    bool Stop(std::string_view name, float delayFade = 0.0f);
    void SetVolume(float volume, float delayFade = 0.0f);
    engine::Tween SetVolume(const Clip& clip, float volume, float delayFade = 0.0f);
    engine::Tween SetVolume(std::string_view name, float volume, float delayFade = 0.0f);
    bool IsSoundPlaying() const;
    bool IsSoundPlaying(const Clip& clip) const;
    bool IsSoundPlaying(std::string_view name) const;
    bool IsSoundPaused(const Clip& clip) const;
    bool IsSoundPaused(std::string_view name) const;
    float GetSourceVolume(const Clip& clip) const;
    float GetSourceVolume(std::string_view name) const;

    // Mutes or unmutes every source of the player, music included.
    void SetMuteSound(bool isMute);

    // Clips by name through the localization manager (language clips first).
    static Clip GetLangClip(std::string_view name);
    static Clip GetClip(std::string_view name);

    // The volume-setting rule: at once for a fade of 0, then the source's running tweens are killed
    // with completion, then a new volume tween (also of length 0) is started and returned.
    static engine::Tween SetVolumeSource(engine::AudioSource* source, float volume, float delayFade);
    // Mute, loop, clip, play and the volume rule; the clip's length, or 0 for a missing clip.
    static float PlaySource(const Clip& clip, engine::AudioSource* source, float delayFade, float volume,
                            bool loop);

    // The effect sources of the current scene (for tests and tools).
    const std::vector<engine::Ref<engine::AudioSource>>& effectSources() const { return _audioSourcesList; }
    engine::AudioSource* musicSource() const { return _musicSource.get(); }
    engine::AudioSource* speechSource() const { return _mainSpeech.get(); }
    engine::GameObject* effectsHolder() const { return _audioContainerGO.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::vector<engine::Ref<engine::AudioSource>> _audioSourcesList;
    std::vector<engine::Ref<engine::AudioSource>> _pausedSourcesList;
    bool _isMusicPaused = false;
    bool _isSpeechPaused = false;
    engine::Ref<engine::GameObject> _audioContainerGO;
    engine::Ref<engine::GameObject> _musicContainerGO;
    engine::Ref<engine::AudioSource> _mainSpeech;
    engine::Ref<engine::AudioSource> _musicSource;

    static inline engine::Ref<AudioPlayer> instance_;

    void OnLevelLoaded();
    engine::GameObject* EffectsHolder();
    engine::AudioSource* AddOwnSource(bool loop, float volume);
    // Fades the old source of a slot out, destroys it after the fade and puts a silent new one in.
    engine::AudioSource* ReplaceSource(engine::Ref<engine::AudioSource>& slot, float delayFade, bool loop);
    engine::AudioSource* FirstSource(const Clip& clip) const;
    engine::AudioSource* FirstSource(std::string_view name) const;
    bool IsMarkedPaused(const engine::AudioSource* source) const;
    void PauseSource(engine::AudioSource* source, float delayFade);
    void ResumeSource(engine::AudioSource* source, float delayFade);
    void StopSource(engine::AudioSource* source, float delayFade);
    void Forget(const engine::AudioSource* source);

    int sceneLoadedHandler_ = -1;
    int speechStopHandler_ = -1;
    bool muteHooked_ = false;
};

}  // namespace KIV
