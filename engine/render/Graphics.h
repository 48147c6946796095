#pragma once
// The render pass of a frame (engine phase Render):
//   1. refresh every renderer's isVisible against the enabled cameras
//      (always, even with no drawing device);
//   2. when a device is attached (a window, or an offscreen surface for a
//      screenshot/capture): for each enabled camera in depth order, clear its
//      viewport (SolidColor), draw its visible renderers back to front
//      (Renderer::DrawsBefore), run its post-process hooks;
//   3. the overlay passes, in increasing order (screen-space canvases, the
//      debug layer, ad placeholders), with no clip and the whole screen;
//   4. screenshot, when this is the requested frame;
//   5. the backend presents.
// With no camera at all the screen is cleared to black.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Math.h"
#include "engine/render/FrameState.h"
#include "engine/render/RenderContext.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Offscreen RGBA target drawn by SDL's software renderer.
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::uint64_t deviceId() const { return deviceId_; }
    // Pixels, rows bottom first.
    std::vector<Color32> Pixels() const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t deviceId_;
};

// A captured frame.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // rows bottom first
    Color32 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool SavePNG(const std::string& path) const;
};

class Graphics {
  public:
    using OverlayPass = std::function<void(RenderContext&)>;
    // Overlay passes draw after all cameras, lower order first (equal orders in
    // the order added). Returns an id for RemoveOverlayPass. A pass that
    // describes its drawing in frameState() says so; any other leaves the state
    // unknown for the passes after it.
    static int AddOverlayPass(int order, OverlayPass pass, bool describesState = false);
    static void RemoveOverlayPass(int id);

    // The window backend attaches its renderer (output size in pixels); detach with null.
    static void AttachDevice(SDL_Renderer* renderer, int width, int height);
    static void DetachDevice();
    static bool hasDevice();
    // A fresh id for a device (textures remember which device owns their copy).
    static std::uint64_t NewDeviceId();
    static std::uint64_t currentDeviceId();

    // Asks for a PNG of frame `frame` (Time::frameCount at the Render phase).
    // Headless, that frame is drawn offscreen at the Screen size.
    static void RequestScreenshot(const std::string& path, long long frame);
    static bool screenshotPending();
    // Set when the requested screenshot has been written (or failed: see the log).
    static bool screenshotDone();
    // Set when the requested screenshot was written successfully.
    static bool screenshotWritten();

    // The Render phase (registered with the engine).
    static void RenderFrame();
    // Refreshes isVisible of every renderer.
    static void UpdateVisibility();
    // Draws cameras and overlays into a context (no visibility refresh, no present).
    static void DrawAll(RenderContext& ctx);
    // Draws the current world now into an offscreen image of the given size
    // (0: the Screen size). Visibility is refreshed first. For tests and tools.
    static FrameImage CaptureFrame(int width = 0, int height = 0);
    static bool CaptureFrameToPNG(const std::string& path, int width = 0, int height = 0);

    // What the frame drawn so far depends on (cameras, their renderers, the
    // describing overlay passes), rebuilt by every DrawAll.
    static FrameState& frameState();

    // Each camera's sorted list of what it draws, with sprites' quads worked out,
    // is kept across frames until a transform, a renderer's state, an object's
    // activity, the renderer set, the sorting layers or the camera changes (on
    // by default; tests and benchmarks compare both ways).
    static void SetKeepDrawLists(bool on);
    static bool keepDrawLists();

    // Drawing statistics of the last drawn frame.
    static int lastDrawCalls();
    static int lastVisibleRenderers();

    // Drops overlays, screenshot request and device (test harness).
    static void Reset();
};

}  // namespace engine
