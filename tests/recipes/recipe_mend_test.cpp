// Progress never hangs on the speech delay: arming, a switch, the timer's
// opening and the end are plain timers, so a phrase said meanwhile, a speech
// stop or a timer press (which stops speech) drops only the pending phrase.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "tests/recipes/CookScript.h"
#include "tests/recipes/FixtureRecipe.h"
#include "tests/recipes/RecipeWorld.h"

using namespace recipe_fixture;

namespace {

// Builds a two-stage recipe in code, then crosses four kinds of scheduled progress with three ways
// of cutting speech, twelve runs in all. In each run one progress step and one phrase are due at
// the same moment, the cut falls halfway there, and the test looks just before and just after that
// moment. MendStage supplies the tap, the timer and the speech that gets cut, while MendParent
// supplies the scene switch and the end menu.
class MendParent;

// One stage with a timer of its own, so a timer press stops this stage's speech.
class MendStage : public RecipeSubScene<MendStage, MendParent> {
  public:
    MendStage() : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CakeOven()) {}
    KitchenTimer timer;
    engine::Ref<engine::GameObject> timerObject;
    engine::Ref<engine::Collider2D> bowl;
    std::shared_ptr<AInput::TapAction> _tapOnBowl;

  protected:
    // Reads bowl and timerObject, so both must be assigned before the stage wakes. The tap is only
    // created here; it takes no input until the "arming" row passes it to ArmAfter.
    void SAwake() override {
        _tapOnBowl = std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(bowl.get(), nullptr),
                                                         nullptr, [](engine::Collider2D*) {});
        WireTimer(timer, timerObject.get());
        timer.Awake();
    }
};

class MendParent : public RecipeParent<MendParent> {
  public:
    KIV::VideoType videoType() const override { return KIV::VideoType::Jam; }
};

struct Mend {
    MendParent* parent;
    MendStage* stage;
};

// Both stages and the parent are switched off before their parts are put together, and the parent
// is switched on last, once parentObjects holds the stages in order. Waking the stage earlier
// would run SAwake with no bowl and no timer.
Mend BuildMend() {
    recipe_test::MakeCamera();
    auto* one = engine::GameObject::Create("One");
    one->SetActive(false);
    auto* bowl = Box("Bowl", one->transform(), {-3, 0, 0}, {2, 2});
    auto* timerGo = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Recipes/Prefabs/KitchenTimer"),
                                        one->transform(), false);
    timerGo->transform()->SetLocalScale({0.06f, 0.06f, 1});
    auto* stage = one->AddComponent<MendStage>();
    stage->timerObject = timerGo;
    stage->bowl = bowl->GetComponent<engine::Collider2D>();
    auto* two = engine::GameObject::Create("Two");
    two->SetActive(false);
    auto* parentGo = engine::GameObject::Create("Recipe");
    parentGo->SetActive(false);
    auto* parent = parentGo->AddComponent<MendParent>();
    parent->parentObjects = {one, two};
    parentGo->SetActive(true);
    return {parent, stage};
}

TEST(RecipeMend, ProgressOutlivesEveryKindOfSpeechCut) {
    struct Progress {
        const char* what;
        // The inner lambdas keep a reference to the Mend they are given, so it must live until the
        // delay has run out.
        std::function<void(Mend&)> schedule;  // due 1 s from now
        std::function<bool(Mend&, cook::CookScript&)> done;
    };
    const std::vector<Progress> progress = {
        {"arming", [](Mend& m) { m.stage->ArmAfter(1.0f, m.stage->_tapOnBowl); },
         [](Mend& m, cook::CookScript&) { return cook::CookScript::Accepted(m.stage->bowl.get()); }},
        {"switch", [](Mend& m) { m.stage->After(1.0f, [&m] { m.parent->SwitchScene2(); }); },
         [](Mend& m, cook::CookScript&) { return m.parent->currentScene() == KIV::SceneNumber::_2; }},
        {"timer open", [](Mend& m) { m.stage->After(1.0f, [&m] { m.stage->timer.ActivateTimer(true); }); },
         [](Mend& m, cook::CookScript&) {
             // An opened timer is recognised by its first renderer being on the "UI" sorting
             // layer.
             return m.stage->timer.Renderers().front()->sortingLayerName() == "UI";
         }},
        {"end", [](Mend& m) { m.stage->After(1.0f, [&m] { m.parent->ActivateEndMenu(); }); },
         [](Mend&, cook::CookScript& c) { return !c.end.empty(); }},
    };
    struct Cut {
        const char* what;
        std::function<void(Mend&)> cut;
    };
    const std::vector<Cut> cuts = {
        {"a phrase", [](Mend& m) { m.stage->Say(kOvenIntro); }},
        {"a speech stop", [](Mend& m) { m.stage->StopAndKillSpeech(0.0f); }},
        {"a timer press", [](Mend& m) { m.stage->timer.OnTap(m.stage->timer.plusCollider.get()); }},
    };
    for (const auto& p : progress)
        for (const auto& c : cuts) {
            SCOPED_TRACE(std::string(p.what) + " meets " + c.what);
            // A new world for each pair, so an end, a switch or an armed tap from one run cannot
            // satisfy the next.
            engine::TestWorld world(recipe_test::Options());
            [[maybe_unused]] auto clips = recipe_test::Clips({kAfterPour, kOvenIntro, PName::MoreCupcakes});
            cook::CookScript cook(world);
            Mend m = BuildMend();
            cook.Step();
            p.schedule(m);
            // Due together with the progress step, so a cut that wrongly took both would show. The
            // "a phrase" cut says kOvenIntro instead, which keeps it out of the count of
            // kAfterPour below.
            m.stage->SayAfter(1.0f, kAfterPour);
            cook.StepSeconds(0.5f);
            c.cut(m);
            // The clock stands at 0.5 + 0.45 = 0.95 s here, just short of the 1 s delay; the next
            // 0.1 s brings it to 1.05 s. A cut that restarted the delay would make the step due at
            // 1.5 s and fail the second check.
            cook.StepSeconds(0.45f);
            EXPECT_FALSE(p.done(m, cook)) << "not before its time";
            cook.StepSeconds(0.1f);
            EXPECT_TRUE(p.done(m, cook)) << "on time";
            EXPECT_EQ(std::count(cook.phrases.begin(), cook.phrases.end(), KIV::Enum::Name(kAfterPour)), 0)
                << "the pending phrase is dropped";
            EXPECT_EQ(world.errorCount(), 0u) << (world.errors().empty() ? "" : world.errors().front());
        }
}

}  // namespace
