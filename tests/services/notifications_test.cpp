/*
 * Drives scheduled notifications from two entrances down to NotificationPlugin, where the tests
 * read the stored entry back by id. NativeNotifications::Builder takes a target in Unix
 * milliseconds, while NotificationBuilder takes a minute of the local day, picks a text by
 * language and then hands over the same kind of record. The bridge between them and the plugin
 * keeps process-wide state, so the fixture chooses the platform first and resets the bridge after
 * that. Time is pinned to the afternoon before the change to summer time, which makes due times
 * exact and puts the zone arithmetic to work in most of the date checks.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/HiddenMenuExtension.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/object/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaBridge.h"
#include "outside/java/NotificationPlugin.h"
#include "services/notifications/NativeNotifications.h"
#include "services/notifications/NotificationBuilder.h"

using namespace KIV::Notifications;
using engine::DateTime;
using outside::java::NotificationPlugin;

namespace {

// The fields count as UTC in these tests: 15:00 written here is 16:00 on the device's winter
// clock.
std::int64_t At(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime::TicksOf(y, mo, d, h, mi); }
// A tick is 100 nanoseconds, so 10,000 of them make one millisecond. Taking off the epoch first
// gives Unix time, the unit of the plugin's due times.
long long Ms(std::int64_t utcTicks) { return (utcTicks - DateTime::kUnixEpochTicks) / 10'000; }

class NotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The platform comes before the reset, so the state built after the reset belongs to
        // Android.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        NativeNotifications::ResetForTesting();
        DateTime::PinForTesting(At(2026, 3, 28, 15, 0));
        // A POSIX zone rule: one hour ahead of UTC, two in summer, changing on the last Sunday of
        // March and of October. In 2026 these are 29 March, the day after the pinned date, and 25
        // October.
        DateTime::SetTimeZoneForTesting("CET-1CEST,M3.5.0,M10.5.0/3");
        // The plugin reads the same pinned clock. With real time on its side, the exact
        // comparisons of due times below could not hold.
        NotificationPlugin::SetClock([] { return Ms(DateTime::UtcNowTicks()); });
    }
    // Runs while the world member still exists, and keeps a bridge that one test switched off from
    // staying off in the next.
    void TearDown() override { NativeNotifications::ResetForTesting(); }
    engine::TestWorld world;
};

TEST_F(NotificationsTest, RecordReachesThePluginInOrderWithoutWarning) {
    engine::LogCapture log;
    NativeNotifications::Builder record(77, "Cook!", "Come back", false);
    record.DelaySeconds(0).RepeatDays(1).OpenIntent("daily");
    EXPECT_EQ(record.targetTime, Ms(At(2026, 3, 28, 15, 0)));  // now, not 0, so it is sent
    ASSERT_TRUE(record.Build());
    NotificationPlugin::Entry entry;
    ASSERT_TRUE(NotificationPlugin::Find(77, entry));
    // One day in milliseconds: 24 x 60 x 60 x 1000.
    EXPECT_EQ(entry.repeatRate, 86'400'000);
    std::vector<std::string> keys;
    // The ordered variant keeps keys as they stand in the text. The plain json type sorts them by
    // name, which would hide a change of order.
    const auto sent = nlohmann::ordered_json::parse(entry.json);
    for (auto& [k, v] : sent.items()) keys.push_back(k);
    // The whole list is compared, so an added, missing or moved key fails here as well.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "message", "targetTime", "repeatRate", "intentInfo",
                                              "sound", "visibleIcon", "url", "backgroundName", "smallIconName",
                                              "styleName", "isCustomNotification"}));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ObsoleteNotifications"), 1);
}

TEST_F(NotificationsTest, DrawnIdIsKeptAndMissingTargetIsRefused) {
    NativeNotifications::Builder record;
    record.DelayMillis(5000);
    ASSERT_TRUE(record.Build());
    // No id was given, so Build draws one from 50 up to 1499 and writes it back into the record.
    EXPECT_GE(record.id, 50);
    EXPECT_LT(record.id, 1500);
    const int first = record.id;
    // A second Build reuses the drawn id and therefore replaces the first entry, leaving one
    // scheduled. A fresh draw would leave two.
    ASSERT_TRUE(record.Build());
    EXPECT_EQ(record.id, first);
    EXPECT_EQ(NotificationPlugin::Scheduled().size(), 1u);

    engine::LogCapture log(true);
    // An id and texts are not enough: without a target time Build logs an error, returns false and
    // leaves nothing in the plugin under id 5.
    NativeNotifications::Builder empty(5, "t", "m", false);
    EXPECT_FALSE(empty.Build());
    EXPECT_TRUE(log.Contains("NativeNotifications: Unable to build a notification without target time.",
                             engine::LogType::Error));
    NotificationPlugin::Entry entry;
    EXPECT_FALSE(NotificationPlugin::Find(5, entry));
}

TEST_F(NotificationsTest, WeekdayTargetIsOneMinuteAfterTheTimeEvenWhenPassed) {
    // 2026-03-28 is a Saturday, 16:00 local.
    NativeNotifications::Builder record;
    // Nine o'clock is already seven hours gone, yet the target stays on today's date and is not
    // moved a week on: 09:01 local is 08:01 UTC.
    record.TargetTime(DayOfWeek::Saturday, 9, 0);
    EXPECT_EQ(record.targetTime, Ms(At(2026, 3, 28, 8, 1)));
    // Monday is two days ahead and has the summer offset, so 09:01 local is 07:01 UTC. Today's
    // offset would have given 08:01.
    record.TargetTime(DayOfWeek::Monday, 9, 0);  // after the change to summer time
    EXPECT_EQ(record.targetTime, Ms(At(2026, 3, 30, 7, 1)));
}

TEST_F(NotificationsTest, MissingClassOrThrowingCallTurnsTheBridgeOff) {
    {
        // Makes the lookup of the plugin class fail, the first of the two ways in which the bridge
        // is turned off here.
        outside::Settings::Patch("java", {{"missing_classes", {NotificationPlugin::kClassName}}});
        engine::LogCapture log(true);
        NativeNotifications::Builder record(9, "t", "m", false);
        EXPECT_FALSE(record.DelaySeconds(10).Build());
        EXPECT_TRUE(log.Contains("NativeNotifications: com.rivudureve.notification.Notification class not found",
                                 engine::LogType::Error));
        // The class can be found again from here on, so the refusal below comes from the
        // remembered failure and not from a new lookup.
        outside::Settings::Patch("java", {{"missing_classes", nlohmann::json::array()}});
        EXPECT_FALSE(record.Build());  // off for the process
        EXPECT_TRUE(NotificationPlugin::Scheduled().empty());
    }
    // Needed between the two halves: with the bridge still off, the cancel call below would return
    // quietly and the throwing class would not be reached.
    NativeNotifications::ResetForTesting();
    {
        // Stands in for the plugin under the same class name. The lookup succeeds this time and
        // the failure comes from the call itself.
        struct Throwing : outside::java::JavaClassImpl {
            Throwing() : JavaClassImpl(NotificationPlugin::kClassName) {}
            outside::java::JavaValue CallStatic(const std::string&, const outside::java::JavaArgs&) override {
                throw outside::java::JavaException("java.lang.IllegalStateException", "boom");
            }
        };
        outside::java::JavaBridge::Register(std::make_shared<Throwing>());
        engine::LogCapture log(true);
        NativeNotifications::CancelAllNotifications();
        EXPECT_TRUE(log.Contains("NativeNotifications: Exeption in method cancelAllNotification with 1 args\n",
                                 engine::LogType::Error));
        // A cast to a reference throws if the instance has another type, so this line also checks
        // that the Android implementation is in use.
        EXPECT_FALSE(dynamic_cast<AndroidNotification&>(NativeNotifications::instance()).valid_class);
        log.Clear();
        // With the class marked invalid the call stops before Java, so the exception is not raised
        // and logged a second time.
        NativeNotifications::CancelById(4);
        EXPECT_EQ(log.entries().size(), 0u);
    }
}

TEST_F(NotificationsTest, OtherPlatformsDoNothing) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // The reset follows the switch of platform, as in SetUp, so the Android state prepared there
    // is not carried over.
    NativeNotifications::ResetForTesting();
    NativeNotifications::Builder record(3, "t", "m", false);
    EXPECT_FALSE(record.DelaySeconds(1).Build());
    // No value at all, which a caller can tell from an Android device with an empty list.
    EXPECT_FALSE(NativeNotifications::GetAllNotifications().has_value());
    std::string info;
    NativeNotifications::AddActiveNotificationInfoToHiddenMenu(info);
    EXPECT_EQ(info, "\n");
}

TEST_F(NotificationsTest, TestPushIsDueInTenSecondsAndQuits) {
    NativeNotifications::CreateTestNotificationAndQuit();
    NotificationPlugin::Entry entry;
    ASSERT_TRUE(NotificationPlugin::Find(10020, entry));
    // Equality works because the clock is pinned: no time passes between the scheduling and this
    // line.
    EXPECT_EQ(entry.nextTime, Ms(DateTime::UtcNowTicks()) + 10000);
    EXPECT_TRUE(engine::Application::quitRequested());
}

// --- The daily builder

NotificationBuilder::LocalizedNotify Text(int lang, const char* title) { return {lang, title, "msg"}; }

TEST_F(NotificationsTest, DailyTargetIsTomorrowAtTheMinuteAlsoOnTheEveOfAChange) {
    // The minute is 600, which is 10:00 local, and the date is the next day. In winter time that
    // is 09:00 UTC, on 29 March 08:00 UTC. The offset must be the one of the target day: on 28
    // March today's offset would give 09:00 and ring an hour late, on 24 October it would give
    // 08:00 and ring an hour early.
    struct Case {
        std::int64_t now;
        std::int64_t expectedUtc;
    } cases[] = {
        {At(2026, 3, 20, 15, 0), At(2026, 3, 21, 9, 0)},
        {At(2026, 3, 28, 15, 0), At(2026, 3, 29, 8, 0)},  // clocks go forward overnight
        {At(2026, 10, 24, 15, 0), At(2026, 10, 25, 9, 0)},
    };
    for (const auto& c : cases) {
        DateTime::PinForTesting(c.now);
        NotificationRecord record(400, "", "", false);
        // Here the field holds a minute of the day, unlike in the tests of the native builder,
        // where it is a timestamp.
        record.targetTime = 600;
        ASSERT_TRUE(NotificationBuilder::Build(record, {Text(10, "Hi")}));
        NotificationPlugin::Entry entry;
        ASSERT_TRUE(NotificationPlugin::Find(400, entry));
        EXPECT_EQ(entry.nextTime, Ms(c.expectedUtc)) << c.now;
    }
}

TEST_F(NotificationsTest, TextFallsBackToEnglishThenTheFirst) {
    using T = std::vector<NotificationBuilder::LocalizedNotify>;
    // Codes in the rows: 10 is English, 30 Russian, 14 French. A match wins; code 14 with no match
    // takes English although it stands second; code 6 with neither takes the first text; an empty
    // list gives nothing.
    struct Case {
        T texts;
        int lang;
        const char* title;
    } cases[] = {
        {{Text(10, "en"), Text(30, "ru")}, 30, "ru"},
        {{Text(30, "ru"), Text(10, "en")}, 14, "en"},
        {{Text(30, "ru"), Text(14, "fr")}, 6, "ru"},
        {{}, 10, nullptr},
    };
    for (const auto& c : cases) {
        auto got = NotificationBuilder::SelectText(c.texts, c.lang);
        // A null title marks the row that expects no text; it has to leave the loop before got is
        // dereferenced.
        if (!c.title) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->title, c.title);
    }
    engine::LogCapture log(true);
    NotificationRecord record(401, "", "", false);
    record.targetTime = 600;
    EXPECT_FALSE(NotificationBuilder::Build(record, {}));
    EXPECT_TRUE(log.Contains("NotificationBuilder: localized text for not found.", engine::LogType::Error));
}

TEST_F(NotificationsTest, RepeatingFixedIdIsHandedOverOncePerDevice) {
    NotificationRecord record(402, "", "", false);
    record.targetTime = 600;
    // The repeat is what brings in the once-per-device rule. Test records without one are built
    // twice under the same id and both builds succeed.
    record.RepeatDays(1);
    // A failed hand-over does not count as done.
    outside::Settings::Patch("java", {{"missing_classes", {NotificationPlugin::kClassName}}});
    {
        engine::LogCapture quiet(true);
        EXPECT_FALSE(NotificationBuilder::Build(record, {Text(10, "Hi")}));
    }
    // The mark is the prefix plus the id. It is written after a successful hand-over, so a device
    // where the bridge failed can try again later.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("BuildNotify_402"));
    outside::Settings::Patch("java", {{"missing_classes", nlohmann::json::array()}});
    // The failed attempt turned the bridge off for the process, so the class being back is not
    // enough without this reset.
    NativeNotifications::ResetForTesting();
    EXPECT_TRUE(NotificationBuilder::Build(record, {Text(10, "Hi")}));
    EXPECT_EQ(engine::PlayerPrefs::GetString("BuildNotify_402"), "1");
    // False does not mean an error here: the mark exists and the entry is already with the plugin.
    EXPECT_FALSE(NotificationBuilder::Build(record, {Text(10, "Hi")}));
}

TEST_F(NotificationsTest, MinuteStaysAsSetAndOutOfRangeSchedulesNothing) {
    auto* go = engine::GameObject::Create("Daily");
    auto* builder = go->AddComponent<NotificationBuilder>();
    builder->awakeBuild = false;
    builder->info = NotificationRecord(403, "", "", false);
    builder->info.targetTime = 600;
    builder->localizedText = {Text(10, "Hi")};
    ASSERT_TRUE(builder->Build());
    // The second call proves that Build converts a copy. Had the first one written its timestamp
    // into info, that number would now be read as a minute and refused as out of range.
    ASSERT_TRUE(builder->Build());
    EXPECT_EQ(builder->info.targetTime, 600);
    NotificationPlugin::Entry entry;
    ASSERT_TRUE(NotificationPlugin::Find(403, entry));
    EXPECT_EQ(entry.nextTime, Ms(At(2026, 3, 29, 8, 0)));

    engine::LogCapture log(true);
    // The values just outside the valid minutes, 0 to 1439. Each is refused with one error, which
    // makes the two counted below.
    for (long long minute : {-1LL, 1440LL}) {
        builder->info.targetTime = minute;
        EXPECT_FALSE(builder->Build());
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

TEST_F(NotificationsTest, AwakeBuildsAfterThreeSecondsFromACopy) {
    auto* go = engine::GameObject::Create("Daily");
    go->AddComponent<NotificationBuilder>();  // Awake ran with the defaults: no text
    engine::LogCapture log(true);
    // Still short of the three seconds, so the build started by Awake has not run when the object
    // is destroyed.
    world.StepSeconds(2.5);
    engine::Destroy(go);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    // Now 3.5 seconds have passed. The error shows that the delayed build ran although its
    // component was gone, which is why it must work from a copy.
    world.StepSeconds(1.0);
    EXPECT_TRUE(log.Contains("NotificationBuilder: localized text for not found.", engine::LogType::Error));
}

TEST_F(NotificationsTest, TheMainMenuTemplateCallsBackTomorrowEveningInTheDeviceLanguage) {
    struct Case {
        engine::SystemLanguage lang;
        const char* title;
    } cases[] = {{engine::SystemLanguage::Russian, "Кухня ждёт тебя!"},
                 {engine::SystemLanguage::German, "The kitchen is waiting!"}};
    auto prefab = engine::Resources::Load<engine::Prefab>("Notifications/DailyNotification");
    ASSERT_TRUE(prefab);
    // German has no text of its own in the template and gets the English one. The id is the same
    // in both rounds, and the differing titles show that the second build replaced the first.
    for (const auto& c : cases) {
        engine::Application::SetSystemLanguage(c.lang);
        engine::Instantiate(prefab.get());
        // Longer than the three-second delay between Awake and the build.
        world.StepSeconds(3.5);
        NotificationPlugin::Entry entry;
        ASSERT_TRUE(NotificationPlugin::Find(2001, entry));
        EXPECT_EQ(entry.record["title"], c.title);
        EXPECT_EQ(entry.repeatRate, 0);
        EXPECT_EQ(entry.nextTime, Ms(At(2026, 3, 29, 16, 0)));  // 18:00 summer time
    }
    // Shown, then opened: its intent reaches the game.
    DateTime::PinForTesting(At(2026, 3, 29, 16, 1));
    // The clock now stands a minute past the due time, so Poll finds the entry due; opening it
    // comes after that.
    NotificationPlugin::Poll();
    ASSERT_TRUE(NotificationPlugin::SimulateOpen(2001));
    EXPECT_EQ(NativeNotifications::GetLaunchIntent().value_or(""), "daily_reminder");
}

}  // namespace
