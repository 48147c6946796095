#pragma once

#include "core/Handler.h"
#include "core/Languages.h"
#include "core/SafeEvent.h"

namespace KIV {

// The game's sound settings over the audio library's groups. One switch stands for sound and music:
// both mean the FX group is not muted, and switching either mutes or unmutes every group.
class GameSettings {
  public:
    GameSettings() = delete;

    // The MUSIC and FX groups' volume events.
    static void AddMusicVolumeChanged(Handler<void(float)> h);
    static void RemoveMusicVolumeChanged(const Handler<void(float)>& h);
    static void AddSoundsVolumeChanged(Handler<void(float)> h);
    static void RemoveSoundsVolumeChanged(const Handler<void(float)>& h);
    // Never raised: adding and removing do nothing.
    static void AddNothing(Handler<void(bool)>) {}
    static void RemoveNothing(const Handler<void(bool)>&) {}
    static void AddVibroEnabled(Handler<void(bool)> h);
    static void RemoveVibroEnabled(const Handler<void(bool)>& h);

    static constexpr EventAccessor<void(float)> OnMusicVolumeChanged{&AddMusicVolumeChanged,
                                                                      &RemoveMusicVolumeChanged};
    static constexpr EventAccessor<void(float)> OnSoundsVolumeChanged{&AddSoundsVolumeChanged,
                                                                       &RemoveSoundsVolumeChanged};
    static constexpr EventAccessor<void(bool)> OnSoundsEnabled{&AddNothing, &RemoveNothing};
    static constexpr EventAccessor<void(bool)> OnMusicEnabled{&AddNothing, &RemoveNothing};
    static constexpr EventAccessor<void(bool)> OnVibroEnabled{&AddVibroEnabled, &RemoveVibroEnabled};

    static bool IsVibroEnabled();
    static void EnableVibro(bool enable);
    static bool IsSoundsEnabled();
    static bool IsMusicEnabled() { return IsSoundsEnabled(); }
    // Mutes every group when false, unmutes every group when true; saved.
    static void EnableSounds(bool enable);
    static void EnableMusic(bool enable) { EnableSounds(enable); }
    static float GetMusicVol();
    static void SetMusicVol(float volume);
    static float GetSoundsVol();
    static void SetSoundsVol(float volume);
    static int GetCurrentLang();
    // Does nothing: the language is the localization manager's.
    static void SetCurrentLang(Language) {}
};

}  // namespace KIV
