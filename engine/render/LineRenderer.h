#pragma once
// A polyline with a width and colours along it. Points are in world space when
// useWorldSpace is set, else in the object's local space. Colour: the gradient
// when one is set, else startColor to endColor; width: startWidth to endWidth.
// Scene fields: "positions" ([[x, y, z], ...]), "useWorldSpace", "loop",
// "startWidth", "endWidth", "startColor", "endColor", "sortingLayer", "sortingOrder".

#include <optional>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing keeps old points and adds (0, 0, 0)s.
    void SetPositionCount(int n);
    // Out of range: error line, nothing changes / (0, 0, 0).
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions_ = points; }
    const std::vector<Vector3>& positions() const { return positions_; }

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    std::optional<Gradient> colorGradient;

    float widthMultiplier() const { return 1.0f; }
    // The point in world space.
    Vector3 WorldPoint(int index) const;

    Bounds bounds() const override;
    void Draw(RenderContext& ctx, const Camera& camera) override;
    bool HasContent() const override { return positions_.size() >= 2; }
    void VisitFields(FieldVisitor& v) override;

  private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
