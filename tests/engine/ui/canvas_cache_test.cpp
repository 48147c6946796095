// The canvas drawing cache: the picture drawn from it is the picture drawn
// widget by widget, and every kind of change under the canvas retakes it.

#include <gtest/gtest.h>

#include <functional>

#include "UITestUtil.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The device and the uncached capture share this size, since pictures are compared pixel by pixel.
constexpr int kW = 1280, kH = 720;

// A drawing device for the frames the world steps (a window stands in the same way).
struct Device {
    // Has to exist for as long as the device is attached. As a member it is destroyed after the
    // destructor body, which detaches first.
    OffscreenTarget target{kW, kH};
    Device() { Graphics::AttachDevice(target.renderer(), kW, kH); }
    ~Device() { Graphics::DetachDevice(); }
};

// The same world drawn widget by widget, on a device of its own.
FrameImage Uncached() {
    // The switch is static and acts on every canvas, so it is turned on again before returning;
    // otherwise the next step would not use the cache.
    Canvas::SetDrawCacheEnabled(false);
    FrameImage img = Graphics::CaptureFrame(kW, kH);
    Canvas::SetDrawCacheEnabled(true);
    return img;
}

// Counts a pixel once however many of its four channels differ. Pictures of different sizes give
// the sum of both sizes, which cannot be zero, so a wrong size does not pass for a match.
std::size_t DifferentPixels(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    if (a.size() != b.size()) return a.size() + b.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a;
    return n;
}

}  // namespace

TEST(CanvasCache, UIDemoFromTheCacheMatchesTheWidgets) {
    TestWorld world;
    Device device;
    ASSERT_TRUE(world.LoadScene("UIDemo"));
    // Leaves enough frames for the picture to be taken and then drawn from.
    world.Step(4);
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->drewFromCache()) << "nothing changes on the demo screen";
    // Exactly one build: a screen that holds still must not have its picture taken again.
    EXPECT_EQ(canvas->cacheBuilds(), 1);
    EXPECT_EQ(DifferentPixels(device.target.Pixels(), Uncached().pixels), 0u);
    EXPECT_EQ(world.errorCount(), 0u);
}

TEST(CanvasCache, EveryKindOfChangeRetakesThePicture) {
    TestWorld world;
    Device device;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // A world sprite under the canvas, seen through its translucent panel.
    auto tex = std::make_shared<Texture2D>(64, 64);
    // A gradient, so that a sprite moved by a little shows up as different pixels. 63 * 4 = 252
    // still fits in a channel.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel32(x, y, Color32(200, x * 4, y * 4, 255));
    tex->Apply();
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 20));

    Canvas* canvas = uitest::MakeCanvas("Canvas");
    Image* panel = uitest::MakeImage("Panel", canvas->transform(), {0, 0}, {1100, 640});
    panel->SetColor({0.2f, 0.3f, 0.4f, 0.8f});
    Image* box = uitest::MakeImage("Box", panel->transform(), {-300, 100}, {160, 120});
    box->SetColor({1, 0.8f, 0.2f, 1});
    RectTransform* labelRt = uitest::MakeRect("Label", panel->transform(), {0.5f, 1}, {0.5f, 1}, {0, -60},
                                              {800, 60});
    auto* label = labelRt->gameObject()->AddComponent<Text>();
    label->SetText("Stir the batter");
    label->fontSize = 36;
    RectTransform* column = uitest::MakeRect("Column", panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                             {300, -100}, {200, 300});
    auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Written by plain assignment, as is the change to 40 in the table below, so no setter call
    // announces it and the cache has to notice the new layout.
    group->spacing = 10;
    for (const char* n : {"Row A", "Row B"}) {
        Image* row = uitest::MakeImage(n, column, {0, 0}, {200, 60});
        row->SetColor({0.5f, 0.9f, 0.6f, 1});
    }
    Image* clip = uitest::MakeImage("Clip", panel->transform(), {0, -200}, {300, 80});
    clip->gameObject()->AddComponent<Mask>();
    // The clip reaches from -150 to 150 and this image from -50 to 250, so 100 units of it are cut
    // off and the mask has a visible effect.
    Image* inside = uitest::MakeImage("Inside", clip->transform(), {100, 0}, {300, 60});
    inside->SetColor({0.9f, 0.3f, 0.3f, 1});

    struct Row {
        const char* change;
        std::function<void()> apply;
    };
    // The changes pile up in one scene, so their order matters: the box has to get its colour
    // before it is made inactive. The last three rows touch nothing under the canvas, only the
    // ball's texture, its place and the camera, yet the picture must be retaken for them too.
    const Row rows[] = {
        {"a text", [&] { label->SetText("Pour the milk"); }},
        {"a colour", [&] { box->SetColor({0.1f, 0.6f, 1, 1}); }},
        {"an active flag", [&] { box->gameObject()->SetActive(false); }},
        {"a transform", [&] { inside->transform()->SetLocalPosition({40, 10, 0}); }},
        {"a layout", [&] { group->spacing = 40; }},
        {"a mask", [&] { clip->rectTransform()->SetSizeDelta({200, 80}); }},
        {"a canvas group", [&] { panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
        {"a texture's pixels", [&] {
             tex->SetPixel32(10, 10, Color32(0, 0, 0, 255));
             tex->Apply();
         }},
        {"the world beneath", [&] { ball->transform()->SetPosition({1, 1, 0}); }},
        {"the camera", [&] { cam->SetBackgroundColor({0.5f, 0.1f, 0.1f, 1}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        // Lets the picture settle, so that each row starts from a frame drawn out of the cache.
        world.Step(4);
        ASSERT_TRUE(canvas->drewFromCache());
        // Read before the change, so the check below counts the builds of this row alone.
        int builds = canvas->cacheBuilds();
        row.apply();
        // The three single steps follow the life of a change: the first frame is drawn by the
        // widgets, the second takes the new picture, and the third is drawn from it.
        world.Step();
        EXPECT_FALSE(canvas->drewFromCache()) << "the changed frame is drawn widget by widget";
        world.Step();
        EXPECT_EQ(canvas->cacheBuilds(), builds + 1) << "taken again once it held for a frame";
        world.Step();
        EXPECT_TRUE(canvas->drewFromCache());
        // The device holds the frame just drawn from the cache, and Uncached draws the same world
        // without stepping it, so a difference can only come from how it was drawn.
        EXPECT_EQ(DifferentPixels(device.target.Pixels(), Uncached().pixels), 0u);
    }
    EXPECT_EQ(world.errorCount(), 0u);
}
