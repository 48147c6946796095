#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace KIV::SceneManagement {

// What an offer did when asked between two scenes.
enum class OfferReply : std::uint8_t {
    Skipped = 0,      // nothing shown; ask the next offer
    ShownNoAds = 1,   // the transition now leads to the offer's scene
    ShowWithAds = 2,  // a fullscreen advert was started; the transition waits until it closes
};

// Something that may put itself in front of the target scene of a transition.
class ISceneOffer {
  public:
    virtual ~ISceneOffer() = default;
    // Nothing to do in this build: the registry drops it.
    virtual bool IsEmpty() = 0;
    // Still worth asking; an invalid offer is removed by the next check.
    virtual bool IsValid() = 0;
    // Higher is asked first.
    virtual int priority() = 0;
    virtual OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) = 0;
    virtual std::vector<std::string> ScenesList() = 0;
    // The offer's own scene, or empty for none.
    virtual std::string OfferScene() = 0;
};

// The registration table that stands for the offer marker: every registered type yields one instance,
// made with its argument-free constructor, when the registry is first used.
class InitializeSceneOffer {
  public:
    using Factory = std::function<std::shared_ptr<ISceneOffer>()>;
    struct Entry {
        std::string fullName;
        Factory factory;  // null: the type is no ISceneOffer
    };

    template <class T>
    static bool Register(std::string fullName) {
        Factory factory;
        if constexpr (std::is_base_of_v<ISceneOffer, T>) factory = [] { return std::make_shared<T>(); };
        return RegisterEntry(std::move(fullName), std::move(factory));
    }
    static bool RegisterEntry(std::string fullName, Factory factory);
    static const std::vector<Entry>& Entries();
};

// Base of the offers that redirect to a scene of their own, with the interval and scene rules.
class SceneOfferBase : public ISceneOffer, public std::enable_shared_from_this<SceneOfferBase> {
  public:
    static constexpr float default_interval = 65.0f;

    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    bool IsValid() override { return true; }
    bool IsEmpty() override;

    virtual bool CanBeShown(const std::string& current_scene);
    virtual float Interval(const std::string& current_scene) {
        (void)current_scene;
        return default_interval;
    }
    virtual OfferReply OnShow(const std::string& current_scene) {
        (void)current_scene;
        return OfferReply::ShownNoAds;
    }
    // The offer has finished: stamps the time and hands control back.
    virtual void OnComplete();
    virtual OfferReply OnClose() { return OfferReply::Skipped; }

    // The running transition's target, else the active scene.
    static std::string target_scene();
    static bool IsInvalidScenesList(const std::vector<std::string>& scenes) { return scenes.empty(); }
    bool IsInvalidOfferScene(const std::string& scene);
    static bool SceneExistInBuild(const std::string& scene);
    bool IsDelayShowPassed(const std::string& current_scene);

    float last_show_time = std::numeric_limits<float>::lowest();
    bool allowOnSameScene = false;
};

// Hands control back after an offer has finished: to the running transition, or by a new transition
// to the scene that the redirect put aside.
class SceneOfferExtension {
  public:
    static void CompleteOffer(ISceneOffer* offer);
};

// Offers that only keep the screen awake in some scenes; they never show anything.
class SleeplessSceneBaseOffer : public ISceneOffer {
  public:
    int priority() override { return 80; }
    bool IsEmpty() override;
    bool IsValid() override;
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    std::string OfferScene() override { return {}; }

    virtual bool IsNeverSleepScreen() { return false; }
    virtual bool IsNotSleep(const std::string& target_scene);

    // Never (true) or 60 s (false).
    static void SetNeverSleep(bool never);
    static void SetSleepTimeout(bool never) { SetNeverSleep(never); }
};

// The game's: the screen stays awake during the two intro cut scenes.
class SleeplessSceneOffer : public SleeplessSceneBaseOffer {
  public:
    std::vector<std::string> ScenesList() override { return slepless_scenes; }
    std::vector<std::string> slepless_scenes = {"LetsMakeAVideoCutScene", "IWantToBecomeAStarCutScene"};
};

}  // namespace KIV::SceneManagement

#define KIV_SCENE_OFFER_CONCAT_INNER(a, b) a##b
#define KIV_SCENE_OFFER_CONCAT(a, b) KIV_SCENE_OFFER_CONCAT_INNER(a, b)
// Marks an offer class: KIV_INITIALIZE_SCENE_OFFER(KIV::ADS::InterstitialAdsOffer, "KIV.ADS.InterstitialAdsOffer");
#define KIV_INITIALIZE_SCENE_OFFER(Type, fullName)                                      \
    static const bool KIV_SCENE_OFFER_CONCAT(kivSceneOfferRegistered_, __COUNTER__) = \
        ::KIV::SceneManagement::InitializeSceneOffer::Register<Type>(fullName)
