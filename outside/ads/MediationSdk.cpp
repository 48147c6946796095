/*
 * Simulates ad loading, showing and closing on timers. Settings are parsed into a cached Config,
 * while live state sits in one State object shared by the managers, views and static classes.
 * ManagerBuilder::Initialize queues a manager; MediationSdk::Tick then finishes due
 * initialisations, ticks managers and their views, advances the fullscreen ad, checks for a return
 * from pause and delivers events last. Calls change state at once, but signals go through Emit and
 * DrainEvents, so main-thread handlers do not run while Tick is walking its containers. Impression
 * totals are also written to disk.
 */
#include "outside/ads/MediationSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Screen.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"

namespace outside::ads {
namespace {

struct FormatConfig {
    double loadDelay = 2;
    bool failLoad = false;
    AdError loadError = AdError::NoFill;
    std::string failShow;
    double showSeconds = 5;
    bool completes = true;
};

struct Config {
    std::uint64_t generation = 0;
    FormatConfig formats[3];
    double initDelay = 0.5;
    std::string initFailure;
    std::string network = "StandInNetwork";
    std::string creativeId;
    double revenue = 0.0005;
    double closeAfter = 1;
    ManagerPreset preset;
    int interval = 30;
    int bannerRefresh = 30;
};

struct PendingInit {
    double delay = 0;
    std::shared_ptr<MediationManager> manager;
    std::vector<std::function<void(const InitialConfiguration&)>> listeners;
};

// The one ad that can cover the screen, whichever manager showed it. Holding the manager by
// shared_ptr keeps it alive until the closing events are queued.
struct Fullscreen {
    bool active = false;
    AdType type = AdType::Interstitial;
    std::shared_ptr<MediationManager> manager;
    double elapsed = 0;
    double duration = 0;
};

// A signal waiting for DrainEvents. fn holds shared pointers to its source, so the source outlives
// the wait.
struct Event {
    std::string name;
    nlohmann::json data;
    std::function<void()> fn;
};

struct State {
    Config config;
    bool settingsRead = false;
    int interval = 30;
    // Far in the past, so the first interstitial passes any interval.
    double lastInterstitial = -1e18;
    bool mainThreadEvents = true;
    bool allowCheaperInterstitial = false;
    bool debugMode = false;
    bool muted = false;
    ConsentStatus consent = ConsentStatus::Undefined;
    Audience audience = Audience::Undefined;
    int bannerRefresh = 30;
    std::map<std::string, std::shared_ptr<MediationManager>> managers;
    std::vector<PendingInit> inits;
    Fullscreen fullscreen;
    std::vector<Event> events;
    bool statsLoaded = false;
    int depth = 0;
    double lifetime = 0;
    bool wasPaused = false;
};

// Made on first use and never deleted, so it does not depend on the order of static construction
// or destruction. Reset assigns over the object, so references to it stay valid.
State& st() {
    static State* s = new State;
    return *s;
}

// Parses the settings again when their generation has changed. The result refers to the cached
// copy, so a later call can change what an earlier reference shows.
const Config& config() {
    State& s = st();
    std::uint64_t gen = Settings::generation();
    if (s.config.generation == gen) return s.config;
    Config c;
    c.generation = gen;
    nlohmann::json sec = Settings::Section("ads");
    const char* keys[3] = {"banner", "interstitial", "rewarded"};
    // Default show time per format, in the order of keys. That order must match AdType's values,
    // since format() indexes by them.
    double defaultShow[3] = {0, 5, 8};
    for (int i = 0; i < 3; ++i) {
        nlohmann::json f =
            sec.contains(keys[i]) && sec[keys[i]].is_object() ? sec[keys[i]] : nlohmann::json::object();
        std::string where = std::string("ads.") + keys[i];
        FormatConfig& fc = c.formats[i];
        fc.loadDelay = GetSeconds(f, where, "load_delay_s", 2);
        std::string failLoad = GetString(f, where, "fail_load", "");
        if (!failLoad.empty()) {
            fc.failLoad = true;
            // An unknown error name still makes loads fail, just with NoFill, so a typo does not
            // turn a failure setting into a success.
            if (!ParseAdError(failLoad, fc.loadError)) {
                engine::Log::Warning("OutsideSettings: " + where + ".fail_load \"" + failLoad +
                                     "\" names no ad error; using NoFill");
                fc.loadError = AdError::NoFill;
            }
        }
        fc.failShow = GetString(f, where, "fail_show", "");
        fc.showSeconds = GetSeconds(f, where, "show_s", defaultShow[i]);
        fc.completes = GetBool(f, where, "completes", true);
    }
    c.initDelay = GetSeconds(sec, "ads", "init_delay_s", 0.5);
    c.initFailure = GetString(sec, "ads", "init_failure", "");
    c.network = GetString(sec, "ads", "network", "StandInNetwork");
    c.creativeId = GetString(sec, "ads", "creative_id", "");
    c.revenue = GetNumber(sec, "ads", "revenue", 0.0005, 0, 1e6);
    c.closeAfter = GetSeconds(sec, "ads", "close_after_s", 1);
    c.interval = static_cast<int>(GetInt(sec, "ads", "interstitial_interval_s", 30, 0, 1000000));
    c.bannerRefresh = static_cast<int>(GetInt(sec, "ads", "banner_refresh_s", 30, 0, 1000000));
    c.preset.defaultAllowedFormats = static_cast<AdFlags>(GetInt(sec, "ads", "allowed_formats", 7, 0, 7) &
                                                          static_cast<int>(AdFlags::Everything));
    c.preset.bannerSize = static_cast<AdSize>(GetInt(sec, "ads", "banner_size", 1, 0, 5));
    c.preset.testAdMode = GetBool(sec, "ads", "test_ad_mode", false);
    if (sec.contains("manager_ids") && sec["manager_ids"].is_array()) {
        for (auto& id : sec["manager_ids"])
            if (id.is_string()) c.preset.managerIds.push_back(id.get<std::string>());
    }
    if (c.preset.managerIds.empty()) {
        std::string id = engine::Application::identifier();
        c.preset.managerIds.push_back(id.empty() ? "demo" : id);
    }
    // Replaced in one step at the end, so an exception while parsing leaves the previous settings
    // and their generation in place.
    s.config = std::move(c);
    // The live intervals are copied on the first parse only. Example: settings say 30, the game
    // sets 60, then a reload says 45; the game's 60 stays until Reset.
    if (!s.settingsRead) {
        s.settingsRead = true;
        s.interval = s.config.interval;
        s.bannerRefresh = s.config.bannerRefresh;
    }
    return s.config;
}

const FormatConfig& format(AdType t) { return config().formats[static_cast<int>(t)]; }

std::filesystem::path StatsFile() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideAds.json";
}

// Reads the stored totals once. The flag goes up before the file is opened, so a missing or
// damaged file is not tried and reported again on each impression.
void LoadStats() {
    State& s = st();
    if (s.statsLoaded) return;
    s.statsLoaded = true;
    std::ifstream in(StatsFile());
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("not an object");
        // Checked before conversion: a double beyond int is undefined behaviour.
        auto depth = j.find("impressionDepth");
        if (depth != j.end() &&
            !(depth->is_number_integer() && depth->get<double>() >= 0 && depth->get<double>() <= INT32_MAX))
            throw std::runtime_error("impressionDepth out of range");
        auto life = j.find("lifetimeRevenue");
        if (life != j.end() && !(life->is_number() && std::isfinite(life->get<double>())))
            throw std::runtime_error("lifetimeRevenue is not a number");
        // Assigned after both checks have passed, so a file with one bad value restores neither.
        // An absent key counts as zero.
        s.depth = depth == j.end() ? 0 : depth->get<int>();
        s.lifetime = life == j.end() ? 0.0 : life->get<double>();
    } catch (const std::exception& e) {
        engine::Log::Error("Ads stand-in: " + StatsFile().string() + " is damaged (" + e.what() +
                           "); impression counts start again");
    }
}

