/*
 * Leads the eclairs from the first glass of water to the cream filling as a chain of steps. SAwake
 * builds the taps and the two stirs, whose handlers call a step method for animation and speech,
 * then wait out its clips and arm the next input. Most step methods leave arming to the handler,
 * so the replay can call them directly; TakeEgg and TakeBakingTray arm their own successor. The
 * kitchen timer sits in the middle of the chain: its countdown end calls TakeBakingTray, which
 * opens the cream filling.
 */
#include "recipes/eclairs/EclairsDoughController.h"

#include <algorithm>

#include "engine/object/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/eclairs/EclairsParentController.h"

namespace KIV::Recipes {

namespace {

// Times within the piping and the cream filling at which each eclair shows.
constexpr float kPipedAt[] = {3.5f, 5.0f, 6.5f};
constexpr float kCreamAt[] = {4.0f, 9.5f, 16.0f};
// The last cream starts at 16.0 s and is fully visible at 17.0 s.
constexpr float kCreamFade = 1.0f;
constexpr float kEggContentAfter = 3.0f;
constexpr float kEggFollowUp = 1.2f;
// Shared by the knob's turn and the flame's delay, so the flame changes just as the knob comes to
// rest.
constexpr float kGasTurn = 1.0f;
// The handler's camera move and next arming after a gas tap.
constexpr float kGasArmAfter = 0.5f;
constexpr float kBoilingPause = 2.0f;
constexpr float kFakeMixWater = 3.0f;
constexpr float kTrayOutPause = 1.0f;
constexpr float kLiveResetFocus = 1.0f;
constexpr float kSyringeFocusAfter = 1.5f;

// Gives null for an index outside the list as well as for an empty reference, so callers need a
// single check.
template <class T>
T* Get(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

// The timer gets its host from this object while the object is still being constructed; its Awake
// and Start are called later, from SAwake and SStart.
EclairsDoughController::EclairsDoughController()
    : timer(KitchenTimerHost::Of(*this), KitchenTimerPreset::EclairOven()) {}

void EclairsDoughController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("_camera", _camera);
    v.Field("_defaultFocus", _defaultFocus);
    v.Field("_waterFocus", _waterFocus);
    v.Field("_butterFocus", _butterFocus);
    v.Field("_flourFocus", _flourFocus);
    v.Field("_mixFocus", _mixFocus);
    v.Field("_eggsFocus", _eggsFocus);
    v.Field("_syringeFocus", _syringeFocus);
    v.Field("_bakingTrayFocus", _bakingTrayFocus);
    v.Field("jugCollider", jugCollider);
    v.Field("glassCollider", glassCollider);
    v.Field("butterCollider", butterCollider);
    v.Field("saltCollider", saltCollider);
    v.Field("switcherCollider", switcherCollider);
    v.Field("flourCollider", flourCollider);
    v.Field("bowlDragCollider", bowlDragCollider);
    v.Field("syringeCollider", syringeCollider);
    v.Field("bakingTrayCollider", bakingTrayCollider);
    // The timer's scene fields are visited as part of this controller's own, between the tray's
    // collider and the gas.
    timer.VisitSceneFields(v);
    v.Field("gasCollider", gasCollider);
    v.Field("gasParticleSystem", gasParticleSystem);
    v.Field("eggColliders", eggColliders);
    v.Field("eggAnimators", eggAnimators);
    v.Field("proteinParent", proteinParent);
    v.Field("eclairsAnimated", eclairsAnimated);
    v.Field("eclairsReady", eclairsReady);
    v.Field("jugAnimator", jugAnimator);
    v.Field("glassAnimator", glassAnimator);
    v.Field("bowlAnimator", bowlAnimator);
    v.Field("saltAnimator", saltAnimator);
    v.Field("butterAnimator", butterAnimator);
    v.Field("flourAnimator", flourAnimator);
    v.Field("bowlSpoonAnimator", bowlSpoonAnimator);
    v.Field("bowlEggsAnimator", bowlEggsAnimator);
    v.Field("syringeAnimator", syringeAnimator);
    v.Field("bakingTrayAnimator", bakingTrayAnimator);
    v.Field("ovenAnimator", ovenAnimator);
    v.Field("eggsLeft", eggsLeft);
    v.Field("gasTurnRotation", gasTurnRotation);
    v.Field("_mixBoilingDeltaLeft", _mixBoilingDeltaLeft);
    v.Field("_mixWaterDeltaLeft", _mixWaterDeltaLeft);
}

// The collider is read once, when the action is built, so its reference must be set before SAwake.
// Input is cleared before the handler runs: in the other order, an action armed by the handler
// would be wiped at once.
std::shared_ptr<AInput::TapAction> EclairsDoughController::Tap(const engine::Ref<engine::Collider2D>& collider,
                                                               std::function<void()> handler) {
    auto info = std::make_shared<AInput::CollidersInfo>(collider.get(), nullptr);
    return std::make_shared<AInput::TapAction>(info, nullptr, [handler = std::move(handler)](engine::Collider2D*) {
        AInput::AInputMain::ClearActions();
        handler();
    });
}

// Starting at time 0 replays a state from its beginning even if it is already running. Pass enable
// for a state machine that may still be switched off; without it the enabled flag stays as it is.
void EclairsDoughController::PlayFromStart(const engine::Ref<engine::Animator>& animator, const std::string& state,
                                           bool enable) {
    auto* a = animator.get();
    if (!a) return;
    if (enable) a->SetEnabled(true);
    a->Play(state, 0, 0.0f);
}

void EclairsDoughController::FocusTo(const engine::Ref<Core::FocusPoint>& point) {
    if (auto* camera = _camera.get()) camera->FocusTo(point.get());
}

// The handlers name actions that are built further down. This works because they capture this and
// read the member when the tap comes, by which time the whole function has run.
void EclairsDoughController::SAwake() {
    // The pattern of most steps: the method called first animates and speaks, and the rest of the
    // handler belongs to live play. The wait here must match the clip that the method starts.
    _tapOnJug = Tap(jugCollider, [this] {
        PourWaterJug();
        ArmAfter(ClipLen(jugAnimator, pourJugAnim), _tapOnGlass);
    });
    _tapOnGlass = Tap(glassCollider, [this] {
        PourWaterGlass();
        After(ClipLen(glassAnimator, glassPourToBowlAnim), [this] {
            FocusToButter();
            Arm(_tapOnButter);
        });
    });
    _tapOnButter = Tap(butterCollider, [this] {
        TakeButter();
        // The same three clips that TakeButter plays in a row, so the salt can be tapped once the
        // butter is back and its phrase begins.
        ArmAfter(ClipLen(butterAnimator, butterTakeAnim) + ClipLen(butterAnimator, butterDropAnim) +
                     ClipLen(butterAnimator, butterBackAnim),
                 _tapOnSalt);
    });
    _tapOnSalt = Tap(saltCollider, [this] {
        DropSalt();
        After(ClipLen(saltAnimator, saltDropAnim), [this] {
            FocusToMixing();
            Arm(_tapOnSwitcherOn);
        });
    });
    _tapOnSwitcherOn = Tap(switcherCollider, [this] {
        // The knob turns for 1.0 s but the flour is armed at 0.5 s, so a quick child can take the
        // flour before the flame appears.
        TurnOnGas();
        // Armed while the boiling phrases still run: taking the flour cuts them.
        After(kGasArmAfter, [this] {
            FocusToFlour();
            Arm(_tapOnFlour);
        });
    });
    _tapOnFlour = Tap(flourCollider, [this] {
        TakeFlour();
        After(ClipLen(flourAnimator, flourPourAnim), [this] {
            FocusToMixing();
            Arm(_mixBoiling->action());
        });
    });
    // Shares its collider with _tapOnSwitcherOn; which of the two is armed decides whether a tap
    // turns the gas on or off.
    _tapOnSwitcherOff = Tap(switcherCollider, [this] {
        TurnOffGas();
        After(kGasArmAfter, [this] {
            FocusToEggs();
            Arm(_takeEggs);
        });
    });
    std::vector<engine::Collider2D*> eggs;
    for (auto& e : eggColliders) eggs.push_back(e.get());
    // Built without Tap because TakeEgg needs to know which egg was hit, and it clears the input
    // itself.
    _takeEggs = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(eggs, std::vector<engine::Collider2D*>{}), nullptr,
        [this](engine::Collider2D* egg) { TakeEgg(egg); });
    _takeOnSyringeFill = Tap(syringeCollider, [this] {
        FillBakingTrayWithDough();
        ArmAfter(ClipLen(syringeAnimator, syringeFillBakingTrayAnim), _takeOnBakingTray);
    });
    _takeOnBakingTray = Tap(bakingTrayCollider, [this] {
        PutItInsideOven();
        // Live, the camera resets 1.0 s after the tap; in replay PutItInsideOven resets it at
        // once.
        After(kLiveResetFocus, [this] { ResetFocus(); });
        // Falls due together with ActivateTimer in PutItInsideOven, which waits for the same two
        // clips.
        ArmAfter(ClipLen(ovenAnimator, ovenOpenAnim) + ClipLen(bakingTrayAnimator, bakingTrayToOvenAnim),
                 timer.tapToSetTime());
    });
    // The syringe's collider again, now for the cream; TakeBakingTray arms this one after baking.
    _takeOnSyringeDecorate = Tap(syringeCollider, [this] {
        FillEclairsWithCream();
        After(ClipLen(syringeAnimator, syringeFillEclairsAnim), [] {
            if (auto* parent = Parent()) parent->SwitchScene2();
        });
    });

