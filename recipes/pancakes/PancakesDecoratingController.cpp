/*
 * Runs the decorating of the pancake as a chain of input actions, each armed by the one before it.
 * SAwake fills two tables keyed by collider and builds the actions; a touched collider is then
 * turned into an animation state, a phrase or a colour through those tables. Control goes from pan
 * to filling, fold, syrup and decorations, with the delays between them taken from phrase and clip
 * lengths. The done button is used twice, and its listener is swapped between the uses. The replay
 * methods call the same steps directly, without the taps.
 */
#include "recipes/pancakes/PancakesDecoratingController.h"

#include <algorithm>

#include "audio/Phrazes.h"
#include "core/EColor.h"
#include "core/ETransform.h"
#include "core/RandomList.h"
#include "core/ServiceContainer.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "recipes/StirDrag.h"
#include "recipes/pancakes/PancakesParentController.h"

namespace KIV::Recipes {

using AInput::AInputMain;
using Extensions::EColor;

// Needs an entry for every SauceType, because GetSauceColor reads the map with at(), which throws
// on a missing key.
PancakesDecoratingController::PancakesDecoratingController() {
    _colors = {{SauceType::Chocolate, EColor::HexToColor("8E5A30FF")},
               {SauceType::Strawberry, EColor::HexToColor("DB5C79FF")},
               {SauceType::Vanilla, EColor::HexToColor("EFDF8EFF")},
               {SauceType::Honey, EColor::HexToColor("FFC600FF")},
               {SauceType::Berries, EColor::HexToColor("B2BF20FF")},
               {SauceType::CondensedMilk, EColor::HexToColor("E1D5A8FF")}};
}

// The lookup tables, colours and input actions are not visited: the constructor and SAwake build
// them.
void PancakesDecoratingController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("panCollider", panCollider);
    v.Field("tvorogCollider", tvorogCollider);
    v.Field("yablokoCollider", yablokoCollider);
    v.Field("kolbasaCollider", kolbasaCollider);
    v.Field("malinaCollider", malinaCollider);
    v.Field("bananCollider", bananCollider);
    v.Field("klubnikaCollider", klubnikaCollider);
    v.Field("chocolateCollider", chocolateCollider);
    v.Field("strawberryCollider", strawberryCollider);
    v.Field("vanillaCollider", vanillaCollider);
    v.Field("honeyCollider", honeyCollider);
    v.Field("berriesCollider", berriesCollider);
    v.Field("condensedMilkCollider", condensedMilkCollider);
    v.Field("decoratingFood", decoratingFood);
    v.Field("pancakeDecoratingCollider", pancakeDecoratingCollider);
    v.Field("ingridientsParent", ingridientsParent);
    v.Field("tuckedPancake", tuckedPancake);
    v.Field("closeItCanvasGO", closeItCanvasGO);
    v.Field("closeItButton", closeItButton);
    v.Field("panAnimator", panAnimator);
    v.Field("pancakeAnimator", pancakeAnimator);
    v.Field("liquidSouce", liquidSouce);
}

// The order must match fillTypes and fillPhrases in SAwake, which pair with it by index. An unset
// collider stays in the list as null so the later ones keep their places.
std::vector<engine::Collider2D*> PancakesDecoratingController::Fillings() const {
    return {tvorogCollider.get(), yablokoCollider.get(), kolbasaCollider.get(),
            malinaCollider.get(), bananCollider.get(),  klubnikaCollider.get()};
}

// Same rule as Fillings, here against sauceTypes and saucePhrases. Callers have to skip null
// entries.
std::vector<engine::Collider2D*> PancakesDecoratingController::Syrups() const {
    return {chocolateCollider.get(), strawberryCollider.get(), vanillaCollider.get(),
            honeyCollider.get(),     berriesCollider.get(),    condensedMilkCollider.get()};
}

