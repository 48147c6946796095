// Kills during saves: the game is started on one data folder, made to save its
// player record and preferences as often as it can, and killed at a random
// moment; the next start must find the last record that was written or the one
// being written, whole, never a broken or missing one. The suite runs a few
// kills; KIV_KILL_RUNS=1000 runs a long series.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"
#include "gameplay/DataController.h"
#include "gameplay/PlayerData.h"
#include "gameplay/VideoInfo.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kDirEnv = "KIV_KILL_CHILD_DIR";
constexpr const char* kFdEnv = "KIV_KILL_FD";
constexpr const char* kPrefKey = "KillRunCounter";

engine::WorldOptions On(const fs::path& dir) {
    engine::WorldOptions o = engine::TestWorld::WithDefaultAssets({});
    o.dataDir = dir;
    return o;
}

KIV::VideoInfo& Counter() {
    return *KIV::DataController::Instance()->currentPlayerData()->GetInfoByType(KIV::VideoType::Cake);
}

// The saving game: each round writes "A n" before and "D n" after saving both files.
TEST(KillDuringSave, Child) {
    const char* dir = std::getenv(kDirEnv);
    const char* fd = std::getenv(kFdEnv);
    if (!dir || !fd) GTEST_SKIP() << "run by RecordAndPreferencesSurviveKillsAtRandomMoments";
    const int out = std::atoi(fd);
    engine::TestWorld world(On(dir));
    ASSERT_TRUE(world.LoadScene("InitScene"));
    auto say = [out](char what, long n) {
        std::string line = std::string(1, what) + " " + std::to_string(n) + "\n";
        (void)!::write(out, line.data(), line.size());
    };
    for (long n = static_cast<long>(Counter().likes()) + 1;; ++n) {
        Counter().likes(static_cast<std::uint32_t>(n));
        engine::PlayerPrefs::SetInt(kPrefKey, static_cast<int>(n));
        say('A', n);
        KIV::DataController::Instance()->Save();
        engine::PlayerPrefs::Save();
        say('D', n);
        if (n % 8 == 0) world.Step();
    }
}

struct Round {
    long lastDone = -1, lastAttempt = -1;
};

// Starts the child, lets it save for a random while, kills it and reads what it said.
Round KillOnce(const fs::path& dir, std::mt19937& rng) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDirEnv) + "=" + dir.string());
    env.push_back(std::string(kFdEnv) + "=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=KillDuringSave.Child";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

    std::string said;
    auto readSome = [&] {
        char buf[4096];
        for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(got));
    };
    // Wait for the first save to begin (the start itself takes a while), then a random moment.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find('A') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
        readSome();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    readSome();
    ::close(fds[0]);

    Round r;
    std::istringstream lines(said);
    char what;
    long n;
    while (lines >> what >> n) (what == 'D' ? r.lastDone : r.lastAttempt) = n;
    return r;
}

TEST(KillDuringSave, RecordAndPreferencesSurviveKillsAtRandomMoments) {
    const char* runsEnv = std::getenv("KIV_KILL_RUNS");
    const int runs = runsEnv ? std::atoi(runsEnv) : 12;
    const fs::path dir = fs::temp_directory_path() / ("kiv-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::mt19937 rng(4242);
    long before = 0, beforePref = -1;  // what the last check found in each file
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run));
        Round r = KillOnce(dir, rng);
        ASSERT_GE(r.lastAttempt, 0) << "the child never began a save";

        engine::TestWorld world(On(dir));
        ASSERT_TRUE(world.LoadScene("InitScene"));
        const long found = static_cast<long>(Counter().likes());
        const long pref = engine::PlayerPrefs::GetInt(kPrefKey, -1);
        // The last finished save, or the one under way when the kill came.
        EXPECT_GE(found, std::max(r.lastDone, before)) << "a finished save was lost";
        EXPECT_LE(found, r.lastAttempt);
        EXPECT_GE(pref, std::max(r.lastDone, beforePref));
        EXPECT_LE(pref, r.lastAttempt);
        for (const auto& e : world.errors())
            EXPECT_EQ(e.find("save"), std::string::npos) << "a start after a kill complained: " << e;
        EXPECT_FALSE(fs::exists(dir / "PlayerPrefs.json.damaged"));
        before = found;
        beforePref = pref;
        if (::testing::Test::HasFailure()) break;
    }
    std::cout << runs << " kills, the counter reached " << before << "\n";
    fs::remove_all(dir);
}

}  // namespace
