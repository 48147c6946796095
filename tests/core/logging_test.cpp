/*
 * Pins down how log channels are switched on, what the written lines look like byte for byte, and
 * how a caught exception is wrapped into one message and one stack text. The channel tests put
 * their inputs into static state (overrides, settings switches, the build flag), then either ask
 * KIVDebugExtensions for the answer or log something and read it back through a LogCapture. Their
 * fixture resets that state first, so the tests can run in any order. The exception tests need no
 * fixture, because they build a wrapper and read its text directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/CatchedException.h"
#include "core/KIVDebugExtensions.h"
#include "core/KIVSettings.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"

using KIV::KIVDebug;
using KIV::KIVDebugExtensions;

namespace {

class LoggingTest : public ::testing::Test {
  protected:
    // Overrides, settings and the build flag outlive a test. Resetting all three gives a known
    // base, a non-development build with no override, so a test only has to set what it wants to
    // change.
    void SetUp() override {
        KIVDebugExtensions::ResetOverrides();
        KIV::KIVSettings::Reset();
        engine::Application::SetDevelopmentBuild(false);
    }
    // Overrides are cleared on the way out too, so a channel forced on here does not stay on for
    // tests that do not use this fixture.
    void TearDown() override { KIVDebugExtensions::ResetOverrides(); }
};

// One row of the truth table: the inputs of the enable rule and its answer. An override_ of 0
// means there is none and the default rule decides.
struct EnableCase {
    KIVDebug channel;
    std::uint8_t override_;
    bool settingsSwitch;  // audio_controller_debug / scene_loader_debug
    bool developmentBuild;
    bool expected;
};

// Example: {Localization, 2, false, true, false} would be on by the default rule, as the build is
// a development one, but override 2 turns it off. With override 1 and a normal build the same
// channel is on.
TEST_F(LoggingTest, ChannelEnableRuleCoversEveryChannelOverrideSwitchAndBuild) {
    const std::vector<EnableCase> cases = {
        // Default rule: debug-build channels.
        {KIVDebug::Game, 0, false, false, false},
        {KIVDebug::Game, 0, false, true, true},
        {KIVDebug::ADS, 0, true, false, false},
        {KIVDebug::ADS, 0, false, true, true},
        {KIVDebug::AssetBundles, 0, false, true, true},
        {KIVDebug::Localization, 0, false, false, false},
        {KIVDebug::Localization, 0, false, true, true},
        // Settings switches, independent of the build.
        {KIVDebug::Audio, 0, false, true, false},
        {KIVDebug::Audio, 0, true, false, true},
        {KIVDebug::SceneLoader, 0, false, true, false},
        {KIVDebug::SceneLoader, 0, true, false, true},
        // Analytics is off in the running game whatever the build.
        {KIVDebug::Analytics, 0, true, true, false},
        // Overrides win: 1 on, any other value off.
        {KIVDebug::Analytics, 1, false, false, true},
        {KIVDebug::Localization, 1, false, false, true},
        {KIVDebug::Localization, 2, false, true, false},
        {KIVDebug::Localization, 7, false, true, false},
        {KIVDebug::SceneLoader, 2, true, true, false},
        {KIVDebug::Audio, 1, false, false, true},
        {KIVDebug::Game, 3, false, true, false},
    };
    // A row sets the override of a single channel, so the one left by the row before must be
    // cleared first. The switches and the build flag are written anew for each row.
    for (const auto& c : cases) {
        KIVDebugExtensions::ResetOverrides();
        KIVDebugExtensions::SetOverride(c.channel, c.override_);
        auto& s = KIV::KIVSettings::container();
        s.audio_controller_debug = c.settingsSwitch;
        s.scene_loader_debug = c.settingsSwitch;
        engine::Application::SetDevelopmentBuild(c.developmentBuild);
        // The override is an 8-bit integer, which a stream would print as a character; the int
        // cast makes the failure text show its number.
        EXPECT_EQ(KIVDebugExtensions::IsEnabled(c.channel), c.expected)
            << "channel " << KIVDebugExtensions::ChannelName(c.channel) << " override " << int(c.override_)
            << " switch " << c.settingsSwitch << " dev " << c.developmentBuild;
    }
}

// SetEnabled(false) stores 2 and not 0, because 0 would hand the channel back to the default rule,
// which may well turn it on. The loop catches a write that lands on another channel's value.
TEST_F(LoggingTest, OverrideOfTheLastChannelIsKeptAndDoesNotSpillIntoOthers) {
    KIVDebugExtensions::SetEnabled(KIVDebug::Localization, true);
    EXPECT_EQ(KIVDebugExtensions::GetOverride(KIVDebug::Localization), 1);
    for (KIVDebug ch : KIVDebugExtensions::kChannels) {
        if (ch == KIVDebug::Localization) continue;
        EXPECT_EQ(KIVDebugExtensions::GetOverride(ch), 0);
    }
    KIVDebugExtensions::SetEnabled(KIVDebug::Localization, false);
    EXPECT_EQ(KIVDebugExtensions::GetOverride(KIVDebug::Localization), 2);
}

// SetAllOverrides(false) is not the mass form of SetEnabled(false): it writes 0, "no override",
// where the single call writes 2, "forced off". ADS shows the difference: it goes from 2 to 1 to 0
// and ends up enabled by the development build.
TEST_F(LoggingTest, HiddenMenuToggleSetsEveryChannelOnThenBackToDefault) {
    engine::Application::SetDevelopmentBuild(true);
    KIVDebugExtensions::SetEnabled(KIVDebug::ADS, false);
    KIVDebugExtensions::SetAllOverrides(true);
    for (KIVDebug ch : KIVDebugExtensions::kChannels) {
        EXPECT_EQ(KIVDebugExtensions::GetOverride(ch), 1) << KIVDebugExtensions::ChannelName(ch);
        EXPECT_TRUE(KIVDebugExtensions::IsEnabled(ch));
    }
    KIVDebugExtensions::SetAllOverrides(false);
    for (KIVDebug ch : KIVDebugExtensions::kChannels) EXPECT_EQ(KIVDebugExtensions::GetOverride(ch), 0);
    // The earlier "ADS off" is gone: the default rule (development build) applies again.
    EXPECT_TRUE(KIVDebugExtensions::IsEnabled(KIVDebug::ADS));
}

// The escapes are the three UTF-8 bytes of one character, spelled out so the comparison does not
// depend on the encoding of the source. The blank after them belongs to the tag, and it also ends
// the last hex escape, which would otherwise swallow a following hex digit.
TEST_F(LoggingTest, TagsAndLinesAreByteExact) {
    EXPECT_EQ(KIVDebugExtensions::GetTag(KIVDebug::SceneLoader), "KIV SceneLoader \xE2\x96\xBA ");
    EXPECT_EQ(KIVDebugExtensions::GetTag(KIVDebug::Localization), "KIV Localization \xE2\x96\xBA ");

    // The virtual destructor makes the type polymorphic, so the real type can be found through a
    // base pointer: asBase is a Widget pointer, yet its line must say FancyWidget.
    struct Widget {
        virtual ~Widget() = default;
    };
    struct FancyWidget : Widget {};
    FancyWidget fancy;
    const Widget* asBase = &fancy;
    engine::LogCapture capture(true);
    KIVDebugExtensions::SetEnabled(KIVDebug::ADS, true);
    KIV::Log(KIVDebug::ADS, "hello");
    KIV::Log(KIVDebug::ADS, Widget{}, ": ready");
    KIV::Log(KIVDebug::ADS, "");
    KIV::Log(KIVDebug::ADS, asBase, " via pointer");
    auto info = capture.lines(engine::LogType::Log);
    // This has to be an ASSERT, since the lines below index the vector. The count of four also
    // proves that an empty message still writes a line, made of the tag alone.
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[0], "KIV ADS \xE2\x96\xBA hello");
    EXPECT_EQ(info[1], "KIV ADS \xE2\x96\xBA Widget: ready");
    EXPECT_EQ(info[2], "KIV ADS \xE2\x96\xBA ");
    EXPECT_EQ(info[3], "KIV ADS \xE2\x96\xBA FancyWidget via pointer");
}

// A disabled channel silences plain Log calls only. The ASSERT keeps the precondition honest: the
// zero count of Log lines says something only while the channel is off.
TEST_F(LoggingTest, WarningsAndErrorsAreWrittenOnADisabledChannel) {
    engine::LogCapture capture(true);
    ASSERT_FALSE(KIVDebugExtensions::IsEnabled(KIVDebug::SceneLoader));
    KIV::Log(KIVDebug::SceneLoader, "quiet");
    KIV::Warning(KIVDebug::SceneLoader, "w");
    KIV::Error(KIVDebug::SceneLoader, "e");
    KIV::Exception(KIVDebug::SceneLoader, "x", std::runtime_error("boom"));
    EXPECT_EQ(capture.Count(engine::LogType::Log), 0u);
    EXPECT_EQ(capture.lines(engine::LogType::Warning),
              std::vector<std::string>{"KIV SceneLoader \xE2\x96\xBA w"});
    EXPECT_EQ(capture.lines(engine::LogType::Error),
              std::vector<std::string>{"KIV SceneLoader \xE2\x96\xBA e"});
    // The exception line is built from the tag, the caller's text, the short type name and the
    // inner message, the last two joined by " - ".
    EXPECT_EQ(capture.lines(engine::LogType::Exception),
              std::vector<std::string>{"KIV SceneLoader \xE2\x96\xBA x runtime_error - boom"});
}

// Type names lose their namespace, so std::out_of_range reads out_of_range. A thrown int has
// neither a what() text nor an exception type to report, so the fixed words "Exception - unknown
// exception" take their place.
TEST(CatchedExceptionTest, MessageNamesPrefixShortTypeAndInnerMessage) {
    struct Case {
        std::exception_ptr e;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {std::make_exception_ptr(std::runtime_error("boom")), "NextFrameCall runtime_error - boom"},
        {std::make_exception_ptr(std::out_of_range("idx")), "NextFrameCall out_of_range - idx"},
        {std::make_exception_ptr(KIV::KIVException("kiv")), "NextFrameCall KIVException - kiv"},
        {std::make_exception_ptr(42), "NextFrameCall Exception - unknown exception"},
    };
    for (const auto& c : cases) EXPECT_EQ(KIV::CatchedException("NextFrameCall", c.e).Message(), c.expected);
}

// The fragment is cut out wherever it occurs, here at the end of both frames, while the line break
// between the frames stays. A line break and "^^^" are then added to mark where the inner trace
// ends.
TEST(CatchedExceptionTest, StackTraceIsTrimmedAndEndsWithCarets) {
    const std::string fragment = " (at <00000000000000000000000000000000>:0)";
    KIV::KIVException inner("bad", "  at A.B ()" + fragment + "\n  at C.D ()" + fragment);
    KIV::CatchedException wrapped("pre", std::make_exception_ptr(inner));
    EXPECT_EQ(wrapped.StackTrace(), "  at A.B ()\n  at C.D ()\n^^^");
    EXPECT_EQ(wrapped.StackTrace().find(fragment), std::string::npos);

    // A standard exception carries no stack text, so only the closing mark is left, with its
    // leading line break.
    KIV::CatchedException plain("pre", std::runtime_error("x"));
    EXPECT_EQ(plain.StackTrace(), "\n^^^");

    engine::LogCapture capture(true);
    // The static Log must give one entry, with the message and the trimmed trace in separate
    // fields and not joined into one text.
    KIV::CatchedException::Log("pre", inner);
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, engine::LogType::Exception);
    EXPECT_EQ(entries[0].message, "pre KIVException - bad");
    EXPECT_EQ(entries[0].stack, "  at A.B ()\n  at C.D ()\n^^^");
}

// The source is set through the wrapper but read back by rethrowing the inner exception, which
// shows that SetSource writes through to the inner one and keeps no value just for the wrapper.
TEST(CatchedExceptionTest, SourceIsThatOfTheInnerException) {
    auto ptr = std::make_exception_ptr(KIV::KIVException("m"));
    KIV::CatchedException wrapped("p", ptr);
    wrapped.SetSource("Game.Core");
    EXPECT_EQ(wrapped.Source(), "Game.Core");
    try {
        std::rethrow_exception(ptr);
    } catch (const KIV::KIVException& e) {
        EXPECT_EQ(e.Source(), "Game.Core");
    }
}

}  // namespace
