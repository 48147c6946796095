// The two intro cut scenes: what the characters' parameters hold when each line
// starts, when the next scene is asked for, and a skip part-way through.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio/PName.h"
#include "core/Enum.h"
#include "core/SceneLoaderBase.h"
#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/time/Time.h"
#include "gameplay/BufferController.h"
#include "gameplay/GameAudioSeam.h"
#include "gameplay/SceneLoader.h"

using namespace KIV;
using KIV::SceneManagement::SceneLoaderBase;

namespace {

// Loads the two cut scenes in a TestWorld and checks their timing and poses through the
// GameAudioSeam hooks. The scene's script calls playPhrase, which logs the phrase, the scene time
// and a Snapshot of both animators, then returns the length the script waits for. The stopSpeech
// hook records the first fade as the moment the next scene is asked for. A test fills the lengths
// before LoadScene, steps the world until the scene name changes, then compares the log with its
// expected times.
engine::WorldOptions ChannelWorld() {
    engine::WorldOptions o;
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/channel/world", KIV_TEST_ASSET_DIR};
    return o;
}

// Gives null both for a missing object and for one without an Animator, so Snapshot can run in a
// scene that lacks a character.
engine::Animator* AnimatorOf(const char* object) {
    auto* go = engine::GameObject::Find(object);
    return go ? go->GetComponent<engine::Animator>() : nullptr;
}

// What the animators' parameters hold at one moment.
struct Pose {
    // These defaults are also what Snapshot reports for a character it can't find, so an all-false
    // pose alone does not prove that the characters are there.
    bool dadReading = false, dadTalking = false, wumpiWalking = false, wumpiTalking = false;
    int talkType = 0;
    bool operator==(const Pose&) const = default;
};
// Lets a failed pose comparison print its parameters by name.
std::ostream& operator<<(std::ostream& o, const Pose& p) {
    return o << "dad reading " << p.dadReading << " talking " << p.dadTalking << ", child walking " << p.wumpiWalking
             << " talking " << p.wumpiTalking << " type " << p.talkType;
}
// Looks the characters up afresh on every call, so no animator pointer is kept across a scene
// change.
Pose Snapshot() {
    Pose p;
    if (auto* dad = AnimatorOf("Dad")) {
        p.dadReading = dad->GetBool("isReading");
        p.dadTalking = dad->GetBool("isTalking");
    }
    if (auto* w = AnimatorOf("Wumpi")) {
        p.wumpiWalking = w->GetBool("isWalking");
        p.wumpiTalking = w->GetBool("isTalking");
        p.talkType = w->GetInteger("idleTalkType");
    }
    return p;
}

struct Line {
    PName phrase;
    float at;  // seconds since the scene loaded
    Pose pose;
};

// Every phrase is logged with the pose at its start; each lasts its own length.
class CutScenesTest : public ::testing::Test {
  protected:
    // Set before the scene loads; a phrase without an entry lasts 1 s.
    std::map<PName, float> lengths;
    std::vector<Line> said;
    // Negative means not asked yet; the stopSpeech hook relies on that to keep the first time and
    // pose.
    float switchAskedAt = -1.0f;
    Pose poseAtSwitch;
    std::string switchTarget;

    void SetUp() override {
        GameAudioSeam::playPhrase = [this](int phrase, float, bool) {
            PName p = static_cast<PName>(phrase);
            // The pose is read inside the call, so the script has to set the animator parameters
            // before it plays the phrase.
            said.push_back({p, engine::Time::timeSinceLevelLoad(), Snapshot()});
            auto it = lengths.find(p);
            return it == lengths.end() ? 1.0f : it->second;
        };
        // The scene switch fades the speech first: the moment the next scene is asked for.
        GameAudioSeam::stopSpeech = [this](float) {
            if (switchAskedAt < 0) {
                switchAskedAt = engine::Time::timeSinceLevelLoad();
                poseAtSwitch = Snapshot();
            }
        };
    }
    void TearDown() override {
        // The hooks are global and capture this fixture, so they must go before it is destroyed.
        GameAudioSeam::playPhrase = nullptr;
        GameAudioSeam::stopSpeech = nullptr;
    }
};

// Two and a half frames at 60 a second, about 0.042 s; the tests multiply it where waits follow
// one another.
constexpr float kTick = 2.5f / 60.0f;

TEST_F(CutScenesTest, FirstSceneMarksTheIntroSaysItsLineAndMovesOn) {
    engine::TestWorld world(ChannelWorld());
    lengths[PName::ICanDoThisToo] = 2.0f;
    ASSERT_TRUE(world.LoadScene("IWantToBecomeAStarCutScene"));
    // Checked with no step after the load: the flag is set as the scene starts, not when it ends.
    EXPECT_TRUE(BufferController::GetMainDataByKey<bool>(BufferKey::IntroPlayed));
    EXPECT_FALSE(Snapshot().wumpiTalking);

    ASSERT_TRUE(world.WaitUntil([] { return SceneLoaderBase::GetCurrentSceneName() == "LetsMakeAVideoCutScene"; }, 15.0));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].phrase, PName::ICanDoThisToo);
    EXPECT_NEAR(said[0].at, 5.0f + 1.0f, kTick * 2);  // from the start hook, one frame after the wake
    EXPECT_TRUE(said[0].pose.wumpiTalking);
    EXPECT_EQ(said[0].pose.talkType, 1);
    // The line starts at 6 s and lasts 2 s, and further waits of 0.1 s and 1 s put the switch at
    // 9.1 s, give or take 0.125 s.
    EXPECT_NEAR(switchAskedAt, 6.0f + 2.0f + 0.1f + 1.0f, kTick * 3);  // a frame at most per chained wait
    EXPECT_FALSE(poseAtSwitch.wumpiTalking);
}

