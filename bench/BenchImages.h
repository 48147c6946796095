#pragma once
// Comparing the engine's picture with the raw one drawn next to it.

#include <cstddef>

#include "engine/render/Graphics.h"

// Pixels whose colour differs between two targets of the same size.
inline std::size_t DiffPixels(const engine::OffscreenTarget& a, const engine::OffscreenTarget& b) {
    auto pa = a.Pixels(), pb = b.Pixels();
    std::size_t n = 0;
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i)
        n += pa[i].r != pb[i].r || pa[i].g != pb[i].g || pa[i].b != pb[i].b;
    return n;
}
