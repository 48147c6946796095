/*
 * Classifies a component by its dynamic type and remembers the answer, so the chain of dynamic
 * casts runs once per type. The public functions share one lookup, InfoOf, which tries a small
 * direct-mapped table, then a map, and only then the casts. The cached byte offsets let a
 * component pointer be turned into an interface pointer by plain addition.
 */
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

namespace {

struct KindInfo {
    std::uint32_t bits = 0;
    // Offset of the ILayoutElement part in an object of this exact type (fixed per type).
    std::ptrdiff_t layoutOffset = 0;
    std::ptrdiff_t controllerOffset = 0;
};

// c must not be null, since typeid dereferences it. The returned reference stays valid because
// entries are never erased.
const KindInfo& InfoOf(const Component* c) {
    static std::unordered_map<const std::type_info*, KindInfo> cache;
    // A small table in front of the map: the walks alternate between a few types.
    struct Slot {
        const std::type_info* type = nullptr;
        const KindInfo* info = nullptr;
    };
    static Slot recent[64];
    const std::type_info* t = &typeid(*c);
    // Drops the low four address bits and uses the next six as an index from 0 to 63. Types that
    // collide overwrite each other's slot and fall back to the map.
    Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(t) >> 4) & 63];
    if (slot.type == t) return *slot.info;
    auto it = cache.find(t);
    if (it == cache.end()) {
        KindInfo k;
        if (dynamic_cast<const Graphic*>(c)) k.bits |= kKindGraphic;
        if (dynamic_cast<const CanvasGroup*>(c)) k.bits |= kKindCanvasGroup;
        if (dynamic_cast<const Mask*>(c)) k.bits |= kKindMask;
        if (dynamic_cast<const RectMask2D*>(c)) k.bits |= kKindRectMask;
        if (dynamic_cast<const Canvas*>(c)) k.bits |= kKindCanvas;
        if (auto* e = dynamic_cast<const ILayoutElement*>(c)) {
            k.bits |= kKindLayoutElement;
            k.layoutOffset = reinterpret_cast<const char*>(e) - reinterpret_cast<const char*>(c);
        }
        if (auto* lc = dynamic_cast<const ILayoutController*>(c)) {
            k.bits |= kKindLayoutController;
            k.controllerOffset = reinterpret_cast<const char*>(lc) - reinterpret_cast<const char*>(c);
        }
        if (dynamic_cast<const ContentSizeFitter*>(c)) k.bits |= kKindContentSizeFitter;
        if (dynamic_cast<const Shadow*>(c)) k.bits |= kKindShadow;
        if (dynamic_cast<const LayoutElement*>(c)) k.bits |= kKindLayoutElementComponent;
        it = cache.emplace(t, k).first;  // node-based: the pointer stays valid
    }
    slot = {t, &it->second};
    return it->second;
}

}  // namespace

std::uint32_t ComponentKind(const Component* c) { return c ? InfoOf(c).bits : 0; }

ILayoutElement* AsLayoutElement(Component* c, std::uint32_t* bits) {
    // Cleared first so the caller reads 0 when c is null.
    if (bits) *bits = 0;
    if (!c) return nullptr;
    const KindInfo& k = InfoOf(c);
    if (bits) *bits = k.bits;
    if (!(k.bits & kKindLayoutElement)) return nullptr;
    // Adding the distance measured in InfoOf lands on the interface part of c. The bit check above
    // is needed because an offset of 0 also stands for no interface.
    return reinterpret_cast<ILayoutElement*>(reinterpret_cast<char*>(c) + k.layoutOffset);
}

ILayoutController* AsLayoutController(Component* c) {
    if (!c) return nullptr;
    const KindInfo& k = InfoOf(c);
    if (!(k.bits & kKindLayoutController)) return nullptr;
    return reinterpret_cast<ILayoutController*>(reinterpret_cast<char*>(c) + k.controllerOffset);
}

}  // namespace engine
