/*
 * Runs the smoothie recipe as a linked series of taps: three fruits are each taken, sugared,
 * blended and poured, then straws and sticks go into the cups, three cups go into the fridge, and
 * the frozen ones come out. BuildTaps makes all the taps once and SAwake arms the first; a typical
 * handler clears the input, runs a step and arms its successor after the step's clip. The fruit
 * steps share four routines fed by a Stage record. Sounds, states, phrases and camera moves are
 * scheduled from the start of a step, independently of the arming.
 */
#include "recipes/smoothies/SmoothiesController.h"

#include "audio/FXName.h"
#include "core/TweenExtensions.h"
#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/VideoInfo.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"

namespace KIV::Recipes {

namespace {

using S = SmoothiesState;

// Shared by the three drink layers; only the height differs by fruit. The stages use -0.255,
// -0.072 and 0.111, so each layer sits 0.183 above the one before.
constexpr float kLayerX = -0.008f;
const engine::Vector3 kLayerScale{0.61f, 0.33f, 1.430202f};
// When each cup gets its layer, from the start of a pour.
constexpr float kFillTimes[6] = {1.5f, 3.4f, 4.8f, 6.2f, 7.6f, 8.9f};
// This and the next two delays count from the start of a clip and are not derived from its length,
// so a retimed clip needs new values here.
constexpr float kDropFruitAt = 2.0f;
constexpr float kFruitInBlenderAt = 4.1f;
constexpr float kDropSugarAt = 1.7f;
// Twice kStickUp: 0.7 s to lift the items and 0.7 s to carry them to the cups. Shortening it would
// start the follow-up while they still move.
constexpr float kGroupFollowUp = 1.4f;
constexpr float kStickUp = 0.7f;
constexpr float kTimerMove = 1.2f;
// Leaves room for TakeCup, which needs 1.2 + 0.5 + 0.5 = 2.2 s, and 2 s more to look at the
// result.
constexpr float kEndDelay = 4.2f;

engine::Collider2D* ColliderOf(const engine::Component* c) {
    // Gives null both for a missing component and for an object without a collider, so callers can
    // pass unset references.
    return c ? c->gameObject()->GetComponent<engine::Collider2D>() : nullptr;
}

}  // namespace

SmoothiesController::SmoothiesController() {
    _halfMinutesNeeded = 4;
    _halfMinuteDelay = 1.0f;
    _maxHalfMinutes = 10;
}

std::array<engine::Transform*, 6> SmoothiesController::Cups() const {
    // The order carries meaning: the first three cups take the straws, the last three take the
    // sticks and go into the fridge. Entries can be null, so users of the array check them.
    return {_cup1Transform.get(), _cup2Transform.get(), _cup3Transform.get(),
            _cup4Transform.get(), _cup5Transform.get(), _cup6Transform.get()};
}
std::array<engine::Transform*, 3> SmoothiesController::Tubes() const {
    return {_tube1Transform.get(), _tube2Transform.get(), _tube3Transform.get()};
}
std::array<engine::Transform*, 3> SmoothiesController::Sticks() const {
    return {_stick1Transform.get(), _stick2Transform.get(), _stick3Transform.get()};
}

// ---- life cycle ----

void SmoothiesController::SAwake() {
    ChangeCameraState(S::GrabKiwi, 1.0f);
    simulatableActions(BuildScript().Build());
    // Must come before the Arm below, because the tap members are empty until it has run.
    BuildTaps();
    State(S::GrabKiwi);
    // Live from the first frame, while the opening phrases still play.
    Arm(_grabKiwi);
}

// Say starts the first phrase and returns its length, which serves as the delay for the second.
void SmoothiesController::SStart() { SayAfter(Say(PName::LetsMakeIcecream), PName::PutKiwi); }

engine::Tween SmoothiesController::ChangeCameraState(SmoothiesState state, float seconds) {
    auto* camera = engine::Camera::main();
    const StatePositionCamera* preset = _cameraStatePositions.GetByState(state);
    // A preset is itself a camera in the scene, used only as a source of position and size. If it
    // or the main camera is missing, the view stays put and the caller gets an empty tween.
    if (!camera || !preset || !preset->obj) {
        engine::Log::Warning("SmoothiesController: no main camera or no camera preset for state " +
                             Enum::Name(state));
        return {};
    }
    engine::Camera* target = preset->obj.get();
    // Zoom and movement run side by side for the same time; the returned tween stands for the
    // movement alone.
    engine::tweens::OrthoSize(camera, target->orthographicSize(), seconds);
    return engine::tweens::Move(camera->transform(), target->transform()->position(), seconds);
}

// ---- taps ----

std::shared_ptr<AInput::TapAction> SmoothiesController::Tap(
    std::vector<engine::Collider2D*> correct, std::function<void(engine::Collider2D*)> onCorrect,
    std::vector<engine::Collider2D*> wrong, std::function<void(engine::Collider2D*)> onWrong) {
    // TapAction takes the handler for wrong colliders before the one for correct colliders, the
    // reverse of this method's parameters. Swapping them would still compile, as both have the
    // same type.
    return std::make_shared<AInput::TapAction>(std::make_shared<AInput::CollidersInfo>(correct, wrong),
                                               std::move(onWrong), std::move(onCorrect));
}

std::shared_ptr<AInput::TapAction> SmoothiesController::Chain(engine::Collider2D* correct,
                                                              void (SmoothiesController::*step)(),
                                                              std::function<float()> wait,
                                                              std::shared_ptr<AInput::TapAction>* next) {
    // `next` is the address of a member, not its value: when a link is built, the tap after it
    // does not exist yet. It is read at the touch, when BuildTaps has long filled it in.
    return Tap({correct}, [this, step, wait = std::move(wait), next](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        (this->*step)();
        ArmAfter(wait(), *next);
    });
}

void SmoothiesController::BuildTaps() {
    auto* kiwi = ColliderOf(_kiwiPlateAnimator.get());
    auto* strawberry = ColliderOf(_strawberryPlateAnimator.get());
    auto* banana = ColliderOf(_bananaPlateAnimator.get());
    auto* blender = ColliderOf(_blenderAnimator.get());
    auto* sugar = _sugarCollider.get();
    auto* fridge = ColliderOf(_fridgeAnimator.get());
    // Returns a function rather than a number, so the clip's length is read when the tap happens.
    auto len = [](const engine::Ref<engine::Animator>& a, std::string clip) {
        return [a, clip = std::move(clip)] { return Len(a.get(), clip); };
    };
    using C = SmoothiesController;

    // Written out instead of using Chain because the other plates answer here too. A wrong plate
    // only triggers a phrase and leaves the input armed, so the child can try again.
    _grabKiwi = Tap(
        {kiwi},
        [this](engine::Collider2D*) {
            AInput::AInputMain::ClearActions();
            TakeKiwi();
            ArmAfter(Len(_kiwiPlateAnimator.get(), "Qiwi"), _takeSugarKiwi);
        },
        {strawberry, banana}, [this](engine::Collider2D*) { Say(PName::ItsNotKiwi); });
    _takeSugarKiwi = Chain(sugar, &C::TakeSugarKiwi, len(_sugarAnimator, "sugarinBlender"), &_blendKiwi);
    // Blending and pouring share the blender's collider for every fruit; the armed tap decides
    // which step a touch runs.
    _blendKiwi = Chain(blender, &C::BlendKiwi, len(_blenderAnimator, "mixingQiwi"), &_pourKiwi);
    _pourKiwi = Chain(blender, &C::PourKiwi, len(_blenderAnimator, "QiwiPour"), &_grabStrawberry);

    // The emptied kiwi plate is neither right nor wrong here.
    _grabStrawberry = Tap(
        {strawberry},
        [this](engine::Collider2D*) {
            AInput::AInputMain::ClearActions();
            TakeStrawberry();
            ArmAfter(Len(_strawberryPlateAnimator.get(), "strawberry"), _takeSugarStrawberry);
        },
        {banana}, [this](engine::Collider2D*) { Say(PName::ItsNotStrawberry); });
    _takeSugarStrawberry =
        Chain(sugar, &C::TakeSugarStrawberry, len(_sugarAnimator, "sugarinBlender"), &_blendStrawberry);
    _blendStrawberry =
        Chain(blender, &C::BlendStrawberry, len(_blenderAnimator, "mixingStrawberry"), &_pourStrawberry);
    _pourStrawberry =
        Chain(blender, &C::PourStrawberry, len(_blenderAnimator, "strawberryPour"), &_grabBanana);

    _grabBanana = Chain(banana, &C::TakeBanana, len(_bananaPlateAnimator, "banana"), &_takeSugarBanana);
    _takeSugarBanana =
        Chain(sugar, &C::TakeSugarBanana, len(_sugarAnimator, "sugarinBlender"), &_blendBanana);
    _blendBanana = Chain(blender, &C::BlendBanana, len(_blenderAnimator, "mixingBanana"), &_pourBanana);
    _pourBanana = Chain(blender, &C::PourBanana, len(_blenderAnimator, "bananaPour"), &_takeTubesAndSticks);

    std::vector<engine::Collider2D*> group;
    for (auto* t : Sticks()) group.push_back(ColliderOf(t));
    for (auto* t : Tubes()) group.push_back(ColliderOf(t));
    // This handler does not clear the input itself, since one tap action has to serve two touches:
    // one for the straws and one for the sticks, in either order.
    _takeTubesAndSticks = Tap(group, [this](engine::Collider2D* c) { OnTubesOrSticks(c); });

    _openFridgeToPutIn =
        Chain(fridge, &C::OpenFridgeToPutIn, len(_fridgeAnimator, "icedooropen"), &_putCupsInFridge);

    std::vector<engine::Collider2D*> cups;
    for (auto* t : Cups()) cups.push_back(ColliderOf(t));
    // Touching any of the six cups will do, but PutCupsInFridge moves just the last three.
    _putCupsInFridge = Tap(cups, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        PutCupsInFridge();
        // The timer buttons become live after 1 s, when the cups have reached the fridge. The
        // phrase about the timer comes later, so a quick child can press before hearing it.
        After(1.0f, [this] {
            ChangeCameraState(S::ChooseTimeDelay, 0.2f);
            Arm(_chooseTimeDelay);
        });
    });

