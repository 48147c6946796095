/*
 * Converts the banner's pixel size and screen anchor into world units through the camera, then
 * fits the box to them. BannerListener drives it through BannerUpdated; without a box nothing
 * happens, and without a camera the box shrinks to nothing at the world origin.
 */
#include "services/ads/BannerPannelCollider.h"

#include "core/GetScreen.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace KIV::ADS::Core {

void BannerPannelCollider::Awake() {
    // A reference that is already set, for instance through VisitFields, is kept.
    if (!collider2d) collider2d = GetComponent<engine::BoxCollider2D>();
    if (!mainCamera) mainCamera = GetScreen::FindCamera();
}

void BannerPannelCollider::BannerUpdated(engine::Vector2 size, engine::Vector2 anchor) {
    engine::BoxCollider2D* box = collider2d.get();
    if (!box) return;
    float w = 0, h = 0;
    engine::Vector3 a{0, 0, 0};
    if (engine::Camera* cam = mainCamera.get()) {
        // Subtracting two converted points leaves the banner's world size without the camera's own
        // position.
        engine::Vector3 origin = cam->ScreenToWorldPoint({0, 0, 0});
        engine::Vector3 corner = cam->ScreenToWorldPoint({size.x, size.y, 0});
        w = corner.x - origin.x;
        h = corner.y - origin.y;
        a = cam->ScreenToWorldPoint({anchor.x * static_cast<float>(engine::Screen::width()),
                                     anchor.y * static_cast<float>(engine::Screen::height()), 0});
    }
    // With w 10, h 2, margin 0.2 and the top-centre anchor (0.5, 1), the box is 10.4 by 2.4 and
    // its offset is (0, -1), so it hangs inward from the screen edge where the transform sits.
    box->SetSize({w + h * margin, h + h * margin});
    box->SetOffset({(1 - 2 * anchor.x) * w / 2, (1 - 2 * anchor.y) * h / 2});
    transform()->SetPosition({a.x, a.y, 0});
}

void BannerPannelCollider::VisitFields(engine::FieldVisitor& v) {
    BannerListener::VisitFields(v);
    v.Field("margin", margin);
    v.Field("collider2d", collider2d);
    v.Field("mainCamera", mainCamera);
}

ENGINE_REGISTER_COMPONENT(KIV::ADS::Core::BannerPannelCollider);

}  // namespace KIV::ADS::Core
