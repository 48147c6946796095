/*
 * Plays music and speech on one source each and effects on a new source per call, with volume
 * changes run as fades. PlaySource starts a clip and SetVolumeSource builds the fade; pausing,
 * stopping and removal hang on that fade's completion, so a new fade first completes whatever was
 * pending on the source. Music and speech change clips by swapping the source, while effects sit
 * on a per-scene holder and are tracked in a list, with a second list marking the paused ones.
 * Awake must run first, as it sets the instance and creates both fixed sources.
 */
#include "audio/AudioPlayer.h"

#include <algorithm>

#include "audio/AudioControllerBase.h"
#include "audio/GameSettings.h"
#include "audio/StreamGroup.h"
#include "core/LocalizationManager.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"

namespace KIV {

using engine::AudioSource;
using engine::Ref;
using engine::Tween;

namespace {

constexpr const char* kNoClip = "No clip received";

float SoundVolume() { return GameSettings::GetSoundsVol(); }
float MusicVolume() { return GameSettings::GetMusicVol(); }
bool SoundsEnabled() { return GameSettings::IsSoundsEnabled(); }

// Compares names, not objects, so two clips with the same name count as one; a source without a
// clip matches nothing.
bool SameName(const AudioSource* s, std::string_view name) { return s && s->clip() && s->clip()->name() == name; }

}  // namespace

// --- Creation

AudioPlayer* AudioPlayer::Instance() {
    // Awake of the added component fills instance_, which is why the result of AddComponent is not
    // used.
    if (!instance_) {
        engine::GameObject* go = engine::GameObject::Create(music_object_name);
        go->AddComponent<AudioPlayer>();
    }
    return instance_.get();
}

void AudioPlayer::Awake() {
    // A second player removes its whole object and returns before it registers handlers or creates
    // sources.
    if (instance_ && instance_.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
    // Called by hand because the current scene may have been loaded already, and effects need a
    // holder before the next load event.
    OnLevelLoaded();
    sceneLoadedHandler_ = engine::SceneManager::sceneLoaded().Add(
        [self = Ref<AudioPlayer>(this)](engine::Scene, engine::LoadSceneMode) {
            // The handler holds a Ref instead of a bare pointer, so a load event that arrives
            // after the player's destruction does nothing.
            if (self) self->OnLevelLoaded();
        });
    gameObject()->SetName(music_object_name);
    _musicContainerGO = gameObject();
    _musicSource = AddOwnSource(true, MusicVolume());
    _mainSpeech = AddOwnSource(false, SoundVolume());
    speechStopHandler_ = engine::SceneManager::sceneLoaded().Add(
        [self = Ref<AudioPlayer>(this)](engine::Scene, engine::LoadSceneMode) {
            if (self) self->StopSpeech(0.0f);
        });
}

void AudioPlayer::OnDestroy() {
    // A negative id means no handler was registered, as with a duplicate that Awake turned away.
    if (sceneLoadedHandler_ >= 0) engine::SceneManager::sceneLoaded().Remove(sceneLoadedHandler_);
    if (speechStopHandler_ >= 0) engine::SceneManager::sceneLoaded().Remove(speechStopHandler_);
    sceneLoadedHandler_ = speechStopHandler_ = -1;
    // Only the player in charge clears the instance; a duplicate being destroyed must not take it
    // from the real one.
    if (instance_.get() == this) instance_.reset();
}

void AudioPlayer::OnEnable() {
    // A duplicate on its way out must not listen to the group's mute.
    if (instance_.get() != this) return;
    if (auto* fx = Audio::AudioControllerBase::GetGroup(static_cast<int>(StreamGroup::FX))) {
        fx->OnGroupMuted() += Handler<void(bool)>(this, &AudioPlayer::SetMuteSound);
        muteHooked_ = true;
    }
}

void AudioPlayer::OnDisable() {
    // Removes the handler only if OnEnable really added it, which needs both the instance check
    // and an existing FX group.
    if (!muteHooked_) return;
    muteHooked_ = false;
    if (auto* fx = Audio::AudioControllerBase::GetGroup(static_cast<int>(StreamGroup::FX)))
        fx->OnGroupMuted() -= Handler<void(bool)>(this, &AudioPlayer::SetMuteSound);
}

void AudioPlayer::OnLevelLoaded() {
    _audioContainerGO = engine::GameObject::Create(sounds_object_name);
    // The listed sources belonged to the previous holder, so the lists start empty along with the
    // new one.
    _audioSourcesList = {};
    _pausedSourcesList = {};
}

// The holder dies with its scene; an additive scene that took it along must not leave Play without one.
engine::GameObject* AudioPlayer::EffectsHolder() {
    if (!_audioContainerGO) OnLevelLoaded();
    return _audioContainerGO.get();
}

AudioSource* AudioPlayer::AddOwnSource(bool loop, float volume) {
    auto* s = gameObject()->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetLoop(loop);
    s->SetVolume(volume);
    return s;
}

// --- The two rules

Tween AudioPlayer::SetVolumeSource(AudioSource* source, float volume, float delayFade) {
    // The one place where volumes are faded. It returns the tween so that callers can attach the
    // pause, stop or removal that has to wait for silence; a null source gives an empty tween and
    // an error line.
    if (!source) {
        engine::Log::Error(kNoClip);
        return Tween();
    }
    // Without a fade the volume is set at once; the tween below is still created, because callers
    // attach their completion to it.
    if (delayFade == 0.0f) source->SetVolume(volume);
    // A pending pause, stop or removal of the source runs now.
    engine::Tweens::Kill(static_cast<const engine::Object*>(source), true);
    Ref<AudioSource> ref(source);
    // Getter and setter go through the Ref because the source may be destroyed during the fade.
    // The target is the source as an Object, the same key that Kill uses above to find earlier
    // tweens.
    return engine::Tweens::To<float>([ref] { return ref ? ref->volume() : 0.0f; },
                                     [ref](const float& v) {
                                         if (ref) ref->SetVolume(v);
                                     },
                                     volume, delayFade)
        .SetTarget(static_cast<const engine::Object*>(source));
}

// Returns the clip's length, or 0 when the clip or the source is missing; in that case the source
// is left untouched.
float AudioPlayer::PlaySource(const Clip& clip, AudioSource* source, float delayFade, float volume, bool loop) {
    if (!clip) {
        engine::Log::Error(kNoClip);
        return 0.0f;
    }
    if (!source) {
        engine::Log::Error(kNoClip);
        return 0.0f;
    }
    // The mute is taken from the settings at the start; SetMuteSound handles changes that come
    // later.
    source->SetMute(!SoundsEnabled());
    source->SetLoop(loop);
    source->SetClip(clip);
    source->Play();
    // The fade begins at the volume the source already has. For music and speech that is 0, set by
    // ReplaceSource, so they rise from silence.
    SetVolumeSource(source, volume, delayFade);
    return clip->length();
}

AudioPlayer::Clip AudioPlayer::GetLangClip(std::string_view name) { return LocalizationManager::GetSound(name); }
AudioPlayer::Clip AudioPlayer::GetClip(std::string_view name) { return LocalizationManager::GetSound(name); }

// Puts a new silent source into the slot and lets the old one live until its fade-out is over, so
// both can sound together.
AudioSource* AudioPlayer::ReplaceSource(Ref<AudioSource>& slot, float delayFade, bool loop) {
    if (AudioSource* old = slot.get()) {
        Ref<AudioSource> oldRef(old);
        // Tied to the old source, so a later SetVolumeSource on it would run this removal early.
        // The Ref covers a source that is destroyed before the delay ends.
        engine::Tweens::DelayedCall(delayFade, [oldRef] {
            if (oldRef) engine::Destroy(oldRef.get());
        }).SetTarget(static_cast<const engine::Object*>(old));
    }
    slot = AddOwnSource(loop, 0.0f);
    return slot.get();
}

// --- Music

float AudioPlayer::PlayMusic(const Clip& clip, float delayFade, float volume) {
    _isMusicPaused = false;
    // The stop must come before the swap: it acts on the source still in the slot, and after
    // ReplaceSource its Kill would destroy the old source at once. With delayFade 2 the old music
    // sinks to 0 over 2 seconds while the new one rises to volume over the same 2.
    StopMusic(delayFade);
    AudioSource* s = ReplaceSource(_musicSource, delayFade, true);
    return PlaySource(clip, s, delayFade, volume, true);
}

float AudioPlayer::PlayMusic(std::string_view name, float delayFade, float volume) {
    _isMusicPaused = false;
    StopMusic(delayFade);
    AudioSource* s = ReplaceSource(_musicSource, delayFade, true);
    return PlaySource(GetClip(name), s, delayFade, volume, true);
}

void AudioPlayer::StopMusic(float delayFade) {
    // A copy of the Ref, not the slot, so the completion stops this source even if the slot holds
    // a new one by then.
    Ref<AudioSource> ref = _musicSource;
    SetVolumeSource(ref.get(), 0.0f, delayFade).OnComplete([ref] {
        if (ref) ref->Stop();
    });
}

void AudioPlayer::PauseMusic(float delayFade) {
    // Set when the fade begins, so PlayOrUnPauseMusic already treats the music as paused while it
    // is still fading out.
    _isMusicPaused = true;
    Ref<AudioSource> ref = _musicSource;
    SetVolumeSource(ref.get(), 0.0f, delayFade).OnComplete([ref] {
        if (ref) ref->Pause();
    });
}

void AudioPlayer::UnPauseMusic(float delayFade) {
    _isMusicPaused = false;
    if (_musicSource) _musicSource->UnPause();
    // Resuming goes to the volume from the settings, whatever volume PlayMusic was given.
    SetVolumeSource(_musicSource.get(), MusicVolume(), delayFade);
}

float AudioPlayer::PlayOrUnPauseMusic(const Clip& clip, float delayFade) {
    // Both conditions are needed: another clip, or the same clip not paused, starts from the
    // beginning. The 0 returned on resuming means that no new playback began.
    if (IsMusicClip(clip) && _isMusicPaused) {
        UnPauseMusic(delayFade);
        return 0.0f;
    }
    return PlayMusic(clip, delayFade, 0.1f);
}

float AudioPlayer::PlayOrUnPauseMusic(std::string_view name, float delayFade) {
    if (IsMusicClip(name) && _isMusicPaused) {
        UnPauseMusic(delayFade);
        return 0.0f;
    }
    return PlayMusic(name, delayFade, 0.1f);
}

float AudioPlayer::PlayMusicIfNotPlaying(const Clip& clip, float delayFade) {
    if (IsMusicPlaying(clip)) return 0.0f;
    return PlayMusic(clip, delayFade, 0.1f);
}

// The name form answers 0 either way.
float AudioPlayer::PlayMusicIfNotPlaying(std::string_view name, float delayFade) {
    if (!IsMusicPlaying(name)) PlayMusic(name, delayFade, 0.1f);
    return 0.0f;
}

// Compares the clip objects, so a null clip matches a source that holds none.
bool AudioPlayer::IsMusicClip(const Clip& clip) const { return _musicSource && _musicSource->clip() == clip; }
bool AudioPlayer::IsMusicClip(std::string_view name) const { return SameName(_musicSource.get(), name); }
bool AudioPlayer::IsMusicPlaying() const { return _musicSource && _musicSource->isPlaying(); }
bool AudioPlayer::IsMusicPlaying(const Clip& clip) const { return IsMusicPlaying() && IsMusicClip(clip); }
bool AudioPlayer::IsMusicPlaying(std::string_view name) const { return IsMusicPlaying() && IsMusicClip(name); }
AudioPlayer::Clip AudioPlayer::GetMusicClip() const { return _musicSource ? _musicSource->clip() : nullptr; }
float AudioPlayer::GetMusicSourceVolume() const { return _musicSource ? _musicSource->volume() : 0.0f; }

// --- Speech

float AudioPlayer::PlaySpeech(const Clip& clip, float delayFade, bool loop) {
    StopSpeech(delayFade);
    AudioSource* s = ReplaceSource(_mainSpeech, delayFade, loop);
    // The same swap as for music, but the target is the sound volume from the settings, which
    // speech shares with the effects.
    return PlaySource(clip, s, delayFade, SoundVolume(), loop);
}

float AudioPlayer::PlaySpeech(std::string_view name, float delayFade, bool loop) {
    StopSpeech(delayFade);
    AudioSource* s = ReplaceSource(_mainSpeech, delayFade, loop);
    return PlaySource(GetLangClip(name), s, delayFade, SoundVolume(), loop);
}

void AudioPlayer::StopSpeech(float delayFade) {
    Ref<AudioSource> ref = _mainSpeech;
    // Also called with a fade of 0 when a scene is loaded, so speech does not run on into the next
    // scene.
    SetVolumeSource(ref.get(), 0.0f, delayFade).OnComplete([ref] {
        if (ref) ref->Stop();
    });
}

void AudioPlayer::PauseSpeech(float delayFade) {
    _isSpeechPaused = true;
    Ref<AudioSource> ref = _mainSpeech;
    SetVolumeSource(ref.get(), 0.0f, delayFade).OnComplete([ref] {
        if (ref) ref->Pause();
    });
}

void AudioPlayer::UnPauseSpeech(float delayFade, bool loop) {
    _isSpeechPaused = false;
    if (_mainSpeech) {
        _mainSpeech->UnPause();
        // The flag of this call replaces the one the speech was started with.
        _mainSpeech->SetLoop(loop);
    }
    SetVolumeSource(_mainSpeech.get(), SoundVolume(), delayFade);
}

float AudioPlayer::PlayOrUnPauseSpeech(const Clip& clip, float delayFade, bool loop) {
    if (_isSpeechPaused && IsSpeechClip(clip)) {
        UnPauseSpeech(delayFade, loop);
        return 0.0f;
    }
    return PlaySpeech(clip, delayFade, loop);
}

float AudioPlayer::PlayOrUnPauseSpeech(std::string_view name, float delayFade, bool loop) {
    if (_isSpeechPaused && IsSpeechClip(name)) {
        UnPauseSpeech(delayFade, loop);
        return 0.0f;
    }
    return PlaySpeech(name, delayFade, loop);
}

float AudioPlayer::PlaySpeechIfNotPlaying(const Clip& clip, float delayFade, bool loop) {
    if (IsSpeechPlaying(clip)) return 0.0f;
    return PlaySpeech(clip, delayFade, loop);
}

float AudioPlayer::PlaySpeechIfNotPlaying(std::string_view name, float delayFade, bool loop) {
    if (IsSpeechPlaying(name)) return 0.0f;
    return PlaySpeech(name, delayFade, loop);
}

bool AudioPlayer::IsSpeechClip(const Clip& clip) const { return _mainSpeech && _mainSpeech->clip() == clip; }
bool AudioPlayer::IsSpeechClip(std::string_view name) const { return SameName(_mainSpeech.get(), name); }
bool AudioPlayer::IsSpeechPlaying() const { return _mainSpeech && _mainSpeech->isPlaying(); }
bool AudioPlayer::IsSpeechPlaying(const Clip& clip) const { return IsSpeechPlaying() && IsSpeechClip(clip); }
bool AudioPlayer::IsSpeechPlaying(std::string_view name) const { return IsSpeechPlaying() && IsSpeechClip(name); }
AudioPlayer::Clip AudioPlayer::GetSpeechClip() const { return _mainSpeech ? _mainSpeech->clip() : nullptr; }
float AudioPlayer::GetSpeechSourceVolume() const { return _mainSpeech ? _mainSpeech->volume() : 0.0f; }

// --- Effects

float AudioPlayer::Play(const Clip& clip, float delayFade, bool loop) {
    auto* s = EffectsHolder()->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    // Listed before PlaySource checks the clip, so a source that was given no clip is still found
    // and removed by Update.
    _audioSourcesList.emplace_back(s);
    return PlaySource(clip, s, delayFade, SoundVolume(), loop);
}

float AudioPlayer::Play(std::string_view name, float delayFade, bool loop) {
    return Play(GetClip(name), delayFade, loop);
}

float AudioPlayer::PlayOrUnPause(const Clip& clip, float delayFade, bool loop) {
    // Judged by the first listed source of this clip; if that one is not paused, another copy
    // starts beside it.
    if (IsSoundPaused(clip)) {
        UnPause(clip, delayFade, loop);
        return 0.0f;
    }
    return Play(clip, delayFade, loop);
}

float AudioPlayer::PlayOrUnPause(std::string_view name, float delayFade, bool loop) {
    if (IsSoundPaused(name)) {
        UnPause(name, delayFade, loop);
        return 0.0f;
    }
    return Play(name, delayFade, loop);
}

float AudioPlayer::PlayIfNotPlaying(const Clip& clip, float delayFade, bool loop) {
    if (IsSoundPlaying(clip)) return 0.0f;
    return Play(clip, delayFade, loop);
}

float AudioPlayer::PlayIfNotPlaying(std::string_view name, float delayFade, bool loop) {
    if (IsSoundPlaying(name)) return 0.0f;
    return Play(name, delayFade, loop);
}

// Sources are listed in the order they were started, so the oldest one wins. The calls that take a
// clip or a name therefore act on one source: after playing a clip twice, Stop ends the first copy
// and the second plays on.
AudioSource* AudioPlayer::FirstSource(const Clip& clip) const {
    for (const auto& s : _audioSourcesList)
        if (s && s->clip() == clip) return s.get();
    return nullptr;
}

AudioSource* AudioPlayer::FirstSource(std::string_view name) const {
    for (const auto& s : _audioSourcesList)
        if (SameName(s.get(), name)) return s.get();
    return nullptr;
}

bool AudioPlayer::IsMarkedPaused(const AudioSource* source) const {
    return source && std::any_of(_pausedSourcesList.begin(), _pausedSourcesList.end(),
                                 [source](const Ref<AudioSource>& p) { return p.get() == source; });
}

void AudioPlayer::Forget(const AudioSource* source) {
    // Dead references are dropped as well, so Forget(nullptr) serves as a plain clean-up of both
    // lists.
    auto same = [source](const Ref<AudioSource>& r) { return !r || r.get() == source; };
    std::erase_if(_audioSourcesList, same);
    std::erase_if(_pausedSourcesList, same);
}

void AudioPlayer::PauseSource(AudioSource* source, float delayFade) {
    // Marked before the fade starts and at most once, so the source counts as paused during the
    // fade and Update leaves it alone.
    if (source && !IsMarkedPaused(source)) _pausedSourcesList.emplace_back(source);
    Ref<AudioSource> ref(source);
    SetVolumeSource(source, 0.0f, delayFade).OnComplete([ref] {
        if (ref) ref->Pause();
    });
}

void AudioPlayer::ResumeSource(AudioSource* source, float delayFade) {
    std::erase_if(_pausedSourcesList, [source](const Ref<AudioSource>& r) { return r.get() == source; });
    if (source) source->UnPause();
    SetVolumeSource(source, SoundVolume(), delayFade);
}

void AudioPlayer::StopSource(AudioSource* source, float delayFade) {
    Ref<AudioSource> ref(source);
    Ref<AudioPlayer> self(this);
    // The source stays listed until its fade has ended, so searches by clip or name still find it
    // meanwhile. It leaves the lists before it is destroyed, and both Refs are checked because
    // source or player may be gone by then.
    SetVolumeSource(source, 0.0f, delayFade).OnComplete([ref, self] {
        if (!ref) return;
        if (self) self->Forget(ref.get());
        engine::Destroy(ref.get());
    });
}

// The walks go over a copy: a completed pending stop may drop sources from the lists.
void AudioPlayer::Pause(float delayFade) {
    for (const auto& s : std::vector(_audioSourcesList))
        if (s) PauseSource(s.get(), delayFade);
}

bool AudioPlayer::Pause(const Clip& clip, float delayFade) {
    AudioSource* s = FirstSource(clip);
    if (!s) return false;
    PauseSource(s, delayFade);
    return true;
}

bool AudioPlayer::Pause(std::string_view name, float delayFade) {
    AudioSource* s = FirstSource(name);
    if (!s) return false;
    PauseSource(s, delayFade);
    return true;
}

void AudioPlayer::UnPause(float delayFade, bool) {
    // Goes over all listed effects, not just the paused ones, and fades each to the sound volume
    // from the settings.
    for (const auto& s : std::vector(_audioSourcesList))
        if (s) ResumeSource(s.get(), delayFade);
}

bool AudioPlayer::UnPause(const Clip& clip, float delayFade, bool) {
    AudioSource* s = FirstSource(clip);
    if (!s) return false;
    ResumeSource(s, delayFade);
    return true;
}

bool AudioPlayer::UnPause(std::string_view name, float delayFade, bool) {
    AudioSource* s = FirstSource(name);
    if (!s) return false;
    ResumeSource(s, delayFade);
    return true;
}

void AudioPlayer::Stop(float delayFade) {
    for (const auto& s : std::vector(_audioSourcesList))
        if (s) StopSource(s.get(), delayFade);
}

bool AudioPlayer::Stop(const Clip& clip, float delayFade) {
    AudioSource* s = FirstSource(clip);
    if (!s) return false;
    StopSource(s, delayFade);
    return true;
}

bool AudioPlayer::Stop(std::string_view name, float delayFade) {
    AudioSource* s = FirstSource(name);
    if (!s) return false;
    StopSource(s, delayFade);
    return true;
}

void AudioPlayer::SetVolume(float volume, float delayFade) {
    for (const auto& s : std::vector(_audioSourcesList))
        if (s) SetVolumeSource(s.get(), volume, delayFade);
}

Tween AudioPlayer::SetVolume(const Clip& clip, float volume, float delayFade) {
    // With no matching source, SetVolumeSource logs the error and returns an empty tween.
    return SetVolumeSource(FirstSource(clip), volume, delayFade);
}

Tween AudioPlayer::SetVolume(std::string_view name, float volume, float delayFade) {
    return SetVolumeSource(FirstSource(name), volume, delayFade);
}

bool AudioPlayer::IsSoundPlaying() const {
    return std::any_of(_audioSourcesList.begin(), _audioSourcesList.end(),
                       [](const Ref<AudioSource>& s) { return s && s->isPlaying(); });
}

bool AudioPlayer::IsSoundPlaying(const Clip& clip) const {
    AudioSource* s = FirstSource(clip);
    return s && s->isPlaying();
}

bool AudioPlayer::IsSoundPlaying(std::string_view name) const {
    AudioSource* s = FirstSource(name);
    return s && s->isPlaying();
}

bool AudioPlayer::IsSoundPaused(const Clip& clip) const { return IsMarkedPaused(FirstSource(clip)); }
bool AudioPlayer::IsSoundPaused(std::string_view name) const { return IsMarkedPaused(FirstSource(name)); }

float AudioPlayer::GetSourceVolume(const Clip& clip) const {
    AudioSource* s = FirstSource(clip);
    // A result of 0 can mean a silent source or none at all.
    return s ? s->volume() : 0.0f;
}

float AudioPlayer::GetSourceVolume(std::string_view name) const {
    AudioSource* s = FirstSource(name);
    return s ? s->volume() : 0.0f;
}

void AudioPlayer::SetMuteSound(bool isMute) {
    // No copy is needed here: setting the mute starts no fade, so no pending stop can change the
    // list. Speech and music follow the same switch as the effects.
    for (const auto& s : _audioSourcesList)
        if (s) s->SetMute(isMute);
    if (_mainSpeech) _mainSpeech->SetMute(isMute);
    if (_musicSource) _musicSource->SetMute(isMute);
}

// A finished one-shot effect goes on the next frame; a source destroyed elsewhere leaves the lists.
void AudioPlayer::Update() {
    // Works on a copy because Forget erases from the list during the walk.
    for (const auto& s : std::vector(_audioSourcesList)) {
        if (!s) {
            Forget(nullptr);
            continue;
        }
        // The paused check is needed because a paused source does not play either, and one paused
        // at time 0 would look finished. A source that has just started also stands at 0 but is
        // kept, since it is playing.
        if (s->time() == 0.0f && !s->isPlaying() && !IsMarkedPaused(s.get())) {
            AudioSource* src = s.get();
            Forget(src);
            engine::Destroy(src);
        }
    }
}

ENGINE_REGISTER_COMPONENT(KIV::AudioPlayer);

}  // namespace KIV
