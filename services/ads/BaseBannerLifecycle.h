#pragma once
// The banner life cycle decides, scene by scene, whether the small banner is on screen and where: the
// scene rules, the requests scenes make through the ads manager to force it until the end of the
// scene, the screen fade of scene transitions and the ordered overlay stack. Exactly one life cycle is
// current (AdsManager::smallBannerLifecycle); a newly built one takes over its predecessor's state.
//
// A life cycle is a plain object held by shared pointer: the fade keeps at most one receiver per
// concrete type (life cycles compare equal by type), the overlay stack holds it weakly.

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>

#include "core/BannerPosition.h"
#include "core/IOrderedView.h"
#include "core/ServiceFade.h"

namespace KIV::ADS {

class BaseBannerLifecycle : public IFadeCallbackReceiver,
                            public IOrderedView,
                            public std::enable_shared_from_this<BaseBannerLifecycle> {
  public:
    virtual ~BaseBannerLifecycle() = default;

    // Equal when of the same concrete type; the hash is the type's.
    bool Equals(const IFadeCallbackReceiver* other) const override {
        return other && typeid(*this) == typeid(*other);
    }
    std::size_t GetHashCode() const { return std::type_index(typeid(*this)).hash_code(); }

    // Fade receiver.
    void OnScreenBeganToGetDark() override;
    void OnScreenBecameFullyVisible() override;
    // Ordered view.
    void OnVisibilityChanged(bool visible) override;

    virtual bool IsVisibleOnScene(const std::string& sceneName);
    // The lowest order there is: any other overlay ranks above the banner.
    virtual int GetVisibleOrder();
    virtual BannerPosition GetPositionOnScene(const std::string& sceneName);
    // Undefined: hide the banner while the screen fades.
    virtual BannerPosition GetPositionOnScreenFade();
    virtual void OnPositionChanged(BannerPosition position);

    // --- The ads manager's banner commands
    void Hide();
    void Show();
    void SetPositionInternal(BannerPosition position);
    void RefreshForCurrentScene();
    // Re-applies the rules for the active scene (not while the screen is faded).
    void RestoreImpression();
    bool IsVisible() const { return visibleNow; }

    std::uint8_t visibleByAPIValue() const { return visibleByAPI; }
    BannerPosition positionByAPIValue() const { return positionByAPI; }
    bool shouldVisibleValue() const { return shouldVisible; }
    bool screenIsFadedValue() const { return screenIsFaded; }

    static constexpr std::uint8_t kNoForce = 0, kForcedShow = 1, kForcedHide = 2;

  protected:
    BaseBannerLifecycle() = default;

    // Takes over from the predecessor (none for the manager's default) and becomes the current one.
    void Attach(const std::shared_ptr<BaseBannerLifecycle>& predecessor);

    bool IsVisible(const std::string& sceneName);
    BannerPosition GetPosition(const std::string* sceneName);
    void SetPositionNative(BannerPosition position);
    void ShowInternal();
    void HideInternal();
    bool IsAllowedToShow();

    std::uint8_t visibleByAPI = kNoForce;
    BannerPosition positionByAPI = BannerPosition::Undefined;
    bool visibleNow = false;
    bool shouldVisible = false;
    bool screenIsFaded = false;

    template <class T>
    friend std::shared_ptr<T> MakeBannerLifecycle(const std::shared_ptr<BaseBannerLifecycle>& predecessor);
};

// Builds a life cycle of type T in place of the predecessor (none for the manager's default).
template <class T>
std::shared_ptr<T> MakeBannerLifecycle(const std::shared_ptr<BaseBannerLifecycle>& predecessor) {
    std::shared_ptr<T> made(new T());
    made->Attach(predecessor);
    return made;
}

// The ads library's own life cycle: the base rules.
class SmallBannerAdLifecycle : public BaseBannerLifecycle {
  public:
    // Replaces the given life cycle, or the current one.
    static std::shared_ptr<SmallBannerAdLifecycle> Create(const std::shared_ptr<BaseBannerLifecycle>& replaced);
    static std::shared_ptr<SmallBannerAdLifecycle> Create();
    // The manager's default, made when its state is first touched: no predecessor.
    static std::shared_ptr<SmallBannerAdLifecycle> CreateDefault();

  protected:
    SmallBannerAdLifecycle() = default;
    template <class T>
    friend std::shared_ptr<T> MakeBannerLifecycle(const std::shared_ptr<BaseBannerLifecycle>&);
};

}  // namespace KIV::ADS
