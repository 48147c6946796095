/*
 * Plays clips on the TestWorld's clock and checks that the callback comes exactly once, whether
 * the clip runs out or is stopped.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "outside/common/Settings.h"
#include "outside/video/VideoPlayer.h"

using outside::video::VideoPlayer;

TEST(VideoPlayer, CompletesAfterTheClipDurationOrWhenStopped) {
    engine::TestWorld world;
    outside::Settings::Patch("video", {{"clips", {{"Splash/intro", 1.0}}}});
    struct Case {
        const char* clip;
        double before, after;
        bool stop;
    };
    // The 1.0 s clip is still playing at 0.9 s and done by 1.1 s. The clip without a configured
    // length ends between 1.9 s and 2.1 s. The last case stops at 0.1 s.
    for (const Case& c : std::vector<Case>{{"Splash/intro", 0.9, 0.2, false},
                                           {"other", 1.9, 0.2, false},
                                           {"Splash/intro", 0.1, 0.05, true}}) {
        SCOPED_TRACE(c.clip);
        int done = 0;
        VideoPlayer::Play(c.clip, [&] { ++done; });
        EXPECT_TRUE(VideoPlayer::isPlaying());
        world.StepSeconds(c.before);
        EXPECT_EQ(done, 0);
        if (c.stop) VideoPlayer::Stop();
        world.StepSeconds(c.after);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(VideoPlayer::isPlaying());
        world.StepSeconds(1);
        EXPECT_EQ(done, 1);
    }
}
