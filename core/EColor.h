#pragma once
// Colours to and from hex text ("8E5A30", "#8E5A30FF", "0x8E5A30").

#include <string>
#include <string_view>

#include "engine/object/Math.h"

namespace Extensions {

class EColor {
  public:
    // Six upper-case hex digits of red, green and blue; alpha is not written.
    static std::string ColorToHex(engine::Color32 color);
    static std::string ToHex(engine::Color32 color) { return ColorToHex(color); }
    // Removes "0x" and "#", reads RGB and, for exactly eight digits, alpha.
    // Throws std::invalid_argument when fewer than six characters remain or a
    // pair is not hexadecimal.
    static engine::Color HexToColor(std::string_view hex);
    static engine::Color ToColor(std::string_view hex) { return HexToColor(hex); }
};

}  // namespace Extensions
