#pragma once

namespace KIV::Audio {

// The sound part of the game's PrototypeHelpers facade; the game-side PrototypeHelpers (scenes)
// derives from it, so its callers reach these as PrototypeHelpers::IsSoundEnabled() and so on.
class PrototypeHelpers {
  public:
    // The FX group is not muted.
    static bool IsSoundEnabled();
    // Mutes every group when false, unmutes every group when true; not saved.
    static void SetSoundEnabled(bool val);
    static bool IsMusicEnabled();
    // Saved.
    static void SetMusicEnabled(bool enable);
    static float SoundVolume();
    static float MusicVolume();
    static bool IsVibrationEnabled();
    // The shared ad state's answer, which is the ads manager's.
    static bool IsAdsEnabled();
};

}  // namespace KIV::Audio
