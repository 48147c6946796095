#pragma once
// The SDL2 window backend: a resizable window (1280 x 720 unless told
// otherwise), SDL's accelerated renderer when the machine has one and its
// software renderer otherwise, vsync, the real clock. Input: the mouse (or the
// first finger of a touch screen) is the primary pointer, keys map to KeyCode
// (Escape is the back key), text input feeds Input::inputString. Closing the
// window quits through Application::Quit, the normal quit path. Losing focus
// releases held input and sends OnApplicationFocus(false); minimising sends
// OnApplicationPause(true), restoring OnApplicationPause(false).

#include <SDL.h>

#include <string>

#include "engine/backend/Backend.h"
#include "engine/time/Clock.h"

namespace engine {

struct SdlBackendOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Use SDL's software renderer even when an accelerated one exists
    // (also set by the environment variable KIV_SOFTWARE_RENDERER=1).
    bool forceSoftware = false;
    std::string title = "KIVCookingGame";
};

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;

    const char* name() const override { return "sdl"; }
    // Opens the window and renderer and attaches it to Graphics; false (with an
    // error line) when there is no display.
    bool Open() override;
    void Close() override;
    void PollEvents() override;
    void Present() override;
    Clock& clock() override { return clock_; }
    bool quitRequested() const override { return quit_; }
    bool headless() const override { return false; }
    int width() const override { return width_; }
    int height() const override { return height_; }

    bool accelerated() const { return accelerated_; }
    const std::string& rendererName() const { return rendererName_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }

    // Translates one SDL event into engine input (public for tests).
    void HandleEvent(const SDL_Event& e);

  private:
    void UpdateSize();
    SdlBackendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    RealClock clock_;
    int width_ = 0, height_ = 0;
    bool quit_ = false;
    bool accelerated_ = false;
    std::string rendererName_;
    SDL_FingerID primaryFinger_ = 0;
    bool fingerDown_ = false;
};

// Maps an SDL key to the engine's key code (KeyCode::None when unmapped).
int SdlKeyToKeyCode(SDL_Keycode key);

}  // namespace engine
