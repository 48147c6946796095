/*
 * Leads the child through filling the bowl and stirring. SAwake builds a chain of taps in which
 * each one clears the input, runs its step and arms its successor once the step's clips and phrase
 * have had their time; the last one arms the stirring drag. The steps don't know about the input:
 * they start clips and schedule follow-ups with After, which lets the replay script call them
 * directly. A step's delays and the wait given to its tap are written separately, here and in the
 * parent's script, and must be changed together.
 */
#include "recipes/pancakes/PancakesPreparingDoughController.h"

#include "audio/Phrazes.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/camera/ECamera.h"
#include "recipes/pancakes/PancakesParentController.h"

namespace KIV::Recipes {

using AInput::AInputMain;

void PancakesPreparingDoughController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("flourCollider", flourCollider);
    v.Field("saltCollider", saltCollider);
    v.Field("eggCollider", eggCollider);
    v.Field("sugarCollider", sugarCollider);
    v.Field("oilCollider", oilCollider);
    v.Field("milkCollider", milkCollider);
    v.Field("doughDragCollider", doughDragCollider);
    v.Field("spoonAnimator", spoonAnimator);
    v.Field("flourAnimator", flourAnimator);
    v.Field("bowlFlourAnimator", bowlFlourAnimator);
    v.Field("saltAnimator", saltAnimator);
    v.Field("eggAnimator", eggAnimator);
    v.Field("bowlEggAnimator", bowlEggAnimator);
    v.Field("sugarAnimator", sugarAnimator);
    v.Field("bowlSugarAnimator", bowlSugarAnimator);
    v.Field("oilAnimator", oilAnimator);
    v.Field("oilPourAnimator", oilPourAnimator);
    v.Field("milkAnimator", milkAnimator);
    v.Field("bowlDoughAnimator", bowlDoughAnimator);
    v.Field("bowlSpoonAnimator", bowlSpoonAnimator);
    v.Field("eggShadow", eggShadow);
    v.Field("doughStirCamera", doughStirCamera);
}

PancakesPreparingDoughController::Tap PancakesPreparingDoughController::MakeTap(
    engine::Collider2D* collider, void (PancakesPreparingDoughController::*step)(), std::function<float()> wait,
    std::function<std::shared_ptr<AInput::BaseAction>()> next) {
    // Both `wait` and `next` are functions because they are evaluated late: the clip length is
    // read at the tap, and the next tap is looked up after the wait. A tap built earlier can thus
    // point to one that is still null at this moment, as _flourTap does with _saltTap.
    return std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(collider, nullptr), nullptr,
        [this, step, wait = std::move(wait), next = std::move(next)](engine::Collider2D*) {
            // Cleared before the step, so tapping again while the clips run cannot start it twice.
            AInputMain::ClearActions();
            (this->*step)();
            After(wait(), [this, next] { Arm(next()); });
        });
}

