/*
 * Builds the ads page of the hidden menu, with test buttons and live status texts for the
 * interstitial, rewarded and banner formats. OnCreateMenu makes one page, stores it in instance
 * and lays out its controls from the top down; Subscribe then routes manager and SDK events into
 * the texts. Closing, by the menu or by AdsPageWatch, runs OnClosedInstance once, which restores
 * the interstitial interval and removes the subscriptions. Closures hold the page weakly and the
 * event handlers also test closed_, so late events change nothing.
 */
#include "services/ads/HiddenMenuAdsExtension.h"

#include <utility>

#include "core/DelayedCallHandler.h"
#include "core/Enum.h"
#include "core/HiddenMenuExtension.h"
#include "core/KIVDebugExtensions.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/ads/AdsManager.h"

namespace KIV::ADS {

namespace {

namespace sdk = outside::ads;
using Painter = CanvasConstructor::ChangeToggle;

constexpr float kRow = 75, kLine = 32;

// Relies on the order of the enumerators: the bottom positions must be numbered after TopRight and
// the top ones up to it.
bool IsBottom(BannerPosition p) { return static_cast<int>(p) > static_cast<int>(BannerPosition::TopRight); }

// Pending one-time handlers of the Interstitial button, by serial, so each can take itself out.
struct OneTime {
    std::uint64_t serial;
    Action handler;
};
// The list belongs to the process and not to a page, so an entry stays until its handler runs,
// even if the page closes earlier.
std::vector<OneTime>& PendingOneTime() {
    static std::vector<OneTime> pending;
    return pending;
}

// Closes the page when the controls it was built into go away without the menu's Close (the menu
// scene unloaded by the back button), so the interval and the handlers never outlive the controls.
class AdsPageWatch : public engine::Behaviour {
  public:
    // Weak, so that a control left in the scene does not keep a closed page alive.
    std::weak_ptr<HiddenMenuAdsExtension> page;
    void OnDestroy() override {
        // The comparison with instance matters when the menu has been reopened: destroying the old
        // controls must not close the new page. After a normal close instance is already empty and
        // nothing happens.
        auto p = page.lock();
        if (p && p == HiddenMenuAdsExtension::instance) HiddenMenuAdsExtension::OnClosedMenu();
    }
};

}  // namespace

// --- AdFormat

void HiddenMenuAdsExtension::AdFormat::SetStatus(const std::string& text) {
    // Without a text control the call does nothing, so handlers need not check whether the row has
    // been built.
    if (adStatus) adStatus->SetText(text);
}

void HiddenMenuAdsExtension::AdFormat::SetReady(const std::string& text) {
    if (adReadyInfo) adReadyInfo->SetText(text);
}

void HiddenMenuAdsExtension::AdFormat::RefreshLastNetwork() {
    if (!lastAdNetwork) return;
    // An empty answer from the manager is shown as "information not found", so the field does not
    // keep the text of an earlier ad.
    std::string info = AdsManager::GetInfoLastActiveAd(type);
    std::string kind = Enum::Name(type);
    lastAdNetwork->SetText(info.empty() ? "Last " + kind + " information not found" : "Last " + kind + ": " + info);
}

// --- Page

HiddenMenuAdsExtension::HiddenMenuAdsExtension() : CanvasConstructor("Ads Manager", [] {
    // The root object is made inside the base class argument because CanvasConstructor needs its
    // rectangle before this class's own members exist.
    engine::RectTransform* rt = nullptr;
    AddObject("ads", nullptr, rt);
    return rt;
}()) {
    // Remembered for OnClosedInstance, which destroys it; when baseTran has no parent, nothing is
    // destroyed there.
    if (baseTran && baseTran->parent()) adsRoot_ = baseTran->parent()->gameObject();
}

HiddenMenuAdsExtension::~HiddenMenuAdsExtension() = default;

void HiddenMenuAdsExtension::AddAdsInfo(std::string& text) {
    using S = sdk::MediationSettings;
    text += std::string(sdk::MediationSdk::shortName()) + ": <b>" + sdk::MediationSdk::version() +
            "</b>|Audience:<b>" + sdk::AudienceName(S::taggedAudience()) +
            "</b>|Inter delay:<b>" + std::to_string(S::interstitialInterval()) +
            "</b>|Banner refresh:<b>" + std::to_string(S::bannerRefreshInterval()) +
            "</b>|Consent:<b>" + sdk::ConsentStatusName(S::userConsent()) + "</b>\n";
}

void HiddenMenuAdsExtension::AddDebugModeToggle(engine::RectTransform* row) {
    // The toggle starts from the SDK's debug mode, and a change writes both that mode and the log
    // category, which keeps the two equal from then on.
    AddToggle(row, "Debug Ads", sdk::MediationSettings::debugMode(),
              Handler<void(Painter*, bool)>([](Painter*, bool on) {
                  KIVDebugExtensions::SetEnabled(KIVDebug::ADS, on);
                  sdk::MediationSettings::SetDebugMode(on);
              }));
}

float HiddenMenuAdsExtension::OnCreateMenu(engine::RectTransform* content, float height) {
    // A page still open (its menu left without Close) is closed first, so its saved interval is the
    // one restored rather than the 0 it set.
    if (instance) OnClosedMenu();
    // The page must be owned by a shared pointer before it is built, since OnCreateMenuInstance
    // hands weak_from_this to the controls. The result is the y just below the last row.
    auto page = std::make_shared<HiddenMenuAdsExtension>();
    instance = page;
    return page->OnCreateMenuInstance(content, height);
}

void HiddenMenuAdsExtension::OnClosedMenu() {
    // The page is taken out of instance before it is closed, so a nested call finds none and
    // returns. The local pointer keeps the page alive until OnClosedInstance has finished.
    auto page = std::move(instance);
    instance = nullptr;
    if (page) page->OnClosedInstance();
}

// Counts the presses of the Interstitial button whose closed event has not arrived yet.
std::size_t HiddenMenuAdsExtension::pendingInterstitialHandlers() { return PendingOneTime().size(); }

void HiddenMenuAdsExtension::RefreshParentViewForBannerPosition() {
    if (!contentRect) return;
    auto* parent = dynamic_cast<engine::RectTransform*>(contentRect->parent());
    if (!parent) return;
    // Only the vertical anchors change: with a bottom banner the parent spans 17% to 100% of the
    // height, with a top banner 0% to 83%, which leaves a strip free on the banner's side.
    bool bottom = IsBottom(AdsManager::GetAdPos());
    parent->SetAnchorMin({parent->anchorMin().x, bottom ? 0.17f : 0.0f});
    parent->SetAnchorMax({parent->anchorMax().x, bottom ? 1.0f : 0.83f});
}

float HiddenMenuAdsExtension::OnCreateMenuInstance(engine::RectTransform* content, float y) {
    // Comes first because CreateFormatScope asks this manager whether an ad is ready and Subscribe
    // attaches to its signals. Both cope with an empty result.
    adManager = sdk::MediationSdk::BuildManager().Initialize();
    // Must be set before the next call and the format rows, which all work on contentRect.
    contentRect = content;
    RefreshParentViewForBannerPosition();

    auto* title = AddText("- - - ADS - - -", content, kLine, y);
    // The watch sits on the title, so it is destroyed together with the controls of this page.
    auto* watch = title->gameObject()->AddComponent<AdsPageWatch>();
    watch->page = weak_from_this();
    y += kLine;

    // Each scope returns the y for the next one. Starting from y 0, the title ends at 32,
    // Interstitial at 149, Rewarded at 266, Banner with its extra row at 458, and the debugger row
    // at 533.
    y = CreateFormatScope(AdKind::Interstitial, y);
    y = CreateFormatScope(AdKind::Rewarded, y);
    y = CreateFormatScope(AdKind::Banner, y);

    auto* row = AddHorizontal(content, kRow, y);
    auto ids = sdk::MediationSdk::preset().managerIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Copied for the closure, which runs on a later click, long after the loop has ended.
        std::string id = ids[i];
        AddButton(row->transform(), "Open Debugger " + std::to_string(i), Action([id] {
                      auto manager = sdk::MediationSdk::BuildManager().WithManagerId(id).Initialize();
                      if (manager) manager->CallMethod("TryOpenDebugger");
                  }));
    }
    AddButton(row->transform(), "ValidateAd", Action([] { sdk::MediationSdk::ValidateIntegration(); }));
    y += kRow;

