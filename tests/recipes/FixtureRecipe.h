/*
 * Gives tests a complete recipe that can be played by taps or by its script. Build creates the
 * objects under inactive roots, fills in their references and activates the parent last. Under
 * taps, each sub-scene arms its next input from the callback of the previous step and reaches the
 * other scene or the end menu through Parent(). The script instead calls the scene methods on
 * timed steps, so those methods must work without any input being armed.
 */
#pragma once
// A small recipe on the pattern: a parent over two sub-scenes. The dough: tap
// the bowl (a pour), then stir with the spoon; the switch; the oven: the
// kitchen timer (cake preset) opens, plus to the needed time, start, and the
// start-tap follow-up ends the recipe. Its replay script calls the same steps.

#include <memory>
#include <string>

#include "audio/PName.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"
#include "gameplay/input/TapAction.h"
#include "recipes/KitchenTimer.h"
#include "recipes/RecipeParent.h"
#include "recipes/RecipeScript.h"
#include "recipes/StirDrag.h"
#include "tests/recipes/RecipeWorld.h"

namespace recipe_fixture {

using KIV::PName;
using namespace KIV::Recipes;

// The phrases the fixture says (any three of the table).
constexpr PName kDoughIntro = PName::ChooseAReciepeToPrepare;
constexpr PName kAfterPour = PName::ICanDoThisToo;
constexpr PName kOvenIntro = PName::WhatWillYouShoot;

class FixtureParent;

// The tapped path runs from the intro phrase to the armed bowl, then Pour, then the armed spoon,
// and a spent stir asks the parent for the second scene.
class FixtureDough : public RecipeSubScene<FixtureDough, FixtureParent> {
  public:
    engine::Ref<engine::Collider2D> bowl;
    engine::Ref<engine::Collider2D> spoon;
    engine::Ref<engine::Animator> spoonAnimator;
    std::shared_ptr<AInput::TapAction> _tapOnBowl;
    std::unique_ptr<StirDrag> _stir;
    std::string pourAnim = "pour";
    std::string stirAnim = "stir";

    void Pour();
    // Plays the stir without a drag. The speed is set back to 1 first, because taking the spoon
    // sets it to 0 and the animation would then stand still.
    void FakeStir() {
        if (auto* a = spoonAnimator.get()) {
            a->SetSpeed(1.0f);
            a->Play(stirAnim, 0, 0.0f);
        }
    }

  protected:
    void SAwake() override;
    void SStart() override { SayThen(kDoughIntro, [this] { Arm(_tapOnBowl); }); }
};

class FixtureOven : public RecipeSubScene<FixtureOven, FixtureParent> {
  public:
    FixtureOven() : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::CakeOven()) {}
    KitchenTimer timer;
    engine::Ref<engine::GameObject> timerObject;

    // The timer's operations under their own names, for the replay script.
    void ChangeTime(bool addStep) { timer.ChangeTime(addStep); }
    void StartCountTimer() { timer.StartCountTimer(); }
    void ActivateTimer(bool on) { timer.ActivateTimer(on); }

  protected:
    void SAwake() override;
    void SStart() override;
};

class FixtureParent : public RecipeParent<FixtureParent> {
  public:
    engine::Ref<FixtureDough> dough;
    engine::Ref<FixtureOven> oven;
    KIV::VideoType videoType() const override { return KIV::VideoType::Cake; }
    // A log of the switch hooks in call order, so a test can check that "before" precedes "after".
    std::vector<std::string> switches;

  protected:
    // Both scene references must be set before this runs, since they are used unchecked while the
    // script is being built. The oven's preset can be read even while that scene is hidden,
    // because the constructor fills it in.
    void SStart() override {
        RecipeScript s;
        auto* d = dough.get();
        auto* o = oven.get();
        s.Phrase(kDoughIntro, 0.1f)
            .Step([d] { d->Pour(); }, Len(d->spoonAnimator.get(), d->pourAnim))
            .Phrase(kAfterPour)
            .Step([d] { d->FakeStir(); }, 1.5f)
            .Step([this] { SwitchScene2(); }, 2.0f)
            .Phrase(kOvenIntro, 0.6f);
        // One press per unit of the needed time, 0.3 s apiece: a needed time of 5 would give five
        // presses over 1.5 s.
        for (int i = 0; i < o->timer.preset.neededTime; ++i) s.Step([o] { o->ChangeTime(true); }, 0.3f);
        s.Step([o] { o->StartCountTimer(); }, 3.0f).FadeIn(*this).Step([this] { ActivateEndMenu(); }, 0.5f);
        simulatableActions(s.Build());
    }
    void BeforeSwitch(KIV::SceneNumber n) override { switches.push_back("before " + KIV::Enum::Name(n)); }
    void AfterSwitch(KIV::SceneNumber n) override { switches.push_back("after " + KIV::Enum::Name(n)); }
};

// Builds both actions before SStart hands the tap out for arming. The tap handler uses _stir,
// which is created further down; that works because the handler reads it only when the tap comes.
inline void FixtureDough::SAwake() {
    _tapOnBowl = std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(bowl.get(), nullptr),
                                                     nullptr, [this](engine::Collider2D*) {
                                                         // Clearing the armed actions first keeps a second
                                                         // tap from restarting the pour. The spoon is armed
                                                         // only once the pour animation has had its full
                                                         // length.
                                                         AInput::AInputMain::ClearActions();
                                                         Pour();
                                                         ArmAfter(Len(spoonAnimator.get(), pourAnim), _stir->action());
                                                     });
    StirDrag::Settings st;
    st.collider = spoon.get();
    st.stirAnimator = spoonAnimator.get();
    st.stirState = stirAnim;
    st.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    st.onTaken = [this] {
        if (auto* a = spoonAnimator.get()) a->SetSpeed(0.0f);
    };
    // The parent is looked up at the time of the call, and a scene without one simply does not
    // switch.
    st.onSpent = [] {
        if (auto* p = Parent()) p->SwitchScene2();
    };
    _stir = std::make_unique<StirDrag>(st);
}

