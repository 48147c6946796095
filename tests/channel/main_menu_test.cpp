// The main menu: the father's chain of tricks and the food's hop, the phrase
// loop, Play with and without the intro, and the debug operations.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "audio/FXName.h"
#include "audio/PName.h"
#include "channel/MainMenuSceneController.h"
#include "gameplay/LevelUnlockedUI.h"
#include "engine/scene/Prefab.h"
#include "engine/resources/Resources.h"
#include "core/Enum.h"
#include "core/SceneLoaderBase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/DataController.h"
#include "gameplay/GameAudioSeam.h"
#include "tests/core/ScriptedRandom.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

engine::WorldOptions ChannelWorld() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/channel/world", KIV_TEST_ASSET_DIR};
    return o;
}

// The screen point of the Play button at 1280x720 (anchored bottom right, 170 px in, 150 px up).
constexpr engine::Vector2 kPlay{1280 - 170, 150};

struct SpeechLog {
    struct Call {
        int phrase;
        float time;
        float fade;
        bool loop;
    };
    std::vector<Call> calls;
    std::vector<int> effects;
};

// Speech and effects go to a log; every phrase "lasts" the given length.
SpeechLog& StubAudio(float phraseLength) {
    static SpeechLog log;
    log = {};
    GameAudioSeam::playPhrase = [phraseLength](int phrase, float fade, bool loop) {
        log.calls.push_back({phrase, engine::Time::time(), fade, loop});
        return phraseLength;
    };
    GameAudioSeam::stopSpeech = [](float) {};
    GameAudioSeam::playEffect = [](int effect, float, bool) { log.effects.push_back(effect); };
    return log;
}

class MainMenuTest : public ::testing::Test {
  protected:
    void TearDown() override {
        GameAudioSeam::playPhrase = nullptr;
        GameAudioSeam::stopSpeech = nullptr;
        GameAudioSeam::playEffect = nullptr;
    }
};

engine::Animator* AddAnimator(const char* name, const char* controller) {
    auto* go = engine::GameObject::Create(name);
    auto* a = go->AddComponent<engine::Animator>();
    a->SetController(engine::Resources::Load<engine::AnimatorController>(controller));
    return a;
}

// A menu built in code around the father of known clip lengths; the controller
// wakes when its object is switched on, after its fields are set.
MainMenuSceneController* BuildMenu(engine::Animator* dad, engine::Animator* table, engine::Animator* counter) {
    auto* go = engine::GameObject::Create("MainMenuController");
    go->SetActive(false);
    auto* menu = go->AddComponent<MainMenuSceneController>();
    menu->_dadAnimator = dad;
    menu->_onTableItemsAnimator = table;
    menu->_onCountertopItemsAnimator = counter;
    go->SetActive(true);
    return menu;
}

// --- The father's chain: scripted bag draws, the states that follow, their waits, the hops.