    // The settings take the stir budget and the raw pointers as they stand now, so the scene data
    // must be loaded before SAwake.
    StirDrag::Settings boiling;
    boiling.collider = bowlDragCollider.get();
    boiling.budget = _mixBoilingDeltaLeft;
    boiling.stirAnimator = bowlSpoonAnimator.get();
    boiling.stirState = bowlSpoonMixAnim;
    boiling.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    boiling.onTaken = [this] {
        if (auto* spoon = bowlSpoonAnimator.get()) {
            // Speed goes to 0 before the state machine is switched on, so the spoon does not start
            // circling by itself when it is picked up.
            spoon->SetSpeed(0.0f);
            spoon->SetEnabled(true);
        }
    };
    boiling.onSpent = [this] {
        Say(PName::GreatTurnOffTheOven);
        Arm(_tapOnSwitcherOff);
    };
    _mixBoiling = std::make_unique<StirDrag>(boiling);

    // Starts as a copy, so the collider, the spoon's animation and the mouse source carry over,
    // and so will any setting added to boiling above. The budget and both callbacks are replaced
    // and the bowl's animation is added.
    StirDrag::Settings dough = boiling;
    dough.budget = _mixWaterDeltaLeft;
    dough.bowlAnimator = bowlEggsAnimator.get();
    dough.bowlState = bowlEggsMixAnim;
    dough.onTaken = [this] {
        // The spoon and the batter are both held still at first; a missing one is skipped without
        // stopping the other.
        for (auto* a : {bowlSpoonAnimator.get(), bowlEggsAnimator.get()})
            if (a) {
                a->SetSpeed(0.0f);
                a->SetEnabled(true);
            }
    };
    dough.onSpent = [this] {
        Say(PName::FillTheBakingCupsWithDoughCake);
        FocusToSyringe();
        Arm(_takeOnSyringeFill);
    };
    _mixWater = std::make_unique<StirDrag>(dough);

