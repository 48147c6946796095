/*
 * Takes the decorating to its end along two routes that meet in CompleteGame. Live, a release of
 * the drag reaches OnSweetDropped, which shrinks decoratingFood until it is empty or the end
 * button is clicked first. In replay, DecorateAutomatically moves the sweets on a schedule and
 * leaves that list as it is. SAwake has to build the drag before the opening phrase's callback
 * arms it.
 */
#include "recipes/cupcakes/CupcakesDecoratingController.h"

#include <algorithm>

#include "audio/PName.h"
#include "core/RandomList.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/platform/Random.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "recipes/StirDrag.h"

namespace KIV::Recipes {

namespace {

std::vector<engine::Collider2D*> Raw(const std::vector<engine::Ref<engine::Collider2D>>& list) {
    std::vector<engine::Collider2D*> out;
    for (auto& c : list) out.push_back(c.get());
    return out;
}

}  // namespace

void CupcakesDecoratingController::SAwake() {
    if (auto* button = endButton.get()) button->onClick.AddListener([this] { CompleteGame(); });
    // The filters are copies: a sweet leaving decoratingFood can still be taken again.
    _decorateCupcakes =
        StirDrag::Decoration(Raw(decoratingFood), Raw(cupcakes), [this](engine::Collider2D*) { OnSweetDropped(); });
}

void CupcakesDecoratingController::SStart() {
    SayThen(PName::LetsDecorateOurCupcakes, [this] { Arm(_decorateCupcakes); });
}

// Every release, over a cupcake or elsewhere: the first drop of each sweet counts.
void CupcakesDecoratingController::OnSweetDropped() {
    // A release without a taken object, or of a sweet that has already left the list, stops at the
    // check below and changes nothing.
    engine::Collider2D* sweet = _decorateCupcakes ? _decorateCupcakes->takenObjectCollider() : nullptr;
    auto it = std::find_if(decoratingFood.begin(), decoratingFood.end(),
                           [sweet](const engine::Ref<engine::Collider2D>& c) { return c.get() == sweet; });
    if (!sweet || it == decoratingFood.end()) return;
    decoratingFood.erase(it);
    if (auto* canvas = endCanvasGO.get()) canvas->SetActive(true);
    sweet->SetEnabled(false);
    // With two sweets left, the first drop leaves one and just shows the end button; the second
    // empties the list, so CompleteGame hides the canvas again within the same call.
    if (decoratingFood.empty()) CompleteGame();
}

void CupcakesDecoratingController::CompleteGame() {
    // The drag is disarmed before the closing phrase starts, so no further drop is counted while
    // it is being said.
    AInput::AInputMain::ClearActions();
    if (auto* canvas = endCanvasGO.get()) canvas->SetActive(false);
    SayThen(PName::LooksYummyLetsEatCupcakes, [] {
        if (auto* parent = Parent()) parent->ActivateEndMenu();
    });
}

void CupcakesDecoratingController::DecorateAutomatically() {
    auto sweets = Raw(decoratingFood);
    auto targets = Raw(cupcakes);
    int n = static_cast<int>(sweets.size());
    // With fewer than two sweets or cupcakes nothing flies, but the end below is still scheduled.
    if (n >= 2 && targets.size() >= 2) {
        // The callbacks outlive this function and draw from the same two bags, so they share
        // ownership of them.
        auto sweetBag = std::make_shared<Extensions::RandomList<engine::Collider2D*>>(sweets);
        auto cupcakeBag = std::make_shared<Extensions::RandomList<engine::Collider2D*>>(targets);
        // For n = 4 the delays are 1.0, 0.75, 0.5 and 0.25 s: one flight starts per interval,
        // whatever the order of scheduling.
        for (int k = n; k >= 1; --k)
            After(k * kSweetInterval, [sweetBag, cupcakeBag] {
                engine::Collider2D* sweet = sweetBag->Get();
                engine::Collider2D* cupcake = cupcakeBag->Get();
                if (!sweet || !cupcake) return;
                engine::Vector3 to = cupcake->transform()->position() +
                                     engine::Vector3{engine::Random::Range(-kSweetScatter, kSweetScatter),
                                                     engine::Random::Range(-kSweetScatter, kSweetScatter), 0.0f};
                engine::tweens::Move(sweet->transform(), to, kSweetFlight);
            });
    }
    // One interval after the last start: for n = 4 this is 1.25 s, while the flight begun at 1.0 s
    // lasts until 1.5 s.
    After((n + 1) * kSweetInterval, [this] { CompleteGame(); });
}

void CupcakesDecoratingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("decoratingFood", decoratingFood);
    v.Field("cupcakes", cupcakes);
    v.Field("endCanvasGO", endCanvasGO);
    v.Field("endButton", endButton);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CupcakesDecoratingController);
