#pragma once
// An orthographic camera looking down +z. orthographicSize is half the view
// height in world units; aspect is the pixel width / height of its viewport.
//
// Coordinates:
//   world:    units, y up; the camera's position is the centre of its view.
//   screen:   pixels, origin bottom-left of the screen (Screen::width/height).
//   viewport: 0..1 across the camera's own rect (rect() is a normalised part
//             of the screen, (0, 0, 1, 1) by default).
// A world point keeps its z through screen conversions as the distance from
// the camera plane (z - camera z), as the game expects of a screen point.
//
// Cameras draw in increasing depth; equal depths in creation order.

#include <functional>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace engine {

class RenderContext;

// World to screen of one camera: orthographic without rotation, so a scale and
// an offset per axis. z becomes the distance from the camera plane.
struct WorldToScreenMap {
    float sx = 1, sy = 1, ox = 0, oy = 0, cz = 0;
    Vector2 Apply(Vector3 w) const { return {w.x * sx + ox, w.y * sy + oy}; }
    Vector3 Apply3(Vector3 w) const { return {w.x * sx + ox, w.y * sy + oy, w.z - cz}; }
    bool operator==(const WorldToScreenMap&) const = default;
};

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The rendered image of a camera's viewport, handed to post-process hooks.
struct CameraImage {
    int width = 0, height = 0;
    std::vector<Color32> pixels;  // row-major, bottom row first
    Color32& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class Camera : public Behaviour {
  public:
    Camera();
    ~Camera() override;

    bool orthographic() const { return true; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    // Bit per object layer; everything by default.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int m) { cullingMask_ = m; }
    // Normalised viewport rect on the screen.
    Rect rect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }
    // Viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width / height of the viewport (an explicit value overrides until ResetAspect).
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0.0f; }

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The world rectangle the camera shows.
    Rect worldViewRect() const;
    // The mapping WorldToScreenPoint applies, computed now.
    WorldToScreenMap worldToScreenMap() const;
    // The mapping of the draw in progress: Graphics computes it once per camera
    // and frame (PrepareDraw) before the camera's renderers draw.
    const WorldToScreenMap& drawMap() const { return drawMap_; }
    void PrepareDraw() { drawMap_ = worldToScreenMap(); }

    // Post-process hooks run after this camera has drawn, in the order added;
    // each may change the pixels, which are written back. Only when drawing.
    using PostProcess = std::function<void(CameraImage&)>;
    int AddPostProcess(PostProcess fn);
    void RemovePostProcess(int id);
    bool hasPostProcess() const { return !postProcess_.empty(); }
    void RunPostProcess(RenderContext& ctx);

    // The first enabled camera tagged "MainCamera" (active in hierarchy); null when none.
    static Camera* main();
    // Enabled cameras in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void VisitFields(FieldVisitor& v) override;

  private:
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 1.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    int cullingMask_ = -1;
    Rect rect_{0, 0, 1, 1};
    float aspectOverride_ = 0.0f;
    WorldToScreenMap drawMap_;
    std::uint64_t creation_ = 0;
    struct Hook {
        int id;
        PostProcess fn;
    };
    std::vector<Hook> postProcess_;
    int nextHookId_ = 1;
};

}  // namespace engine
