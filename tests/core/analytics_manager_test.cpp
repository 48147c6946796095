// The analytics dispatcher: name checks, parameter texts, delivery and screen views.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/AnalyticsManager.h"
#include "core/KIVDebugExtensions.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

using KIV::AnalyticsEvents;
using KIV::AnalyticsFields;
using KIV::AnalyticsManager;
using KIV::AnalyticsValue;

namespace {

// One delivery as the sink saw it. The texts are copied, so the checks can run after the event
// call has returned.
struct Received {
    std::string name;
    std::optional<std::string> fields;  // ConvertFieldsToString, none when no fields
};

// Subscribes a recording sink before each test. The world is declared first, so it is built before
// the sink and the record and destroyed after them.
class AnalyticsTest : public ::testing::Test {
  protected:
    engine::TestWorld world;
    std::vector<Received> received;
    // A null pointer becomes nullopt instead of an empty text, so a test can tell an event without
    // parameters from one that carries some.
    Extensions::AEvent<const std::string&, const AnalyticsFields*>::HandlerType sink{
        [this](const std::string& name, const AnalyticsFields* fields) {
            received.push_back(
                {name, fields ? std::optional<std::string>(AnalyticsManager::ConvertFieldsToString(fields))
                              : std::nullopt});
        }};

    // The platform must be a phone, because on desktop and in the editor nothing is delivered and
    // the received list would stay empty.
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        AnalyticsManager::OnLogEvent().Subscribe(sink);
    }
};

// "Пирог" is 5 UTF-16 units in 10 UTF-8 bytes; the limit counts units.
std::string Cyrillic(int units) {
    std::string s;
    // The letter takes two bytes but one UTF-16 unit, so Cyrillic(40) is 80 bytes long and still
    // passes the limit of 40.
    for (int i = 0; i < units; ++i) s += "\xD0\x96";  // Ж
    return s;
}

// Checks both sides of the limit, 40 and 41 units. The cake character is a surrogate pair: 39 + 2
// = 41 is refused, while 38 + 2 = 40 passes.
TEST_F(AnalyticsTest, NameLengthInUtf16Units) {
    struct Case {
        std::string name;
        bool passes;
    };
    const std::vector<Case> cases = {
        {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},
        {Cyrillic(40), true},
        {Cyrillic(41), false},
        {"a", true},
        {"", false},
        {std::string(39, 'a') + "\xF0\x9F\x8D\xB0", false},  // a character beyond the basic plane counts 2
        {std::string(38, 'a') + "\xF0\x9F\x8D\xB0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << AnalyticsManager::Utf16Length(c.name) << " units");
        received.clear();
        // The log and the received list are emptied for each case, since the counts below are
        // meant for one call alone.
        world.log().Clear();
        AnalyticsManager::Log(c.name, "x");
        EXPECT_EQ(received.size(), c.passes ? 1u : 0u);
        const std::string error = KIV::KIVDebugExtensions::GetTag(KIV::KIVDebug::Analytics) +
                                  "Invalid parameter name: Param names can be 1..40 characters long!";
        // A refused name leaves exactly one tagged error and no delivery; an accepted one leaves
        // no such error.
        EXPECT_EQ(world.log().CountContaining(error, engine::LogType::Error), c.passes ? 0u : 1u);
    }
}

// Semicolons separate the fields and a colon separates key from value. A value of digits becomes
// an int, one with a single dot and at least one digit a float, and the others here stay text. A
// piece without a value is stored under "message".
TEST_F(AnalyticsTest, ConvertStringToFieldss) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, AnalyticsValue>> expected;
    };
    using S = std::string;
    // Empty pieces are dropped before keys and values are told apart. So "a::1" leaves "a" and "1"
    // and gives the int 1, while "a:" leaves a lone "a" and becomes a message. A minus sign or an
    // exponent keeps the value a text.
    const std::vector<Case> cases = {
        {"level:3;time:12.5;mode:easy", {{"level", 3}, {"time", 12.5f}, {"mode", S("easy")}}},
        {"hello", {{"message", S("hello")}}},
        {"a:-5", {{"a", S("-5")}}},
        {"a:1.2.3", {{"a", S("1.2.3")}}},
        {"a: 7 ", {{"a", 7}}},
        {"a:", {{"message", S("a")}}},
        {" k :v", {{" k ", S("v")}}},  // the key is not trimmed
        {"a:1:2", {{"a", 1}}},         // further pieces are ignored
        {"a:.5;b:5.", {{"a", 0.5f}, {"b", 5.f}}},
        {"a:.", {{"a", S(".")}}},
        {"a:99999999999", {{"a", S("99999999999")}}},  // beyond 32 bits
        {"a:1e3", {{"a", S("1e3")}}},
        {";;a:1;;", {{"a", 1}}},
        {"a::1", {{"a", 1}}},
        {"7", {{"message", S("7")}}},  // a lone piece stays as it is
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AnalyticsFields fields = AnalyticsManager::ConvertStringToFieldss(c.text);
        // This must stop the case on a mismatch, because the loop below indexes the expected list
        // by position.
        ASSERT_EQ(fields.size(), c.expected.size());
        std::size_t i = 0;
        // The fields come out in the order of the text, not sorted: "time" is expected before
        // "mode".
        for (const auto& [key, value] : fields) {
            EXPECT_EQ(key, c.expected[i].first);
            // Comparing the texts alone would not be enough: the int 1 and the string "1" print
            // alike, so the held type is compared as well.
            EXPECT_EQ(value.index(), c.expected[i].second.index()) << key;
            EXPECT_EQ(AnalyticsManager::ValueToString(value),
                      AnalyticsManager::ValueToString(c.expected[i].second));
            ++i;
        }
    }
    // The first text repeats the key "a". In "x;y" both lone pieces want the key "message", which
    // is a repeat too. The last two contain a piece made of colons alone, which leaves no key at
    // all.
    for (const char* bad : {"a:1;a:2", "x;y", ":::", "a:1;::"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AnalyticsManager::ConvertStringToFieldss(bad), std::invalid_argument);
    }
}

