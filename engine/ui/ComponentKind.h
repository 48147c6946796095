#pragma once
// What a component is to the UI passes (graphic, group, mask, ...), cached per
// dynamic type so the per-frame walks need one lookup instead of a chain of
// dynamic casts.

#include <cstdint>

namespace engine {

class Component;

enum ComponentKindBits : std::uint32_t {
    kKindGraphic = 1u << 0,
    kKindCanvasGroup = 1u << 1,
    kKindMask = 1u << 2,
    kKindRectMask = 1u << 3,
    kKindCanvas = 1u << 4,
    kKindLayoutElement = 1u << 5,
    kKindLayoutController = 1u << 6,
    kKindShadow = 1u << 7,
    kKindLayoutElementComponent = 1u << 8,  // the LayoutElement class itself
};

std::uint32_t ComponentKind(const Component* c);

}  // namespace engine
