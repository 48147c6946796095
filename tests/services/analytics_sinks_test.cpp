// The two analytics sinks: value kinds, cuts, screen views, sampling and start-up order.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/AnalyticsManager.h"
#include "core/AwakeStatic.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/testing/TestWorld.h"
#include "outside/analytics/Analytics.h"
#include "outside/common/Settings.h"
#include "services/analytics/AnalyticsEngineLog.h"
#include "services/analytics/AnalyticsSdkSink.h"

using KIV::AnalyticsFields;
using KIV::AnalyticsManager;
using KIV::AnalyticsObject;
using KIV::AnalyticsValue;
using KIV::Analytics::AnalyticsEngineLog;
using KIV::Analytics::AnalyticsSdkSink;
using outside::analytics::AnalyticsLog;

namespace {

// Sends events through AnalyticsManager and compares what the engine sink and the SDK sink each
// make of them, read back from AnalyticsLog. Fresh builds a world with given remote values and
// empties the log, and SubscribeBoth then attaches the engine sink before the SDK sink.
// Subscriptions and the screen view flag are static, so the order of these calls matters.
// Subscribing the SDK sink decides the flag anew, and a test that wants a certain value sets it
// afterwards. Sampling is made repeatable by replacing the random source with scripted bits.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class SinksTest : public ::testing::Test {
  protected:
    std::optional<engine::TestWorld> world;

    void SetUp() override { Fresh(); }
    // The scripted sources refer to local variables of the test, so the source is removed before
    // another test can draw from it.
    void TearDown() override { engine::Random::SetSource(nullptr); }

    // The default is an empty set of remote values. A test that needs a setting calls this again
    // after SetUp, since the values must be in place before the SDK sink reads them.
    void Fresh(nlohmann::json remoteValues = nlohmann::json::object()) {
        world.reset();
        world.emplace();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        outside::Settings::Patch("analytics", {{"file", ""}});
        outside::Settings::Patch("remote_settings", {{"values", remoteValues}, {"update_delay_s", -1}});
        AnalyticsLog::Clear();
        AnalyticsSdkSink::collectScreenView = true;
    }
    // Both sinks as the start-up table orders them.
    void SubscribeBoth() {
        AnalyticsEngineLog::Subscrbe();
        AnalyticsSdkSink::Subscribe();
        // Drops whatever start-up itself recorded, so a test can compare exact numbers of events.
        AnalyticsLog::Clear();
    }
};

