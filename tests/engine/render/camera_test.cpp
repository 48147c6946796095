/*
 * Checks an orthographic camera's conversions between screen, viewport and world space, the choice
 * of the main camera, and the harness tap that relies on both. A TestWorld is created before the
 * objects of a test, and the screen size is set before the camera is asked for its pixel rect.
 * World points are turned into pixels through the main camera, so a tap without one ends in an
 * error.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

TEST(CameraConversions, ScreenWorldRoundTripsAtSizesAndAspects) {
    struct Case {
        int width, height;
        float size;
        Vector3 camPos;
        Rect viewport;
    };
    // The last case shows the camera in the right half of an 800 by 800 screen: the pixel rect
    // starts at x = 400 and the aspect is 0.5.
    const std::vector<Case> cases = {
        {1280, 720, 5.0f, {0, 0, -10}, {0, 0, 1, 1}},
        {720, 1280, 5.0f, {3, -2, -10}, {0, 0, 1, 1}},
        {1024, 768, 2.4f, {-1.5f, 0.5f, -5}, {0, 0, 1, 1}},
        {800, 800, 0.7f, {10, 10, -10}, {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        TestWorld world;
        Screen::SetSize(c.width, c.height);
        GameObject* go = GameObject::Create("Cam");
        go->transform()->SetPosition(c.camPos);
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(c.size);
        cam->SetRect(c.viewport);
        Rect px = cam->pixelRect();
        EXPECT_NEAR(cam->aspect(), px.width / px.height, 1e-5f);

        // The viewport centre shows the camera position; its top edge is size above.
        Vector3 centre = cam->ScreenToWorldPoint({px.x + px.width / 2, px.y + px.height / 2, 10});
        EXPECT_NEAR(centre.x, c.camPos.x, 1e-4f);
        EXPECT_NEAR(centre.y, c.camPos.y, 1e-4f);
        // Screen z is the distance in front of the camera: for a camera at z = -5, screen z 10 is
        // world z 5.
        EXPECT_NEAR(centre.z, c.camPos.z + 10, 1e-4f);
        Vector3 top = cam->ScreenToWorldPoint({px.x + px.width / 2, px.y + px.height, 0});
        EXPECT_NEAR(top.y - c.camPos.y, c.size, 1e-4f);

        // In the half-width case the first two points lie left of the viewport, so the conversions
        // must not clamp.
        for (Vector3 s :
             {Vector3(0, 0, 10), Vector3(17, 300, 0), Vector3(px.x + px.width, px.y + px.height, 3)}) {
            Vector3 w = cam->ScreenToWorldPoint(s);
            Vector3 back = cam->WorldToScreenPoint(w);
            // Looser than the world tolerances because errors are scaled up in pixels: at size 0.7
            // and 800 pixels, one unit is about 571 pixels.
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
            EXPECT_NEAR(back.z, s.z, 1e-4f);
            Vector3 v = cam->WorldToViewportPoint(w);
            Vector3 w2 = cam->ViewportToWorldPoint(v);
            EXPECT_NEAR(w2.x, w.x, 1e-4f);
            EXPECT_NEAR(w2.y, w.y, 1e-4f);
        }
    }
}

TEST(CameraLookup, MainIsTheFirstEnabledMainCameraAndDrawOrderIsDepth) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* a = GameObject::Create("A");
    auto* ca = a->AddComponent<Camera>();
    ca->SetDepth(5);
    GameObject* b = GameObject::Create("B");
    b->SetTag("MainCamera");
    auto* cb = b->AddComponent<Camera>();
    cb->SetDepth(-1);
    EXPECT_EQ(Camera::main(), cb);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    // B was created second but has the lower depth, so it comes first.
    EXPECT_EQ(all[0], cb);
    cb->SetEnabled(false);
    // A is still enabled but has no MainCamera tag, so it does not step in.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST(CameraLookup, HarnessTapsWorldPointsThroughTheMainCamera) {
    TestWorld world;
    world.TapWorld({1, 1, 0});
    EXPECT_EQ(world.errorCount(), 1u);  // no camera yet: nothing injected
    GameObject* c = GameObject::Create("Cam");
    c->SetTag("MainCamera");
    c->transform()->SetPosition({2, 0, -10});
    c->AddComponent<Camera>();
    world.TapWorld({3, 1, 0});
    world.Step();
    EXPECT_TRUE(Input::pointerDown());
    // The point is (1, 1) from the camera. At size 5 a 720-pixel screen shows 10 units, 72 pixels
    // each, so the tap lands at (712, 432).
    EXPECT_NEAR(Input::pointerPosition().x, 640 + 72, 1e-3f);
    EXPECT_NEAR(Input::pointerPosition().y, 360 + 72, 1e-3f);
}

}  // namespace
