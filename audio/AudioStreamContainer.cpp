/*
 * Runs one audio group: it hands out streams from a pool, keeps the group's volume and mute state,
 * and stops or finds sounds by clip name. Streams get the group volume times the settings
 * multiplier, at once or through a timed routine, and volume listeners are told after them.
 * Stopping by name or in full raises a counter event once the group's own streams are done; the
 * two IsSoundPlaying queries ask listeners only when no stream of the group matched.
 */
#include "audio/AudioStreamContainer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "audio/AudioStream.h"
#include "audio/AudioText.h"
#include "audio/PlayingSound.h"
#include "core/CatchedException.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "core/NextFrameCall.h"
#include "core/Utils.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Object.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV::Audio {

AudioStreamContainer::AudioStreamContainer(const AudioGroupSettings& settings, std::string name)
    : stream_type_name(std::move(name)), group_settings(settings), solo_playing(settings.isSoloGroup) {
    // The saved state is found by group name, so a renamed group starts again at volume 1 and
    // unmuted. The keys use stream_type_name because the parameter has already been moved from.
    volume = engine::PlayerPrefs::GetFloat(settings_volume_pref + stream_type_name, 1.0f);
    mute = engine::PlayerPrefs::GetInt(settings_muted_pref + stream_type_name, 0) == 1;
    engine::GameObject* holder = engine::GameObject::Create("[" + stream_type_name + "] AudioSources");
    engine::DontDestroyOnLoad(holder);
    src_parent = holder;
}

AudioStreamContainer::~AudioStreamContainer() { Detach(); }

// The fade routine works on this object's members, so it has to end before the group goes away.
// The streams are shared and can outlive the group, which is why their back pointer is cleared.
void AudioStreamContainer::Detach() {
    CoroutineHandler::Stop(fadeVolumeAction_);
    for (auto& s : elements) s->container = nullptr;
}

void AudioStreamContainer::ApplyVolume(float v) {
    const float effective = group_settings.volume_multiplier * v;
    for (const auto& s : Snapshot())
        if (s && s->src) s->OnGroupVolume(effective);
}

// A throwing listener is logged and goes no further, so SetVolume still stores its value and a
// fade keeps stepping.
void AudioStreamContainer::RaiseVolumeChanged(float effective) {
    try {
        OnGroupVolumeChanged.Invoke(effective);
    } catch (const std::exception& e) {
        Utils::LogException(e, "Audio group " + stream_type_name);
    } catch (...) {
        CatchedException::LogCurrent("Audio group " + stream_type_name);
    }
}

void AudioStreamContainer::RaiseCounter(Extensions::AEvent<const std::string*, int&>& e, const std::string* name,
                                        int& count) {
    try {
        e.Invoke(name, count);
    } catch (const std::exception& ex) {
        Utils::LogException(ex, "Audio group " + stream_type_name);
    } catch (...) {
        CatchedException::LogCurrent("Audio group " + stream_type_name);
    }
}

void AudioStreamContainer::SetVolume(float v, bool save_prefs) {
    if (save_prefs) {
        engine::PlayerPrefs::SetFloat(settings_volume_pref + stream_type_name, v);
        NextFrameCall::SavePrefs();
    }
    ApplyVolume(v);
    RaiseVolumeChanged(group_settings.volume_multiplier * v);
    volume = v;
}

void AudioStreamContainer::SetVolume(float v, float duration, bool save_prefs) {
    if (duration <= 0.0f) {
        SetVolume(v, save_prefs);
        return;
    }
    if (save_prefs) {
        engine::PlayerPrefs::SetFloat(settings_volume_pref + stream_type_name, v);
        NextFrameCall::SavePrefs();
    }
    // Only one timed fade may step the volume at a time. The new one sets out from wherever the
    // old one had got to.
    CoroutineHandler::Stop(fadeVolumeAction_);
    fadeVolumeAction_ = {};
    fadeVolumeAction_ = CoroutineHandler::Start(FadeGropupVolume(v, duration));
}

engine::Routine AudioStreamContainer::FadeGropupVolume(float v, float duration) {
    const float target = std::clamp(v, 0.0f, 1.0f);
    // The share of the way covered in 0.2 s. From 1 to 0 over 1 s it is 0.2, so five steps do it;
    // over 0.1 s it is 2, so the first step lands on the target.
    const float step = (1.0f / duration) * std::fabs(volume - target) * 0.2f;
    while (true) {
        // Exact comparison is enough because the last step assigns the target itself. A fade that
        // starts on its target ends here without raising the volume event.
        if (volume == target) {
            fadeVolumeAction_ = {};
            co_return;
        }
        // The last step lands on the target even when rounding left it a hair short of one step.
        const float diff = target - volume;
        volume = std::fabs(diff) <= step * 1.0001f ? target : volume + (diff > 0 ? step : -step);
        ApplyVolume(volume);
        RaiseVolumeChanged(group_settings.volume_multiplier * volume);
        co_await engine::WaitRealtime(0.2);
    }
}

