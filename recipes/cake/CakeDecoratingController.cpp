/*
 * Leads the player through cream, roses and sweets, with one end button whose listener is swapped
 * as the phases advance. In play, SStart hands over the cream syringe after the opening phrase;
 * CompleteDrawingCream then arms the rose tap, CompleteDrawingRoses arms the sweet drag, and
 * CompleteGame opens the parent's end menu. In a replay SStart stops after the phrase and Arm does
 * nothing, so the Auto methods and DecorateAutomatically do the drawing instead. Both ways share
 * the syringes, the liquid and DrawRose.
 */
#include "recipes/cake/CakeDecoratingController.h"

#include <algorithm>

#include "core/ETransform.h"
#include "core/RandomList.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/Object.h"
#include "engine/platform/Random.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "gameplay/input/BaseInputController.h"
#include "recipes/StirDrag.h"
#include "recipes/cake/CakeParentController.h"

namespace KIV::Recipes {

namespace {
// Shared by hand drawing and AutoDrawCream, so the cream has the same colour and order in both.
const engine::Color kCream{1, 1, 1, 1};
constexpr int kCreamOrder = 150;
}  // namespace

void CakeDecoratingController::SAwake() {
    // The action looks the controller up when the touch comes instead of capturing this, so it
    // does nothing if there is no instance.
    engine::EventTrigger::RegisterAction(kTryGetRosesAction, [](engine::GameObject*, engine::BaseEventData&) {
        if (auto* c = CakeDecoratingController::Instance()) c->TryGetRoses();
    });
    // A starting value: in play, SStart binds the cream step in its place when the opening phrase
    // is over.
    BindEnd(&CakeDecoratingController::CompleteGame);
    _tapDrawRose = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(cakeDropCollider.get(), nullptr), nullptr, [this](engine::Collider2D*) {
            // The syringe moves first because DrawRose puts the copy where the syringe stands.
            // Without a pointer position the rose lands at the syringe's current place.
            if (auto* rose = syringeRoseTransform.get()) {
                if (const auto& at = AInput::AInputMain::Controller()->currMouseWorldPos())
                    rose->SetPosition({at->x, at->y, 0.0f});
            }
            // CompleteDrawingCream hid the button, so it comes back with the first rose. The tap
            // is not cleared here, which lets further taps add more roses.
            ShowEnd(true);
            BindEnd(&CakeDecoratingController::CompleteDrawingRoses);
            DrawRose();
        });
    std::vector<engine::Collider2D*> sweets;
    for (auto& c : decoratingFood) sweets.push_back(c.get());
    // The null decoration is replaced on the next line by the whole list of sweets; the target and
    // the drag settings from StirDrag are kept.
    _decorateCake = StirDrag::Decoration(nullptr, cakeDropCollider.get(), [this](engine::Collider2D*) { OnSweetDropped(); });
    _decorateCake->takableInfo = std::make_shared<AInput::CollidersInfo>(sweets, std::vector<engine::Collider2D*>{});
}

void CakeDecoratingController::SStart() {
    if (Replaying()) RemoveRoseTrigger();
    SayThen(PName::LetsDecorateOurCake, [this] {
        // The replay script drives the steps itself, so no syringe is taken and no button is shown
        // from here.
        if (Replaying()) return;
        AInput::AInputMain::ClearActions();
        TakeCreamSyringe();
        ShowEnd(true);
        BindEnd(&CakeDecoratingController::CompleteDrawingCream);
    });
}

void CakeDecoratingController::ShowEnd(bool shown) {
    if (auto* canvas = endCanvasGO.get()) canvas->SetActive(shown);
}

void CakeDecoratingController::BindEnd(void (CakeDecoratingController::*step)()) {
    auto* b = endButton.get();
    if (!b) return;
    // Keeps a single step on the button. Without this, a press in the rose phase would also run
    // CompleteDrawingCream again.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this, step] { (this->*step)(); });
}

void CakeDecoratingController::RemoveRoseTrigger() {
    if (auto* t = touchRoseTube.get()) engine::Destroy(t);
    // The reference is cleared as well, so a second call, such as the one from
    // CompleteDrawingCream in a replay, finds nothing to destroy.
    touchRoseTube = nullptr;
}

void CakeDecoratingController::Punch(engine::Transform* t) {
    if (t) engine::tweens::PunchScale(t, {0.1f, 0.1f, 0.1f}, 1.0f, 1, 1.0f);
}

