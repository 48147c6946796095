/*
 * Draws a frame: each camera in turn with its renderers from back to front, then the overlay
 * passes, into the attached device or an offscreen surface. UpdateVisibility comes first and
 * brings the per-camera lists up to date, and DrawAll walks them. Renderers that prepare a quad
 * are culled when the lists are rebuilt and their quads reused, while those that draw themselves
 * are culled at every refresh. While drawing, DrawAll can also record what the picture depends on
 * in the FrameState. Everything shares the one State behind S(), which Reset clears between runs
 * except for the device and the id counters.
 */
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
#include "engine/render/SortingLayer.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

struct Overlay {
    int id;
    int order;
    Graphics::OverlayPass fn;
    // When false, running the pass marks the FrameState unknown.
    bool describesState;
};

// What each camera draws, back to front, kept across frames while nothing it
// depends on changed (ListKey, the camera's view and mask): the visibility
// refresh and the draw read it instead of visiting every renderer.
struct Entry {
    Renderer* renderer;
    int live;           // index in liveRenderers, or -1 for a kept quad
    PreparedQuad quad;  // the kept quad, worked out at the camera's map and device height
};
// view and mask are the values the entries were culled with. RefreshLists compares them with the
// camera's present ones.
struct CameraList {
    Camera* camera = nullptr;
    Rect view;
    int mask = 0;
    std::vector<Entry> entries;
    bool prepared = false;  // quads worked out for preparedMap and preparedHeight
    WorldToScreenMap preparedMap;
    int preparedHeight = 0;
};

// The counters the lists were built under: any change rebuilds them.
struct ListKey {
    std::uint64_t transforms = ~0ull, registry = 0, renderers = 0, activity = 0, sortingLayers = 0;
    bool operator==(const ListKey&) const = default;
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
    std::vector<CameraList> lists;
    ListKey listKey;
    bool listsValid = false;
    bool keepLists = true;
    // The visible renderers with kept quads, counted at the last rebuild. RefreshLive adds the
    // live ones to get lastVisible.
    int keptVisible = 0;
    // Renderers that draw themselves: their content and bounds may change with
    // no counter moving, so they are culled again at every refresh.
    std::vector<Renderer*> liveRenderers;
    std::vector<char> liveSeen;  // [live index * cameras + camera]
    bool liveFresh = false;      // refreshed by UpdateVisibility, not yet drawn
    long long liveFrame = -1;
    std::vector<std::vector<Renderer*>> sortLists;  // kept for their buffers
    FrameState frame;
};

// A function-local static is built at first use, so calls made during static initialisation of
// other files find it ready.
State& S() {
    static State s;
    return s;
}

// Kept outside State and untouched by Reset, so an id is not given out twice in a process. The
// first is 1, which leaves 0 for no device yet.
std::uint64_t& DeviceCounter() {
    static std::uint64_t n = 0;
    return n;
}

// Tests x and y only, and touching edges count as overlap: bounds from 5 to 7 are still in a view
// that ends at x = 5.
bool Overlaps(const Bounds& b, const Rect& view) {
    Vector3 mn = b.center - b.extents, mx = b.center + b.extents;
    return mx.x >= view.x && mn.x <= view.x + view.width && mx.y >= view.y && mn.y <= view.y + view.height;
}

// Layer 3 tests the bit with value 8. Masking with 31 keeps the shift within the width of an int.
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
    // The software renderer draws straight into the surface's memory, which is where Pixels reads
    // the result.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("Offscreen target: ") + SDL_GetError());
        return;
    }
    // Registered only once the renderer exists. The destructor undoes it under the same condition.
    DeviceTextures::DeviceCreated(deviceId_, renderer_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_) {
        // The id is retired while the renderer still exists, because SDL frees the renderer's
        // textures with it and their copies must not be released again afterwards. The surface
        // goes last, since the renderer draws into it.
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
        // Turns the picture over: the surface's top row becomes the last row of the result, which
        // starts at the bottom.
        Color32* dst = out.data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
        for (int x = 0; x < width_; ++x) {
            // ARGB8888 is defined on the 32-bit value, so shifts work on any byte order:
            // 0xFF102030 gives r 0x10, g 0x20, b 0x30 and a 0xFF.
            std::uint32_t p = row[x];
            dst[x] = Color32(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24));
        }
    }
    SDL_UnlockSurface(surface_);
    return out;
}