void AudioStreamContainer::Mute(bool param, bool save_prefs) {
    mute = param;
    if (save_prefs) {
        engine::PlayerPrefs::SetInt(settings_muted_pref + stream_type_name, param ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    // Streams muted on their own are skipped, so unmuting the group does not make them audible.
    for (const auto& s : Snapshot())
        if (s && s->src && !s->mute_self) s->src->SetMute(param);
    groupMuted.Invoke(param);
}

void AudioStreamContainer::SetHandleTimeScale(bool handle) {
    handle_time_scale = handle;
    for (const auto& s : Snapshot())
        if (s && s->src) s->src->SetPitch(s->pitch_self);
}

// The result counts the matching streams plus whatever listeners add: two matches and one raised
// by a listener return 3. An empty name returns 0 without raising the event.
int AudioStreamContainer::StopSound(std::string_view snd_name, float fade_duration) {
    if (snd_name.empty()) return 0;
    const std::string name(snd_name);
    Log(KIVDebug::Audio, "StopSound " + name + " with fade " + NumberText(fade_duration));
    int count = 0;
    for (const auto& s : Snapshot()) {
        if (!s->IsPlayingClip(name, true)) continue;
        s->Stop(fade_duration);
        ++count;
    }
    RaiseCounter(OnStopSound, &name, count);
    return count;
}

void AudioStreamContainer::StopSounds(float fade_duration) {
    // Taken before the walk, since stopping may change the pool, and idle streams are included.
    // The null name passed below tells listeners that no single clip is meant.
    int count = static_cast<int>(elements.size());
    for (const auto& s : Snapshot()) s->Stop(fade_duration);
    RaiseCounter(OnStopSound, nullptr, count);
}

bool AudioStreamContainer::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    if (snd_name.empty()) return false;
    for (const auto& s : elements)
        if (s->IsPlayingClip(snd_name, searchInWholeSequence)) return true;
    const std::string name(snd_name);
    int counter = 0;
    RaiseCounter(OnSoundPlayingRequest, &name, counter);
    return counter > 0;
}

bool AudioStreamContainer::IsSoundPlayingAny() {
    for (const auto& s : elements)
        if (s->playing) return true;
    int counter = 0;
    RaiseCounter(OnSoundPlayingRequest, nullptr, counter);
    return counter > 0;
}

PlayingSound AudioStreamContainer::GetPlaying(std::string_view snd_name) {
    for (const auto& s : elements)
        if (s->IsPlayingClip(snd_name, true)) return PlayingSound(s);
    return {};
}

std::vector<PlayingSound> AudioStreamContainer::GetAllPlaying() {
    std::vector<PlayingSound> out;
    for (const auto& s : Snapshot())
        if (s->playing) out.emplace_back(s);
    return out;
}

std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    engine::GameObject* holder = src_parent.get();
    // A free stream has to sit on the current holder; one attached elsewhere stays in the pool but
    // is not handed out here.
    for (const auto& s : elements)
        if (holder && s->IsAttachedTo(holder) && !s->playing) return s;
    Log(KIVDebug::Audio, "Creating new stream on group " + stream_type_name);
    // With 16 or more streams in the pool the editor logs the active ones, and the new stream is
    // created all the same. The listed numbers are pool positions, so they can have gaps.
    if (Utils::isEditor() && elements.size() > 15) {
        std::string list;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const auto& s = elements[i];
            if (!s->playing || !s->IsAttachedTo(holder)) continue;
            list += std::to_string(i) + ". " + s->GetClipName() + "\n";
        }
        Error(KIVDebug::Audio, "Too many [" + std::to_string(elements.size()) + "] sound streams are created for " +
                                   stream_type_name +
                                   " group.\nIt is recommended to take measures to reduce their number.\n"
                                   "List active streams now:\n" +
                                   list);
    }
    if (!holder) {
        // The holder lives for the whole run; should something have destroyed it, make it again.
        holder = engine::GameObject::Create("[" + stream_type_name + "] AudioSources");
        engine::DontDestroyOnLoad(holder);
        src_parent = holder;
    }
    return AudioStream::Create(holder->AddComponent<engine::AudioSource>(), this);
}

void AudioStreamContainer::BindStream(std::shared_ptr<AudioStream> stream) {
    if (stream) elements.push_back(std::move(stream));
}

// Erasing shifts the list and drops the pool's share of the stream, so a walk that can lead here
// must go over Snapshot().
void AudioStreamContainer::UnbindStream(const AudioStream* stream) {
    auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& s) { return s.get() == stream; });
    if (it != elements.end()) elements.erase(it);
}

void AudioStreamContainer::OnPrepareNewSound() {
    if (!solo_playing) return;
    // Starts from the whole pool and loses one for each stream left alone: with 4 streams, one of
    // them with OnComplete listeners, the event carries 3.
    int count = static_cast<int>(elements.size());
    for (const auto& s : Snapshot()) {
        if (!s->OnComplete.empty()) {
            --count;
            Error(KIVDebug::Audio, "[" + stream_type_name + "] Sound " + s->GetClipName() +
                                       " cannot be stopped due to SOLO playback, as it has listeners for OnComplete.");
            continue;
        }
        s->Stop();
    }
    RaiseCounter(OnStopSound, nullptr, count);
}

}  // namespace KIV::Audio
