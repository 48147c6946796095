/*
 * Forwards sound, music, vibration and ad queries to the settings, audio controller and ads code,
 * and keeps no state of its own.
 */
#include "audio/PrototypeHelpers.h"

#include "audio/AudioControllerBase.h"
#include "audio/GameSettings.h"
#include "core/AdsInterop.h"

namespace KIV::Audio {

bool PrototypeHelpers::IsSoundEnabled() { return GameSettings::IsSoundsEnabled(); }

void PrototypeHelpers::SetSoundEnabled(bool val) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    AudioControllerBase::MuteAllStreams(!val, false);
#pragma GCC diagnostic pop
}

bool PrototypeHelpers::IsMusicEnabled() { return GameSettings::IsMusicEnabled(); }
void PrototypeHelpers::SetMusicEnabled(bool enable) { GameSettings::EnableMusic(enable); }
float PrototypeHelpers::SoundVolume() { return GameSettings::GetSoundsVol(); }
float PrototypeHelpers::MusicVolume() { return GameSettings::GetMusicVol(); }
bool PrototypeHelpers::IsVibrationEnabled() { return GameSettings::IsVibroEnabled(); }
bool PrototypeHelpers::IsAdsEnabled() { return ADS::Core::AdsInterop::AllowAdditionalAd(); }

}  // namespace KIV::Audio
