#include "recipes/cookies/CookiesParentController.h"

#include "audio/Phrazes.h"
#include "core/AdsBridge.h"
#include "engine/object/ComponentRegistry.h"

namespace KIV::Recipes {

namespace {
// The standard banner size of the request; the ads manager does not use it.
constexpr int kBannerSize = 1;

void RefreshSmallBanner(ADS::BannerPosition position, int /*size*/) {
    ADS::AdsBridge::SetBannerPosition(position);
}
}  // namespace

void CookiesParentController::VisitFields(engine::FieldVisitor& v) {
    RecipeParent::VisitFields(v);
    v.Field("dough", dough);
    v.Field("baking", baking);
    v.Field("decorating", decorating);
}

void CookiesParentController::SwitchScene2() {
    RecipeParent::SwitchScene2();
    if (!isSimulated()) RefreshSmallBanner(ADS::BannerPosition::BottomLeft, kBannerSize);
}

void CookiesParentController::SwitchScene3() {
    RecipeParent::SwitchScene3();
    if (!isSimulated()) RefreshSmallBanner(ADS::BannerPosition::BottomCenter, kBannerSize);
}

// Replaces the base start: the script is built from the sub-scenes' clips now,
// so a phrase with variants counts the variant that is next at this moment.
void CookiesParentController::SStart() { simulatableActions(BuildScript().Build()); }

RecipeScript CookiesParentController::BuildScript() const {
    auto* d = dough.get();
    auto* b = baking.get();
    auto* c = decorating.get();
    RecipeScript s;
    if (!d || !b || !c) return s;
    auto* self = const_cast<CookiesParentController*>(this);
    auto len = [](const engine::Ref<engine::Animator>& a, const std::string& state) {
        return Len(a.get(), state);
    };
    float egg = len(d->egg1Animator, d->eggTakeAnim);
    float mixer = len(d->blenderAnimator, d->blenderTakeAnim);

    // The dough and the fridge.
    s.Phrase(PName::OneEgg)
        .Step([d] { d->TakeEgg1(); }, egg)
        .Step([d] { d->TakeEgg2(); }, egg)
        .Phrase(PName::SomeSugar)
        .Step([d] { d->TakeSugar(); }, len(d->saltAnimator, d->saltTakeAnim))
        .Phrase(PName::LetsMixItUp)
        .Step([d] { d->BlendIt(); }, mixer)
        .Phrase(PName::PutSomeButter)
        // The salt follows the butter at once, so the butter's end phrase is cut as it starts.
        .Step([d] { d->TakeButter(); }, d->ButterLength())
        .Step([d] { d->TakeSalt(); }, len(d->saltAnimator, d->saltTakeAnim))
        .Phrase(PName::SomeFlour)
        .Step([d] { d->TakeFlour(); }, 2.0f * len(d->flourAnimator, d->flourTakeAnim))
        .Phrase(PName::SpoonOfSoda)
        .Step([d] { d->TakeSoda(); }, len(d->sodaAnimator, d->sodaTakeAnim))
        .Phrase(PName::AddLemon)
        .Step([d] { d->TakeLemon(); }, len(d->lemonAnimator, d->lemonTakeAnim))
        .Phrase(PName::LetsMixTheDoughWithASpecial)
        .Step([d] { d->BlendItAgain(); }, len(d->blenderAnimator, d->blenderUpgradeAnim) +
                                              len(d->blenderAnimator, d->blenderMixDoughAnim))
        .Phrase(PName::LetsPutTheDoughInTheFridge, Phrazes::Length(PName::FirstlyOpenTheFridgeDoor))
        .Step([d] { d->OpenFridge(); }, len(d->fridgeAnimator, d->fridgeOpenAnim))
        .Step([d] { d->PutDoughInTheFridge(); },
              len(d->doughBowlAnimator, CookiesDoughController::kBowlInFridgeAnim))
        .Pause(len(d->fridgeAnimator, d->fridgeCloseAnim))
        .Pause(0.5f)
        .Phrase(PName::SetTheTimerOn5Minutes);
    // Five presses of plus, straight on the timer (no plus or minus phrase): 50:00.
    for (float seconds : {0.2f, 0.3f, 0.1f, 0.4f, 0.3f}) s.Step([d] { d->ChangeTime(true); }, seconds);
    s.Step([d] { d->StartCountTimer(); }, Phrazes::Length(PName::LetsWait) + 3.0f)
        .Phrase(PName::TimeIsUpTakeTheDoughOff)
        .Step([d] { d->TakeDoughOutFridge(); }, 1.0f)
        .Step([self] { self->SwitchScene2(); }, 2.0f)
        .Phrase(PName::PutTheDoughIntoTheSheeter);

    // The sheeter, the cutters and the trays, twice; then the oven.
    float sheeter = b->SheeterLength();
    float cut = len(b->formsAnimator, b->formsCutAnim);
    s.Step([b] { b->TakeDough(); }, sheeter)
        .Phrase(PName::UseBakingCups)
        .Step([b] { b->MakeCookies(); }, cut)
        .Phrase(PName::LetsPutTheCookiesOnTheBakingPan)
        .Step([b] { b->FillBakingTray(); }, Phrazes::Length(PName::LetsMakeSomeMoreCookies))
        .Step([b] { b->TakeDough(); }, sheeter)
        .Phrase(PName::UseBakingCups)
        .Step([b] { b->MakeCookies(); }, cut)
        .Phrase(PName::LetsPutTheCookiesOnTheBakingPan)
        .Step([b] { b->FillBakingTray(); }, Phrazes::Length(PName::PutTheBakingPanInTheOven))
        .Step([b] { b->PutFirstBakingTray(); }, 1.0f)
        .Step([b] { b->PutSecondBakingTray(); }, Phrazes::Length(PName::SetTimerOn40Min) + 1.0f);
    // Four presses: 40:00.
    for (float seconds : {0.2f, 0.3f, 0.1f, 0.4f}) s.Step([b] { b->ChangeTime(true); }, seconds);
    s.Phrase(PName::LetsWait)
        .Step([b] { b->StartCountTimer(); }, 2.0f)
        .Step([b] { b->TransitToScene3(); }, 0.0f)
        .Phrase(PName::TimeIsUpTakeTheDoughOff)
        .Step([self] { self->SwitchScene3(); }, 2.0f)
        .Phrase(PName::SpreadTheCookiesWithPowderedSugar)
        // The dusting ends the recipe by itself; the fade covers the screen meanwhile.
        .Step([c] { c->PourCream(); }, len(c->creamAnimator, c->creamTakeAnim))
        .FadeIn(*self);
    return s;
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CookiesParentController);