// Counts one impression for any format and describes it. Both totals run across formats, managers
// and sessions: with 4 impressions and 0.002 stored, a revenue of 0.0005 gives depth 5 and
// lifetime 0.0025. Call it once per impression, since each call counts and writes the file.
AdMetaData MakeImpression(AdType type, const std::string& managerId) {
    State& s = st();
    LoadStats();
    const Config& c = config();
    AdMetaData m;
    m.type = type;
    m.network = c.network;
    m.creativeId = c.creativeId;
    m.revenue = c.revenue;
    if (s.depth < INT32_MAX) ++s.depth;
    m.impressionDepth = s.depth;
    s.lifetime += c.revenue;
    m.lifetimeRevenue = s.lifetime;
    m.identifier = managerId;
    std::string error;
    // If the write fails the counts in memory stay advanced, so the next successful write includes
    // this impression too.
    if (!engine::SafeFile::WriteAtomically(
            StatsFile(), nlohmann::json{{"impressionDepth", s.depth}, {"lifetimeRevenue", s.lifetime}}.dump(),
            &error))
        engine::Log::Error("Ads stand-in: " + error + "; the stored impression counts are unchanged");
    return m;
}

nlohmann::json MetaJson(const AdMetaData& m) {
    return {{"type", AdTypeName(m.type)}, {"network", m.network},
            {"creativeId", m.creativeId}, {"impressionDepth", m.impressionDepth},
            {"revenue", m.revenue},       {"lifetimeRevenue", m.lifetimeRevenue}};
}