TEST_F(SinksTest, ValueKindsReachEachSinkAsItTakesThem) {
    // 101 units in all, one more than the SDK sink keeps. A cut at 100 would fall inside the
    // cake's surrogate pair, so the expected text stops at 99 units.
    const std::string cyr = Repeat("\xD0\x96", 99) + "\xF0\x9F\x8D\xB0";  // 99 units, then a 2-unit cake
    struct Case {
        const char* what;
        AnalyticsValue value;
        nlohmann::json sdk;     // {"type","value"}, null: the whole event dropped
        nlohmann::json engine;  // the engine's value
    };
    // 154 characters with the blanks. The SDK sink is expected to keep 100 times x, which only
    // works if it trims before it cuts; cutting first would leave two blanks and 98 times x. The
    // engine sink keeps the text untouched.
    const std::string text150 = "  " + std::string(150, 'x') + "  ";
    // Wrapped values reach the engine sink as their text, so a 64-bit 2147483647 arrives as a
    // string while a plain 32-bit -7 stays a number. The SDK sink looks at the wrapped type
    // instead and takes a 64-bit value only if it fits into 32 bits; one step outside on either
    // side drops the event.
    const std::vector<Case> cases = {
        {"none", AnalyticsObject{std::any(), ""}, {{"type", "long"}, {"value", 0}}, ""},
        {"32-bit", std::int32_t{-7}, {{"type", "long"}, {"value", -7}}, -7},
        {"64-bit in range", AnalyticsObject{std::int64_t{2147483647}, "2147483647"},
         {{"type", "long"}, {"value", 2147483647}}, "2147483647"},
        {"64-bit out of range", AnalyticsObject{std::int64_t{2147483648LL}, "2147483648"}, nullptr, "2147483648"},
        {"64-bit below range", AnalyticsObject{std::int64_t{-2147483649LL}, "-2147483649"}, nullptr, "-2147483649"},
        {"float", 1.5f, {{"type", "double"}, {"value", 1.5}}, 1.5},
        {"double", AnalyticsObject{0.25, "0.25"}, {{"type", "double"}, {"value", 0.25}}, "0.25"},
        {"150 characters with blanks", text150, {{"type", "string"}, {"value", std::string(100, 'x')}}, text150},
        {"Cyrillic at the cut", cyr, {{"type", "string"}, {"value", Repeat("\xD0\x96", 99)}}, cyr},
        {"other object", AnalyticsObject{std::string("obj"), "  an object  "},
         {{"type", "string"}, {"value", "an object"}}, "  an object  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        SubscribeBoth();
        AnalyticsFields fields{{"v", c.value}};
        AnalyticsManager::Log("kind_test", fields);
        auto sdk = AnalyticsLog::Events("sdk");
        if (c.sdk.is_null()) {
            EXPECT_TRUE(sdk.empty());
        } else {
            ASSERT_EQ(sdk.size(), 1u);
            // The SDK sink's parameters are an ordered array of name, type and value, whereas the
            // engine sink's are an object keyed by field name.
            EXPECT_EQ(sdk[0].params, nlohmann::json::array({{{"name", "v"}, {"type", c.sdk["type"]}, {"value", c.sdk["value"]}}}));
        }
        auto engineEvents = AnalyticsLog::Events("engine");
        ASSERT_EQ(engineEvents.size(), 1u);
        EXPECT_EQ(engineEvents[0].params["v"], c.engine);
    }
}

TEST_F(SinksTest, CutNeverSplitsACharacter) {
    struct Case {
        std::string text;
        std::size_t units;
        std::string expected;
    };
    // The limit counts UTF-16 units, not bytes or characters. A Cyrillic letter and the euro sign
    // take one unit each, whatever their two or three bytes. "a" with the cake takes 3, so a limit
    // of 2 returns only "a", one unit below the limit.
    const std::vector<Case> cases = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"\xD0\x96\xD0\x96\xD0\x96", 2, "\xD0\x96\xD0\x96"},
        {"a\xF0\x9F\x8D\xB0", 2, "a"},               // a surrogate pair is not halved
        {"a\xF0\x9F\x8D\xB0", 3, "a\xF0\x9F\x8D\xB0"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
        {"", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsSdkSink::CutToUtf16Units(c.text, c.units), c.expected) << c.text;
}

TEST_F(SinksTest, ScreenViews) {
    struct Case {
        const char* what;
        bool collect;
        bool withMessage;
        nlohmann::json sdk;  // null: none sent
        nlohmann::json engine;
    };
    // For the SDK the message becomes screen_name, a fixed screen_class goes in front and the
    // remaining fields follow. Arrays compare in order, so a reordering fails the test.
    const nlohmann::json sent = nlohmann::json::array({{{"name", "screen_class"}, {"type", "string"}, {"value", "game.scene"}},
                                                       {{"name", "screen_name"}, {"type", "string"}, {"value", "Kitchen"}},
                                                       {{"name", "extra"}, {"type", "long"}, {"value", 3}}});
    // Sampling affects the SDK sink alone. The engine sink reports the screen in both sampled rows
    // and leaves "extra" out. Fields without a message give no screen view in either sink.
    const std::vector<Case> cases = {
        {"sampled in", true, true, sent, {{"screen", "Kitchen"}}},
        {"sampled out", false, true, nullptr, {{"screen", "Kitchen"}}},
        {"no message", true, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        SubscribeBoth();
        // Has to follow SubscribeBoth, because subscribing refreshes this flag and would overwrite
        // it.
        AnalyticsSdkSink::collectScreenView = c.collect;
        AnalyticsFields fields;
        if (c.withMessage) fields.Add("message", std::string("Kitchen"));
        fields.Add("extra", std::int32_t{3});
        AnalyticsManager::Log("LogScreen", fields);
        auto sdk = AnalyticsLog::Events("sdk");
        if (c.sdk.is_null()) {
            EXPECT_TRUE(sdk.empty());
        } else {
            ASSERT_EQ(sdk.size(), 1u);
            EXPECT_EQ(sdk[0].name, "screen_view");
            EXPECT_EQ(sdk[0].params, c.sdk);
        }
        auto engineEvents = AnalyticsLog::Events("engine");
        if (c.engine.is_null()) {
            EXPECT_TRUE(engineEvents.empty());
        } else {
            ASSERT_EQ(engineEvents.size(), 1u);
            EXPECT_EQ(engineEvents[0].name, "LogScreen");
            EXPECT_EQ(engineEvents[0].params, c.engine);
        }
    }
}

// The setting is the N of a one-in-N sample: the draw runs from 1 to N and only a 1 collects.
// Settings of 1 or below collect without drawing.
TEST_F(SinksTest, SamplingDrawsOncePerRefresh) {
    const std::string key = AnalyticsSdkSink::kScreenViewSettingKey;
    struct Case {
        const char* what;
        nlohmann::json values;
        std::uint32_t bits;  // the scripted draw
        bool collect;
        int draws;
    };
    // The bits act as a fraction of 2^32. With a setting of 10, 0x1A000000 is 26/256, times ten
    // 1.016, which is the second value and not collected. 0x19000000 is 25/256, times ten 0.977,
    // still the first. The Latin key would collect without a draw if it were read, so its single
    // draw shows that it is ignored.
    const std::vector<Case> cases = {
        {"1", {{key, 1}}, 0xFFFFFFFFu, true, 0},
        {"0", {{key, 0}}, 0xFFFFFFFFu, true, 0},
        {"-5", {{key, -5}}, 0xFFFFFFFFu, true, 0},
        {"10, draw of 1", {{key, 10}}, 0u, true, 1},
        {"10, draw above 1", {{key, 10}}, 0x1A000000u, false, 1},  // 0.1015...: the second of ten
        {"absent, draw of 1", nlohmann::json::object(), 0x19000000u, true, 1},
        {"absent, draw above 1", nlohmann::json::object(), 0xFFFFFFFFu, false, 1},
        {"largest, draw of 1", {{key, 2147483647}}, 1u, true, 1},
        {"largest, last draw", {{key, 2147483647}}, 0xFFFFFFFFu, false, 1},
        {"Latin spelling is not read", {{"CuttingScreenViewEvent", 1}}, 0xFFFFFFFFu, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(c.values);
        int draws = 0;
        // Installed after Fresh, so draws made while the world starts are not counted.
        engine::Random::SetSource([&] { ++draws; return c.bits; });
        AnalyticsSdkSink::RefreshCollectScreenViewEvent();
        EXPECT_EQ(AnalyticsSdkSink::collectScreenView, c.collect);
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(SinksTest, RemoteSettingsUpdateDrawsAgain) {
    Fresh({{AnalyticsSdkSink::kScreenViewSettingKey, 10}});
    // The highest possible bits give the last value of ten, so subscribing turns the flag off;
    // that makes the later change to true visible.
    std::uint32_t bits = 0xFFFFFFFFu;
    engine::Random::SetSource([&] { return bits; });
    AnalyticsSdkSink::Subscribe();
    AnalyticsSdkSink::Subscribe();  // a second start-up leaves one subscription
    EXPECT_FALSE(AnalyticsSdkSink::collectScreenView);
    int draws = 0;
    bits = 0;
    // A new counting source replaces the first one, leaving out the draws of the two
    // subscriptions. Two live subscriptions would draw twice on the update below, so a count of 1
    // proves there is one.
    engine::Random::SetSource([&] { ++draws; return bits; });
    outside::analytics::RemoteSettings::ForceUpdate();
    world->Step();
    world->Step();
    EXPECT_TRUE(AnalyticsSdkSink::collectScreenView);
    EXPECT_EQ(draws, 1);
}

// Reads the log unfiltered: two records for one event mean that neither sink was attached twice,
// and their order shows the engine sink runs first.
TEST_F(SinksTest, EngineSinkFirstAndEachOnceAfterRepeatedStartUp) {
    SubscribeBoth();
    SubscribeBoth();
    AnalyticsManager::Log("order_test", AnalyticsFields{{"n", std::int32_t{1}}});
    auto events = AnalyticsLog::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].sink, "engine");
    EXPECT_EQ(events[1].sink, "sdk");
}

TEST_F(SinksTest, EngineSinkSkippedWhenStaticStartUpIsOff) {
    AnalyticsManager::OnLogEvent().Unsubscribe(&AnalyticsEngineLog::Log);  // the world's start-up added it
    KIV::AwakeStatic::enabled = false;
    EXPECT_THROW(AnalyticsEngineLog::Subscrbe(), KIV::AwakeStatic::SkipAwakeStatic);
    // Restored before anything else runs, since the guard is static. The SDK sink does not depend
    // on it and is the only one left to receive the event.
    KIV::AwakeStatic::enabled = true;
    AnalyticsSdkSink::Subscribe();
    AnalyticsLog::Clear();
    AnalyticsManager::Log("off_test", AnalyticsFields{{"n", std::int32_t{1}}});
    auto events = AnalyticsLog::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sink, "sdk");
}

TEST_F(SinksTest, EventsWithoutFieldsGoByName) {
    SubscribeBoth();
    AnalyticsSdkSink::collectScreenView = false;
    AnalyticsManager::Log("LogScreen", nullptr);
    AnalyticsManager::Log("plain", nullptr);
    auto events = AnalyticsLog::Events();
    // Each event gives two records, engine first, so the SDK sink's are at the odd positions 1 and
    // 3. Without fields LogScreen keeps its name and is not turned into screen_view.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].name, "LogScreen");  // the SDK sink sends a bare one whatever the sampling
    EXPECT_EQ(events[3].name, "plain");
}

}  // namespace
