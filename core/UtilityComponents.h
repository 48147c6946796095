#pragma once
// Small scene components: a delayed destroy and the marker of obsolete objects.

#include <string>

#include "engine/object/Behaviour.h"

namespace KIV::Utility {

// Destroys its object `seconds` later when OnStart is invoked (from scene configuration).
class DestroyWithDelay : public engine::Behaviour {
  public:
    float seconds = 3.0f;
    void OnStart();
    void VisitFields(engine::FieldVisitor& v) override;
};

// Flags an object that should no longer be in a scene: an error line at its first frame, and the object
// switched off.
class ObsoletedTemplateComponent : public engine::Behaviour {
  public:
    std::string comment;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::Utility
