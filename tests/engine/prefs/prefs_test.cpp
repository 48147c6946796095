/*
 * Exercises PlayerPrefs against a real file in a temporary folder: saved values must come back
 * unchanged, and files that cannot be read or written must be reported without losing data.
 * PlayerPrefs and Application hold process-wide static state, so the fixture resets both before
 * and after a test and points them at a folder of its own. The usual path is set, Save, Reload,
 * read back. Reload forgets what is in memory and the next read loads the file, so the damage
 * tests write the file by hand, start a log capture and let the first read do the loading.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened also reads as an
// empty string, so callers check that the file exists by other means, such as the count from
// SetAsideFiles.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file and closes it on return, so PlayerPrefs can read it at once. It does not
// create folders and a failure is silent, which is why the tests call create_directories first.
void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folder.
        dir_ = fs::temp_directory_path() / ("kiv_prefs_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a run that was killed may have left a folder with this very
        // name.
        fs::remove_all(dir_);
        Application::Reset();
        PlayerPrefs::Reset();
        Application::SetDataDir(dir_);
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        Application::Reset();
        fs::remove_all(dir_);
    }
    fs::path file() const { return PlayerPrefs::filePath(); }
    // Finds the copies by ".damaged" in the file name alone. The prefs folder must already exist,
    // because directory_iterator throws on a missing one, and the order of the result is
    // unspecified.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(file().parent_path()))
            if (e.path().filename().string().find(".damaged") != std::string::npos) out.push_back(e.path());
        return out;
    }
    fs::path dir_;
};

TEST_F(PrefsTest, FileLivesInThePersistentDataFolder) {
    EXPECT_EQ(file(), fs::absolute(dir_) / "data" / "PlayerPrefs.json");
}

TEST_F(PrefsTest, RoundTripThroughTheFile) {
    // Floats are compared exactly below, so the file must carry enough digits. FLT_MIN is about
    // 1.17549435e-38; cut to six digits it would be 1.17549e-38, which reads back as a different
    // float.
    PlayerPrefs::SetInt("UID_count", 42);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("KIVMainVolume", 0.1f);
    PlayerPrefs::SetFloat("tiny", FLT_MIN);
    PlayerPrefs::SetFloat("big", -FLT_MAX);
    PlayerPrefs::SetString("UID", "ab\"c\\d\n");
    PlayerPrefs::SetString("CurrentLanguageName", "Русский");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::dirty());

    // Drops the values in memory; without this the reads below would prove nothing about the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("UID_count"), 42);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("KIVMainVolume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), FLT_MIN);
    EXPECT_EQ(PlayerPrefs::GetFloat("big"), -FLT_MAX);
    EXPECT_EQ(PlayerPrefs::GetString("UID"), "ab\"c\\d\n");
    EXPECT_EQ(PlayerPrefs::GetString("CurrentLanguageName"), "Русский");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default "x" tells a stored empty string apart from a missing key.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "x"), "");
    // Three ints, three floats and three strings.
    EXPECT_EQ(PlayerPrefs::Keys().size(), 9u);
}

TEST_F(PrefsTest, ValuesJsonCannotHoldStillSaveAndReadBack) {
    // A NaN written as JSON null would make the next start set every saved value aside.
    PlayerPrefs::SetInt("UID_count", 7);
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("-inf", -std::numeric_limits<float>::infinity());
    // The literal is split because "\xffc" would be taken as one long hex escape. The byte FF
    // cannot occur in UTF-8.
    PlayerPrefs::SetString("name", std::string("ab\xff") + "c");
    ASSERT_TRUE(PlayerPrefs::Save());

    // Starts before the Reload so that an error logged while loading is counted.
    LogCapture capture(true);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("UID_count"), 7);
    // NaN compares unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. The one bad byte becomes three, so
    // the 4-byte string comes back as 6 bytes.
    EXPECT_EQ(PlayerPrefs::GetString("name"), std::string("ab\xEF\xBF\xBD") + "c");
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_EQ(capture.Count(LogType::Error), 0u);
}

TEST_F(PrefsTest, TypesDefaultsAndDeletion) {
    PlayerPrefs::SetInt("k", 5);
    // A key holds one type; reading it as another gives the default.
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("absent", -7), -7);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    PlayerPrefs::SetString("k", "now text");  // retyping replaces
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now text");

    // A second key that stays, to show that deleting "k" left the others alone and that the Reload
    // really read a file.
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));

    // Deletion has to reach the file too: after Save and Reload the old keys must not return.
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndTheGameStartsEmpty) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The first three contents cannot be parsed. The last three are valid JSON of the wrong shape,
    // since an entry has to look like {"UID": {"int": 5}}. The garbage is given its length, 3 + 7
    // = 10 bytes, because its leading zero byte would otherwise end the string at once.
    const Case cases[] = {
        {"truncated JSON", "{\"UID\": {\"string\": \"abc"},
        {"empty file", ""},
        {"binary garbage", std::string("\x00\xff\x13garbage", 10)},
        {"not an object", "[1, 2, 3]"},
        {"untyped value", "{\"UID\": 5}"},
        {"wrong typed value", "{\"UID\": {\"int\": \"five\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole loop, so the case clears up by itself. Reload comes after
        // the removal and before the new file is written, so that "fresh" from the previous case
        // is forgotten and the file is first read by HasKey below.
        fs::remove_all(dir_);
        PlayerPrefs::Reload();
        fs::create_directories(file().parent_path());
        WriteFile(file(), c.content);

        LogCapture capture(true);
        // This first read loads the file and logs the error. Keys() on the next line must not load
        // and report it again, or the count would be 2.
        EXPECT_FALSE(PlayerPrefs::HasKey("UID"));
        EXPECT_TRUE(PlayerPrefs::Keys().empty());
        // An assertion that stops the test, because element 0 is read next.
        ASSERT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_NE(capture.lines(LogType::Error)[0].find("PlayerPrefs.json"), std::string::npos);

        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.content);  // kept byte for byte

        // New values are saved to a fresh file; the kept copy stays untouched.
        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_EQ(ReadFile(aside[0]), c.content);
    }
}

TEST_F(PrefsTest, SecondDamagedFileDoesNotOverwriteTheFirstKeptCopy) {
    fs::create_directories(file().parent_path());
    for (const char* content : {"first bad", "second bad"}) {
        WriteFile(file(), content);
        PlayerPrefs::Reload();
        LogCapture capture(true);
        // The result does not matter; the call is made for the load it triggers, which sets the
        // bad file aside.
        PlayerPrefs::HasKey("x");
    }
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // A set, because the folder listing may return the two copies in either order.
    std::set<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"first bad", "second bad"}));
}

TEST_F(PrefsTest, WriteInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    PlayerPrefs::SetInt("coins", 10);
    PlayerPrefs::SetString("UID", "old-device");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(file());

    PlayerPrefs::SetInt("coins", 99);
    // One value changed and one deleted, so a partly applied save would show in the comparison
    // with the old bytes.
    PlayerPrefs::DeleteKey("UID");
    // Nothing here switches the fault off again, yet the later Save succeeds, so the fault must
    // not outlast the failed Save and the Reload.
    PlayerPrefs::SetWriteFaultForTesting(PlayerPrefs::WriteFault::BeforeRename);
    {
        LogCapture capture(true);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
    }
    EXPECT_EQ(ReadFile(file()), before);
    EXPECT_TRUE(PlayerPrefs::dirty());  // the failed write is not mistaken for a saved one

    // As after a crash: the next run reads the old values and ignores the stray temporary file.
    PlayerPrefs::Reload();
    {
        LogCapture capture(true);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
        EXPECT_EQ(PlayerPrefs::GetString("UID"), "old-device");
        EXPECT_EQ(capture.Count(LogType::Error), 0u);
    }
    // And a later save still works over the leftover.
    PlayerPrefs::SetInt("coins", 11);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 11);
}

TEST_F(PrefsTest, SaveWithoutChangesDoesNotRewriteTheFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = ReadFile(file());
    WriteFile(file(), before + " ");  // a marker only a rewrite would remove
    PlayerPrefs::SetInt("a", 1);      // same value: no change
    // Having nothing to write counts as success. The added space also goes unnoticed, since the
    // values in memory are not compared with the file.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(file()), before + " ");
}

TEST_F(PrefsTest, UnwritableLocationFailsTheSaveAndKeepsTheValues) {
    // A regular file where the folder should be: no temporary file can be made, even as root.
    fs::create_directories(dir_);
    WriteFile(dir_ / "blocker", "x");
    PlayerPrefs::SetFilePathOverride(dir_ / "blocker" / "PlayerPrefs.json");
    PlayerPrefs::SetInt("a", 3);
    LogCapture capture(true);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    // The value and the dirty flag both survive the failure, so a later Save still has something
    // to write.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_TRUE(PlayerPrefs::dirty());
}

}  // namespace

// Unlike a damaged file, a well-formed one with an unfit number loses just that entry: "good"
// still loads, the error names the key, and the original is kept aside.
TEST_F(PrefsTest, OutOfRangeValuesAreLeftOutAndTheFileIsKept) {
    struct Case {
        const char* what;
        std::string entry;
    };
    // A plain narrowing to 32 bits would turn 4294967297, which is 2^32 + 1, into 1 and hide the
    // loss. FLT_MAX is about 3.4e38, so 1e300 and -1e39 have no finite float.
    const Case cases[] = {
        {"int above 2^32", "{\"int\": 4294967297}"},
        {"int above INT_MAX", "{\"int\": 2147483648}"},
        {"int below INT_MIN", "{\"int\": -2147483649}"},
        {"float beyond float", "{\"float\": 1e300}"},
        {"negative float beyond float", "{\"float\": -1e39}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        PlayerPrefs::Reload();
        fs::create_directories(file().parent_path());
        const std::string content = "{\"good\": {\"int\": 7}, \"bad\": " + c.entry + "}";
        WriteFile(file(), content);

        LogCapture capture(true);
        EXPECT_FALSE(PlayerPrefs::HasKey("bad"));
        EXPECT_EQ(PlayerPrefs::GetInt("good"), 7);
        ASSERT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_NE(capture.lines(LogType::Error)[0].find("\"bad\""), std::string::npos);
        auto aside = SetAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), content);

        // The loaded values no longer include "bad", so the kept copy must come through the next
        // Save untouched.
        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_EQ(ReadFile(aside[0]), content);
    }
    // The edges themselves still load.
    fs::remove_all(dir_);
    PlayerPrefs::Reload();
    fs::create_directories(file().parent_path());
    WriteFile(file(), "{\"max\": {\"int\": 2147483647}, \"min\": {\"int\": -2147483648}}");
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(PrefsTest, KeysThatAreNotUtf8AreRefused) {
    // Both would have been saved as "k\uFFFD" and one value lost.
    LogCapture capture(true);
    // FF and FE do not occur in UTF-8 at all, and C3 opens a two-byte sequence that the string
    // ends too early. The three setters are tried in turn because the check has to hold in all of
    // them.
    PlayerPrefs::SetInt(std::string("k\xff"), 1);
    PlayerPrefs::SetFloat(std::string("k\xfe"), 2.0f);
    PlayerPrefs::SetString(std::string("k\xc3"), "x");
    EXPECT_EQ(capture.Count(LogType::Error), 3u);
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string("k\xff")));
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    // U+00E9 is C3 A9 in UTF-8: the same lead byte as in the refused key above, now with its
    // second byte.
    PlayerPrefs::SetInt("k\u00e9", 3);  // valid UTF-8 is fine
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("k\u00e9"), 3);
}
