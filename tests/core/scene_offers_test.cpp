/*
 * Drives scene offers through a simulated world and watches which ones are asked, in what order,
 * and which scene ends up active. Most tests load LoaderA, put offers into the registry of
 * SceneLoaderBase and then either start a switch to LoaderB or ask the offers directly. Probe
 * gives a preset answer and writes its name to the shared list `asked`, while RedirectOffer runs
 * the real rules of the base class. The marked classes are registered for the whole program, so
 * expected counts and orders must allow for MarkedOffer and the game's own sleepless offer.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "LoaderWorld.h"
#include "core/AdsInterop.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/time/Time.h"

using namespace loader_test;
using KIV::SceneManagement::ISceneOffer;
using KIV::SceneManagement::OfferReply;
using KIV::SceneManagement::SceneLoaderBase;
using KIV::SceneManagement::SceneOfferBase;

namespace {

// Shared by every Probe, including the marked one that the registry builds itself. It is not reset
// between tests, so a test that compares it must clear it first, after its starting scene is
// loaded.
std::vector<std::string> asked;

// An offer of a given priority that answers a fixed reply and records that it was asked.
class Probe : public ISceneOffer {
  public:
    // The scene is chosen once, from the reply given here. Changing `reply` later leaves it alone,
    // so a probe made with ShownNoAds still names LoaderOffer after its reply becomes Skipped.
    Probe(std::string n, int p, OfferReply r = OfferReply::Skipped)
        : name(std::move(n)), prio(p), reply(r), scene(r == OfferReply::ShownNoAds ? "LoaderOffer" : "") {}
    bool IsEmpty() override { return false; }
    bool IsValid() override { return valid; }
    int priority() override { return prio; }
    OfferReply TryShow(const std::string&, const std::string&) override {
        // Recorded before the throw, so an offer that breaks still counts as asked.
        asked.push_back(name);
        if (throws) throw std::runtime_error("offer broke");
        // A redirect needs both halves: the new target has to be set before the reply says that
        // something was shown.
        if (reply == OfferReply::ShownNoAds) SceneLoaderBase::SetTargetScene("LoaderOffer");
        return reply;
    }
    std::vector<std::string> ScenesList() override { return {}; }
    std::string OfferScene() override { return scene; }
    std::string name;
    int prio;
    OfferReply reply;
    bool valid = true;
    bool throws = false;
    std::string scene;
};

// A redirecting offer on the base rules: shows when leaving LoaderA.
class RedirectOffer : public SceneOfferBase {
  public:
    // Just the priority, the offer's scene and the scenes it reacts to are given here; the
    // decision in TryShow and the interval come from SceneOfferBase.
    int priority() override { return 50; }
    std::string OfferScene() override { return "LoaderOffer"; }
    std::vector<std::string> ScenesList() override { return {"LoaderA"}; }
};

// Marked classes of this test program: one is no offer, one throws when made, one is empty.
struct NotAnOffer {};
struct ThrowingOffer : Probe {
    // The Probe part is already built when this throws, so the failure comes from construction
    // itself and its text can be looked for in the log.
    ThrowingOffer() : Probe("throwing", 0) { throw std::runtime_error("cannot build"); }
};
struct EmptyOffer : Probe {
    // Builds without trouble but reports itself empty, which must be enough to keep it out of the
    // registry.
    EmptyOffer() : Probe("empty", 0) {}
    bool IsEmpty() override { return true; }
};
struct MarkedOffer : Probe {
    // Priority 20 places it after the probes of 40 and above and before those of 11 and 10 in the
    // orders expected below.
    MarkedOffer() : Probe("marked", 20) {}
};
// This compiles although the class does not derive from ISceneOffer. The mismatch is found when
// the registry is built, and the string is the name that appears in the error.
KIV_INITIALIZE_SCENE_OFFER(NotAnOffer, "Tests.NotAnOffer");
KIV_INITIALIZE_SCENE_OFFER(ThrowingOffer, "Tests.ThrowingOffer");
KIV_INITIALIZE_SCENE_OFFER(EmptyOffer, "Tests.EmptyOffer");
KIV_INITIALIZE_SCENE_OFFER(MarkedOffer, "Tests.MarkedOffer");

TEST(SceneOffersTest, RegistryIsBuiltFromTheMarkedClassesOnFirstUse) {
    engine::TestWorld world(LoaderOptions());
    // Reading the list does not build it; the FindOffer on the next line does. Swapping the two
    // would break this check.
    EXPECT_TRUE(SceneLoaderBase::offers().empty());
    ASSERT_NE(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
    EXPECT_NE(SceneLoaderBase::FindOffer<KIV::SceneManagement::SleeplessSceneOffer>(), nullptr);
    EXPECT_EQ(SceneLoaderBase::FindOffer<EmptyOffer>(), nullptr);
    // Four classes are marked here and one survives: MarkedOffer. The game's sleepless offer makes
    // two.
    EXPECT_EQ(SceneLoaderBase::offers().size(), 2u);
    EXPECT_TRUE(world.log().Contains("Offer Tests.NotAnOffer are not ISceneOffer", engine::LogType::Error));
    EXPECT_EQ(world.log().CountContaining("create offer runtime_error - cannot build", engine::LogType::Exception), 1u);
    EXPECT_TRUE(world.log().Contains("Initialize Scene Offers count: 2"));
    // The lookup that follows must not build the registry a second time, or the removed offer
    // would come back.
    SceneLoaderBase::RemoveOffers<MarkedOffer>();
    EXPECT_EQ(SceneLoaderBase::FindOffer<MarkedOffer>(), nullptr);
}

TEST(SceneOffersTest, AskedByPriorityUntilOneShowsSomething) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    asked.clear();
    auto low = std::make_shared<Probe>("-300", -300);
    auto loadable = std::make_shared<Probe>("40", 40);
    auto redirect = std::make_shared<Probe>("50", 50, OfferReply::ShownNoAds);
    auto sleepless = std::make_shared<Probe>("80", 80);
    auto broken = std::make_shared<Probe>("90", 90);
    broken->throws = true;
    auto invalid = std::make_shared<Probe>("100", 100);
    invalid->valid = false;
    // Added in mostly rising priority, the reverse of the order in which they must be asked, so
    // plain insertion order could not pass.
    for (auto& o : std::vector<std::shared_ptr<Probe>>{low, loadable, redirect, sleepless, broken, invalid})
        SceneLoaderBase::AddOffer(o);
    SceneLoaderBase::SwitchToScene("LoaderB");
    world.Step(2);  // the screen is covered and the offers were asked
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderOffer"; }, 2.0));
    // 100 is invalid and dropped unasked, 90 throws and the round goes on, 80 skips, and 50 shows
    // something and ends it. So 40, the marked 20 and -300 are not reached.
    EXPECT_EQ(asked, (std::vector<std::string>{"90", "80", "50"}));
    EXPECT_EQ(world.log().CountContaining("offer runtime_error - offer broke", engine::LogType::Exception), 1u);
    EXPECT_TRUE(world.log().Contains("Check Scene Offers removed invalid: "));
    // Two from the registry plus six added minus one invalid gives 7. The offer that threw stays
    // registered.
    EXPECT_EQ(SceneLoaderBase::offers().size(), 7u);  // with the game's and this program's marked offers, minus the invalid one
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "LoaderB");
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "LoaderA");

    // Completion outside a transition: exactly one new transition to the put-aside scene.
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    // Without this the probe would redirect to LoaderOffer again if it were asked during the
    // transition to LoaderB.
    redirect->reply = OfferReply::Skipped;
    KIV::SceneManagement::SceneOfferExtension::CompleteOffer(redirect.get());
    KIV::SceneManagement::SceneOfferExtension::CompleteOffer(redirect.get());  // now inside that transition
    // One line comes from the first SwitchToScene and one from the first completion. A third would
    // mean that the second completion had started a transition of its own.
    EXPECT_EQ(world.log().CountContaining("Apply TransitionHandlerMain: LoaderB", engine::LogType::Log), 2u);
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderB" && Idle(); }, 3.0));
    // Leaving the offer scene does not make it the previous scene.
    EXPECT_EQ(SceneLoaderBase::GetPreviousSceneName(), "LoaderA");
}

TEST(SceneOffersTest, EqualPrioritiesAreAskedInRegistrationOrder) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    asked.clear();
    for (const char* n : {"first", "second", "third"}) SceneLoaderBase::AddOffer(std::make_shared<Probe>(n, 10));
    SceneLoaderBase::AddOffer(std::make_shared<Probe>("high", 11));
    // Asks the offers directly, without a transition. Since each of them skips, the round runs to
    // its end and the whole order can be seen.
    EXPECT_EQ(SceneLoaderBase::CheckAllOffers("LoaderA", "LoaderB"), OfferReply::Skipped);
    // The marked offer leads with 20, then 11, then the three with 10 in the order they were
    // added. A sort that is not stable could mix those three.
    EXPECT_EQ(asked, (std::vector<std::string>{"marked", "high", "first", "second", "third"}));
}

TEST(SceneOffersTest, BaseOfferRules) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto offer = std::make_shared<RedirectOffer>();
    SceneLoaderBase::AddOffer(offer);
    // No transition: a redirect has nothing to redirect; check the answers directly.
    struct Case {
        const char* name;
        std::string current, target;
        bool online;
        float lastShow;
        OfferReply reply;
    };
    // Taken once. The loop below does not step the world, so the ages of 10 and 66 seconds stay
    // true for their rows.
    const float now = engine::Time::time();
    // The first row shows and the others mostly change one condition of it. A last show at -1e30
    // is so long ago that the interval cannot be the reason for a skip. The rows at 10 and 66
    // seconds place the interval between those two values, without fixing it exactly.
    const std::vector<Case> cases = {
        {"shows when leaving its scene", "LoaderA", "LoaderB", true, -1e30f, OfferReply::ShownNoAds},
        {"not on the same scene", "LoaderA", "LoaderA", true, -1e30f, OfferReply::Skipped},
        {"not leaving another scene", "LoaderB", "LoaderA", true, -1e30f, OfferReply::Skipped},
        {"not without internet", "LoaderA", "LoaderB", false, -1e30f, OfferReply::Skipped},
        {"not within the interval", "LoaderA", "LoaderB", true, now - 10.0f, OfferReply::Skipped},
        {"again after the interval", "LoaderA", "LoaderB", true, now - 66.0f, OfferReply::ShownNoAds},
        {"never straight into its scene", "LoaderA", "LoaderOffer", true, -1e30f, OfferReply::Skipped},
        {"not leaving its own scene", "LoaderOffer", "LoaderB", true, -1e30f, OfferReply::Skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                              : engine::NetworkReachability::NotReachable);
        // Set for each row, so that a row which shows cannot make the next one fail on the
        // interval.
        offer->last_show_time = c.lastShow;
        EXPECT_EQ(offer->TryShow(c.current, c.target), c.reply);
    }
    // One error for eight rows: a single row has LoaderOffer as its target, and the ordinary skips
    // must not log this.
    EXPECT_EQ(world.log().CountContaining("You can't call transition to LoaderOffer!", engine::LogType::Error), 1u);
}

TEST(SceneOffersTest, IntervalRunsInScaledTime) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    RedirectOffer offer;
    offer.last_show_time = engine::Time::time();
    engine::Time::SetTimeScale(0.0f);
    // 70 seconds is longer than the 66 that suffice below, yet scaled time stands still at scale 0
    // and the interval must not count as passed.
    world.StepSeconds(70.0);
    EXPECT_FALSE(offer.IsDelayShowPassed("LoaderA"));
    engine::Time::SetTimeScale(1.0f);
    world.StepSeconds(66.0);
    EXPECT_TRUE(offer.IsDelayShowPassed("LoaderA"));
}

TEST(SceneOffersTest, RedirectOfferEndToEnd) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto offer = std::make_shared<RedirectOffer>();
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::SwitchToScene("LoaderB");
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderOffer" && Idle(); }, 3.0));
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "LoaderB");
    // Finishing the offer stamps the show time and starts the way back to the suspended scene. The
    // stamp is compared before the world steps, while the clock still reads the same.
    offer->OnComplete();
    EXPECT_FLOAT_EQ(offer->last_show_time, engine::Time::time());
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderB" && Idle(); }, 3.0));
    EXPECT_EQ(SceneLoaderBase::GetSuspendedSceneName(), "");
}

// The child leaves the offer's scene by another switch (the back key); the offer answers later.
TEST(SceneOffersTest, ALateAnswerAfterTheOfferSceneWasLeftSwitchesNowhere) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    auto offer = std::make_shared<RedirectOffer>();
    SceneLoaderBase::AddOffer(offer);
    SceneLoaderBase::SwitchToScene("LoaderB");
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderOffer" && Idle(); }, 3.0));
    // This switch starts in LoaderOffer, which RedirectOffer does not list, so it is not
    // redirected and reaches LoaderA.
    SceneLoaderBase::SwitchToScene("LoaderA");
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderA" && Idle(); }, 3.0));
    world.log().Clear();
    offer->OnComplete();
    // A wrongly started switch would need some frames to change the active scene, so checking at
    // once would prove nothing.
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "LoaderA");
    EXPECT_EQ(world.errorCount(), 0u) << ::testing::PrintToString(world.errors());
}

TEST(SceneOffersTest, AdvertOfferHoldsTheTransitionUntilTheAdvertCloses) {
    engine::TestWorld world(LoaderOptions());
    ASSERT_TRUE(world.LoadScene("LoaderA"));
    // The lowest priority here, so the marked offer is asked and skips before this one holds the
    // transition.
    SceneLoaderBase::AddOffer(std::make_shared<Probe>("ad", -300, OfferReply::ShowWithAds));
    // Set before the switch, so the advert already counts as open when the offer replies.
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(true);
    SceneLoaderBase::SwitchToScene("LoaderB");
    world.StepSeconds(1.0);
    EXPECT_EQ(Active(), "LoaderA");
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(true);  // still open: ignored
    world.Step();
    KIV::ADS::Core::AdsInterop::SetIsFullscreenAdVisible(false);
    ASSERT_TRUE(world.WaitUntil(Idle, 2.0));
    EXPECT_EQ(Active(), "LoaderB");
    // Counted to show that the repeated "visible" notice did not release the transition as well.
    EXPECT_EQ(world.log().CountContaining("Continue transition after all offers done", engine::LogType::Log), 1u);
}

TEST(SceneOffersTest, SleeplessOfferKeepsTheCutScenesAwake) {
    engine::TestWorld world(LoaderOptions());
    KIV::SceneManagement::SleeplessSceneOffer offer;
    struct Case {
        const char* current;
        const char* target;
        int before;
        int after;
    };
    // Entering a cut scene sets -1, moving between two keeps it, and leaving for another scene
    // gives 60. The last row starts at -1 with no cut scene on either side and must stay there:
    // the offer does not touch a timeout outside its scenes.
    for (const Case& c : std::vector<Case>{{"Kitchen", "LetsMakeAVideoCutScene", 60, -1},
                                           {"LetsMakeAVideoCutScene", "IWantToBecomeAStarCutScene", 60, -1},
                                           {"IWantToBecomeAStarCutScene", "Kitchen", -1, 60},
                                           {"Kitchen", "Kitchen", -1, -1}}) {
        engine::Screen::SetSleepTimeout(c.before);
        // The reply is Skipped even when the timeout changes, so the offers after it still get
        // their turn.
        EXPECT_EQ(offer.TryShow(c.current, c.target), OfferReply::Skipped);
        EXPECT_EQ(engine::Screen::sleepTimeout(), c.after) << c.target;
    }
    // The game's offer is in the registry from its first use.
    EXPECT_NE(SceneLoaderBase::FindOffer<KIV::SceneManagement::SleeplessSceneOffer>(), nullptr);
}

}  // namespace