// The conversion throws on the repeated key "level". LogEvent catches that, writes one exception
// entry and sends nothing, so the caller never sees the throw.
TEST_F(AnalyticsTest, LogEventDropsABadTextAndLogsIt) {
    AnalyticsManager::LogEvent(AnalyticsEvents::LevelComplete, "level:3;level:4");
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(world.log().CountContaining("Log Event", engine::LogType::Exception), 1u);

    AnalyticsManager::LogEvent(AnalyticsEvents::LevelComplete, "level:3;time:1.5");
    // An empty text converts to no fields, and the sink then gets a null pointer rather than an
    // empty collection.
    AnalyticsManager::LogEvent("Custom", "");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].name, "LevelComplete");
    EXPECT_EQ(received[0].fields, "level:3;time:1.5");
    EXPECT_EQ(received[1].name, "Custom");
    EXPECT_FALSE(received[1].fields.has_value());
}

// A bare text travels under the key "message", and an empty one sends the event without fields.
// The forms with a key and a value send that single pair.
TEST_F(AnalyticsTest, LogForms) {
    AnalyticsManager::Log(AnalyticsEvents::Promo, "shown");
    AnalyticsManager::Log(AnalyticsEvents::Promo, "");
    AnalyticsManager::Log(AnalyticsEvents::DownloadFromServer, "bytes", AnalyticsValue(1024));
    AnalyticsManager::Log("score", "value", AnalyticsValue(2.5f));
    AnalyticsManager::LogStartApplication();
    // Received has no equality operator, so the records are turned into pairs. One comparison then
    // covers names, fields, order and count.
    std::vector<std::pair<std::string, std::optional<std::string>>> got;
    for (auto& r : received) got.emplace_back(r.name, r.fields);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                       {"Promo", "message:shown"},
                       {"Promo", std::nullopt},
                       {"DownloadFromServer", "bytes:1024"},
                       {"score", "value:2.5"},
                       {"StartApplication", std::nullopt},
                   }));
}

// The name is valid in every row, so a missing delivery can come from the platform alone. The
// editor counts as a desktop here, even though it checks names more strictly.
TEST_F(AnalyticsTest, OnlyPhonesReachTheSinks) {
    struct Case {
        engine::RuntimePlatform platform;
        bool delivered;
    };
    for (const auto& c : std::vector<Case>{{engine::RuntimePlatform::Android, true},
                                           {engine::RuntimePlatform::IPhonePlayer, true},
                                           {engine::RuntimePlatform::LinuxPlayer, false},
                                           {engine::RuntimePlatform::WindowsPlayer, false},
                                           {engine::RuntimePlatform::LinuxEditor, false}}) {
        received.clear();
        engine::Application::SetPlatform(c.platform);
        AnalyticsManager::Log("valid_event", "x");
        EXPECT_EQ(received.size(), c.delivered ? 1u : 0u) << engine::RuntimePlatformName(c.platform);
    }
}

