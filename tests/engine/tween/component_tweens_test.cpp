// Shortcut tweens of rendering and user-interface components.
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

TEST(ComponentTweens, EachShortcutReachesItsEndValue) {
    TestWorld world;
    GameObject* go = GameObject::Create("thing");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    auto* camera = go->AddComponent<Camera>();
    GameObject* ui = GameObject::Create("ui");
    auto* rt = ui->ReplaceTransform<RectTransform>();
    auto* image = ui->AddComponent<Image>();
    auto* group = ui->AddComponent<CanvasGroup>();
    GameObject* textGo = GameObject::Create("text");
    auto* text = textGo->AddComponent<TextMesh>();
    GameObject* sliderGo = GameObject::Create("slider");
    sliderGo->ReplaceTransform<RectTransform>();
    auto* slider = sliderGo->AddComponent<Slider>();
    // The tween below aims at 90, which has to lie within the slider's range, so the maximum is
    // raised first.
    slider->SetMaxValue(100.0f);

    tweens::Fade(sprite, 0.25f, 0.5f);
    tweens::Color(text, Color(1, 0, 0, 1), 0.5f);
    tweens::OrthoSize(camera, 2.5f, 0.5f);
    tweens::Color(image, Color(0, 1, 0, 0.5f), 0.5f);
    tweens::Fade(group, 0.0f, 0.5f);
    // This tween and the next share the target but write different properties, so both must
    // arrive.
    tweens::AnchorPos(rt, Vector2(10, -20), 0.5f);
    tweens::SizeDelta(rt, Vector2(300, 40), 0.5f);
    int changes = 0;
    // Added before the tween starts. More than one call shows that the slider passes through
    // values in between and does not jump to 90.
    slider->onValueChanged.AddListener([&](float) { ++changes; });
    tweens::SliderValue(slider, 90.0f, 0.5f);
    // All tweens last 0.5 s. The extra 0.1 s makes up for the frame they are made in, which does
    // not advance them.
    world.StepSeconds(0.6);

    EXPECT_FLOAT_EQ(sprite->color().a, 0.25f);
    // Fade writes alpha alone, so red keeps the value it had.
    EXPECT_FLOAT_EQ(sprite->color().r, 1.0f);
    EXPECT_EQ(text->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 2.5f);
    // Unlike Fade, a colour tween carries all four channels, here with alpha going to 0.5.
    EXPECT_EQ(image->color(), Color(0, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(10, -20));
    EXPECT_EQ(rt->sizeDelta(), Vector2(300, 40));
    EXPECT_FLOAT_EQ(slider->value(), 90.0f);
    EXPECT_GT(changes, 1);
    // Finished tweens leave the count of their target without a kill.
    EXPECT_EQ(Tweens::Count(sprite), 0);
}

TEST(ComponentTweens, KillByComponentTargetLeavesOtherTargetsRunning) {
    TestWorld world;
    GameObject* go = GameObject::Create("thing");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    tweens::Fade(sprite, 0.0f, 1.0f);
    tweens::Scale(go->transform(), 2.0f, 1.0f);
    world.Step(3);
    // Three frames into a one-second fade the alpha is still near its start. The true argument
    // completes the tween, so alpha jumps to 0, and the result is the number of tweens killed.
    EXPECT_EQ(Tweens::Kill(sprite, true), 1);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.0f);
    // The scale tween acts on the same game object, but its target is the transform, so a kill by
    // the sprite does not match it.
    EXPECT_EQ(Tweens::Count(go->transform()), 1);
}

}  // namespace
}  // namespace engine
