#pragma once
// Sprites described in JSON ("<path>.shape.json") and rasterised once at load,
// so scenes can be drawn without drawn art:
//
// {
//   "shape": "rect" | "roundedRect" | "ellipse" | "polygon",
//   "size": [w, h],                 // pixels
//   "radius": r,                    // roundedRect corner radius (pixels)
//   "points": [[x, y], ...],        // polygon, pixels from the bottom-left
//   "fill": "#RRGGBB[AA]" | [r, g, b, a],   // optional; none = transparent
//   "outline": {"color": ..., "width": px}, // optional
//   "label": {"text": "...", "color": ..., "size": px, "bold": false}, // optional, centred
//   "pivot": [x, y],                // 0..1, default centre
//   "pixelsPerUnit": 100
// }
// Edges are antialiased by 4x4 supersampling of coverage.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/render/Sprite.h"

namespace engine {

class ShapeSprite {
  public:
    // Throws std::runtime_error naming the field that is wrong.
    static std::shared_ptr<Sprite> FromJsonText(const std::string& text, const std::string& name);
    // Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] (0..1 floats, or 0..255
    // when any channel is above 1). Throws on bad input.
    static Color ParseColor(const nlohmann::json& value);
    // Off: every pixel is tested on its own, as the reference the block fill must match.
    static inline bool blockFill = true;
};

}  // namespace engine