    _chooseTimeDelay = Tap({_plusTimeCollider.get(), _minusCollider.get(), _startCollider.get()},
                           [this](engine::Collider2D* c) { OnTimerButton(c); });

    _openFridgeToGetFrom =
        Chain(fridge, &C::OpenFridgeToTakeIcecream, len(_fridgeAnimator, "icedooropen"), &_takeIceream);

    std::vector<engine::Collider2D*> frozen;
    for (auto* t :
         {_cup4FridgeReadyTransform.get(), _cup5FridgeReadyTransform.get(), _cup6FridgeReadyTransform.get()})
        frozen.push_back(ColliderOf(t));
    _takeIceream = Tap(frozen, [this](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        TakeIcecream();
        ChangeCameraState(S::Intro, 0.2f);
        // The end menu belongs to the tap, not to TakeIcecream, which ends a replay in its own
        // way.
        After(kEndDelay, [this] { ActivateEndMenu(VideoType::Smoothies); });
    });
}

void SmoothiesController::OnTubesOrSticks(engine::Collider2D* tapped) {
    auto inGroup = [tapped](const std::array<engine::Transform*, 3>& items) {
        for (auto* t : items)
            if (t && ColliderOf(t) == tapped) return true;
        return false;
    };
    auto disable = [](const std::array<engine::Transform*, 3>& items) {
        for (auto* t : items)
            if (auto* c = ColliderOf(t)) c->SetEnabled(false);
    };
    // The tapped group's colliders are disabled before it moves, so it cannot be taken twice,
    // while the other group stays tappable.
    if (inGroup(Sticks())) {
        disable(Sticks());
        TakeSticks();
    }
    if (inGroup(Tubes())) {
        disable(Tubes());
        TakeTubes();
    }
    // True only after the second group, as TakeGroup sets one flag per call. Until then the input
    // stays armed.
    if (_sticksTaken && _tubesTaken) {
        AInput::AInputMain::ClearActions();
        After(kGroupFollowUp, [this] {
            ChangeCameraState(S::OpenFridgeToPutIn, 0.2f);
            Arm(_openFridgeToPutIn);
        });
    }
}