// Queues a signal in place of raising it. fn runs later, possibly on the worker thread, so it
// should capture values and shared pointers, not references to locals or a bare this.
void Emit(std::string name, nlohmann::json data, std::function<void()> fn) {
    st().events.push_back({std::move(name), std::move(data), std::move(fn)});
}

// Each round swaps the queue into a local batch, because a handler may emit more and growing the
// vector under its own loop would invalidate the iterators. Those additions go out in the next
// round of the same call, so the loop ends once a round adds nothing.
void DrainEvents() {
    State& s = st();
    while (!s.events.empty()) {
        std::vector<Event> batch;
        batch.swap(s.events);
        for (auto& e : batch) {
            if (s.mainThreadEvents) {
                Recorder::Record("ads", e.name, e.data);
                try {
                    e.fn();
                } catch (...) {
                    engine::Log::CurrentException("ads event " + e.name);
                }
            } else {
                Worker::After(0, [e = std::move(e)] {
                    Recorder::Record("ads", e.name, e.data);
                    e.fn();
                });
            }
        }
    }
}

// Ends the current ad, if there is one. reachedEnd is true when the countdown ran out and false
// for the close button, so closing a rewarded ad early gives OnRewardedAdClosed without
// OnRewardedAdCompleted.
void CloseFullscreenAd(bool reachedEnd) {
    State& s = st();
    if (!s.fullscreen.active) return;
    Fullscreen f = s.fullscreen;
    // Cleared before anything is queued, so a second close finds nothing active and events are not
    // doubled.
    s.fullscreen = Fullscreen{};
    auto mgr = f.manager;
    if (f.type == AdType::Rewarded) {
        if (reachedEnd && format(AdType::Rewarded).completes)
            Emit("OnRewardedAdCompleted", nullptr, [mgr] { mgr->OnRewardedAdCompleted.Invoke(); });
        Emit("OnRewardedAdClosed", nullptr, [mgr] { mgr->OnRewardedAdClosed.Invoke(); });
    } else {
        // The interval runs from the close, not the opening. Rewarded ads leave it untouched.
        s.lastInterstitial = Frame::now();
        Emit("OnInterstitialAdClosed", nullptr, [mgr] { mgr->OnInterstitialAdClosed.Invoke(); });
    }
}

// Runs during static initialisation, so the SDK is ticked and reset without a start-up call.
const bool g_hooks = [] {
    Frame::AddTicker([](double dt) { MediationSdk::Tick(dt); });
    RegisterReset([] { MediationSdk::Reset(); });
    return true;
}();

}  // namespace

// ---------------------------------------------------------------- AdView

AdView::AdView(MediationManager* owner, AdSize size) : owner_(owner), size_(size) {}

AdPosition AdView::position() const { return position_; }

void AdView::SetPosition(AdPosition position) {
    Recorder::Record("ads", "AdView.SetPosition",
                     {{"size", AdSizeName(size_)}, {"position", AdPositionName(position)}});
    if (position == AdPosition::Undefined) return;
    position_ = position;
}

bool AdView::isReady() const { return ready_; }
bool AdView::isActive() const { return active_; }

void AdView::SetActive(bool active) {
    Recorder::Record("ads", "AdView.SetActive", {{"size", AdSizeName(size_)}, {"active", active}});
    // The refresh period starts over when a hidden banner is shown. impressed_ is left alone, so
    // hiding and showing the same creative does not count twice.
    if (active && !active_) refreshTimer_ = 0;
    active_ = active;
}

// owner_ is a plain pointer, since the manager owns its views and a shared one would form a cycle.
// The manager must therefore be alive, and held by a shared_ptr, when this is called.
std::shared_ptr<MediationManager> AdView::manager() const { return owner_->shared_from_this(); }

