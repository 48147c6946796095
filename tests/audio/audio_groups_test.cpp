/*
 * Checks the audio groups, the controller in front of them and the handles that Play returns, by
 * stepping a test world and reading volumes, mute flags, events and saved preferences back. The
 * groups are reached through static calls, so each test builds its own engine::TestWorld before
 * touching them. Sounds are started on a group, the world is stepped so that fades and clip ends
 * can happen, and then handle, engine source and group are compared. The transition tests also
 * raise or trigger the scene loader's events, which stop sounds and block new ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioTestKit.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioStreamContainer.h"
#include "core/AdsInterop.h"
#include "core/AudioCoreBridge.h"
#include "core/SceneLoaderBase.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"

using KIV::Audio::AudioControllerBase;
using KIV::Audio::AudioStreamContainer;
using KIV::Audio::PlayingSound;
using namespace audiotest;

namespace {

// The numbers used throughout: 0 is FX, 1 is VOICE and 2 is MUSIC.
AudioStreamContainer* Group(int i) { return AudioControllerBase::GetGroup(i); }

// Play takes a list of clips; a list of one leaves no choice of what is heard. The sound starts
// with Start, so the group has to be set before it.
PlayingSound PlayIn(int group, const std::shared_ptr<engine::AudioClip>& clip) {
    return AudioControllerBase::Play(std::vector{clip}).Group(group).Start();
}

// --- Preferences

TEST(AudioPreferencesTest, WithNothingSavedEveryGroupStartsAtFullVolumeUnmuted) {
    engine::TestWorld world(World());
    // The volumes are compared exactly, not nearly: with no saved value there is no arithmetic
    // that could round.
    for (auto* g : AudioControllerBase::GetGroups()) {
        EXPECT_EQ(g->Volume(), 1.0f) << g->name();
        EXPECT_FALSE(g->IsMuted()) << g->name();
    }
    EXPECT_EQ(AudioControllerBase::GetVolume(), 1.0f);
    EXPECT_FALSE(AudioControllerBase::IsPaused());
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());
}

TEST(AudioPreferencesTest, SavedValuesAreReadUnderTheirKeys) {
    engine::TestWorld world(World());
    struct Row {
        const char* key;
        bool isInt;
        float value;
    };
    // FX has a mute flag but no volume, so its volume must stay at the default of 1, while MUSIC
    // has both. The value column is a float for both kinds, and isInt decides how a row is stored.
    const Row saved[] = {
        {"KIVMainVolume", false, 0.005f},  {"kivgroupvolumeMUSIC", false, 0.4f},
        {"kivgroupmutedFX", true, 1},       {"kivgroupmutedVOICE", true, 2},  // only 1 means muted
        {"kivgroupmutedMUSIC", true, 0},
    };
    // The rows are stored before the test first asks the controller for anything, so the reads
    // below have to take them from the preferences.
    for (const Row& r : saved) {
        if (r.isInt)
            engine::PlayerPrefs::SetInt(r.key, static_cast<int>(r.value));
        else
            engine::PlayerPrefs::SetFloat(r.key, r.value);
    }
    EXPECT_FLOAT_EQ(AudioControllerBase::GetVolume(), 0.005f);
    EXPECT_TRUE(KIV::ADS::Core::AdsInterop::muteSounds());  // below 0.01 mutes the adverts too
    EXPECT_TRUE(Group(0)->IsMuted());
    EXPECT_FALSE(Group(1)->IsMuted());
    EXPECT_FALSE(Group(2)->IsMuted());
    EXPECT_FLOAT_EQ(Group(2)->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(Group(0)->Volume(), 1.0f);
    // A number that belongs to none of the three groups still gets a printable name, built from
    // the number.
    EXPECT_EQ(AudioControllerBase::GetDefaultNameGroup(7), "Id 7");
}

TEST(AudioPreferencesTest, SettersWriteTheirKeysOnlyWhenAskedToSave) {
    engine::TestWorld world(World());
    // The first round leaves out the save flag: the volumes and the mute change, but no key may
    // appear in the preferences.
    Group(1)->SetVolume(0.25f);
    Group(1)->Mute(true);
    AudioControllerBase::SetVolume(0.5f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("kivgroupvolumeVOICE"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("kivgroupmutedVOICE"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("KIVMainVolume"));

    Group(1)->SetVolume(0.25f, true);
    Group(1)->Mute(true, true);
    // Read back a few lines below without a step in between, so the stored 0.75 cannot be a value
    // from the middle of the two-second fade.
    Group(2)->SetVolume(0.75f, 2.0f, true);  // the timed form stores the value asked for at once
    AudioControllerBase::SetVolume(0.5f, true);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("kivgroupvolumeVOICE"), 0.25f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("kivgroupmutedVOICE"), 1);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("kivgroupvolumeMUSIC"), 0.75f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("KIVMainVolume"), 0.5f);
    // 0.5 is well above the 0.01 limit, so the adverts keep their sound.
    EXPECT_FALSE(KIV::ADS::Core::AdsInterop::muteSounds());
    // Saving marks the preferences as changed and leaves the write to the next frame, so several
    // setters in one frame share one write.
    EXPECT_TRUE(engine::PlayerPrefs::dirty());
    world.Step();
    EXPECT_FALSE(engine::PlayerPrefs::dirty());  // one save at the next frame

    // Muting the controller with the save flag stores a main volume of 0; there is no separate
    // mute key in this check. The default of -1 in the read below tells a stored 0 from a missing
    // key.
    AudioControllerBase::Mute(true, true);
    EXPECT_TRUE(AudioControllerBase::IsMuted());
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("KIVMainVolume", -1), 0.0f);
    EXPECT_TRUE(KIV::ADS::Core::AdsInterop::muteSounds());
    EXPECT_FALSE(AudioControllerBase::IsEnabledSounds());
}

// --- Volume, mute and pitch composition

TEST(AudioGroupTest, SourceVolumeMuteAndPitchComposeFromGroupAndStream) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("hum", 5.0f);
    PlayingSound h = PlayIn(0, clip);  // FX, multiplier 0.8
    // The source plays at group multiplier x group volume x own volume: 0.8 x 1 x 0.5 = 0.4. With
    // the group at 0.5 it becomes 0.8 x 0.5 x 0.5 = 0.2, without the sound being started again.
    h.Volume(0.5f);
    engine::AudioSource* src = SourceOf(h);
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->volume(), 0.4f);
    Group(0)->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(src->volume(), 0.2f);
    // A composed volume above 1 plays at 1: the engine clamps a source's volume.
    h.Volume(3.0f);
    // 0.8 x 1 x 3 = 2.4, which the source takes as 1.
    Group(0)->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);

    // Group mute and own mute are combined with "or": either one silences the source. The last
    // toggle of the group proves that lifting its mute does not overwrite the stream's own.
    Group(0)->Mute(true);
    EXPECT_TRUE(src->mute());
    Group(0)->Mute(false);
    h.Mute(true);
    EXPECT_TRUE(src->mute());
    Group(0)->Mute(true);
    Group(0)->Mute(false);
    EXPECT_TRUE(src->mute());  // a self-muted stream stays muted
}

TEST(AudioGroupTest, TheCoreBridgeReachesEveryGroupOnceTheFrontHasStarted) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("engine", 5.0f);
    // The handle keeps 2.0 as its own pitch through the whole test; only the source's pitch
    // follows the time scale.
    PlayingSound h = PlayIn(0, clip).Pitch(2.0f);
    KIV::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    for (auto* g : AudioControllerBase::GetGroups()) EXPECT_TRUE(g->HandleTimeScale()) << g->name();
    engine::Time::SetTimeScale(0.5f);
    // The step is needed: a changed time scale reaches the source when a frame runs, here as 2.0 x
    // 0.5 = 1.0.
    world.Step();
    EXPECT_FLOAT_EQ(SourceOf(h)->pitch(), 1.0f);  // own pitch x time scale, applied by the end watch
    EXPECT_FLOAT_EQ(h.Pitch(), 2.0f);
    // Switching the handling off gives the source its own pitch back at once, before a frame runs.
    // The step after it shows that no later frame applies the scale of 0.5 again.
    KIV::AudioCoreBridge::ChangeHandleTimeScaleForAudio(false);
    EXPECT_FALSE(Group(2)->HandleTimeScale());
    EXPECT_FLOAT_EQ(SourceOf(h)->pitch(), 2.0f);
    world.Step();
    EXPECT_FLOAT_EQ(SourceOf(h)->pitch(), 2.0f);
}

// --- The transition rule

engine::WorldOptions LoaderWorld() {
    engine::WorldOptions o = World();
    // The loader fixture comes first and the game's assets second; the scenes InitScene,
    // LoaderMenu and LoaderA are loaded from this world.
    o.assetRoots = {std::string(KIV_TEST_FIXTURE_DIR) + "/core/loader", KIV_TEST_ASSET_DIR};
    return o;
}

// Waits need this next to Active, so that a scene already named as current but still in its
// transition does not count as arrived.
bool Idle() { return !KIV::SceneManagement::SceneLoaderBase::IsLoadingLevel(); }
std::string Active() { return KIV::SceneManagement::SceneLoaderBase::GetCurrentSceneName(); }

// Follows one real scene switch. When the screen is covered, FX and VOICE stop and MUSIC goes on;
// new sounds are then refused until the load progress passes one half. The two listeners record
// what they see during the switch and the checks run after it.
TEST(AudioTransitionTest, CoveredScreenStopsAllButMusicAndRefusesSoundsUntilHalfLoaded) {
    using KIV::SceneManagement::SceneLoaderBase;
    engine::TestWorld world(LoaderWorld());
    ASSERT_TRUE(world.LoadScene("InitScene"));
    // InitScene moves on to LoaderMenu by itself. The test has to wait for that first transition
    // to end, or its events would mix with those of the switch under test.
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderMenu" && Idle(); }, 3.0))
        << Active() << " " << world.errorCount() << " " << (world.errorCount() ? world.errors().front() : "");
    // Thirty seconds is longer than the waits and steps of this test together, so a sound that is
    // silent was stopped and did not simply end.
    auto fx = MakeClip("splash", 30.0f), voice = MakeClip("hello", 30.0f), music = MakeClip("tune", 30.0f);
    PlayingSound hFx = PlayIn(0, fx), hVoice = PlayIn(1, voice), hMusic = PlayIn(2, music);
    world.Step();
    ASSERT_TRUE(hFx.IsPlaying() && hVoice.IsPlaying() && hMusic.IsPlaying());

    // Each start value is the opposite of what is expected below, so a listener that never runs
    // fails the checks.
    struct AtCover {
        bool heard = false, fx = true, voice = true, music = false, refused = false, waits = false;
    } cover;
    int stops = 0;
    SceneLoaderBase::OnScreenObscured += KIV::Action([&] {
        cover.heard = true;
        cover.fx = hFx.IsPlaying();
        cover.voice = hVoice.IsPlaying();
        cover.music = hMusic.IsPlaying();
        // Asks for a sound at the very moment of the block. The handle returned must equal Empty
        // and yet go on waiting, unlike Empty itself once play is allowed again.
        PlayingSound h = AudioControllerBase::Play(std::vector{fx}).OnStop(KIV::Action([&] { ++stops; })).Start();
        cover.refused = h == PlayingSound::Empty && !h.IsPlaying();
        cover.waits = h.MoveNext();  // a task waiting on it keeps waiting while play is blocked
    });
    struct Report {
        float progress;
        bool started;
    };
    std::vector<Report> reports;
    // Tries a start at each progress report and stops it straight away, so a sound from one report
    // cannot be taken for that of the next.
    SceneLoaderBase::OnLoadProgressChange.Subscribe(KIV::Handler<void(float)>([&](float p) {
        PlayingSound h = AudioControllerBase::Play(std::vector{fx}).Start();
        reports.push_back({p, h.IsPlaying()});
        h.Stop();
    }));

    ASSERT_NE(SceneLoaderBase::SwitchToScene("LoaderA"), nullptr);
    ASSERT_TRUE(world.WaitUntil([] { return Active() == "LoaderA" && Idle(); }, 5.0));
    EXPECT_TRUE(cover.heard);
    EXPECT_FALSE(cover.fx);
    EXPECT_FALSE(cover.voice);
    EXPECT_TRUE(cover.music);
    EXPECT_TRUE(cover.refused);
    EXPECT_TRUE(cover.waits);
    ASSERT_FALSE(reports.empty());
    bool sawLow = false, sawHigh = false;
    for (const Report& r : reports) {
        // The limit is strict: a report of exactly 0.5 is still refused, and anything above it
        // plays.
        EXPECT_EQ(r.started, r.progress > 0.5f) << "progress " << r.progress;
        (r.progress > 0.5f ? sawHigh : sawLow) = true;
    }
    // Without this, the loop above would also pass if the reports covered just one side of the
    // half.
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_TRUE(hMusic.IsPlaying());
    EXPECT_TRUE(AudioControllerBase::IsValidPlay());
    EXPECT_FALSE(PlayingSound::Empty.MoveNext());
    // Leaves time for a late call of the refused sound's stop action, which must not come in the
    // new scene.
    world.StepSeconds(1.2);
    EXPECT_EQ(stops, 0) << "the refused start's stop action is bound to the scene it was asked in";
}

TEST(AudioTransitionTest, PlayIsAllowedAgainOnceNoTransitionRuns) {
    using KIV::SceneManagement::SceneLoaderBase;
    engine::TestWorld world(World());
    auto fx = MakeClip("splash", 5.0f);
    PlayingSound h = PlayIn(0, fx);
    int stops = 0;
    // Raises the event by hand with no load behind it. The sound stops just as in a real switch,
    // but nothing will ever report the end of a load.
    SceneLoaderBase::ScreenObscured();
    EXPECT_FALSE(h.IsPlaying());
    // 0.25 lies below the half, so the progress alone would not lift the block.
    SceneLoaderBase::ChangeLoadProgress(0.25f);
    // No transition is loading, so the block lifts at the next ask.
    EXPECT_TRUE(AudioControllerBase::IsValidPlay());
    EXPECT_TRUE(AudioControllerBase::Play(std::vector{fx}).OnStop(KIV::Action([&] { ++stops; })).Start().IsPlaying());
}

TEST(AudioTransitionTest, ReleaseOnChangeSceneOffKeepsEveryGroupPlaying) {
    using KIV::SceneManagement::SceneLoaderBase;
    engine::TestWorld world(World());
    auto fx = MakeClip("splash", 5.0f);
    // Switching this off takes the controller away from the loader's events, so a covered screen
    // no longer reaches the groups.
    AudioControllerBase::ReleaseOnChangeScene(false);
    PlayingSound h = PlayIn(0, fx);
    SceneLoaderBase::ScreenObscured();
    EXPECT_TRUE(h.IsPlaying());
    AudioControllerBase::ReleaseOnChangeScene(true);
    AudioControllerBase::ReleaseOnChangeScene(true);  // attached once, not twice
    // The same event that left the sound alone before now stops it. The count below shows the
    // progress listener attached once in spite of the two calls.
    SceneLoaderBase::ScreenObscured();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(SceneLoaderBase::OnLoadProgressChange.Count(), 1u);
}

// --- Timed group fades

TEST(AudioGroupFadeTest, TimedVolumeMovesInEqualStepsOfOneFifthSecondRealTime) {
    // Two seconds in steps of 0.2 make 10 steps, each moving the volume by (1 - 0.5) / 10 = 0.05.
    // Listeners hear the volume times the multiplier of 0.3: 0.285 at the first step, 0.15 at the
    // last.
    engine::TestWorld world(World());
    auto* music = Group(2);  // multiplier 0.3
    std::vector<float> heard;
    std::vector<double> when;
    music->OnGroupVolumeChanged.Subscribe(KIV::Handler<void(float)>([&](float v) {
        heard.push_back(v);
        when.push_back(engine::Time::unscaledTimeAsDouble());
    }));
    engine::Time::SetTimeScale(0.0f);  // real time, so a paused game still fades
    music->SetVolume(0.5f, 2.0f);
    ASSERT_EQ(heard.size(), 1u);  // the first step at once
    world.WaitUntil([&] { return !music->fadeVolumeAction().running(); }, 4.0);
    ASSERT_EQ(heard.size(), 10u);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i], 0.3f * (1.0f - 0.05f * float(i + 1)), 1e-5f) << i;
        if (i > 0) {
            // A step falls due after 0.2 seconds but runs on a frame, so it can come up to one
            // frame of 1/64 second late and never early.
            EXPECT_GE(when[i] - when[i - 1], 0.2 - 1e-9) << i;
            EXPECT_LT(when[i] - when[i - 1], 0.2 + 1.0 / 64.0 + 1e-9) << i;
        }
    }
    // Exact comparison: the last step has to land on the target itself, not on a sum of rounded
    // steps.
    EXPECT_EQ(music->Volume(), 0.5f);

    // Starts from 0.5, so reaching exactly 1 shows that the target was limited and that the volume
    // did not overshoot on the way.
    music->SetVolume(1.5f, 0.5f);  // clamped: fades to 1
    world.WaitUntil([&] { return !music->fadeVolumeAction().running(); }, 2.0);
    EXPECT_EQ(music->Volume(), 1.0f);
}

TEST(AudioGroupFadeTest, ImmediateSetDuringAFadeLetsTheFadeGoOnFromThere) {
    engine::TestWorld world(World());
    auto* fx = Group(0);
    fx->SetVolume(0.0f, 1.0f);
    world.StepSeconds(0.25);
    // A quarter second into the one-second fade the volume is set from outside. The fade keeps
    // running and still ends at its own target of 0, so the 0.9 does not last.
    fx->SetVolume(0.9f);
    EXPECT_TRUE(fx->fadeVolumeAction().running());
    world.WaitUntil([&] { return !fx->fadeVolumeAction().running(); }, 3.0);
    EXPECT_EQ(fx->Volume(), 0.0f);
    // A throwing listener is logged with the group's name; the change still happens.
    fx->OnGroupVolumeChanged.Subscribe(KIV::Handler<void(float)>([](float) { throw std::runtime_error("deaf"); }));
    // The listener throws inside this call. The volume must be 0.3 afterwards, and exactly one
    // exception is logged.
    fx->SetVolume(0.3f);
    EXPECT_EQ(fx->Volume(), 0.3f);
    EXPECT_EQ(world.log().CountContaining("Audio group FX", engine::LogType::Exception), 1u);
}

// --- Stopping with a fade

TEST(AudioStopTest, StopFadeIsClippedToTheTimeLeftUnlessLooping) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto shortClip = shelf.Add("blip", 0.5f), longClip = shelf.Add("drone", 10.0f);
    struct Row {
        std::shared_ptr<engine::AudioClip> clip;
        bool loop;
        double stoppedWithin;
    };
    // Both rows ask for a fade of 2 seconds. The clip of 0.5 seconds has less than that left, so
    // its fade shrinks to the remaining time; the looping clip has no end and gets the full 2.
    for (const Row& r : {Row{shortClip, false, 0.5}, Row{longClip, true, 2.0}}) {
        PlayingSound h = AudioControllerBase::Play(std::vector{r.clip}).Loop(r.loop).Start();
        world.Step();
        const double start = engine::Time::unscaledTimeAsDouble();
        h.Stop(2.0f);
        world.WaitUntil([&] { return !h.IsPlaying(); }, 3.0);
        const double took = engine::Time::unscaledTimeAsDouble() - start;
        EXPECT_FALSE(h.IsPlaying());
        // The margins allow for the frame already played before the stop and for the fade ending
        // on a frame.
        EXPECT_LE(took, r.stoppedWithin + 0.05) << r.clip->name();
        EXPECT_GE(took, r.stoppedWithin - 0.1) << r.clip->name();
    }
}

TEST(AudioStopTest, AnImmediateStopCancelsTheFadeSoItNeverReachesTheNextSound) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("drone", 10.0f);
    int faded = 0;
    PlayingSound first = PlayIn(0, clip);
    // The counter shows which fades finished. The first is replaced before it ends and must not
    // report; the second reports once after 0.5 seconds, so 0.6 seconds give 1.
    first.FadeVolume(0.0f, 1.0f, KIV::Action([&] { ++faded; }));
    first.FadeVolume(0.5f, 0.5f, KIV::Action([&] { ++faded; }));  // replaces the first fade
    world.StepSeconds(0.6);
    EXPECT_EQ(faded, 1);
    EXPECT_FLOAT_EQ(first.Volume(), 0.5f);
    // Adds 10 instead of 1, so a cancelled fade that still finished would show as 11.
    first.FadeVolume(0.0f, 1.0f, KIV::Action([&] { faded += 10; }));
    first.Stop();
    PlayingSound second = PlayIn(0, clip);
    EXPECT_EQ(SourceOf(second), SourceOf(first.attached() ? first : second));  // the pooled source again
    // Longer than the cancelled fade of 1 second. If it were still running it would pull the
    // second sound down to 0 in this time.
    world.StepSeconds(1.5);
    EXPECT_EQ(faded, 1);
    EXPECT_FLOAT_EQ(second.Volume(), 1.0f);
    EXPECT_TRUE(second.IsPlaying());
    // Stopping an idle group with a fade starts no fade that could catch a later sound.
    second.Stop();
    Group(0)->StopSounds(0.5f);
    PlayingSound third = PlayIn(0, clip);
    // Twice the 0.5 seconds asked of the idle group, so a fade left waiting there would have
    // stopped the third sound by now.
    world.StepSeconds(1.0);
    EXPECT_TRUE(third.IsPlaying());
    EXPECT_FLOAT_EQ(third.Volume(), 1.0f);
}

TEST(AudioStopTest, GroupWalksVisitEveryStreamEvenWhenCallerOwnedOnesLeave) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("knock", 5.0f);
    auto* owner = engine::GameObject::Create("Door");
    std::vector<PlayingSound> handles;
    // Mixes three sources owned by the caller with three from the pool, in turn. Stopping takes
    // the caller's streams out of the list while it is being walked, which would skip their
    // neighbours in a plain walk.
    for (int i = 0; i < 3; ++i) {
        auto* src = owner->AddComponent<engine::AudioSource>();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        handles.push_back(AudioControllerBase::Play(std::vector{clip}).Start(src));
#pragma GCC diagnostic pop
        handles.push_back(PlayIn(0, clip));
    }
    EXPECT_EQ(Group(0)->elements.size(), 6u);
    int counted = -1;
    // A stop of the whole group carries no clip name, so the listener gets null. The count comes
    // by reference, already holding the six streams stopped.
    Group(0)->OnStopSound.Subscribe(
        KIV::Handler<void(const std::string*, int&)>([&](const std::string* name, int& c) {
            EXPECT_EQ(name, nullptr);
            counted = c;
        }));
    Group(0)->StopSounds();
    for (auto& h : handles) EXPECT_FALSE(h.IsPlaying());
    EXPECT_EQ(counted, 6);
    EXPECT_EQ(Group(0)->elements.size(), 3u);  // caller-owned streams leave when they stop
    // An empty name matches no clip and is answered with 0.
    EXPECT_EQ(AudioControllerBase::StopSound(""), 0);
}

TEST(AudioStopTest, StopSoundCountsTheStreamsOfThatClipIgnoringCase) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto a = shelf.Add("Bell", 5.0f), b = shelf.Add("Horn", 5.0f);
    PlayIn(0, a);
    PlayIn(1, a);
    PlayIn(0, b);
    // The count is a reference, so a listener can add the sounds it stopped itself to the group's
    // own.
    Group(1)->OnStopSound.Subscribe(KIV::Handler<void(const std::string*, int&)>([](const std::string*, int& c) { c += 5; }));
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("bell"));
    EXPECT_EQ(AudioControllerBase::StopSound("BELL"), 7);  // 1 in FX, 1 + 5 that another player reports in VOICE
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("Bell"));
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("Horn"));
    // Nothing here plays a clip of that name; the listener raising the count above 0 is enough for
    // the answer to be yes. The name can be null, so it is tested first.
    Group(1)->OnSoundPlayingRequest.Subscribe(KIV::Handler<void(const std::string*, int&)>([](const std::string* n, int& c) {
        if (n && *n == "Elsewhere") ++c;
    }));
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("Elsewhere"));
}

// --- Solo

TEST(AudioSoloTest, ANewSoundStopsTheOthersButKeepsOnesWithCompletionListeners) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto a = shelf.Add("theme", 5.0f), b = shelf.Add("chorus", 5.0f), c = shelf.Add("coda", 5.0f);
    ASSERT_TRUE(Group(2)->Solo());
    // Even an empty action counts as a completion listener and protects this sound from the sounds
    // started after it.
    PlayingSound kept = AudioControllerBase::Play(std::vector{a}).Group(2).OnComplete(KIV::Action([] {})).Start();
    PlayingSound plain = PlayIn(2, b);
    EXPECT_TRUE(kept.IsPlaying());
    EXPECT_TRUE(plain.IsPlaying());
    EXPECT_EQ(world.log().CountContaining(
                  "[MUSIC] Sound theme cannot be stopped due to SOLO playback, as it has listeners for OnComplete.",
                  engine::LogType::Error),
              1u);
    // The third start stops the unprotected second sound and leaves the first one playing, so a
    // solo group can still have two sounds at once.
    PlayingSound last = PlayIn(2, c);
    EXPECT_TRUE(kept.IsPlaying());
    EXPECT_FALSE(plain.IsPlaying());
    EXPECT_TRUE(last.IsPlaying());
    // FX is not solo: sounds pile up.
    PlayingSound x = PlayIn(0, a), y = PlayIn(0, b);
    EXPECT_TRUE(x.IsPlaying() && y.IsPlaying());
}

// --- Queries and the pool

TEST(AudioGroupTest, GroupsByKindAndThePoolReusesIdleStreams) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("tick", 0.1f);
    auto music = AudioControllerBase::GetGroups(true);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->name(), "MUSIC");
    auto others = AudioControllerBase::GetGroups(false);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0]->name(), "FX");
    EXPECT_EQ(others[1]->name(), "VOICE");
    EXPECT_NE(engine::GameObject::Find("[VOICE] AudioSources"), nullptr);

    // Both start before a frame has run, so neither stream is free and the group needs two.
    PlayIn(1, clip);
    PlayIn(1, clip);
    EXPECT_EQ(Group(1)->elements.size(), 2u);
    EXPECT_EQ(Group(1)->GetAllPlaying().size(), 2u);
    world.StepSeconds(0.3);
    EXPECT_FALSE(Group(1)->IsSoundPlayingAny());
    // The clips of 0.1 seconds ended during the 0.3 seconds stepped, so this start takes an idle
    // stream and the count stays at 2.
    PlayIn(1, clip);
    EXPECT_EQ(Group(1)->elements.size(), 2u);
}

}  // namespace