// ---- the fruit stages ----

SmoothiesController::Stage SmoothiesController::KiwiStage() {
    // Filled by position, so the order must follow the members of Stage; two swapped states or
    // clip names would compile unnoticed. The first flag is set for the kiwi alone: its tap is
    // live during the opening phrases, and the one still queued must be dropped.
    return {_kiwiPlateAnimator.get(),
            "Qiwi",
            true,
            _kiwiInBlender.get(),
            S::TakeSugarKiwi,
            S::BlendKiwi,
            S::PourKiwi,
            S::GrabStrawberry,
            PName::PutStrawberry,
            "mixingQiwi",
            "QiwiPour",
            "смузи_1",
            -0.255f,
            true};
}
SmoothiesController::Stage SmoothiesController::StrawberryStage() {
    // The four states are, in order, those entered after taking, sugaring, blending and pouring,
    // so the last one already belongs to the next fruit.
    return {_strawberryPlateAnimator.get(),
            "strawberry",
            false,
            _strawberryInBlender.get(),
            S::TakeSugarStrawberry,
            S::BlendStrawberry,
            S::PourStrawberry,
            S::GrabBanana,
            PName::PutBanana,
            "mixingStrawberry",
            "strawberryPour",
            "смузи_1 (1)",
            -0.072f,
            true};
}
SmoothiesController::Stage SmoothiesController::BananaStage() {
    // After the banana the camera stays on the cups for the straws and sticks.
    return {_bananaPlateAnimator.get(),
            "banana",
            false,
            _bananaInBlender.get(),
            S::TakeSugarBanana,
            S::BlendBanana,
            S::PourBanana,
            S::OpenFridgeToPutIn,
            PName::AlmostReady,
            "mixingBanana",
            "bananaPour",
            "смузи_1 (2)",
            0.111f,
            false};
}