    // Read before it is set to 0, because this saved value is what OnClosedInstance writes back.
    interstiitalInterval = sdk::MediationSettings::interstitialInterval();
    sdk::MediationSettings::SetInterstitialInterval(0);
    // Comes after the rows, so the handlers find their text controls in place.
    Subscribe();
    return y;
}

float HiddenMenuAdsExtension::CreateFormatScope(AdKind kind, float y) {
    auto* row = AddHorizontal(contentRect.get(), kRow, y);
    // The buttons and toggles keep these closures. With a weak pointer they do not own the page,
    // and using a control after the page is gone does nothing.
    std::weak_ptr<HiddenMenuAdsExtension> weak = weak_from_this();
    switch (kind) {
        case AdKind::Banner:
            AddToggle(row->transform(), "Banner", AdsManager::GetBannerVisible(),
                      Handler<void(Painter*, bool)>([weak](Painter*, bool on) {
                          if (auto p = weak.lock()) p->OnBannerToggle(on);
                      }));
            break;
        case AdKind::Rewarded:
            AddButton(row->transform(), "Rewarded", Action([] { AdsManager::ShowRewardedVideoAd(); }));
            break;
        case AdKind::Interstitial:
            AddButton(row->transform(), "Interstitial", Action([weak] {
                          if (auto p = weak.lock()) p->OnInterstitialButton();
                      }));
            break;
    }
    // The slot is reset before it is filled, so completeCalled and the control references start
    // from their defaults.
    AdFormat& f = format(kind);
    f = AdFormat{};
    f.type = kind;
    f.adReadyInfo = AddText(row->transform(), engine::Vector2{0, 0}, engine::Vector2{1, 1}, kLine);
    f.adStatus = AddText(row->transform(), engine::Vector2{0, 0}, engine::Vector2{1, 1}, kLine);
    f.adReadyInfo->SetColor(engine::Color{1, 1, 1, 1});
    f.adStatus->SetColor(engine::Color{1, 1, 1, 1});
    y += kRow;

    if (kind == AdKind::Banner) {
        auto* sideRow = AddHorizontal(contentRect.get(), kRow, y);
        // On means bottom, the same sense that OnBannerSideToggle and OnBannerAlign use.
        bannerDownToggle = AddToggle(sideRow->transform(), "Ad Bot|Top", IsBottom(AdsManager::GetAdPos()),
                                     Handler<void(Painter*, bool)>([weak](Painter*, bool bottom) {
                                         if (auto p = weak.lock()) p->OnBannerSideToggle(bottom);
                                     }));
        const char* labels[] = {"Ad Left", "Ad Center", "Ad Right"};
        // The column is captured by value and indexes the tables in OnBannerAlign, so the order of
        // the labels must match theirs.
        for (int column = 0; column < 3; ++column)
            AddButton(sideRow->transform(), labels[column], Action([weak, column] {
                          if (auto p = weak.lock()) p->OnBannerAlign(column);
                      }));
        y += kRow;
    }

    auto* field = AddInputField(contentRect.get());
    auto* rt = dynamic_cast<engine::RectTransform*>(field->transform());
    // Anchored to the top edge and stretched over the full width; y counts downwards, hence the
    // minus sign. For Interstitial, starting at 32, the field sits at -107 and is 32 high, and the
    // step of 42 leaves a gap of 10.
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({0, kLine});
    rt->SetAnchoredPosition({0, -y});
    f.lastAdNetwork = field;
    y += 42;

    // Ads loaded before the page opened raise no event for it, so readiness is asked once here.
    // The cast needs AdKind and the SDK's AdType to share their numbers.
    if (adManager && adManager->IsReadyAd(static_cast<sdk::AdType>(static_cast<int>(kind)))) f.SetReady("Ready");
    f.RefreshLastNetwork();
    return y;
}