void CakeDecoratingController::TakeCreamSyringe() {
    // Saved before drops start moving the syringe. CompleteDrawingCream sends it back to this
    // point, so this method has to run first.
    if (auto* s = syringeCreamTransform.get()) defCreamPosition = s->position();
    creamLiquid.InitUnsafe();
    // The syringe follows the drawing: a drop's point becomes its new position through
    // MoveCreamTubeToPoint.
    creamLiquid.OnDrop.Subscribe(
        Extensions::AEvent<engine::Vector2>::HandlerType(this, &CakeDecoratingController::MoveCreamTubeToPoint));
    creamLiquid.SetColor(kCream, kCreamOrder);
    StopAndKillSpeech(0.0f);
    if (!Replaying()) creamLiquid.StartTouch();
    if (auto* c = syringeCreamCollider.get()) c->SetEnabled(false);
    Punch(syringeCreamTransform.get());
    Say(PName::LetsPaintSomethingBeautiful);
}

void CakeDecoratingController::MoveCreamTubeToPoint(engine::Vector2 point) {
    if (auto* s = syringeCreamTransform.get()) s->SetPosition({point.x, point.y, 0.0f});
}

void CakeDecoratingController::TryGetRoses() {
    // Touching the rose syringe counts as finishing the cream, but not before at least one piece
    // of cream exists, so an early touch cannot skip the phase.
    if (!Replaying() && !creamLiquid.instances.empty()) CompleteDrawingCream();
}

// Reached from the end button, from the touch on the rose syringe, or through the callback given
// to creamLiquid in AutoDrawCream. The trigger goes first, so a later touch cannot finish the
// cream a second time.
void CakeDecoratingController::CompleteDrawingCream() {
    RemoveRoseTrigger();
    StopAndKillSpeech(0.0f);
    ShowEnd(false);
    if (auto* s = syringeCreamTransform.get()) engine::tweens::Move(s, defCreamPosition, 1.0f);
    AInput::AInputMain::ClearActions();
    TakeRoseSyringe();
    // Armed after ClearActions, which would otherwise remove it again.
    Arm(_tapDrawRose);
}

void CakeDecoratingController::TakeRoseSyringe() {
    StopAndKillSpeech(0.0f);
    if (auto* c = syringeRoseCollider.get()) Punch(c->transform());
    Say(PName::LetsPaintSomethingBeautiful);
}

void CakeDecoratingController::DrawRose() {
    auto* original = roseTemplate.get();
    auto* rose = syringeRoseTransform.get();
    if (!original || !rose) return;
    engine::GameObject* copy = engine::Instantiate(original, original->transform()->parent(), false);
    if (!copy) return;
    copy->SetActive(true);
    copy->transform()->SetPosition(rose->position());
    // The size comes from the template because the copy is set to zero scale and grows to this
    // size over 1 s.
    engine::Vector3 size = original->transform()->localScale();
    copy->transform()->SetLocalScale({0, 0, 0});
    engine::tweens::Scale(copy->transform(), size, 1.0f);
    roses.emplace_back(copy);
}

void CakeDecoratingController::CompleteDrawingRoses() {
    StopAndKillSpeech(0.0f);
    ShowEnd(false);
    PrepareForDecoration();
    // Said again: the second start replaces the first. The rose tap stays armed until then.
    SayThen(PName::AddMoreDecorations, [this] { Arm(_decorateCake); });
}

void CakeDecoratingController::PrepareForDecoration() {
    StopAndKillSpeech(0.0f);
    // The syringes fade out while the sweets fade in, both over the same second.
    if (auto* p = syringesParent.get()) Extensions::ETransform::FadeRecursively(p, 0.0f, 1.0f);
    if (auto* p = decoratingsParent.get()) Extensions::ETransform::FadeRecursively(p, 1.0f, 1.0f);
    Say(PName::AddMoreDecorations);
}

void CakeDecoratingController::OnSweetDropped() {
    ShowEnd(true);
    BindEnd(&CakeDecoratingController::CompleteGame);
    // The sweet is read from the action, since the callback's own argument is ignored.
    engine::Collider2D* sweet = _decorateCake->takenObjectCollider();
    auto it = std::find_if(decoratingFood.begin(), decoratingFood.end(),
                           [sweet](const engine::Ref<engine::Collider2D>& c) { return c.get() == sweet; });
    // A null sweet could match an empty reference in the list, so it is rejected before the erase.
    if (!sweet || it == decoratingFood.end()) return;
    decoratingFood.erase(it);
    // A placed sweet leaves the list and loses its collider. With three sweets, the first two
    // drops leave the choice to the end button, and the third empties the list and ends the game
    // by itself.
    sweet->SetEnabled(false);
    if (decoratingFood.empty()) CompleteGame();
}

