/*
 * Keeps the ad state in statics and brings it up lazily: getters, setters and handler additions
 * pass through EnsureState first, which fills the enabled set from the preferences. SetEnabledAds
 * masks, stores and announces a change, while that first fill is silent. The setters that raise an
 * event write their field beforehand, so a handler that reads the state back sees the new value.
 */
#include "core/AdsInterop.h"

#include "core/NextFrameCall.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"

namespace KIV::ADS::Core {

void AdsInterop::EnsureState() {
    if (initialized) return;
    // Set before the call below, because InitAndGetAd calls EnsureState again; set afterwards, the
    // two would recurse without end.
    initialized = true;
    InitAndGetAd(AdTypeFlags::Everything);
}

AdTypeFlags AdsInterop::InitAndGetAd(AdTypeFlags supported, AdTypeFlags /*minimum*/) {
    EnsureState();
    supportedAdsField = supported;
    // An empty enabled set starts from the supported one; a stored preference, when there is one,
    // overrides either choice.
    AdTypeFlags result = enabledAdsFlags != AdTypeFlags::None ? enabledAdsFlags : supported;
    // Only whether any type was enabled survives a restart, not the bits.
    if (engine::PlayerPrefs::HasKey(enabledAdTypesInPrefs))
        result = engine::PlayerPrefs::GetInt(enabledAdTypesInPrefs) != 0 ? supported : AdTypeFlags::None;
    // The first fill finds the set empty and takes the plain assignment, with no preference write
    // and no event. A repeat call on a non-empty set goes through SetEnabledAds, so listeners hear
    // of a change.
    if (enabledAdsFlags != AdTypeFlags::None)
        SetEnabledAds(result);
    else
        enabledAdsFlags = result;
    return result;
}

AdTypeFlags AdsInterop::enabledAds() {
    EnsureState();
    return enabledAdsFlags;
}

void AdsInterop::SetEnabledAds(AdTypeFlags value) {
    EnsureState();
    value = value & supportedAdsField;
    // Compared after masking: asking for the current set plus an unsupported type writes and
    // announces nothing.
    if (value == enabledAdsFlags) return;
    engine::PlayerPrefs::SetInt(enabledAdTypesInPrefs, static_cast<int>(value));
    NextFrameCall::SavePrefs();
    enabledAdsFlags = value;
    enabledAdsChange.Invoke(value);
}

AdTypeFlags AdsInterop::supportedAds() {
    EnsureState();
    return supportedAdsField;
}

void AdsInterop::SetSupportedAds(AdTypeFlags value) {
    EnsureState();
    // The enabled set is not masked again here; the new mask counts from the next SetEnabledAds.
    supportedAdsField = value;
}

bool AdsInterop::isFullscreenAdVisible() {
    EnsureState();
    return fullscreenAdVisibleField;
}

void AdsInterop::SetIsFullscreenAdVisible(bool value) {
    EnsureState();
    fullscreenAdVisibleField = value;
    fullscreenAdVisibilityChanged.Invoke(value);
}

bool AdsInterop::muteSounds() {
    EnsureState();
    return muteSoundsField;
}

void AdsInterop::SetMuteSounds(bool value) {
    EnsureState();
    if (value == muteSoundsField) return;
    muteSoundsField = value;
    mutedSoundsChange.Invoke(value);
}

bool AdsInterop::AllowAdditionalAd() {
    return enabledAds() != AdTypeFlags::None &&
           (engine::Application::isEditor() || engine::Application::isMobilePlatform());
}

void AdsInterop::AddEnabledAdsChanged(Handler<void(AdTypeFlags)> handler) {
    EnsureState();
    enabledAdsChange += std::move(handler);
}
// Removing a handler needs no state, so it does not trigger the first-use setup.
void AdsInterop::RemoveEnabledAdsChanged(const Handler<void(AdTypeFlags)>& handler) {
    enabledAdsChange -= handler;
}
void AdsInterop::AddMuteSoundsChanged(Handler<void(bool)> handler) {
    EnsureState();
    mutedSoundsChange += std::move(handler);
}
void AdsInterop::RemoveMuteSoundsChanged(const Handler<void(bool)>& handler) { mutedSoundsChange -= handler; }
void AdsInterop::AddFullscreenAdVisibilityChanged(Handler<void(bool)> handler) {
    EnsureState();
    fullscreenAdVisibilityChanged += std::move(handler);
}
void AdsInterop::RemoveFullscreenAdVisibilityChanged(const Handler<void(bool)>& handler) {
    fullscreenAdVisibilityChanged -= handler;
}

// Writes the fields directly, so no event is raised. The stored preference stays and is read again
// by the next EnsureState.
void AdsInterop::Reset() {
    initialized = false;
    enabledAdsChange.Clear();
    mutedSoundsChange.Clear();
    fullscreenAdVisibilityChanged.Clear();
    enabledAdsFlags = AdTypeFlags::None;
    muteSoundsField = false;
    fullscreenAdVisibleField = false;
    supportedAdsField = AdTypeFlags::None;
}

ENGINE_RESET_HOOK(AdsInterop, &AdsInterop::Reset);

}  // namespace KIV::ADS::Core
