#pragma once
// A colour ramp: colour keys and alpha keys on 0..1, evaluated separately and
// combined. Blend mode interpolates linearly; Fixed holds each key's value up
// to its time. No keys: white, alpha 1. Keys are kept sorted by time.

#include <vector>

#include "engine/object/Math.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};
enum class GradientMode : int { Blend = 0, Fixed = 1 };

class Gradient {
  public:
    Gradient() = default;
    GradientMode mode = GradientMode::Blend;

    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    Color Evaluate(float time) const;

    // Two-key helper: from a to b.
    static Gradient Between(Color a, Color b);

  private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