// Scales the size in points by dpi / 160 and limits it to the screen. With 320 by 50 points at 320
// dpi on a 1080 by 1920 screen, the density is 2 and the banner 640 by 100; position value 3 puts
// it at x 220, y 0, and value 1 at x 0, y 1820.
Rect AdView::rectInPixels() const {
    int wPt = 0, hPt = 0;
    AdSizePoints(size_, wPt, hPt);
    float density = engine::Screen::dpi() / 160.0f;
    if (density <= 0) density = 1;
    float sw = static_cast<float>(engine::Screen::width());
    float sh = static_cast<float>(engine::Screen::height());
    // A negative width means the full screen width.
    float w = wPt < 0 ? sw : std::min(sw, wPt * density);
    float h = std::min(sh, hPt * density);
    int p = static_cast<int>(position_);
    // Values 1 and 4 are left, 2 and 5 right, the rest centred. Values up to 2 are at the top,
    // which is the high y here.
    float x = (p == 1 || p == 4) ? 0.0f : (p == 2 || p == 5) ? sw - w : (sw - w) * 0.5f;
    float y = p <= 2 ? sh - h : 0.0f;
    return Rect(x, y, w, h);
}

void AdView::Restart() {
    ready_ = false;
    impressed_ = false;
    loadTimer_ = -1;
}

// Takes the view through load, impression and refresh. A hidden view still loads, but impressions
// and the refresh timer wait until it is active.
void AdView::Tick(double dt) {
    const FormatConfig& fc = format(AdType::Banner);
    bool enabled = owner_->isInitialized() && owner_->IsEnabledAd(AdType::Banner);
    if (!enabled) {
        ready_ = false;
        loadTimer_ = -1;
        return;
    }
    auto self = shared_from_this();
    if (!ready_) {
        // Below zero means no load is running. With a delay of 2 and ticks of 0.5 the timer goes
        // 1.5, 1, 0.5, 0 and the load ends on the fourth tick.
        if (loadTimer_ < 0) loadTimer_ = fc.loadDelay;
        loadTimer_ -= dt;
        if (loadTimer_ <= 0) {
            loadTimer_ = -1;
            if (fc.failLoad) {
                AdError err = fc.loadError;
                loadTimer_ = fc.loadDelay;  // try again later, as the SDK does
                Emit("AdView.OnFailed", {{"error", AdErrorName(err)}},
                     [self, err] { self->OnFailed.Invoke(*self, err); });
            } else {
                ready_ = true;
                impressed_ = false;
                Emit("AdView.OnLoaded", {{"size", AdSizeName(size_)}},
                     [self] { self->OnLoaded.Invoke(*self); });
            }
        }
        // Leaving here puts the first impression at least one tick after the load, so OnLoaded is
        // queued ahead of OnImpression.
        return;
    }
    if (!active_) return;
    if (!impressed_) {
        impressed_ = true;
        ++impressions_;
        AdMetaData meta = MakeImpression(AdType::Banner, owner_->managerID());
        Emit("AdView.OnImpression", MetaJson(meta), [self, meta] { self->OnImpression.Invoke(*self, meta); });
    }
    int refresh = MediationSettings::bannerRefreshInterval();
    // Zero or less turns refreshing off, leaving one impression per load.
    if (refresh > 0) {
        refreshTimer_ += dt;
        if (refreshTimer_ >= refresh) {
            refreshTimer_ = 0;
            impressed_ = false;  // a fresh creative: a new impression next tick
        }
    }
}

// ---------------------------------------------------------------- MediationManager

MediationManager::MediationManager(std::string managerId) : id_(std::move(managerId)) {}

// Initialize calls this for a new manager and not for a reused one, so a second builder does not
// change formats, test mode or extras.
void MediationManager::Configure(AdFlags enabled, bool testAdMode,
                                 std::map<std::string, std::string> extras) {
    for (int i = 0; i < 3; ++i) slots_[i].enabled = HasFlag(enabled, static_cast<AdType>(i));
    testAdMode_ = testAdMode;
    extras_ = std::move(extras);
}

void MediationManager::SetEnableAd(AdType type, bool enabled) {
    Recorder::Record("ads", "Manager.SetEnableAd", {{"type", AdTypeName(type)}, {"enabled", enabled}});
    Slot& sl = slot(type);
    sl.enabled = enabled;
    // Drops a ready or half-loaded ad. Banner views keep their own state and notice the flag at
    // their next Tick, so IsReadyAd can stay true for banners until then.
    if (!enabled) {
        sl.ready = false;
        sl.loadTimer = -1;
    }
}

