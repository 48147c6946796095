#pragma once
// The platform backend behind the frame loop: events in, frames out, the
// clock. The loop (Engine::Step) never depends on which backend runs; app/
// picks one (headless, or the SDL window in engine/backend/sdl).
//
// Engine::Step calls PollEvents() at the start of FrameStart (a backend feeds
// Input's injection calls and Engine::SendApplicationPause/Focus from there)
// and Present() at the end of the Render phase.

#include <string>

namespace engine {

class Clock;

class Backend {
  public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Opens what the backend needs; false (with an error line) when it cannot.
    virtual bool Open() { return true; }
    virtual void Close() {}
    virtual void PollEvents() = 0;
    virtual void Present() = 0;
    virtual Clock& clock() = 0;
    // The window was closed or the platform asked the program to end.
    virtual bool quitRequested() const = 0;
    virtual bool headless() const = 0;
    // The drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace engine
