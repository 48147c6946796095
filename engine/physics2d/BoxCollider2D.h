#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

// A rectangle of `size` centred on the offset. Scene fields: those of
// Collider2D and "size".
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

    void VisitFields(FieldVisitor& v) override;
    void BuildWorldShape(WorldShape2D& out) const override;

  private:
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
