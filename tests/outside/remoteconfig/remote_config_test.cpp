/*
 * Checks remote config from fetch to stored file. A worker runs the fetch and calls back off the
 * main thread, and the values are then read through DefaultInstance. The answer and its delays
 * come from the "remoteconfig" settings, so each test calls Server before it fetches and waits for
 * the worker to go idle before it looks at the outcome.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Dispatch.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "outside/remoteconfig/RemoteConfig.h"

using namespace outside::remoteconfig;

namespace {

// The delays are tiny, so a fetch fits easily into the 5 s that the tests allow the worker.
void Server(nlohmann::json values) {
    outside::Settings::Patch("remoteconfig",
                             {{"server_values", values}, {"fetch_delay_s", 0.01}, {"activate_delay_s", 0.0}});
}

}  // namespace

TEST(RemoteConfig, CompletionFromAWorkerReachesTheMainThreadOnce) {
    engine::TestWorld world;
    Server({{"KIVAdsDepthLevel", R"({"ad_depth_5": 5})"}, {"flag", true}, {"count", 42}});
    // These two are atomic because the callback writes them off the main thread; onMain is a plain
    // int because only the posted job touches it.
    std::atomic<int> calls{0};
    std::atomic<bool> offMain{false};
    int onMain = 0;
    RemoteConfig::DefaultInstance().FetchAndActivateAsync([&](bool ok) {
        EXPECT_TRUE(ok);
        ++calls;
        offMain = !engine::MainThread::IsMainThread();
        outside::PostToMain([&] { ++onMain; });
    });
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    // An idle worker has only queued the posted job; it takes a frame to run it on the main
    // thread.
    world.Step(3);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(offMain.load());
    EXPECT_EQ(onMain, 1);

    auto& rc = RemoteConfig::DefaultInstance();
    EXPECT_EQ(rc.GetValue("KIVAdsDepthLevel").StringValue(), R"({"ad_depth_5": 5})");
    EXPECT_TRUE(rc.GetValue("flag").BooleanValue());
    EXPECT_EQ(rc.GetValue("count").LongValue(), 42);
    EXPECT_EQ(rc.GetValue("count").source(), ValueSource::RemoteValue);
    // A missing key reads as an empty string marked StaticValue and does not throw.
    EXPECT_EQ(rc.GetValue("absent").StringValue(), "");
    EXPECT_EQ(rc.GetValue("absent").source(), ValueSource::StaticValue);
    // Text that is neither a number nor a boolean throws on conversion instead of turning into 0
    // or false.
    EXPECT_THROW(rc.GetValue("KIVAdsDepthLevel").LongValue(), ValueFormatError);
    EXPECT_THROW(rc.GetValue("KIVAdsDepthLevel").BooleanValue(), ValueFormatError);
}

TEST(RemoteConfig, ValuesAreKeptBetweenRunsAndAFailedFetchKeepsThem) {
    engine::TestWorld world;
    Server({{"big", "5000000000"}});
    bool done = false;
    RemoteConfig::DefaultInstance().FetchAndActivateAsync([&](bool) { done = true; });
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    ASSERT_TRUE(done);

    RemoteConfig::Reset();  // the next run of the app on the same device
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // The server now offers 1, so reading 5000000000 at the end proves that the value came from
    // the first run. It also exceeds 32 bits, which a narrower conversion would lose.
    Server({{"big", "1"}});
    // Starts as true so that a callback that never ran fails the check below.
    bool result = true;
    RemoteConfig::DefaultInstance().ActivateAsync([](bool) {});
    RemoteConfig::DefaultInstance().FetchAndActivateAsync([&](bool ok) { result = ok; });
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    EXPECT_FALSE(result);
    EXPECT_EQ(RemoteConfig::DefaultInstance().GetValue("big").LongValue(), 5000000000LL);
}

TEST(RemoteConfig, AFailedWriteIsReportedAndKeepsTheStoredFile) {
    engine::TestWorld world;
    Server({{"k", "1"}});
    RemoteConfig::DefaultInstance().FetchAndActivateAsync([](bool) {});
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    const auto file = std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideRemoteConfig.json";
    std::stringstream before;
    before << std::ifstream(file).rdbuf();
    // Without this, two empty reads would compare equal and the test would prove nothing.
    ASSERT_FALSE(before.str().empty());
    // A directory sitting on the temporary file's name cannot be opened for writing, so the second
    // save fails.
    std::filesystem::create_directory(file.string() + ".tmp");
    Server({{"k", "2"}});
    RemoteConfig::DefaultInstance().FetchAndActivateAsync([](bool) {});
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    std::stringstream after;
    after << std::ifstream(file).rdbuf();
    EXPECT_EQ(after.str(), before.str());
    EXPECT_GE(world.errorCount(), 1u);
    EXPECT_NE(world.errors()[0].find("OutsideRemoteConfig.json"), std::string::npos);
}
