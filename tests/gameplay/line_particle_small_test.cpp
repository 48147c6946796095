// Line particles (counts, positions, colours), the child line, the pulse in
// unscaled time, the CRT effect on a small image, the pool, the border switch
// and its aspect ratio, lookat and the bubble.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "gameplay/visual/BlankBordersUI.h"
#include "gameplay/visual/CRTCamera.h"
#include "gameplay/visual/LineParticle.h"
#include "gameplay/visual/SmallComponents.h"
#include "gameplay/visual/TransformPool.h"
#include "gameplay/visual/ZerkodaTools.h"
#include "tests/gameplay/GestureFixture.h"

using namespace gesture_test;
using KIV::LineParticle;

namespace {

// Builds small visual components by hand inside a simulated TestWorld, steps frames, and reads
// their public state back. The world has to exist before the objects are created. Work done on
// update shows after a Step, while pool, border and material calls are checked as soon as they
// return. This helper serves the line tests: it fills in points, colour mode and gradient while
// the object is inactive and activates it last, so the line wakes with its final data.
LineParticle* MakeLine(std::vector<engine::Vector3> points, LineParticle::FunctionColorOption option,
                       engine::Vector3 at = {}) {
    engine::GameObject* go = engine::GameObject::Create("Sparkles");
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // A zero duration keeps LineParticle from logging its duration error, which would upset the
    // tests that expect an errorCount of 0.
    ps->main().duration = 0;
    auto* line = go->AddComponent<LineParticle>();
    line->m_Points = std::move(points);
    line->m_ColorOption = option;
    // Black at 0 to white at 1 turns a colour channel into the gradient position times 255, so 0.5
    // reads as about 128.
    line->m_ColorKeys = {{engine::Color{0, 0, 0, 1}, 0}, {engine::Color{1, 1, 1, 1}, 1}};
    go->SetActive(true);
    return line;
}

// Three points make two segments of 10 particles, 20 in all. A segment starts on its first point
// and stops one step short of its last, so index 10 is the corner and the final point (10, 5) gets
// no particle.
TEST(LineParticle, CountsPositionsAndStaticColours) {
    engine::TestWorld world(Options());
    LineParticle* line = MakeLine({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, LineParticle::FunctionColorOption::Static,
                                  {1, 0, 0});
    world.Step(2);
    auto* ps = line->gameObject()->GetComponent<engine::ParticleSystem>();
    const auto& p = line->particlePoints();
    ASSERT_EQ(p.size(), 20u);
    EXPECT_EQ(ps->particleCount(), 20);
    struct Check {
        int index;
        engine::Vector3 position;  // minus the object's local position (1, 0, 0)
        int grey;                  // gradient at index / 20
    };
    // Index 1 lies 1 * 10 / 10 = 1 along the first segment, less the object's x of 1, giving 0.
    // Index 19 is step 9 of the second: y = 9 * 5 / 10 = 4.5. Greys are index / 20 * 255, so 1
    // gives 12.75 and 19 gives 242.25; the tolerance of 1 absorbs rounding.
    for (const Check& c : std::vector<Check>{{0, {-1, 0, 0}, 0}, {1, {0, 0, 0}, 13}, {10, {9, 0, 0}, 128},
                                             {19, {9, 4.5f, 0}, 242}}) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(p[c.index].position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(p[c.index].position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(p[c.index].startColor.r, c.grey, 1);
        EXPECT_FLOAT_EQ(p[c.index].startSize, 0.25f);
    }
    EXPECT_EQ(line->transform()->localScale(), (engine::Vector3{2.5087f, 2.2401f, 1}));
    EXPECT_EQ(ps->main().scalingMode, engine::ParticleSystemScalingMode::Hierarchy);
    EXPECT_FALSE(ps->main().loop);
    EXPECT_EQ(world.errorCount(), 0u);
}

// The first particle has no offset along the gradient, so its red is the fraction of the current
// second times 255; at 0.25 s that is about 64.
TEST(LineParticle, DynamicColoursFlowOneGradientASecond) {
    engine::TestWorld world(Options());
    LineParticle* line = MakeLine({{0, 0, 0}, {1, 0, 0}}, LineParticle::FunctionColorOption::Dynamic);
    world.Step(2);
    const float t0 = engine::Time::time();
    const int before = line->particlePoints()[0].startColor.r;
    EXPECT_NEAR(before, t0 * 255, 2);
    world.StepSeconds(0.5);
    const float t1 = engine::Time::time();
    EXPECT_NEAR(line->particlePoints()[0].startColor.r, std::fmod(t1, 1.0f) * 255, 2);
}

TEST(LineParticle, PointChangesAndTooFewPoints) {
    engine::TestWorld world(Options());
    LineParticle* line = MakeLine({{0, 0, 0}}, LineParticle::FunctionColorOption::Static);
    world.Step(2);
    EXPECT_TRUE(line->particlePoints().empty());  // one point: nothing drawn, nothing fails
    EXPECT_EQ(world.errorCount(), 0u);
    line->m_Points.push_back({4, 0, 0});
    line->m_Points.push_back({4, 4, 0});
    world.Step();
    EXPECT_EQ(line->particlePoints().size(), 20u);  // a new array in the next frame
    // Point 2 ends the second segment, now running from (4, 0) to (4, -4). Index 15 is step 5 of
    // 10 there, so y = -4 * 5 / 10 = -2, with no Step in between.
    line->SetPosition(2, {4, -4, 0});
    EXPECT_NEAR(line->particlePoints()[15].position.y, -2.0f, 1e-4f);  // redrawn at once
    // With three points the valid indices are 0 to 2. A write past the end is ignored instead of
    // growing the list, and a read there gives zero.
    line->SetPosition(7, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(7), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(line->GetPosition(2), (engine::Vector3{4, -4, 0}));
    line->m_Resolution = 12;
    world.Step();
    EXPECT_EQ(line->particlePoints().size(), 24u);
}

// The object is active when the component is added, so the message comes out of AddComponent and
// no Step is needed. Comparing the whole list also shows that having no points adds no second
// error.
TEST(LineParticle, ALongDurationIsReported) {
    engine::TestWorld world(Options());
    engine::GameObject* go = engine::GameObject::Create("Trail");
    go->AddComponent<engine::ParticleSystem>();  // duration 5
    go->AddComponent<LineParticle>();
    EXPECT_EQ(world.errors(), std::vector<std::string>{"Particle System duration may not work, DURATION must set zero."});
}

TEST(ZerkodaLine, FeedsTheChildrensPositions) {
    engine::TestWorld world(Options());
    engine::GameObject* go = engine::GameObject::Create("Rope");
    go->transform()->SetPosition({1, 1, 0});
    auto* lr = go->AddComponent<engine::LineRenderer>();
    auto* line = go->AddComponent<Zerkoda::Tools::Line>();
    line->_renderer = lr;
    for (float x : {0.0f, 2.0f, 3.0f}) {
        engine::GameObject* c = engine::GameObject::Create("Knot");
        c->transform()->SetParent(go->transform(), false);
        c->transform()->SetLocalPosition({x, 0, 0});
    }
    world.Step(2);
    ASSERT_EQ(lr->positionCount(), 3);
    // The second knot is at local (2, 0, 0) under a rope at (1, 1, 0), hence (3, 1, 0) in world
    // space. With useWorldSpace off the same knot is fed as its local position.
    EXPECT_EQ(lr->GetPosition(1), (engine::Vector3{3, 1, 0}));
    lr->useWorldSpace = false;
    world.Step();
    EXPECT_EQ(lr->GetPosition(1), (engine::Vector3{2, 0, 0}));

    // This line has neither renderer nor children. Two frames leave one error in total, so the
    // report is not repeated every frame.
    engine::GameObject* bare = engine::GameObject::Create("Bare");
    bare->AddComponent<Zerkoda::Tools::Line>();
    world.Step(2);
    EXPECT_EQ(world.errorCount(), 1u);
}

TEST(Pulsation, BeatsThreeTimesThenRestsEvenWhilePaused) {
    engine::TestWorld world(Options());
    engine::GameObject* go = engine::GameObject::Create("Star");
    go->AddComponent<Zerkoda::Tools::Pulsation>();
    engine::Time::SetTimeScale(0);
    float largest = 0;
    // Ninety frames at 60 a second make 1.5 s. Keeping the largest sample frees the check from
    // knowing which frame holds a peak, and the 0.02 tolerance covers a peak that falls between
    // two frames.
    for (int i = 0; i < 90; ++i, world.Step()) largest = std::max(largest, go->transform()->localScale().x);
    EXPECT_NEAR(largest, 1.2f, 0.02f);  // the beats ran in 1.5 s of real time
    world.StepSeconds(0.2);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 0.02f);  // resting
    world.StepSeconds(2.0);
    // The maximum is reset first, or the earlier beats would satisfy the check below.
    largest = 0;
    for (int i = 0; i < 30; ++i, world.Step()) largest = std::max(largest, go->transform()->localScale().x);
    EXPECT_GT(largest, 1.1f);  // beating again
    go->GetComponent<Zerkoda::Tools::Pulsation>()->SetEnabled(false);
    EXPECT_FALSE(go->GetComponent<Zerkoda::Tools::Pulsation>()->animSequence());
}

engine::CameraImage Image(std::vector<engine::Color32> px, int w, int h) {
    engine::CameraImage img;
    img.width = w;
    img.height = h;
    img.pixels = std::move(px);
    return img;
}

// ApplyEffect is a static function of a material and an image, so it can be tested without
// rendering. The component is disabled for lack of a camera but can still fill a material, which
// gives the cases their neutral start.
TEST(CRTCamera, TheEffectOnASmallImage) {
    engine::TestWorld world(Options());
    auto* crt = engine::GameObject::Create("TV")->AddComponent<KIV::CRTCamera>();  // no camera: disabled
    EXPECT_FALSE(crt->enabled());
    crt->Distortion = 0;
    crt->DotWeight = 0;
    crt->scanSize = KIV::CRTCamera::CRTScanLinesSizes::S32;
    KIV::CRTMaterial neutral;
    crt->FillMaterial(neutral);
    EXPECT_FLOAT_EQ(neutral.GetFloat("_VertsColor"), 1.0f);
    EXPECT_FLOAT_EQ(neutral.GetFloat("_rgb2G"), 1.0f);
    EXPECT_EQ(neutral.GetVector("_TextureSize").x, 32.0f);

    const engine::Color32 g{128, 128, 128, 255};
    struct Case {
        const char* what;
        std::function<void(KIV::CRTMaterial&)> change;
        std::vector<std::uint8_t> reds;  // 4 x 2 image, bottom row first
    };
    // Gamma 2 gives 128 * 128 / 255 = 64.25, stored as 64. The column mask blackens odd columns.
    // The triad repeats every three columns, so red survives in 0 and 3. Strong curvature loses
    // the outer columns, and with two rows that means columns 0 and 3 in both.
    const std::vector<Case> cases = {
        {"neutral values leave the picture alone", [](KIV::CRTMaterial&) {}, {128, 128, 128, 128, 128, 128, 128, 128}},
        {"column mask at full force", [](KIV::CRTMaterial& m) { m.SetFloat("_VertsColor", 0); },
         {128, 0, 128, 0, 128, 0, 128, 0}},
        {"gamma 2", [](KIV::CRTMaterial& m) { m.SetFloat("_Gamma", 2); }, {64, 64, 64, 64, 64, 64, 64, 64}},
        // Two scan lines over the two rows: the top row is the odd line.
        {"second scan line weighted and tinted",
         [](KIV::CRTMaterial& m) {
             // The neutral size of 32 is cut to 2 so that each row is one scan line. The weight
             // then reaches the top row alone, the last four values: 128 * 0.5 = 64.
             m.SetVector("_TextureSize", {2, 2, 0, 0});
             m.SetFloat("_YExtra", 0);
             m.SetFloat("_VertsColor2", 0.5f);
         },
         {128, 128, 128, 128, 64, 64, 64, 64}},
        {"strong curvature blacks the corners and keeps the middle",
         [](KIV::CRTMaterial& m) { m.SetFloat("_Distortion", 3); }, {0, 128, 128, 0, 0, 128, 128, 0}},
        {"the dot triad keeps one channel a column", [](KIV::CRTMaterial& m) { m.SetFloat("_dotWeight", 1); },
         {128, 0, 0, 128, 128, 0, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ApplyEffect writes into the image it is given, so each case takes a fresh image as well
        // as its own copy of the neutral material.
        KIV::CRTMaterial m = neutral;
        c.change(m);
        engine::CameraImage img = Image(std::vector<engine::Color32>(8, g), 4, 2);
        KIV::CRTCamera::ApplyEffect(m, img);
        std::vector<std::uint8_t> reds;
        for (auto p : img.pixels) reds.push_back(p.r);
        EXPECT_EQ(reds, c.reds);
    }
}

TEST(CRTCamera, RunsOnTheCamerasPostProcessHook) {
    engine::TestWorld world(Options());
    engine::Camera* cam = MakeCamera();
    cam->SetBackgroundColor({0.5f, 0.5f, 0.5f, 1});
    auto* crt = cam->gameObject()->AddComponent<KIV::CRTCamera>();
    // These are set after the component has hooked into the camera, so the capture must use
    // current values. Full verts_force blackens odd columns: 11 is 0 while 10 keeps the grey.
    crt->verts_force = 1;
    crt->DotWeight = 0;
    crt->Distortion = 0;
    EXPECT_TRUE(cam->hasPostProcess());
    engine::FrameImage frame = engine::Graphics::CaptureFrame(64, 36);
    EXPECT_GT(frame.at(10, 10).r, 100);
    EXPECT_EQ(frame.at(11, 10).r, 0);
    crt->SetEnabled(false);
    EXPECT_FALSE(cam->hasPostProcess());
    EXPECT_FALSE(crt->blurMaterial.has_value());
}

// The first pool holds two objects and refuses to grow; the second starts empty and clones on
// demand. A prefilled object has the plain name and the example's parent, a spawned one is named
// Cookie(Clone) and has no parent.
TEST(TransformPool, GetReturnAndCounts) {
    engine::TestWorld world(Options());
    engine::GameObject* parent = engine::GameObject::Create("Tray");
    engine::GameObject* example = engine::GameObject::Create("Cookie");
    example->transform()->SetParent(parent->transform(), false);
    example->transform()->SetLocalPosition({1, 2, 0});
    example->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(7);
    KIV::TransformPool pool(example, 2, false);
    EXPECT_FALSE(example->activeSelf());
    EXPECT_EQ(pool.CountLeft(), 2);
    engine::GameObject* a = pool.Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Cookie");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    // A changed sorting order must not leak out of the pool: the next object handed out has to
    // show the example's 7, not 99.
    a->GetComponent<engine::SpriteRenderer>()->SetSortingOrder(99);
    pool.Return(a);
    pool.Return(a);  // already pooled: not added twice
    EXPECT_EQ(pool.CountLeft(), 2);
    EXPECT_EQ(pool.CountScene(), 0);
    EXPECT_EQ(pool.Get()->GetComponent<engine::SpriteRenderer>()->sortingOrder(), 7);
    EXPECT_NE(pool.Get(), nullptr);
    EXPECT_EQ(pool.Get(), nullptr);  // empty, no spawning
    // Both objects are out at this point, so CountAll includes those in use as well as those left.
    EXPECT_EQ(pool.CountAll(), 2);

    KIV::TransformPool spawning(example, 0, true);
    engine::GameObject* fresh = spawning.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(fresh->name(), "Cookie(Clone)");
    EXPECT_EQ(fresh->transform()->parent(), nullptr);
    EXPECT_EQ(spawning.CountScene(), 1);
}

TEST(BlankBordersUI, SwitchesAndAspectRatios) {
    engine::TestWorld world(Options());
    engine::GameObject* borders = engine::GameObject::Create("Borders");
    auto* ui = engine::GameObject::Create("BlankBordersUI")->AddComponent<KIV::BlankBordersUI>();
    ui->bordersObject = borders;
    EXPECT_TRUE(ui->IsActive());
    ui->SwitchActiveState();
    EXPECT_FALSE(ui->IsActive());
    ui->SwitchActiveState();
    EXPECT_TRUE(borders->activeSelf());
    EXPECT_FLOAT_EQ(KIV::BlankBordersUI::AspectRatio(16, 9).ratio(), 16.0f / 9.0f);
    EXPECT_EQ(KIV::BlankBordersUI::AspectRatio(16, 0).ratio(), 0.0f);  // no division by zero
    EXPECT_EQ(KIV::BlankBordersUI::AspectRatio(4, 3, 2.0f).ratio(), 2.0f);
}

// IsKnife is static and outlives a single world. The component's start clears it, so the test has
// to raise it again after that before the knife reacts.
TEST(Lookat, FollowsThePointerAndPointsFromThePressOnlyWhileSwitchedOn) {
    engine::TestWorld world(Options());
    MakeCamera();
    engine::GameObject* knife = engine::GameObject::Create("Knife");
    knife->AddComponent<KIV::lookat>();
    KIV::lookat::IsKnife = true;
    world.Step(2);  // its start switches the knife off
    EXPECT_FALSE(KIV::lookat::IsKnife);
    world.DragScreen(Screen({0, 0}), Screen({1, 1}), 2);
    EXPECT_EQ(knife->transform()->position(), (engine::Vector3{0, 0, 0}));
    world.Step();
    KIV::lookat::IsKnife = true;
    // Press and move get separate frames, so (0, 0) is the press point before the pointer reaches
    // (0, 2). The direction between them is straight up, an angle of 90 degrees.
    world.PointerDown(Screen({0, 0}));
    world.Step();
    world.PointerMove(Screen({0, 2}));
    world.Step();
    EXPECT_NEAR(knife->transform()->position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(knife->transform()->position().z, 0.0f, 1e-3f);  // depth 10 from the camera at -10
    EXPECT_NEAR(knife->transform()->eulerAngles().z, 90.0f, 1e-2f);
}

TEST(IsVisibleBubble, GoesOnceNoCameraSeesIt) {
    engine::TestWorld world(Options());
    MakeCamera();
    auto tex = std::make_shared<engine::Texture2D>(10, 10);
    engine::GameObject* bubble = engine::GameObject::Create("Bubble");
    bubble->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::Create(tex, {0, 0, 10, 10}));
    bubble->AddComponent<KIV::IsVisibleBubble>();
    // The Ref turns false once the object is destroyed, where the raw pointer would dangle. It is
    // asserted before the raw pointer is used again.
    engine::Ref<engine::GameObject> ref = bubble;
    world.Step();  // its first update comes before any render pass has looked at it
    world.Step(3);
    ASSERT_TRUE(ref);
    bubble->transform()->SetPosition({30, 0, 0});
    world.Step(3);
    EXPECT_FALSE(ref);
}

}  // namespace
