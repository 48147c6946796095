/*
 * Runs the scene loader inside a test world and checks three routes: a switch through an empty
 * scene, a simulated transition that only runs callbacks, and a simulated transition that may open
 * an offer scene on top. Each test builds its own world, loads LoaderA first, starts a transition
 * and steps frames until the loader is idle before it reads scenes, log and callback counts. Two
 * things can hold a transition open: the advert flag in AdsInterop, which the test itself must
 * clear, and a shown offer, which must be completed. Stub offers decide which of these happens.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "LoaderWorld.h"
#include "core/AdsInterop.h"
#include "core/AnalyticsManager.h"
#include "core/ServiceFade.h"
#include "engine/audio/AudioListener.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"

using namespace loader_test;
using KIV::Action;
using KIV::ServiceFade;
using KIV::ADS::Core::AdsInterop;
using KIV::SceneManagement::OfferReply;
using KIV::SceneManagement::SceneLoaderBase;
using KIV::SceneManagement::SceneOfferBase;

namespace {

// Matched as part of an error line to count the requests refused while another transition is
// registered.
constexpr const char* kStillTransition = "There is still a transition to the scene, so the next transition is impossible!";

// Answers a fixed reply; for a redirect it goes to the offer scene. Records the scenes loaded when asked.
class Offer : public SceneOfferBase {
  public:
    explicit Offer(OfferReply r) : reply(r) {}
    int priority() override { return 50; }
    std::string OfferScene() override { return "LoaderOffer"; }
    // LoaderA is the scene the tests start from, and "Menu view" is the screen name they pass to
    // the simulated transitions.
    std::vector<std::string> ScenesList() override { return {"LoaderA", "Menu view"}; }
    OfferReply OnShow(const std::string&) override {
        ++shows;
        scenesWhenAsked = engine::SceneManager::sceneCount();
        // The flag goes up before the reply is returned, so the caller already finds an advert
        // visible when it acts on the reply.
        if (reply == OfferReply::ShowWithAds) AdsInterop::SetIsFullscreenAdVisible(true);
        return reply;
    }
    OfferReply reply;
    int shows = 0;
    // Stays 0 until the offer is asked, so a test that expects 1 also proves that the question was
    // put.
    int scenesWhenAsked = 0;
};

// Starts an advert when asked and makes the transition wait for it.
class AdOffer : public KIV::SceneManagement::ISceneOffer {
  public:
    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return -300; }
    // Replies without looking at either name and never lowers the flag, so the transition waits
    // until the test clears it.
    OfferReply TryShow(const std::string&, const std::string&) override {
        AdsInterop::SetIsFullscreenAdVisible(true);
        return OfferReply::ShowWithAds;
    }
    std::vector<std::string> ScenesList() override { return {}; }
    std::string OfferScene() override { return {}; }
};

// Counts the listeners that are active and enabled. One that exists but is switched off does not
// count, which is how two loaded scenes can still give 1.
int ActiveListeners() {
    int n = 0;
    for (auto* l : engine::FindObjectsOfType<engine::AudioListener>(false))
        if (l->isActiveAndEnabled()) ++n;
    return n;
}

TEST(TransitionViaEmptyTest, UnloadsTheOldSceneBeforeTheOffersAndReportsItsBands) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto offer = std::make_shared<Offer>(OfferReply::Skipped);
    SceneLoaderBase::AddOffer(offer);
    // Must exist before the switch starts, because the first report expected below is the opening
    // 0.01.
    ProgressLog progress;
    SceneLoaderBase::SwitchViaEmpty("LoaderB");
    // Asked while the first switch is still running: it must be refused with one error and must
    // not replace LoaderB as the target.
    SceneLoaderBase::SwitchToScene("LoaderMenu");
    EXPECT_EQ(world.log().CountContaining(kStillTransition, engine::LogType::Error), 1u);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(Active(), "LoaderB");
    EXPECT_EQ(offer->scenesWhenAsked, 1);  // asked only after LoaderA was gone: the empty scene alone
    // The empty scene is only a stop on the way and must be unloaded again by the end.
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("None"));
    // Stops the test here if there are too few reports, since front(), back() and begin() + 1
    // below need a filled list.
    ASSERT_GE(progress.values.size(), 3u);
    EXPECT_FLOAT_EQ(progress.values.front(), 0.01f);
    EXPECT_FLOAT_EQ(progress.values.back(), 1.0f);
    // Unload reports stay within the first half, load reports start at 0.6.
    auto first = std::find_if(progress.values.begin() + 1, progress.values.end(), [](float v) { return v >= 0.6f; });
    // Walks from the second report to the first one at 0.6 or more. A report of 0.55 would belong
    // to neither band and fails here.
    for (auto it = progress.values.begin() + 1; it != first; ++it) EXPECT_LE(*it, 0.5f);
    EXPECT_TRUE(world.log().Contains("Load empty scene"));
}

TEST(TransitionViaEmptyTest, AdvertLiesOverTheEmptySceneAndTheFadeComesBackAfterIt) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    SceneLoaderBase::AddOffer(std::make_shared<AdOffer>());
    SceneLoaderBase::SwitchViaEmpty("LoaderB");
    // Long enough to unload LoaderA and ask the offer. The transition then stands in the empty
    // scene, held by the advert flag.
    world.StepSeconds(0.6);
    EXPECT_EQ(Active(), "None");
    // The fade must be fully clear while the advert is up, although the transition is not
    // finished.
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
    EXPECT_FALSE(Idle());
    AdsInterop::SetIsFullscreenAdVisible(false);
    // One frame after the flag drops the screen must be fully covered again, so that LoaderB loads
    // out of sight.
    world.Step();
    EXPECT_EQ(ServiceFade::alpha(), 1.0f);
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(Active(), "LoaderB");
}

TEST(TransitionViaEmptyTest, MissingTargetFallsBackToTheFirstScene) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // LoaderA is left before the target proves unloadable, so the loader cannot simply stay where
    // it was. It must end in LoaderMenu with a single error.
    SceneLoaderBase::SwitchViaEmpty("LoaderBroken");
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    EXPECT_EQ(Active(), "LoaderMenu");
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST(SimulationTransitionTest, CoversAndUncoversWithoutASceneChange) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    int changed = 0;
    bool idleWhenCalled = false;
    float alphaWhenCalled = 0;
    SceneLoaderBase::SimulateTransition(Action([&] {
                                            ++changed;
                                            // Sampled inside the callback, because the order
                                            // matters: the transition is already unregistered when
                                            // the callback runs, so the callback finds the loader
                                            // idle.
                                            idleWhenCalled = Idle();
                                            alphaWhenCalled = ServiceFade::alpha();
                                        }),
                                        nullptr);
    // The transition registers itself within the call, before any frame is stepped.
    EXPECT_FALSE(Idle());
    ASSERT_TRUE(world.WaitUntil(Idle, 3.0));
    // Idle comes before the uncovering fade has ended, so more time is needed before alpha can be
    // expected at 0.
    world.StepSeconds(0.3);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(idleWhenCalled);
    EXPECT_GT(alphaWhenCalled, 0.8f);  // still covered: the uncovering fade has only begun
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);
    EXPECT_EQ(Active(), "LoaderA");
    EXPECT_FALSE(world.log().Contains("Load target scene: "));
}

TEST(SimulationTransitionTest, AdvertActionRunsOnlyWhenNoAdvertIsVisible) {
    struct Case {
        const char* name;
        bool adVisible;
        int actions;
    };
    for (const Case& c : std::vector<Case>{{"advert shown", false, 1}, {"advert already up", true, 0}}) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world(LoaderOptions());
        ASSERT_TRUE(world.LoadScene("LoaderA"));
        // With the flag already up, the advert action is skipped and the transition finishes
        // although nobody lowers the flag. With it down, the action runs once, raises it and the
        // transition waits.
        AdsInterop::SetIsFullscreenAdVisible(c.adVisible);
        int actions = 0, changed = 0;
        // The action reports a closed advert on the next frame, as the game's interstitial show does.
        SceneLoaderBase::SimulateTransition(Action([&] { ++changed; }), Action([&] {
                                                ++actions;
                                                AdsInterop::SetIsFullscreenAdVisible(true);
                                            }));
        world.StepSeconds(0.5);
        EXPECT_EQ(actions, c.actions);
        // Only the case that ran the action is waiting for an advert to close.
        if (c.actions) {
            EXPECT_FALSE(Idle());
            AdsInterop::SetIsFullscreenAdVisible(false);
        }
        ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
        EXPECT_EQ(changed, 1);
    }
}

TEST(SimulationTransitionTest, ThrowingCallbackIsLogged) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // The exception must not escape into the frame loop or leave the transition registered: the
    // loader still becomes idle and one exception line is logged.
    SceneLoaderBase::SimulateTransition(Action([] { throw std::runtime_error("view broke"); }), nullptr);
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    // The loader is idle by the time the callback runs, so one more frame is stepped before the
    // log is read.
    world.Step();
    EXPECT_EQ(world.log().CountContaining("On Screen Changed", engine::LogType::Exception), 1u);
}

TEST(SimulationOffersTransitionTest, WithoutAnOfferLogsTheScreenView) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    std::vector<std::string> events;
    KIV::AnalyticsManager::OnLogEvent().Subscribe(
        KIV::Handler<void(const std::string&, const KIV::AnalyticsFields*)>(
            [&](const std::string& name, const KIV::AnalyticsFields* fields) {
                // Keeps the fields of screen events only, as text, so a view of "Menu view" can be
                // counted as "message:Menu view".
                if (name == "LogScreen") events.push_back(KIV::AnalyticsManager::ConvertFieldsToString(fields));
            }));
    int changed = 0;
    SceneLoaderBase::SimulateTransition("Menu view", Action([&] { ++changed; }));
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Active(), "LoaderA");
    // The screen name is only reported. No scene is loaded for it, so LoaderA stays the one scene.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "message:Menu view"), 1);
}

TEST(SimulationOffersTransitionTest, OfferSceneLoadsOnTopWithOneListenerAndLeavesAfterCompletion) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto offer = std::make_shared<Offer>(OfferReply::ShownNoAds);
    SceneLoaderBase::AddOffer(offer);
    std::vector<std::string> events;
    KIV::AnalyticsManager::OnLogEvent().Subscribe(
        KIV::Handler<void(const std::string&, const KIV::AnalyticsFields*)>(
            [&](const std::string& name, const KIV::AnalyticsFields* fields) {
                if (name == "LogScreen") events.push_back(KIV::AnalyticsManager::ConvertFieldsToString(fields));
            }));
    int changed = 0;
    SceneLoaderBase::SimulateTransition("Menu view", Action([&] { ++changed; }));
    // Waits for the offer scene and not for idle, because the transition stays registered until
    // the offer completes.
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderOffer"; }, 2.0));
    world.StepSeconds(0.3);
    EXPECT_EQ(ServiceFade::alpha(), 0.0f);  // the offer runs uncovered
    EXPECT_FALSE(Idle());                   // while the transition stays registered
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
    EXPECT_EQ(ActiveListeners(), 1);
    // The screen view is held back while the offer is open and is logged once after it closes.
    EXPECT_EQ(std::count(events.begin(), events.end(), "message:Menu view"), 0);
    SceneLoaderBase::SwitchToScene("LoaderB");
    EXPECT_EQ(world.log().CountContaining(kStillTransition, engine::LogType::Error), 1u);

    // Ends the wait: the offer scene is unloaded, LoaderA becomes active again and the callback
    // runs.
    offer->OnComplete();
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_EQ(Active(), "LoaderA");
    EXPECT_FALSE(SceneLoaderBase::IsSceneLoaded("LoaderOffer"));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "message:Menu view"), 1);
}

TEST(SimulationOffersTransitionTest, FailedOfferSceneEndsAsIfNoOfferShowed) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // Agrees to show but names a scene that fails to load, so the failure comes after the offer
    // has accepted.
    class BrokenOffer : public Offer {
      public:
        BrokenOffer() : Offer(OfferReply::ShownNoAds) {}
        std::string OfferScene() override { return "LoaderBroken"; }
    };
    auto offer = std::make_shared<BrokenOffer>();
    SceneLoaderBase::AddOffer(offer);
    int changed = 0;
    SceneLoaderBase::SimulateTransition("Menu view", Action([&] { ++changed; }));
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_EQ(Active(), "LoaderA");
    // The callback still runs once, so a broken offer does not swallow the screen change.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(world.errorCount(), 1u);  // the scene file's own error
    EXPECT_LT(offer->last_show_time, -1e30f);  // not shown
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "");
}

}  // namespace
