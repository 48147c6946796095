/*
 * Checks the AudioPlayer, which plays music, speech and effects on engine sources of its own. Most
 * tests use the PlayerTest fixture: it sets up the world, the clips and the player, then a test
 * gives a command and steps time. Fades, pauses and removals finish in later frames, so what is
 * read directly after a command often differs from what is read a few steps on. Music and speech
 * sources sit on the player's own object, effects on a separate holder in the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestKit.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioPlayer.h"
#include "audio/GameSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

using KIV::AudioPlayer;
using KIV::GameSettings;
using KIV::Audio::AudioControllerBase;
using namespace audiotest;

namespace {

// The engine test world's build list (scenes "CoreTestA", "CoreTestB") over the game's assets.
engine::WorldOptions PlayerWorld() {
    engine::WorldOptions o = World();
    // The fixture folder goes in front of the game's assets, so it is the first root in the list.
    o.assetRoots.insert(o.assetRoots.begin(), std::string(KIV_TEST_FIXTURE_DIR) + "/core/world");
    return o;
}

// Counts the sources on the object itself, including an old one that is still fading out and that
// the player no longer returns.
std::size_t SourcesOn(engine::GameObject* go) { return go->GetComponents<engine::AudioSource>().size(); }

// Members are built in the order written: the world first, then the shelf that sets up the
// localization manager inside it. The player comes last, in SetUp, so volumes a test sets later
// are not the ones it was created with.
struct PlayerTest : ::testing::Test {
    engine::TestWorld world{PlayerWorld()};
    ClipShelf shelf;
    AudioPlayer* player = nullptr;
    void SetUp() override { player = AudioPlayer::Instance(); }
};

// Does not use the fixture, whose SetUp would already have made the player. The volumes are set
// before the first Instance call because the new sources take them from there.
TEST(AudioPlayerCreationTest, MadeOnFirstUseOnAKeptObjectWithMusicAndSpeechAtTheSettingsVolumes) {
    engine::TestWorld world(PlayerWorld());
    EXPECT_FALSE(AudioPlayer::Exists());
    EXPECT_EQ(engine::GameObject::Find("AudioPlayer_Music"), nullptr);
    GameSettings::SetMusicVol(0.4f);
    GameSettings::SetSoundsVol(0.7f);

    AudioPlayer* p = AudioPlayer::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(AudioPlayer::Instance(), p);
    EXPECT_EQ(p->gameObject()->name(), "AudioPlayer_Music");
    EXPECT_EQ(p->gameObject()->scene().name(), "DontDestroyOnLoad");
    ASSERT_NE(p->musicSource(), nullptr);
    EXPECT_TRUE(p->musicSource()->loop());
    EXPECT_FLOAT_EQ(p->musicSource()->volume(), 0.4f);
    EXPECT_FLOAT_EQ(p->speechSource()->volume(), 0.7f);
    ASSERT_NE(p->effectsHolder(), nullptr);
    EXPECT_EQ(p->effectsHolder()->name(), "AudioPlayer_Sounds");
    EXPECT_NE(p->effectsHolder()->scene().name(), "DontDestroyOnLoad");

    // A second player that wakes removes its own object.
    auto* other = engine::GameObject::Create("Other");
    // The second player is removed with its whole object, and the step is needed before that
    // object is gone. The first instance stays the one returned.
    other->AddComponent<AudioPlayer>();
    world.Step();
    EXPECT_EQ(engine::GameObject::Find("Other"), nullptr);
    EXPECT_EQ(AudioPlayer::Instance(), p);
}

TEST_F(PlayerTest, PlayMusicUsesItsOwnDefaultVolumeAndUnPauseBringsTheSavedOne) {
    GameSettings::SetMusicVol(0.6f);
    auto tune = shelf.Add("Kid lounge 1", 8.0f);
    EXPECT_FLOAT_EQ(player->PlayMusic(tune, 1.0f), 8.0f);
    EXPECT_FLOAT_EQ(player->GetMusicSourceVolume(), 0.0f);  // fades in from silence
    // The old music source fades out and goes after the fade.
    EXPECT_EQ(SourcesOn(player->gameObject()), 3u);
    world.StepSeconds(1.1);
    // The music ends at 0.1 and not at the 0.6 from the settings; that value is applied by
    // UnPauseMusic further down.
    EXPECT_FLOAT_EQ(player->GetMusicSourceVolume(), 0.1f);
    EXPECT_EQ(SourcesOn(player->gameObject()), 2u);
    EXPECT_TRUE(player->IsMusicPlaying(tune));
    EXPECT_TRUE(player->musicSource()->loop());

    player->PauseMusic(0.5f);
    // Reported as paused as soon as the pause is asked for, while the fade of 0.5 seconds has yet
    // to run.
    EXPECT_TRUE(player->IsMusicPaused(tune));
    world.StepSeconds(0.6);
    EXPECT_FALSE(player->IsMusicPlaying());
    player->UnPauseMusic(0.0f);
    world.Step();
    EXPECT_TRUE(player->IsMusicPlaying(tune));
    EXPECT_FLOAT_EQ(player->GetMusicSourceVolume(), 0.6f);

    // Not restarted when already playing; the name form answers 0.
    EXPECT_FLOAT_EQ(player->PlayMusicIfNotPlaying(tune), 0.0f);
    EXPECT_FLOAT_EQ(player->PlayMusicIfNotPlaying("Kid lounge 1"), 0.0f);
    EXPECT_FLOAT_EQ(player->GetMusicSourceVolume(), 0.6f);
}

TEST_F(PlayerTest, VolumeFadesAreTweensOfTheSourceAndDieWithIt) {
    auto tune = shelf.Add("tune", 8.0f);
    player->PlayMusic(tune, 2.0f);
    engine::AudioSource* src = player->musicSource();
    // The fade is registered under the source itself, which is what lets it end together with the
    // source.
    EXPECT_EQ(engine::Tweens::Count(static_cast<const engine::Object*>(src)), 1);
    world.StepSeconds(0.5);
    // Destroyed 0.5 seconds into a fade of 2. The time stepped afterwards covers the rest of it,
    // so a tween still writing to the dead source would show up as an error.
    engine::Destroy(src);
    world.StepSeconds(2.0);
    EXPECT_EQ(world.errorCount(), 0u);
    EXPECT_EQ(player->musicSource(), nullptr);
}

TEST_F(PlayerTest, PlaySpeechOverAPlayingSpeechLeavesOneSpeechSource) {
    auto first = shelf.Add("bwp-1", 3.0f), second = shelf.Add("bwp-2", 2.0f);
    EXPECT_FLOAT_EQ(player->PlaySpeech(first, 0.0f), 3.0f);
    world.StepSeconds(0.5);
    // Kept to show that the new speech gets a source of its own; the old one fades out over 0.5
    // seconds and is gone after the 0.6 stepped.
    engine::AudioSource* old = player->speechSource();
    EXPECT_FLOAT_EQ(player->PlaySpeech(second, 0.5f), 2.0f);
    EXPECT_NE(player->speechSource(), old);
    world.StepSeconds(0.6);
    EXPECT_EQ(SourcesOn(player->gameObject()), 2u);  // music and the new speech
    EXPECT_TRUE(player->IsSpeechPlaying(second));
    EXPECT_TRUE(player->IsSpeechPlaying("bwp-2"));
    EXPECT_FALSE(player->IsSpeechClip(first));

    // A missing clip still replaces the speech: the old one goes, a silent one stays.
    EXPECT_FLOAT_EQ(player->PlaySpeech(std::string_view("no-such-clip")), 0.0f);
    world.Step(2);
    EXPECT_EQ(SourcesOn(player->gameObject()), 2u);
    EXPECT_FALSE(player->IsSpeechPlaying());
    EXPECT_TRUE(world.log().Contains("No clip received"));
}

TEST_F(PlayerTest, OneShotEffectsAreRemovedTheFrameAfterTheyEndLoopsStay) {
    auto pop = shelf.Add("tap", 0.25f), loop = shelf.Add("frying", 0.25f);
    EXPECT_FLOAT_EQ(player->Play(pop), 0.25f);
    player->Play("frying", 0.0f, true);
    EXPECT_EQ(player->effectSources().size(), 2u);
    // 0.3 seconds is past the 0.25 of both clips, so both have reached their end once. The two
    // extra frames give the clean-up time to remove the one that does not loop.
    world.StepSeconds(0.3);
    world.Step(2);
    ASSERT_EQ(player->effectSources().size(), 1u);
    EXPECT_TRUE(player->IsSoundPlaying(loop));
    EXPECT_FALSE(player->IsSoundPlaying("tap"));
    EXPECT_EQ(SourcesOn(player->effectsHolder()), 1u);
}

TEST_F(PlayerTest, AnEffectWithAFadeStartsAtFullVolumeAndMovesToTheSoundVolume) {
    GameSettings::SetSoundsVol(0.5f);
    auto sizzle = shelf.Add("frying", 5.0f);
    player->Play(sizzle, 1.0f);
    EXPECT_FLOAT_EQ(player->GetSourceVolume(sizzle), 1.0f);
    world.StepSeconds(0.5);
    float mid = player->GetSourceVolume(sizzle);
    EXPECT_LT(mid, 1.0f);
    // At the half of a one-second fade from 1 to 0.5 the volume must lie strictly between the two,
    // which rules out a jump at either end.
    EXPECT_GT(mid, 0.5f);
    world.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(player->GetSourceVolume(sizzle), 0.5f);
}

TEST_F(PlayerTest, ASceneLoadEmptiesTheEffectListsAndStopsTheSpeech) {
    auto loop = shelf.Add("boilin_water_loop", 1.0f), line = shelf.Add("wp-66", 4.0f);
    auto tune = shelf.Add("tune", 8.0f);
    player->PlayMusic(tune);
    player->Play(loop, 0.0f, true);
    // Paused as well as playing, so that the load has to clear both kinds of record.
    player->Pause(loop);
    player->PlaySpeech(line);
    world.Step();
    // The holder belongs to the scene and goes with it. Only its address is compared after the
    // load.
    engine::GameObject* oldHolder = player->effectsHolder();

    ASSERT_TRUE(world.LoadScene("CoreTestA"));
    world.Step(2);
    EXPECT_TRUE(player->effectSources().empty());
    EXPECT_FALSE(player->IsSoundPlaying(loop));
    EXPECT_FALSE(player->IsSoundPaused(loop));
    EXPECT_FALSE(player->Stop(loop));
    EXPECT_FALSE(player->IsSpeechPlaying());
    EXPECT_TRUE(player->IsMusicPlaying(tune));
    ASSERT_NE(player->effectsHolder(), nullptr);
    EXPECT_NE(player->effectsHolder(), oldHolder);
    EXPECT_EQ(player->effectsHolder()->scene().name(), "CoreTestA");
}

// A fade of 0 still runs every step of the volume rule: the pause lands on a zero-length tween, which a
// later volume change completes first.
TEST_F(PlayerTest, PauseWithoutFadeThenUnPause) {
    GameSettings::SetSoundsVol(0.8f);
    auto clip = shelf.Add("blender_blend", 5.0f);
    player->Play(clip);
    world.Step(3);

    // Volume and paused flag change at once, but the source itself stops only when the zero-length
    // tween ends, within the two frames below.
    player->Pause(0.0f);
    EXPECT_FLOAT_EQ(player->GetSourceVolume(clip), 0.0f);
    EXPECT_TRUE(player->IsSoundPaused(clip));
    EXPECT_TRUE(player->IsSoundPlaying(clip));  // the pause waits for the zero-length tween
    world.Step(2);
    EXPECT_FALSE(player->IsSoundPlaying(clip));
    world.Step(3);
    EXPECT_EQ(player->effectSources().size(), 1u);  // paused sources are not cleaned up

    player->UnPause(0.0f);
    world.Step(2);
    EXPECT_TRUE(player->IsSoundPlaying(clip));
    EXPECT_FALSE(player->IsSoundPaused(clip));
    EXPECT_FLOAT_EQ(player->GetSourceVolume(clip), 0.8f);

    // Both in one frame: the pending pause is completed by the unpause, so the source stays paused at
    // the sound volume.
    player->Pause(0.0f);
    // The volume is back at 0.8 although the source is paused, so volume alone does not tell
    // whether a sound is heard.
    player->UnPause(0.0f);
    world.Step(2);
    EXPECT_FALSE(player->IsSoundPlaying(clip));
    EXPECT_FLOAT_EQ(player->GetSourceVolume(clip), 0.8f);

    // Stop(0): silent at once, gone after the zero-length tween.
    player->UnPause(clip);
    world.Step(2);
    EXPECT_TRUE(player->Stop(clip));
    EXPECT_FLOAT_EQ(player->GetSourceVolume(clip), 0.0f);
    world.Step(3);
    EXPECT_TRUE(player->effectSources().empty());
}

TEST_F(PlayerTest, PauseSpeechThenAnImmediateUnPauseLeavesItPausedAtTheSoundVolume) {
    GameSettings::SetSoundsVol(0.9f);
    auto line = shelf.Add("wp-67", 6.0f);
    player->PlaySpeech(line);
    world.Step(2);
    // The unpause comes before the one-second fade has moved at all. It clears the player's paused
    // flag, yet the source ends up paused, so the speech counts as neither paused nor playing.
    player->PauseSpeech(1.0f);
    player->UnPauseSpeech(0.0f);
    world.Step(2);
    EXPECT_FALSE(player->IsSpeechPaused());
    EXPECT_FALSE(player->IsSpeechPlaying());
    EXPECT_TRUE(player->speechSource()->isPaused());
    EXPECT_FLOAT_EQ(player->GetSpeechSourceVolume(), 0.9f);
}

TEST_F(PlayerTest, MutingTheFxGroupMutesEverySourceOfThePlayerMusicIncluded) {
    auto tune = shelf.Add("tune", 8.0f), line = shelf.Add("dw-4", 3.0f), fx = shelf.Add("cork", 3.0f);
    player->PlayMusic(tune);
    player->PlaySpeech(line);
    player->Play(fx);
    world.Step();
    // Reads the flags afresh on each call, in the order music, speech, first effect. A second
    // effect joins the end of the list and is checked through back().
    auto muted = [&] {
        return std::vector<bool>{player->musicSource()->mute(), player->speechSource()->mute(),
                                 player->effectSources().front()->mute()};
    };
    EXPECT_EQ(muted(), (std::vector<bool>{false, false, false}));

    // No step follows: the mute reaches the sources within the call.
    AudioControllerBase::GetGroup(0)->Mute(true);
    EXPECT_EQ(muted(), (std::vector<bool>{true, true, true}));
    // A sound started while muted starts muted.
    player->Play(fx);
    EXPECT_TRUE(player->effectSources().back()->mute());

    AudioControllerBase::GetGroup(0)->Mute(false);
    EXPECT_EQ(muted(), (std::vector<bool>{false, false, false}));
    // Other groups do not reach the player.
    AudioControllerBase::GetGroup(2)->Mute(true);
    EXPECT_FALSE(player->musicSource()->mute());
}

TEST_F(PlayerTest, OperationsOnAClipNoEffectPlaysAnswerFalseOrNothing) {
    auto clip = shelf.Add("sieve", 1.0f);
    EXPECT_FALSE(player->Pause(clip));
    EXPECT_FALSE(player->UnPause("sieve"));
    EXPECT_FALSE(player->Stop(clip));
    EXPECT_FLOAT_EQ(player->GetSourceVolume(clip), 0.0f);
    // The result converts to false because there is no source whose volume could be changed.
    EXPECT_FALSE(static_cast<bool>(player->SetVolume(clip, 0.5f)));
    EXPECT_TRUE(world.log().Contains("No clip received"));
    // A null clip is answered with a length of 0.
    EXPECT_FLOAT_EQ(player->Play(std::shared_ptr<engine::AudioClip>()), 0.0f);
}

}  // namespace

