// Focus moves of the camera, camera switches, and the hint pointer's delays,
// pulses, hiding and its life across scene loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/camera/ECamera.h"
#include "gameplay/camera/HelperController.h"
#include "tests/gameplay/GestureFixture.h"

using namespace gesture_test;

namespace {

// The marker's position is where the camera should go, and size is the orthographic size it should
// end with.
Core::FocusPoint* Marker(engine::Vector3 at, float size) {
    engine::GameObject* go = engine::GameObject::Create("Focus");
    go->transform()->SetPosition(at);
    auto* f = go->AddComponent<Core::FocusPoint>();
    f->_cameraOrthoSize = size;
    return f;
}

// Time is counted from the first tween update after the call; one frame (1/60 s) of slack.
constexpr float kFrameSlack = 3.0f / 60.0f + 1e-3f;

// The move has two phases: one second sideways at constant speed, then half a second of zoom. The
// marker's depth of 7 is ignored, so the camera stays at z -10.
TEST(CameraController, FocusToMovesSidewaysThenZooms) {
    engine::TestWorld world(Options());
    engine::Camera* cam = MakeCamera();
    auto* ctl = cam->gameObject()->AddComponent<Core::CameraController>();
    Core::FocusPoint* point = Marker({3, -1, 7}, 4);
    ctl->FocusTo(point);
    struct Check {
        double at;
        engine::Vector3 position;
        float size;
    };
    // At 0.5 s the camera is halfway to (3, -1). At 1.0 s it has arrived with the size still 5,
    // and by 1.5 s the size is down to 4.
    const std::vector<Check> checks = {
        {0.5, {1.5f, -0.5f, -10}, 5},
        {1.0, {3, -1, -10}, 5},
        {1.5, {3, -1, -10}, 4},
    };
    double elapsed = 0;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        // The check times are absolute, so only the difference from the previous row is stepped.
        world.StepSeconds(c.at - elapsed);
        elapsed = c.at;
        engine::Vector3 p = cam->transform()->position();
        // Each tolerance is the time slack multiplied by the speed of that value: x covers 3 units
        // a second, y covers 1, and the size changes by 1 in half a second, so by 2 a second.
        EXPECT_NEAR(p.x, c.position.x, 3 * kFrameSlack);
        EXPECT_NEAR(p.y, c.position.y, kFrameSlack);
        EXPECT_FLOAT_EQ(p.z, -10);
        EXPECT_NEAR(cam->orthographicSize(), c.size, 2 * kFrameSlack);
    }
}

TEST(CameraController, ASecondFocusCutsTheFirstOffWhereItStands) {
    engine::TestWorld world(Options());
    engine::Camera* cam = MakeCamera();
    auto* ctl = cam->gameObject()->AddComponent<Core::CameraController>();
    // The first move aims at x 6 and size 2. Both differ from the second goal, so any leftover of
    // it would show in the final values.
    ctl->FocusTo(Marker({6, 0, 0}, 2));
    world.StepSeconds(0.5);
    float x = cam->transform()->position().x;
    EXPECT_GT(x, 2.5f);
    // The second marker takes the camera's present x, so x has no reason to change any more. The
    // 1.6 s that follow cover the 1.5 s of both phases with a little to spare.
    ctl->FocusTo(Marker({x, 4, 0}, 5));
    world.StepSeconds(1.6);
    EXPECT_NEAR(cam->transform()->position().x, x, 1e-4f);  // never went on to 6
    EXPECT_NEAR(cam->transform()->position().y, 4, 1e-4f);
    EXPECT_NEAR(cam->orthographicSize(), 5, 1e-4f);  // the first move never zoomed
}

