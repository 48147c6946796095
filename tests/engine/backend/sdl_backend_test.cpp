/*
 * Feeds hand-made SDL events to the backend and checks what the engine's input, screen and quit
 * state make of them, then renders one frame and reads pixels back. The fixture opens a 640 by 360
 * backend for each test and closes it afterwards. HandleEvent only passes input on; a test must
 * call Input::BeginFrame before the pointer or key flags show it. Expected positions have their
 * origin at the bottom left, while SDL counts y from the top.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// SDL's dummy video driver gives a window and a software renderer with no display.
struct SdlFixture : ::testing::Test {
    // Declared before the backend, so it is built first and destroyed last, and the backend lives
    // wholly inside a world.
    TestWorld world;
    std::unique_ptr<SdlBackend> backend;
    void SetUp() override {
        // Has to come before Open(), because SDL picks its video driver from the environment when
        // video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlBackendOptions o;
        o.width = 640;
        o.height = 360;
        backend = std::make_unique<SdlBackend>(o);
        ASSERT_TRUE(backend->Open());
    }
    void TearDown() override { backend->Close(); }
    // SDL_Event is a union, so only the member that matches the type may be filled: motion for
    // moves, button for presses and releases.
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        return e;
    }
};

TEST_F(SdlFixture, OpensAtTheRequestedSizeAndAttachesTheDevice) {
    EXPECT_EQ(backend->width(), 640);
    EXPECT_EQ(backend->height(), 360);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_TRUE(Graphics::hasDevice());
    EXPECT_FALSE(backend->headless());
}

TEST_F(SdlFixture, MouseIsThePrimaryPointerWithTheOriginBottomLeft) {
    backend->HandleEvent(Mouse(SDL_MOUSEMOTION, 100, 60));
    backend->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerDown());
    // SDL's y of 60 from the top becomes 360 - 60 = 300 from the bottom; x is unchanged.
    EXPECT_EQ(Input::pointerPosition(), Vector2(100, 300));
    backend->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 60));
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(SdlFixture, FirstFingerIsThePointerAndOthersAreIgnored) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window: 0.5 * 640 = 320, and 0.25 from the
    // top is (1 - 0.25) * 360 = 270 from the bottom.
    e.tfinger.x = 0.5f, e.tfinger.y = 0.25f;
    backend->HandleEvent(e);
    // Same event with another finger id and x. If it were taken as the pointer, the position below
    // would be 576 instead of 320.
    SDL_Event second = e;
    second.tfinger.fingerId = 8;
    second.tfinger.x = 0.9f;
    backend->HandleEvent(second);
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), Vector2(320, 270));
    // Lifting the second finger must not release the pointer, which belongs to finger 7 until that
    // one is lifted.
    second.type = SDL_FINGERUP;
    backend->HandleEvent(second);
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerHeld());
    e.type = SDL_FINGERUP;
    backend->HandleEvent(e);
    Input::BeginFrame();
    EXPECT_TRUE(Input::pointerUp());
}

TEST_F(SdlFixture, KeysMapAndEscapeIsTheBackKey) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Two SDL keys, Escape and the Android back key, map to the same KeyCode, so game code has one
    // key to test for.
    const std::vector<Case> cases = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
                                     {SDLK_a, KeyCode::A},           {SDLK_RETURN, KeyCode::Return},
                                     {SDLK_5, KeyCode::Alpha5},      {SDLK_F1, KeyCode::F1},
                                     {SDLK_UP, KeyCode::UpArrow}};
    for (const auto& c : cases) EXPECT_EQ(SdlKeyToKeyCode(c.sdl), static_cast<int>(c.key)) << c.sdl;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    backend->HandleEvent(e);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(SdlFixture, ClosingTheWindowQuitsThroughTheNormalPath) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    backend->HandleEvent(e);
    EXPECT_TRUE(backend->quitRequested());
    // Either flag will do: the test requires the quit to reach the engine side, not just the
    // backend.
    EXPECT_TRUE(Application::quitRequested() || Engine::quitRequested());
}

TEST_F(SdlFixture, FramesDrawIntoTheWindowRenderer) {
    GameObject* c = GameObject::Create("Cam");
    // The camera stands back at z = -10, so the square at the origin is in front of it and lands
    // on the window centre.
    c->transform()->SetPosition({0, 0, -10});
    c->AddComponent<Camera>()->SetBackgroundColor(Color(0, 0, 1, 1));
    GameObject* s = GameObject::Create("Sq");
    s->AddComponent<SpriteRenderer>()->SetSprite(
        ShapeSprite::FromJsonText(R"({"shape": "rect", "size": [100, 100], "fill": "#FF0000"})", "sq"));
    Graphics::RenderFrame();
    // Wraps the backend's own renderer, so the pixels read are those RenderFrame has just drawn.
    RenderContext ctx(backend->renderer(), 640, 360, Graphics::currentDeviceId());
    auto px = ctx.ReadPixels({320, 180, 1, 1});
    ASSERT_EQ(px.size(), 1u);
    EXPECT_EQ(px[0].r, 255);
    // Red at the centre shows the sprite; blue near the corner shows the camera's background where
    // the square does not reach.
    auto corner = ctx.ReadPixels({2, 2, 1, 1});
    EXPECT_EQ(corner[0].b, 255);
}

}  // namespace
