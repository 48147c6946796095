/*
 * Runs the jam's cooking scene as a chain of taps: fruit from the jar to the colander, washing,
 * into the pan, sugar, two glasses of water, then the fire and the stir. A tap handler disarms
 * input, calls the step method that animates and speaks, and arms the next tap after a delay, so
 * steps can't overlap or be skipped. Washing is the exception, as it stays armed until its tap
 * count runs out. The fruits are handed on by reparenting, from jar to colander to bowl, so they
 * travel with whatever holds them. The last tap asks the parent for the third scene.
 */
#include "recipes/jam/JamBoilingController.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "audio/PName.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "gameplay/camera/ECamera.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/jam/JamParentController.h"
#include "recipes/RecipeScript.h"
#include "recipes/jam/JamTweens.h"

namespace KIV::Recipes {

using namespace jam;

namespace {
// Fruits are recognised by this exact object name when they change holder; a child named otherwise
// stays behind.
constexpr const char* kPicked = "fruit_picked";

// Phrase length, used below as a lower bound on delays so the next tap isn't armed while its
// instruction is still being spoken.
float G(PName p) { return RecipeScript::ClipLength(p); }
}  // namespace

void JamBoilingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("bottleCollider", bottleCollider);
    v.Field("faucetCollider", faucetCollider);
    v.Field("colanderCollider", colanderCollider);
    v.Field("colanderClosingColliders", colanderClosingColliders);
    v.Field("sugarCollider", sugarCollider);
    v.Field("jugCollider", jugCollider);
    v.Field("glassCollider", glassCollider);
    v.Field("colanderMoveToFireTap", colanderMoveToFireTap);
    v.Field("bowlCollider", bowlCollider);
    v.Field("sugarSpoonAnimator", sugarSpoonAnimator);
    v.Field("waterJugAnimator", waterJugAnimator);
    v.Field("waterGlassAnimator", waterGlassAnimator);
    v.Field("panAnimator", panAnimator);
    v.Field("jamSpoonAnimator", jamSpoonAnimator);
    v.Field("faucetWaterParticle", faucetWaterParticle);
    v.Field("stoveGasParticle", stoveGasParticle);
    v.Field("bottleStartDropPos", bottleStartDropPos);
    v.Field("bottleEndDropPos", bottleEndDropPos);
    v.Field("colanderStartPos", colanderStartPos);
    v.Field("colanderUpWashPos", colanderUpWashPos);
    v.Field("colanderDownWashPos", colanderDownWashPos);
    v.Field("colanderPathToDropFruitsPos", colanderPathToDropFruitsPos);
    v.Field("colanderDropFruitsPos", colanderDropFruitsPos);
    v.Field("bowlFirePos", bowlFirePos);
    v.Field("startCamera", startCamera);
    v.Field("sugarCamera", sugarCamera);
    v.Field("hamperCamera", hamperCamera);
}

// Drops the tapped collider, as the handlers need no argument. The collider is fixed at the time
// of this call, which is why OnEnable has to renew the jar's.
std::shared_ptr<AInput::TapAction> JamBoilingController::TapOn(engine::Collider2D* collider,
                                                               std::function<void()> handler) {
    return std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(collider, nullptr), nullptr,
                                               [handler = std::move(handler)](engine::Collider2D*) { handler(); });
}

