// The draw lists kept across frames: after every kind of change, the frame
// drawn from them is the frame drawn with everything worked out again, and the
// change shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// At the camera's size of 5 the 180 rows span 10 units, 18 pixels each, and the view reaches about
// 8.9 units to either side. A sprite moved to x = 40 is therefore well outside.
constexpr int kW = 320, kH = 180;
// An object layer number, used as a bit position in the culling mask. The stage camera leaves this
// layer out.
constexpr int kHiddenLayer = 3;

// Images of different pixel counts are reported as wholly different, which also keeps the loop
// inside both arrays. Equal counts are compared by index, whatever the width and height.
std::size_t DifferentPixels(const FrameImage& a, const FrameImage& b) {
    if (a.pixels.size() != b.pixels.size()) return a.pixels.size() + b.pixels.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += !(a.pixels[i] == b.pixels[i]);
    return n;
}

// Sprites overlapping in sort order, a line drawn between two of them, a
// parent carrying a child sprite, and a two-tone sprite whose flips show.
struct Stage {
    // As the first member it is destroyed last. The raw pointers below refer to objects living in
    // this world and are not owned by the Stage.
    TestWorld world;
    Camera* cam = nullptr;
    SpriteRenderer *a = nullptr, *b = nullptr, *c = nullptr, *child = nullptr, *tone = nullptr;
    GameObject* parent = nullptr;
    LineRenderer* line = nullptr;
    // Kept so that a case can repaint or resize the texture after the sprite has been made from
    // it.
    std::shared_ptr<Texture2D> toneTexture;

    // The 100 by 100 shape comes out one world unit wide, which the positions in the constructor
    // count on.
    static std::shared_ptr<Sprite> Square(const char* colour) {
        return ShapeSprite::FromJsonText(
            std::string(R"({"shape": "rect", "size": [100, 100], "fill": ")") + colour + "\"}", colour);
    }
    SpriteRenderer* Add(const char* name, Vector3 pos, std::shared_ptr<Sprite> sprite, int order,
                        Transform* under = nullptr) {
        GameObject* go = GameObject::Create(name);
        // Attached before the position is set, so the position is relative to the parent: the
        // child at (0, 1) under a parent at (3, 0) stands at (3, 1).
        if (under) go->transform()->SetParent(under, false);
        go->transform()->SetLocalPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(std::move(sprite));
        sr->SetSortingOrder(order);
        return sr;
    }
    // Columns below half the width get the left colour, so 0 to 19 of 40. Apply comes after the
    // last SetPixel32, to publish the new pixels.
    static void FillTone(Texture2D& t, Color32 left, Color32 right) {
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) t.SetPixel32(x, y, x < t.width() / 2 ? left : right);
        t.Apply();
    }

    Stage() {
        // The layer names are global and one case reorders them, so a new Stage sets them again.
        // Later names draw in front.
        SortingLayer::SetLayerNames({"Default", "Front"});
        GameObject* cg = GameObject::Create("Cam");
        cg->SetTag("MainCamera");
        cg->transform()->SetPosition({0, 0, -10});
        cam = cg->AddComponent<Camera>();
        cam->SetBackgroundColor(Color(0, 0, 0, 1));
        cam->SetCullingMask(~(1 << kHiddenLayer));
        a = Add("A", {-3, 0, 0}, Square("#E53935"), 0);
        // B spans x -0.8 to 0.2 and C -0.2 to 0.8, so they overlap around 0. C has the lower order
        // and is on top just because of its layer, which is what the layer cases turn around.
        b = Add("B", {-0.3f, 0, 0}, Square("#43A047"), 1);
        c = Add("C", {0.3f, 0.2f, 0}, Square("#1E88E5"), 0);
        c->SetSortingLayerName("Front");
        parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({3, 0, 0});
        child = Add("Child", {0, 1, 0}, Square("#FFFFFF"), 0, parent->transform());
        toneTexture = std::make_shared<Texture2D>(40, 20);
        FillTone(*toneTexture, Color32(255, 200, 0, 255), Color32(120, 0, 160, 255));
        // 40 by 20 pixels at 20 per unit make it 2 by 1 units. The pivot is the lower left corner:
        // the rows are all alike, so a vertical flip shows because the sprite swings below its
        // pivot.
        tone = Add("Tone", {-3, -2.5f, 0},
                   Sprite::Create(toneTexture, Rect(0, 0, 40, 20), {0.0f, 0.0f}, 20.0f), 0);
        GameObject* lg = GameObject::Create("Line");
        line = lg->AddComponent<LineRenderer>();
        // With a width of 0.3 the line covers y -0.25 to 0.05 and crosses both B and C, so its
        // place between them can be seen.
        line->SetPositions({{-1, -0.1f, 0}, {1, -0.1f, 0}});
        line->startWidth = line->endWidth = 0.3f;
        line->startColor = line->endColor = Color(1, 1, 0, 1);
        line->SetSortingOrder(2);  // above B, below C (on the front layer)
    }
    // Reads all six renderers, so none of the pointers may be left dangling by a case.
    std::vector<bool> Visible() const {
        std::vector<bool> v;
        for (const Renderer* r : std::vector<const Renderer*>{a, b, c, child, tone, line})
            v.push_back(r->isVisible());
        return v;
    }
};