// --- Status handlers

void HiddenMenuAdsExtension::OnManagerEvent(void (*add)(Action), void (*remove)(const Action&),
                                            void (*effect)(HiddenMenuAdsExtension&)) {
    // Pairs an add function with its remove function. The same handler value is stored for the
    // removal, so that it can be matched when Unsubscribe runs.
    std::weak_ptr<HiddenMenuAdsExtension> weak = weak_from_this();
    Action handler(this, [weak, effect] {
        if (auto p = weak.lock(); p && !p->closed_) effect(*p);
    });
    add(handler);
    unsubscribers_.push_back([remove, handler] { remove(handler); });
}

// The type_identity_t wrapper keeps the effect out of template deduction; the argument types come
// from the signal or the explicit list, and a lambda can then convert to std::function.
template <class... A>
void HiddenMenuAdsExtension::OnSdkEvent(outside::Signal<A...>& signal,
                                        std::type_identity_t<std::function<void(HiddenMenuAdsExtension&, A...)>> effect) {
    std::weak_ptr<HiddenMenuAdsExtension> weak = weak_from_this();
    int id = signal.Add([weak, effect](A... args) {
        if (auto p = weak.lock(); p && !p->closed_) effect(*p, args...);
    });
    // The signal is captured by reference, so the closure also holds the manager to keep it alive
    // until Remove has been called.
    unsubscribers_.push_back([&signal, id, keep = adManager] { signal.Remove(id); });
}

