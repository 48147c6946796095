/*
 * Writes colour bytes as hex digit pairs and reads such text back into floats from 0 to 1, working
 * on a copy stripped of its prefixes.
 */
#include "core/EColor.h"

#include <stdexcept>

namespace Extensions {

namespace {

// Needs two characters from at on; "8E" gives 8 * 16 + 14 = 142.
int HexByte(std::string_view s, std::size_t at) {
    int hi = engine::math::HexDigit(s[at]), lo = engine::math::HexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("Could not parse hex colour: " + std::string(s));
    return hi * 16 + lo;
}

void EraseAll(std::string& s, std::string_view what) {
    // Each search restarts from the front, so a match formed by an erase goes too.
    for (std::size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
}

}  // namespace

std::string EColor::ColorToHex(engine::Color32 color) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : {color.r, color.g, color.b}) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

engine::Color EColor::HexToColor(std::string_view text) {
    std::string s(text);
    EraseAll(s, "0x");
    EraseAll(s, "#");
    if (s.size() < 6) throw std::invalid_argument("Hex colour needs six digits: " + std::string(text));
    int r = HexByte(s, 0), g = HexByte(s, 2), b = HexByte(s, 4);
    // Any length but eight gives opaque alpha, and characters past the sixth are then ignored.
    int a = s.size() == 8 ? HexByte(s, 6) : 255;
    return engine::Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
}

}  // namespace Extensions
