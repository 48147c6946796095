#pragma once

#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"

namespace engine {
class Camera;
}

namespace KIV {

// Places its object at an edge or the centre of the camera's view, once: when created, or at its first
// frame when awakeApply is cleared.
class Alignment : public engine::Behaviour {
  public:
    enum class hAlignment : int { none = 0, left = 1, center = 2, right = 3, centerRelative = 4 };
    enum class vAlignment : int { none = 0, top = 1, center = 2, bottom = 3, centerRelative = 4 };

    bool awakeApply = true;
    bool relative = false;
    vAlignment vAlign = vAlignment::none;
    hAlignment hAlign = hAlignment::none;
    // World units; with centerRelative a fraction of the half view.
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    void Awake() override;
    void Start() override;
    void Apply();

    static engine::Vector3 CalculatePosition(engine::Vector3 position, const engine::Camera* camera,
                                             hAlignment horizontal, vAlignment vertical, float xOffset,
                                             float yOffset);
    // The offsets that reproduce the position for these alignments.
    static engine::Vector2 CalculateOffsetForPosition(engine::Vector3 position, const engine::Camera* camera,
                                                      hAlignment horizontal, vAlignment vertical);
    // The same against any rectangle (min and max corners, centre c); the safe-area alignment uses them.
    static engine::Vector3 Place(engine::Vector3 position, engine::Vector3 min, engine::Vector3 max,
                                 engine::Vector3 c, hAlignment horizontal, vAlignment vertical, float xOffset,
                                 float yOffset);
    static engine::Vector2 OffsetsFor(engine::Vector3 position, engine::Vector3 min, engine::Vector3 max,
                                      engine::Vector3 c, hAlignment horizontal, vAlignment vertical);
    // Stores the offsets of the current position for the current alignments, then switches both to
    // centerRelative.
    void GetRelativePosition();

    void VisitFields(engine::FieldVisitor& v) override;
};

namespace Linker {
class Alignment : public KIV::Alignment {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
