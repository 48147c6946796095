#include "engine/ui/ComponentKind.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Shadow.h"

namespace engine {

std::uint32_t ComponentKind(const Component* c) {
    static std::unordered_map<const std::type_info*, std::uint32_t> cache;
    static const std::type_info* lastType = nullptr;
    static std::uint32_t lastKind = 0;
    if (!c) return 0;
    const std::type_info* t = &typeid(*c);
    if (t == lastType) return lastKind;
    auto it = cache.find(t);
    std::uint32_t k = 0;
    if (it != cache.end()) {
        k = it->second;
    } else {
        if (dynamic_cast<const Graphic*>(c)) k |= kKindGraphic;
        if (dynamic_cast<const CanvasGroup*>(c)) k |= kKindCanvasGroup;
        if (dynamic_cast<const Mask*>(c)) k |= kKindMask;
        if (dynamic_cast<const RectMask2D*>(c)) k |= kKindRectMask;
        if (dynamic_cast<const Canvas*>(c)) k |= kKindCanvas;
        if (dynamic_cast<const ILayoutElement*>(c)) k |= kKindLayoutElement;
        if (dynamic_cast<const ILayoutController*>(c)) k |= kKindLayoutController;
        if (dynamic_cast<const Shadow*>(c)) k |= kKindShadow;
        if (dynamic_cast<const LayoutElement*>(c)) k |= kKindLayoutElementComponent;
        cache.emplace(t, k);
    }
    lastType = t;
    lastKind = k;
    return k;
}

}  // namespace engine