TEST_F(CutScenesTest, SecondSceneWalksInThenSevenLinesThenTheKitchen) {
    engine::TestWorld world(ChannelWorld());
    // Neighbouring lines differ in length, so a script that waited a fixed time, or for the wrong
    // line, would miss the expected starts.
    const std::vector<std::pair<PName, float>> script = {
        {PName::INeedYourCamera, 1.0f},     {PName::WhatWillYouShoot, 1.5f},
        {PName::HaveNotFiguredOut, 0.5f},   {PName::ToMakeVideoPopular, 2.0f},
        {PName::InventedRecentlyMyGrandmother, 1.25f}, {PName::ButIDontKnowHowToCook, 0.75f},
        {PName::AndThisIsGoodYouSaid, 1.0f}};
    for (auto& [p, l] : script) lengths[p] = l;
    ASSERT_TRUE(world.LoadScene("LetsMakeAVideoCutScene"));
    auto* wumpi = engine::GameObject::Find("Wumpi");
    ASSERT_NE(wumpi, nullptr);
    EXPECT_LT(wumpi->transform()->position().x, -9.0f) << "the child starts off screen";
    EXPECT_TRUE(Snapshot().dadReading);
    EXPECT_TRUE(Snapshot().wumpiWalking);

    ASSERT_TRUE(world.WaitUntil([] { return SceneLoaderBase::GetCurrentSceneName() == "RecipeSelection"; }, 30.0));

    // Fields run dad reading, dad talking, child walking, child talking, type. The type belongs to
    // the child's animator and stays 1 while the father speaks.
    const Pose child{false, false, false, true, 1}, father{false, true, false, false, 1};
    ASSERT_EQ(said.size(), script.size());
    // The first line waits for the 1.5 s walk. Adding each length and a 0.1 s pause gives starts
    // at 1.5, 2.6, 4.2, 4.8, 6.9, 8.25 and 9.1 s, and the switch at 10.2 s.
    float at = 1.5f;
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + " " + Enum::Name(script[i].first));
        EXPECT_EQ(said[i].phrase, script[i].first);
        // Every wait can end a little late and the delays add up, so the tolerance grows from
        // about 0.04 s for the first line to 0.29 s for the seventh.
        EXPECT_NEAR(said[i].at, at, kTick * (i + 1));
        EXPECT_EQ(said[i].pose, i % 2 == 0 ? child : father);
        at += script[i].second + 0.1f;
    }
    EXPECT_NEAR(switchAskedAt, at, kTick * 8);
    EXPECT_EQ(poseAtSwitch, (Pose{false, false, false, false, 1}));
}

TEST_F(CutScenesTest, TheChildEndsItsWalkAtItsMark) {
    engine::TestWorld world(ChannelWorld());
    ASSERT_TRUE(world.LoadScene("LetsMakeAVideoCutScene"));
    auto* wumpi = engine::GameObject::Find("Wumpi");
    world.StepSeconds(0.75);
    const float half = wumpi->transform()->position().x;
    // Halfway through the walk the child need only be a unit clear of either end, which leaves the
    // easing of the move open.
    EXPECT_GT(half, -11.0f + 1.0f);
    EXPECT_LT(half, 3.72f - 1.0f);
    world.StepSeconds(1.0);
    EXPECT_NEAR(wumpi->transform()->position().x, 3.72f, 1e-3f);
    EXPECT_FALSE(Snapshot().wumpiWalking);
}

// A skip (the back button's switch to the kitchen) stops the script: no later line, no second switch.
TEST_F(CutScenesTest, SkipStopsEitherSceneAndStillCountsAsPlayed) {
    struct Case {
        const char* scene;
        double skipAfter;  // seconds after the load, away from the script's own steps
        std::size_t linesBefore;
    };
    // The first scene speaks at 6 s, so a skip at 2 s comes before any line. In the second, unset
    // lengths of 1 s put lines at 1.5, 2.6 and 3.7 s, so a skip at 2.7 s comes after two.
    for (const Case& c : {Case{"IWantToBecomeAStarCutScene", 2.0, 0}, Case{"LetsMakeAVideoCutScene", 2.7, 2}}) {
        SCOPED_TRACE(c.scene);
        // Both cases share one fixture, so the log of the first must not count in the second.
        said.clear();
        switchAskedAt = -1.0f;
        engine::TestWorld world(ChannelWorld());
        ASSERT_TRUE(world.LoadScene(c.scene));
        int loads = 0;
        // Added after the first load, so it counts only the loads that follow.
        engine::SceneManager::sceneLoaded().Add([&](engine::Scene, engine::LoadSceneMode) { ++loads; });
        world.StepSeconds(c.skipAfter);
        ASSERT_NE(SceneLoader::SwitchToScene(Scenes::RecipeSelection, -1.0f), nullptr);
        ASSERT_TRUE(world.WaitUntil([] { return SceneLoaderBase::GetCurrentSceneName() == "RecipeSelection"; }, 5.0));
        const std::size_t lines = said.size();
        // Longer than either script would still need to finish, so a script that outlived the skip
        // would show up as a new line, a second load or a refused switch.
        world.StepSeconds(20.0);
        EXPECT_EQ(lines, c.linesBefore);
        EXPECT_EQ(said.size(), lines);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(SceneLoaderBase::GetCurrentSceneName(), "RecipeSelection");
        EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
        EXPECT_EQ(world.log().CountContaining("There is still a transition", engine::LogType::Error), 0u);
        if (std::string(c.scene) == "IWantToBecomeAStarCutScene") {
            EXPECT_TRUE(BufferController::GetMainDataByKey<bool>(BufferKey::IntroPlayed));
        }
    }
}

}  // namespace
