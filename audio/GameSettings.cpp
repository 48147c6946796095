/*
 * Gives the game plain getters, setters and events for volume, muting and vibration, and passes
 * the calls on to the audio groups, Vibration and the localization manager. It keeps no state of
 * its own. Groups are looked up on every call; where one does not exist, volume setters and
 * subscriptions do nothing and getters return a default.
 */
#include "audio/GameSettings.h"

#include "audio/AudioControllerBase.h"
#include "audio/StreamGroup.h"
#include "audio/Vibration.h"
#include "core/LocalizationManager.h"

namespace KIV {

using Audio::AudioControllerBase;
using Audio::AudioStreamContainer;

namespace {
AudioStreamContainer* Group(StreamGroup g) { return AudioControllerBase::GetGroup(static_cast<int>(g)); }
}  // namespace

void GameSettings::AddMusicVolumeChanged(Handler<void(float)> h) {
    // Listeners get the volume times the group's multiplier, unlike GetMusicVol(): at volume 0.5
    // and multiplier 0.8 they get 0.4 while the getter returns 0.5. A handler added before the
    // group exists is dropped.
    if (auto* g = Group(StreamGroup::MUSIC)) g->OnGroupVolumeChanged.Subscribe(std::move(h));
}
void GameSettings::RemoveMusicVolumeChanged(const Handler<void(float)>& h) {
    if (auto* g = Group(StreamGroup::MUSIC)) g->OnGroupVolumeChanged.Unsubscribe(h);
}
void GameSettings::AddSoundsVolumeChanged(Handler<void(float)> h) {
    if (auto* g = Group(StreamGroup::FX)) g->OnGroupVolumeChanged.Subscribe(std::move(h));
}
void GameSettings::RemoveSoundsVolumeChanged(const Handler<void(float)>& h) {
    if (auto* g = Group(StreamGroup::FX)) g->OnGroupVolumeChanged.Unsubscribe(h);
}
void GameSettings::AddVibroEnabled(Handler<void(bool)> h) { Vibration::OnVibroEnabled.Subscribe(std::move(h)); }
void GameSettings::RemoveVibroEnabled(const Handler<void(bool)>& h) { Vibration::OnVibroEnabled.Unsubscribe(h); }

bool GameSettings::IsVibroEnabled() { return Vibration::IsEnabled(); }
void GameSettings::EnableVibro(bool enable) { Vibration::SetEnabled(enable, true); }

// Without an FX group nothing is muted.
bool GameSettings::IsSoundsEnabled() {
    auto* g = Group(StreamGroup::FX);
    return !g || !g->IsMuted();
}

void GameSettings::EnableSounds(bool enable) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    AudioControllerBase::MuteAllStreams(!enable, true);
#pragma GCC diagnostic pop
}

float GameSettings::GetMusicVol() {
    auto* g = Group(StreamGroup::MUSIC);
    return g ? g->Volume() : 1.0f;
}
void GameSettings::SetMusicVol(float volume) {
    // The bool selects the immediate overload and saves the value; a float in that place would be
    // taken as a fade duration.
    if (auto* g = Group(StreamGroup::MUSIC)) g->SetVolume(volume, true);
}
float GameSettings::GetSoundsVol() {
    auto* g = Group(StreamGroup::FX);
    return g ? g->Volume() : 1.0f;
}
void GameSettings::SetSoundsVol(float volume) {
    if (auto* g = Group(StreamGroup::FX)) g->SetVolume(volume, true);
}

int GameSettings::GetCurrentLang() { return static_cast<int>(LocalizationManager::GetLanguage()); }

}  // namespace KIV