TEST_F(MainMenuTest, FatherChainFollowsTheDrawsWaitsEachClipAndMakesTheFoodHop) {
    engine::TestWorld world(ChannelWorld());
    ASSERT_TRUE(world.LoadScene("Bare"));
    StubAudio(1.0f);
    auto* dad = AddAnimator("Dad", "Father");
    auto* table = AddAnimator("OnTable", "MainMenu/Anim/OnTableItems");
    auto* counter = AddAnimator("Countertop", "MainMenu/Anim/CountertopItems");
    world.Step();

    // Draws in the order the menu asks for them. A fresh bag shuffles first (draws of 0 keep its
    // order: idle 3, 2, 1, 0; focus 2, 1, 0); a draw equal to the bag's previous one (0 at first)
    // moves on to the next place.
    kivtest::ScriptedRandom random;
    auto draw = [&](int k, int n) { random.PushBits(kivtest::BitsFor(k, n)); };
    draw(0, 5);                                              // music track
    draw(0, 4), draw(0, 3), draw(0, 2), draw(0, 1);          // idle bag shuffle
    draw(2, 4);                                              // idle: 1
    random.PushBits(0xFFFFFFFFu);                            // first phrase after 20 s
    draw(0, 3), draw(0, 2), draw(0, 1), draw(1, 3);          // focus bag shuffle, focus: 1
    draw(0, 2);                                              // focus: 2
    draw(2, 3);                                              // idle: 0
    draw(0, 1);                                              // focus (same bag): 0
    draw(1, 2);                                              // idle: 2
    draw(0, 1);                                              // idle: 3
    draw(0, 4), draw(0, 3), draw(0, 2), draw(0, 1), draw(2, 4);  // idle refilled: 1
    draw(0, 3), draw(0, 2), draw(0, 1), draw(1, 3);          // focus refilled: 1
    draw(1, 2);                                              // focus: 0
    const std::size_t pushed = random.left();

    struct Row {
        DadAnim state;
        float wait;  // the clip's length in the fixture; 0 for the state without a clip
        bool hop;    // the food hops 40/30 s after the state starts
    };
    const std::vector<Row> rows = {
        {DadAnim::Papa_Idle_fokus, 1.5f, false},           // idle bag 1
        {DadAnim::Papa_Idle_fokus, 1.5f, false},           // focus bag 1
        {DadAnim::Papa_Idle_1, 1.0f, false},               // focus bag 2
        {DadAnim::Papa_Idle_fokus_pokus, 2.0f, false},     // idle bag 0
        {DadAnim::Papa_Idle_fokus_mokus_2, 1.75f, true},   // focus bag 0: the bag the fokus draws left
        {DadAnim::Papa_Idle_fokus_mokus_vstal, 0.5f, false},
        {DadAnim::Papa_Idle_1, 1.0f, false},
        {DadAnim::Papa_Idle_fokus_Jangler_1, 0.75f, false},  // idle bag 2
        {DadAnim::Papa_Idle_fokus_Jangler_2_cikl, 0.0f, false},
        {DadAnim::Papa_Idle_fokus_Jangler_fineesn, 1.0f, false},
        {DadAnim::Papa_Idle_1, 1.0f, false},
        {DadAnim::Papa_Idle_1, 1.0f, false},               // idle bag 3
        {DadAnim::Papa_Idle_fokus, 1.5f, false},           // idle bag refilled: 1
        {DadAnim::Papa_Idle_fokus, 1.5f, false},           // focus bag refilled: 1
        {DadAnim::Papa_Idle_fokus_mokus, 1.25f, true},     // focus bag 0
        {DadAnim::Papa_Idle_fokus_mokus_vstal, 0.5f, false},
    };

    // Watch every frame: a state (re)start is a new name or a normalized time that went back.
    struct Seen {
        std::string state;
        float at;
    };
    std::vector<Seen> starts, tableHops, counterHops;
    std::string lastName;
    float lastTime = 0.0f;
    auto watch = [&] {
        auto info = dad->GetCurrentAnimatorStateInfo(0);
        if (info.name != lastName || info.normalizedTime < lastTime) starts.push_back({info.name, engine::Time::time()});
        lastName = info.name;
        lastTime = info.normalizedTime;
        for (auto [animator, hops] : {std::pair{table, &tableHops}, std::pair{counter, &counterHops}}) {
            auto s = animator->GetCurrentAnimatorStateInfo(0);
            if (s.IsName("animation") && (hops->empty() || hops->back().state != "animation"))
                hops->push_back({"animation", engine::Time::time()});
            if (!s.IsName("animation") && !hops->empty() && hops->back().state == "animation")
                hops->push_back({"idle", engine::Time::time()});
        }
    };

    BuildMenu(dad, table, counter);
    watch();
    for (int frame = 0; frame < 60 * 19; ++frame) {
        world.Step();
        watch();
    }

    ASSERT_GE(starts.size(), rows.size() + 1) << "the chain stopped";
    const float frame = 1.0f / 60.0f;
    std::vector<float> hopsExpected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + " " + Enum::Name(rows[i].state));
        EXPECT_EQ(starts[i].state, Enum::Name(rows[i].state));
        EXPECT_NEAR(starts[i + 1].at - starts[i].at, std::max(rows[i].wait, frame), 2.5f * frame);
        if (rows[i].hop) hopsExpected.push_back(starts[i].at + 40.0f / 30.0f);
    }
    // Every scripted draw was used and no other: one focus bag serves both states.
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(random.count(), static_cast<int>(pushed));
    EXPECT_TRUE(world.log().Contains("Animator [Dad] have no clip with name: Papa_Idle_fokus_Jangler_2_cikl",
                                     engine::LogType::Error));

    for (auto* hops : {&tableHops, &counterHops}) {
        std::vector<float> began;
        for (auto& h : *hops)
            if (h.state == "animation") began.push_back(h.at);
        ASSERT_EQ(began.size(), hopsExpected.size());
        for (std::size_t i = 0; i < began.size(); ++i) EXPECT_NEAR(began[i], hopsExpected[i], 2.5f * frame);
    }
}

