#pragma once

#include <vector>

#include "core/LinkerWarning.h"
#include "engine/object/Behaviour.h"

namespace KIV {

// On a camera: fits the orthographic size to the screen's aspect ratio once, when created, then removes
// itself (it stays only on a screen of exactly the default ratio).
class SmartAspectRatio : public engine::Behaviour {
  public:
    struct Aspect {
        int x = 16;
        int y = 9;
        // 0 keeps the size, 2 keeps the default width in view, 1 lies half-way.
        float type = 0.0f;
        void VisitFields(engine::FieldVisitor& v);
    };

    int defaultAspectX = 16;
    int defaultAspectY = 9;
    // From the widest ratio down.
    std::vector<Aspect> aspects = {{13, 6, 1},  {37, 18, 1}, {18, 9, 1}, {16, 9, 0},
                                   {17, 10, 2}, {16, 10, 2}, {3, 2, 1},  {4, 3, 1}};

    // The size that keeps `fraction` (0 to 2) of the default ratio's width in view at `aspect`.
    static float SizeForAspect(float size, float aspect, float fraction, float defaultAspect);

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    // True when the component should stay (the screen has the default ratio).
    bool Fit();
};

namespace Linker {
class SmartAspectRatio : public KIV::SmartAspectRatio {
  public:
    LinkerWarning lm;
};
}  // namespace Linker

}  // namespace KIV