bool MediationManager::IsEnabledAd(AdType type) const { return slot(type).enabled; }

// Banners are ready when at least one view has loaded, whatever its size and even if hidden.
bool MediationManager::IsReadyAd(AdType type) const {
    if (type == AdType::Banner) {
        for (auto& [size, v] : views_)
            if (v->isReady()) return true;
        return false;
    }
    return initialized_ && slot(type).enabled && slot(type).ready;
}

void MediationManager::StartLoad(AdType t) { slot(t).loadTimer = format(t).loadDelay; }

// Reports the first condition that fails, so a disabled format says so even while another ad is
// up. A refused show leaves a ready ad ready. On success the screen is taken before the opening
// event goes out, so a second ShowAd in the same frame is refused.
void MediationManager::ShowAd(AdType type) {
    Recorder::Record("ads", "Manager.ShowAd", {{"type", AdTypeName(type)}});
    if (type == AdType::Banner) return;  // banners show through their view
    State& s = st();
    auto self = shared_from_this();
    std::string failure;
    if (!slot(type).enabled) {
        failure = AdErrorMessage(AdError::ManagerIsDisabled);
    } else if (s.fullscreen.active) {
        failure = AdErrorMessage(AdError::AlreadyDisplayed);
    } else if (!IsReadyAd(type)) {
        failure = AdErrorMessage(AdError::NotReady);
    } else if (type == AdType::Interstitial &&
               Frame::now() - s.lastInterstitial < MediationSettings::interstitialInterval()) {
        // With an interval of 30 and the last close at 100, a call at 120 is refused and one at
        // 130 goes through.
        failure = AdErrorMessage(AdError::IntervalNotYetPassed);
    } else if (!format(type).failShow.empty()) {
        failure = format(type).failShow;
    }
    bool rewarded = type == AdType::Rewarded;
    if (!failure.empty()) {
        Emit(rewarded ? "OnRewardedAdFailedToShow" : "OnInterstitialAdFailedToShow", {{"error", failure}},
             [self, failure, rewarded] {
                 (rewarded ? self->OnRewardedAdFailedToShow : self->OnInterstitialAdFailedToShow)
                     .Invoke(failure);
             });
        return;
    }
    // The ad is used up. The manager's Tick starts loading the next one after this one has closed.
    slot(type).ready = false;
    s.fullscreen = Fullscreen{true, type, self, 0, std::max(0.0, format(type).showSeconds)};
    AdMetaData meta = MakeImpression(type, id_);
    Emit(rewarded ? "OnRewardedAdOpening" : "OnInterstitialAdOpening", MetaJson(meta),
         [self, meta, rewarded] {
             (rewarded ? self->OnRewardedAdOpening : self->OnInterstitialAdOpening).Invoke(meta);
         });
}

std::shared_ptr<AdView> MediationManager::GetAdView(AdSize size) {
    Recorder::Record("ads", "Manager.GetAdView", {{"size", AdSizeName(size)}});
    auto it = views_.find(size);
    if (it != views_.end()) return it->second;
    auto view = std::make_shared<AdView>(this, size);
    views_[size] = view;
    return view;
}

std::vector<std::shared_ptr<AdView>> MediationManager::views() const {
    std::vector<std::shared_ptr<AdView>> out;
    for (auto& [k, v] : views_) out.push_back(v);
    return out;
}

void MediationManager::SetLastPageAdContent(const LastPageAdContent& c) {
    Recorder::Record("ads", "Manager.SetLastPageAdContent",
                     {{"headline", c.headline},
                      {"adText", c.adText},
                      {"destinationURL", c.destinationURL},
                      {"imageURL", c.imageURL},
                      {"iconURL", c.iconURL}});
    lastPage_ = c;
}

void MediationManager::SetAppReturnAdsEnabled(bool enabled) {
    Recorder::Record("ads", "Manager.SetAppReturnAdsEnabled", {{"enabled", enabled}});
    returnAds_ = enabled;
}

bool MediationManager::TryOpenDebugger() {
    Recorder::Record("ads", "Manager.TryOpenDebugger", {{"manager", id_}});
    engine::Log::Info("Mediation debugger (stand-in) for " + id_ + ": no networks to show");
    return true;
}

bool MediationManager::CallMethod(const std::string& name) {
    if (name == "TryOpenDebugger") return TryOpenDebugger();
    Recorder::Record("ads", "Manager.CallMethod", {{"name", name}, {"found", false}});
    return false;
}