// Null is never a key in the table, so ChooseBananna still gets the banana when bananCollider is
// unset.
PancakesDecoratingController::IngridientType PancakesDecoratingController::GetIngridientByCollider(
    const engine::Collider2D* c) const {
    auto it = _fillings.find(c);
    return it == _fillings.end() ? IngridientType::banan : it->second.type;
}
// The fallback matches the one for the type, so the spoken name and the shown filling agree for an
// unknown collider.
PName PancakesDecoratingController::GetClipIngridientByCollider(const engine::Collider2D* c) const {
    auto it = _fillings.find(c);
    return it == _fillings.end() ? PName::Banana : it->second.phrase;
}
PancakesDecoratingController::SauceType PancakesDecoratingController::GetSauceByCollider(
    const engine::Collider2D* c) const {
    auto it = _sauces.find(c);
    return it == _sauces.end() ? SauceType::Chocolate : it->second.type;
}
PName PancakesDecoratingController::GetClipSauceByCollider(const engine::Collider2D* c) const {
    auto it = _sauces.find(c);
    return it == _sauces.end() ? PName::Chocolate : it->second.phrase;
}
engine::Color PancakesDecoratingController::GetSauceColor(SauceType sauce) const { return _colors.at(sauce); }

void PancakesDecoratingController::SAwake() {
    // Emptied first, so a repeated call leaves no entries for earlier colliders.
    _fillings.clear();
    _sauces.clear();
    const IngridientType fillTypes[] = {IngridientType::tvorog, IngridientType::yabloko, IngridientType::kolbasa,
                                        IngridientType::malina, IngridientType::banan,   IngridientType::klubnika};
    const PName fillPhrases[] = {PName::Curd,       PName::Apples, PName::Sausages,
                                 PName::Blackberry, PName::Banana, PName::Strawberry};
    const SauceType sauceTypes[] = {SauceType::Chocolate, SauceType::Strawberry, SauceType::Vanilla,
                                    SauceType::Honey,     SauceType::Berries,    SauceType::CondensedMilk};
    const PName saucePhrases[] = {PName::Chocolate, PName::Strawberry, PName::VanillaSyrup,
                                  PName::Honey,     PName::BerrySyrup, PName::MilkJam};
    auto fillings = Fillings();
    auto syrups = Syrups();
    // The bound of 6 is the length of both lists and all four arrays. Index 2, for example, ties
    // kolbasaCollider to kolbasa and Sausages, and honeyCollider is index 3 with Honey. A new
    // filling or syrup has to be added to its list, its arrays and this bound.
    for (std::size_t i = 0; i < 6; ++i) {
        if (fillings[i]) _fillings[fillings[i]] = {fillTypes[i], fillPhrases[i]};
        if (syrups[i]) _sauces[syrups[i]] = {sauceTypes[i], saucePhrases[i]};
    }

    // One action can cover several colliders; the callback receives the touched one, which is how
    // the filling and syrup taps know the choice.
    auto tap = [](std::vector<engine::Collider2D*> colliders, AInput::TapAction::ColliderCallback fn) {
        return std::make_shared<AInput::TapAction>(
            std::make_shared<AInput::CollidersInfo>(colliders, std::vector<engine::Collider2D*>{}), nullptr,
            std::move(fn));
    };
    _panTap = tap({panCollider.get()}, [this](engine::Collider2D*) {
        AInputMain::ClearActions();
        DropPancake();
        // DropPancake shows the pancake at 2.95 s, so the filling can be chosen only once there is
        // a pancake to put it on.
        ArmAfter(3.0f, _fillingTap);
    });
    _fillingTap = tap(fillings, [this](engine::Collider2D* c) {
        AInputMain::ClearActions();
        ChooseIngridient(c);
        // The fold waits the banana's clip whatever the filling.
        float wait = Phrazes::Length(GetClipIngridientByCollider(c)) + Phrazes::Length(PName::PancakeWillBeWith) +
                     std::max(Phrazes::Length(PName::LetsTuckOurPancake), Len(pancakeAnimator.get(), "banan"));
        ArmAfter(wait, _foldTap);
    });
    // The fold is a tap on the pancake itself, so its collider is taken from the animator's
    // object.
    engine::Collider2D* fold =
        pancakeAnimator ? pancakeAnimator->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
    _foldTap = tap({fold}, [this](engine::Collider2D*) {
        AInputMain::ClearActions();
        TuckPancake();
        // The button's listener is added together with the syrup tap, so the first confirmation
        // can't happen before a syrup can be chosen.
        After(Phrazes::Length(PName::LetsChooseTheSyrup), [this] {
            Arm(_syrupTap);
            if (auto* b = closeItButton.get()) b->onClick.AddListener([this] { OnFirstDone(); });
        });
    });
    // The input is not cleared here, unlike in the taps before: ChooseSyrop puts the syrup touch
    // in place of this tap. The done button appears as soon as a syrup is picked, before any drop
    // is made.
    _syrupTap = tap(syrups, [this](engine::Collider2D* c) {
        ChooseSyrop(c);
        ShowDone(true);
    });
    std::vector<engine::Collider2D*> food;
    for (auto& d : decoratingFood) food.push_back(d.get());
    // OnFirstDone hides the done button, and this callback brings it back, so the second
    // confirmation needs the child to have used a decoration first.
    _decorateDrag = StirDrag::Decoration(food, std::vector<engine::Collider2D*>{pancakeDecoratingCollider.get()},
                                         [this](engine::Collider2D*) { ShowDone(true); });

    // The done button is a UI button: it needs the game's persistent event system.
    ServiceContainer::eventSystem();
    // Only the first action is armed here; the others follow from the callbacks above.
    Arm(_panTap);
    liquidSouce.Init();
}