TEST(ECamera, SwitchCameraArrivesTogetherOutCubic) {
    engine::TestWorld world(Options());
    engine::Camera* cam = MakeCamera();
    engine::GameObject* markerGo = engine::GameObject::Create("Fridge Camera");
    markerGo->transform()->SetPosition({4, 2, -10});
    auto* marker = markerGo->AddComponent<engine::Camera>();
    // The marker camera is switched off and serves only as a source for the target position and
    // size.
    marker->SetEnabled(false);
    marker->SetOrthographicSize(3);
    // Unlike FocusTo, position and size change together here, over the same 2 seconds.
    Extensions::ECamera::SwitchCamera(cam, marker, 2);
    world.StepSeconds(1.0);
    // OutCubic at half time is 1 - 0.5^3 = 0.875, so x should be 3.5 and the size 5 - 1.75 = 3.25.
    const float half = engine::Evaluate(engine::Ease::OutCubic, 0.5f);  // 0.875
    EXPECT_NEAR(cam->transform()->position().x, 4 * half, 0.05f);
    EXPECT_NEAR(cam->orthographicSize(), 5 - 2 * half, 0.05f);
    world.StepSeconds(1.05);
    EXPECT_NEAR(cam->transform()->position().x, 4, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().y, 2, 1e-4f);
    EXPECT_NEAR(cam->orthographicSize(), 3, 1e-4f);
}

using KIV::HelperController;

// Gives null when there is no controller or when it holds no hint, so a test can assert on the
// result before using it.
engine::GameObject* Hint() {
    HelperController* h = HelperController::instance();
    return h && h->helperInstance() ? h->helperInstance()->gameObject() : nullptr;
}

TEST(HelperController, ShowsAfterARealTimeDelayAndGrowsInGameTime) {
    engine::TestWorld world(Options());
    MakeCamera();
    int shown = 0;
    // Game time stands still before the call, which separates the two clocks: the delay must run
    // out anyway, while the growth must wait.
    engine::Time::SetTimeScale(0);
    HelperController::Show(1.0f, {1, 2, 0}, 50, {1.5f, 1.5f, 1}, engine::Quaternion::identity(), std::nullopt,
                           [&] { ++shown; });
    ASSERT_NE(Hint(), nullptr);
    EXPECT_EQ(HelperController::instance()->gameObject()->name(), "HelperInstance");
    // The hint object exists straight after Show but stays inactive until the delay is over.
    EXPECT_FALSE(Hint()->activeSelf());
    world.StepSeconds(0.9);
    EXPECT_EQ(shown, 0);
    // 0.9 + 0.2 = 1.1 s of real time, just past the delay of 1 s.
    world.StepSeconds(0.2);
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(Hint()->activeSelf());
    auto* r = Hint()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(r->sortingOrder(), 50);
    EXPECT_EQ(r->color(), (engine::Color{0, 1, 0, 1}));  // green when no colour is given
    EXPECT_NE(r->sprite(), nullptr);                       // the template's pointing hand
    EXPECT_EQ(Hint()->transform()->position(), (engine::Vector3{1, 2, 0}));
    world.StepSeconds(0.5);
    EXPECT_EQ(Hint()->transform()->localScale().x, 0.0f);  // paused: no growth
    engine::Time::SetTimeScale(1);
    // With the time scale back at 1, about 0.3 s of game time is enough to bring the scale from 0
    // to the requested 1.5.
    world.StepSeconds(0.32);
    EXPECT_NEAR(Hint()->transform()->localScale().x, 1.5f, 0.1f);  // grown, now pulsing
    float largest = 0;
    // Samples the scale before each of 120 steps, two seconds at 60 frames a second, and keeps the
    // largest, since one sample could fall on a low point of the pulse.
    for (int i = 0; i < 120; ++i, world.Step()) largest = std::max(largest, Hint()->transform()->localScale().x);
    EXPECT_GT(largest, 1.55f);  // the punch swings past the size, again and again
}

