/*
 * The Java side is reached here through JavaBridge: classes are looked up by name, called with
 * typed arguments, and fail with a JavaException that carries the Java class name. Calls leave
 * entries in the Recorder under "java", so the tests compare results as well as records. The
 * "java" settings section chooses locale, missing classes and plug-in outcomes. Review and update
 * answer later on the Worker thread through a listener, so those tests first wait for the worker
 * to go idle; stepping the world then lets the main thread run what the listener posted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/object/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "outside/java/AndroidRuntime.h"
#include "outside/java/JavaBridge.h"
#include "outside/java/StorePlugins.h"

using namespace outside::java;

namespace {

// A listener as the game writes one: it notes the thread of each call and hands
// the work to the main thread, as plug-in callbacks must be.
class RecordingListener : public JavaProxy {
  public:
    using JavaProxy::JavaProxy;
    // Runs on whichever thread the plug-in calls from, hence the lock around both lists. The empty
    // return value stands for a void callback.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        std::lock_guard lock(mutex);
        calls.push_back(method);
        // Just a leading long is noted, so callbacks without one add to calls but not to longs.
        if (!args.empty() && args[0].kind() == JavaValue::Kind::Long) longs.push_back(args[0].asLong());
        if (!engine::MainThread::IsMainThread()) ++offMain;
        outside::PostToMain([this] { ++onMainRuns; });
        return {};
    }
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::int64_t> longs;
    std::atomic<int> offMain{0};
    // A plain int is enough, since it is raised in work posted to the main thread and read there
    // too.
    int onMainRuns = 0;
};

}  // namespace

TEST(JavaBridge, MissingClassesAndMethodsFailAsOnTheDevice) {
    engine::TestWorld world;
    // The two ways of naming a missing class differ: FindClass answers null, while a static call
    // by name throws.
    EXPECT_EQ(JavaBridge::FindClass("com.example.Nothing"), nullptr);
    try {
        JavaBridge::CallStatic("com.example.Nothing", "run");
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.ClassNotFoundException");
    }
    auto vib = JavaBridge::FindClass(StorePlugins::kVibrationClass);
    ASSERT_NE(vib, nullptr);
    // The class exists but the method does not, and that throws as well.
    EXPECT_THROW(vib->CallStatic("Buzz"), JavaException);

    // A class the settings declare missing is not found, as on a build without the plug-in.
    outside::Settings::Patch("java", {{"missing_classes", {"com.rivudureve.notification.Notification"}}});
    // The settings name the class with dots and the lookup uses slashes, so both spellings must
    // lead to the same class.
    EXPECT_EQ(JavaBridge::FindClass("com/rivudureve/notification/Notification"), nullptr);
    EXPECT_TRUE(outside::Recorder::Last("java", "FindClass").data["found"] == false);
}

TEST(JavaBridge, VibrationTakesTheDocumentedSignatures) {
    engine::TestWorld world;
    auto vib = JavaBridge::FindClass(StorePlugins::kVibrationClass);
    ASSERT_NE(vib, nullptr);
    struct Case {
        const char* method;
        JavaArgs args;
        bool ok;
    };
    // Arguments must match the Java signature exactly, with no widening: a C++ int is a Java int
    // and does not fit a method that takes a long. Surplus arguments are refused in the same way.
    const std::vector<Case> cases = {
        {"Vibrate", {std::int64_t{20}}, true},
        {"Vibrate", {20}, false},  // an int is another Java signature
        {"VibratePattern", {LongArray{0, 100, 50, 100}}, true},
        {"VibratePattern", {std::int64_t{5}}, false},
        {"Stop", {}, true},
        {"Stop", {std::int64_t{1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.ok)
            EXPECT_NO_THROW(vib->CallStatic(c.method, c.args));
        else
            EXPECT_THROW(vib->CallStatic(c.method, c.args), JavaException);
    }
    // Every call is recorded with its typed arguments, the refused ones too.
    std::vector<nlohmann::json> patterns;
    for (const auto& r : outside::Recorder::Of("java"))
        if (r.name == "Vibration.VibratePattern") patterns.push_back(r.data);
    // Must stop here on a wrong count, as the next lines index both entries.
    ASSERT_EQ(patterns.size(), 2u);
    // A recorded call is an array of arguments, each an object whose one key is the Java type, so
    // [0]["long[]"] is the first argument's content.
    EXPECT_EQ(patterns[0][0]["long[]"], (nlohmann::json{0, 100, 50, 100}));
    EXPECT_EQ(patterns[1][0]["long"], 5);
    // One accepted call and one refused call.
    EXPECT_EQ(outside::Recorder::Count("java", "Vibration.Vibrate"), 2u);
}

TEST(JavaBridge, LocaleGivesTheDisplayLanguageInEnglish) {
    engine::TestWorld world;
    struct Case {
        const char* locale;
        const char* language;
    };
    // Region and encoding do not matter: "ru_RU.UTF-8" is read as "ru". "C" names no language and
    // counts as English, and an unknown code comes back as it is, "xx".
    for (const Case& c : std::vector<Case>{{"ru_RU.UTF-8", "Russian"},
                                           {"pt_BR", "Portuguese"},
                                           {"kk_KZ", "Kazakh"},
                                           {"C", "English"},
                                           {"xx_YY", "xx"}}) {
        SCOPED_TRACE(c.locale);
        outside::Settings::Patch("java", {{"locale", c.locale}});
        auto locale = JavaBridge::FindClass("java/util/Locale");
        ASSERT_NE(locale, nullptr);
        auto def = locale->CallStatic("getDefault").asObject();
        auto us = locale->GetStatic("US");
        // Passing the US locale asks for the name in English; without it the answer would depend
        // on the default locale set above.
        EXPECT_EQ(def->Call("getDisplayLanguage", {us}).asString(), c.language);
        def->Dispose();
        locale->Dispose();
    }
}

TEST(JavaBridge, DisplayMetricsComeFromTheWindow) {
    engine::TestWorld world;
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetDpi(320);
    auto player = JavaBridge::FindClass(JavaBridge::kPlayerClass);
    ASSERT_NE(player, nullptr);
    auto activity = player->GetStatic("currentActivity").asObject();
    auto metrics = JavaBridge::New(AndroidRuntime::kDisplayMetricsClass);
    auto display =
        activity->Call("getWindowManager", {}).asObject()->Call("getDefaultDisplay", {}).asObject();
    // getMetrics returns nothing useful itself; it fills the object passed in, so metrics has to
    // be created first and read afterwards.
    display->Call("getMetrics", {metrics});
    EXPECT_EQ(metrics->Get("widthPixels").asInt(), 1920);
    EXPECT_EQ(metrics->Get("heightPixels").asInt(), 1080);
    EXPECT_EQ(metrics->Get("densityDpi").asInt(), 320);
}

TEST(JavaBridge, ReviewListenerIsCalledBackFromAWorkerAndReachesTheMainThreadOnce) {
    engine::TestWorld world;
    struct Case {
        const char* outcome;
        const char* callback;
    };
    for (const Case& c : std::vector<Case>{{"complete", "onComplete"}, {"failed", "onFailed"}}) {
        SCOPED_TRACE(c.outcome);
        outside::Settings::Patch("java", {{"review", {{"outcome", c.outcome}, {"delay_s", 0.05}}}});
        auto listener = std::make_shared<RecordingListener>(StorePlugins::kReviewListener);
        JavaBridge::CallStatic(StorePlugins::kReviewClass, "launch", {listener});
        // Once the worker is idle the listener has had its callback, so the lists can be read
        // below without the lock.
        ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
        // The steps give the main thread its turn to run the posted lambda, which onMainRuns
        // counts.
        world.Step(3);
        // Comparing the whole list also catches a second callback, not just a wrong one.
        ASSERT_EQ(listener->calls, std::vector<std::string>{c.callback});
        EXPECT_EQ(listener->offMain.load(), 1);
        EXPECT_EQ(listener->onMainRuns, 1);
    }
}

TEST(JavaBridge, ReviewLaunchCanFailAndChecksItsListener) {
    engine::TestWorld world;
    outside::Settings::Patch("java", {{"review", {{"outcome", "throw"}}}});
    auto listener = std::make_shared<RecordingListener>(StorePlugins::kReviewListener);
    // With this outcome the launch call itself throws, rather than reporting through onFailed.
    EXPECT_THROW(JavaBridge::CallStatic(StorePlugins::kReviewClass, "launch", {listener}), JavaException);
    auto wrong = std::make_shared<RecordingListener>(StorePlugins::kUpdateListener);
    // Set back to a working outcome, so that the throw below can come just from the listener's
    // interface name. Both listeners are the same C++ class.
    outside::Settings::Patch("java", {{"review", {{"outcome", "complete"}}}});
    EXPECT_THROW(JavaBridge::CallStatic(StorePlugins::kReviewClass, "launch", {wrong}), JavaException);
    EXPECT_EQ(outside::Recorder::Count("java", "Exception"), 2u);
}

TEST(JavaBridge, UpdateCheckReportsSkipOrDownloadProgress) {
    engine::TestWorld world;
    struct Case {
        const char* outcome;
        std::vector<std::string> calls;
        std::vector<std::int64_t> longs;
    };
    // Total 1024 in 2 steps gives progress 512 and then 1024. The leading 1024 is the total, and
    // the closing onSkippedAppUpdate adds no long, so four calls leave three numbers.
    const std::vector<Case> cases = {
        {"skipped", {"onSkippedAppUpdate"}, {}},
        {"download",
         {"onBeginLoadAppUpdate", "onLoadProgressAppUpdated", "onLoadProgressAppUpdated",
          "onSkippedAppUpdate"},
         {1024, 512, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        outside::Settings::Patch("java", {{"update",
                                           {{"outcome", c.outcome},
                                            {"delay_s", 0.01},
                                            {"total_bytes", 1024},
                                            {"steps", 2},
                                            {"step_delay_s", 0.01}}}});
        auto listener = std::make_shared<RecordingListener>(StorePlugins::kUpdateListener);
        JavaBridge::CallStatic(StorePlugins::kUpdateClass, "check", {listener});
        ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
        // No world step is needed first, because Invoke fills these lists directly on the worker.
        EXPECT_EQ(listener->calls, c.calls);
        EXPECT_EQ(listener->longs, c.longs);
    }
    outside::Settings::Patch("java", {{"update", {{"outcome", "throw"}}}});
    auto listener = std::make_shared<RecordingListener>(StorePlugins::kUpdateListener);
    EXPECT_THROW(JavaBridge::CallStatic(StorePlugins::kUpdateClass, "check", {listener}), JavaException);
}