void PancakesPreparingDoughController::SAwake() {
    auto P = [](PName p) { return Phrazes::Length(p); };
    using Self = PancakesPreparingDoughController;
    // The wait covers two spoon clips, after which PourFlour speaks, plus the phrase itself. With
    // a 1.5 s clip and a 2 s phrase, the salt can be tapped after 5 s.
    _flourTap = MakeTap(flourCollider.get(), &Self::PourFlour,
                        [=, this] { return 2 * L(spoonAnimator, "mukasovok") + P(PName::PinchOfSaltPancakes); },
                        [this] { return _saltTap; });
    _saltTap = MakeTap(saltCollider.get(), &Self::DropSalt,
                       [=, this] { return L(saltAnimator, "sol") + P(PName::OneEgg); }, [this] { return _eggTap; });
    _eggTap = MakeTap(eggCollider.get(), &Self::DropEgg,
                      [=, this] { return L(eggAnimator, "egs") + P(PName::SomeSugar); }, [this] { return _sugarTap; });
    _sugarTap = MakeTap(sugarCollider.get(), &Self::DropSugar,
                        [=, this] { return 2 * L(sugarAnimator, "saxarloska") + P(PName::LeanTheBottleToAddOil); },
                        [this] { return _oilUpTap; });
    // Lifting and pouring use the same collider; which step a touch runs depends on which of the
    // two taps is armed.
    _oilUpTap = MakeTap(oilCollider.get(), &Self::GetOilUp, [this] { return L(oilAnimator, "oilvmiske"); },
                        [this] { return _oilPourTap; });
    _oilPourTap = MakeTap(oilCollider.get(), &Self::PourOil,
                          [=, this] { return L(oilAnimator, "oilnaklon") + 1 + P(PName::LeanThePitchedToAddMilk); },
                          [this] { return _milkUpTap; });
    _milkUpTap = MakeTap(milkCollider.get(), &Self::GetMilkUp, [this] { return L(milkAnimator, "milkvmiske"); },
                         [this] { return _milkPourTap; });
    // The chain leaves the taps here: its successor is the drag action of _stir, which is created
    // at the end of this method and read only when the pour is over.
    _milkPourTap = MakeTap(milkCollider.get(), &Self::PourMilk,
                           [=, this] {
                               return L(milkAnimator, "milknaklon") + L(bowlDoughAnimator, "testo") +
                                      L(milkAnimator, "milknaklonnazad") + P(PName::LetsMixItUp);
                           },
                           [this] { return _stir->action(); });

    StirDrag::Settings st;
    st.collider = doughDragCollider.get();
    // The drag object is made once, so running SStart again would not refill this budget.
    st.budget = kStirBudget;
    st.stirAnimator = bowlSpoonAnimator.get();
    st.stirState = "mloshka";
    st.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    st.onTaken = [this] {
        // Speed goes back to 1 because letting go of the spoon sets it to 0.
        if (auto* a = bowlDoughAnimator.get()) {
            a->Play("razmes");
            a->SetSpeed(1.0f);
        }
    };
    st.onDropped = [this] {
        // The dough turns only while the spoon is held.
        if (auto* a = bowlDoughAnimator.get()) a->SetSpeed(0.0f);
    };
    st.onSpent = [this] {
        if (auto* a = bowlSpoonAnimator.get())
            if (auto* sprite = a->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                // The fade-in started by PourMilk may still be running, and two fades would both
                // write the sprite's alpha.
                engine::Tweens::Kill(static_cast<const engine::Object*>(sprite));
                engine::tweens::Fade(sprite, 0.0f, 0.5f);
            }
        // Called at once, without waiting for the half-second fade. The replay never gets here,
        // since it stirs through FakeStirDough and switches from its own script.
        if (auto* p = Parent()) p->SwitchScene2();
    };
    _stir = std::make_unique<StirDrag>(st);
}

void PancakesPreparingDoughController::SStart() { SayThen(PName::SomeFlour, [this] { Arm(_flourTap); }); }

void PancakesPreparingDoughController::PlayOn(const engine::Ref<engine::Animator>& animator, std::string_view state,
                                              bool enable) {
    // A missing animator is skipped. With `enable` false the animator's enabled state is left as
    // it is, which suits clips that follow one that already enabled it, such as the oil's tilt
    // after its lift.
    auto* a = animator.get();
    if (!a) return;
    if (enable) a->SetEnabled(true);
    a->Play(state);
}

void PancakesPreparingDoughController::PourFlour() {
    PlayOn(flourAnimator, "mukabanka");
    PlayOn(spoonAnimator, "mukasovok");
    PlayOn(bowlFlourAnimator, "muka1");
    SayAfter(2 * L(spoonAnimator, "mukasovok"), PName::PinchOfSaltPancakes);
}

void PancakesPreparingDoughController::DropSalt() {
    PlayOn(saltAnimator, "sol");
    After(L(saltAnimator, "sol"), [this] { Say(PName::OneEgg); });
}

void PancakesPreparingDoughController::DropEgg() {
    if (auto* shadow = eggShadow.get()) shadow->SetActive(false);
    PlayOn(eggAnimator, "egs");
    PlayOn(bowlEggAnimator, "egsr");
    float egg = L(eggAnimator, "egs");
    // The shadow is hidden for exactly one egg clip, then comes back.
    After(egg, [this] {
        if (auto* shadow = eggShadow.get()) shadow->SetActive(true);
    });
    SayAfter(egg, PName::SomeSugar);
}

void PancakesPreparingDoughController::DropSugar() {
    PlayOn(sugarAnimator, "saxarloska");
    // The sugar in the bowl starts 0.8 s after the shaker, so it does not appear before anything
    // has been poured.
    After(0.8f, [this] { PlayOn(bowlSugarAnimator, "saxar"); });
    SayAfter(2 * L(sugarAnimator, "saxarloska"), PName::LeanTheBottleToAddOil);
}

void PancakesPreparingDoughController::GetOilUp() { PlayOn(oilAnimator, "oilvmiske"); }

