/*
 * Checks AudioSource playback against the headless clock, where a world.Step() is 1/60 s and moves
 * the playing sources along. Clips of 1000 samples per second make positions easy to work out: 30
 * steps at pitch 1 are 0.5 s, or sample 500. On that base the tests follow a source through play,
 * pause, stop, looping and its natural end, then through bad clips, disabling and copying. Pausing
 * a source and pausing the listener both hold its time, but only the first makes isPlaying()
 * false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TestWorld.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;

namespace {

// A 1 s clip at 1 kHz: frame times of the 60 Hz headless clock are easy to count.
std::shared_ptr<AudioClip> OneSecond() { return AudioClip::Create("one", 1000, 1, 1000); }

// The component is added before it has a clip, so playback starts with the test's own Play() call
// and frame counts begin there.
AudioSource* NewSource(const std::shared_ptr<AudioClip>& clip, const char* name = "Speaker") {
    auto* go = engine::GameObject::Create(name);
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(clip);
    return src;
}

// What happens at frame k (1-based, before that frame is stepped).
using Action = std::function<void(AudioSource&)>;
// Steps are matched by frame number, so their order in the list matters only for two on the same
// frame.
struct Step {
    int frame;
    Action action;
};

struct TimingCase {
    const char* label;
    float pitch;
    bool loop;
    bool ignoreListenerPause;
    std::vector<Step> steps;
    int lastPlayingFrame;  // the source reports playing after this frame, not after the next
};

// Plays a source under one case's settings and returns the last frame after which it was still
// playing or paused, or 0 if it ended within the first.
int PlayedFrames(const TimingCase& c, engine::TestWorld& world) {
    AudioSource* src = NewSource(OneSecond());
    src->SetPitch(c.pitch);
    src->SetLoop(c.loop);
    src->SetIgnoreListenerPause(c.ignoreListenerPause);
    src->Play();
    int last = 0;
    // The limit stops a source that never ends. It lies above the longest case, the loop stopped
    // at frame 301.
    for (int frame = 1; frame <= 400; ++frame) {
        for (auto& s : c.steps)
            if (s.frame == frame) s.action(*src);
        world.Step();
        // isPlaying() is false during a pause, so isPaused() is needed as well, or the count would
        // end at the first pause.
        if (src->isPlaying() || src->isPaused())
            last = frame;
        else
            break;
    }
    return last;
}

TEST(AudioSourceTiming, EndsExactlyAtItsLengthOverPitch) {
    const Action pause = [](AudioSource& s) { s.Pause(); };
    const Action unpause = [](AudioSource& s) { s.UnPause(); };
    const Action stop = [](AudioSource& s) { s.Stop(); };
    // The listener pause is a static setting that affects sources in general, so these two actions
    // leave their argument unused.
    const Action listenerOn = [](AudioSource&) { AudioListener::SetPause(true); };
    const Action listenerOff = [](AudioSource&) { AudioListener::SetPause(false); };
    // One second is 60 frames, and the source has already ended after the 60th, hence 59; pitch 2
    // halves the length to 30 frames, giving 29. A pause before frame 21 and a resume before frame
    // 51 hold 30 frames, so 59 becomes 89. A stop before frame 11 leaves 10 as the last playing
    // frame.
    const std::vector<TimingCase> cases = {
        {"pitch 1", 1.f, false, false, {}, 59},
        {"pitch 2", 2.f, false, false, {}, 29},
        {"pitch 0.5", 0.5f, false, false, {}, 119},
        {"paused 30 frames", 1.f, false, false, {{21, pause}, {51, unpause}}, 89},
        {"stopped", 1.f, false, false, {{11, stop}}, 10},
        {"listener pause holds it", 1.f, false, false, {{21, listenerOn}, {51, listenerOff}}, 89},
        {"ignores the listener pause", 1.f, false, true, {{21, listenerOn}, {51, listenerOff}}, 59},
        {"loop keeps going", 1.f, true, false, {{301, stop}}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::TestWorld world;
        EXPECT_EQ(PlayedFrames(c, world), c.lastPlayingFrame);
        EXPECT_EQ(world.errorCount(), 0u);
    }
}

TEST(AudioSourceTiming, PositionHeldWhilePausedAndBackAtZeroAfterTheEnd) {
    engine::TestWorld world;
    AudioSource* src = NewSource(OneSecond());
    src->Play();
    world.Step(30);
    EXPECT_NEAR(src->time(), 0.5f, 1e-4);
    EXPECT_EQ(src->timeSamples(), 500);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // These 20 frames must not count: 30 + 15 frames make 0.75 s below, and another 15 complete
    // the 60 of the whole clip.
    world.Step(20);
    EXPECT_EQ(src->timeSamples(), 500);
    src->UnPause();
    world.Step(15);
    EXPECT_NEAR(src->time(), 0.75f, 1e-4);
    world.Step(15);  // the natural end
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 0);
    EXPECT_FLOAT_EQ(src->time(), 0.f);
}

TEST(AudioSourceTiming, ListenerPauseKeepsIsPlayingAndHoldsTime) {
    engine::TestWorld world;
    AudioSource* held = NewSource(OneSecond(), "Held");
    AudioSource* free = NewSource(OneSecond(), "Free");
    free->SetIgnoreListenerPause(true);
    held->Play();
    free->Play();
    world.Step(6);
    AudioListener::SetPause(true);
    // The held source stays at its first 6 frames, 0.1 s, while the free one reaches 18 frames,
    // 0.3 s.
    world.Step(12);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_NEAR(held->time(), 0.1f, 1e-4);
    EXPECT_NEAR(free->time(), 0.3f, 1e-4);
}

TEST(AudioSourceTiming, LoopWrapsAndPlayResumesAPausedSource) {
    engine::TestWorld world;
    AudioSource* src = NewSource(OneSecond());
    src->SetLoop(true);
    src->Play();
    // 90 frames are 1.5 s, which wraps to 0.5 s in a 1 s clip.
    world.Step(90);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-3);
    src->Pause();
    src->Play();  // resumes, like UnPause
    EXPECT_NEAR(src->time(), 0.5f, 1e-3);
    src->Play();  // while playing: from the start
    EXPECT_EQ(src->timeSamples(), 0);
}

TEST(AudioSourceTiming, StartsFromATimeSetBeforePlay) {
    engine::TestWorld world;
    AudioSource* src = NewSource(OneSecond());
    // Play() keeps a position set beforehand. From 0.75 s, 0.25 s remain, which is 15 frames:
    // still playing after 14, ended after 15.
    src->SetTime(0.75f);
    src->Play();
    world.Step(14);
    EXPECT_TRUE(src->isPlaying());
    world.Step(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSourceBadInput, ZeroLengthClipPlaysAndEndsAtTheNextFrame) {
    // The looped case matters most: a clip without samples has nothing to wrap around to, so it
    // must end even with looping on.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        engine::TestWorld world;
        AudioSource* src = NewSource(AudioClip::Create("empty", 0, 1, 44100));
        src->SetLoop(loop);
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        world.Step();
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(world.errorCount(), 0u);
    }
}

TEST(AudioSourceBadInput, NoClipDoesNothing) {
    engine::TestWorld world;
    AudioSource* src = NewSource(nullptr);
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    world.Step();
    EXPECT_FALSE(src->isPlaying());
    // Playing without a clip is not treated as an error, so the log must hold no entries of any
    // type.
    EXPECT_TRUE(world.log().entries().empty());
}

TEST(AudioSourceLifecycle, SeveralSourcesPerObjectAndDisablingStops) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Holder");
    auto* a = go->AddComponent<AudioSource>();
    auto* b = go->AddComponent<AudioSource>();
    a->SetClip(OneSecond());
    b->SetClip(AudioClip::Create("half", 500, 1, 1000));
    a->Play();
    b->Play();
    // 31 frames are about 0.517 s, just past the end of the 0.5 s clip and well inside the 1 s
    // one, so the two sources on one object are seen to run separately.
    world.Step(31);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(go->GetComponents<AudioSource>().size(), 2u);
    // Deactivating the object stops its sources rather than pausing them, so the position returns
    // to 0.
    go->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->timeSamples(), 0);
    a->Play();  // a source on an inactive object does not play
    EXPECT_FALSE(a->isPlaying());
}

TEST(AudioSourceLifecycle, PlayOnAwakePlaysWhenEnabledWithAClip) {
    engine::TestWorld world;
    auto* go = engine::GameObject::Create("Auto");
    // The object is inactive while it is set up, so the source becomes enabled only once its clip
    // is in place; that moment is when play on awake acts.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetClip(OneSecond());
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    src->SetEnabled(false);
    // With the flag cleared, enabling again must leave the source silent although it still has its
    // clip.
    src->SetPlayOnAwake(false);
    src->SetEnabled(true);
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioSourceLifecycle, IsRegisteredWithItsFields) {
    engine::TestWorld world;
    auto* entry = engine::ComponentRegistry::Find("AudioSource");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(engine::ComponentRegistry::Find("AudioListener"), nullptr);
    auto* go = engine::GameObject::Create("Template");
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->SetVolume(0.25f);
    src->SetPitch(1.5f);
    src->SetLoop(true);
    src->SetIgnoreListenerPause(true);
    src->SetOutputAudioMixerGroup(engine::AudioMixerGroup::Get("MUSIC"));
    // Instantiate has to carry over the fields set on the template, the mixer group included; the
    // template is inactive, so neither object starts playing.
    auto* copy = engine::Instantiate(go)->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->volume(), 0.25f);
    EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
    EXPECT_TRUE(copy->loop());
    EXPECT_TRUE(copy->ignoreListenerPause());
    ASSERT_TRUE(copy->outputAudioMixerGroup());
    EXPECT_EQ(copy->outputAudioMixerGroup()->name(), "MUSIC");
}

}  // namespace
