#pragma once
// Waiting on other threads (a socket, a plug-in worker) needs real time: the
// test world's clock runs as fast as frames are stepped.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/testing/TestWorld.h"

inline bool WaitRealTime(engine::TestWorld& world, const std::function<bool()>& pred, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pred()) return true;
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}
