#include "engine/render/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceTextures.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

struct Overlay {
    int id;
    int order;
    Graphics::OverlayPass fn;
    bool describesState;
};

struct State {
    std::vector<Overlay> overlays;
    int nextOverlayId = 1;
    SDL_Renderer* device = nullptr;
    int deviceW = 0, deviceH = 0;
    std::uint64_t deviceId = 0;
    std::string screenshotPath;
    long long screenshotFrame = -1;
    bool screenshotDone = false;
    bool screenshotWritten = false;
    int lastDrawCalls = 0;
    int lastVisible = 0;
    // What the last visibility refresh found, per camera (unsorted): the draw
    // that follows it reads this instead of culling again.
    struct Seen {
        Camera* camera;
        std::vector<Renderer*> renderers;
    };
    std::vector<Seen> seen;
    bool seenValid = false;
    FrameState frame;
    long long seenFrame = -1;
    std::uint64_t seenRenderers = 0;
};

State& S() {
    static State s;
    return s;
}

std::uint64_t& DeviceCounter() {
    static std::uint64_t n = 0;
    return n;
}

bool Overlaps(const Bounds& b, const Rect& view) {
    Vector3 mn = b.center - b.extents, mx = b.center + b.extents;
    return mx.x >= view.x && mn.x <= view.x + view.width && mx.y >= view.y && mn.y <= view.y + view.height;
}

bool Drawable(const Renderer* r) {
    GameObject* go = r->gameObject();
    return go && !go->isTemplate() && r->isActiveAndEnabled() && r->HasContent();
}

bool InMask(const Renderer* r, const Camera* cam) {
    int layer = r->gameObject()->layer();
    return (cam->cullingMask() & (1 << (layer & 31))) != 0;
}

}  // namespace

// --- OffscreenTarget ----------------------------------------------------------

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), deviceId_(Graphics::NewDeviceId()) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Error(std::string("Offscreen target: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("Offscreen target: ") + SDL_GetError());
        return;
    }
    DeviceTextures::DeviceCreated(deviceId_, renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_) {
        DeviceTextures::DeviceDestroyed(deviceId_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

std::vector<Color32> OffscreenTarget::Pixels() const {
    std::vector<Color32> out;
    if (!surface_) return out;
    out.resize(static_cast<std::size_t>(width_) * height_);
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface_->pixels) +
                                                   static_cast<std::size_t>(y) * surface_->pitch);
        Color32* dst = out.data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            dst[x] = Color32(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24));
        }
    }
    SDL_UnlockSurface(surface_);
    return out;
}

bool FrameImage::SavePNG(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot " + path + ": empty image");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * width,
                    static_cast<std::size_t>(width) * 4);
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// --- Graphics -----------------------------------------------------------------