void HiddenMenuAdsExtension::Subscribe() {
    using P = HiddenMenuAdsExtension;
    OnManagerEvent(&AdsManager::AddBannerShown, &AdsManager::RemoveBannerShown,
                   [](P& p) { p.format(AdKind::Banner).completeCalled = false, p.format(AdKind::Banner).SetStatus("Visible"); });
    OnManagerEvent(&AdsManager::AddBannerHidden, &AdsManager::RemoveBannerHidden,
                   [](P& p) { p.format(AdKind::Banner).SetStatus("Completed"); });
    OnManagerEvent(&AdsManager::AddInterstitialShown, &AdsManager::RemoveInterstitialShown,
                   [](P& p) { p.format(AdKind::Interstitial).completeCalled = false, p.format(AdKind::Interstitial).SetStatus("Visible"); });
    OnManagerEvent(&AdsManager::AddInterstitialClosed, &AdsManager::RemoveInterstitialClosed,
                   [](P& p) { p.format(AdKind::Interstitial).SetStatus("Completed"); });
    OnManagerEvent(&AdsManager::AddRewardedShown, &AdsManager::RemoveRewardedShown,
                   [](P& p) { p.format(AdKind::Rewarded).completeCalled = false, p.format(AdKind::Rewarded).SetStatus("Visible"); });
    // The reward text depends on the order of events: Shown clears completeCalled, Complete sets
    // it, and Closed reads it. Shown, Complete, Closed ends in "Reward received"; Shown, Closed
    // ends in "Reward failed".
    OnManagerEvent(&AdsManager::AddRewardedComplete, &AdsManager::RemoveRewardedComplete, [](P& p) {
        p.format(AdKind::Rewarded).completeCalled = true;
        p.format(AdKind::Rewarded).SetStatus("Completed");
    });
    OnManagerEvent(&AdsManager::AddRewardedClosed, &AdsManager::RemoveRewardedClosed, [](P& p) {
        auto& f = p.format(AdKind::Rewarded);
        f.SetStatus(f.completeCalled ? "Reward received" : "Reward failed");
    });
    // Without an SDK manager the page still follows the ads manager's events above.
    if (!adManager) return;

    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded}) {
        // Chooses between the matching interstitial and rewarded signals, so both formats share
        // the same four handlers.
        bool inter = k == AdKind::Interstitial;
        OnSdkEvent<const std::string&>(inter ? adManager->OnInterstitialAdFailedToShow : adManager->OnRewardedAdFailedToShow,
                                       [k](P& p, const std::string& e) { p.format(k).SetStatus("Show failed: " + e); });
        OnSdkEvent<>(inter ? adManager->OnInterstitialAdClicked : adManager->OnRewardedAdClicked,
                     [k](P& p) { p.format(k).SetStatus("Clicked"); });
        OnSdkEvent<>(inter ? adManager->OnInterstitialAdLoaded : adManager->OnRewardedAdLoaded,
                     [k](P& p) { p.format(k).SetReady("Ready"); });
        OnSdkEvent<sdk::AdError>(inter ? adManager->OnInterstitialAdFailedToLoad : adManager->OnRewardedAdFailedToLoad,
                                 [k](P& p, sdk::AdError e) { p.format(k).SetReady(std::string("Failed: ") + sdk::AdErrorMessage(e)); });
    }
    auto view = adManager->GetAdView(static_cast<sdk::AdSize>(AdsManager::GetAdSize()));
    // Without a view the banner row gets no load or impression news, only the shown and hidden
    // events.
    if (!view) return;
    OnSdkEvent<sdk::AdView&>(view->OnLoaded, [](P& p, sdk::AdView&) { p.format(AdKind::Banner).SetReady("Ready"); });
    OnSdkEvent<sdk::AdView&, sdk::AdError>(view->OnFailed, [](P& p, sdk::AdView&, sdk::AdError e) {
        p.format(AdKind::Banner).SetReady(std::string("Failed: ") + sdk::AdErrorMessage(e));
    });
    // The banner's network line is taken from the impression data itself. Network N with creative
    // 7 reads "Last Banner: N(7)", and an empty creative leaves out the brackets.
    OnSdkEvent<sdk::AdView&, const sdk::AdMetaData&>(view->OnImpression, [](P& p, sdk::AdView&, const sdk::AdMetaData& m) {
        auto& f = p.format(AdKind::Banner);
        f.completeCalled = false;
        f.SetStatus("Visible");
        if (f.lastAdNetwork)
            f.lastAdNetwork->SetText("Last Banner: " + m.network + (m.creativeId.empty() ? "" : "(" + m.creativeId + ")"));
    });
    // The view lives as long as its manager; the unsubscriber keeps both.
    unsubscribers_.push_back([view] {});
}