// Needs width * height pixels, bottom row first. False means that no image was written.
bool FrameImage::SavePNG(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot " + path + ": empty image");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Flips back to top row first for the file. Rows are copied one by one because the surface's
    // pitch may include padding.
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
    // Ids keep rising, even across Reset, so an old id can't remove a newer pass. The stable sort
    // leaves passes of equal order in the order they were added.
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

// Attaching the same renderer again only updates the size and keeps the id, so the texture copies
// tied to that id remain usable. Another renderer retires the old id before it gets a new one.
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

// Replaces an earlier request, pending or finished. RenderFrame serves it in the first frame whose
// number is at least the given one.
void Graphics::RequestScreenshot(const std::string& path, long long frame) {
    S().screenshotPath = path;
    S().screenshotFrame = frame;
    S().screenshotDone = false;
    S().screenshotWritten = false;
}
bool Graphics::screenshotPending() { return !S().screenshotPath.empty() && !S().screenshotDone; }
// Says that the attempt was made, and screenshotWritten whether it succeeded.
bool Graphics::screenshotDone() { return S().screenshotDone; }
bool Graphics::screenshotWritten() { return S().screenshotWritten; }
int Graphics::lastDrawCalls() { return S().lastDrawCalls; }
FrameState& Graphics::frameState() { return S().frame; }
int Graphics::lastVisibleRenderers() { return S().lastVisible; }
void Graphics::SetKeepDrawLists(bool on) { S().keepLists = on; }
bool Graphics::keepDrawLists() { return S().keepLists; }

namespace {

// The values must stay in the order of ListKey's fields, as they are matched by position.
ListKey CurrentListKey() {
    return {Transform::changeCount(), Renderer::registryChanges(), Renderer::stateChanges(),
            GameObject::activityChanges(), SortingLayer::changes()};
}

// Culls the renderers that draw themselves against every camera, bounds once each.
void RefreshLive(State& s) {
    std::size_t n = s.lists.size();
    // One flat array with a row per live renderer: with 3 cameras, renderer 2 and camera 1 share
    // index 2 * 3 + 1 = 7.
    s.liveSeen.assign(s.liveRenderers.size() * n, 0);
    int visible = 0;
    for (std::size_t k = 0; k < s.liveRenderers.size(); ++k) {
        Renderer* r = s.liveRenderers[k];
        bool v = false;
        if (r->HasContent()) {
            Bounds b = r->bounds();
            for (std::size_t i = 0; i < n; ++i) {
                if (!InMask(r, s.lists[i].camera) || !Overlaps(b, s.lists[i].view)) continue;
                s.liveSeen[k * n + i] = 1;
                v = true;
            }
        }
        // Visible means seen by at least one camera, and it is counted once however many see it.
        r->SetVisible(v);
        visible += v ? 1 : 0;
    }
    s.lastVisible = s.keptVisible + visible;
}

// Culls and sorts every renderer for every camera. Kept quads are culled here
// once; the others join the list of every camera whose mask holds them.
void RebuildLists(State& s, const std::vector<Camera*>& cams) {
    s.lists.resize(cams.size());
    for (std::size_t i = 0; i < cams.size(); ++i) {
        CameraList& l = s.lists[i];
        l.camera = cams[i];
        l.view = cams[i]->worldViewRect();
        l.mask = cams[i]->cullingMask();
        l.entries.clear();
        // The entries get empty quads below, so DrawAll has to work them all out at its next pass.
        l.prepared = false;
    }
    s.liveRenderers.clear();
    auto& seen = s.sortLists;
    seen.resize(cams.size());
    for (auto& v : seen) v.clear();
    int kept = 0;
    for (Renderer* r : Renderer::all()) {
        bool v = false;
        GameObject* go = r->gameObject();
        // Templates and inactive renderers enter no list, so they are marked invisible here, where
        // nothing later would do it.
        if (!go || go->isTemplate() || !r->isActiveAndEnabled()) {
            r->SetVisible(false);
            continue;
        }
        // Renderers that draw themselves are only tested against the masks here. Their bounds may
        // change without a rebuild, so the view test is left to RefreshLive.
        if (!r->preparesQuad()) {
            bool any = false;
            for (std::size_t i = 0; i < cams.size(); ++i)
                if (InMask(r, cams[i])) seen[i].push_back(r), any = true;
            // One that no camera's mask holds is not among the live renderers, so RefreshLive
            // won't reach it and its flag is cleared now.
            if (any) s.liveRenderers.push_back(r);
            else r->SetVisible(false);
            continue;
        }
        if (r->HasContent()) {
            // Bounds once per renderer, tested against every camera.
            bool boundsDone = false;
            Bounds b;
            for (std::size_t i = 0; i < cams.size(); ++i) {
                if (!InMask(r, cams[i])) continue;
                if (!boundsDone) b = r->bounds(), boundsDone = true;
                // Kept quads can be culled by view for good, because a moved transform or camera
                // view forces a rebuild.
                if (Overlaps(b, s.lists[i].view)) {
                    seen[i].push_back(r);
                    v = true;
                }
            }
        }
        r->SetVisible(v);
        kept += v ? 1 : 0;
    }
    s.keptVisible = kept;
    // Live renderers by address, to give each entry its index.
    std::vector<std::pair<Renderer*, int>> liveIndex;
    liveIndex.reserve(s.liveRenderers.size());
    for (std::size_t k = 0; k < s.liveRenderers.size(); ++k)
        liveIndex.emplace_back(s.liveRenderers[k], static_cast<int>(k));
    // Sorted by address for the binary search below, as the camera lists are in drawing order.
    std::sort(liveIndex.begin(), liveIndex.end());
    for (std::size_t i = 0; i < cams.size(); ++i) {
        Renderer::Sort(seen[i]);
        auto& entries = s.lists[i].entries;
        entries.reserve(seen[i].size());
        for (Renderer* r : seen[i]) {
            int live = -1;
            // The pair (r, -1) sorts just before (r, k) for any index k from 0, so the search
            // lands on r's own pair. It is certain to be there: r joined the camera list and
            // liveRenderers together.
            if (!r->preparesQuad())
                live = std::lower_bound(liveIndex.begin(), liveIndex.end(), std::make_pair(r, -1))->second;
            entries.push_back({r, live, {}});
        }
    }
    s.listsValid = true;
    // Read last, so counters that moved during the rebuild count as already seen.
    s.listKey = CurrentListKey();
}

// Brings the lists up to date: rebuilt when a counter or a camera moved, the
// live renderers culled again when asked.
void RefreshLists(State& s, bool refreshLive) {
    auto cams = Camera::allCameras();
    // With keepLists off the lists are rebuilt at every call.
    bool same = s.keepLists && s.listsValid && s.listKey == CurrentListKey() && cams.size() == s.lists.size();
    for (std::size_t i = 0; same && i < cams.size(); ++i) {
        const CameraList& l = s.lists[i];
        // Cameras are compared by value, since setting their size or mask moves none of the
        // counters in the key.
        same = l.camera == cams[i] && l.view == cams[i]->worldViewRect() && l.mask == cams[i]->cullingMask();
    }
    if (!same) {
        RebuildLists(s, cams);
        // A rebuild can renumber the live renderers, so the old liveSeen no longer fits the
        // entries.
        refreshLive = true;
    }
    if (refreshLive) RefreshLive(s);
}

}  // namespace

void Graphics::UpdateVisibility() {
    auto& s = S();
    RefreshLists(s, true);
    // Lets DrawAll use this culling if it runs in the same frame.
    s.liveFresh = true;
    s.liveFrame = Time::frameCount();
}

void Graphics::DrawAll(RenderContext& ctx) {
    auto& s = S();
    // Without a fresh visibility refresh (a caller drawing on its own), cull the live renderers now.
    RefreshLists(s, !(s.liveFresh && s.liveFrame == Time::frameCount()));
    // One refresh serves one draw. A second DrawAll in the frame culls the live renderers again.
    s.liveFresh = false;
    FrameState& fs = s.frame;
    // Takes the request made since the last draw, so a canvas asking during this one is answered
    // in the next. Without a request the state is marked unknown, which skips the describing
    // below.
    bool describe = fs.TakeWanted();
    fs.Reset();
    if (!describe) fs.MarkUnknown();
    fs.Add(ctx.deviceId());
    fs.Add(ctx.width()), fs.Add(ctx.height());
    fs.Add(static_cast<int>(s.lists.size()));
    // With no camera nothing below would clear the target.
    if (s.lists.empty()) ctx.Clear(Color::black());
    const std::size_t cameras = s.lists.size();
    for (std::size_t ci = 0; ci < cameras; ++ci) {
        CameraList& l = s.lists[ci];
        Camera* cam = l.camera;
        Rect p = cam->pixelRect();
        // Adding 0.5 before the cast rounds to the nearest pixel: 100.6 becomes 101, where the
        // cast alone gives 100.
        PixelRect clip{static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f),
                       static_cast<int>(p.width + 0.5f), static_cast<int>(p.height + 0.5f)};
        // Pushed before the clear and popped after the post-process hooks, so all of the camera's
        // work runs under its own rect.
        ctx.PushClipRect(clip);
        // Depth and Nothing leave standing what earlier cameras drew. Skybox is treated as a plain
        // colour.
        if (cam->clearFlags() == CameraClearFlags::SolidColor ||
            cam->clearFlags() == CameraClearFlags::Skybox)
            ctx.Clear(cam->backgroundColor());
        // Must come before the entries are drawn, as drawMap would otherwise still hold the
        // mapping of an earlier draw.
        cam->PrepareDraw();
        const WorldToScreenMap& m = cam->drawMap();
        const int height = ctx.height();
        // The kept quads hold device pixels: a moved view or another device height works them out again.
        bool prepare = !s.keepLists || !l.prepared || !(l.preparedMap == m) || l.preparedHeight != height;
        if (fs.known()) {
            fs.Add(static_cast<const void*>(cam));
            fs.Add(static_cast<int>(cam->clearFlags())), fs.Add(cam->backgroundColor()), fs.Add(p);
            fs.Add(m.sx), fs.Add(m.sy), fs.Add(m.ox), fs.Add(m.oy);
            fs.Add(static_cast<int>(l.entries.size()));
            // The hooks may change pixels in ways that the words can't describe.
            if (cam->hasPostProcess()) fs.MarkUnknown();
        }
        for (Entry& e : l.entries) {
            Renderer* r = e.renderer;
            // Kept quads passed this camera's culling at the rebuild, while live ones look up the
            // result for this camera.
            bool drawn = e.live < 0 || s.liveSeen[static_cast<std::size_t>(e.live) * cameras + ci];
            if (fs.known()) {
                fs.Add(static_cast<const void*>(r));
                // Recorded for hidden renderers too, so one that comes into view changes the
                // words.
                fs.Add(drawn);
                if (drawn && !r->AppendDrawState(fs)) fs.MarkUnknown();
            }
            if (e.live < 0) {
                if (prepare) r->PrepareQuad(m, height, e.quad);
                // A texture changed since: its size may have too.
                if (!ctx.DrawPrepared(e.quad)) {
                    r->PrepareQuad(m, height, e.quad);
                    ctx.DrawPrepared(e.quad);
                }
                continue;
            }
            if (!drawn) continue;
            // A renderer that throws is logged and skipped, and the rest of the frame is still
            // drawn.
            try {
                r->Draw(ctx, *cam);
            } catch (...) {
                Log::CurrentException("Render " + r->name());
            }
        }
        // Noted only after the loop, when all kept quads match this map and height.
        if (prepare) l.prepared = true, l.preparedMap = m, l.preparedHeight = height;
        cam->RunPostProcess(ctx);
        ctx.PopClipRect();
    }
    // Works on a copy, so a pass may add or remove passes while it runs; the change shows in the
    // next draw. Clips that a pass leaves behind, also by throwing, are popped until the whole
    // target is open again.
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

// A width or height of 0 or less means the screen's own. On failure the image is empty, which
// SavePNG reports as an error.
FrameImage Graphics::CaptureFrame(int width, int height) {
    int sw = Screen::width(), sh = Screen::height();
    if (width <= 0) width = sw;
    if (height <= 0) height = sh;
    bool resized = width != sw || height != sh;
    // The cameras work out their views from the screen size, so it is changed for the capture and
    // put back at the end.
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
    // Runs without a device too, so the renderers' visible flags stay current when nothing is
    // drawn.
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
            // Read after DrawAll, so the overlays are in the picture.
            img.pixels = ctx.ReadPixels({0, 0, s.deviceW, s.deviceH});
            s.screenshotWritten = img.SavePNG(s.screenshotPath);
            if (s.screenshotWritten)
                Log::Info("Screenshot of frame " + std::to_string(Time::frameCount()) + " written to " +
                          s.screenshotPath);
            // Set even when saving failed: a request gets one attempt and is not repeated each
            // frame.
            s.screenshotDone = true;
        }
    } else if (shotNow) {
        // Without a device the frame is drawn offscreen at the screen's size, and only when a
        // screenshot is due.
        s.screenshotWritten = CaptureFrameToPNG(s.screenshotPath);
        if (s.screenshotWritten)
            Log::Info("Screenshot of frame " + std::to_string(Time::frameCount()) + " written to " +
                      s.screenshotPath);
        s.screenshotDone = true;
    }
}

// The device stays attached. The lists must go, because they hold plain pointers to cameras and
// renderers.
void Graphics::Reset() {
    auto& s = S();
    s.overlays.clear();
    s.screenshotPath.clear();
    s.screenshotFrame = -1;
    s.screenshotDone = false;
    s.lastDrawCalls = 0;
    s.lastVisible = 0;
    s.lists.clear();
    s.listsValid = false;
    s.keepLists = true;
    s.liveRenderers.clear();
    s.liveSeen.clear();
    s.liveFresh = false;
    s.keptVisible = 0;
    s.frame.Reset();
    // FrameState::Reset keeps a pending request, so it is taken here and dropped.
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