TEST(HelperController, TwoPendingShowsBothRunAndHideCancelsOnlyTheLater) {
    engine::TestWorld world(Options());
    MakeCamera();
    std::vector<std::string> order;
    HelperController::Show(0.5f, {1, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity(), std::nullopt,
                           [&] { order.push_back("first"); });
    HelperController::Show(0.6f, {2, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity(), std::nullopt,
                           [&] { order.push_back("second"); });
    // 0.7 s passes both delays. The second show does not cancel the first, and as the later one to
    // fire it decides the position.
    world.StepSeconds(0.7);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Hint()->transform()->position().x, 2.0f);

    order.clear();
    HelperController::Show(0.5f, {3, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity(), std::nullopt,
                           [&] { order.push_back("third"); });
    HelperController::Show(0.5f, {4, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity(), std::nullopt,
                           [&] { order.push_back("fourth"); });
    // Only the most recent pending show, the fourth, is cancelled. The third fires after 0.5 s and
    // makes the hint visible again, although Hide was called after it.
    HelperController::Hide();
    EXPECT_FALSE(Hint()->activeSelf());
    world.StepSeconds(0.6);
    EXPECT_EQ(order, std::vector<std::string>{"third"});  // the earlier pending show still runs
    EXPECT_TRUE(Hint()->activeSelf());
}

TEST(HelperController, HideWithoutAnInstanceMakesOneAndLeavesItHidden) {
    engine::TestWorld world(Options());
    EXPECT_EQ(HelperController::instance(), nullptr);
    // Hide works before any Show: it creates the controller and its hint on demand, leaves the
    // hint inactive and logs no error.
    HelperController::Hide();
    ASSERT_NE(HelperController::instance(), nullptr);
    EXPECT_EQ(HelperController::instance()->gameObject()->name(), "HelperInstance");
    ASSERT_NE(Hint(), nullptr);
    EXPECT_FALSE(Hint()->activeSelf());
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(HelperController, EverySceneLoadGivesAFreshHiddenHintAndAMissingOneIsSkipped) {
    engine::TestWorld world(Options());
    ASSERT_TRUE(world.LoadScene("MainMenu"));
    MakeCamera();
    HelperController::Show(0, {0, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity());
    // A zero delay does not show the hint within the call itself, so a few frames are given before
    // it is expected to be active.
    world.Step(3);
    // Kept to compare addresses after the scene load. It must not be dereferenced then, as its
    // object may be gone.
    engine::GameObject* old = Hint();
    ASSERT_TRUE(old && old->activeSelf());
    // A show pending over the scene change appears on the next scene's hint, or is skipped.
    HelperController::Show(0.2f, {0, 0, 0}, 1, {1, 1, 1}, engine::Quaternion::identity());
    ASSERT_TRUE(world.LoadScene("RecipeSelection"));
    ASSERT_NE(Hint(), nullptr);
    EXPECT_NE(Hint(), old);
    EXPECT_EQ(engine::GameObject::Find("HelperPrefab(Clone)"), nullptr);  // the new one is hidden
    engine::Destroy(Hint());  // as if its scene went and no new one came yet
    // The pending show comes due at 0.2 s and finds no hint. Both it and the Hide after it have to
    // pass without logging an error.
    world.StepSeconds(0.3);
    HelperController::Hide();
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(HelperController, TheHintLooksLikeAPointingHand) {
    engine::TestWorld world(Options());
    MakeCamera();
    HelperController::Show(0, {0, 1, 0}, 1, {1, 1, 1}, engine::Quaternion::identity());
    // Long enough for the growth to finish, so the pixel counts below are taken near full size.
    world.StepSeconds(0.5);
    engine::FrameImage img = engine::Graphics::CaptureFrame(1280, 720);
    // Fingertip at (0, 1): 72 px a unit, so the finger runs down from about y 432 and the fist is
    // wider below it. Count green pixels in a finger row and in a fist row.
    auto greenRun = [&](int y) {
        int n = 0;
        // The hint stands at world x 0, which is pixel column 640, so these 220 columns around it
        // hold its full width without scanning the whole row.
        for (int x = 540; x < 760; ++x) {
            engine::Color32 c = img.at(x, y);
            if (c.g > 150 && c.r < 100 && c.b < 100) ++n;
        }
        return n;
    };
    // World y 1 is row 360 + 72 = 432, with rows counted upwards. 40 pixels below the tip crosses
    // the finger and 120 pixels below crosses the fist.
    int finger = greenRun(432 - 40), fist = greenRun(432 - 120);
    EXPECT_GT(finger, 12);
    EXPECT_GT(fist, finger * 2);  // a fist under a single finger
    // Setting the variable to a file path saves the frame for viewing by eye. It has no effect on
    // the result.
    if (const char* out = std::getenv("KIV_HINT_PNG")) engine::Graphics::CaptureFrameToPNG(out);
}

}  // namespace