void HiddenMenuAdsExtension::Unsubscribe() {
    // All removals run before the list is cleared, so the managers and the view that the closures
    // hold stay alive until the last handler is off.
    for (auto& u : unsubscribers_) u();
    unsubscribers_.clear();
}

// --- Controls

void HiddenMenuAdsExtension::OnInterstitialButton() {
    static std::uint64_t next = 0;
    // A closure cannot refer to the Action that wraps it, so it finds its own entry by this
    // serial. Every press gets a new one, and several waiting presses each remove only themselves.
    std::uint64_t serial = ++next;
    std::weak_ptr<HiddenMenuAdsExtension> weak = weak_from_this();
    Action handler(this, [serial, weak] {
        auto& pending = PendingOneTime();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->serial != serial) continue;
            // Copied before the erase, which destroys the stored handler that the removal still
            // needs.
            Action self = it->handler;
            pending.erase(it);
            AdsManager::RemoveInterstitialClosed(self);
            // The erase has invalidated the iterator, so the loop must end here.
            break;
        }
        if (auto p = weak.lock(); p && !p->closed_) p->format(AdKind::Interstitial).RefreshLastNetwork();
    });
    // Stored and subscribed before the ad is requested, so that even a close reported during
    // ShowInterstitial finds the handler and its entry.
    PendingOneTime().push_back({serial, handler});
    AdsManager::AddInterstitialClosed(handler);
    AdsManager::ShowInterstitial();
}

void HiddenMenuAdsExtension::OnBannerToggle(bool on) {
    // A toggle that already matches the banner sends no command.
    if (on == AdsManager::GetBannerVisible()) return;
    if (on)
        AdsManager::ShowSmallBanner();
    else
        AdsManager::HideSmallBanner();
}

void HiddenMenuAdsExtension::OnBannerSideToggle(bool bottom) {
    auto position = AdsManager::GetAdPos();
    // Without this check the shift below would leave the range of positions, for example by adding
    // 3 to a position that is already at the bottom.
    if (bottom == IsBottom(position)) return;
    int p = static_cast<int>(position);
    // Keeps the left, centre or right alignment, provided that each bottom position is numbered
    // exactly 3 above its top counterpart.
    AdsManager::SetBannerPosition(static_cast<BannerPosition>(bottom ? p + 3 : p - 3));
    RefreshParentViewForBannerPosition();
}

void HiddenMenuAdsExtension::OnBannerAlign(int column) {
    static constexpr BannerPosition top[] = {BannerPosition::TopLeft, BannerPosition::TopCenter, BannerPosition::TopRight};
    static constexpr BannerPosition bottom[] = {BannerPosition::BottomLeft, BannerPosition::BottomCenter,
                                                BannerPosition::BottomRight};
    // The side comes from the toggle, and a missing toggle counts as top. The column must be 0 to
    // 2, as it indexes the tables unchecked: 2 with the toggle on gives BottomRight.
    bool down = bannerDownToggle && bannerDownToggle->isOn();
    AdsManager::SetBannerPosition(down ? bottom[column] : top[column]);
}

void HiddenMenuAdsExtension::OnClosedInstance() {
    if (closed_) return;
    // Set first, so that a second close returns above and an event arriving during the clean-up no
    // longer touches the texts.
    closed_ = true;
    sdk::MediationSettings::SetInterstitialInterval(interstiitalInterval);
    Unsubscribe();
    AdsManager::ResetLastInterstitialTime();
    // The delayed action captures nothing from the page, so it can run after the page has been
    // freed.
    DelayedCallHandler::DelayedCallScaled(Action([] { AdsManager::RefreshSmallBannerForCurrentScene(); }), 1.0f);
    if (adsRoot_) engine::Destroy(adsRoot_.get());
}

}  // namespace KIV::ADS

// These four entries connect the menu to the static functions above. The info text and the debug
// toggle need no open page; the other two open and close it.
KIV_HIDDEN_MENU_EXTENSION(BuildInfo, 100, KIV::ADS::HiddenMenuAdsExtension, AddAdsInfo);
KIV_HIDDEN_MENU_EXTENSION(Utility, 0, KIV::ADS::HiddenMenuAdsExtension, AddDebugModeToggle);
KIV_HIDDEN_MENU_EXTENSION(GUIBlock, -100, KIV::ADS::HiddenMenuAdsExtension, OnCreateMenu);
KIV_HIDDEN_MENU_EXTENSION(OnClosed, 0, KIV::ADS::HiddenMenuAdsExtension, OnClosedMenu);