void PancakesPreparingDoughController::PourOil() {
    PlayOn(oilAnimator, "oilnaklon", false);
    // Everything below counts from the tilt's length: for a 1.5 s tilt the drops start at 1.5 s,
    // and at 2.5 s the bottle turns back and the drops are switched off.
    float tilt = L(oilAnimator, "oilnaklon");
    After(tilt, [this] {
        PlayOn(oilPourAnimator, "oilkapli");
        After(1.0f, [this] {
            PlayOn(oilAnimator, "oilnaklonnazad", false);
            if (auto* pour = oilPourAnimator.get()) {
                pour->Play("oilkapli");
                pour->SetEnabled(false);
                pour->gameObject()->SetActive(false);
            }
        });
    });
    SayAfter(tilt + 1 + Phrazes::Length(PName::LeanThePitchedToAddMilk), PName::LeanThePitchedToAddMilk);
}

void PancakesPreparingDoughController::GetMilkUp() { PlayOn(milkAnimator, "milkvmiske"); }

void PancakesPreparingDoughController::PourMilk() {
    // The three lengths set the timeline. With 1, 2 and 1 s, the dough clip starts at 1 s, the jug
    // tilts back at 3 s, and at 4 s it slides away as the phrase begins.
    float tilt = L(milkAnimator, "milknaklon");
    float D = L(bowlDoughAnimator, "testo");
    float back = L(milkAnimator, "milknaklonnazad");
    PlayOn(milkAnimator, "milknaklon", false);
    After(tilt, [this, D] {
        PlayOn(bowlDoughAnimator, "testo");
        PlayOn(milkAnimator, "milknalivat", false);
        // The separate layers sink into the dough.
        for (auto* layer : {bowlEggAnimator.get(), bowlFlourAnimator.get(), bowlSugarAnimator.get()}) {
            if (!layer) continue;
            // The animator is switched off first, as it could otherwise overwrite the scale and
            // position the tweens set. Both tweens last as long as the dough clip, so the layers
            // vanish as it finishes.
            layer->SetEnabled(false);
            auto* t = layer->transform();
            engine::tweens::Scale(t, 0.0f, D);
            engine::tweens::MoveY(t, t->position().y - 0.5f, D);
        }
        if (auto* cam = engine::Camera::main()) Extensions::ECamera::SwitchCamera(cam, doughStirCamera.get(), D);
        After(D, [this] {
            if (auto* spoon = bowlSpoonAnimator.get()) {
                // The spoon is shown with alpha 0 and then faded in, which avoids a flash at full
                // opacity. Killing the older tween keeps it from writing the alpha as well.
                spoon->gameObject()->SetActive(true);
                if (auto* sprite = spoon->gameObject()->GetComponent<engine::SpriteRenderer>()) {
                    engine::Tweens::Kill(static_cast<const engine::Object*>(sprite));
                    auto c = sprite->color();
                    sprite->SetColor({c.r, c.g, c.b, 0.0f});
                    engine::tweens::Fade(sprite, 1.0f, 0.5f);
                }
            }
            for (auto* layer : {bowlEggAnimator.get(), bowlFlourAnimator.get(), bowlSugarAnimator.get()})
                if (layer) layer->gameObject()->SetActive(false);
            PlayOn(milkAnimator, "milknaklonnazad", false);
            After(L(milkAnimator, "milknaklonnazad"), [this] {
                if (auto* milk = milkAnimator.get()) {
                    auto* t = milk->transform();
                    engine::tweens::MoveX(t, t->position().x - 3.0f, 2.0f);
                }
                if (auto* spoon = bowlSpoonAnimator.get()) {
                    // Enabled but at speed 0, so the spoon's clip stands still until the stirring
                    // begins.
                    spoon->SetEnabled(true);
                    spoon->SetSpeed(0.0f);
                }
                PlayOn(milkAnimator, "milk", false);
            });
        });
    });
    SayAfter(tilt + D + back, PName::LetsMixItUp);
}

void PancakesPreparingDoughController::FakeStirDough() {
    // Replaces the drag in the replay: both animators run from 0.5 s to 2.5 s and then freeze. The
    // script moves on after 2 s, so the dough is still turning when the switch is called.
    After(0.5f, [this] {
        for (auto [animator, state] : {std::pair{bowlDoughAnimator.get(), "razmes"},
                                       std::pair{bowlSpoonAnimator.get(), "mloshka"}}) {
            if (!animator) continue;
            animator->Play(state);
            animator->SetSpeed(1.0f);
        }
        After(2.0f, [this] {
            for (auto* a : {bowlDoughAnimator.get(), bowlSpoonAnimator.get()})
                if (a) a->SetSpeed(0.0f);
        });
    });
}

ENGINE_REGISTER_COMPONENT(PancakesPreparingDoughController);

}  // namespace KIV::Recipes
