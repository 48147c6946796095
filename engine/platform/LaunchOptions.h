#pragma once
// The command line of the game executable.
//
//   --headless           no window and no sound device
//   --frames N           run N frames, then quit
//   --seconds S          run S seconds of unscaled time, then quit
//   --platform P         android (default) | iphone | editor | desktop
//   --data-dir D         persistent data in D/data, cache in D/cache
//   --log FILE           also write the log to FILE
//   --assets DIR         asset root
//   --width W --height H screen size in pixels
//   --fullscreen         window fills the screen
//   --screenshot FILE    write a PNG of frame --frame N (default 1)
//   --frame N
//   --scene NAME         start in this scene of the build instead of the start scene
//   --help               print usage and exit 0
// Each option also takes the --opt=value form. Unknown or malformed options are
// an error (exit code 2).

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string platform;  // as given; empty means the default (android)
    std::string dataDir;
    std::string logFile;
    std::string assetsDir;
    std::optional<int> width;
    std::optional<int> height;
    bool fullscreen = false;
    std::string screenshotFile;
    std::optional<long long> screenshotFrame;
    std::string scene;  // empty: the start scene
    bool help = false;

    struct Result;
    // Parses argv[1..]; never exits or prints.
    static Result Parse(int argc, const char* const* argv);
    static Result Parse(const std::vector<std::string>& args);
    static std::string Usage(const std::string& program = "kiv_game");
};

struct LaunchOptions::Result {
    LaunchOptions options;
    std::string error;  // empty when the command line was valid
    bool ok() const { return error.empty(); }
    static constexpr int kUsageExitCode = 2;
};

}  // namespace engine
