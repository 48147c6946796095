#pragma once
// The headless backend: no window and no device. Its clock steps a fixed
// delta per frame (1/60 s by default); events come from tests or the headless
// driver through Input's injection calls.

#include "engine/backend/Backend.h"
#include "engine/time/Clock.h"

namespace engine {

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(int width = 1280, int height = 720, double frameDelta = 1.0 / 60.0)
        : width_(width), height_(height), clock_(frameDelta) {}
    const char* name() const override { return "headless"; }
    void PollEvents() override {}
    void Present() override { ++presented_; }
    Clock& clock() override { return clock_; }
    HeadlessClock& headlessClock() { return clock_; }
    bool quitRequested() const override { return quit_; }
    void RequestQuit() { quit_ = true; }
    bool headless() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void SetSize(int w, int h) { width_ = w, height_ = h; }
    long presentedFrames() const { return presented_; }

  private:
    int width_, height_;
    HeadlessClock clock_;
    bool quit_ = false;
    long presented_ = 0;
};

}  // namespace engine