// Draws the reference frame with the kept lists switched off, then switches them on again for the
// captures that follow. The visibility flags are read after this capture; a caller that wants
// those of the kept lists has to read them before calling.
FrameImage Recomputed(std::vector<bool>* visible, const Stage& s, int w = kW, int h = kH) {
    Graphics::SetKeepDrawLists(false);
    FrameImage img = Graphics::CaptureFrame(w, h);
    Graphics::SetKeepDrawLists(true);
    *visible = s.Visible();
    return img;
}

}  // namespace

TEST(DrawLists, EveryKindOfChangeDrawsAsIfWorkedOutAgain) {
    struct Case {
        const char* what;
        // Must alter at least one pixel of the frame, since the loop below also checks that the
        // change shows.
        std::function<void(Stage&)> change;
    };
    const std::vector<Case> cases = {
        {"a sprite moves", [](Stage& s) { s.b->transform()->SetPosition({-0.6f, -0.5f, 0}); }},
        {"a parent moves", [](Stage& s) { s.parent->transform()->SetPosition({2, -1, 0}); }},
        {"a parent scales", [](Stage& s) { s.parent->transform()->SetLocalScale({2, 2, 1}); }},
        {"a sprite turns", [](Stage& s) { s.c->transform()->SetRotation(Quaternion::Euler(0, 0, 30)); }},
        {"a sprite moves off screen", [](Stage& s) { s.a->transform()->SetPosition({40, 0, 0}); }},
        {"another sprite", [](Stage& s) { s.b->SetSprite(Stage::Square("#FF00FF")); }},
        {"no sprite", [](Stage& s) { s.b->SetSprite(nullptr); }},
        {"a colour", [](Stage& s) { s.b->SetColor(Color(1, 1, 1, 0.5f)); }},
        {"a flip", [](Stage& s) { s.tone->SetFlipX(true); }},
        {"a vertical flip", [](Stage& s) { s.tone->SetFlipY(true); }},
        {"a renderer disabled", [](Stage& s) { s.a->SetEnabled(false); }},
        {"an object inactive", [](Stage& s) { s.c->gameObject()->SetActive(false); }},
        {"a parent inactive", [](Stage& s) { s.parent->SetActive(false); }},
        {"a sorting order", [](Stage& s) { s.b->SetSortingOrder(3); }},
        {"a sorting layer", [](Stage& s) { s.c->SetSortingLayerName("Default"); }},
        {"the sorting layers reordered", [](Stage&) { SortingLayer::SetLayerNames({"Front", "Default"}); }},
        {"an object layer the camera leaves out", [](Stage& s) { s.c->gameObject()->SetLayer(kHiddenLayer); }},
        {"the camera's mask", [](Stage& s) { s.cam->SetCullingMask(1 << kHiddenLayer); }},
        {"the camera moves", [](Stage& s) { s.cam->transform()->SetPosition({1, 0.5f, -10}); }},
        {"the camera zooms", [](Stage& s) { s.cam->SetOrthographicSize(3); }},
        {"the camera's viewport", [](Stage& s) { s.cam->SetRect(Rect(0, 0, 0.5f, 1)); }},
        {"a second camera", [](Stage& s) {
             GameObject* go = GameObject::Create("Cam2");
             go->transform()->SetPosition({3, 0, -10});
             auto* c2 = go->AddComponent<Camera>();
             // Drawn after the stage camera, and clearing depth alone leaves that camera's colours
             // standing. Its viewport is the lower left 96 by 54 pixels of the frame.
             c2->SetDepth(1);
             c2->SetClearFlags(CameraClearFlags::Depth);
             c2->SetRect(Rect(0, 0, 0.3f, 0.3f));
             (void)s;
         }},
        {"a sprite added", [](Stage& s) { s.Add("New", {1, -1, 0}, Stage::Square("#00FFFF"), 5); }},
        {"a sprite destroyed", [](Stage& s) {
             Destroy(s.b->gameObject());
             // The step lets the destruction finish before the next capture.
             s.world.Step();
             s.b = s.a;  // keep Visible() away from the freed renderer
         }},
        {"a texture's pixels", [](Stage& s) {
             Stage::FillTone(*s.toneTexture, Color32(0, 255, 0, 255), Color32(255, 0, 0, 255));
         }},
        {"a texture's size", [](Stage& s) {
             // The texture object stays the same while its size doubles, so texture coordinates
             // worked out for 40 by 20 no longer fit.
             s.toneTexture->Reinitialize(80, 40);
             Stage::FillTone(*s.toneTexture, Color32(0, 255, 0, 255), Color32(255, 0, 0, 255));
         }},
        {"fields written by a visitor", [](Stage& s) {
             CloneContext ctx;
             // The registry copies the fields in one call; no setter is called here to announce
             // the change.
             ComponentRegistry::CopyFields(*s.b, *s.child, ctx);
         }},
        {"a line's points", [](Stage& s) { s.line->SetPosition(1, {2, 2, 0}); }},
        {"a line emptied", [](Stage& s) { s.line->SetPositionCount(0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new stage for the case, so changes do not add up and the lists start without the
        // previous case's objects.
        Stage s;
        // This capture fills the lists and the next one draws from them, so the change meets lists
        // already in use.
        FrameImage before = Graphics::CaptureFrame(kW, kH);
        Graphics::CaptureFrame(kW, kH);  // now from the kept lists
        k.change(s);
        FrameImage kept = Graphics::CaptureFrame(kW, kH);
        // Has to come before Recomputed, whose own capture follows.
        std::vector<bool> keptVisible = s.Visible(), visible;
        FrameImage again = Recomputed(&visible, s);
        // Without this a change that did nothing would pass the comparison below.
        EXPECT_GT(DifferentPixels(before, again), 0u) << "the change shows";
        EXPECT_EQ(DifferentPixels(kept, again), 0u);
        EXPECT_EQ(keptVisible, visible);
        // And the frame after, from the lists kept since.
        EXPECT_EQ(DifferentPixels(Graphics::CaptureFrame(kW, kH), again), 0u);
        EXPECT_EQ(s.world.errorCount(), 0u);
    }
}

TEST(DrawLists, AnotherDeviceSizeWorksTheQuadsOutAgain) {
    Stage s;
    // The repeated first size draws from kept lists; the others change the shape as well as the
    // scale, with 4:3 and 2:1 against 16:9, and coming back to the first size must not bring up
    // old quads.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{kW, kH}, {kW, kH}, {400, 300}, {kW, kH}, {200, 100}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FrameImage kept = Graphics::CaptureFrame(w, h);
        // Needed by the call but not compared here.
        std::vector<bool> visible;
        EXPECT_EQ(DifferentPixels(kept, Recomputed(&visible, s, w, h)), 0u);
    }
}
