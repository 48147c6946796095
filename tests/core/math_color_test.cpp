// Periodic wrap, clamp, fractional part, hex colours and bytes in the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EColor.h"
#include "core/EData.h"
#include "core/EMath.h"
#include "engine/platform/Application.h"
#include "engine/testing/TestWorld.h"

using Extensions::EColor;
using Extensions::EData;
using Extensions::EMath;

namespace {

// The range is half open: max itself wraps to min, so 4 in [2, 4) gives 2. Example above the
// range: 7 lies 5 past min, 5 modulo the period 2 is 1, and 2 + 1 = 3. Below it, 1.5 is 0.5 short
// of min and comes back 0.5 short of max, at 3.5.
TEST(EMath, Cycled) {
    struct Case {
        float value, min, max, expected;
    };
    const std::vector<Case> cases = {
        {1.25f, 0.f, 1.f, 0.25f},   {-0.25f, 0.f, 1.f, 0.75f}, {1.f, 0.f, 1.f, 0.f},
        {0.f, 0.f, 1.f, 0.f},       {0.5f, 0.f, 1.f, 0.5f},    {7.f, 2.f, 4.f, 3.f},
        {4.f, 2.f, 4.f, 2.f},       {1.5f, 2.f, 4.f, 3.5f},    {-3.f, 2.f, 4.f, 3.f},
        {12.5f, 10.f, 20.f, 12.5f}, {25.f, 10.f, 20.f, 15.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EMath::Cycled(c.value, c.min, c.max), c.expected, 1e-5f)
            << c.value << " in [" << c.min << ", " << c.max << ")";
}

// Mend: an empty range has no period (the wrap divides by zero): min.
TEST(EMath, CycledWithMinEqualToMaxGivesMin) {
    // The comparison is exact because min itself must come back, with no arithmetic in between; a
    // NaN would fail it too.
    for (float v : {-3.f, 0.f, 2.f, 2.5f, 100.f}) EXPECT_EQ(EMath::Cycled(v, 2.f, 2.f), 2.f) << v;
}

// With crossed bounds the upper one wins, as if the value were first raised to min and then cut to
// max: 0 with min 4 and max 3 goes to 4 and then to 3. Swapping these two steps would give 4.
TEST(EMath, NormalizeAndCutInt) {
    struct Clamp {
        float value, min, max, expected;
    };
    const std::vector<Clamp> clamps = {{5.f, 0.f, 3.f, 3.f},
                                       {5.f, 4.f, 3.f, 3.f},
                                       {-1.f, 0.f, 3.f, 0.f},
                                       {2.f, 0.f, 3.f, 2.f},
                                       {0.f, 4.f, 3.f, 3.f}};
    for (const auto& c : clamps) EXPECT_EQ(EMath::Normalize(c.value, c.min, c.max), c.expected);
    EXPECT_EQ(EMath::Normalize(5, 4, 3), 3);
    EXPECT_EQ(EMath::Normalize(-2, 0, 3), 0);

    struct Cut {
        float value, expected;
    };
    // The fraction keeps its sign, since the whole part is cut toward zero: -1.75 loses -1 and
    // leaves -0.75, where rounding down would leave 0.25.
    const std::vector<Cut> cuts = {{-1.75f, -0.75f}, {1.75f, 0.75f}, {2.f, 0.f}, {-0.5f, -0.5f}, {0.f, 0.f}};
    for (const auto& c : cuts) EXPECT_FLOAT_EQ(EMath::CutInt(c.value), c.expected) << c.value;
}

// A leading "0x" and then a "#" are dropped, and both may be present. The first six digits give
// red, green and blue: 8E is 8 * 16 + 14 = 142. Alpha is read only when exactly eight digits
// remain, so a final 80 gives 128; with any other accepted length it is 255.
TEST(EColor, HexToColorForms) {
    struct Case {
        const char* text;
        int r, g, b, a;
    };
    const std::vector<Case> cases = {
        {"#8E5A30FF", 142, 90, 48, 255},   {"8E5A30FF", 142, 90, 48, 255}, {"0x8E5A30", 142, 90, 48, 255},
        {"8E5A30", 142, 90, 48, 255},      {"8e5a30", 142, 90, 48, 255},   {"8E5A3080", 142, 90, 48, 128},
        {"#8E5A308", 142, 90, 48, 255},    // seven digits: alpha ignored
        {"8E5A3080FF", 142, 90, 48, 255},  // more than eight: alpha ignored
        {"0x#8E5A3080", 142, 90, 48, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Color color = EColor::HexToColor(c.text);
        EXPECT_FLOAT_EQ(color.r, c.r / 255.f);
        EXPECT_FLOAT_EQ(color.g, c.g / 255.f);
        EXPECT_FLOAT_EQ(color.b, c.b / 255.f);
        EXPECT_FLOAT_EQ(color.a, c.a / 255.f);
        engine::Color same = EColor::ToColor(c.text);
        EXPECT_EQ(same.r, color.r);
    }
}

// Refused are fewer than six digits after the prefix and a character that is no hex digit. The
// prefix is matched in lower case, so in "0X8E5A30" the X counts as a bad digit.
TEST(EColor, HexToColorRefusals) {
    for (const char* text : {"0X8E5A30", "8E5A3", "#12345", "", "8G5A30", "zz0000"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(EColor::HexToColor(text), std::invalid_argument);
    }
}

// Each channel takes two upper-case digits with a leading zero where needed, so 0 gives "00" and
// 16 gives "10". Alpha is dropped: a colour with alpha 0 gives the same text as an opaque one, and
// reading that text back yields alpha 255.
TEST(EColor, ColorToHex) {
    struct Case {
        engine::Color32 color;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {engine::Color32(255, 0, 16, 7), "FF0010"},
        {engine::Color32(0, 0, 0, 255), "000000"},
        {engine::Color32(142, 90, 48, 0), "8E5A30"},
        {engine::Color32(171, 205, 239, 255), "ABCDEF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EColor::ColorToHex(c.color), c.expected);
        EXPECT_EQ(EColor::ToHex(c.color), c.expected);
    }
}

TEST(EData, SavesAndLoadsUnderThePersistentDataFolder) {
    engine::TestWorld world;
    const std::filesystem::path root = engine::Application::persistentDataPath();
    // Zeros, a line feed and values above 0x7F would expose text mode, a stop at the first zero or
    // a mix-up of signed characters.
    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, '\n', 0x80, 0};
    // Save does not create folders, as the last check shows, so the target folder has to exist
    // first.
    std::filesystem::create_directories(root / "Icons");

    EData::Save("Icons/app.png", bytes);
    // The file is read here without Load, so an error that Save and Load share cannot cancel
    // itself out.
    std::ifstream written(root / "Icons" / "app.png", std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(written), {}), bytes)
        << "the bytes as they are, in the data folder";
    EXPECT_EQ(EData::Load("Icons/app.png"), bytes);

    EData::Save("Icons/app.png", {7});  // replaced, not appended
    EXPECT_EQ(EData::Load("Icons/app.png"), (std::vector<std::uint8_t>{7}));
    // An empty file and a missing one are told apart: the first loads as no bytes, the second
    // throws.
    EData::Save("empty.bin", {});
    EXPECT_TRUE(EData::Load("empty.bin").empty());

    EXPECT_THROW(EData::Load("missing.bin"), std::runtime_error);
    EXPECT_THROW(EData::Save("no/such/folder/x.bin", bytes), std::runtime_error);
}

}  // namespace