// Cuts off any running phrase so that it does not overlap the next one, which waits for the length
// of the pour. Arming the spoon is left to the tap handler, so a scripted pour arms nothing.
inline void FixtureDough::Pour() {
    StopAndKillSpeech(0.0f);
    if (auto* a = spoonAnimator.get()) a->Play(pourAnim, 0, 0.0f);
    SayAfter(Len(spoonAnimator.get(), pourAnim), kAfterPour);
}

// Points the timer's fields at a copy of the timer template.
inline void WireTimer(KitchenTimer& timer, engine::GameObject* root, bool animatorBody = true) {
    // The result of Find is used unchecked, so root must have a child under each of these exact
    // names, "Seperator" included.
    auto find = [root](const char* n) { return root->transform()->Find(n)->gameObject(); };
    // Only one of the two body fields is set: the animator by default, or the bare transform for a
    // timer without one.
    if (animatorBody) timer.timerAnimator = root->GetComponent<engine::Animator>();
    else timer.timerTramsform = root->transform();
    timer.textLeftL = find("LeftL")->GetComponent<engine::TextMesh>();
    timer.textLeftR = find("LeftR")->GetComponent<engine::TextMesh>();
    timer.textSeperator = find("Seperator")->GetComponent<engine::TextMesh>();
    timer.textRightL = find("RightL")->GetComponent<engine::TextMesh>();
    timer.textRightR = find("RightR")->GetComponent<engine::TextMesh>();
    timer.plusCollider = find("Plus")->GetComponent<engine::Collider2D>();
    timer.minusCollider = find("Minus")->GetComponent<engine::Collider2D>();
    timer.startCollider = find("Start")->GetComponent<engine::Collider2D>();
}

inline void FixtureOven::SAwake() {
    WireTimer(timer, timerObject.get());
    timer.onStartTapFollowUp = [] {
        if (auto* p = Parent()) p->ActivateEndMenu();
    };
    // Comes last, so that the timer wakes with its fields and its follow-up already in place.
    timer.Awake();
}

inline void FixtureOven::SStart() {
    timer.Start();
    // The timer opens only after the intro phrase, and its taps are armed a further kMoveTime
    // later, not while it is still opening.
    After(Say(kOvenIntro), [this] {
        ActivateTimer(true);
        ArmAfter(KitchenTimer::kMoveTime, timer.tapToSetTime());
    });
}

// Builds the recipe's objects in the active scene: camera, the two sub-scene
// roots (hidden), and the parent, which shows the first.
struct Built {
    // These pointers own nothing and are good only while the scene's objects exist.
    FixtureParent* parent;
    FixtureDough* dough;
    FixtureOven* oven;
};

inline engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                               engine::Vector2 size) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

inline Built Build() {
    // The camera and the overlays are created only when missing, so Build also works in a scene
    // that already has them.
    if (!engine::Camera::main()) recipe_test::MakeCamera();
    // The two overlays, as a recipe scene holds them.
    if (!cook::Overlay()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("YouTubeUI"));
    if (!cook::Popup()) engine::Instantiate(engine::Resources::Load<engine::Prefab>("LevelUnlockedUI"));
    auto* doughRoot = engine::GameObject::Create("Dough");
    // Hidden before the component is added, so that FixtureDough does not wake until its bowl,
    // spoon and animator are set; its SAwake reads the first two at once.
    doughRoot->SetActive(false);
    // The boxes are 2 wide and centred at x = -3 and x = 3, so they cover -4 to -2 and 2 to 4, and
    // a tap on one cannot hit the other.
    auto* bowl = Box("Bowl", doughRoot->transform(), {-3, 0, 0}, {2, 2});
    auto* spoon = Box("Spoon", doughRoot->transform(), {3, 0, 0}, {2, 2});
    auto* anim = spoon->AddComponent<engine::Animator>();
    anim->SetController(engine::Resources::Load<engine::AnimatorController>("Fixture/Spoon"));
    auto* dough = doughRoot->AddComponent<FixtureDough>();
    dough->bowl = bowl->GetComponent<engine::Collider2D>();
    dough->spoon = spoon->GetComponent<engine::Collider2D>();
    dough->spoonAnimator = anim;

    auto* ovenRoot = engine::GameObject::Create("Oven");
    ovenRoot->SetActive(false);
    auto* timerGo = engine::Instantiate(engine::Resources::Load<engine::Prefab>("Recipes/Prefabs/KitchenTimer"),
                                        ovenRoot->transform(), false);
    timerGo->SetName("KitchenTimer");
    timerGo->transform()->SetLocalPosition({4, 2, 0});
    timerGo->transform()->SetLocalScale({0.06f, 0.06f, 1});
    auto* oven = ovenRoot->AddComponent<FixtureOven>();
    oven->timerObject = timerGo;

    auto* parentGo = engine::GameObject::Create("Recipe");
    parentGo->SetActive(false);
    auto* parent = parentGo->AddComponent<FixtureParent>();
    // The order matters: the parent shows the first root at the start, so the dough has to precede
    // the oven.
    parent->parentObjects = {doughRoot, ovenRoot};
    parent->dough = dough;
    parent->oven = oven;
    // Activated only now, because starting the parent reads the references assigned above.
    parentGo->SetActive(true);
    return {parent, dough, oven};
}

}  // namespace recipe_fixture
