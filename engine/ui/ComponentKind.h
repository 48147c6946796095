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
    kKindContentSizeFitter = 1u << 9,
};

class ILayoutController;
class ILayoutElement;

std::uint32_t ComponentKind(const Component* c);
// The component as a layout element (null when it is none), without a cross cast per call.
// bits (when given) receives ComponentKind(c) from the same lookup.
ILayoutElement* AsLayoutElement(Component* c, std::uint32_t* bits = nullptr);
ILayoutController* AsLayoutController(Component* c);

}  // namespace engine
