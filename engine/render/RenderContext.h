#pragma once
// The immediate drawing surface of one frame. Every coordinate is in screen
// pixels with the origin at the bottom-left (as Input and Screen use); the
// context flips to the device's top-left rows itself.
//
// Cameras draw their renderers through it, then the overlay passes
// (Graphics::AddOverlayPass) draw on top: screen-space canvases, the debug
// layer, ad placeholders. Textures are uploaded on first use and again after
// Texture2D::Apply.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/Math.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

enum class BlendMode : int { Alpha = 0, Additive = 1, Opaque = 2, Multiply = 3 };

// Screen pixel rectangle as integers (origin bottom-left).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What DrawQuad sends to SDL for one quad, worked out for a device height. The
// render pass keeps these for sprites that did not change and draws them again
// with DrawPrepared, which gives the same pixels as DrawQuad.
struct PreparedQuad {
    enum class Kind : std::uint8_t { None, Copy, CopyEx, Fill, Triangles };
    Kind kind = Kind::None;
    std::uint8_t blend = 0;  // SDL blend mode
    std::uint8_t flip = 0;   // CopyEx: SDL flip
    bool wholeTexture = false;
    std::uint8_t rgba[4] = {};  // the tint as bytes
    const Texture2D* texture = nullptr;
    std::uint64_t version = 0;  // of the texture, when worked out
    struct Blit {
        float x, y, w, h;      // destination (Copy, CopyEx, Fill), device pixels
        int sx, sy, sw, sh;    // source texels
        double angle;          // CopyEx, degrees clockwise
    };
    struct Quad {
        float xy[8];           // device pixels
        float u0, u1, v0, v1;
    };
    union {
        Blit blit;
        Quad quad;
    } g{};
};

class RenderContext {
  public:
    // renderer: the device; width/height: its output size in pixels.
    RenderContext(SDL_Renderer* renderer, int width, int height, std::uint64_t deviceId);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* device() const { return renderer_; }
    std::uint64_t deviceId() const { return deviceId_; }

    // Fills the current clip area (or the viewport when set) with a colour.
    void Clear(Color color);

    // A textured quad. corners: bottom-left, bottom-right, top-right, top-left of
    // the image in screen pixels (any shape: rotated, flipped, sheared). uv is the
    // part of the texture in 0..1 coordinates, v up. Null texture: solid colour.
    void DrawQuad(const Texture2D* texture, const Rect& uv, const Vector2 corners[4], Color tint,
                  BlendMode blend = BlendMode::Alpha);
    // DrawQuad in two steps, for a context of the given height. DrawPrepared
    // answers false, drawing nothing, when the texture changed since: prepare again.
    static void PrepareQuad(int deviceHeight, const Texture2D* texture, const Rect& uv, const Vector2 corners[4],
                            Color tint, BlendMode blend, PreparedQuad& out);
    bool DrawPrepared(const PreparedQuad& quad);
    // Axis-aligned rectangle with an optional rotation (degrees, counter-clockwise,
    // around pivot given in 0..1 of the rect).
    void DrawTexture(const Texture2D* texture, const Rect& uv, const Rect& screenRect, Color tint,
                     float rotationDegrees = 0.0f, Vector2 pivot = {0.5f, 0.5f},
                     BlendMode blend = BlendMode::Alpha);
    void DrawRect(const Rect& screenRect, Color color, BlendMode blend = BlendMode::Alpha);
    // Outline of `thickness` pixels drawn inside the rect.
    void DrawRectOutline(const Rect& screenRect, Color color, float thickness = 1.0f);
    // Triangles: positions in screen pixels, per-vertex colours, optional texture coords.
    struct Vertex {
        Vector2 position;
        Color color;
        Vector2 uv;
    };
    void DrawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices, BlendMode blend = BlendMode::Alpha);
    void DrawLine(Vector2 a, Vector2 b, Color color, float width = 1.0f);

    // Clip rectangles nest: each push intersects with the current one.
    void PushClipRect(const PixelRect& rect);
    void PopClipRect();
    PixelRect currentClipRect() const;
    bool clipEmpty() const { return currentClipRect().empty(); }

    // Reads the pixels of a region (origin bottom-left), rows bottom first, RGBA8.
    std::vector<Color32> ReadPixels(const PixelRect& rect) const;
    // Writes pixels back over a region (for post-processing); rows bottom first.
    void WritePixels(const PixelRect& rect, const std::vector<Color32>& pixels);

    // Statistics of this frame.
    int drawCalls() const { return drawCalls_; }
    void CountDrawCall() { ++drawCalls_; }

    // The device texture of a Texture2D, uploaded or refreshed as needed.
    SDL_Texture* DeviceTexture(const Texture2D& texture);

  private:
    void ApplyClip();
    void SetTextureMode(SDL_Texture* t, int blend, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    struct TextureMode {
        SDL_Texture* texture = nullptr;
        int blend = 0;
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const TextureMode&) const = default;
    };
    TextureMode lastMode_;
    SDL_Renderer* renderer_;
    int width_, height_;
    std::uint64_t deviceId_;
    std::vector<PixelRect> clipStack_;
    int drawCalls_ = 0;
    std::vector<float> xy_;
    std::vector<int> col_;
    std::vector<float> uvBuf_;
    SDL_Texture* scratch_ = nullptr;  // for WritePixels
    int scratchW_ = 0, scratchH_ = 0;
};

}  // namespace engine