// The pancake's object is switched on at 2.95 s, just before the phrase about the filling at 3 s,
// so both times depend on the length of the pan's clip.
void PancakesDecoratingController::DropPancake() {
    if (auto* pan = panAnimator.get()) {
        pan->SetEnabled(true);
        pan->Play("skovorodatarelka");
    }
    After(2.95f, [this] {
        if (auto* p = pancakeAnimator.get()) p->gameObject()->SetActive(true);
    });
    SayAfter(3.0f, PName::LetsChooseTheFilling);
}

void PancakesDecoratingController::ChooseIngridient(engine::Collider2D* filling) {
    auto* pancake = pancakeAnimator.get();
    if (pancake) pancake->SetEnabled(true);
    std::string state = Enum::Name(GetIngridientByCollider(filling));
    PName phrase = GetClipIngridientByCollider(filling);
    float t = Say(PName::PancakeWillBeWith);
    // This delay counts from the call, separately from the speech chain below, and uses the length
    // of the filling's phrase.
    After(Phrazes::Length(phrase), [this, state] {
        if (auto* p = pancakeAnimator.get()) p->Play(state);
    });
    WaitToSay(t, [this, phrase, state] {
        float t2 = Say(phrase);
        // Waits for the longer of the two: a 1 s phrase with a 3 s clip delays the tuck phrase by
        // 3 s, so it doesn't talk over the animation.
        SayAfter(std::max(t2, Len(pancakeAnimator.get(), state)), PName::LetsTuckOurPancake);
    });
}

// Swaps the open pancake for the folded one. Hiding the open one also takes away the object that
// carries the fold's collider.
void PancakesDecoratingController::TuckPancake() {
    Say(PName::LetsChooseTheSyrup);
    if (auto* p = pancakeAnimator.get()) p->gameObject()->SetActive(false);
    if (auto* t = tuckedPancake.get()) t->SetActive(true);
    ScaleCamToPaintOnPancake();
}

// Each object fades out over 1 s and is hidden when its fade ends.
void PancakesDecoratingController::FadeOutAndHide(const std::vector<engine::Collider2D*>& colliders) {
    for (auto* c : colliders)
        if (c) ::Extensions::ETransform::FadeToActiveRecursively(c->transform(), 0.0f, 1.0f, false);
}

void PancakesDecoratingController::ScaleCamToPaintOnPancake() {
    for (auto* c : Syrups()) {
        if (!c) continue;
        // Activated before the fade, since a sprite on an inactive object would not be seen fading
        // in.
        c->gameObject()->SetActive(true);
        if (auto* sprite = c->gameObject()->GetComponent<engine::SpriteRenderer>()) engine::tweens::Fade(sprite, 1.0f, 1.0f);
    }
    FadeOutAndHide(Fillings());
    // The zoom takes 1 s, the same as the two fades, so the whole change of view ends together.
    if (auto* cam = engine::Camera::main()) destroyableTweens.push(engine::tweens::OrthoSize(cam, kCamSize, 1.0f));
}

