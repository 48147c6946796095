/*
 * Checks the mixing of voices into stereo output, first on a SoftwareMixer alone, then through
 * AudioSource and AudioSystem. A voice walks through its clip by a step per output frame, with its
 * gain ramped at start and release so that it does not click. In the AudioSystem tests UseManual()
 * hands the clock to Render(): rendered frames move the sources, while world steps do not. Since a
 * ramp may still be running in the first block after a change, steady levels are measured on a
 * later block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"

using engine::AudioClip;
using engine::MixVoiceParams;
using engine::SoftwareMixer;

namespace {

// A full-scale wave that changes sign every 8 frames: frames 0 to 7 are -1, frames 8 to 15 are +1.
// The channels of a frame are interleaved and equal. Its flat stretches let a resampled voice
// still reach full scale, and its start at -1 would click without a ramp.
std::shared_ptr<AudioClip> Square(int frames, int channels, int rate) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back((i / 8) % 2 ? 1.f : -1.f);
    return AudioClip::FromSamples("square", s, channels, rate);
}

// The largest absolute sample over both channels, or 0 for an empty buffer.
float Peak(const std::vector<float>& v) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
}

TEST(SoftwareMixer, ResampledLengthFollowsRateAndPitch) {
    struct Case {
        int rate;
        double pitch;
        int channels;
    };
    const std::vector<Case> cases = {{48000, 1, 1}, {24000, 1, 2},   {44100, 1, 1},  {22050, 1.5, 1},
                                     {48000, 2, 2}, {48000, 0.5, 1}, {8000, 0.75, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, pitch " + std::to_string(c.pitch));
        const int frames = 4800;
        SoftwareMixer m;
        MixVoiceParams p;
        // The step is the number of clip frames used per output frame. At an output rate of 48000,
        // a 24000 Hz clip at pitch 1 steps by 0.5, so its 4800 frames last 9600 output frames.
        p.step = c.pitch * c.rate / m.outputRate();
        auto id = m.Start(Square(frames, c.channels, c.rate), 0, p);
        // Two floats per output frame, left and right, for blocks of 64 frames.
        std::vector<float> out(2 * 64);
        int rendered = 0;
        // The frame limit ends the loop if the voice is never removed.
        while (m.Has(id) && rendered < 1000000) {
            m.Mix(out.data(), 64);
            rendered += 64;
        }
        // The voice ends inside the block that crosses the clip's end.
        const double expected = frames / p.step;
        EXPECT_GE(rendered, expected);
        // The strict bound also covers a clip that ends exactly on a block edge: 4800 frames at
        // step 1 are 75 blocks, and a 76th would give 4864 and fail.
        EXPECT_LT(rendered, expected + 64);
        EXPECT_EQ(m.voiceCount(), 0);
    }
}

TEST(SoftwareMixer, FullVolumeNeverClipsAndRampsInAndOut) {
    for (double pitch : {1.0, 0.7, 1.3, 2.0}) {
        SCOPED_TRACE(pitch);
        SoftwareMixer m;
        MixVoiceParams p;
        p.gain = 1.f;
        p.step = pitch * 44100 / 48000;
        // Looping keeps the voice alive through the whole block, so the later silence can only
        // come from the release.
        p.loop = true;
        auto id = m.Start(Square(4410, 2, 44100), 0, p);
        std::vector<float> out(2 * 2048);
        m.Mix(out.data(), 2048);
        // No click at the start: the first frame is within one ramp step of silence.
        EXPECT_LE(std::fabs(out[0]), 1.f / float(m.rampFrames()) + 1e-6f);
        EXPECT_LE(Peak(out), 1.f);
        EXPECT_GE(Peak(out), 0.99f);  // full scale once the ramp is done
        // The id is given up at once, but the voice sounds on until its ramp is over. That is why
        // Has() is false before the next Mix() and the voice count is read after it.
        m.Release(id);
        EXPECT_FALSE(m.Has(id));
        m.Mix(out.data(), 2048);
        // The release fades over the ramp; after it the output is silent.
        EXPECT_LE(std::fabs(out[0]), 1.f);
        // Checks the left channel, and stops at the first sample that is not silent.
        for (int i = m.rampFrames() + 1; i < 2048; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.f) << i;
        EXPECT_EQ(m.voiceCount(), 0);
    }
}

TEST(SoftwareMixer, ManyVoicesAreClampedToFullScale) {
    SoftwareMixer m;
    MixVoiceParams p;
    p.loop = true;
    auto clip = Square(1000, 1, 48000);
    // The voices start at the same point of the same clip, so their samples add up rather than
    // cancel. A peak of exactly 1 then means the sum was limited.
    for (int i = 0; i < 8; ++i) m.Start(clip, 0, p);
    std::vector<float> out(2 * 1024);
    m.Mix(out.data(), 1024);
    EXPECT_FLOAT_EQ(Peak(out), 1.f);
}

TEST(AudioSystemRender, MixesSourcesAndHoldsThoseUnderTheListenerPause) {
    engine::TestWorld world;
    // From here Render() is the clock, so the sample positions below follow from the number of
    // frames rendered.
    engine::AudioSystem::UseManual();
    auto clip = Square(48000, 1, 48000);
    auto* go = engine::GameObject::Create("Mixer");
    auto* held = go->AddComponent<engine::AudioSource>();
    auto* free = go->AddComponent<engine::AudioSource>();
    held->SetClip(clip);
    free->SetClip(clip);
    free->SetIgnoreListenerPause(true);
    held->SetVolume(0.5f);
    held->Play();
    free->Play();
    std::vector<float> out(2 * 480);
    engine::AudioSystem::Render(out.data(), 480);
    EXPECT_EQ(held->timeSamples(), 480);
    EXPECT_EQ(free->timeSamples(), 480);
    world.Step(5);  // manual: frames do not move the sources
    EXPECT_EQ(held->timeSamples(), 480);

    engine::AudioListener::SetPause(true);
    // Two blocks of 480 move the free source from 480 to 1440, while the held one stays at 480 and
    // still reports playing.
    engine::AudioSystem::Render(out.data(), 480);
    engine::AudioSystem::Render(out.data(), 480);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_EQ(held->timeSamples(), 480);
    EXPECT_EQ(free->timeSamples(), 1440);

    // Muted and paused sources add nothing once their ramps are over.
    free->SetMute(true);
    // The first block takes in the mute ramp; the second overwrites the buffer and is the one
    // measured. The muted source keeps moving, from 1440 to 2400.
    engine::AudioSystem::Render(out.data(), 480);
    engine::AudioSystem::Render(out.data(), 480);
    EXPECT_FLOAT_EQ(Peak(out), 0.f);
    EXPECT_EQ(free->timeSamples(), 2400);
}

TEST(AudioSystemRender, NaturalEndRewindsTheSource) {
    engine::TestWorld world;
    engine::AudioSystem::UseManual();
    auto* src = engine::GameObject::Create("Short")->AddComponent<engine::AudioSource>();
    src->SetClip(Square(1000, 1, 24000));  // 2000 output frames
    src->Play();
    std::vector<float> out(2 * 1024);
    // At half the output rate, 1024 output frames use 512 clip frames.
    engine::AudioSystem::Render(out.data(), 1024);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 512);
    // The second block brings the total to 2048 output frames, past the clip's 2000, so the source
    // ends by itself; no Stop() is called.
    engine::AudioSystem::Render(out.data(), 1024);
    engine::AudioSystem::Render(out.data(), 1024);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 0);
}

}  // namespace

namespace {

// The gains multiply: a full source in a group at 0.5 under a listener at 0.5 peaks at 0.25. A
// mute on the source, its group or the group's parent brings the result to 0.
TEST(AudioSystemRender, GainIsSourceTimesGroupTimesListener) {
    struct Case {
        const char* label;
        float source, group, listener;
        bool sourceMute, groupMute, parentMute;
        float expectedPeak;
    };
    const std::vector<Case> cases = {
        {"all full", 1.f, 1.f, 1.f, false, false, false, 1.f},
        {"half source", 0.5f, 1.f, 1.f, false, false, false, 0.5f},
        {"group and listener", 1.f, 0.5f, 0.5f, false, false, false, 0.25f},
        {"source muted", 1.f, 1.f, 1.f, true, false, false, 0.f},
        {"group muted", 1.f, 1.f, 1.f, false, true, false, 0.f},
        {"parent group muted", 1.f, 1.f, 1.f, false, false, true, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::TestWorld world;
        engine::AudioSystem::UseManual();
        auto parent = engine::AudioMixerGroup::Get("Master");
        auto group = engine::AudioMixerGroup::Get("Effects", parent);
        // Group volume, both group mutes and the listener volume are written in each case, even at
        // their plain values, so no case relies on what the one before it set.
        group->SetVolume(c.group);
        group->SetMute(c.groupMute);
        parent->SetMute(c.parentMute);
        engine::AudioListener::SetVolume(c.listener);
        auto* src = engine::GameObject::Create("Gain")->AddComponent<engine::AudioSource>();
        // The clip is played sample for sample, as 480 rendered frames moved such a clip by 480
        // above, so its peak of 1 makes the measured peak equal to the gain.
        src->SetClip(Square(48000, 1, 48000));
        src->SetVolume(c.source);
        src->SetMute(c.sourceMute);
        src->SetOutputAudioMixerGroup(group);
        src->Play();
        std::vector<float> out(2 * 1024);
        engine::AudioSystem::Render(out.data(), 1024);  // past the start ramp
        // Overwrites the block that held the ramp, so Peak() sees the settled gain.
        engine::AudioSystem::Render(out.data(), 1024);
        EXPECT_NEAR(Peak(out), c.expectedPeak, 1e-5);
    }
}

}  // namespace