void SmoothiesController::Take(const Stage& s) {
    if (s.killsSpeechDelay) KillSpeechDelay();
    if (s.plate) s.plate->Play(s.plateClip, 0, 0.0f);
    if (auto* b = _blenderAnimator.get()) b->Play("openBlender", 0, 0.0f);
    After(kDropFruitAt, [this] { FX(FXName::drop_fruit); });
    // Copied out because `s` refers to a temporary that is gone when the callbacks fire. The same
    // holds for the copies in Sugar, Blend and Pour.
    S next = s.afterTake;
    After(Len(s.plate, s.plateClip), [this, next] {
        State(next);
        Say(PName::AddSomeSugar1);
    });
    // Held as a Ref so that the callback can check the object when it fires, 4.1 s later.
    engine::Ref<engine::GameObject> fruit(s.fruit);
    After(kFruitInBlenderAt, [fruit] {
        if (fruit) fruit->SetActive(true);
    });
}

void SmoothiesController::Sugar(const Stage& s) {
    auto* sugar = _sugarAnimator.get();
    if (sugar) sugar->Play("sugarinBlender", 0, 0.0f);
    After(kDropSugarAt, [this] { FX(FXName::drop_sugar); });
    // Also sets when the lid starts: a 3 s sugar clip and a 1 s lid clip start the lid at 2 s. The
    // lid's clip must not be the longer one, or the delay turns negative.
    float length = Len(sugar, "sugarinBlender");
    S next = s.afterSugar;
    After(length, [this, next] {
        State(next);
        Say(PName::BlendFruits);
    });
    // The lid is shut when the sugar clip ends.
    After(length - Len(_blenderAnimator.get(), "closeBlender"), [this] {
        if (auto* b = _blenderAnimator.get()) b->Play("closeBlender", 0, 0.0f);
    });
}

