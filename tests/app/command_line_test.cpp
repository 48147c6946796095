// The game executable's exit codes for values that only fail once looked at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    // Stays at -1 unless the run ends by a normal exit, so a run killed by a signal matches none
    // of the expected codes.
    int code = -1;
    std::string err;
};

// Runs the executable through the shell and waits for it, so its error file is complete before it
// is read. The arguments go into the command line as they are; a caller has to quote its own
// paths.
GameRun Game(const std::string& args) {
    // The process id keeps test processes that run side by side from writing to the same file.
    // Runs within one process share the name, which works because they follow one another and each
    // removes the file.
    const fs::path errFile = fs::temp_directory_path() / ("kiv_cli_err_" + std::to_string(::getpid()));
    const std::string cmd = std::string("'") + KIV_GAME_EXE + "' --headless " + args + " 2>'" + errFile.string() + "' >/dev/null";
    int status = std::system(cmd.c_str());
    GameRun r;
    // The value from std::system is a wait status and not the exit code itself, so it has to be
    // unpacked first.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.err.append(buf, n);
        std::fclose(f);
    }
    fs::remove(errFile);
    return r;
}

// Lines other than information: a debug build also prints its channels' info lines.
int ErrorLines(const std::string& err) {
    int n = 0;
    std::size_t from = 0;
    // Counts by line ends, so text after the last newline is not counted. "[Info] a\nbad\n" gives
    // 1: the first line is skipped, the second counted.
    for (std::size_t at; (at = err.find('\n', from)) != std::string::npos; from = at + 1)
        if (err.compare(from, 6, "[Info]") != 0) ++n;
    return n;
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep the folders of parallel and successive tests
        // apart.
        dir = fs::temp_directory_path() / ("kiv_cli_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The trailing space lets a case append its own options directly.
        data = "--data-dir '" + (dir / "d").string() + "' ";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string data;
};

TEST_F(CommandLine, ValuesThatCannotWorkExitNonZeroWithOneLine) {
    fs::create_directories(dir / "file-not-folder");
    // An empty regular file: a data folder cannot be created at its path.
    std::FILE* f = std::fopen((dir / "plain").c_str(), "w");
    std::fclose(f);
    struct Case {
        const char* what;
        std::string args;
        int code;
        const char* mention;
    };
    const std::vector<Case> cases = {
        {"assets pointing nowhere", data + "--frames 1 --assets '" + (dir / "nowhere").string() + "'", 2, "--assets"},
        {"data folder inside a file", "--frames 1 --data-dir '" + (dir / "plain").string() + "'", 1, "--data-dir"},
        {"unknown scene", data + "--frames 1 --scene NoSuchScene", 2, "NoSuchScene"},
        {"screenshot into a missing folder",
         data + "--frames 2 --screenshot '" + (dir / "no" / "x.png").string() + "'", 1, "--screenshot"},
        {"screenshot frame after the last frame",
         data + "--frames 5 --screenshot '" + (dir / "x.png").string() + "' --frame 9", 2, "--frame 9"},
        {"screenshot frame never reached in the time",
         data + "--seconds 0.05 --screenshot '" + (dir / "x.png").string() + "' --frame 90", 1, "frame 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun r = Game(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        // The count of one line is asked only of the runs that end with 1; those that end with 2
        // need just the mention.
        if (c.code == 1) {
            EXPECT_EQ(ErrorLines(r.err), 1) << r.err;
        }
    }
    // The two late-frame cases name this picture, and neither may leave it behind.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(CommandLine, AScreenshotRunThatWorksExitsZero) {
    // Frame 2 lies within the 3 frames run, so the picture is taken before the run ends.
    GameRun r = Game(data + "--frames 3 --screenshot '" + (dir / "y.png").string() + "' --frame 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "y.png"));
}

}  // namespace
