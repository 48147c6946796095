#include "outside/common/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "engine/testing/TestWorld.h"

TEST(OutsideWorker, ResetWhileTheWorkerWaitsForADueTime) {
    // The worker waited on the due time inside the task that Reset frees (a store
    // review asked for just before quitting); the sanitizer build catches a relapse.
    engine::TestWorld world;
    std::atomic<int> ran{0};
    outside::Worker::After(0.5, [&] { ran += 100; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    outside::Worker::Reset();
    outside::Worker::After(0.0, [&] { ++ran; });
    ASSERT_TRUE(outside::Worker::WaitIdle(5.0));
    EXPECT_EQ(ran.load(), 1);
}

TEST(OutsideWorker, HugeDelaysDoNotOverflowTheClock) {
    engine::TestWorld world;
    std::atomic<int> ran{0};
    for (double d : {1e300, std::numeric_limits<double>::infinity(), -1e300})
        outside::Worker::After(d, [&] { ++ran; });
    for (int i = 0; i < 500 && ran.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ran.load(), 1);  // only the negative one is due
    EXPECT_EQ(outside::Worker::pending(), 2);
    outside::Worker::Reset();
}

TEST(OutsideWorker, ResetWaitsForTheRunningTaskAndDropsWhatItQueues) {
    // A callback still running on the worker after a world reset reached into what the reset freed
    // (a remote-configuration answer at the end of a test, under the sanitizer build).
    engine::TestWorld world;
    std::atomic<bool> started{false}, finished{false};
    std::atomic<int> queuedRan{0};
    outside::Worker::After(0.0, [&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        outside::Worker::After(0.0, [&] { ++queuedRan; });
        finished = true;
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    outside::Worker::Reset();
    EXPECT_TRUE(finished.load()) << "Reset returned while the task ran";
    EXPECT_EQ(outside::Worker::pending(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(queuedRan.load(), 0);
}