void SmoothiesController::Blend(const Stage& s) {
    FX(FXName::blender_blend);
    if (auto* b = _blenderAnimator.get()) b->Play(s.blendClip, 0, 0.0f);
    S next = s.afterBlend;
    engine::Ref<engine::GameObject> fruit(s.fruit);
    // The whole fruit is hidden when the blending clip ends, so it is gone before the pour can be
    // tapped.
    After(Len(_blenderAnimator.get(), s.blendClip), [this, next, fruit] {
        State(next);
        Say(PName::ReadyPourIT);
        if (fruit) fruit->SetActive(false);
    });
}

void SmoothiesController::Pour(const Stage& s) {
    // All three fruits use the kiwi's pouring view; there is no separate preset lookup for the
    // others.
    ChangeCameraState(S::PourKiwi, 1.0f);
    FX(FXName::pour_juice);
    if (auto* b = _blenderAnimator.get()) b->Play(s.pourClip, 0, 0.0f);
    S next = s.afterPour;
    PName phrase = s.pourPhrase;
    After(Len(_blenderAnimator.get(), s.pourClip), [this, next, phrase] {
        State(next);
        Say(phrase);
    });
    // The fills keep their own times, whatever the clip's length.
    auto cups = Cups();
    for (int i = 0; i < 6; ++i) {
        engine::Ref<engine::Transform> cup(cups[static_cast<std::size_t>(i)]);
        std::string layer = s.layer;
        engine::Vector3 at{kLayerX, s.layerY, 0.0f};
        // The camera goes back with the sixth fill, at 8.9 s, and not after the banana. That last
        // layer still needs 1 s to settle, until 9.9 s.
        bool back = s.cameraBackAfterPour && i == 5;
        After(kFillTimes[i], [this, cup, layer, at, back] {
            ScaleDrink(cup.get(), layer, at, kLayerScale);
            if (back) ChangeCameraState(S::GrabKiwi, 1.0f);
        });
    }
}

// Chain needs member functions without arguments, hence one small wrapper per fruit and step. Each
// call builds its Stage anew, so references are read at that moment.
void SmoothiesController::TakeKiwi() { Take(KiwiStage()); }
void SmoothiesController::TakeSugarKiwi() { Sugar(KiwiStage()); }
void SmoothiesController::BlendKiwi() { Blend(KiwiStage()); }
void SmoothiesController::PourKiwi() { Pour(KiwiStage()); }
void SmoothiesController::TakeStrawberry() { Take(StrawberryStage()); }
void SmoothiesController::TakeSugarStrawberry() { Sugar(StrawberryStage()); }
void SmoothiesController::BlendStrawberry() { Blend(StrawberryStage()); }
void SmoothiesController::PourStrawberry() { Pour(StrawberryStage()); }
void SmoothiesController::TakeBanana() { Take(BananaStage()); }
void SmoothiesController::TakeSugarBanana() { Sugar(BananaStage()); }
void SmoothiesController::BlendBanana() { Blend(BananaStage()); }
void SmoothiesController::PourBanana() { Pour(BananaStage()); }

// ---- straws and sticks ----

void SmoothiesController::TakeTubes() { TakeGroup(true); }
void SmoothiesController::TakeSticks() { TakeGroup(false); }