void MediationManager::Tick(double dt) {
    for (auto& [size, v] : views_) v->Tick(dt);
    if (!initialized_) return;
    State& s = st();
    auto self = shared_from_this();
    for (AdType t : {AdType::Interstitial, AdType::Rewarded}) {
        Slot& sl = slot(t);
        if (!sl.enabled || sl.ready) continue;
        // No reload while this manager's own ad of the type is up, so the load delay starts after
        // the close. The other format keeps loading.
        if (s.fullscreen.active && s.fullscreen.type == t && s.fullscreen.manager == self) continue;
        if (sl.loadTimer < 0) StartLoad(t);
        sl.loadTimer -= dt;
        if (sl.loadTimer > 0) continue;
        const FormatConfig& fc = format(t);
        bool rewarded = t == AdType::Rewarded;
        if (fc.failLoad) {
            sl.loadTimer = fc.loadDelay;
            AdError err = fc.loadError;
            Emit(rewarded ? "OnRewardedAdFailedToLoad" : "OnInterstitialAdFailedToLoad",
                 {{"error", AdErrorName(err)}}, [self, err, rewarded] {
                     (rewarded ? self->OnRewardedAdFailedToLoad : self->OnInterstitialAdFailedToLoad)
                         .Invoke(err);
                 });
        } else {
            sl.ready = true;
            sl.loadTimer = -1;
            Emit(rewarded ? "OnRewardedAdLoaded" : "OnInterstitialAdLoaded", nullptr, [self, rewarded] {
                (rewarded ? self->OnRewardedAdLoaded : self->OnInterstitialAdLoaded).Invoke();
            });
        }
    }
}

// ---------------------------------------------------------------- ManagerBuilder

ManagerBuilder::ManagerBuilder(const ManagerPreset& preset)
    : id_(preset.managerIds.empty() ? std::string("demo") : preset.managerIds.front()),
      allowed_(preset.defaultAllowedFormats),
      enabled_(preset.defaultAllowedFormats),
      testAdMode_(preset.testAdMode),
      bannerSize_(preset.bannerSize) {}

ManagerBuilder& ManagerBuilder::WithManagerId(std::string id) {
    id_ = std::move(id);
    return *this;
}

// Joins the sets and replaces an earlier choice. enabledSet_ marks the choice as made, so an empty
// list enables nothing instead of falling back to the preset's formats.
ManagerBuilder& ManagerBuilder::WithEnabledAdTypes(std::vector<AdFlags> formats) {
    AdFlags all = AdFlags::None;
    for (AdFlags f : formats) all = all | f;
    enabled_ = all;
    enabledSet_ = true;
    return *this;
}

