// The remote-configuration service: the update chain, listeners across threads, getters and bad remote values.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/NextFrameCall.h"
#include "core/RemoteConfig.h"
#include "engine/platform/Application.h"
#include "engine/tasks/Routine.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"
#include "outside/common/Worker.h"
#include "services/remoteconfig/ConfigService.h"

using KIV::Services::ConfigService;
using KIV::Services::RemoteConfig;

namespace {

class ConfigServiceTest : public ::testing::Test {
  protected:
    // Optional, so that a test can drop its world and start another one halfway, as the thread
    // test does on each run.
    std::optional<engine::TestWorld> world;

    void SetUp() override { Fresh(); }

    // Starts over with a new world, new server values and no service. The worker has to be idle
    // before the old world goes, or a fetch still running could complete while it is being torn
    // down. The settings are patched before the facade is reset, so the next GetService starts
    // under them.
    void Fresh(nlohmann::json serverValues = nlohmann::json::object(), double fetchDelay = 0.05) {
        outside::Worker::WaitIdle();
        world.reset();
        world.emplace();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        outside::Settings::Patch("remoteconfig", {{"server_values", serverValues},
                                                  {"fetch_delay_s", fetchDelay},
                                                  {"activate_delay_s", 0.01},
                                                  {"on_worker", true}});
        RemoteConfig::Reset();
    }
    // Waits in real time, without stepping frames, for the fetch to complete.
    static void WaitDone(const RemoteConfig::IService& s) {
        // Gives up after 5000 sleeps of at least 1 ms, so a fetch that never completes fails the
        // test after some seconds instead of hanging it.
        for (int i = 0; i < 5000 && !s.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A fatal failure only leaves this helper; the calling test still goes on.
        ASSERT_TRUE(s.isDone());
    }
    // On return the fetch is done and one frame has run, so work put off to the next frame has had
    // its turn.
    std::shared_ptr<RemoteConfig::IService> Updated() {
        auto s = RemoteConfig::GetService();
        WaitDone(*s);
        world->Step();
        return s;
    }
};

TEST_F(ConfigServiceTest, TheFacadeCreatesItByItsRegisteredName) {
    EXPECT_NE(std::dynamic_pointer_cast<ConfigService>(RemoteConfig::GetService()), nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // The facade keeps the service it has made, so without a reset the change of platform would
    // not show.
    RemoteConfig::Reset();
    EXPECT_EQ(std::dynamic_pointer_cast<ConfigService>(RemoteConfig::GetService()), nullptr);
}

TEST_F(ConfigServiceTest, CallbackBeforeTheUpdateRunsOnceAtTheNextFrame) {
    int early = 0, late = 0;
    RemoteConfig::Update([&] { ++early; });
    auto s = RemoteConfig::GetService();
    EXPECT_EQ(s->identifier(), "Remote Config update");
    // Read straight after the start, well inside the 0.05 s fetch delay.
    EXPECT_FLOAT_EQ(s->progress(), 0.0f);
    WaitDone(*s);
    EXPECT_EQ(early, 0);  // completion on the worker: nothing runs there
    world->Step();
    EXPECT_EQ(early, 1);
    RemoteConfig::Update([&] { ++late; });
    EXPECT_EQ(late, 1);  // the facade calls it at once once done
    // Further frames must not repeat either callback: neither the one queued before completion nor
    // the one called at once.
    world->Step(3);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(ConfigServiceTest, AThrowingListenerLeavesTheOthersToRunInOrder) {
    std::vector<int> order;
    auto s = RemoteConfig::GetService();
    s->AddOnUpdated([&] { order.push_back(1); });
    // Records itself before it throws, so the order shows both that it ran and that the third
    // listener still came after it.
    s->AddOnUpdated([&] { order.push_back(2); throw std::runtime_error("listener fails"); });
    s->AddOnUpdated([&] { order.push_back(3); });
    WaitDone(*s);
    world->Step(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Races AddOnUpdated on a second thread against completion on the worker. A listener may be added
// before, during or after the completion, and in each case must run exactly once.
TEST_F(ConfigServiceTest, ListenersAddedFromAnotherThreadDuringCompletionRunOnceEach) {
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        // The fetch delay cycles through 0, 2, 4, 6 and 8 ms, which moves the completion to
        // different points of the adding loop over the 20 runs.
        Fresh(nlohmann::json::object(), 0.002 * (run % 5));
        auto s = RemoteConfig::GetService();
        constexpr int kMax = 5000;
        // Sized in full beforehand, because atomics cannot be moved and the listeners keep a
        // reference to this vector. They are atomic as the test does not fix which thread a
        // listener runs on.
        std::vector<std::atomic<int>> calls(kMax);
        std::atomic<int> added{0};
        // Keeps adding across the completion and a little after it.
        std::thread adder([&] {
            int afterDone = 0;
            for (int i = 0; i < kMax && afterDone < 20; ++i) {
                // Counts the additions made once the service is done and stops after 20 of them,
                // so the late path is exercised too.
                if (s->isDone()) ++afterDone;
                s->AddOnUpdated([&calls, i] { ++calls[i]; });
                added = i + 1;
                // 5000 pauses of at least 20 microseconds last 100 ms or more, far beyond the
                // longest configured delays of 8 ms for the fetch and 10 ms for the activation.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        WaitDone(*s);
        // Joined before the world steps, so no listener can be added after the frames that have to
        // run it.
        adder.join();
        world->Step(2);
        ASSERT_LT(added.load(), kMax);  // the completion came while adding
        // A count of 0 would mean a listener lost in the race, and 2 one that was both queued and
        // called directly.
        for (int i = 0; i < added; ++i) ASSERT_EQ(calls[i].load(), 1) << "listener " << i;
    }
}

TEST_F(ConfigServiceTest, OfflineTheServiceStillBecomesDoneAndATransitionGoesOn) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    auto s = RemoteConfig::GetService();
    auto& config = dynamic_cast<ConfigService&>(*s);
    EXPECT_TRUE(config.keepWaiting());
    // As a transition waits for a loadable: its routine runs until the service is done.
    engine::TaskHandle wait = engine::Tasks::Start(s->GetEnumerator());
    world->Step();
    EXPECT_TRUE(wait.running());
    WaitDone(*s);
    world->Step(2);
    EXPECT_FALSE(wait.running());
    EXPECT_FALSE(wait.failed());
    EXPECT_FLOAT_EQ(s->progress(), 1.0f);
    EXPECT_FALSE(config.keepWaiting());
    EXPECT_EQ(RemoteConfig::GetString("anything", "d"), "");  // the SDK's default, not the caller's
}

TEST_F(ConfigServiceTest, Getters) {
    // The server's values are all text; each getter does its own parsing, and the tests below look
    // at what it does when the text does not fit the type.
    Fresh({{"text", "hello"},
           {"flag", "true"},
           {"small", "42"},
           {"big", "2147483648"},
           {"notInt", "4.5"},
           {"dict", R"({"a":1,"b":2.5,"c":"t","d":true,"e":[1],"f":{"g":1},"h":null,"i":1e3})"}});
    Updated();  // first run: the fetched values become active
    EXPECT_EQ(RemoteConfig::GetString("text"), "hello");
    EXPECT_TRUE(RemoteConfig::GetBool("flag"));
    EXPECT_EQ(RemoteConfig::GetInt("small", -1), 42);
    EXPECT_EQ(RemoteConfig::GetInt("big", -1), -1);  // above 32 bits: the caller's default
    // 2147483648 is one above the largest 32-bit integer. With true as the third argument the
    // overflow reaches the caller instead of turning into the default.
    EXPECT_THROW(RemoteConfig::GetInt("big", -1, true), std::overflow_error);
    EXPECT_EQ(RemoteConfig::GetInt("notInt", -1), -1);
    EXPECT_EQ(RemoteConfig::GetValueDictionary("missing"), std::nullopt);  // none, not a default

    auto d = RemoteConfig::GetValueDictionary("dict");
    ASSERT_TRUE(d);
    std::vector<std::string> keys;
    for (auto& [k, v] : d->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "h", "i"}));  // text order
    EXPECT_TRUE((*d)["a"].is_number_integer());
    EXPECT_EQ((*d)["a"].get<std::int64_t>(), 1);
    EXPECT_TRUE((*d)["b"].is_number_float());
    // 1e3 is a whole number, but its exponent makes it a float; the way it is written decides the
    // type, not its value.
    EXPECT_TRUE((*d)["i"].is_number_float());
    EXPECT_TRUE((*d)["c"].is_string());
    EXPECT_TRUE((*d)["d"].is_boolean());
    EXPECT_TRUE((*d)["e"].is_array());
    EXPECT_TRUE((*d)["f"].is_object());

    // The same text flattened to strings: the number 1 becomes "1", and a string comes without its
    // JSON quotes.
    auto texts = RemoteConfig::GetDictionary("dict");
    EXPECT_EQ(texts["a"], "1");
    EXPECT_EQ(texts["c"], "t");
}

TEST(ConfigServiceParse, BadRemoteValuesGiveNoDictionaryOrAFailure) {
    struct Case {
        const char* what;
        std::string text;
        // None is text that gives no dictionary, Fails is valid JSON whose top level is not an
        // object, and Object is accepted.
        enum { None, Fails, Object } outcome;
    };
    // The two nesting cases bracket the depth rule: 63 arrays inside the outer object make 64
    // levels and are accepted, while 100000 must give no dictionary and not exhaust the stack.
    const std::vector<Case> cases = {
        {"empty", "", Case::None},
        {"malformed", "{\"a\":", Case::None},
        {"truncated", "{\"a\":1,\"b\":[1,2", Case::None},
        {"trailing text", "{\"a\":1} x", Case::None},
        {"deeply nested", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", Case::None},
        {"array", "[1,2]", Case::Fails},
        {"number", "12", Case::Fails},
        {"text", "\"x\"", Case::Fails},
        {"huge text", "{\"a\":\"" + std::string(1 << 20, 'x') + "\"}", Case::Object},
        {"nested at the limit", "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}", Case::Object},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.outcome) {
            case Case::None: EXPECT_EQ(ConfigService::ParseDictionary(c.text), std::nullopt); break;
            case Case::Fails: EXPECT_THROW(ConfigService::ParseDictionary(c.text), std::invalid_argument); break;
            case Case::Object: EXPECT_TRUE(ConfigService::ParseDictionary(c.text).has_value()); break;
        }
    }
}

TEST(ConfigServiceParse, IntegersBeyondSixtyFourBitsReadAsDoubles) {
    struct Case {
        const char* text;
        bool integer;
        double value;
    };
    // Pairs each end of the signed 64-bit range with its neighbour just outside. The literals for
    // 9223372036854775807 and 9223372036854775808 round to the same double, so only the integer
    // flag tells those two cases apart.
    const std::vector<Case> cases = {
        {"9223372036854775807", true, 9223372036854775807.0},
        {"-9223372036854775808", true, -9223372036854775808.0},
        {"9223372036854775808", false, 9223372036854775808.0},
        {"18446744073709551616", false, 18446744073709551616.0},
        {"-9223372036854775809", false, -9223372036854775809.0},
        {"123456789012345678901234567890", false, 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The digits are pasted in as raw text so that they reach the parser unrounded, inside an
        // object because a bare number is refused.
        auto d = ConfigService::ParseDictionary(std::string("{\"n\":") + c.text + "}");
        ASSERT_TRUE(d);
        const auto& n = (*d)["n"];
        EXPECT_EQ(n.is_number_integer(), c.integer);
        // The JSON library's own parser stores non-negative integers as unsigned, and
        // is_number_integer is true for those as well, so signed storage needs its own check.
        EXPECT_FALSE(n.is_number_unsigned());
        EXPECT_DOUBLE_EQ(n.get<double>(), c.value);
    }
}

}  // namespace
