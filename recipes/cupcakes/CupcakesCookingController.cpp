/*
 * Makes the cupcake batter: a line of taps adds milk, eggs, soda, lemon, flour, cocoa and sugar,
 * and a stirring drag ends the scene. In SAwake each tap handler runs its step method and arms the
 * next action after a computed wait, while the step method separately schedules its clips and the
 * following phrase, so a change to a step's timing must be weighed against its handler. PourSugar
 * also prepares the spoon and camera for the StirDrag object, whose callbacks darken the batter
 * frame by frame and, when its distance budget is spent, ask the parent for scene 2.
 */
#include "recipes/cupcakes/CupcakesCookingController.h"

#include "audio/Phrazes.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/Tweens.h"
#include "gameplay/camera/ECamera.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/cupcakes/CupcakesSteps.h"

namespace KIV::Recipes {

namespace {

using Cupcakes::EnablePlay;
using Cupcakes::TapThen;

void Deactivate(engine::Animator* layer) {
    if (layer) layer->gameObject()->SetActive(false);
}

}  // namespace

// Many of these names are used both to play a state and to measure it for the waits, so replacing
// one moves the schedule along with the picture. VisitFields does not visit them.
CupcakesCookingController::CupcakesCookingController()
    : _takeMilkAnim("milkvmiske"),
      _milkRotateInAnim("milknaklon"),
      _pourMilkAnim("milknalivat"),
      _milkRotateOutAnim("milknaklonnazad"),
      _milkBackAnim("milk"),
      _bowlPourMilkAnim("testo"),
      _bowlMixingAnim("razmes"),
      _egg1DropAnim("egs1"),
      _egg2DropAnim("egs2"),
      _bowlPourEgg1Anim("egsvmiske1"),
      _bowlPourEgg2Anim("egsvmiske2"),
      _sodaPourAnim("soda"),
      _bowlPourSodaAnim("sodaavmiske"),
      _lemonTakeAnim("limon"),
      _bowlPourLemonAnim("limonkapli"),
      _flourSpoonPourAnim("mukasovok"),
      _flourPourAnim("mukabanka"),
      _bowlPourFlourAnim1("muka0"),
      _bowlPourFlourAnim2("muka2"),
      _cacaoPourAnim("kakao"),
      _bowlPourCacaoAnim("kakaomiska"),
      _sugarPourAnim("saxarloska"),
      _bowlPourSugarAnim("saxar") {}

void CupcakesCookingController::SAwake() {
    // The milk collider serves twice: the first tap brings the jug, the second pours it.
    // `_pourMilk` is still empty here, but the handler reads the member only when tapped.
    _takeMilk = TapThen(milkCollider.get(), [this] {
        GetMilk();
        ArmAfter(Len(milkAnimator.get(), _takeMilkAnim), _pourMilk);
    });
    _pourMilk = TapThen(milkCollider.get(), [this] {
        PourMilk();
        auto* jug = milkAnimator.get();
        // PourMilk starts the egg phrase after the third of these clips, but the wait also counts
        // the jug's way back. With clips of 1, 2, 1 and 1 seconds and a phrase of 1.5, the phrase
        // ends at 5.5 and the egg opens at 6.5.
        ArmAfter(Len(jug, _milkRotateInAnim) + Len(milkBowlAnimator.get(), _bowlPourMilkAnim) +
                     Len(jug, _milkRotateOutAnim) + Len(jug, _milkBackAnim) + Phrazes::Length(PName::OneEgg),
                 _takeEgg1);
    });
    _takeEgg1 = TapThen(egg1Collider.get(), [this] {
        PourEgg1();
        ArmAfter(Len(egg1Animator.get(), _egg1DropAnim) + Phrazes::Length(PName::MoreCupcakes), _takeEgg2);
    });
    _takeEgg2 = TapThen(egg2Collider.get(), [this] {
        PourEgg2();
        ArmAfter(Len(egg2Animator.get(), _egg2DropAnim) + Phrazes::Length(PName::SpoonOfSoda), _takeSoda);
    });
    _takeSoda = TapThen(sodaCollider.get(), [this] {
        PourSoda();
        // Armed before the soda's phrase is said: a quick lemon tap drops it.
        ArmAfter(Len(sodaSpoonAnimator.get(), _sodaPourAnim) + Phrazes::Length(PName::AddLemon), _takeLemon);
    });
    _takeLemon = TapThen(lemonCollider.get(), [this] {
        PourLemon();
        // The phrase itself is timed by kLemonPhraseDelay, not by the lemon clip, so the flour may
        // open for taps before the phrase has finished or after.
        ArmAfter(Len(lemonAnimator.get(), _lemonTakeAnim) + Phrazes::Length(PName::SomeFlourCupcakes), _takeFlour);
    });
    _takeFlour = TapThen(flourCollider.get(), [this] {
        PourFlour();
        auto* layer = flourBowlAnimator.get();
        ArmAfter(Len(layer, _bowlPourFlourAnim1) + Len(layer, _bowlPourFlourAnim2) +
                     Phrazes::Length(PName::SpoonOfCocoa),
                 _takeCacao);
    });
    _takeCacao = TapThen(cacaoCollider.get(), [this] {
        PourCacao();
        ArmAfter(Len(cacaoSpoonAnimator.get(), _cacaoPourAnim) + Phrazes::Length(PName::AddSugar), _takeSugar);
    });
    _takeSugar = TapThen(sugarCollider.get(), [this] {
        PourSugar();
        // The action is fetched from the StirDrag object only when the wait is over; that object
        // is created at the end of SAwake.
        After(Len(sugarSpoonAnimator.get(), _sugarPourAnim) + Phrazes::Length(PName::LetsMixItUpCupcakes), [this] {
            if (_mixDough) Arm(_mixDough->action());
        });
    });

    StirDrag::Settings stir;
    stir.collider = mixingCollider.get();
    // The drag distance is read here, so the scene data has to be loaded before SAwake.
    stir.budget = _dragStirDoughDistanceLeft;
    stir.stirAnimator = bowlSpoonMixingAnimator.get();
    stir.stirState = _spoonMixingAnim;
    stir.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    stir.onTaken = [this] {
        if (auto* bowl = milkBowlAnimator.get()) {
            bowl->Play(_bowlMixingAnim);
            // Dropping the spoon sets the bowl's speed to 0, so taking it again has to restore it.
            bowl->SetSpeed(1.0f);
        }
    };
    stir.onFrame = [this] { OnStirFrame(); };
    stir.onSpent = [this] { OnStirSpent(); };
    stir.onDropped = [this] {
        if (auto* bowl = milkBowlAnimator.get()) bowl->SetSpeed(0.0f);
    };
    _mixDough = std::make_unique<StirDrag>(std::move(stir));
}

void CupcakesCookingController::SStart() {
    SayThen(PName::LeanThePitcherToAdd, [this] { Arm(_takeMilk); });
}

void CupcakesCookingController::GetMilk() { EnablePlay(milkAnimator.get(), _takeMilkAnim); }

void CupcakesCookingController::PourMilk() {
    auto* jug = milkAnimator.get();
    if (jug) jug->Play(_milkRotateInAnim, 0, 0.0f);
    float tilt = Len(jug, _milkRotateInAnim);
    // The pour lasts as long as the bowl's milk clip; the jug's own pouring clip is not measured.
    // With 1 second to tilt, 2 to pour and 1 to tilt back, the pour starts at 1, the jug
    // straightens from 3, and at 4 it goes home as the egg phrase begins.
    float pour = Len(milkBowlAnimator.get(), _bowlPourMilkAnim);
    float back = Len(jug, _milkRotateOutAnim);
    After(tilt, [this] {
        if (auto* j = milkAnimator.get()) j->Play(_pourMilkAnim, 0, 0.0f);
        EnablePlay(milkBowlAnimator.get(), _bowlPourMilkAnim);
    });
    After(tilt + pour, [this] {
        if (auto* j = milkAnimator.get()) j->Play(_milkRotateOutAnim, 0, 0.0f);
    });
    After(tilt + pour + back, [this] {
        if (auto* j = milkAnimator.get()) j->Play(_milkBackAnim);
    });
    SayAfter(tilt + pour + back, PName::OneEgg);
}

void CupcakesCookingController::PourEgg1() {
    for (auto* a : {egg1Animator.get(), egg1BowlAnimator.get()})
        if (a) a->SetEnabled(true);
    if (auto* egg = egg1Animator.get()) egg->Play(_egg1DropAnim);
    if (auto* layer = egg1BowlAnimator.get()) layer->Play(_bowlPourEgg1Anim);
    SayAfter(Len(egg1Animator.get(), _egg1DropAnim), PName::MoreCupcakes);
}

void CupcakesCookingController::PourEgg2() {
    for (auto* a : {egg2Animator.get(), egg2BowlAnimator.get()})
        if (a) a->SetEnabled(true);
    if (auto* egg = egg2Animator.get()) egg->Play(_egg2DropAnim);
    if (auto* layer = egg2BowlAnimator.get()) layer->Play(_bowlPourEgg2Anim);
    SayAfter(Len(egg2Animator.get(), _egg2DropAnim), PName::SpoonOfSoda);
}

void CupcakesCookingController::PourSoda() {
    EnablePlay(sodaSpoonAnimator.get(), _sodaPourAnim);
    After(kSodaLayerDelay, [this] { EnablePlay(sodaBowlAnimator.get(), _bowlPourSodaAnim); });
    // The three lengths are added even though the bowl layer counts its delay from the start of
    // the step: with a 2-second spoon clip, a delay of, say, 1 and a 1.5-second layer, the layer
    // ends at 2.5 and the phrase comes at 4.5.
    SayAfter(Len(sodaSpoonAnimator.get(), _sodaPourAnim) + kSodaLayerDelay +
                 Len(sodaBowlAnimator.get(), _bowlPourSodaAnim),
             PName::AddLemon);
}

void CupcakesCookingController::PourLemon() {
    EnablePlay(lemonAnimator.get(), _lemonTakeAnim);
    After(kLemonJuiceDelay, [this] { EnablePlay(lemonPourAnimator.get(), _bowlPourLemonAnim); });
    After(kLemonJuiceDelay + 0.1f, [this] {
        if (auto* p = sodaLemonParticles.get()) {
            p->gameObject()->SetActive(true);
            p->Play();
        }
    });
    // Counted from the start of the step like the calls above, so the particles get 1.5 seconds:
    // on at the juice delay plus 0.1, off at the delay plus 1.6.
    After(kLemonJuiceDelay + 0.1f + 1.5f, [this] {
        if (auto* p = sodaLemonParticles.get()) p->Stop();
    });
    // Whatever the lemon clip's length.
    SayAfter(kLemonPhraseDelay, PName::SomeFlourCupcakes);
}

void CupcakesCookingController::PourFlour() {
    EnablePlay(flourSpoonAnimator.get(), _flourSpoonPourAnim);
    EnablePlay(flourAnimator.get(), _flourPourAnim);
    EnablePlay(flourBowlAnimator.get(), _bowlPourFlourAnim1);
    float first = Len(flourBowlAnimator.get(), _bowlPourFlourAnim1);
    After(first, [this] {
        if (auto* layer = flourBowlAnimator.get()) layer->Play(_bowlPourFlourAnim2, 0, 0.0f);
    });
    SayAfter(first + Len(flourBowlAnimator.get(), _bowlPourFlourAnim2), PName::SpoonOfCocoa);
}

void CupcakesCookingController::PourCacao() {
    EnablePlay(cacaoSpoonAnimator.get(), _cacaoPourAnim);
    After(kCacaoLayerDelay, [this] { EnablePlay(cacaoBowlAnimator.get(), _bowlPourCacaoAnim); });
    SayAfter(kCacaoLayerDelay, PName::AddSugar);
}

void CupcakesCookingController::PourSugar() {
    EnablePlay(sugarSpoonAnimator.get(), _sugarPourAnim);
    EnablePlay(bowlSugarAnimator.get(), _bowlPourSugarAnim);
    float length = Len(sugarSpoonAnimator.get(), _sugarPourAnim);
    After(length, [this] {
        if (auto* s = spoon.get()) s->SetActive(true);
        if (auto* a = bowlSpoonMixingAnimator.get()) {
            a->SetEnabled(true);
            // Speed 0 holds the spoon still for now; FakeMixDough, for one, has to raise it to 1
            // again.
            a->SetSpeed(0.0f);
        }
        if (auto* sprite = spoonSprite.get()) {
            engine::Color c = sprite->color();
            // Alpha goes to 0 first so that the fade has a range to run through; an opaque sprite
            // would otherwise just appear.
            sprite->SetColor({c.r, c.g, c.b, 0.0f});
            engine::tweens::Fade(sprite, 1.0f, kSpoonFadeIn);
        }
        // Nothing moves the camera back: baking and decorating are laid out in this view.
        Extensions::ECamera::SwitchCamera(engine::Camera::main(), mixingCamera.get(), kCameraMove);
        // Back home by the clip's end; it stays there.
        if (auto* a = sugarSpoonAnimator.get()) a->SetEnabled(false);
    });
    SayAfter(length, PName::LetsMixItUpCupcakes);
}

// Stirs without the drag: the spoon's clip runs for 2 seconds and then the spoon fades out. It
// neither darkens the batter nor changes the scene, so the caller has to move on itself.
void CupcakesCookingController::FakeMixDough() {
    if (auto* a = bowlSpoonMixingAnimator.get()) {
        a->SetSpeed(1.0f);
        a->Play(_spoonMixingAnim);
    }
    After(2.0f, [this] { FadeSpoonOut(); });
}

// Takes one small step towards a darker colour and stops once any channel is down to its limit.
// From white, green and blue fall to 0.442 after 186 calls while red is at 0.628, so all three
// stop there. As it is a step per call, the speed follows the frame rate.
engine::Color CupcakesCookingController::Darkened(engine::Color c) {
    if (c.r > 0.541f && c.g > 0.443f && c.b > 0.443f) return {c.r - 0.002f, c.g - 0.003f, c.b - 0.003f, 1.0f};
    return c;
}

void CupcakesCookingController::OnStirFrame() {
    Deactivate(cacaoBowlAnimator.get());
    Deactivate(flourBowlAnimator.get());
    Deactivate(sodaBowlAnimator.get());
    // Every held frame, moving or not.
    if (auto* batter = _sr_Testo.get()) batter->SetColor(Darkened(batter->color()));
}

void CupcakesCookingController::OnStirSpent() {
    FadeSpoonOut();
    if (auto* parent = Parent()) parent->SwitchScene2();
}

void CupcakesCookingController::FadeSpoonOut() {
    auto* sprite = spoonSprite.get();
    if (!sprite) return;
    // PourSugar's fade-in may still be running; left alive, it would pull the alpha up while this
    // one pulls it down.
    engine::Tweens::Kill(static_cast<const engine::Object*>(sprite));
    engine::tweens::Fade(sprite, 0.0f, 0.5f);
}

void CupcakesCookingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("milkCollider", milkCollider);
    v.Field("egg1Collider", egg1Collider);
    v.Field("egg2Collider", egg2Collider);
    v.Field("sodaCollider", sodaCollider);
    v.Field("lemonCollider", lemonCollider);
    v.Field("flourCollider", flourCollider);
    v.Field("cacaoCollider", cacaoCollider);
    v.Field("sugarCollider", sugarCollider);
    v.Field("mixingCollider", mixingCollider);
    v.Field("milkAnimator", milkAnimator);
    v.Field("milkBowlAnimator", milkBowlAnimator);
    v.Field("egg1Animator", egg1Animator);
    v.Field("egg2Animator", egg2Animator);
    v.Field("egg1BowlAnimator", egg1BowlAnimator);
    v.Field("egg2BowlAnimator", egg2BowlAnimator);
    v.Field("sodaSpoonAnimator", sodaSpoonAnimator);
    v.Field("sodaBowlAnimator", sodaBowlAnimator);
    v.Field("lemonAnimator", lemonAnimator);
    v.Field("lemonPourAnimator", lemonPourAnimator);
    v.Field("flourSpoonAnimator", flourSpoonAnimator);
    v.Field("flourAnimator", flourAnimator);
    v.Field("flourBowlAnimator", flourBowlAnimator);
    v.Field("cacaoSpoonAnimator", cacaoSpoonAnimator);
    v.Field("cacaoBowlAnimator", cacaoBowlAnimator);
    v.Field("sugarSpoonAnimator", sugarSpoonAnimator);
    v.Field("bowlSugarAnimator", bowlSugarAnimator);
    v.Field("bowlSpoonMixingAnimator", bowlSpoonMixingAnimator);
    v.Field("spoon", spoon);
    v.Field("spoonSprite", spoonSprite);
    v.Field("_sr_Testo", _sr_Testo);
    v.Field("sodaLemonParticles", sodaLemonParticles);
    v.Field("mixingCamera", mixingCamera);
    v.Field("_dragStirDoughDistanceLeft", _dragStirDoughDistanceLeft);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CupcakesCookingController);
