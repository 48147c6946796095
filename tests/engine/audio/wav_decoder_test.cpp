/*
 * Checks WAV decoding and encoding in memory first, then clip loading from real files. The fixture
 * header builds byte buffers from float samples, and the decoder must give back the same format,
 * length and samples, or null with a reason when the header is damaged. The ClipResources tests
 * write such buffers into a temporary asset root and read them through Resources, counting the
 * errors that the test world records. The last test ties the two directions together: the encoder
 * must refuse channel counts that the decoder would refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavDecoder.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/audio/wav_fixture.h"

using engine::AudioClip;
using engine::WavDecoder;

namespace {

// The braces in the table fill Spec in field order: bits, channels, rate, then the flags for
// float, extensible header and extra chunk. The tolerance is the largest error allowed for a
// single sample.
struct FormatCase {
    const char* label;
    wavfix::Spec spec;
    int frames;
    float tolerance;  // quantisation of the format
};

TEST(WavDecoder, DecodesEveryFormatWithItsLengthAndSamples) {
    // Tolerances follow the step size of the format. An 8-bit step is 1/128, about 0.0078, so
    // rounding costs up to 0.0039 and 0.01 leaves room; a 16-bit step is about 0.00003 against
    // 0.0001.
    const std::vector<FormatCase> cases = {
        {"8-bit mono", {8, 1, 8000}, 4000, 0.01f},
        {"8-bit stereo", {8, 2, 11025}, 1103, 0.01f},
        {"16-bit mono", {16, 1, 22050}, 11025, 1e-4f},
        {"16-bit stereo", {16, 2, 44100}, 4410, 1e-4f},
        {"24-bit mono", {24, 1, 48000}, 480, 1e-6f},
        {"32-bit stereo", {32, 2, 48000}, 480, 1e-6f},
        {"float stereo", {32, 2, 32000, true}, 320, 1e-7f},
        {"extensible 16-bit", {16, 2, 16000, false, true}, 1600, 1e-4f},
        {"odd chunk before data", {16, 1, 8000, false, false, true}, 800, 1e-4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Amplitude 0.9 stays below full scale, so the 8-bit writer never clamps: 0.9 * 128 + 128
        // is about 243. Sine shifts the second channel by one radian, so swapped channels would
        // break the tolerance.
        auto samples = wavfix::Sine(c.frames, c.spec.channels, c.spec.rate, 440.0, 0.9f);
        auto clip = WavDecoder::Decode(wavfix::Make(c.spec, samples), "tone");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->channels(), c.spec.channels);
        EXPECT_EQ(clip->frequency(), c.spec.rate);
        EXPECT_EQ(clip->samples(), c.frames);
        // Length counts frames and not single values: 4410 stereo frames at 44100 Hz last 0.1 s,
        // though the buffer holds 8820 floats.
        EXPECT_NEAR(clip->length(), double(c.frames) / c.spec.rate, 1e-6);
        // Keeping only the largest error gives one failure per format instead of one per sample.
        float worst = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            worst = std::max(worst, std::fabs(clip->buffer()[i] - samples[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

// 8-bit WAV samples are unsigned, so the fixture stores 0.0 as byte 128. Decoding must subtract
// that midpoint to arrive at exactly zero.
TEST(WavDecoder, EightBitSilenceIsTheMidpoint) {
    std::vector<std::uint8_t> wav = wavfix::Make({8, 1, 8000}, {0.f, 0.f});
    auto clip = WavDecoder::Decode(wav, "s");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->buffer()[0], 0.f);
}

TEST(WavDecoder, RejectsDamagedFiles) {
    auto good = wavfix::Make({16, 1, 8000}, wavfix::Sine(100, 1, 8000, 440));
    // Returns a damaged copy and leaves good intact for the next case. Bytes are overwritten in
    // place, so the length stays the same and the offset plus the patch must fit in the buffer.
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Bad {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    // Offsets refer to the plain 44-byte header: 8 form type, 20 format tag, 22 channels, 24 rate,
    // 34 bits per sample, 36 data chunk tag. Fields are little-endian, so {0, 0x80} is 32768.
    // Cutting at 36 keeps the whole format chunk but no data chunk.
    const std::vector<Bad> cases = {
        {"empty", {}},
        {"text", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
        {"compressed format", with(20, {2, 0})},
        {"zero channels", with(22, {0, 0})},
        {"zero rate", with(24, {0, 0, 0, 0})},
        {"odd bit depth", with(34, {12, 0})},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 36)},
        {"no data chunk", with(36, {'j', 'u', 'n', 'k'})},
        {"nine channels", with(22, {9, 0})},
        {"32768 channels", with(22, {0, 0x80})},
        {"65535 channels", with(22, {0xFF, 0xFF})},
        {"rate of 2^32 - 1", with(24, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string why;
        // Failure has to give both signals, a null clip and a filled-in reason.
        EXPECT_EQ(WavDecoder::TryDecode(c.bytes, "bad", &why), nullptr);
        EXPECT_FALSE(why.empty());
    }
}

TEST(WavDecoder, ClipsMadeInCodeRoundTrip) {
    auto clip = AudioClip::Create("made", 100, 2, 8000);
    std::vector<float> in(200);
    // Values run from -0.5 to about 0.36 and repeat every 7 entries. As 7 is odd, left and right
    // samples differ within a frame.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = float(i % 7) / 7.f - 0.5f;
    ASSERT_TRUE(clip->SetData(in, 0));
    auto back = WavDecoder::Decode(WavDecoder::EncodePcm16(*clip), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples(), 100);
    EXPECT_EQ(back->channels(), 2);
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(back->buffer()[i], in[i], 1e-4);
    // Reads wrap around the clip end, as for a looping read.
    std::vector<float> out(4);
    // Four floats are two stereo frames. Reading from frame 99, the last one, fills out[0] and
    // out[1]; the next frame wraps to 0, so out[2] equals in[0].
    ASSERT_TRUE(clip->GetData(out, 99));
    EXPECT_FLOAT_EQ(out[2], in[0]);
}

// Gives each test its own asset root with three good clips, one of them in a subfolder, and one
// broken file.
class ClipResources : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name in the path keeps tests of this fixture out of each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("kiv_audio_res_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since a stray clip would change the
        // LoadAll result.
        std::filesystem::remove_all(root_);
        wavfix::WriteFile(root_ / "Sounds/Fx/b_quarter.wav",
                          wavfix::Make({16, 1, 8000}, wavfix::Sine(2000, 1, 8000, 300)));
        wavfix::WriteFile(root_ / "Sounds/Fx/a_half.wav",
                          wavfix::Make({8, 2, 8000}, wavfix::Sine(4000, 2, 8000, 300)));
        wavfix::WriteFile(root_ / "Sounds/Fx/sub/c_tenth.wav",
                          wavfix::Make({16, 2, 10000}, wavfix::Sine(1000, 2, 10000, 300)));
        // 64 bytes of 'x' have no RIFF tag, so decoding fails at the header.
        std::vector<std::uint8_t> junk(64, 'x');
        wavfix::WriteFile(root_ / "Sounds/Fx/broken.wav", junk);
        engine::WorldOptions o;
        o.assetRoots = {root_};
        o.loadSettings = false;
        world_ = std::make_unique<engine::TestWorld>(o);
    }
    void TearDown() override {
        // The world goes first, so that nothing in it still refers to the asset root when the
        // folder is deleted.
        world_.reset();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::unique_ptr<engine::TestWorld> world_;
};

TEST_F(ClipResources, LoadsAClipByPathWithItsLength) {
    auto clip = engine::Resources::Load<AudioClip>("Sounds/Fx/a_half");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "a_half");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(world_->errorCount(), 0u) << ::testing::PrintToString(world_->errors());
}

// The count is cumulative: the absent file brings it to 1 and the broken one to 2, one error for
// each failed load.
TEST_F(ClipResources, MissingOrCorruptGivesNullAndOneError) {
    EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/Fx/nothing_here"), nullptr);
    EXPECT_EQ(world_->errorCount(), 1u);
    EXPECT_EQ(engine::Resources::Load<AudioClip>("Sounds/Fx/broken"), nullptr);
    EXPECT_EQ(world_->errorCount(), 2u);
}

TEST_F(ClipResources, LoadAllTakesTheFolderAndSubfoldersSkippingBadFiles) {
    auto clips = engine::Resources::LoadAll<AudioClip>("Sounds/Fx");
    std::vector<std::string> names;
    for (auto& c : clips) names.push_back(c->name());
    // The order is part of the check: b_quarter is written first but comes second, and the clip
    // from the subfolder comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"a_half", "b_quarter", "c_tenth"}));
    EXPECT_EQ(world_->errorCount(), 1u);  // the broken file
    // Must hold before clips[1] and clips[2] are indexed below.
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.25f);
    EXPECT_FLOAT_EQ(clips[2]->length(), 0.1f);
}

}  // namespace

namespace {

TEST(WavDecoder, TheWriterRefusesWhatTheReaderRefuses) {
    // 32,768 channels overflowed the 16-bit field and made a file the reader refused.
    engine::TestWorld world;
    for (int channels : {9, 32768}) {
        SCOPED_TRACE(channels);
        auto clip = AudioClip::Create("wide", 4, channels, 8000);
        // Creating a clip with 9 or 32768 channels succeeds; the refusal comes only at encoding,
        // as an empty buffer and one error.
        ASSERT_TRUE(clip);
        EXPECT_TRUE(WavDecoder::EncodePcm16(*clip).empty());
    }
    EXPECT_EQ(world.errorCount(), 2u);
    // Eight is the upper limit that still passes both ways, next to the refused nine.
    auto eight = AudioClip::Create("eight", 4, 8, 8000);
    auto back = WavDecoder::Decode(WavDecoder::EncodePcm16(*eight), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels(), 8);
}

}  // namespace
