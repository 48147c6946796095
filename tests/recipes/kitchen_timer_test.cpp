// The five kitchen timers, one table: display, colours and orders, bounds with
// their phrases, start only at the needed value, the open and close (layers,
// parents, scales), the start-tap follow-up and the count-down's timing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/PName.h"
#include "core/Enum.h"
#include "engine/anim/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "recipes/KitchenTimer.h"
#include "tests/recipes/FixtureRecipe.h"
#include "tests/recipes/RecipeWorld.h"

using namespace KIV::Recipes;
using KIV::PName;

namespace {

// Chained timers each end on a frame: a few frames of slack.
constexpr float kFrames = 0.075f;

struct Row {
    const char* name;
    KitchenTimerPreset preset;
    bool plainBody;        // the cookies: a transform and an appliance animator
    const char* awakeText; // what textLeftL reads after Awake ("?" = untouched)
    std::string needed;    // the display at the needed value
    std::string five;      // the display at 5
    float openScale;       // the body's scale once open
    float followUp;        // seconds from the start tap to its follow-up (-1: none)
    float end;             // seconds from the start tap to the count-down's end callback
    bool timeIsUp;
};

std::string DisplayOf(const KitchenTimer& t) {
    return t.textLeftL->text() + t.textLeftR->text() + t.textSeperator->text() + t.textRightL->text() +
           t.textRightR->text();
}

TEST(KitchenTimer, FivePresetsAsATable) {
    // "let's wait" answers 1.1 s (a clip of 1 s + 0.1).
    const float L = 1.1f;
    const std::vector<Row> rows = {
        {"cake oven", KitchenTimerPreset::CakeOven(), false, "0", "30:00", "50:00", 0.28f, 2.0f, L + 2.0f, false},
        {"cupcake oven", KitchenTimerPreset::CupcakeOven(), false, "0", "40:00", "50:00", 0.06f, 2.0f, L + 2.5f, false},
        {"eclair oven", KitchenTimerPreset::EclairOven(), false, "?", "25:00", "05:00", 0.55f, -1.0f, L + 2.5f + 1.0f,
         false},
        {"cookie fridge", KitchenTimerPreset::CookieFridge(), true, "?", "50:00", "50:00", 0.28f, 3.0f, L + 3.0f, true},
        {"cookie oven", KitchenTimerPreset::CookieOven(), true, "?", "40:00", "50:00", 0.28f, -1.0f, L + 2.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::TestWorld world(recipe_test::Options());
        recipe_test::MakeCamera({1, -1, -10});
        auto* holder = engine::GameObject::Create("Holder");
        holder->transform()->SetPosition({4, 2, 0});
        auto* go = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Recipes/Prefabs/KitchenTimer"),
                                       holder->transform(), false);
        go->transform()->SetLocalScale({0.06f, 0.06f, 1});

        std::vector<std::string> said;
        int stops = 0;
        std::vector<engine::Tween> timers;
        KitchenTimerHost host{[&](float s, std::function<void()> f) {
                                  timers.push_back(engine::Tweens::DelayedCall(s, std::move(f)));
                                  return timers.back();
                              },
                              [&](PName p) { said.push_back(KIV::Enum::Name(p)); return L; },
                              [&](PName p) { said.push_back(KIV::Enum::Name(p)); }, [&] { ++stops; }};
        KitchenTimer timer(host, row.preset);
        auto child = [go](const char* n) { return go->transform()->Find(n)->gameObject(); };
        recipe_fixture::WireTimer(timer, go, !row.plainBody);
        engine::Animator* appliance = nullptr;
        if (row.plainBody) {
            auto* app = engine::GameObject::Create("Appliance");
            appliance = app->AddComponent<engine::Animator>();
            appliance->SetController(engine::Resources::Load<engine::AnimatorController>("Fixture/Oven"));
            timer.applianceAnimator = appliance;
        }
        float followUpAt = -1, endAt = -1;
        timer.onStartTapFollowUp = [&] { followUpAt = engine::Time::time(); };
        timer.onCountDownEnd = [&] { endAt = engine::Time::time(); };
        timer.textLeftL->SetText("?");
        auto* startSprite = child("Start")->GetComponent<engine::SpriteRenderer>();

        timer.Awake();
        timer.Start();
        EXPECT_EQ(timer.textLeftL->text(), row.awakeText);
        if (row.preset.awakeWrite != KitchenTimerPreset::AwakeWrite::Nothing) {
            EXPECT_EQ(DisplayOf(timer), "00:00");
            EXPECT_EQ(timer.textRightR->color(), row.preset.badTimeColor);
            EXPECT_EQ(startSprite->sortingOrder(), row.preset.startOrderBad);
        }
        EXPECT_EQ(timer.textRightL->sortingOrder(),
                  row.preset.awakeWrite == KitchenTimerPreset::AwakeWrite::DisplayAndTextOrder ? 144 : 3);
        ASSERT_TRUE(timer.tapToSetTime());

        // Open: orders +100 on "UI"; moved to the camera and scaled (the cupcake stays put).
        std::vector<int> orders;
        for (auto* r : timer.Renderers()) orders.push_back(r->sortingOrder());
        timer.ActivateTimer(true);
        world.StepSeconds(0.6);
        auto rs = timer.Renderers();
        for (std::size_t i = 0; i < rs.size(); ++i) {
            int extra = (i == 0) ? row.preset.openBodyOrder : 0;
            EXPECT_EQ(rs[i]->sortingOrder(), orders[i] + 100 + extra) << "renderer " << i;
            EXPECT_EQ(rs[i]->sortingLayerName(), "UI") << "renderer " << i;
        }
        EXPECT_NEAR(timer.body()->localScale().x, row.openScale, 1e-4);
        if (row.preset.open != KitchenTimerPreset::OpenStyle::PlayClip) {
            EXPECT_NEAR(timer.body()->position().x, 1.0f, 1e-4);
            EXPECT_NEAR(timer.body()->position().y, -1.0f, 1e-4);
        }
        EXPECT_EQ(timer.body()->parent() == nullptr, row.preset.open == KitchenTimerPreset::OpenStyle::Fridge);
        if (row.preset.open == KitchenTimerPreset::OpenStyle::Fridge) {
            EXPECT_FALSE(appliance->enabled());
        }

        // Minus at the minimum: unchanged, asks for more. Start below the needed value: nothing.
        said.clear();
        timer.OnTap(timer.minusCollider.get());
        EXPECT_EQ(timer.currentTime, 0);
        timer.OnTap(timer.startCollider.get());
        EXPECT_EQ(said, std::vector<std::string>{"MoreCupcakes"});
        // Plus up to the maximum and once more: clamped, "too many" each time above.
        said.clear();
        while (timer.currentTime < row.preset.maxTime) timer.OnTap(timer.plusCollider.get());
        timer.OnTap(timer.plusCollider.get());
        EXPECT_EQ(timer.currentTime, row.preset.maxTime);
        int presses = row.preset.maxTime / row.preset.step + 1;
        std::vector<std::string> expected;
        for (int i = 0; i < presses; ++i) {
            int v = std::min((i + 1) * row.preset.step, row.preset.maxTime);
            if (v < row.preset.neededTime) expected.push_back("MoreCupcakes");
            else if (v > row.preset.neededTime) expected.push_back("TooMany");
        }
        EXPECT_EQ(said, expected);
        EXPECT_EQ(timer.textRightR->color(), row.preset.badTimeColor);
        // Down to 5 (the eclair: a leading zero), then to the needed value: green, start forward.
        while (timer.currentTime > 5) timer.OnTap(timer.minusCollider.get());
        if (timer.currentTime == 5) {
            EXPECT_EQ(DisplayOf(timer), row.five);
        }
        while (timer.currentTime < row.preset.neededTime) timer.OnTap(timer.plusCollider.get());
        while (timer.currentTime > row.preset.neededTime) timer.OnTap(timer.minusCollider.get());
        said.clear();
        EXPECT_EQ(DisplayOf(timer), row.needed);
        EXPECT_EQ(timer.textLeftL->color(), row.preset.goodTimeColor);
        EXPECT_EQ(timer.textSeperator->color(), row.preset.goodTimeColor);
        EXPECT_EQ(startSprite->sortingOrder(), row.preset.startOrderGood);
        if (!row.plainBody) {
            EXPECT_EQ(timer.timerAnimator->speed(), 1.0f);
        }

        // Start: "let's wait", the follow-up and the count-down's end on time.
        float t0 = engine::Time::time();
        timer.OnTap(timer.startCollider.get());
        EXPECT_EQ(said, std::vector<std::string>{"LetsWait"});
        world.StepSeconds(L + 0.55);
        EXPECT_EQ(DisplayOf(timer) == row.needed, false) << "the first step turns the display away";
        EXPECT_EQ(timer.textLeftL->color(), row.preset.badTimeColor);
        EXPECT_EQ(startSprite->sortingOrder(), row.preset.startOrderBad);
        world.StepSeconds(row.end - L - 0.55 + 0.7);
        if (row.followUp >= 0) {
            EXPECT_NEAR(followUpAt - t0, row.followUp, kFrames);
        }
        else EXPECT_LT(followUpAt, 0.0f);
        EXPECT_NEAR(endAt - t0, row.end, kFrames);
        EXPECT_EQ(timer.currentTime, 0);
        EXPECT_EQ(said.back(), row.timeIsUp ? "TimeIsUpTakeTheDoughOff" : "LetsWait");
        // Closed: orders back, layer "Default", the closed size, the start place and parent.
        world.StepSeconds(0.6);
        rs = timer.Renderers();
        EXPECT_EQ(rs[0]->sortingOrder(), orders[0]);
        EXPECT_EQ(rs[2]->sortingOrder(), orders[2]);
        for (auto* r : rs) EXPECT_EQ(r->sortingLayerName(), "Default");
        EXPECT_NEAR(timer.body()->localScale().x, row.preset.closeScale, 1e-4);
        if (row.preset.open != KitchenTimerPreset::OpenStyle::PlayClip) {
            EXPECT_NEAR(timer.body()->position().x, 4.0f, 1e-4);
        }
        if (row.preset.open == KitchenTimerPreset::OpenStyle::Fridge) {
            EXPECT_EQ(timer.body()->parent(), holder->transform());
            EXPECT_TRUE(appliance->enabled());
        }
        if (row.preset.open == KitchenTimerPreset::OpenStyle::Oven) {
            EXPECT_FALSE(go->activeSelf());
        }
        EXPECT_EQ(world.errorCount(), 0u) << (world.errors().empty() ? "" : world.errors().front());
    }
}

// The template draws the display, keys and title apart from the body: open,
// they go up with it (or the body on "UI" hides them), closed they come back.
TEST(KitchenTimer, TheOpenBodyKeepsItsKeysAndDisplayInFront) {
    for (auto preset : {KitchenTimerPreset::EclairOven(), KitchenTimerPreset::CookieOven()}) {
        SCOPED_TRACE(preset.neededTime);
        engine::TestWorld world(recipe_test::Options());
        recipe_test::MakeCamera();
        auto* go = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Recipes/Prefabs/KitchenTimer"));
        KitchenTimerHost host{[](float s, std::function<void()> f) { return engine::Tweens::DelayedCall(s, std::move(f)); },
                              [](PName) { return 1.0f; }, [](PName) {}, [] {}};
        KitchenTimer timer(host, preset);
        bool plain = preset.open == KitchenTimerPreset::OpenStyle::Oven;
        recipe_fixture::WireTimer(timer, go, !plain);
        timer.Awake();
        auto parts = timer.Parts();
        std::vector<std::string> names;
        std::vector<int> orders;
        for (auto* r : parts) {
            names.push_back(r->gameObject()->name());
            orders.push_back(r->sortingOrder());
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Title", "Display", "Plus", "Minus"}));
        timer.ActivateTimer(true);
        world.StepSeconds(0.6);
        auto* body = timer.Renderers().front();
        for (auto* r : parts) {
            EXPECT_EQ(r->sortingLayerName(), "UI") << r->gameObject()->name();
            EXPECT_GT(r->sortingOrder(), body->sortingOrder()) << r->gameObject()->name();
        }
        timer.ActivateTimer(false);
        world.StepSeconds(0.6);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i]->sortingLayerName(), "Default") << names[i];
            EXPECT_EQ(parts[i]->sortingOrder(), orders[i]) << names[i];
        }
    }
}

}  // namespace