// Builds the whole chain but arms nothing. Handlers name actions created further down; that works
// because they capture this and read the member when tapped, not when built.
void JamBoilingController::SAwake() {
    using AInput::AInputMain;
    _dropFruits = TapOn(bottleCollider.get(), [this] {
        AInputMain::ClearActions();
        DropFruits();
        // The fruits change parent 4 seconds into DropFruits, so with a floor of 5 they are in the
        // colander before the tap can be opened.
        ArmAfter(std::max(5.0f, G(PName::RunTheTap)), _openFaucet);
    });
    _openFaucet = TapOn(faucetCollider.get(), [this] {
        AInputMain::ClearActions();
        OpenFaucet();
        ArmAfter(G(PName::ShakeTheStrainerToWash), _washFruits);
    });
    _washFruits = TapOn(colanderCollider.get(), [this] {
        // The count drops before WashFruit reads it, and only the last tap disarms input. With 3
        // left, the first two taps leave 2 and 1 and swing the colander; the third leaves 0, sends
        // it back to its start and arms the faucet.
        if (--_washTapsCountLeft <= 0) {
            AInputMain::ClearActions();
            ArmAfter(G(PName::EnoughTurnOffTheTap), _closeWater);
        }
        WashFruit();
    });
    _closeWater = TapOn(faucetCollider.get(), [this] {
        AInputMain::ClearActions();
        CloseFaucet();
        ArmAfter(std::max(0.25f, G(PName::PourAllTheFruitsAndBerries)), _dropColander);
    });
    _dropColander = TapOn(colanderCollider.get(), [this] {
        AInputMain::ClearActions();
        DropColander();
        // The fruits go over to the bowl about 2 seconds into DropColander and the colander is
        // upright again at 4.5, so the sugar opens after that even if the phrase is short.
        ArmAfter(std::max(5.0f, G(PName::AddSomeSugarInto)), _takeSugar);
    });
    _takeSugar = TapOn(sugarCollider.get(), [this] {
        AInputMain::ClearActions();
        DropSugar();
        ArmAfter(std::max(Len(sugarSpoonAnimator.get(), pourSugarAnim), G(PName::LetsPour2GlassesOfWaterIntoTheSaucepan)),
                 _pourGlass1);
    });
    _pourGlass1 = TapOn(jugCollider.get(), [this] {
        AInputMain::ClearActions();
        PourWaterGlass();
        ArmAfter(std::max(Len(waterJugAnimator.get(), jugPourAnim1), G(PName::PourWaterIntoTheSaucepan)), _pourPan1);
    });
    _pourPan1 = TapOn(glassCollider.get(), [this] {
        AInputMain::ClearActions();
        PourWaterPan1();
        ArmAfter(Len(waterGlassAnimator.get(), glassPourAnim), _pourGlass2);
    });
    // The second glass reuses the jug and glass colliders, but needs its own actions because a
    // different step follows.
    _pourGlass2 = TapOn(jugCollider.get(), [this] {
        AInputMain::ClearActions();
        PourWaterGlass();
        ArmAfter(Len(waterJugAnimator.get(), jugPourAnim1), _pourPan2);
    });
    _pourPan2 = TapOn(glassCollider.get(), [this] {
        AInputMain::ClearActions();
        PourWaterPan2();
        // Freezes the spoon until the stirring tap sets its speed back to 1.
        if (auto* a = jamSpoonAnimator.get()) a->SetSpeed(0.0f);
        After(std::max(Len(waterGlassAnimator.get(), glassPourAnim), G(PName::ReadyForCooking)), [this] {
            if (auto* gas = stoveGasParticle.get()) gas->Play();
            Arm(_movePanOnFire);
        });
    });
    _movePanOnFire = TapOn(colanderMoveToFireTap.get(), [this] {
        AInputMain::ClearActions();
        MoveBowlToFire();
        // Matches the one-second move in MoveBowlToFire, so the bowl takes the stirring tap only
        // once it has arrived.
        After(1.0f, [this] {
            Arm(_hamperFruits);
            if (auto* c = bowlCollider.get()) c->SetEnabled(true);
        });
    });
    _hamperFruits = TapOn(bowlCollider.get(), [this] {
        AInputMain::ClearActions();
        if (auto* a = jamSpoonAnimator.get()) {
            // Speed was set to 0 after the second glass; without this the stir clip would start
            // but stand still.
            a->SetSpeed(1.0f);
            a->Play(kStirAnim);
        }
        // The phrase comes 2 seconds after the tap and the scene switch 2 seconds after that, 4 in
        // all.
        After(2.0f, [this] {
            Say(PName::LetsWait);
            After(2.0f, [] {
                if (auto* p = Parent()) p->SwitchScene3();
            });
        });
    });
}

// SAwake stored the collider known at that time, so the list is replaced on every enable. If the
// action isn't built yet or its info is of another type, nothing changes.
void JamBoilingController::OnEnable() {
    RecipeSubScene::OnEnable();
    // The first tap answers on the jar that is here now (the one carried from the sorting).
    if (auto* info = _dropFruits ? dynamic_cast<AInput::CollidersInfo*>(_dropFruits->tappableInfo.get()) : nullptr)
        info->correct = {bottleCollider};
}

