// The save file: its place and text, the round trip, when the controller
// saves, a kill in the middle of a save, and damaged files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/SafeFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerDataFile.h"

using namespace KIV;
namespace fs = std::filesystem;

namespace {

// Callers compare the returned text with the bytes they expect, and that comparison is what would
// show a failed read.
std::string ReadText(const fs::path& p) {
    std::string s;
    engine::SafeFile::ReadAll(p, s);
    return s;
}
// Opening the stream empties an existing file, and binary mode keeps the bytes as given. The
// temporary stream closes at the end of the statement, so the text is on file before the next
// read.
void WriteText(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// Finds files in the save's folder whose names start with the save name plus ".damaged". rfind
// with position 0 can match only at the start, so whatever follows that prefix is accepted.
std::vector<fs::path> KeptAside() {
    std::vector<fs::path> out;
    fs::path save = DataController::SavePath();
    for (auto& e : fs::directory_iterator(save.parent_path()))
        if (e.path().filename().string().rfind(save.filename().string() + ".damaged", 0) == 0) out.push_back(e.path());
    return out;
}

// Holds the engine clock at one instant for as long as the object lives. The destructor also runs
// when an ASSERT leaves the test early, so the pinned instant does not carry over to later tests.
struct PinnedClock {
    // The LL suffix keeps the product in 64 bits. 1.8 billion seconds still fits an int, but even
    // twice that number would not.
    PinnedClock() { engine::DateTime::PinForTesting(engine::DateTime::kUnixEpochTicks + 1'800'000'000LL * engine::DateTime::kTicksPerSecond); }
    ~PinnedClock() { engine::DateTime::PinForTesting(0); }
};

// A record with something in every part.
std::shared_ptr<PlayerData> Played() {
    auto p = PlayerData::CreateDefault();
    // 1500 falls between two thresholds: it unlocks subscriber achievement 1 and leaves
    // achievement 2 locked, and the round trip checks both.
    p->subscribers(1500);
    auto jam = p->GetInfoByType(VideoType::Jam);
    // Subscribed before isOpen(true), so the event already has a listener when the setter runs.
    jam->OnIsOpenChangedEvent.Subscribe([](VideoInfo*, bool) {});
    jam->isOpen(true);
    jam->isRecorded(true);
    // 120 passes the likes threshold of 100 but not the one of 1000, so the saved text holds an
    // unlocked and a locked entry side by side.
    jam->likes(120);
    jam->dislikes(3);
    // The largest 32-bit unsigned value. A writer or reader that went through a signed or narrower
    // type would not give it back unchanged.
    jam->views(4294967295u);
    return p;
}

TEST(SaveFile, LiesBesideTheDataFolderUnderItsName) {
    engine::TestWorld world;
    fs::path data = engine::Application::persistentDataPath();
    // The name is joined to the folder path with no separator: /a/data would give
    // /a/datafffddrrttewersdf, a file in /a next to the folder and not inside it.
    EXPECT_EQ(DataController::SavePath().string(), data.string() + "fffddrrttewersdf");
    EXPECT_EQ(DataController::SavePath().parent_path(), data.parent_path());
    ASSERT_TRUE(DataController::SaveDataToPrefs(*PlayerData::CreateDefault()));
    EXPECT_TRUE(fs::is_regular_file(DataController::SavePath()));
    // A save goes through a temporary with this suffix, and a successful one must not leave it
    // behind.
    EXPECT_FALSE(fs::exists(DataController::SavePath().string() + ".tmp"));
}

TEST(SaveFile, CompactJsonInFieldOrderWithEnumsAsNumbers) {
    engine::TestWorld world;
    std::string text = PlayerDataFile::Write(*Played());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    // Video type and scene appear as plain numbers, here 5 and 16. The fragment stops right before
    // the date value, because the clock is not pinned in this test and the date differs from run
    // to run.
    const std::string jam =
        "{\"_videoType\":5,\"_resourcesPreviewOpenImgPath\":\"Previews/Open/Jam\","
        "\"_resourcesPreviewClosedImgPath\":\"Previews/Locked/Jam\",\"_scene\":16,\"_likes\":120,\"_dislikes\":3,"
        "\"_views\":4294967295,\"_length\":125,\"_isOpen\":true,\"_uploadingDate\":\"";
    EXPECT_NE(text.find(jam), std::string::npos) << text.substr(0, 400);
    // Searching backwards from position 0 makes this a "starts with" check, so subscribers come
    // first and the first video has type 0.
    EXPECT_EQ(text.rfind("{\"_subscribers\":1500,\"_videoInfos\":[{\"_videoType\":0,", 0), 0u);
    EXPECT_NE(text.find("\"_isRecorded\":true,\"_likesAchievements\":[{\"_type\":1,\"_isUnlocked\":true,\"_count\":100},"
                        "{\"_type\":1,\"_isUnlocked\":false,\"_count\":1000}"),
              std::string::npos);
    EXPECT_NE(text.find("],\"_subscribersAchievements\":[{\"_type\":0,\"_isUnlocked\":true,\"_count\":100},"),
              std::string::npos);
    // ordered_json keeps the keys in the order of the text. The default json type sorts them,
    // which would hide a change in the written order.
    auto doc = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"_subscribers", "_videoInfos", "_subscribersAchievements"}));
}

TEST(SaveFile, RoundTripRestoresTheRecordAndRebuildsTheRest) {
    engine::TestWorld world;
    // Needed for the last comparison: each load stamps the open video with the current time, so
    // two loads under a running clock could write different dates.
    PinnedClock pinned;
    ASSERT_TRUE(DataController::SaveDataToPrefs(*Played()));
    auto back = DataController::GetDataFromPrefs();
    EXPECT_EQ(world.errorCount(), 0u);
    EXPECT_EQ(back->subscribers(), 1500u);
    EXPECT_TRUE(back->subscribersAchievements()[1]->isUnlocked());
    EXPECT_FALSE(back->subscribersAchievements()[2]->isUnlocked());
    auto jam = back->GetInfoByType(VideoType::Jam);
    EXPECT_TRUE(jam->isOpen());
    EXPECT_TRUE(jam->isRecorded());
    EXPECT_EQ(jam->likes(), 120u);
    EXPECT_EQ(jam->dislikes(), 3u);
    EXPECT_EQ(jam->views(), 4294967295u);
    EXPECT_NE(jam->uploadingDate(), 0) << "an open video is stamped when built";
    EXPECT_EQ(jam->currentStatusSprite, jam->openSprite);
    EXPECT_TRUE(jam->viewsAchievements()[5]->isUnlocked());
    for (auto& a : jam->likesAchievements()) {
        // A saved achievement holds only its type, unlocked flag and count. The link to its video,
        // the sprites and the click handler must therefore be set up again while loading.
        EXPECT_EQ(a->attachedVideoInfo(), jam);
        EXPECT_EQ(a->logoSprite, jam->openSprite);
        EXPECT_EQ(a->iconSprite, PlayerData::LikesSprite());
        EXPECT_TRUE(a->OnClicked);
    }
    EXPECT_EQ(back->subscribersAchievements()[0]->logoSprite, PlayerData::SubscribersSprite());
    EXPECT_FALSE(back->GetInfoByType(VideoType::Cake)->isOpen());
    // Reads the same file a second time. Equal texts show that loading leaves the file usable and
    // gives the same record each time.
    EXPECT_EQ(PlayerDataFile::Write(*back), PlayerDataFile::Write(*DataController::GetDataFromPrefs()));
}

TEST(SaveFile, ControllerLoadsOnCreationAndSavesOnPauseAndQuitOnly) {
    engine::TestWorld world;
    // Written before the controller exists, so the 1500 found below can only come from the load
    // that happens on creation.
    ASSERT_TRUE(DataController::SaveDataToPrefs(*Played()));
    EXPECT_FALSE(DataController::IsInstance());
    // IsInstance only asks, while Instance creates the controller on first use. The order of the
    // checks around this line depends on that.
    DataController* dc = DataController::Instance();
    ASSERT_TRUE(dc);
    EXPECT_TRUE(DataController::IsInstance());
    EXPECT_EQ(dc->currentPlayerData()->subscribers(), 1500u);

    dc->currentPlayerData()->subscribers(1600);
    engine::SceneManager::SetActiveScene(engine::SceneManager::CreateScene("Elsewhere"));
    world.Step(2);
    engine::Engine::SendApplicationPause(false);
    // GetDataFromPrefs goes back to the file and not to the controller's record. The 1600 in
    // memory must not show up there until a pause saves it.
    EXPECT_EQ(DataController::GetDataFromPrefs()->subscribers(), 1500u) << "not on a scene change or a resume";
    engine::Engine::SendApplicationPause(true);
    EXPECT_EQ(DataController::GetDataFromPrefs()->subscribers(), 1600u);
    dc->currentPlayerData()->subscribers(1700);
    engine::Engine::SendApplicationQuit();
    EXPECT_EQ(DataController::GetDataFromPrefs()->subscribers(), 1700u);

    dc->Load(false);
    EXPECT_EQ(dc->currentPlayerData()->subscribers(), 0u) << "the developer reset";
}

// A missing file is no damage, so no error is logged. A file that exists but is empty does count
// as damaged, as DamagedFiles shows.
TEST(SaveFile, NoFileGivesANewRecordSilently) {
    engine::TestWorld world;
    auto p = DataController::GetDataFromPrefs();
    EXPECT_EQ(p->videoInfos().size(), 8u);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(SaveFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
    engine::TestWorld world;
    ASSERT_TRUE(DataController::SaveDataToPrefs(*Played()));
    fs::create_directory(DataController::SavePath().string() + ".tmp");  // the temporary cannot be opened
    EXPECT_FALSE(DataController::SaveDataToPrefs(*PlayerData::CreateDefault()));
    EXPECT_EQ(world.log().CountContaining("DataController: the save was not written", engine::LogType::Error), 1u);
    // The write fails at the temporary, before the real save is touched, so the earlier 1500
    // subscribers are still read.
    EXPECT_EQ(DataController::GetDataFromPrefs()->subscribers(), 1500u);
}

// A child process saves two records in turn as fast as it can and is killed
// at random moments: every file it leaves reads back whole as one of them.
TEST(SaveFile, AKillDuringASaveLeavesTheOldOrTheNewRecord) {
    engine::TestWorld world;
    auto a = PlayerData::CreateDefault();
    auto b = Played();
    // Gives the first round a whole file to find even if the child is killed before it finishes
    // its first save.
    ASSERT_TRUE(DataController::SaveDataToPrefs(*a));
    // Both texts are taken before the first fork. The child inherits the same two records, dates
    // included, so its files can be compared byte for byte.
    const std::string textA = PlayerDataFile::Write(*a), textB = PlayerDataFile::Write(*b);
    // A fixed seed repeats the same delays on each run with a given library, though the scheduler
    // still decides where in a save the kill lands.
    std::mt19937 rng(21);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Even turns save b and odd turns save a, so each save replaces the other record. The
            // loop has no exit: the child must not return into the test runner, and only the kill
            // ends it.
            for (int i = 0;; ++i) DataController::SaveDataToPrefs(i % 2 ? *a : *b);
        }
        // Waits 0.2 to 6 milliseconds, so the kill can fall at different points of the child's
        // work.
        usleep(std::uniform_int_distribution<int>(200, 6000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so it cannot write while the file is read below,
        // and it does not stay behind as a zombie.
        waitpid(child, &status, 0);
        std::string text = ReadText(DataController::SavePath());
        ASSERT_TRUE(text == textA || text == textB) << "round " << round << ": " << text.size() << " bytes";
        (text == textA ? sawA : sawB)++;
        auto read = PlayerDataFile::Read(text);
        ASSERT_TRUE(read.problems.empty());
    }
    // Timing decides which record a round leaves, so only the sum is checked and not each counter.
    EXPECT_GT(sawA + sawB, 0);
    EXPECT_EQ(world.errorCount(), 0u);
    EXPECT_TRUE(KeptAside().empty());
}

// Every damaged file gives one error line, keeps the file aside as it was and
// goes on with what could be read, so all eight videos are always there.
TEST(SaveFile, DamagedFiles) {
    engine::TestWorld world;
    PinnedClock pinned;  // open videos are stamped with now each time they are built
    const std::string good = PlayerDataFile::Write(*Played());
    // Damages the first match only. A pattern that is not found is reported, so a changed file
    // format cannot quietly turn a case into a test of the undamaged text.
    auto replace = [&](std::string from, std::string to) {
        std::string s = good;
        auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Marks the start of Jam's entry; the comma closes the number. It is not the field of the same
    // name in Case below.
    const std::string jamOpen = "\"_videoType\":5,";
    struct Case {
        const char* name;
        std::string text;
        bool fresh;                 // nothing readable: a new record
        std::uint32_t subscribers;  // expected after the repair
        std::uint32_t jamLikes;
        bool jamOpen;
        const char* why;            // part of the error line
    };
    // A bad count becomes 0 and a bad flag false, while the rest of the record stays. 4294967296
    // is one above the 32-bit maximum. In the duplicate case the former type 0 entry comes first
    // and is kept as Jam, closed with 0 likes, so the real Jam with its 120 likes is the one
    // dropped.
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), true, 0, 0, false, "not JSON"},
        {"empty", "", true, 0, 0, false, "not JSON"},
        {"not JSON", "Wumpi was here", true, 0, 0, false, "not JSON"},
        {"an array", "[1,2,3]", true, 0, 0, false, "the top level is not an object"},
        {"subscribers as text", replace("\"_subscribers\":1500", "\"_subscribers\":\"many\""), false, 0, 120, true,
         "_subscribers not a count"},
        {"huge subscribers", replace("\"_subscribers\":1500", "\"_subscribers\":4294967296"), false, 0, 120, true,
         "_subscribers not a count"},
        {"negative likes", replace("\"_likes\":120", "\"_likes\":-5"), false, 1500, 0, true, "_likes not a count"},
        {"fractional likes", replace("\"_likes\":120", "\"_likes\":12.5"), false, 1500, 0, true, "_likes not a count"},
        {"open as a number", replace("\"_isOpen\":true", "\"_isOpen\":1"), false, 1500, 120, false,
         "_isOpen not true or false"},
        {"a missing video", replace(jamOpen, "\"_videoTypeX\":5,"), false, 1500, 0, false,
         "a video with no type from 0 to 7 dropped"},
        {"a type outside 0 to 7", replace(jamOpen, "\"_videoType\":9,"), false, 1500, 0, false,
         "video Jam missing, added closed"},
        {"a duplicate video", replace("\"_videoType\":0,", "\"_videoType\":5,"), false, 1500, 0, false,
         "a second video Jam dropped"},
        {"a scene outside the enum", replace("\"_scene\":16", "\"_scene\":99"), false, 1500, 120, true,
         "video Jam: _scene not a scene"},
        {"no video list", replace("\"_videoInfos\":[", "\"_videoInfosX\":["), false, 1500, 0, false,
         "_videoInfos missing"},
        {"a bad achievement", replace("{\"_type\":1,\"_isUnlocked\":true,\"_count\":100}", "{\"_type\":7}"), false, 1500,
         120, true, "an entry with a bad type or count dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own kept file and its own error line, so leftovers of the case
        // before must go first.
        for (auto& k : KeptAside()) fs::remove(k);
        world.log().Clear();
        WriteText(DataController::SavePath(), c.text);

        auto p = DataController::GetDataFromPrefs();
        auto errors = world.log().lines(engine::LogType::Error);
        // An ASSERT because errors[0] is read next. Its failure ends the whole test and not just
        // this case.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("DataController: damaged save file"), std::string::npos);
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        auto kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(kept[0]), c.text) << "kept as it was";

        for (VideoType t : Enum::Values<VideoType>()) EXPECT_TRUE(p->GetInfoByType(t)) << Enum::Name(t);
        EXPECT_EQ(p->videoInfos().size(), 8u);
        EXPECT_EQ(p->subscribers(), c.subscribers);
        auto jam = p->GetInfoByType(VideoType::Jam);
        EXPECT_EQ(jam->likes(), c.jamLikes);
        EXPECT_EQ(jam->isOpen(), c.jamOpen);
        EXPECT_EQ(jam->resourcesPreviewOpenImgPath(), "Previews/Open/Jam");
        if (!c.fresh) {
            // A partly readable file is repaired on disk within the load. A second load must then
            // find no damage and give the same record, which again relies on the pinned clock.
            EXPECT_TRUE(fs::exists(DataController::SavePath())) << "what was read is saved at once";
            world.log().Clear();
            auto again = DataController::GetDataFromPrefs();
            EXPECT_EQ(world.errorCount(), 0u) << "the repaired file reads clean";
            EXPECT_EQ(PlayerDataFile::Write(*again), PlayerDataFile::Write(*p));
        } else {
            // With nothing readable the file is only moved aside and no new one is written, so the
            // next load would take the silent path of a missing file.
            EXPECT_FALSE(fs::exists(DataController::SavePath()));
        }
    }
}

TEST(SaveFile, StoredPreviewPathsAreNeverUsed) {
    engine::TestWorld world;
    std::string text = PlayerDataFile::Write(*Played());
    auto at = text.find("Previews/Open/Jam");
    // 17 is the length of "Previews/Open/Jam", so exactly the stored path is swapped and the JSON
    // around it stays valid.
    text.replace(at, 17, "../../etc/passwd");
    auto read = PlayerDataFile::Read(text);
    // A different stored path is ignored and not treated as damage: no problem is reported, and
    // the record still has the usual path for Jam.
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.record->GetInfoByType(VideoType::Jam)->resourcesPreviewOpenImgPath(), "Previews/Open/Jam");
    EXPECT_EQ(world.errorCount(), 0u);
}

}  // namespace