// The collider gives the sauce type and the type gives the colour, which is set before the touch
// starts so the first drop already has it. In the replay no touch is started, and DropRandomSyrop
// makes the drops instead.
void PancakesDecoratingController::ChooseSyrop(engine::Collider2D* syrup) {
    liquidSouce.SetColor(GetSauceColor(GetSauceByCollider(syrup)), kSyrupOrder);
    // Only the first syrup counts: its touch replaces the syrup tap.
    if (!Replaying()) liquidSouce.StartTouch();
    float t = Say(PName::ThisPancakeWillBePouredWith);
    SayAfter(t, GetClipSauceByCollider(syrup));
}

void PancakesDecoratingController::ShowDone(bool shown) {
    if (auto* go = closeItCanvasGO.get()) go->SetActive(shown);
}

void PancakesDecoratingController::OnFirstDone() {
    AInputMain::ClearActions();
    if (auto* b = closeItButton.get()) {
        // The old listener must go first, or the second press would run OnFirstDone again as well
        // as OnSecondDone.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { OnSecondDone(); });
    }
    ShowDone(false);
    HideSauces();
    // The 1 s delay covers the fades started by HideSauces, so dragging starts once the syrups are
    // gone and the decorations are fully visible.
    ArmAfter(1.0f, _decorateDrag);
}

void PancakesDecoratingController::OnSecondDone() {
    // Stops the dragging while the last phrase plays.
    AInputMain::ClearActions();
    ShowDone(false);
    float t = Say(PName::LooksYummnyLetsEatIt);
    // The end menu waits for the phrase to finish. The parent is looked up at that moment and not
    // captured, and nothing happens if there is none.
    After(t, [] {
        if (auto* p = Parent()) p->ActivateEndMenu();
    });
}

// Fades the syrups out and the decorations' parent in over the same second.
void PancakesDecoratingController::HideSauces() {
    Say(PName::LetsDecorateOurPancake);
    FadeOutAndHide(Syrups());
    if (auto* parent = ingridientsParent.get())
        ::Extensions::ETransform::FadeRecursively(parent->transform(), 1.0f, 1.0f);
}

void PancakesDecoratingController::ChooseBananna() { ChooseIngridient(bananCollider.get()); }

void PancakesDecoratingController::ChooseChocolateSyrop() { ChooseSyrop(chocolateCollider.get()); }

void PancakesDecoratingController::DropRandomSyrop() { liquidSouce.DropRandom(); }

void PancakesDecoratingController::DecorateAutomatically() {
    std::vector<engine::Collider2D*> food;
    for (auto& d : decoratingFood) food.push_back(d.get());
    // Shared by the timers, so they all draw from the same list and it stays alive after this
    // method returns.
    auto bag = std::make_shared<::Extensions::RandomList<engine::Collider2D*>>(food);
    for (std::size_t i = 1; i <= food.size(); ++i) {
        After(static_cast<float>(i) * 0.2f, [this, bag] {
            engine::Collider2D* c = bag->Get();
            auto* target = pancakeDecoratingCollider.get();
            if (!c || !target) return;
            engine::Vector3 at = target->transform()->position();
            // Spreads the pieces up to 0.4 units from the target in x and y. Each keeps its own z,
            // so its depth relative to the other sprites doesn't change.
            at.x += engine::Random::Range(-0.4f, 0.4f);
            at.y += engine::Random::Range(-0.4f, 0.4f);
            at.z = c->transform()->position().z;
            engine::tweens::Move(c->transform(), at, 0.5f);
        });
    }
}

// Says the same phrase as OnSecondDone but doesn't open the end menu.
void PancakesDecoratingController::SayLooksYummy() { Say(PName::LooksYummnyLetsEatIt); }

ENGINE_REGISTER_COMPONENT(PancakesDecoratingController);

}  // namespace KIV::Recipes
