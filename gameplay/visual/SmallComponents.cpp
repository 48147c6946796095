/*
 * Holds the per-frame work of two independent components, one moving and turning its object with
 * the held pointer and one destroying its object when its sprite is out of view, and registers
 * BlankBordersUI along with them.
 */
#include "gameplay/visual/SmallComponents.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/visual/BlankBordersUI.h"

namespace KIV {

void lookat::Update() {
    if (!IsKnife) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector2 s = engine::Input::pointerPosition();
    if (engine::Input::GetMouseButtonDown(0)) startPos = cam->ScreenToWorldPoint({s.x, s.y, 0});
    if (engine::Input::GetMouseButton(0)) {
        engine::Vector3 p = cam->ScreenToWorldPoint({s.x, s.y, 10});
        transform()->SetPosition(p);
        // The vector runs from the pointer back to the press point, and adding 180 turns it to
        // face along the drag: from (0, 0) to (1, 1) it is -135 + 180 = 45 degrees.
        const float angle = std::atan2(startPos.y - p.y, startPos.x - p.x) * 57.29578f + 180.0f;
        transform()->SetEulerAngles({0, 0, angle});
    }
}

void IsVisibleBubble::Update() {
    if (!_judged) {
        _judged = true;
        return;
    }
    auto* r = gameObject()->GetComponent<engine::SpriteRenderer>();
    // An object without a sprite renderer is left alone.
    if (r && !r->isVisible()) engine::Destroy(gameObject());
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::lookat);
ENGINE_REGISTER_COMPONENT(KIV::IsVisibleBubble);
ENGINE_REGISTER_COMPONENT(KIV::BlankBordersUI);
