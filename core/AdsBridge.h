#pragma once
// Lets the layers below the ads library (the core, audio, gameplay) reach the ads manager without
// depending on it. The ads library installs its operations when it is loaded; until then each call
// gives the answer the game gets with no ads manager: IsAdsEnabled is the shared ad state's answer,
// the banner commands do nothing, and ShowInterstitial shows nothing and reports the fullscreen flag
// false at the next frame, so a caller waiting for the ad to close goes on. Main thread only.

#include "core/BannerPosition.h"

namespace KIV::ADS {

class AdsBridge {
  public:
    struct Functions {
        bool (*isAdsEnabled)() = nullptr;
        void (*setBannerPosition)(BannerPosition position) = nullptr;
        void (*showSmallBanner)() = nullptr;
        void (*showSmallBannerAt)(BannerPosition position) = nullptr;
        void (*hideSmallBanner)() = nullptr;
        void (*refreshSmallBannerForCurrentScene)() = nullptr;
        void (*showInterstitial)() = nullptr;
    };

    // Some ad type is enabled and the program runs in the editor or on a phone.
    static bool IsAdsEnabled();
    // Forces the banner's position until the end of the current scene.
    static void SetBannerPosition(BannerPosition position);
    // Forces the banner visible (at the position, when given) until the end of the current scene.
    static void ShowSmallBanner();
    static void ShowSmallBanner(BannerPosition position);
    // Forces the banner hidden until the end of the current scene.
    static void HideSmallBanner();
    // Drops the forced banner settings; the banner follows the active scene's rule again.
    static void RefreshSmallBannerForCurrentScene();
    // Shows an interstitial when one is ready; a fullscreen-visibility report of false always follows.
    static void ShowInterstitial();

    // A missing function keeps its no-manager answer.
    static void Install(const Functions& functions);
    static void Uninstall();
    static bool installed();
};

}  // namespace KIV::ADS
