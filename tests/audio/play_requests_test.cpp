/*
 * Builds play requests, starts them and watches the resulting sounds over simulated frames. A Play
 * call gives an AudioHandler that gathers settings and listeners by chaining; Start turns it into
 * a PlayingSound, a handle whose copies follow the same stream and detach together when it ends.
 * Frames advance when a test steps the world, so a check made before a step shows what a call did
 * at once, and one made after it what was queued. Tests that play by name fill a ClipShelf first,
 * while others pass the clips themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "AudioTestKit.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/AudioSequenceStream.h"
#include "audio/AudioStreamContainer.h"
#include "core/KIVDebugExtensions.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/time/Time.h"

using KIV::Action;
using KIV::Audio::AudioControllerBase;
using KIV::Audio::AudioHandler;
using KIV::Audio::PlayingSound;
using namespace audiotest;

namespace {

using Names = std::vector<std::string>;

// --- Name lists

TEST(NameListTest, PauseTokensAddUpBeforeTheNextFoundClip) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    shelf.Add("a", 1.0f);
    shelf.Add("b", 1.0f);
    struct Row {
        Names names;
        std::vector<std::string> clips;
        std::vector<float> pauses;
    };
    // An interval is the pause before the clip at the same index, and one extra entry is the pause
    // after the last clip. In the first row nothing comes before "a", 0.5 + 0.25 = 0.75 comes
    // before "b", and the closing token gives the 1.0 at the end.
    const Row rows[] = {
        {{"a", "||0.5", "||0.25", "b", "||1"}, {"a", "b"}, {0.0f, 0.75f, 1.0f}},
        {{"a", "||0.5", "c", "b"}, {"a", "b"}, {0.0f, 0.5f}},  // c is missing: its pause carries on
        {{"a", "||soon", "b"}, {"a", "b"}, {0.0f, 0.0f}},     // not a number: no pause
        {{"||2", "a", "b"}, {"a", "b"}, {2.0f, 0.0f}},
    };
    for (const Row& r : rows) {
        AudioHandler h = AudioControllerBase::Play(r.names);
        std::vector<std::string> got;
        for (auto& c : h.audio_clips) got.push_back(c->name());
        EXPECT_EQ(got, r.clips) << r.names.size();
        // The second name labels a failure, so a row needs at least two names.
        EXPECT_EQ(h.intervals, r.pauses) << r.names[1];
    }
}

TEST(NameListTest, ListsWithNothingFoundGiveAnEmptyRequest) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    shelf.Add("a", 1.0f);
    // Pause tokens alone are no sounds: the list is not empty, yet the request is, and the error
    // names the tokens as given.
    EXPECT_TRUE(AudioControllerBase::Play(Names{"||1", "||2"}).audio_clips.empty());
    EXPECT_TRUE(world.log().Contains("No sound was found for a queue! Sound Names: ||1, ||2", engine::LogType::Error));
    EXPECT_TRUE(AudioControllerBase::Play(Names{}).audio_clips.empty());
    EXPECT_TRUE(world.log().Contains("ArgumentNull - Audio clip names can not be empty!", engine::LogType::Error));
    EXPECT_TRUE(AudioControllerBase::Play(Names{"nothing"}).audio_clips.empty());
    EXPECT_EQ(AudioControllerBase::Play(Names{"a"}).audio_clips.size(), 1u);
    // No names to draw from: an empty request, not a draw from an empty range.
    EXPECT_TRUE(AudioControllerBase::PlayRandom(Names{}).audio_clips.empty());
    EXPECT_TRUE(AudioControllerBase::PlayRandom(std::vector<std::shared_ptr<engine::AudioClip>>{}).audio_clips.empty());
    EXPECT_EQ(AudioControllerBase::PlayRandom(Names{"a"}).audio_clips.size(), 1u);
    // A null clip is left out with an error, so a list holding nothing else gives an empty
    // request.
    EXPECT_TRUE(AudioControllerBase::Play(std::vector<std::shared_ptr<engine::AudioClip>>{nullptr}).audio_clips.empty());
    EXPECT_TRUE(world.log().Contains("You're trying to play a NULL AudioClip! Check it.", engine::LogType::Error));
}

TEST(NameListTest, TheClipAfterAPauseStartsThatLongAfterTheOneBefore) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    shelf.Add("a", 0.5f);
    shelf.Add("b", 0.5f);
    // "c" is not on the shelf, so the half second in front of it passes on to "b".
    PlayingSound h = AudioControllerBase::Play(Names{"a", "||0.5", "c", "b"}).Start();
    ASSERT_TRUE(h.IsSequence());
    // -1 stands for "not seen yet", which lets the checks below tell a missed event from one at
    // time 0.
    double aEnded = -1, bStarted = -1;
    world.WaitUntil([&] {
        auto* src = SourceOf(h);
        // No source is left once the sequence is over, which ends the wait before its limit of 3
        // seconds.
        if (!src) return true;
        const bool onB = src->clip() && src->clip()->name() == "b";
        // Keeps the first moment the source is silent; later silent steps, such as those after
        // "b", must not overwrite it.
        if (aEnded < 0 && !src->isPlaying()) aEnded = engine::Time::timeAsDouble();
        if (onB && src->isPlaying() && bStarted < 0) bStarted = engine::Time::timeAsDouble();
        return false;
    }, 3.0);
    ASSERT_GE(aEnded, 0);
    ASSERT_GE(bStarted, 0);
    // Both times are sampled once a step, so each may be a little late; 2/64 s, about 31 ms,
    // allows for that.
    EXPECT_NEAR(bStarted - aEnded, 0.5, 2.0 / 64.0);
    EXPECT_FALSE(h.IsPlaying());
}

// --- Single and sequence play

TEST(PlayModeTest, RepeatCountsPickSingleOrSequencePlay) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("beat", 0.25f);
    struct Row {
        const char* what;
        int loops;
        bool loop;
        bool sequence;
        double lasts;  // seconds until completion; -1: never completes
    };
    // Two rounds of 0.25 s need a sequence and last 0.5 s, one round stays a single sound, and an
    // endless loop of one clip is a single sound too.
    for (const Row& r : {Row{"Loops 2", 2, false, true, 0.5}, Row{"Loops 1", 1, false, false, 0.25},
                         Row{"Loop", 0, true, false, -1}}) {
        AudioHandler request = AudioControllerBase::Play(std::vector{clip});
        if (r.loop)
            request.Loop(true);
        else
            request.Loops(r.loops);
        int completed = 0;
        PlayingSound h = request.OnComplete(Action([&] { ++completed; })).Start();
        EXPECT_EQ(h.IsSequence(), r.sequence) << r.what;
        const double start = engine::Time::timeAsDouble();
        // For the endless row this runs to the 2 second limit, time for eight rounds of the clip,
        // so IsPlaying below shows real repetition.
        world.WaitUntil([&] { return !h.IsPlaying(); }, 2.0);
        const double took = engine::Time::timeAsDouble() - start;
        if (r.lasts < 0) {
            EXPECT_TRUE(h.IsPlaying()) << r.what;
            EXPECT_TRUE(h.Loop()) << r.what;
            EXPECT_EQ(completed, 0) << r.what;
            h.Stop();
            EXPECT_EQ(completed, 0) << r.what;  // a stop drops the completion listeners
        } else {
            EXPECT_EQ(completed, 1) << r.what;
            EXPECT_NEAR(took, r.lasts, 2.5 / 64.0) << r.what;
        }
    }
}

TEST(PlayModeTest, AnEndlessSequenceKeepsItsCountAndKeepsPlaying) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto a = shelf.Add("a", 0.0625f), b = shelf.Add("b", 0.0625f);
    // A negative count means endless. The lowest int is the hard case: counting it down would
    // overflow, so the count has to stay as it is. Three seconds give time for up to 24 rounds of
    // the two clips.
    PlayingSound h = AudioControllerBase::Play(std::vector{a, b}).Loops(std::numeric_limits<int>::min()).Start();
    world.StepSeconds(3.0);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(h.Loops(), std::numeric_limits<int>::min());
    PlayingSound endless = AudioControllerBase::Play(std::vector{a, b}).Loop(true).Start();
    world.StepSeconds(1.0);
    EXPECT_TRUE(endless.Loop());
    // Loop(true) on a sequence reads back as a count of -1.
    EXPECT_EQ(endless.Loops(), -1);
}

TEST(PlayModeTest, RepetitionsCannotBeRaisedOnAStartedSingleSound) {
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("hum", 0.25f);
    PlayingSound h = AudioControllerBase::Play(std::vector{clip}).Loop(true).Start();
    // The refused call is not without effect: the count is not taken over, but the source's loop
    // flag goes off.
    h.Loops(3);
    EXPECT_TRUE(world.log().Contains("Set repetitions not supported for started single play.", engine::LogType::Error));
    EXPECT_FALSE(SourceOf(h)->loop());
    EXPECT_FALSE(h.stream()->sound_stop_monitor.running());
}

TEST(PlayModeTest, StartTimeWrapsAroundTheClipAndAZeroLengthClipStartsAtItsBeginning) {
    engine::TestWorld world(World());
    auto clip = MakeClip("song", 2.0f), empty = MakeClip("silence", 0.0f);
    // 5 s into a 2 s clip is two full rounds and 1 s more, so play starts at 1.
    PlayingSound h = AudioControllerBase::Play(std::vector{clip}).StartTime(5.0f).Start();
    EXPECT_FLOAT_EQ(h.Time(), 1.0f);
    // Wrapping by a length of 0 would give NaN, which would spread to Time and TimeLeft; the start
    // falls back to 0 instead.
    PlayingSound z = AudioControllerBase::Play(std::vector{empty}).StartTime(1.0f).Start();
    EXPECT_EQ(z.Time(), 0.0f);
    EXPECT_FALSE(std::isnan(z.TimeLeft()));
    world.Step(2);
    EXPECT_FALSE(z.IsPlaying());
}

// --- Completion, stop and handles

TEST(CompletionTest, StopListenersRunBeforeCompletionListenersAndHandlesDetach) {
    engine::TestWorld world(World());
    KIV::KIVDebugExtensions::SetEnabled(KIV::KIVDebug::Audio, true);
    ClipShelf shelf;
    auto clip = shelf.Add("ding", 0.25f);
    std::vector<std::string> order;
    // The completion listener is added first but runs last, so the order goes by kind and not by
    // when a listener was added. Within the stop listeners, the one added through the handle comes
    // after the request's own.
    PlayingSound h = AudioControllerBase::Play(std::vector{clip})
                         .OnComplete(Action([&] { order.push_back("complete"); }))
                         .OnStop(Action([&] { order.push_back("stop"); }))
                         .Start();
    h.OnStop(Action([&] { order.push_back("handle stop"); }));
    // The copy is taken while the sound plays, to show that the end reaches copies as well.
    PlayingSound copy = h;
    world.StepSeconds(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"stop", "handle stop", "complete"}));
    EXPECT_FALSE(copy.IsPlaying());
    // A detached handle answers with fixed values: 0.1 for both times, 1 for the volume and null
    // for the clip.
    EXPECT_EQ(copy.TimeLeft(), 0.1f);
    EXPECT_EQ(copy.Volume(), 1.0f);
    EXPECT_EQ(copy.Length(), 0.1f);
    EXPECT_EQ(copy.Clip(), nullptr);
    // Five reads through the detached copy leave just two warnings, so not each reader gives one.
    EXPECT_EQ(world.log().CountContaining(PlayingSound::kDetachedWarning, engine::LogType::Log), 2u);

    bool late = false;
    // A listener added after the end is neither lost nor run inside the call; it waits for the
    // next step.
    copy.OnComplete(Action([&] { late = true; }));
    EXPECT_FALSE(late);
    world.Step();
    EXPECT_TRUE(late);
}

TEST(CompletionTest, ARequestWithNoClipsQueuesItsListenersForTheNextFrame) {
    engine::TestWorld world(World());
    std::vector<std::string> order;
    PlayingSound h = AudioHandler()
                         .OnStop(Action([&] { order.push_back("stop"); }))
                         .OnComplete(Action([&] { order.push_back("complete"); }))
                         .Start();
    EXPECT_TRUE(h == PlayingSound::Empty);
    EXPECT_TRUE(order.empty());
    world.Step();
    // The reverse of a sound that really played, where stop comes first. It is not the order of
    // adding either, since the stop listener was added first here.
    EXPECT_EQ(order, (std::vector<std::string>{"complete", "stop"}));
}

TEST(CompletionTest, AnOutOfRangeGroupIsRefusedWithAnErrorAndNothingPlays) {
    engine::TestWorld world(World());
    auto clip = MakeClip("boom", 1.0f);
    int heard = 0;
    // The groups are 0 to 2, so these are the nearest numbers outside on both sides.
    for (int group : {3, -1}) {
        PlayingSound h = AudioControllerBase::Play(std::vector{clip}).Group(group).OnStop(Action([&] { ++heard; })).Start();
        EXPECT_TRUE(h == PlayingSound::Empty) << group;
        EXPECT_EQ(AudioControllerBase::GetGroup(group), nullptr);
    }
    // Group 3 is asked for twice, by Start and by GetGroup, and two errors are counted.
    EXPECT_EQ(world.log().CountContaining("There is no audio group with index 3", engine::LogType::Error), 2u);
    world.Step();
    // A refused start still tells its stop listener, once for each of the two groups, so code
    // waiting for the end is not left hanging.
    EXPECT_EQ(heard, 2);
}

TEST(HandleTest, EqualityFollowsTheStream) {
    engine::TestWorld world(World());
    auto a = MakeClip("a", 5.0f), b = MakeClip("b", 5.0f);
    PlayingSound ha = AudioControllerBase::Play(std::vector{a}).Start();
    PlayingSound hb = AudioControllerBase::Play(std::vector{b}).Start();
    // A second handle to the sound already held by ha, got by name instead of by copying.
    PlayingSound again = AudioControllerBase::GetGroup(0)->GetPlaying("a");
    EXPECT_FALSE(ha == hb);
    EXPECT_TRUE(ha == again);
    EXPECT_TRUE(ha.Equals(again));
    EXPECT_EQ(std::hash<PlayingSound>()(ha), std::hash<PlayingSound>()(again));
    EXPECT_FALSE(ha == nullptr);
    // Equal handles must hash alike for this to work: ha and again fall together, leaving two
    // entries. The set is read before the stops below, because stopping changes how the handles
    // compare.
    std::unordered_set<PlayingSound> set{ha, hb, again};
    EXPECT_EQ(set.size(), 2u);
    ha.Stop();
    hb.Stop();
    EXPECT_TRUE(ha == hb);  // both detached
    // The two comparisons part ways once detached: == treats detached handles as equal to each
    // other and to null, while Equals does not.
    EXPECT_FALSE(ha.Equals(hb));
    EXPECT_TRUE(ha == nullptr);
    EXPECT_TRUE(PlayingSound() == PlayingSound::Empty);
    EXPECT_FALSE(ha.MoveNext());
}

TEST(HandleTest, RequestSettersForwardOrRefuseOnceStarted) {
    engine::TestWorld world(World());
    auto clip = MakeClip("hum", 5.0f);
    // Kept in a variable, so the same request can be changed again after Start.
    AudioHandler request = AudioControllerBase::Play(std::vector{clip});
    request.Volume(-3.0f);
    EXPECT_EQ(request.volume, 1.0f);  // a negative volume reads as 1
    PlayingSound h = request.Start();
    ASSERT_TRUE(request.isSoundStarted());
    // Once started, volume and pitch pass on to the running sound, while group, start time and
    // intervals are refused with an error and leave the request as it was. A refusal does not
    // break the chain.
    request.Volume(0.25f).Pitch(1.5f).Group(2).StartTime(1.0f).Intervals({1.0f});
    EXPECT_FLOAT_EQ(h.Volume(), 0.25f);
    EXPECT_FLOAT_EQ(h.Pitch(), 1.5f);
    EXPECT_EQ(request.stream_group_id, 0);
    EXPECT_TRUE(world.log().Contains("Can't be changed Group after start", engine::LogType::Error));
    EXPECT_TRUE(world.log().Contains("Can't be changed StartTime after start", engine::LogType::Error));
    EXPECT_TRUE(world.log().Contains("Can't be changed Intervals after start", engine::LogType::Error));
    h.Volume(-1.0f);
    EXPECT_EQ(h.Volume(), 1.0f);

    AudioHandler pauses;
    // Lists are added place by place. The first one with values sets the length, giving {0.5,
    // 1.0}; the next adds 0.25 to both, and its 9.0 is dropped for want of a partner.
    pauses.AddIntervals({}).AddIntervals({0.5f, 1.0f}).AddIntervals({0.25f, 0.25f, 9.0f});
    EXPECT_EQ(pauses.intervals, (std::vector<float>{0.75f, 1.25f}));
}

TEST(HandleTest, PlayMusicOfThePlayingClipKeepsTheRunningSound) {
    engine::TestWorld world(World());
    auto tune = MakeClip("tune", 5.0f);
    PlayingSound first = AudioControllerBase::PlayMusic(tune, 0.5f, true);
    world.StepSeconds(1.0);
    // Read with no step before the second PlayMusic, so the position must match exactly
    // afterwards; a restart would put it back near 0.
    const float at = first.Time();
    ASSERT_GT(at, 0.5f);
    int stopped = 0;
    first.OnStop(Action([&] { ++stopped; }));
    // The same clip gives a handle to the running stream and no second element in the group. The
    // new volume and loop setting are applied to it all the same.
    PlayingSound second = AudioControllerBase::PlayMusic(tune, 0.8f, false);
    EXPECT_TRUE(second == first);
    EXPECT_EQ(stopped, 0);
    EXPECT_FLOAT_EQ(first.Time(), at);  // not restarted
    EXPECT_FLOAT_EQ(first.Volume(), 0.8f);
    EXPECT_FALSE(first.Loop());
    EXPECT_EQ(AudioControllerBase::GetGroup(2)->elements.size(), 1u);
}

TEST(HandleTest, StartPhraseReportsTheSpeechAndSkipsAMutedVoiceGroup) {
    engine::TestWorld world(World());
    auto line = MakeClip("line", 0.25f);
    std::vector<bool> heard;
    // The handler hears true for the start of the speech and false for its end. StartPhrase puts
    // the sound in group 1 though the request named no group.
    PlayingSound h = AudioControllerBase::Play(std::vector{line}).StartPhrase(KIV::Handler<void(bool)>([&](bool on) { heard.push_back(on); }));
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(AudioControllerBase::GetGroup(1)->GetAllPlaying().size(), 1u);
    world.StepSeconds(0.5);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    AudioControllerBase::GetGroup(1)->Mute(true);
    // A muted voice group gets no stream at all, rather than one that plays unheard, so the handle
    // is detached from the start.
    EXPECT_TRUE(AudioControllerBase::Play(std::vector{line}).StartPhrase() == nullptr);
    EXPECT_TRUE(AudioControllerBase::GetGroup(1)->GetAllPlaying().empty());
}

// --- Lengths

TEST(LengthTest, TimeLeftAndLengthFollowTheSizeOfThePitch) {
    engine::TestWorld world(World());
    auto clip = MakeClip("ring", 4.0f);
    struct Row {
        float pitch;
        float length;
        float leftAtOne;  // time left with the play position at 1 s
    };
    // Length is the clip's 4 s over the size of the pitch: 2 and -2 both give 2 s, 0.5 gives 8 s.
    // A pitch of 0 counts as 1, which keeps the division possible.
    for (const Row& r : {Row{1.0f, 4.0f, 3.0f}, Row{2.0f, 2.0f, 1.5f}, Row{-2.0f, 2.0f, 1.5f},
                         Row{0.5f, 8.0f, 6.0f}, Row{0.0f, 4.0f, 3.0f}}) {
        PlayingSound h = AudioControllerBase::Play(std::vector{clip}).Pitch(r.pitch).Start();
        // The position is in clip seconds, not divided by the pitch, so at pitch 2 the 3 s still
        // to come take 1.5 s.
        h.Time(1.0f);
        EXPECT_FLOAT_EQ(h.Length(), r.length) << r.pitch;
        EXPECT_FLOAT_EQ(h.TimeLeft(), r.leftAtOne) << r.pitch;
        h.Stop();
        AudioHandler request = AudioControllerBase::Play(std::vector{clip, clip}).Pitch(r.pitch).Intervals({0.5f, 0.25f});
        const float dt = engine::Time::deltaTime();
        // A fixed 0.1 s, one frame for each of the two clips, the pauses as given and the clips at
        // their pitched length. At pitch 2 that is 0.1 + 0.75 + 4 = 4.85 s plus two frames; the
        // pitch does not shorten the pauses.
        EXPECT_FLOAT_EQ(request.CalculateFullLength(), 0.1f + 2 * dt + 0.75f + 2 * r.length) << r.pitch;
    }
    EXPECT_FLOAT_EQ(AudioHandler().CalculateFullLength(), 0.1f);
}

}  // namespace

namespace {

TEST(ListenerPauseTest, OnlySoundsThatIgnoreTheListenerPauseGoOn) {
    engine::TestWorld world(World());
    auto clip = MakeClip("chime", 0.5f);
    int heldDone = 0, freeDone = 0;
    PlayingSound held = AudioControllerBase::Play(std::vector{clip}).OnComplete(Action([&] { ++heldDone; })).Start();
    PlayingSound free = AudioControllerBase::Play(std::vector{clip})
                            .IgnorePause(true)
                            .OnComplete(Action([&] { ++freeDone; }))
                            .Start();
    AudioControllerBase::Pause(true);
    // Twice the clip's length, so the free sound is sure to end while the held one still counts as
    // playing.
    world.StepSeconds(1.0);
    EXPECT_EQ(freeDone, 1);
    EXPECT_EQ(heldDone, 0);
    EXPECT_TRUE(held.IsPlaying());
    AudioControllerBase::Pause(false);
    // The held sound has its 0.5 s to play after the pause, and completes once, not a second time
    // for the paused stretch.
    world.StepSeconds(1.0);
    EXPECT_EQ(heldDone, 1);
}

TEST(PlayModeTest, AnEndlessSequenceWhoseSourceIsDestroyedStops) {
    engine::TestWorld world(World());
    auto a = MakeClip("a", 0.25f);
    auto* owner = engine::GameObject::Create("Radio");
    auto* src = owner->AddComponent<engine::AudioSource>();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Plays on the source passed in, which belongs to the test's own object, so the test can
    // destroy it in mid-play. This overload is marked deprecated, hence the silenced warning
    // around this one call.
    PlayingSound h = AudioControllerBase::Play(std::vector{a, a}).Loop(true).Start(src);
#pragma GCC diagnostic pop
    int stopped = 0;
    h.OnStop(Action([&] { ++stopped; }));
    // Lets the sequence run a frame first, so the source is lost during play and not before it.
    world.Step();
    engine::Destroy(owner);
    world.StepSeconds(0.5);
    EXPECT_FALSE(h.IsPlaying());
    // An endless sequence has no end of its own, so losing the source must end it: the stop
    // listener runs once and the group lets go of the element.
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(AudioControllerBase::GetGroup(0)->elements.empty());
}

}  // namespace