// --- The phrase loop: 15 to 20 s after the wake, then 15 to 20 s after the previous phrase ended.

TEST_F(MainMenuTest, PhraseComesFifteenToTwentySecondsAfterThePreviousOneEnded) {
    const float clip = 6.0f;  // longer than the 5 s spread, so "after it began" cannot pass
    for (std::uint32_t seed : {1u, 2u, 3u, 42u, 777u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::TestWorld world(ChannelWorld());
        SpeechLog& speech = StubAudio(clip);
        engine::Random::InitState(seed);
        ASSERT_TRUE(world.LoadScene("MainMenu"));
        const float woke = engine::Time::time();
        world.StepSeconds(2 * (20.0 + clip) + 1.0);

        ASSERT_GE(speech.calls.size(), 2u);
        EXPECT_EQ(speech.calls[0].phrase, static_cast<int>(PName::YouTubeStar));
        EXPECT_EQ(speech.calls[0].fade, 0.0f);
        EXPECT_FALSE(speech.calls[0].loop);
        const float first = speech.calls[0].time - woke;
        EXPECT_GE(first, 15.0f - 0.05f);
        EXPECT_LE(first, 20.0f + 0.05f);
        for (std::size_t i = 1; i < speech.calls.size(); ++i) {
            const float gap = speech.calls[i].time - (speech.calls[i - 1].time + clip);
            EXPECT_GE(gap, 15.0f - 0.05f);
            EXPECT_LE(gap, 20.0f + 0.05f);
            EXPECT_EQ(speech.calls[i].phrase, static_cast<int>(PName::YouTubeStar));
        }
    }
}

// --- Play: the intro flag decides the scene; a second press is refused by the loader.

TEST_F(MainMenuTest, PlayOpensTheIntroUnlessItWasPlayedThisRun) {
    struct Case {
        const char* name;
        std::any flag;  // empty: absent
        const char* target;
    };
    const std::vector<Case> cases = {
        {"absent", std::any(), "IWantToBecomeAStarCutScene"},
        {"false", std::any(false), "IWantToBecomeAStarCutScene"},
        {"true", std::any(true), "RecipeSelection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world(ChannelWorld());
        SpeechLog& speech = StubAudio(1.0f);
        if (c.flag.has_value()) BufferController::SetMainData(BufferKey::IntroPlayed, c.flag);
        ASSERT_TRUE(world.LoadScene("MainMenu"));
        world.Step(2);
        world.TapScreen(kPlay);
        ASSERT_TRUE(world.WaitUntil([&] { return SceneLoaderBase::GetCurrentSceneName() == c.target; }, 5.0));
        EXPECT_EQ(speech.effects, std::vector<int>{static_cast<int>(FXName::button_play)});
        EXPECT_EQ(world.log().Contains("Key [IntroPlayed] doesn't exist in main data of BufferController",
                                       engine::LogType::Warning),
                  !c.flag.has_value());
    }
}

TEST_F(MainMenuTest, SecondPressPlaysTheEffectAndIsRefusedByTheLoader) {
    engine::TestWorld world(ChannelWorld());
    SpeechLog& speech = StubAudio(1.0f);
    BufferController::SetMainData(BufferKey::IntroPlayed, true);
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    int loads = 0;
    engine::SceneManager::sceneLoaded().Add([&](engine::Scene, engine::LoadSceneMode) { ++loads; });
    world.Step(2);
    // Once the fade is up it takes the taps, so the second press reaches the handler directly.
    world.TapScreen(kPlay);
    world.Step();
    MainMenuSceneController::Instance()->OnClickPlay();
    ASSERT_TRUE(world.WaitUntil([] { return SceneLoaderBase::GetCurrentSceneName() == "RecipeSelection"; }, 5.0));
    world.StepSeconds(2.0);
    EXPECT_EQ(speech.effects.size(), 2u);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(world.log().CountContaining("There is still a transition to the scene, so the next transition is impossible!",
                                          engine::LogType::Error),
              1u);
}

TEST_F(MainMenuTest, EscapeDoesNothingInTheMenu) {
    engine::TestWorld world(ChannelWorld());
    StubAudio(1.0f);
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    world.Step(2);
    world.PressKey(engine::KeyCode::Escape);
    world.StepSeconds(2.0);
    EXPECT_EQ(SceneLoaderBase::GetCurrentSceneName(), "MainMenu");
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
}

// --- Debug operations.

TEST_F(MainMenuTest, DebugCountsGoThroughTheSettersSoAchievementsFollow) {
    engine::TestWorld world(ChannelWorld());
    StubAudio(1.0f);
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    auto* menu = MainMenuSceneController::Instance();
    ASSERT_NE(menu, nullptr);
    auto record = DataController::Instance()->currentPlayerData();
    auto eggs = record->GetInfoByType(VideoType::Eggs);
    std::vector<std::int32_t> changes;
    eggs->OnViewsChangedEvent.Subscribe([&](VideoInfo*, std::int32_t d) { changes.push_back(d); });

    menu->TestNotificationEggs100Views();
    menu->TestNotificationEggs1000Likes();
    menu->TestNotification10000Subscribers();
    EXPECT_EQ(eggs->views(), 100u);
    EXPECT_EQ(eggs->likes(), 1000u);
    EXPECT_EQ(record->subscribers(), 10000u);
    EXPECT_EQ(changes, std::vector<std::int32_t>{100});
    for (const auto& a : record->subscribersAchievements()) EXPECT_EQ(a->isUnlocked(), a->count() <= 10000);

    menu->TestUnlock();  // no pop-up placed: nothing happens
    engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    ASSERT_NE(LevelUnlockedUI::Instance(), nullptr);
    int shown = 0;
    LevelUnlockedUI::Instance()->OnShown.Subscribe(KIV::Handler<void()>([&] { ++shown; }));
    menu->TestUnlock();
    world.Step(2);
    EXPECT_EQ(shown, 1);
}

TEST_F(MainMenuTest, ClearPreferencesForgetsEverythingAndReloadsTheMenu) {
    engine::TestWorld world(ChannelWorld());
    StubAudio(1.0f);
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    engine::PlayerPrefs::SetInt("KIVMainVolume", 1);
    engine::PlayerPrefs::SetString("language", "Russian");
    auto before = DataController::Instance()->currentPlayerData();
    before->subscribers(500);
    auto* menu = MainMenuSceneController::Instance();
    int loads = 0;
    engine::SceneManager::sceneLoaded().Add([&](engine::Scene s, engine::LoadSceneMode) { loads += s.name() == "MainMenu"; });

    menu->ClearPreferences();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("KIVMainVolume"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("language"));
    auto after = DataController::Instance()->currentPlayerData();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->subscribers(), 0u);
    ASSERT_TRUE(world.WaitUntil([&] { return loads == 1 && !SceneLoaderBase::IsLoadingLevel(); }, 5.0));
    EXPECT_NE(MainMenuSceneController::Instance(), nullptr);
}

}  // namespace
