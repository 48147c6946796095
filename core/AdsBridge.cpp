/*
 * Forwards each call to a function pointer in one shared table and falls back to a default when
 * the pointer is null. Call reports whether a function was there, which is how the methods with a
 * fallback decide to use it. Exceptions are logged and stop here.
 */
#include "core/AdsBridge.h"

#include <exception>

#include "core/AdsInterop.h"
#include "core/CatchedException.h"
#include "core/NextFrameCall.h"

namespace KIV::ADS {

namespace {

// Created on first use, so Install also works during static initialisation.
AdsBridge::Functions& Current() {
    static AdsBridge::Functions functions;
    return functions;
}

bool& Installed() {
    static bool installed = false;
    return installed;
}

// The ads side must never throw into its callers (scene switches, teardowns).
template <class F, class... Args>
bool Call(F f, Args... args) {
    if (!f) return false;
    try {
        f(args...);
    } catch (...) {
        CatchedException::LogCurrent("AdsBridge");
    }
    // True even after an exception: the function exists, so no fallback is tried.
    return true;
}

}  // namespace

bool AdsBridge::IsAdsEnabled() {
    if (auto f = Current().isAdsEnabled) {
        try {
            return f();
        } catch (...) {
            // An answer that failed counts as no ads.
            CatchedException::LogCurrent("AdsBridge");
            return false;
        }
    }
    return Core::AdsInterop::AllowAdditionalAd();
}

void AdsBridge::SetBannerPosition(BannerPosition position) { Call(Current().setBannerPosition, position); }

void AdsBridge::ShowSmallBanner() { Call(Current().showSmallBanner); }

void AdsBridge::ShowSmallBanner(BannerPosition position) {
    // Without the combined function the position is set first, then the banner is shown.
    if (Call(Current().showSmallBannerAt, position)) return;
    SetBannerPosition(position);
    ShowSmallBanner();
}

void AdsBridge::HideSmallBanner() { Call(Current().hideSmallBanner); }

void AdsBridge::RefreshSmallBannerForCurrentScene() { Call(Current().refreshSmallBannerForCurrentScene); }

void AdsBridge::ShowInterstitial() {
    if (Call(Current().showInterstitial)) return;
    // No ads manager: nothing can show, so the closed report comes at the next frame.
    NextFrameCall::Add([] { Core::AdsInterop::SetIsFullscreenAdVisible(false); });
}

// Replaces the whole table; functions from an earlier Install are not kept.
void AdsBridge::Install(const Functions& functions) {
    Current() = functions;
    Installed() = true;
}

void AdsBridge::Uninstall() {
    Current() = Functions{};
    Installed() = false;
}

bool AdsBridge::installed() { return Installed(); }

}  // namespace KIV::ADS