void SmoothiesController::TakeGroup(bool tubes) {
    // Drops a prompt still waiting from the previous step, which would otherwise ask for something
    // already done.
    KillSpeechDelay();
    (tubes ? _tubesTaken : _sticksTaken) = true;
    ChangeCameraState(S::Intro, 1.0f);
    FX(FXName::button_menu);
    auto items = tubes ? Tubes() : Sticks();
    // The items first grow and rise on the spot; the move to the cups waits until this is over, so
    // two tweens never pull one item at the same time.
    for (auto* t : items)
        if (t) GetStickUp(t, 1.3f, kStickUp);
    auto cups = Cups();
    // Straws go into cups 1 to 3, sticks into cups 6, 5 and 4.
    std::array<engine::Transform*, 3> into =
        tubes ? std::array<engine::Transform*, 3>{cups[0], cups[1], cups[2]}
              : std::array<engine::Transform*, 3>{cups[5], cups[4], cups[3]};
    // Pairs each item with its cup as Refs, because they are used 0.7 s later and are checked
    // again then.
    std::vector<std::pair<engine::Ref<engine::Transform>, engine::Ref<engine::Transform>>> moves;
    for (std::size_t i = 0; i < 3; ++i) moves.emplace_back(items[i], into[i]);
    After(kStickUp, [moves] {
        for (auto& [item, cup] : moves)
            if (item && cup) TakeStickToCup(item.get(), cup.get(), "апап_0", 1.0f, kStickUp);
    });
    // Decided now: a second group tapped within the wait does not change this group's ending.
    if (_tubesTaken && _sticksTaken) {
        // The camera move to the fridge is not made here for the second group; OnTubesOrSticks
        // starts it after the same delay.
        After(kGroupFollowUp, [this] { State(S::OpenFridgeToPutIn); });
        WaitToSay(kGroupFollowUp, [this] { SayAfter(Say(PName::GreatSmoothieReady), PName::OpenFridge); });
    } else {
        // After the first group the view returns to the cups, and the phrase asks for the group
        // still missing: taking the straws prompts for the sticks and the other way round.
        After(kGroupFollowUp, [this] { ChangeCameraState(S::PourKiwi, 1.0f); });
        SayAfter(kGroupFollowUp, tubes ? PName::StirringRods : PName::Straws);
    }
}

// ---- the fridge ----

void SmoothiesController::OpenFridgeToPutIn() {
    KillSpeechDelay();
    FX(FXName::fridge_open);
    if (auto* f = _fridgeAnimator.get()) f->Play("icedooropen", 0, 0.0f);
    // The state changes once the door is open, the same moment at which the tap on the cups is
    // armed.
    After(Len(_fridgeAnimator.get(), "icedooropen"), [this] {
        State(S::PutSmoothiesInfridge);
        Say(PName::WeNeedGlasses);
    });
}

void SmoothiesController::PutCupsInFridge() {
    FX(FXName::button_menu);
    auto cups = Cups();
    engine::Transform* markers[3] = {_cup4FridgeTransform.get(), _cup5FridgeTransform.get(),
                                     _cup6FridgeTransform.get()};
    for (std::size_t i = 0; i < 3; ++i) {
        // Offset 3 pairs cups 4, 5 and 6 with their markers. A cup or marker that is not set is
        // passed over without stopping the others.
        auto* cup = cups[3 + i];
        auto* marker = markers[i];
        if (!cup || !marker) continue;
        engine::tweens::Move(cup, marker->position(), 1.0f);
        engine::tweens::Scale(cup, marker->localScale() * 0.5f, 1.0f);
    }
    float close = Len(_fridgeAnimator.get(), "icedoorclose");
    // The door waits for the 1 s move, so it does not close on cups that are still outside.
    After(1.0f, [this, close] {
        if (auto* f = _fridgeAnimator.get()) f->Play("icedoorclose", 0, 0.0f);
        FX(FXName::fridge_close);
        After(close, [this] { ScaleTimer(); });
    });
    // That is the 1 s move, the door clip and 1.2 s after ScaleTimer is called. With a 0.8 s door
    // clip, ScaleTimer runs at 1.8 s and the phrase at 3 s.
    After(close + 2.2f, [this] {
        Say(PName::SetTimer);
        State(S::ChooseTimeDelay);
    });
}