ManagerBuilder& ManagerBuilder::WithMediationExtras(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

ManagerBuilder& ManagerBuilder::WithCompletionListener(
    std::function<void(const InitialConfiguration&)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
    return *this;
}

ManagerBuilder& ManagerBuilder::WithTestAdMode(bool test) {
    testAdMode_ = test;
    return *this;
}

// Records the attempt before it can throw, so failed ones show up too. A new manager is returned
// before it is initialised, and listeners are called from a later Tick, not from here.
std::shared_ptr<MediationManager> ManagerBuilder::Initialize() {
    State& s = st();
    const Config& c = config();
    auto existing = s.managers.find(id_);
    bool reused = existing != s.managers.end();
    Recorder::Record("ads", "Builder.Initialize",
                     {{"manager", id_},
                      {"enabled", static_cast<int>(enabled_)},
                      {"extras", extras_},
                      {"testAdMode", testAdMode_},
                      {"listeners", listeners_.size()},
                      {"reused", reused}});
    if (c.initFailure == "not_supported")
        throw NotSupportedError("The stand-in SDK is set not to support this platform");
    if (c.initFailure == "error")
        throw std::runtime_error("Mediation manager initialization failed (stand-in setting)");
    std::shared_ptr<MediationManager> mgr;
    if (reused) {
        mgr = existing->second;
    } else {
        mgr = std::make_shared<MediationManager>(id_);
        mgr->Configure(enabledSet_ ? enabled_ : allowed_, testAdMode_, extras_);
        s.managers[id_] = mgr;
    }
    // A manager that is already initialised answers at the next tick. One still waiting gets a
    // second full delay for the new listeners: with 0.5, a second call 0.3 in is answered at about
    // 0.8.
    s.inits.push_back({reused && mgr->isInitialized() ? 0.0 : c.initDelay, mgr, std::move(listeners_)});
    listeners_.clear();
    return mgr;
}

// ---------------------------------------------------------------- MediationSettings

int MediationSettings::interstitialInterval() {
    config();
    return st().interval;
}
void MediationSettings::SetInterstitialInterval(int seconds) {
    // Makes sure the first parse has happened; otherwise it would come later and overwrite the
    // value set here.
    config();
    Recorder::Record("ads", "Settings.SetInterstitialInterval", {{"seconds", seconds}});
    st().interval = seconds;
}
// Holds interstitials back for a full interval from now, as if one had just closed.
void MediationSettings::RestartInterstitialInterval() {
    Recorder::Record("ads", "Settings.RestartInterstitialInterval");
    st().lastInterstitial = Frame::now();
}
bool MediationSettings::executeEventsOnMainThread() { return st().mainThreadEvents; }
void MediationSettings::SetExecuteEventsOnMainThread(bool v) {
    Recorder::Record("ads", "Settings.SetExecuteEventsOnMainThread", {{"value", v}});
    st().mainThreadEvents = v;
}
bool MediationSettings::allowInterstitialAdsWhenVideoCostAreLower() { return st().allowCheaperInterstitial; }
void MediationSettings::SetAllowInterstitialAdsWhenVideoCostAreLower(bool v) {
    Recorder::Record("ads", "Settings.SetAllowInterstitialAdsWhenVideoCostAreLower", {{"value", v}});
    st().allowCheaperInterstitial = v;
}
bool MediationSettings::debugMode() { return st().debugMode; }
void MediationSettings::SetDebugMode(bool v) {
    Recorder::Record("ads", "Settings.SetDebugMode", {{"value", v}});
    st().debugMode = v;
}
bool MediationSettings::isMutedAdSounds() { return st().muted; }
void MediationSettings::SetMutedAdSounds(bool v) {
    Recorder::Record("ads", "Settings.SetMutedAdSounds", {{"value", v}});
    st().muted = v;
}
ConsentStatus MediationSettings::userConsent() { return st().consent; }
void MediationSettings::SetUserConsent(ConsentStatus v) {
    Recorder::Record("ads", "Settings.SetUserConsent", {{"value", ConsentStatusName(v)}});
    st().consent = v;
}
Audience MediationSettings::taggedAudience() { return st().audience; }
void MediationSettings::SetTaggedAudience(Audience v) {
    Recorder::Record("ads", "Settings.SetTaggedAudience", {{"value", AudienceName(v)}});
    st().audience = v;
}
int MediationSettings::bannerRefreshInterval() {
    config();
    return st().bannerRefresh;
}
void MediationSettings::SetBannerRefreshInterval(int seconds) {
    config();
    Recorder::Record("ads", "Settings.SetBannerRefreshInterval", {{"seconds", seconds}});
    st().bannerRefresh = seconds;
}

// ---------------------------------------------------------------- MediationSdk

ManagerPreset MediationSdk::preset() { return config().preset; }

ManagerBuilder MediationSdk::BuildManager() {
    Recorder::Record("ads", "BuildManager");
    return ManagerBuilder(preset());
}

void MediationSdk::ValidateIntegration() {
    Recorder::Record("ads", "ValidateIntegration");
    engine::Log::Info(std::string("Integration check (") + kShortName + " " + kVersion +
                      "): stand-in SDK, no mediated networks to check");
}

std::shared_ptr<MediationManager> MediationSdk::FindManager(const std::string& id) {
    auto it = st().managers.find(id);
    return it == st().managers.end() ? nullptr : it->second;
}

bool MediationSdk::fullscreenVisible() { return st().fullscreen.active; }
// Reads Interstitial when no ad is up, so check fullscreenVisible first.
AdType MediationSdk::fullscreenType() { return st().fullscreen.type; }
double MediationSdk::fullscreenRemaining() {
    const Fullscreen& f = st().fullscreen;
    return f.active ? std::max(0.0, f.duration - f.elapsed) : 0.0;
}
double MediationSdk::fullscreenDuration() {
    const Fullscreen& f = st().fullscreen;
    return f.active ? f.duration : 0.0;
}
bool MediationSdk::closeButtonVisible() {
    return st().fullscreen.active && st().fullscreen.elapsed >= config().closeAfter;
}

// Places a square in the upper right corner. On a 1080 by 1920 screen the size is 162 and the
// margin 48.6, giving x 869.4 and y 1709.4. When the shorter side is under 320, the minimum of 48
// applies.
Rect MediationSdk::closeButtonRect() {
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    // Big enough for a small finger.
    float size = std::max(48.0f, std::min(w, h) * 0.15f);
    float margin = size * 0.3f;
    return Rect(w - margin - size, h - margin - size, size, size);
}

void MediationSdk::CloseFullscreen() {
    Recorder::Record("ads", "CloseButton");
    CloseFullscreenAd(false);
}

// Raises the click event and leaves the ad up with its countdown running.
void MediationSdk::ClickFullscreen() {
    State& s = st();
    if (!s.fullscreen.active) return;
    auto mgr = s.fullscreen.manager;
    if (s.fullscreen.type == AdType::Rewarded)
        Emit("OnRewardedAdClicked", nullptr, [mgr] { mgr->OnRewardedAdClicked.Invoke(); });
    else
        Emit("OnInterstitialAdClicked", nullptr, [mgr] { mgr->OnInterstitialAdClicked.Invoke(); });
}

std::vector<Rect> MediationSdk::VisibleBannerRects() {
    std::vector<Rect> out;
    for (auto& [id, m] : st().managers)
        for (auto& v : m->views())
            if (v->isActive() && v->isReady()) out.push_back(v->rectInPixels());
    return out;
}

// Tries the first manager, in id order, that opted in and has an interstitial ready. It stops
// there even if ShowAd refuses, for example because of the interval, so one return gives at most
// one attempt.
void MediationSdk::NotifyAppReturn() {
    Recorder::Record("ads", "AppReturn");
    State& s = st();
    if (s.fullscreen.active) return;
    for (auto& [id, m] : s.managers) {
        if (m->appReturnAdsEnabled() && m->IsReadyAd(AdType::Interstitial)) {
            m->ShowAd(AdType::Interstitial);
            return;
        }
    }
}

// Initialisations come before the managers, so a manager starts loading in the same tick that
// initialises it.
void MediationSdk::Tick(double dt) {
    State& s = st();
    // Initialisations that are due.
    for (size_t i = 0; i < s.inits.size();) {
        s.inits[i].delay -= dt;
        if (s.inits[i].delay > 0) {
            ++i;
            continue;
        }
        // Moved out before the erase, after which i already stands at the next entry and must not
        // be advanced.
        PendingInit p = std::move(s.inits[i]);
        s.inits.erase(s.inits.begin() + static_cast<std::ptrdiff_t>(i));
        p.manager->MarkInitialized();
        InitialConfiguration cfg;
        cfg.managerId = p.manager->managerID();
        cfg.countryCode = "US";
        cfg.manager = p.manager;
        Emit("OnInitialized", {{"manager", cfg.managerId}, {"listeners", p.listeners.size()}},
             [listeners = std::move(p.listeners), cfg] {
                 for (auto& l : listeners) {
                     try {
                         l(cfg);
                     } catch (...) {
                         engine::Log::CurrentException("ads completion listener");
                     }
                 }
             });
    }
    for (auto& [id, m] : s.managers) m->Tick(dt);
    // The fullscreen ad: the close button, then the countdown.
    if (s.fullscreen.active) {
        s.fullscreen.elapsed += dt;
        // The tap is tested before the countdown, so a tap in the final frame closes a rewarded ad
        // without completing it.
        if (closeButtonVisible() && engine::Input::GetMouseButtonDown(0)) {
            Vector2 p = engine::Input::pointerPosition();
            Rect r = closeButtonRect();
            if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) CloseFullscreen();
        }
        // The active flag is read again because the tap above may have closed the ad.
        if (s.fullscreen.active && s.fullscreen.elapsed >= s.fullscreen.duration) CloseFullscreenAd(true);
    }
    // Return-to-app ads when the application comes back.
    bool paused = engine::Engine::initialized() && engine::Engine::applicationPaused();
    // Fires on the change from paused to running, not on each running frame.
    if (s.wasPaused && !paused) NotifyAppReturn();
    s.wasPaused = paused;
    // Last, so events from this tick go out in the same frame, once its state changes are done. An
    // ad shown by a main-thread handler starts its countdown next tick.
    DrainEvents();
}

// Drops managers, pending initialisations and undelivered events, and lets settings and stored
// totals be read again. The totals on disk stay. A manager still held elsewhere lives on but is no
// longer ticked.
void MediationSdk::Reset() {
    State& s = st();
    s = State{};
}

}  // namespace outside::ads