// The jar can't be tapped until the opening phrase is over.
void JamBoilingController::SStart() {
    SayThen(PName::PutEverythingIntoTheStrainer, [this] { Arm(_dropFruits); });
    SwitchTo(startCamera.get());
}

void JamBoilingController::SwitchTo(engine::Camera* marker) {
    if (auto* cam = engine::Camera::main(); cam && marker) Extensions::ECamera::SwitchCamera(cam, marker, 2.0f);
}

// Matches direct children only. They are collected first because SetParent alters the child list:
// moving the child at index 0 would shift the next one into its place, and the loop would step
// over it.
void JamBoilingController::ChangeParentByName(engine::Transform* origin, engine::Transform* newParent,
                                              const std::string& name) {
    if (!origin) return;
    std::vector<engine::Transform*> found;
    for (int i = 0; i < origin->childCount(); ++i)
        if (auto* child = origin->GetChild(i); child && child->gameObject()->name() == name) found.push_back(child);
    for (auto* child : found) child->SetParent(newParent, true);
}

// These colliders hold the fruits in the colander; they go off whenever fruits have to pass in or
// out.
void JamBoilingController::CloseFruitsInColander(bool on) {
    for (auto& c : colanderClosingColliders)
        if (c) c->SetEnabled(on);
}

// --- Steps

void JamBoilingController::DropFruits() {
    Say(PName::RunTheTap);
    auto* jar = bottleCollider ? bottleCollider->transform() : nullptr;
    if (!jar) return;
    engine::Transform* shadow = jar->Find("shadow");
    // Hidden while the jar is in the air and shown again by the sequence's last callback, which
    // checks its reference first in case the object is gone.
    if (shadow) shadow->gameObject()->SetActive(false);
    else engine::Log::Error("JamBoilingController: the jar " + jar->gameObject()->name() + " has no child \"shadow\".");
    engine::Ref<engine::GameObject> shadowRef(shadow ? shadow->gameObject() : nullptr);
    // With both positions set the times are 1 to move, 0.5 to tip, 2.5 to pour, 0.5 to turn back
    // and 1 to return, 5.5 seconds in all. The two turns of 125 degrees cancel out, so the jar
    // ends as it began.
    auto seq = NewSequence(jar);
    if (bottleEndDropPos) seq.Append(MoveLinear(jar, bottleEndDropPos->position(), 1.0f));
    seq.AppendCallback([this] { CloseFruitsInColander(false); });
    seq.Append(TurnBy(jar, -125.0f, 0.5f));
    seq.AppendInterval(2.5f);
    // Done after the pouring pause, when the fruits have had time to fall; from here on they
    // follow the colander through the washing.
    seq.AppendCallback([this, jar] { ChangeParentByName(jar, Colander(), kPicked); });
    seq.Append(TurnBy(jar, 125.0f, 0.5f));
    seq.AppendCallback([this] { CloseFruitsInColander(true); });
    if (bottleStartDropPos) seq.Append(MoveLinear(jar, bottleStartDropPos->position(), 1.0f));
    seq.AppendCallback([shadowRef] {
        if (shadowRef) shadowRef->SetActive(true);
    });
}

void JamBoilingController::OpenFaucet() {
    Say(PName::ShakeTheStrainerToWash);
    if (faucetCollider) TurnBy(faucetCollider->transform(), 360.0f, 1.0f);
    if (auto* p = faucetWaterParticle.get()) p->Play();
}

void JamBoilingController::WashFruit() {
    auto* colander = Colander();
    if (!colander) return;
    // Quick taps can arrive before the last move ends; killing it keeps two tweens from pulling
    // the colander to different places.
    engine::Tweens::Kill(static_cast<const engine::Object*>(colander));
    // Flipped before it is read, so true picks the down position and false the up position, and
    // successive taps alternate.
    _isColanderOnTop = !_isColanderOnTop;
    // Relies on the caller having already lowered the count: at 0 the colander goes back to its
    // start instead of swinging.
    if (_washTapsCountLeft > 0) {
        engine::Transform* to = _isColanderOnTop ? colanderDownWashPos.get() : colanderUpWashPos.get();
        if (to) NewSequence(colander).Append(engine::tweens::Move(colander, to->position(), 0.125f));
    } else {
        Say(PName::EnoughTurnOffTheTap);
        if (colanderStartPos) NewSequence(colander).Append(engine::tweens::Move(colander, colanderStartPos->position(), 1.0f));
    }
}