    // Connected before the timer wakes, so the countdown's end has somewhere to go from the start.
    timer.onCountDownEnd = [this] { TakeBakingTray(); };
    timer.Awake();
}

void EclairsDoughController::SStart() {
    timer.Start();
    SayThen(PName::PourAGlassOfWaterInThePot, [this] {
        // Checked when the phrase ends. In replay the script calls the steps, so no tap is armed
        // and the camera is left alone.
        if (Replaying()) return;
        Arm(_tapOnJug);
        FocusToWater();
    });
}

// The jug and the glass are separate animators started in the same call, which keeps the stream
// and the rising water together; the live handler times the next tap by the jug's clip alone.
void EclairsDoughController::PourWaterJug() {
    StopAndKillSpeech(0.0f);
    PlayFromStart(jugAnimator, pourJugAnim);
    PlayFromStart(glassAnimator, glassBeingPouredAnim);
}

void EclairsDoughController::PourWaterGlass() {
    StopAndKillSpeech(0.0f);
    PlayFromStart(glassAnimator, glassPourToBowlAnim);
    PlayFromStart(bowlAnimator, bowlBeingPouredAnim);
    // Comes due when the live handler moves the camera to the butter, as both wait for the glass's
    // clip.
    SayAfter(ClipLen(glassAnimator, glassPourToBowlAnim), PName::PutSomeButter);
}

void EclairsDoughController::TakeButter() {
    StopAndKillSpeech(0.0f);
    PlayFromStart(butterAnimator, butterTakeAnim);
    float take = ClipLen(butterAnimator, butterTakeAnim);
    float drop = ClipLen(butterAnimator, butterDropAnim);
    // Both delays count from the tap, not from each other. With clips of 1.0, 0.5 and 1.0 s, the
    // drop starts at 1.0, the way back at 1.5 and the phrase at 2.5 s.
    After(take, [this] { PlayFromStart(butterAnimator, butterDropAnim); });
    After(take + drop, [this] { PlayFromStart(butterAnimator, butterBackAnim); });
    SayAfter(take + drop + ClipLen(butterAnimator, butterBackAnim), PName::PinchOfSalt);
}

void EclairsDoughController::DropSalt() {
    // Switches the salt's state machine on as well, in case it is still off when its step comes.
    PlayFromStart(saltAnimator, saltDropAnim, true);
    SayAfter(ClipLen(saltAnimator, saltDropAnim), PName::TurnOnTheOven);
}

void EclairsDoughController::TurnOnGas() {
    StopAndKillSpeech(0.0f);
    // The angle is added to the knob's current rotation, so TurnOffGas brings it back by adding
    // the negative: +90 and then -90 end where they began.
    if (auto* knob = gasCollider.get())
        engine::tweens::Rotate(knob->transform(), {0, 0, gasTurnRotation}, kGasTurn, engine::RotateMode::LocalAxisAdd);
    After(kGasTurn, [this] {
        if (auto* flame = gasParticleSystem.get()) flame->Play();
    });
    // Both boiling phrases wait on the speech delay, so taking the flour drops them.
    WaitToSay(kGasTurn, [this] { SayAfter(Say(PName::LetsWaitUntilItBoils) + kBoilingPause, PName::DoneLetsAddSomeFlour); });
}

void EclairsDoughController::TakeFlour() {
    // Also drops the boiling phrases that TurnOnGas left waiting, so they cannot talk over the
    // mixing phrase.
    StopAndKillSpeech(0.0f);
    PlayFromStart(flourAnimator, flourPourAnim);
    SayAfter(ClipLen(flourAnimator, flourPourAnim), PName::LetsMixItUpEclairs);
}

void EclairsDoughController::TurnOffGas() {
    StopAndKillSpeech(0.0f);
    // Waits for the knob's full turn, as when lighting; the phrase about the eggs is due at the
    // same moment.
    After(kGasTurn, [this] {
        if (auto* flame = gasParticleSystem.get()) flame->Stop();
    });
    if (auto* knob = gasCollider.get())
        engine::tweens::Rotate(knob->transform(), {0, 0, -gasTurnRotation}, kGasTurn, engine::RotateMode::LocalAxisAdd);
    SayAfter(kGasTurn, PName::DoneItsTimeToAddEggs);
}

// An index outside the list becomes null, which TakeEgg turns away without cracking anything.
void EclairsDoughController::TakeEggAt(int index) { TakeEgg(Get(eggColliders, index)); }

// Serves the child's tap and, through TakeEggAt, a call by index. The egg's place in eggColliders
// also selects its animator, its drop state and its child under proteinParent, so these four must
// keep the same order.
void EclairsDoughController::TakeEgg(engine::Collider2D* egg) {
    AInput::AInputMain::ClearActions();
    auto it = std::find_if(eggColliders.begin(), eggColliders.end(), [egg](auto& r) { return r.get() == egg; });
    // Not one of the eggs (or gone): nothing to crack.
    if (!egg || it == eggColliders.end()) return;
    int index = static_cast<int>(it - eggColliders.begin());
    // _takeEggs is armed again with the same list of colliders; switching this one off keeps a
    // cracked egg from being tapped twice.
    egg->SetEnabled(false);
    // Lowered at the tap, so the follow-up sees the new count. Starting from 3, the taps leave 2
    // (more), 1 (one more) and 0 (on to mixing).
    --eggsLeft;
    if (auto* cracked = Get(eggAnimators, index); cracked && index < static_cast<int>(eggDropAnims.size()))
        cracked->Play(eggDropAnims[index], 0, 0.0f);
    // The content shows after 3.0 s but the next egg can be tapped after 1.2 s, so several of
    // these may be pending; the captured index keeps them apart.
    After(kEggContentAfter, [this, index] {
        auto* parent = proteinParent.get();
        auto* content = parent && index < parent->childCount() ? parent->GetChild(index) : nullptr;
        if (auto* sprite = content ? content->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
            sprite->SetEnabled(true);
    });
    After(kEggFollowUp, [this] {
        if (eggsLeft > 0) {
            Say(eggsLeft == 1 ? PName::OneMoreEclairs : PName::MoreEclairs);
            Arm(_takeEggs);
            return;
        }
        Say(PName::LetsMixItUpEclairs);
        // The pot takes on the dough's colour before the second stir is armed, so the child stirs
        // dough and not water.
        if (auto* pot = bowlAnimator.get())
            if (auto* sprite = pot->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetColor(doughColor);
        FocusToMixing();
        Arm(_mixWater->action());
    });
}

void EclairsDoughController::FillBakingTrayWithDough() {
    // At 1.5 s the camera is on its way to the tray, ahead of the first eclair at 3.5 s.
    After(kSyringeFocusAfter, [this] { FocusToBakingTray(); });
    StopAndKillSpeech(0.0f);
    PlayFromStart(syringeAnimator, syringeFillBakingTrayAnim, true);
    // The bound must not exceed the length of kPipedAt; a shorter eclairsAnimated list is
    // harmless, as Get returns null for the rest.
    for (int i = 0; i < 3; ++i)
        After(kPipedAt[i], [this, i] {
            if (auto* eclair = Get(eclairsAnimated, i)) eclair->SetActive(true);
        });
    SayAfter(ClipLen(syringeAnimator, syringeFillBakingTrayAnim), PName::PutTheBakingPanInTheOvenEclairs);
}

void EclairsDoughController::PutItInsideOven() {
    if (Replaying()) ResetFocus();
    StopAndKillSpeech(0.0f);
    PlayFromStart(ovenAnimator, ovenOpenAnim, true);
    float open = ClipLen(ovenAnimator, ovenOpenAnim);
    // The tray waits for the door. With a 1.0 s door clip and a 2.0 s tray clip, the tray moves at
    // 1.0 s, and the door closes and the timer comes up at 3.0 s.
    After(open, [this] { PlayFromStart(bakingTrayAnimator, bakingTrayToOvenAnim, true); });
    After(open + ClipLen(bakingTrayAnimator, bakingTrayToOvenAnim), [this] {
        PlayFromStart(ovenAnimator, ovenCloseAnim);
        ActivateTimer(true);
        Say(PName::SetTheTimerOn5Minutes);
    });
}

void EclairsDoughController::TakeBakingTray() {
    StopAndKillSpeech(0.0f);
    PlayFromStart(ovenAnimator, ovenOpenAnim);
    // Raw eclairs are swapped for baked ones as the door starts to open, before the tray comes out
    // at the end of that clip.
    for (auto& e : eclairsAnimated)
        if (auto* go = e.get()) go->SetActive(false);
    for (auto& e : eclairsReady)
        if (auto* go = e.get()) go->SetActive(true);
    float open = ClipLen(ovenAnimator, ovenOpenAnim);
    After(open, [this] { PlayFromStart(bakingTrayAnimator, bakingTrayFromOvenAnim, true); });
    // Counted from the moment the tray starts to move, so the door closes and the cream step is
    // armed 1.0 s later, whatever the length of the tray's clip.
    After(open + kTrayOutPause, [this] {
        Say(PName::FillThePastryBagWithWhippedCream);
        PlayFromStart(ovenAnimator, ovenCloseAnim);
        FocusToBakingTray();
        Arm(_takeOnSyringeDecorate);
    });
}

void EclairsDoughController::FillEclairsWithCream() {
    StopAndKillSpeech(0.0f);
    PlayFromStart(syringeAnimator, syringeFillEclairsAnim);
    // The cream child is looked up when its time comes, and an eclair without it is passed over.
    // The live handler switches scenes when the syringe's clip ends, so a clip under 17 s would
    // cut off the last fade.
    for (int i = 0; i < 3; ++i)
        After(kCreamAt[i], [this, i] {
            auto* eclair = Get(eclairsReady, i);
            auto* cream = eclair ? eclair->transform()->Find("pena") : nullptr;
            if (auto* sprite = cream ? cream->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
                engine::tweens::Fade(sprite, 1.0f, kCreamFade);
        });
}

// The replay's version of the boiling stir: 3.0 s of circling replace the drag budget, and the
// phrase is the one that stir's onSpent says, but no input is armed.
void EclairsDoughController::FakeMixWater() {
    StopAndKillSpeech(0.0f);
    // At the spoon's current speed: the scene data keeps it at 1.
    PlayFromStart(bowlSpoonAnimator, bowlSpoonMixAnim, true);
    After(kFakeMixWater, [this] {
        if (auto* spoon = bowlSpoonAnimator.get()) spoon->SetSpeed(0.0f);
        Say(PName::GreatTurnOffTheOven);
    });
}

void EclairsDoughController::FakeMixDough() {
    StopAndKillSpeech(0.0f);
    // FakeMixWater leaves the spoon at speed 0, so without this reset it would stand still while
    // the batter moves.
    if (auto* spoon = bowlSpoonAnimator.get()) spoon->SetSpeed(1.0f);
    PlayFromStart(bowlSpoonAnimator, bowlSpoonMixAnim, true);
    PlayFromStart(bowlEggsAnimator, bowlEggsMixAnim, true);
    // The batter's clip sets the length and the spoon is stopped with it. Say returns the time to
    // wait for its phrase, which lets the second one follow without overlap.
    After(ClipLen(bowlEggsAnimator, bowlEggsMixAnim), [this] {
        if (auto* spoon = bowlSpoonAnimator.get()) spoon->SetSpeed(0.0f);
        float said = Say(PName::FillThePastryBagWithDough);
        SayAfter(said, PName::PutTheDoughInTheBakingPan);
    });
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::EclairsDoughController);
