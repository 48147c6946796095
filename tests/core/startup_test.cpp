/*
 * Checks the start-up methods registered with KIV_RUNTIME_INITIALIZE. Building a TestWorld runs
 * the BeforeSceneLoad ones, and the first scene loaded in it runs the AfterSceneLoad ones. A
 * guarded method calls AwakeStatic::Done first, which throws when the settings switch start-up
 * off, so its counter shows whether it got past the guard. The counters are shared by all the
 * tests, so a test that reads them clears them before it builds its world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AwakeStatic.h"
#include "core/KIVSettings.h"
#include "core/StartupRegistry.h"
#include "engine/log/Log.h"
#include "engine/testing/TestWorld.h"

using KIV::RuntimeInitializeLoadType;

namespace {

// One counter for each registered method that counts its runs. The type also serves as the
// argument of Done in TestGuardedAfter.
struct Counts {
    int touchSettingsBefore = 0;
    int guardedBefore = 0;
    int guardedAfter = 0;
    int unguardedAfter = 0;
    int secondGuardedAfter = 0;
    int afterThrow = 0;
};
// At file level because the registered methods take no arguments and have no other way to report
// back.
Counts counts;
// The registered methods run in every world of this program, so this stays false except around the
// one test that wants the failure.
bool throwOnce = false;

// What an unguarded early method such as the splash video does: it reads the settings.
void TestATouchSettings() {
    ++counts.touchSettingsBefore;
    (void)KIV::KIVSettings::settings().splash_video_path;
}
void TestGuardedBefore() {
    // Has to come before the counting. When it throws, the line below is not reached and the
    // counter stays at 0.
    KIV::AwakeStatic::Done();
    ++counts.guardedBefore;
}
void TestGuardedAfter() {
    // The form with a type argument is held back by the same switch.
    KIV::AwakeStatic::Done<Counts>();
    ++counts.guardedAfter;
}
void TestSecondGuardedAfter() {
    KIV::AwakeStatic::Done();
    ++counts.secondGuardedAfter;
}
void TestUnguardedAfter() { ++counts.unguardedAfter; }
void TestThrowingAfter() {
    if (throwOnce) throw std::runtime_error("start-up failed");
}
// The Z puts it behind TestThrowingAfter in name order, so it runs only if the exception did not
// stop the rest.
void TestZAfterThrow() { ++counts.afterThrow; }

}  // namespace

// The function name given here is the one StartupRegistry::Names lists.
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::BeforeSceneLoad, TestATouchSettings);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::BeforeSceneLoad, TestGuardedBefore);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, TestGuardedAfter);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, TestSecondGuardedAfter);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, TestUnguardedAfter);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, TestThrowingAfter);
KIV_RUNTIME_INITIALIZE(RuntimeInitializeLoadType::AfterSceneLoad, TestZAfterThrow);

namespace {

// Puts the fixture folders ahead of the project's assets. The earlier root wins, which is how the
// settings in "settings_off" hide the project's own while everything else is still found.
engine::WorldOptions Roots(std::vector<std::string> fixtureRoots) {
    engine::WorldOptions o;
    for (auto& r : fixtureRoots) o.assetRoots.push_back(std::string(KIV_TEST_FIXTURE_DIR) + "/core/" + r);
    o.assetRoots.push_back(KIV_TEST_ASSET_DIR);
    return o;
}

TEST(StartupTest, MethodsRunOnceAtTheirLoadType) {
    counts = {};
    // The constructor already runs the early methods, so the counters must be cleared before this
    // line.
    engine::TestWorld world(Roots({"world"}));
    EXPECT_EQ(counts.touchSettingsBefore, 1);
    EXPECT_EQ(counts.guardedBefore, 1);
    EXPECT_EQ(counts.guardedAfter, 0);  // no scene loaded yet
    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_EQ(counts.guardedAfter, 1);
    EXPECT_EQ(counts.secondGuardedAfter, 1);
    EXPECT_EQ(counts.unguardedAfter, 1);
    // A second scene in the same world must not run any start-up method again.
    ASSERT_TRUE(world.LoadScene("CoreTestA"));
    EXPECT_EQ(counts.guardedAfter, 1);
    EXPECT_EQ(counts.touchSettingsBefore, 1);
    EXPECT_EQ(world.log().CountContaining("by KIV Settings.", engine::LogType::Exception), 0u);
}

TEST(StartupTest, GuardSwitchedOffAbortsEachGuardedMethodWithOneLine) {
    counts = {};
    engine::TestWorld world(Roots({"settings_off", "world"}));
    // The unguarded early method that reads the settings sorts first, so every guarded method after
    // it sees the switch off.
    EXPECT_EQ(counts.guardedBefore, 0);
    // The late guarded methods are reached only now, and each one logs its own skip.
    ASSERT_TRUE(world.LoadScene("InitScene"));
    EXPECT_FALSE(KIV::AwakeStatic::enabled);
    EXPECT_EQ(counts.touchSettingsBefore, 1);
    EXPECT_EQ(counts.unguardedAfter, 1);
    EXPECT_EQ(counts.guardedAfter, 0);
    EXPECT_EQ(counts.secondGuardedAfter, 0);
    std::size_t skips = 0;
    for (const auto& e : world.log().entries()) {
        if (e.message != "by KIV Settings.") continue;
        ++skips;
        EXPECT_EQ(e.type, engine::LogType::Exception);
        // A skip is expected behaviour, so it is logged without a stack, unlike a real failure's
        // report would need.
        EXPECT_TRUE(e.stack.empty());
    }
    // One line for each of this file's three guarded methods (the library's own guarded methods add theirs).
    EXPECT_GE(skips, 3u);
}

TEST(StartupTest, AThrowingMethodIsLoggedAndTheOthersRun) {
    counts = {};
    // Set before the scene is loaded, since that is when TestThrowingAfter runs.
    throwOnce = true;
    engine::TestWorld world(Roots({"world"}));
    ASSERT_TRUE(world.LoadScene("InitScene"));
    // Switched off again so that worlds built by later tests start without the exception.
    throwOnce = false;
    EXPECT_EQ(counts.afterThrow, 1);
    EXPECT_TRUE(world.log().Contains("start-up failed", engine::LogType::Exception));
}

TEST(StartupTest, RegistryListsMethodsByLoadType) {
    // No world is needed here: registration has already happened by the time a test runs.
    auto before = KIV::StartupRegistry::Names(RuntimeInitializeLoadType::BeforeSceneLoad);
    auto after = KIV::StartupRegistry::Names(RuntimeInitializeLoadType::AfterSceneLoad);
    auto has = [](const std::vector<std::string>& v, const std::string& n) {
        return std::find(v.begin(), v.end(), n) != v.end();
    };
    EXPECT_TRUE(has(before, "TestGuardedBefore"));
    EXPECT_FALSE(has(before, "TestGuardedAfter"));
    EXPECT_TRUE(has(after, "TestGuardedAfter"));
    // Names come back sorted, so the order does not depend on the order of registration.
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
}

}  // namespace
