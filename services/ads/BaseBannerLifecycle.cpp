/*
 * Turns the wish to show the banner into calls on the ads manager. Commands and scene rules end in
 * ShowInternal or HideInternal, which record the wish in shouldVisible. Showing only enters the
 * ordered stack, whose OnVisibilityChanged answer then switches the banner, while hiding switches
 * it off at once. The start of a fade drops forced values; commands given during the fade are
 * stored, and RestoreImpression applies them once the screen is fully visible.
 */
#include "services/ads/BaseBannerLifecycle.h"

#include <climits>
#include <exception>

#include "core/CatchedException.h"
#include "core/KIVDebugExtensions.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "outside/ads/BannerAdComponent.h"
#include "services/ads/AdsManager.h"
#include "services/ads/BannerLifecycleLinks.h"

namespace KIV::ADS {

namespace {
constexpr const char* kInitScene = "InitScene";
}

// Needs the object to be owned by a shared pointer already, because shared_from_this fails inside
// a constructor; this is why MakeBannerLifecycle calls it as a second step.
void BaseBannerLifecycle::Attach(const std::shared_ptr<BaseBannerLifecycle>& predecessor) {
    positionByAPI = BannerPosition::Undefined;
    if (predecessor) {
        // Must come before AddFadeReceiver below: receivers compare equal by type, so a
        // predecessor of the same type still in the list would make the fade skip the new one.
        BannerLifecycleLinks::RemoveFadeReceiver(predecessor);
        visibleNow = predecessor->visibleNow;
        shouldVisible = predecessor->shouldVisible;
        visibleByAPI = predecessor->visibleByAPI;
        positionByAPI = predecessor->positionByAPI;
    }
    AdsManager::SetBannerLifecycle(shared_from_this());
    BannerLifecycleLinks::AddFadeReceiver(shared_from_this());
}

// --- Rules (overridable)

bool BaseBannerLifecycle::IsVisibleOnScene(const std::string&) { return true; }

int BaseBannerLifecycle::GetVisibleOrder() { return INT_MIN; }

BannerPosition BaseBannerLifecycle::GetPositionOnScene(const std::string&) { return BannerPosition::BottomCenter; }

BannerPosition BaseBannerLifecycle::GetPositionOnScreenFade() { return BannerPosition::Undefined; }

void BaseBannerLifecycle::OnPositionChanged(BannerPosition) {}

// --- Commands

void BaseBannerLifecycle::Hide() {
    visibleByAPI = kForcedHide;
    Log(KIVDebug::ADS, "Force hide banner until end of scene");
    // During a fade only the forced value is stored; OnScreenBecameFullyVisible applies it through
    // RestoreImpression.
    if (!screenIsFaded) HideInternal();
}

void BaseBannerLifecycle::Show() {
    visibleByAPI = kForcedShow;
    Log(KIVDebug::ADS, "Force show banner until end of scene");
    if (!screenIsFaded) ShowInternal();
}

void BaseBannerLifecycle::SetPositionInternal(BannerPosition position) {
    positionByAPI = position;
    Log(KIVDebug::ADS, "Force change banner position to " + Enum::Name(position) + " until end of scene");
    if (!screenIsFaded) SetPositionNative(position);
}

void BaseBannerLifecycle::RefreshForCurrentScene() {
    // Both forced values are cleared even during a fade, when RestoreImpression itself returns
    // without doing anything.
    visibleByAPI = kNoForce;
    positionByAPI = BannerPosition::Undefined;
    RestoreImpression();
}

void BaseBannerLifecycle::RestoreImpression() {
    if (screenIsFaded) return;
    const std::string name = engine::SceneManager::GetActiveScene().name();
    if (!IsVisible(name)) {
        HideInternal();
        return;
    }
    BannerPosition position = GetPosition(&name);
    Log(KIVDebug::ADS, "Banner can be visible with position " + Enum::Name(position));
    // The position is set before showing, so the banner does not appear at its old place first.
    SetPositionNative(position);
    ShowInternal();
}

// --- Internals

bool BaseBannerLifecycle::IsVisible(const std::string& sceneName) {
    // A forced show wins even in InitScene. Without force, InitScene is refused before
    // IsVisibleOnScene is asked, so an override cannot allow it. A forced hide falls through to
    // the log and false.
    if (visibleByAPI == kForcedShow) return true;
    if (visibleByAPI == kNoForce && sceneName != kInitScene && IsVisibleOnScene(sceneName)) return true;
    if (visibleByAPI != kNoForce)
        Log(KIVDebug::ADS, "Banner not visible: lifecycle is overridden until end of scene.");
    else
        Log(KIVDebug::ADS, "Banner not visible: Scene " + sceneName + " in lifecycle black list");
    return false;
}

BannerPosition BaseBannerLifecycle::GetPosition(const std::string* sceneName) {
    // A forced position comes first, then the scene rule; without a scene name the manager's
    // current position is the answer.
    if (positionByAPI != BannerPosition::Undefined) return positionByAPI;
    if (sceneName) return GetPositionOnScene(*sceneName);
    return AdsManager::GetAdPos();
}

void BaseBannerLifecycle::SetPositionNative(BannerPosition position) {
    // The cast goes through the number, so BannerPosition and the SDK's AdPosition must keep equal
    // values for equal places.
    if (auto view = AdsManager::bannerView())
        view->SetPosition(static_cast<outside::ads::AdPosition>(static_cast<int>(position)));
    // An exception from an override is logged and goes no further, so RestoreImpression still
    // reaches ShowInternal.
    try {
        OnPositionChanged(position);
    } catch (...) {
        CatchedException::LogCurrent("On position changed");
    }
}

void BaseBannerLifecycle::ShowInternal() {
    // Set before joining the stack, because OnVisibilityChanged ignores calls while it is false.
    // It stays true even when showing is not allowed at the moment.
    shouldVisible = true;
    if (IsAllowedToShow()) BannerLifecycleLinks::AddOrderedView(shared_from_this(), GetVisibleOrder());
}

void BaseBannerLifecycle::HideInternal() {
    // Both flags are cleared before leaving the stack, so a visibility call made during the
    // removal is ignored and the manager is told directly below.
    visibleNow = false;
    shouldVisible = false;
    BannerLifecycleLinks::RemoveOrderedView(shared_from_this());
    AdsManager::SetBannerActiveInternal(false);
}

bool BaseBannerLifecycle::IsAllowedToShow() {
    auto current = AdsManager::smallBannerLifecycle();
    if (!current) {
        Warning(KIVDebug::ADS, "Banner not visible: Banner Lifecycle not found");
        return false;
    }
    // A life cycle that has been replaced can no longer put the banner on screen.
    if (current.get() != this) return false;
    if (!engine::Application::isEditor() && !engine::Application::isMobilePlatform()) {
        Log(KIVDebug::ADS, "Banner not visible: current runtime platform not supported!");
        return false;
    }
    if (!AdsManager::bannerView()) {
        Log(KIVDebug::ADS, "Banner not visible: banner view of the ads SDK is not created yet");
        return false;
    }
    if (outside::ads::BannerAdComponent::AnyInScene()) {
        Log(KIVDebug::ADS, "Banner not visible: banner component of the ads SDK found in scene");
        return false;
    }
    if (!AdsManager::IsAdsEnabled(AdTypeFlags::Small)) {
        Log(KIVDebug::ADS, "Banner not visible: ads SDK manager is disabled");
        return false;
    }
    return true;
}

// --- Fade receiver and ordered view

void BaseBannerLifecycle::OnVisibilityChanged(bool visible) {
    if (!shouldVisible || visibleNow == visible) return;
    // Returns before visibleNow changes, so a later call with the same value is not mistaken for a
    // repeat.
    if (!AdsManager::bannerView()) {
        Warning(KIVDebug::ADS, "Banner requested but banner view of the ads SDK is not created yet");
        return;
    }
    visibleNow = visible;
    Log(KIVDebug::ADS, visible ? "Banner view requested" : "Banner not visible: found view with higher order");
    AdsManager::SetBannerActiveInternal(visible);
}

void BaseBannerLifecycle::OnScreenBeganToGetDark() {
    visibleByAPI = kNoForce;
    screenIsFaded = true;
    positionByAPI = BannerPosition::Undefined;
    BannerPosition position = GetPositionOnScreenFade();
    if (position == BannerPosition::Undefined) {
        Log(KIVDebug::ADS, "Banner Hidden on screen began to get dark");
        HideInternal();
    } else if (IsAllowedToShow()) {
        // During the fade the banner is placed and switched on directly, without the ordered
        // stack.
        if (auto view = AdsManager::bannerView())
            view->SetPosition(static_cast<outside::ads::AdPosition>(static_cast<int>(position)));
        AdsManager::SetBannerActiveInternal(true);
    }
}

void BaseBannerLifecycle::OnScreenBecameFullyVisible() {
    // Cleared first, since RestoreImpression returns at once while the flag is set.
    screenIsFaded = false;
    RestoreImpression();
}

// --- SmallBannerAdLifecycle

std::shared_ptr<SmallBannerAdLifecycle> SmallBannerAdLifecycle::Create(
    const std::shared_ptr<BaseBannerLifecycle>& replaced) {
    return MakeBannerLifecycle<SmallBannerAdLifecycle>(replaced);
}

std::shared_ptr<SmallBannerAdLifecycle> SmallBannerAdLifecycle::Create() {
    return Create(AdsManager::smallBannerLifecycle());
}

std::shared_ptr<SmallBannerAdLifecycle> SmallBannerAdLifecycle::CreateDefault() {
    return MakeBannerLifecycle<SmallBannerAdLifecycle>(nullptr);
}

}  // namespace KIV::ADS