void CakeDecoratingController::CompleteGame() {
    AInput::AInputMain::ClearActions();
    // Hidden before the closing phrase, so another press cannot start a second ending while it
    // plays.
    ShowEnd(false);
    SayThen(PName::WhatAWonderfulCakeLetsTryIt, [] {
        if (auto* p = Parent()) p->ActivateEndMenu();
    });
}

std::vector<engine::Vector3> CakeDecoratingController::Points(
    const std::vector<engine::Ref<engine::Transform>>& markers) {
    std::vector<engine::Vector3> out;
    // Empty references are skipped, so the result can be shorter than the list; the order is kept.
    for (auto& m : markers)
        if (auto* t = m.get()) out.push_back(t->position());
    return out;
}

void CakeDecoratingController::AutoDrawCream() {
    // Here the liquid gets CompleteDrawingCream as its callback, in place of the button or touch
    // that ends drawing by hand.
    creamLiquid.Init([this] { CompleteDrawingCream(); });
    creamLiquid.SetColor(kCream, kCreamOrder);
    StartRoutine(creamLiquid.DrawAll(Points(drawCreamSyringePositions)));
}

void CakeDecoratingController::AutoDrawRoses() {
    auto* rose = syringeRoseTransform.get();
    if (!rose) return;
    engine::tweens::Path(rose, Points(drawRosesSyringePositions), 2.0f, engine::PathType::Linear, 10)
        .OnWaypointChange([this](int index) {
            // Index 0 places nothing. At the other indexes DrawRose copies the template to
            // wherever the syringe is on the path at that moment.
            if (index != 0) DrawRose();
        });
}

void CakeDecoratingController::DecorateAutomatically() {
    std::vector<engine::Collider2D*> sweets;
    for (auto& c : decoratingFood)
        if (c) sweets.push_back(c.get());
    // Shared by the delayed callbacks below, which run after this function has returned.
    auto bag = std::make_shared<Extensions::RandomList<engine::Collider2D*>>(sweets);
    engine::Vector3 centre = roseTemplate ? roseTemplate->transform()->position() : engine::Vector3{};
    for (int k = static_cast<int>(sweets.size()); k >= 1; --k) {
        // With four sweets the moves start at 0.25, 0.5, 0.75 and 1 s, and the last one ends at
        // 1.5 s. decoratingFood is not touched and OnSweetDropped is not called, so the game does
        // not complete from here.
        After(static_cast<float>(k) * 0.25f, [bag, centre] {
            engine::Collider2D* sweet = bag->Get();
            if (!sweet) return;
            // Scatters the sweets up to 0.7 sideways and 0.21 up or down around the rose template,
            // or around the origin if there is no template.
            engine::Vector3 to{centre.x + engine::Random::Range(-0.7f, 0.7f),
                               centre.y + engine::Random::Range(-0.21f, 0.21f), 0.0f};
            engine::tweens::Move(sweet->transform(), to, 0.5f);
        });
    }
}

// defCreamPosition and roses are left out because they are filled while the scene runs.
void CakeDecoratingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("creamLiquid", creamLiquid);
    v.Field("syringeCreamTransform", syringeCreamTransform);
    v.Field("syringeCreamCollider", syringeCreamCollider);
    v.Field("syringeRoseTransform", syringeRoseTransform);
    v.Field("syringeRoseCollider", syringeRoseCollider);
    v.Field("touchRoseTube", touchRoseTube);
    v.Field("roseTemplate", roseTemplate);
    v.Field("cakeDropCollider", cakeDropCollider);
    v.Field("decoratingFood", decoratingFood);
    v.Field("syringesParent", syringesParent);
    v.Field("decoratingsParent", decoratingsParent);
    v.Field("drawCreamSyringePositions", drawCreamSyringePositions);
    v.Field("drawRosesSyringePositions", drawRosesSyringePositions);
    v.Field("endCanvasGO", endCanvasGO);
    v.Field("endButton", endButton);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CakeDecoratingController);
