/*
 * Exercises the static Log interface: messages go in through its write calls and are read back
 * through LogCapture objects, OnMessage subscribers and a file on disk. Log is reached through
 * static calls, so the fixture calls Reset before and after every test to keep one test's state
 * from reaching the next. The cases cover message types and stacks, subscribers that leave, throw
 * or log while being called, opening and closing the file, concurrent writers and nested captures.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Reset(); }
    void TearDown() override { Log::Reset(); }
};

TEST_F(LogTest, EveryKindReachesCaptureAndSubscribersWithItsType) {
    LogCapture capture(true);
    std::vector<std::pair<std::string, LogType>> heard;
    Log::OnMessage().Add(
        [&](const std::string& m, const std::string&, LogType t) { heard.emplace_back(m, t); });
    struct Case {
        std::function<void()> write;
        const char* message;
        LogType type;
    };
    const Case cases[] = {
        {[] { Log::Info("KIV Game ► info"); }, "KIV Game ► info", LogType::Log},
        {[] { Log::Warning("careful"); }, "careful", LogType::Warning},
        {[] { Log::Error("broken"); }, "broken", LogType::Error},
        {[] { Log::Exception("boom", "  at Frame\n"); }, "boom", LogType::Exception},
    };
    for (const Case& c : cases) c.write();
    auto entries = capture.entries();
    // These sizes are asserted because the loop below indexes all three sequences together; a
    // missing entry would otherwise be read out of bounds.
    ASSERT_EQ(entries.size(), std::size(cases));
    ASSERT_EQ(heard.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(entries[i].message, cases[i].message);
        EXPECT_EQ(entries[i].type, cases[i].type);
        EXPECT_EQ(heard[i].first, cases[i].message);
        EXPECT_EQ(heard[i].second, cases[i].type);
    }
    // Index 3 is the Exception row, the one write that passes a stack.
    EXPECT_EQ(entries[3].stack, "  at Frame\n");
    // An exception was logged too, yet the error count stays 1: the two types are counted apart.
    EXPECT_EQ(Log::Count(LogType::Error), 1u);
}

TEST_F(LogTest, ExceptionsCarryTypeWhatAndAStack) {
    LogCapture capture(true);
    try {
        throw std::out_of_range("index 7");
    } catch (...) {
        // Takes no exception argument, so it has to run inside the catch block, while the
        // exception is still current.
        Log::CurrentException("NextFrameCall");
    }
    auto e = capture.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, LogType::Exception);
    EXPECT_EQ(e[0].message, "NextFrameCall: std::out_of_range: index 7");
    EXPECT_FALSE(e[0].stack.empty());

    capture.Clear();
    try {
        // An int has no what(), and the call below gives no context, so the message is the bare
        // fallback text.
        throw 42;
    } catch (...) {
        Log::CurrentException();
    }
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].message, "unknown exception");
}

TEST_F(LogTest, SubscribersCanLeaveAndAThrowingOneDoesNotStopTheOthers) {
    LogCapture capture(true);
    int first = 0, third = 0;
    // Declared before Add so the lambda can hold a reference to it; the id is assigned when Add
    // returns, before the first message is sent.
    int selfId = 0;
    selfId = Log::OnMessage().Add([&](const std::string&, const std::string&, LogType) {
        ++first;
        Log::OnMessage().Remove(selfId);
    });
    // Sits between the two counting subscribers, so third reaching 2 shows that delivery goes on
    // after the throw.
    Log::OnMessage().Add(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("x"); });
    int thirdId = Log::OnMessage().Add([&](const std::string&, const std::string&, LogType) { ++third; });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 2);
    EXPECT_TRUE(Log::OnMessage().Remove(thirdId));
    EXPECT_FALSE(Log::OnMessage().Remove(thirdId));
    Log::Info("three");
    EXPECT_EQ(third, 2);
}

TEST_F(LogTest, ASubscriberThatLogsDoesNotRecurseForever) {
    LogCapture capture(true);
    Log::OnMessage().Add([](const std::string& m, const std::string&, LogType) { Log::Info("echo " + m); });
    Log::Info("start");
    // "start" and at least one echo must arrive. The upper bound accepts a small number of nested
    // echoes without fixing the exact depth.
    EXPECT_GE(capture.entries().size(), 2u);
    EXPECT_LE(capture.entries().size(), 6u);
}

TEST_F(LogTest, FileSinkAppendsEveryLine) {
    // The process id keeps test runs that overlap on one machine from sharing a file.
    fs::path file = fs::temp_directory_path() / ("kiv_log_" + std::to_string(::getpid()) + ".log");
    fs::remove(file);
    LogCapture quiet(true);
    ASSERT_TRUE(Log::OpenFile(file.string()));
    EXPECT_EQ(Log::filePath(), file.string());
    Log::Info("first line");
    Log::Error("Ошибка");
    // Closing comes before the read so both lines are on disk, and before the next Info so that
    // line can show the sink is detached.
    Log::CloseFile();
    Log::Info("not in file");
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_NE(text.find("[Info] first line"), std::string::npos);
    EXPECT_NE(text.find("[Error] Ошибка"), std::string::npos);
    EXPECT_EQ(text.find("not in file"), std::string::npos);
    fs::remove(file);
    // The directory is missing, so opening fails with a false result and not an exception.
    EXPECT_FALSE(Log::OpenFile("/nonexistent-dir/x/y.log"));
}

TEST_F(LogTest, LoggingFromManyThreadsLosesNothing) {
    LogCapture capture(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) Log::Warning("w");
        });
    for (auto& t : threads) t.join();
    // 4 threads times 250 warnings; the joins above make sure all writes are finished before
    // counting.
    EXPECT_EQ(capture.Count(LogType::Warning), 1000u);
}

TEST_F(LogTest, NestedCapturesBothSeeMessages) {
    LogCapture outer(true);
    {
        LogCapture inner(true);
        Log::Info("inner");
        EXPECT_TRUE(inner.Contains("inner", LogType::Log));
    }
    Log::Info("after");
    // The outer capture holds "inner", sent while both were alive, and "after", sent once the
    // inner one was gone.
    EXPECT_EQ(outer.entries().size(), 2u);
    EXPECT_EQ(outer.CountContaining("after", LogType::Log), 1u);
}

}  // namespace
