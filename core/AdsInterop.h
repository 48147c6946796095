#pragma once
// The ad state the core and the ads library share: the supported and enabled
// ad types (whether any type is enabled survives a restart through the
// preferences), whether a fullscreen advert covers the screen, and whether
// adverts play muted. Talks to no ad network. Main thread only.

#include "core/AdTypeFlags.h"
#include "core/SafeEvent.h"

namespace KIV::ADS::Core {

class AdsInterop {
  public:
    static constexpr const char* enabledAdTypesInPrefs = "typesadsavailable";

    // Sets the supported set and derives the enabled set from it and the
    // stored preference; returns the derived set. `minimum` is not used.
    static AdTypeFlags InitAndGetAd(AdTypeFlags supported, AdTypeFlags minimum = AdTypeFlags::None);

    static AdTypeFlags enabledAds();
    // Masked by the supported set; a change is stored, saved at the next
    // frame and announced.
    static void SetEnabledAds(AdTypeFlags value);
    static AdTypeFlags supportedAds();
    static void SetSupportedAds(AdTypeFlags value);
    static AdTypeFlags minimumAds() { return AdTypeFlags::None; }

    static bool isFullscreenAdVisible();
    // Announced on every write, also when the value stays.
    static void SetIsFullscreenAdVisible(bool value);
    static bool muteSounds();
    // Announced only on a change.
    static void SetMuteSounds(bool value);

    // Some type is enabled and the program runs in the editor or on a phone.
    static bool AllowAdditionalAd();

    static void AddEnabledAdsChanged(Handler<void(AdTypeFlags)> handler);
    static void RemoveEnabledAdsChanged(const Handler<void(AdTypeFlags)>& handler);
    static void AddMuteSoundsChanged(Handler<void(bool)> handler);
    static void RemoveMuteSoundsChanged(const Handler<void(bool)>& handler);
    static void AddFullscreenAdVisibilityChanged(Handler<void(bool)> handler);
    static void RemoveFullscreenAdVisibilityChanged(const Handler<void(bool)>& handler);

    static constexpr EventAccessor<void(AdTypeFlags)> OnEnabledAdsChanged{&AddEnabledAdsChanged,
                                                                          &RemoveEnabledAdsChanged};
    static constexpr EventAccessor<void(bool)> OnMuteSoundsChanged{&AddMuteSoundsChanged,
                                                                   &RemoveMuteSoundsChanged};
    static constexpr EventAccessor<void(bool)> OnFullscreenAdVisibilityChanged{
        &AddFullscreenAdVisibilityChanged, &RemoveFullscreenAdVisibilityChanged};

    // Forgets everything; the next use comes up as on a fresh start.
    static void Reset();

  private:
    // The state comes up with InitAndGetAd(Everything) on first use.
    static void EnsureState();

    static inline bool initialized = false;
    static inline SafeEvent<void(AdTypeFlags)> enabledAdsChange;
    static inline SafeEvent<void(bool)> mutedSoundsChange;
    static inline SafeEvent<void(bool)> fullscreenAdVisibilityChanged;
    static inline AdTypeFlags enabledAdsFlags = AdTypeFlags::None;
    static inline bool muteSoundsField = false;
    static inline bool fullscreenAdVisibleField = false;
    static inline AdTypeFlags supportedAdsField = AdTypeFlags::None;
};

}  // namespace KIV::ADS::Core
