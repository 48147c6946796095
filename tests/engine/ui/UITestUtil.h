/*
 * Builds the object trees that UI tests start from. A canvas serves as the root, and its transform
 * is passed as the parent of the rects and images below it. Images go through the rect builder, so
 * both are placed in the same way.
 */
#pragma once
// Small builders for UI tests: a canvas with a raycaster, children with rects.

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline engine::Canvas* MakeCanvas(const char* name, int sortingOrder = 0) {
    auto* go = engine::GameObject::Create(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->SetSortingOrder(sortingOrder);
    go->AddComponent<engine::GraphicRaycaster>();
    return c;
}

inline engine::RectTransform* MakeRect(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                                       engine::Vector2 anchorMax, engine::Vector2 pos, engine::Vector2 size,
                                       engine::Vector2 pivot = {0.5f, 0.5f}) {
    auto* go = engine::GameObject::Create(name);
    auto* rt = engine::EnsureRectTransform(go);
    // Parenting comes first because the anchors and the position are relative to the parent. The
    // position is set last, so it holds whatever the setters before it do to the rect.
    rt->SetParent(parent, false);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

inline engine::Image* MakeImage(const char* name, engine::Transform* parent, engine::Vector2 pos,
                                engine::Vector2 size) {
    // With both anchors at the parent's centre nothing stretches: pos counts from that centre and
    // size is the full size of the image.
    auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return rt->gameObject()->AddComponent<engine::Image>();
}

inline engine::EventSystem* MakeEventSystem() {
    return engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

}  // namespace uitest
