/*
 * Notifications are scheduled the way the game does it, by static calls through JavaBridge that
 * pass the activity and a JSON record. The plug-in keeps records by id, stores them in a file and
 * delivers due ones while the world steps; Scheduled, Find and the Recorder show the outcome. Time
 * comes from g_now, so a test makes a record due by assigning to it instead of waiting. Reset
 * followed by SetClock plays a new process that has to read the stored file again. The later tests
 * feed bad records, by call or by editing that file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"

#include "engine/testing/TestWorld.h"
#include "outside/common/Recorder.h"
#include "outside/java/JavaBridge.h"
#include "outside/java/NotificationPlugin.h"

using namespace outside::java;

namespace {

constexpr std::int64_t kNow = 1700000000000;  // ms since 1970
// Global so that the clock lambda needs no capture; SetUp puts it back to kNow for each test.
std::int64_t g_now = kNow;

// Written by hand because key order and exact text are under test, and nlohmann::json sorts keys
// by default. The title goes in unescaped, so it must hold no quotes or backslashes.
std::string Record(int id, std::int64_t target, std::int64_t repeat, const char* title = "Cook!") {
    return "{\"id\":" + std::to_string(id) + ",\"title\":\"" + title +
           "\",\"message\":\"Come back\",\"targetTime\":" + std::to_string(target) +
           ",\"repeatRate\":" + std::to_string(repeat) +
           ",\"intentInfo\":\"daily\",\"sound\":1,\"visibleIcon\":1,\"url\":\"\",\"backgroundName\":\"kiv_"
           "style_1\","
           "\"smallIconName\":\"ic_notify_small_gamepad\",\"styleName\":\"kiv_notification_default\","
           "\"isCustomNotification\":false}";
}

// The record with one piece of its text replaced.
std::string Without(std::string record, const std::string& piece, const std::string& with) {
    // Replaces just the first match. A piece that is not found leaves the record as it was, so
    // pieces must follow Record's spelling exactly.
    const auto at = record.find(piece);
    if (at != std::string::npos) record.replace(at, piece.size(), with);
    return record;
}

class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_now = kNow;
        NotificationPlugin::SetClock([] { return g_now; });
        cls = JavaBridge::FindClass(NotificationPlugin::kClassName);
        activity = JavaBridge::CurrentActivity();
    }
    // Puts the activity in front, as the methods used here expect it first. Tests of wrong
    // argument lists call cls directly instead.
    JavaValue Call(const std::string& method, JavaArgs rest = {}) {
        JavaArgs args{activity};
        for (auto& a : rest) args.push_back(a);
        return cls->CallStatic(method, args);
    }
    // Declared first, so it is built before the Java handles and destroyed after them.
    engine::TestWorld world;
    std::shared_ptr<JavaClass> cls;
    std::shared_ptr<JavaObject> activity;
};

}  // namespace

TEST_F(NotificationTest, KeepsRecordsByIdAndCancels) {
    ASSERT_NE(cls, nullptr);
    Call("initNotification", {Record(10, kNow + 60000, 0)});
    Call("initNotification", {Record(11, kNow + 120000, 86400000)});
    Call("initNotification", {Record(10, kNow + 90000, 0, "Again")});  // same id replaces
    auto list = NotificationPlugin::Scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].record["title"], "Again");
    // The text is kept byte for byte next to the parsed record.
    EXPECT_EQ(list[0].json, Record(10, kNow + 90000, 0, "Again"));
    std::string all = Call("getAllSavedNotificationsString").asString();
    EXPECT_NE(all.find("#10"), std::string::npos);
    // 86400000 ms shown in seconds.
    EXPECT_NE(all.find("every 86400 s"), std::string::npos);

    Call("cancelNotificationById", {11});
    EXPECT_EQ(NotificationPlugin::Scheduled().size(), 1u);
    Call("cancelAllNotification");
    EXPECT_TRUE(NotificationPlugin::Scheduled().empty());
    EXPECT_EQ(Call("getAllSavedNotificationsString").asString(), "");
}

TEST_F(NotificationTest, DeliversWhenDueAndRearmsRepeatingOnes) {
    Call("initNotification", {Record(1, kNow + 1000, 0)});
    Call("initNotification", {Record(2, kNow + 1000, 60000)});
    // The targets lie 1000 ms ahead of the clock, so this step must deliver nothing.
    world.Step();
    EXPECT_EQ(outside::Recorder::Count("java", "Notification.delivered"), 0u);
    g_now = kNow + 2000;
    world.Step();
    EXPECT_EQ(outside::Recorder::Count("java", "Notification.delivered"), 2u);
    NotificationPlugin::Entry one, two;
    ASSERT_TRUE(NotificationPlugin::Find(1, one));
    ASSERT_TRUE(NotificationPlugin::Find(2, two));
    // A delivered one-shot is marked, not removed, which is why it can still be opened by id
    // below.
    EXPECT_TRUE(one.obsolete);
    EXPECT_FALSE(two.obsolete);
    // The next time counts from the target, not from the delivery: 1000 + 60000 = 61000, although
    // the clock already stands at 2000.
    EXPECT_EQ(two.nextTime, kNow + 61000);
    world.Step(5);  // nothing more is due
    EXPECT_EQ(outside::Recorder::Count("java", "Notification.delivered"), 2u);

    EXPECT_TRUE(NotificationPlugin::SimulateOpen(1));
    // Opening a notification makes its intentInfo text available to the game.
    EXPECT_EQ(Call("getLastIntentContent").asString(), "daily");
    Call("cancelObsoleteNotifications");
    EXPECT_FALSE(NotificationPlugin::Find(1, one));
    EXPECT_TRUE(NotificationPlugin::Find(2, two));
}

TEST_F(NotificationTest, RecordsSurviveTheNextRun) {
    Call("initNotification", {Record(7, kNow + 5000, 0)});
    NotificationPlugin::Reset();  // a new process on the same device
    NotificationPlugin::SetClock([] { return g_now; });
    NotificationPlugin::Entry e;
    // Found after Reset, the record must have come from storage, with its due time unchanged.
    ASSERT_TRUE(NotificationPlugin::Find(7, e));
    EXPECT_EQ(e.nextTime, kNow + 5000);
}

TEST_F(NotificationTest, WrongCallsThrowJavaExceptions) {
    struct Case {
        const char* what;
        JavaArgs args;
        const char* exception;
    };
    // The first case fails on its signature, before any JSON is read. The others reach the parser,
    // which wants sound as a number, not a boolean, and does not fill in a missing targetTime or
    // isCustomNotification.
    const std::vector<Case> cases = {
        {"record first, no activity", {Record(1, kNow, 0)}, "java.lang.NoSuchMethodError"},
        {"malformed JSON", {activity, "{\"id\": 1,"}, "org.json.JSONException"},
        {"no target time", {activity, "{\"id\": 1}"}, "org.json.JSONException"},
        {"sound as a flag",
         {activity, Without(Record(1, kNow, 0), "\"sound\":1", "\"sound\":true")},
         "org.json.JSONException"},
        {"no custom flag",
         {activity, Without(Record(1, kNow, 0), ",\"isCustomNotification\":false", "")},
         "org.json.JSONException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            cls->CallStatic("initNotification", c.args);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), c.exception);
        }
    }
    EXPECT_TRUE(NotificationPlugin::Scheduled().empty());
}

TEST_F(NotificationTest, RecordKeysOutOfOrderStillScheduleWithAWarning) {
    Call("initNotification", {Record(3, kNow + 1000, 0)});
    // A record in the expected order logs nothing, so the single entry counted at the end belongs
    // to the shuffled one.
    EXPECT_EQ(world.log().entries().size(), 0u);
    EXPECT_TRUE(outside::Recorder::Last("java", "Notification.record").data["asDocumented"] == true);

    // "title" moved to the end, as a writer that sorts its keys would put it.
    std::string shuffled = Without(Record(4, kNow + 1000, 0), "\"title\":\"Cook!\",", "");
    // Turns the closing brace into a comma, so the title can follow as the last key with a new
    // brace.
    shuffled.back() = ',';
    shuffled += "\"title\":\"Cook!\"}";
    Call("initNotification", {shuffled});
    NotificationPlugin::Entry e;
    EXPECT_TRUE(NotificationPlugin::Find(4, e));
    EXPECT_TRUE(outside::Recorder::Last("java", "Notification.record").data["asDocumented"] == false);
    EXPECT_EQ(world.log().entries().size(), 1u);
}

TEST_F(NotificationTest, NumbersOutsideTheirRangeAreRefused) {
    // 4294967297 was stored as id 1; times near the 64-bit limits overflowed the catch-up.
    struct Case {
        const char* what;
        std::string record;
    };
    // 4294967297 is 2^32 + 1, which cut to 32 bits leaves 1. For the repeat case, target plus rate
    // passes 2^63 - 1. 18446744073709551616 is 2^64, too big for any 64-bit integer, so the JSON
    // parser delivers it as a floating-point number.
    const std::vector<Case> cases = {
        {"id beyond int", Without(Record(1, kNow, 0), "\"id\":1", "\"id\":4294967297")},
        {"target time near 2^63", Record(1, INT64_MAX - 5, 0)},
        {"target time near -2^63", Record(1, INT64_MIN + 5, 1000)},
        {"repeat rate near 2^63", Record(1, kNow - 10, INT64_MAX - 1)},
        {"target time beyond 2^64", Without(Record(1, kNow, 0), std::to_string(kNow), "18446744073709551616")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Call("initNotification", {c.record}), JavaException);
    }
    EXPECT_TRUE(NotificationPlugin::Scheduled().empty());
    // Runs the due check once more, where the time arithmetic on a wrongly kept record would take
    // place.
    world.Step();
}

TEST_F(NotificationTest, StoredRecordsWithHostileNumbersAreLeftOut) {
    Call("initNotification", {Record(7, kNow + 5000, 0)});
    const auto file = std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideNotifications.json";
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
    // A copy of a genuine entry has all stored fields, so each change below is the sole reason for
    // its outcome.
    nlohmann::json bad = doc["notifications"][0];
    bad["id"] = 8;
    bad["delivered"] = 2147483647;  // one more delivery would overflow
    bad["nextTime"] = kNow - 1;
    doc["notifications"].push_back(bad);
    // The changes add up: this copy still has the full delivery count and the past due time, and
    // so has the next one.
    bad["id"] = 4294967297LL;
    doc["notifications"].push_back(bad);
    bad["id"] = 9;
    bad["repeatRate"] = INT64_MAX;
    doc["notifications"].push_back(bad);
    std::ofstream(file) << doc.dump();

    NotificationPlugin::Reset();
    NotificationPlugin::SetClock([] { return g_now; });
    auto list = NotificationPlugin::Scheduled();
    // A full delivery count is a valid number, so 8 stays. The oversized id and the oversized
    // repeat rate are dropped.
    ASSERT_EQ(list.size(), 2u);  // 7 and 8
    EXPECT_EQ(list[1].id, 8);
    // The count stops at the largest int instead of wrapping to a negative number.
    EXPECT_EQ(list[1].deliveredCount, 2147483647);  // due: delivered again, no overflow
    // Two entries were dropped, yet one error line is expected for the whole load.
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST_F(NotificationTest, AFailedWriteIsReportedAndKeepsTheStoredFile) {
    Call("initNotification", {Record(7, kNow + 5000, 0)});
    const auto file = std::filesystem::path(engine::Application::persistentDataPath()) / "OutsideNotifications.json";
    std::stringstream before;
    before << std::ifstream(file).rdbuf();
    // A directory under the temporary name makes opening that file for writing fail, so there is
    // nothing to put in place of the stored file.
    std::filesystem::create_directory(file.string() + ".tmp");  // the temporary file cannot be written
    Call("initNotification", {Record(8, kNow + 5000, 0)});
    std::stringstream after;
    after << std::ifstream(file).rdbuf();
    // The file must still hold just record 7, byte for byte.
    EXPECT_EQ(after.str(), before.str());
    ASSERT_EQ(world.errorCount(), 1u);
    EXPECT_NE(world.errors()[0].find("OutsideNotifications.json"), std::string::npos);
}