void SmoothiesController::OpenFridgeToTakeIcecream() {
    KillSpeechDelay();
    // The blinks are stopped before the texts fade, so that none is still running while the alpha
    // goes to 0.
    for (auto& blink : _blinkTweens) blink.Kill();
    _blinkTweens.clear();
    for (auto* text : {_textMeshLeft.get(), _textMeshSeperator.get(), _textMeshRight.get()})
        if (text) AInput::Extensions::TweenExtensions::DOFade(text, 0.0f, 1.0f);
    // The cups that went in are swapped for the frozen ones before the door starts to open, which
    // keeps the exchange out of sight.
    for (auto* cup : {_cup4Transform.get(), _cup5Transform.get(), _cup6Transform.get()})
        if (cup) cup->gameObject()->SetActive(false);
    for (auto* frozen :
         {_cup4FridgeReadyTransform.get(), _cup5FridgeReadyTransform.get(), _cup6FridgeReadyTransform.get()})
        if (frozen) frozen->gameObject()->SetActive(true);
    if (auto* f = _fridgeAnimator.get()) f->Play("icedooropen", 0, 0.0f);
    FX(FXName::fridge_open);
    After(Len(_fridgeAnimator.get(), "icedooropen"), [this] {
        State(S::TakeIcecream);
        Say(PName::WeveDoneYummy);
    });
}

void SmoothiesController::TakeIcecream() {
    FX(FXName::button_menu);
    TakeCup(_cup4FridgeReadyTransform.get(), _cup4CenterTransform.get(), 1.2f, 0.5f, 0.5f);
    TakeCup(_cup5FridgeReadyTransform.get(), _cup5CenterTransform.get(), 1.2f, 0.5f, 0.5f);
    TakeCup(_cup6FridgeReadyTransform.get(), _cup6CenterTransform.get(), 1.2f, 0.5f, 0.5f);
    // A replay calls this step without the tap's handler, so leaving for the next page has to be
    // arranged here, after the same delay as the end menu.
    if (Replaying()) After(kEndDelay, [] { PrototypeHelpers::ChangeLevel(Scenes::YouTubeVideoPage); });
}

// ---- tween routines ----

void SmoothiesController::ScaleDrink(engine::Transform* cup, const std::string& layer,
                                     engine::Vector3 position, engine::Vector3 scale) {
    // The layer is a child of the cup found by name. A missing cup or layer is skipped, so a
    // renamed child simply never fills.
    engine::Transform* drink = cup ? cup->Find(layer) : nullptr;
    if (!drink) return;
    // Local coordinates keep the layer in the right place wherever the cup stands.
    engine::tweens::LocalMove(drink, position, 1.0f);
    engine::tweens::Scale(drink, scale, 1.0f);
}

engine::Tween SmoothiesController::GetStickUp(engine::Transform* item, float endScale, float seconds) {
    engine::tweens::Scale(item, endScale, seconds);
    // The rise of 0.4 is added to the item's current height, so calling this twice would lift it
    // further.
    return engine::tweens::MoveY(item, item->position().y + 0.4f, seconds);
}

engine::Tween SmoothiesController::TakeStickToCup(engine::Transform* item, engine::Transform* cup,
                                                  const std::string& target, float endScale, float seconds) {
    engine::Transform* end = cup->Find(target);
    if (!end) return {};
    engine::Ref<engine::Transform> itemRef(item), cupRef(cup);
    // The item becomes the cup's child only when it has arrived, since both tweens take the same
    // time. From then on it travels with the cup, which is how the sticks get into the fridge with
    // cups 4 to 6.
    engine::tweens::Scale(item, endScale, seconds).OnComplete([itemRef, cupRef] {
        if (itemRef && cupRef) itemRef->SetParent(cupRef.get(), true);
    });
    return engine::tweens::Move(item, end->position(), seconds);
}