void JamBoilingController::CloseFaucet() {
    Say(PName::PourAllTheFruitsAndBerries);
    // Undoes the full turn made in OpenFaucet.
    if (faucetCollider) TurnBy(faucetCollider->transform(), -360.0f, 1.0f);
    if (auto* p = faucetWaterParticle.get()) p->Stop();
}

void JamBoilingController::DropColander() {
    Say(PName::AddSomeSugarInto);
    auto* colander = Colander();
    if (!colander) return;
    // A leftover washing move would otherwise fight the sequence below.
    engine::Tweens::Kill(static_cast<const engine::Object*>(colander));
    SwitchTo(sugarCamera.get());
    auto* bowl = bowlCollider ? bowlCollider->transform() : nullptr;
    auto seq = NewSequence(colander);
    if (colanderPathToDropFruitsPos) seq.Append(engine::tweens::Move(colander, colanderPathToDropFruitsPos->position(), 1.0f));
    if (colanderDropFruitsPos) seq.Append(engine::tweens::Move(colander, colanderDropFruitsPos->position(), 1.0f));
    // Unlike in DropFruits, the fruits change parent before the tilt, so they don't turn with the
    // colander but fall freely, and later move to the fire as children of the bowl.
    seq.AppendCallback([this, colander, bowl] {
        CloseFruitsInColander(false);
        ChangeParentByName(colander, bowl, kPicked);
    });
    seq.Append(TurnBy(colander, 85.0f, 0.5f));
    seq.AppendInterval(1.5f);
    seq.Append(TurnBy(colander, -85.0f, 0.5f));
    if (colanderDownWashPos) seq.Append(engine::tweens::Move(colander, colanderDownWashPos->position(), 2.0f));
}

void JamBoilingController::DropSugar() {
    Say(PName::LetsPour2GlassesOfWaterIntoTheSaucepan);
    if (auto* a = sugarSpoonAnimator.get()) a->Play(pourSugarAnim, 0, 0.0f);
}

// Serves both glasses. The glass starts filling 1.33 seconds after the jug's clip begins, when the
// phrase is spoken too.
void JamBoilingController::PourWaterGlass() {
    if (auto* a = waterJugAnimator.get()) a->Play(jugPourAnim1, 0, 0.0f);
    After(1.33f, [this] {
        if (auto* a = waterGlassAnimator.get()) a->Play(glassSizeAnim, 0, 0.0f);
        Say(PName::PourWaterIntoTheSaucepan);
    });
}

void JamBoilingController::PourWaterPan1() {
    if (auto* a = waterGlassAnimator.get()) a->Play(glassPourAnim, 0, 0.0f);
    After(1.0f, [this] { Say(PName::More); });
}

// The second pour also moves the camera and, 1.2 seconds in, plays the pan's own clip, which the
// first pour leaves alone.
void JamBoilingController::PourWaterPan2() {
    SwitchTo(hamperCamera.get());
    if (auto* a = waterGlassAnimator.get()) a->Play(glassPourAnim, 0, 0.0f);
    After(1.2f, [this] {
        if (auto* a = panAnimator.get()) a->Play(panSizeAnim, 0, 0.0f);
        Say(PName::ReadyForCooking);
    });
}

void JamBoilingController::MoveBowlToFire() {
    Say(PName::MixItUpWithASpoon);
    if (bowlCollider && bowlFirePos) engine::tweens::Move(bowlCollider->transform(), bowlFirePos->position(), 1.0f);
}

// Stirs from the clip's first frame for 2 seconds, then stops the spoon where it is by setting its
// speed to 0, so a later stir must raise the speed again.
void JamBoilingController::Mixfruits() {
    if (auto* a = jamSpoonAnimator.get()) a->Play(kStirAnim, 0, 0.0f);
    SwitchTo(startCamera.get());
    After(2.0f, [this] {
        if (auto* a = jamSpoonAnimator.get()) a->SetSpeed(0.0f);
        Say(PName::WeHaveCookedTheJamFor2HoursAlready);
    });
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::JamBoilingController);