// The character check is tested with the editor as platform, and its error quotes the refused
// name. Nothing is delivered there, so the log is the thing to look at.
TEST_F(AnalyticsTest, TheEditorRefusesBlanksColonsAndDots) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    for (const char* name : {"bad name", "bad.name", "good_name"}) {
        world.log().Clear();
        AnalyticsManager::Log(name, "x");
        bool refused = std::string(name) != "good_name";
        EXPECT_EQ(world.log().CountContaining("Invalid parameter name: Param names may only contain "
                                              "alphanumeric characters and underscores "
                                              "'_', and must start with an alphabetic character.\nName: " +
                                                  std::string(name),
                                              engine::LogType::Error),
                  refused ? 1u : 0u)
            << name;
    }
    world.log().Clear();
    // Field keys go through the same check as event names. "event" itself is valid, so the error
    // must come from the key "not ok".
    AnalyticsFields fields{{"ok", 1}, {"not ok", 2}};
    AnalyticsManager::Log("event", fields);
    EXPECT_TRUE(world.log().Contains("Name: not ok", engine::LogType::Error));
}

// The exception of a handler ends in the log and does not reach the caller of Log. Two calls and
// two log entries show that the handler was not dropped after its first throw.
TEST_F(AnalyticsTest, AThrowingSinkIsLoggedAndStaysSubscribed) {
    int calls = 0;
    Extensions::AEvent<const std::string&, const AnalyticsFields*>::HandlerType thrower{
        [&](const std::string&, const AnalyticsFields*) {
            ++calls;
            throw std::runtime_error("sink down");
        }};
    // Subscribed after the fixture's sink, which therefore runs first and records both events.
    AnalyticsManager::OnLogEvent().Subscribe(thrower);
    AnalyticsManager::Log("first", "x");
    AnalyticsManager::Log("second", "x");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(world.log().CountContaining("Log Event", engine::LogType::Exception), 2u);
    EXPECT_EQ(received.size(), 2u) << "the sink before it still ran";
}

// The view is sent as "LogScreen" with the scene name as message. A game mode other than 0 is
// appended, so "Kitchen" in mode 2 gives "Kitchen_2". A scene called "None" sends nothing,
// whatever the mode.
TEST_F(AnalyticsTest, ScreenViewOnEveryActiveSceneChange) {
    struct Case {
        const char* scene;
        int gameMode;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases = {
        {"MainMenu", 0, "MainMenu"},
        {"Kitchen", 2, "Kitchen_2"},
        {"None", 2, std::nullopt},
        {"Пирог", 0, "Пирог"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        received.clear();
        // The mode is static and is read while the active scene changes, so it has to be set
        // before SetActiveScene.
        AnalyticsManager::game_mode = c.gameMode;
        engine::Scene scene = engine::SceneManager::CreateScene(c.scene);
        ASSERT_TRUE(engine::SceneManager::SetActiveScene(scene));
        if (c.message) {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].name, "LogScreen");
            EXPECT_EQ(received[0].fields, "message:" + *c.message);
        } else {
            EXPECT_TRUE(received.empty());
        }
    }
}

// The handler gets the name by reference, and what it leaves there is what is logged. "Shop" in
// mode 3 arrives as "Shop_3" and leaves as "Screen_Shop_3".
TEST_F(AnalyticsTest, ScreenViewHandlersMayRenameOrSuppress) {
    std::vector<std::string> seen;
    Extensions::AEvent<std::string&, engine::Scene>::HandlerType rename{
        [&](std::string& name, engine::Scene s) {
            seen.push_back(name + "@" + s.name());
            name = s.name() == "Quiet" ? "" : "Screen_" + name;
        }};
    AnalyticsManager::OnScreenViewLog().Subscribe(rename);
    AnalyticsManager::game_mode = 3;
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Shop"));
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Quiet"));
    // The mode suffix is already part of the name when the handler runs, and the scene is passed
    // beside it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Shop_3@Shop", "Quiet_3@Quiet"}));
    ASSERT_EQ(received.size(), 1u) << "an emptied name logs nothing";
    EXPECT_EQ(received[0].fields, "message:Screen_Shop_3");
}

}  // namespace