void SmoothiesController::TakeCup(engine::Transform* cup, engine::Transform* marker, float centring,
                                  float rise, float turn) {
    if (!cup || !marker) return;
    engine::tweens::Move(cup, marker->position(), centring);
    engine::tweens::Scale(cup, marker->localScale(), centring);
    // A cup without this child still moves to the centre; only the stick's part is left out.
    engine::Ref<engine::Transform> stick(cup->Find("палочка"));
    if (!stick) return;
    // The three times run one after another: the cup is centred, the stick is pulled up by 0.7,
    // and then it makes a half turn. The stick is checked before each stage, as it may be gone by
    // then.
    After(centring, [stick, rise, turn] {
        if (!stick) return;
        engine::tweens::MoveY(stick.get(), stick->position().y + 0.7f, rise).OnComplete([stick, turn] {
            if (stick) engine::tweens::Rotate(stick.get(), {0, 0, 180}, turn, engine::RotateMode::Fast);
        });
    });
}

// ---- scene data ----

void SmoothiesController::VisitFields(engine::FieldVisitor& v) {
    RecipeScene::VisitFields(v);
    v.Field("_kiwiPlateAnimator", _kiwiPlateAnimator);
    v.Field("_strawberryPlateAnimator", _strawberryPlateAnimator);
    v.Field("_bananaPlateAnimator", _bananaPlateAnimator);
    v.Field("_blenderAnimator", _blenderAnimator);
    v.Field("_sugarAnimator", _sugarAnimator);
    v.Field("_sugarCollider", _sugarCollider);
    v.Field("_fridgeAnimator", _fridgeAnimator);
    v.Field("_kiwiInBlender", _kiwiInBlender);
    v.Field("_strawberryInBlender", _strawberryInBlender);
    v.Field("_bananaInBlender", _bananaInBlender);
    v.Field("_cup1Transform", _cup1Transform);
    v.Field("_cup2Transform", _cup2Transform);
    v.Field("_cup3Transform", _cup3Transform);
    v.Field("_cup4Transform", _cup4Transform);
    v.Field("_cup5Transform", _cup5Transform);
    v.Field("_cup6Transform", _cup6Transform);
    v.Field("_cup4FridgeTransform", _cup4FridgeTransform);
    v.Field("_cup5FridgeTransform", _cup5FridgeTransform);
    v.Field("_cup6FridgeTransform", _cup6FridgeTransform);
    v.Field("_cup4FridgeReadyTransform", _cup4FridgeReadyTransform);
    v.Field("_cup5FridgeReadyTransform", _cup5FridgeReadyTransform);
    v.Field("_cup6FridgeReadyTransform", _cup6FridgeReadyTransform);
    v.Field("_cup4CenterTransform", _cup4CenterTransform);
    v.Field("_cup5CenterTransform", _cup5CenterTransform);
    v.Field("_cup6CenterTransform", _cup6CenterTransform);
    v.Field("_tube1Transform", _tube1Transform);
    v.Field("_tube2Transform", _tube2Transform);
    v.Field("_tube3Transform", _tube3Transform);
    v.Field("_stick1Transform", _stick1Transform);
    v.Field("_stick2Transform", _stick2Transform);
    v.Field("_stick3Transform", _stick3Transform);
    v.Field("_timerTransform", _timerTransform);
    v.Field("_timerCentredPosTransform", _timerCentredPosTransform);
    v.Field("_textMeshLeft", _textMeshLeft);
    v.Field("_textMeshSeperator", _textMeshSeperator);
    v.Field("_textMeshRight", _textMeshRight);
    v.Field("_plusTimeCollider", _plusTimeCollider);
    v.Field("_minusCollider", _minusCollider);
    v.Field("_startCollider", _startCollider);
    v.Field("_cameraStatePositions", _cameraStatePositions);
    // The constructor gives this field and the next two their starting values; visiting them here
    // lets the visitor reach those values too.
    v.Field("_halfMinutesNeeded", _halfMinutesNeeded);
    v.Field("_halfMinuteDelay", _halfMinuteDelay);
    v.Field("_maxHalfMinutes", _maxHalfMinutes);
    v.Field("_minHalfMinutes", _minHalfMinutes);
    v.Field("_halfMinutes", _halfMinutes);
}

}  // namespace KIV::Recipes

// Stands outside the namespace, hence the full name.
ENGINE_REGISTER_COMPONENT(KIV::Recipes::SmoothiesController);