int Graphics::AddOverlayPass(int order, OverlayPass pass, bool describesState) {
    int id = S().nextOverlayId++;
    S().overlays.push_back({id, order, std::move(pass), describesState});
    std::stable_sort(S().overlays.begin(), S().overlays.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Graphics::RemoveOverlayPass(int id) {
    auto& o = S().overlays;
    o.erase(std::remove_if(o.begin(), o.end(), [id](const Overlay& x) { return x.id == id; }), o.end());
}

std::uint64_t Graphics::NewDeviceId() { return ++DeviceCounter(); }

void Graphics::AttachDevice(SDL_Renderer* renderer, int width, int height) {
    auto& s = S();
    if (s.device && s.device != renderer) DeviceTextures::DeviceDestroyed(s.deviceId);
    if (renderer && renderer != s.device) {
        s.deviceId = NewDeviceId();
        DeviceTextures::DeviceCreated(s.deviceId, renderer);
    }
    s.device = renderer;
    s.deviceW = width;
    s.deviceH = height;
}

void Graphics::DetachDevice() {
    auto& s = S();
    if (s.device) DeviceTextures::DeviceDestroyed(s.deviceId);
    s.device = nullptr;
}

bool Graphics::hasDevice() { return S().device != nullptr; }
std::uint64_t Graphics::currentDeviceId() { return S().deviceId; }

void Graphics::RequestScreenshot(const std::string& path, long long frame) {
    S().screenshotPath = path;
    S().screenshotFrame = frame;
    S().screenshotDone = false;
    S().screenshotWritten = false;
}
bool Graphics::screenshotPending() { return !S().screenshotPath.empty() && !S().screenshotDone; }
bool Graphics::screenshotDone() { return S().screenshotDone; }
bool Graphics::screenshotWritten() { return S().screenshotWritten; }
int Graphics::lastDrawCalls() { return S().lastDrawCalls; }
FrameState& Graphics::frameState() { return S().frame; }
int Graphics::lastVisibleRenderers() { return S().lastVisible; }

void Graphics::UpdateVisibility() {
    auto& s = S();
    auto cams = Camera::allCameras();
    std::vector<Rect> views;
    views.reserve(cams.size());
    s.seen.resize(cams.size());
    for (std::size_t i = 0; i < cams.size(); ++i) {
        views.push_back(cams[i]->worldViewRect());
        s.seen[i].camera = cams[i];
        s.seen[i].renderers.clear();
    }
    int visible = 0;
    for (Renderer* r : Renderer::all()) {
        bool v = false;
        if (Drawable(r)) {
            // Bounds once per renderer and frame, tested against every camera.
            bool boundsDone = false;
            Bounds b;
            for (std::size_t i = 0; i < cams.size(); ++i) {
                if (!InMask(r, cams[i])) continue;
                if (!boundsDone) b = r->bounds(), boundsDone = true;
                if (Overlaps(b, views[i])) {
                    s.seen[i].renderers.push_back(r);
                    v = true;
                }
            }
        }
        r->SetVisible(v);
        visible += v ? 1 : 0;
    }
    s.lastVisible = visible;
    s.seenValid = true;
    s.seenFrame = Time::frameCount();
    s.seenRenderers = Renderer::registryChanges();
}

void Graphics::DrawAll(RenderContext& ctx) {
    auto& s = S();
    // Without a fresh visibility refresh (a caller drawing on its own), cull now.
    bool fresh = s.seenValid && s.seenFrame == Time::frameCount() &&
                 s.seenRenderers == Renderer::registryChanges();
    if (fresh) {
        auto cams = Camera::allCameras();
        fresh = cams.size() == s.seen.size();
        for (std::size_t i = 0; fresh && i < cams.size(); ++i) fresh = cams[i] == s.seen[i].camera;
    }
    if (!fresh) UpdateVisibility();
    s.seenValid = false;
    auto seen = std::move(s.seen);
    s.seen.clear();
    FrameState& fs = s.frame;
    bool describe = fs.TakeWanted();
    fs.Reset();
    if (!describe) fs.MarkUnknown();
    fs.Add(ctx.deviceId());
    fs.Add(ctx.width()), fs.Add(ctx.height());
    fs.Add(static_cast<int>(seen.size()));
    if (seen.empty()) ctx.Clear(Color::black());
    for (auto& [cam, list] : seen) {
        Rect p = cam->pixelRect();
        PixelRect clip{static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f),
                       static_cast<int>(p.width + 0.5f), static_cast<int>(p.height + 0.5f)};
        ctx.PushClipRect(clip);
        if (cam->clearFlags() == CameraClearFlags::SolidColor ||
            cam->clearFlags() == CameraClearFlags::Skybox)
            ctx.Clear(cam->backgroundColor());
        cam->PrepareDraw();
        Renderer::Sort(list);
        if (fs.known()) {
            const WorldToScreenMap& m = cam->drawMap();
            fs.Add(static_cast<const void*>(cam));
            fs.Add(static_cast<int>(cam->clearFlags())), fs.Add(cam->backgroundColor()), fs.Add(p);
            fs.Add(m.sx), fs.Add(m.sy), fs.Add(m.ox), fs.Add(m.oy);
            fs.Add(static_cast<int>(list.size()));
            if (cam->hasPostProcess()) fs.MarkUnknown();
        }
        for (Renderer* r : list) {
            if (fs.known()) {
                fs.Add(static_cast<const void*>(r));
                if (!r->AppendDrawState(fs)) fs.MarkUnknown();
            }
            try {
                r->Draw(ctx, *cam);
            } catch (...) {
                Log::CurrentException("Render " + r->name());
            }
        }
        cam->RunPostProcess(ctx);
        ctx.PopClipRect();
    }
    // Keep the buffers for the next frame.
    s.seen = std::move(seen);
    for (auto& e : s.seen) e.renderers.clear();
    auto overlays = s.overlays;
    for (auto& o : overlays) {
        if (!o.describesState) fs.MarkUnknown();
        try {
            o.fn(ctx);
        } catch (...) {
            Log::CurrentException("Overlay pass");
        }
        while (ctx.currentClipRect() != PixelRect{0, 0, ctx.width(), ctx.height()}) ctx.PopClipRect();
    }
}

FrameImage Graphics::CaptureFrame(int width, int height) {
    int sw = Screen::width(), sh = Screen::height();
    if (width <= 0) width = sw;
    if (height <= 0) height = sh;
    bool resized = width != sw || height != sh;
    if (resized) Screen::SetSize(width, height);
    FrameImage img;
    {
        OffscreenTarget target(width, height);
        if (target.ok()) {
            UpdateVisibility();
            RenderContext ctx(target.renderer(), width, height, target.deviceId());
            DrawAll(ctx);
            S().lastDrawCalls = ctx.drawCalls();
            img.width = width;
            img.height = height;
            img.pixels = target.Pixels();
        }
    }
    if (resized) Screen::SetSize(sw, sh);
    return img;
}

bool Graphics::CaptureFrameToPNG(const std::string& path, int width, int height) {
    FrameImage img = CaptureFrame(width, height);
    return img.SavePNG(path);
}

void Graphics::RenderFrame() {
    auto& s = S();
    UpdateVisibility();
    bool shotNow = !s.screenshotPath.empty() && !s.screenshotDone && Time::frameCount() >= s.screenshotFrame;
    if (s.device) {
        RenderContext ctx(s.device, s.deviceW, s.deviceH, s.deviceId);
        DrawAll(ctx);
        s.lastDrawCalls = ctx.drawCalls();
        if (shotNow) {
            FrameImage img;
            img.width = s.deviceW;
            img.height = s.deviceH;
            img.pixels = ctx.ReadPixels({0, 0, s.deviceW, s.deviceH});
            s.screenshotWritten = img.SavePNG(s.screenshotPath);
            if (s.screenshotWritten)
                Log::Info("Screenshot of frame " + std::to_string(Time::frameCount()) + " written to " +
                          s.screenshotPath);
            s.screenshotDone = true;
        }
    } else if (shotNow) {
        s.screenshotWritten = CaptureFrameToPNG(s.screenshotPath);
        if (s.screenshotWritten)
            Log::Info("Screenshot of frame " + std::to_string(Time::frameCount()) + " written to " +
                      s.screenshotPath);
        s.screenshotDone = true;
    }
}

void Graphics::Reset() {
    auto& s = S();
    s.overlays.clear();
    s.screenshotPath.clear();
    s.screenshotFrame = -1;
    s.screenshotDone = false;
    s.lastDrawCalls = 0;
    s.lastVisible = 0;
    s.seen.clear();
    s.seenValid = false;
    s.frame.Reset();
    s.frame.TakeWanted();
}

namespace {
void InitRender() {
    Engine::AddPhaseHandler(
        FramePhase::Render, [] { Graphics::RenderFrame(); }, 0, "Graphics");
}
}  // namespace

ENGINE_SUBSYSTEM(Graphics, &InitRender, [] { Graphics::Reset(); });

}  // namespace engine
