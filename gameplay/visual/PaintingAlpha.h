#pragma once
// A sprite that starts faded out and is revealed where the child rubs over it
// with a circular brush; once more than a set fraction of its pixels is
// revealed it raises its finish event (and, with a box collider, stops).
//
// A revealed pixel has alpha 1 and is counted once. Brush points are texture
// pixels; (0, 0) stands for "no previous point".

#include <memory>

#include "core/AEvent.h"
#include "engine/object/Behaviour.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Math.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace KIV {

class PaintingAlpha : public engine::Behaviour {
  public:
    using OnElementsFound = std::function<void()>;

    PaintingAlpha() = default;
    PaintingAlpha(int paintingRadius, float alphaPercentForFinish, float startImageAlpha)
        : _paintingRadius(paintingRadius), _alphaPercentForFinish(alphaPercentForFinish),
          _startImageAlpha(startImageAlpha) {}

    int paintingRadius() const { return _paintingRadius; }
    void paintingRadius(int v) { _paintingRadius = v; }
    float alphaPercentForFinish() const { return _alphaPercentForFinish; }
    void alphaPercentForFinish(float v) { _alphaPercentForFinish = v; }
    float startImageAlpha() const { return _startImageAlpha; }
    void startImageAlpha(float v) { _startImageAlpha = v; }

    Extensions::AEvent<> OnPaintingFinishedEvent;

    int countPixels() const { return _countPixels; }
    int currentCountPixels() const { return _currentCountPixels; }
    const std::shared_ptr<engine::Texture2D>& texture() const { return _texture; }

    void CreateNewTexture();
    void SpriteSize();
    void OnMouseDownHandler(engine::Vector2 world);
    void OnMouseDragHandler(engine::Vector2 previousWorld, engine::Vector2 world);
    void OnMouseUpHandler() { _prevBrush = {0, 0}; }
    engine::Vector2 GetMousePositionOnTexture(std::optional<engine::Vector2> world = std::nullopt) const;
    void ChangeTexture();
    static engine::Vector2 RotatePoint(engine::Vector2 centre, engine::Vector2 point, float angleDegrees);
    void FillCompoundPoints(engine::Vector2 from, engine::Vector2 to);
    void DrawPoint(engine::Vector2 centre, int radius);
    void DrawPointOutline(engine::Vector2 centre, int radius);
    void FillAllTexture();

    void Start() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void Reveal(int x, int y);
    bool Degenerate() const { return _right == _left || _top == _bottom; }
    bool Finished();

    int _paintingRadius = 30;
    float _alphaPercentForFinish = 0.4f;
    float _startImageAlpha = 0.0f;

    engine::SpriteRenderer* _renderer = nullptr;
    engine::Collider2D* _collider = nullptr;
    std::shared_ptr<engine::Texture2D> _texture;
    float _left = 0, _right = 0, _top = 0, _bottom = 0;
    engine::Vector2 _prevBrush{}, _currBrush{};
    engine::Vector2 _prevWorld{};
    int _countPixels = 0;
    int _currentCountPixels = 0;
};

}  // namespace KIV
