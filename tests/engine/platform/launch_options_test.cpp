/*
 * Feeds argument lists to the command line parser and checks either the parsed options or the
 * error text. Parse takes the arguments without the program name and returns a result that holds
 * both, with ok() telling which one counts. Valid and bad inputs are kept in two tables, so a new
 * option usually means a row in each and an entry in the usage test.
 */
#include <gtest/gtest.h>

#include "engine/platform/LaunchOptions.h"

using namespace engine;

namespace {

TEST(LaunchOptionsTest, ValidCommandLines) {
    // Each row brings its own check, so it looks only at the fields its arguments concern.
    struct Case {
        std::vector<std::string> args;
        std::function<void(const LaunchOptions&)> check;
    };
    // Values may follow as the next argument or after an equals sign, and both forms have to work.
    // When an option is repeated the last one wins, so frames 5 and then 7 gives 7.
    const Case cases[] = {
        {{},
         [](const LaunchOptions& o) {
             EXPECT_FALSE(o.headless);
             // Tests that no value is present, which differs from a given value of 0; "--frames=0"
             // is valid and must be kept apart from no limit at all.
             EXPECT_FALSE(o.frames);
             EXPECT_FALSE(o.seconds);
             EXPECT_EQ(o.platform, "");
         }},
        {{"--headless", "--frames", "120"},
         [](const LaunchOptions& o) {
             EXPECT_TRUE(o.headless);
             // The fallback is a value the row doesn't expect, so a missing option fails the
             // comparison and doesn't throw.
             EXPECT_EQ(o.frames.value_or(-1), 120);
         }},
        {{"--frames=0"}, [](const LaunchOptions& o) { EXPECT_EQ(o.frames.value_or(-1), 0); }},
        {{"--seconds", "2.5"}, [](const LaunchOptions& o) { EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5); }},
        {{"--platform", "iphone"}, [](const LaunchOptions& o) { EXPECT_EQ(o.platform, "iphone"); }},
        {{"--platform=editor"}, [](const LaunchOptions& o) { EXPECT_EQ(o.platform, "editor"); }},
        {{"--data-dir", "/tmp/x y", "--log", "run.log", "--assets", "a"},
         [](const LaunchOptions& o) {
             // The arguments are already split, so the space belongs to the path and must not end
             // it.
             EXPECT_EQ(o.dataDir, "/tmp/x y");
             EXPECT_EQ(o.logFile, "run.log");
             EXPECT_EQ(o.assetsDir, "a");
         }},
        {{"--width", "800", "--height", "600", "--fullscreen"},
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.width.value_or(0), 800);
             EXPECT_EQ(o.height.value_or(0), 600);
             EXPECT_TRUE(o.fullscreen);
         }},
        {{"--screenshot", "out.png", "--frame", "30"},
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.screenshotFile, "out.png");
             EXPECT_EQ(o.screenshotFrame.value_or(0), 30);
         }},
        {{"--help"}, [](const LaunchOptions& o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](const LaunchOptions& o) { EXPECT_TRUE(o.help); }},
        {{"--frames", "5", "--frames", "7"},
         [](const LaunchOptions& o) { EXPECT_EQ(o.frames.value_or(0), 7); }},
    };
    for (const Case& c : cases) {
        auto r = LaunchOptions::Parse(c.args);
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        // Stops before the check runs, since the options of a failed parse say nothing.
        ASSERT_TRUE(r.ok()) << joined << ": " << r.error;
        c.check(r.options);
    }
}

TEST(LaunchOptionsTest, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    };
    // A missing value and an empty one differ: "--log" alone needs a value, while "--data-dir="
    // has one that is not accepted. "-3" is read as the value of --frames and not as an option.
    // Numbers must be used up to the end, so "12x" fails, and a number too large for the type is
    // refused, not wrapped. Some rows are fine option by option and fail only in combination.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"frames"}, "unknown option \"frames\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number"},
        {{"--frames", "-3"}, "--frames expects a whole number"},
        {{"--frames", "12x"}, "--frames expects a whole number"},
        {{"--frames", "99999999999999999999999"}, "--frames expects a whole number"},
        {{"--seconds", "-1"}, "--seconds expects a number"},
        {{"--seconds", "nan"}, "--seconds expects a number"},
        {{"--seconds="}, "--seconds expects a number"},
        {{"--platform", "windows"}, "--platform expects android, iphone, editor or desktop"},
        {{"--width", "0"}, "--width expects a whole number of at least 1"},
        {{"--log"}, "--log needs a value"},
        {{"--data-dir="}, "--data-dir expects a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames", "1", "--seconds", "1"}, "exclude each other"},
        {{"--frame", "3"}, "--frame needs --screenshot"},
    };
    for (const Case& c : cases) {
        auto r = LaunchOptions::Parse(c.args);
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        ASSERT_FALSE(r.ok()) << joined;
        // Only a part of the message is compared, so the wording around it may change as long as
        // the option is still named.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << joined << " -> " << r.error;
    }
    EXPECT_EQ(LaunchOptions::Result::kUsageExitCode, 2);
}

TEST(LaunchOptionsTest, UsageListsEveryOption) {
    std::string usage = LaunchOptions::Usage();
    // "--frame " carries a space at its end, because without it the text would be found inside
    // "--frames" and a missing entry would pass.
    for (const char* opt :
         {"--headless", "--frames", "--seconds", "--platform", "--data-dir", "--log", "--assets", "--width",
          "--height", "--fullscreen", "--screenshot", "--frame ", "--help"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
