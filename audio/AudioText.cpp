/*
 * Compares clip names and turns clip lists and numbers into text, each helper standing alone with
 * no shared state.
 */
#include "audio/AudioText.h"

#include <sstream>

namespace KIV::Audio {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z is folded, byte by byte, so "DW-1" equals "dw-1" while accented letters must
        // match exactly.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string ClipNames(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    std::string out;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (i) out += ", ";
        out += clips[i] ? clips[i]->name() : std::string("null");
    }
    return out;
}

std::string NumberText(float value) {
    std::ostringstream s;
    // Default stream formatting keeps six significant digits: 0.1234567 reads 0.123457.
    s << value;
    return s.str();
}

}  // namespace KIV::Audio
