/*
 * Runs the cake batter as a chain of taps followed by two drags. A tap clears the armed input,
 * runs one step and, after a delay worked out from that step's clips, arms the next action. The
 * public steps only animate and speak, so the parent's video script can call them with its own
 * timing; arming stays in the tap actions and in SieveSpent. SAwake has to build the actions
 * before SStart arms the first egg. The flour tap leads to the sieve drag, its spent budget leads
 * to the spoon stir, and the spent stir switches the parent to its second scene.
 */
#include "recipes/cake/CakeDoughController.h"

#include "audio/Phrazes.h"
#include "core/ETransform.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/cake/CakeParentController.h"

namespace KIV::Recipes {

namespace {

// Enabling comes before Play because an animator may still be switched off when its step starts. A
// null animator is passed over, so the rest of the step goes on.
void EnableAndPlay(engine::Animator* a, const char* state) {
    if (!a) return;
    a->SetEnabled(true);
    a->Play(state, 0, 0.0f);
}

void SetSpeed(engine::Animator* a, float speed) {
    if (a) a->SetSpeed(speed);
}

// Shows or hides a direct child by name; a missing one is logged and the step goes on.
void SetChildActive(engine::Animator* owner, const char* name, bool active) {
    if (!owner) return;
    if (engine::Transform* child = owner->transform()->Find(name)) {
        child->gameObject()->SetActive(active);
        return;
    }
    engine::Log::Error(std::string("No child named ") + name + " under " + owner->name() + ".");
}

}  // namespace

// `then` is a function rather than a number, so clip lengths are read at the tap, after the step
// has run. `arm` reaches the next action through `this` once the delay is over, which lets SAwake
// name actions it has not built yet. The lambda keeps a bare `this`, so the controller must
// outlive its actions.
std::shared_ptr<AInput::TapAction> CakeDoughController::TapOn(engine::Collider2D* collider,
                                                              void (CakeDoughController::*step)(),
                                                              std::function<float()> then,
                                                              std::function<void()> arm) {
    return std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(collider, nullptr), nullptr,
        [this, step, then = std::move(then), arm = std::move(arm)](engine::Collider2D*) {
            // Clearing first keeps a second tap from starting the same step again; the chain arms
            // nothing more until the delay has run out.
            AInput::AInputMain::ClearActions();
            (this->*step)();
            After(then(), arm);
        });
}

// These delays have to agree with the timing inside the steps. After an egg, the next tap is armed
// just as the next phrase starts, so a quick tap cuts that phrase short.
void CakeDoughController::SAwake() {
    _tapOnEgg1 = TapOn(egg1Collider.get(), &CakeDoughController::PourEgg1,
                       [this] { return Len(egg1Animator.get(), "egs1"); }, [this] { Arm(_tapOnEgg2); });
    _tapOnEgg2 = TapOn(egg2Collider.get(), &CakeDoughController::PourEgg2,
                       [this] { return Len(egg2Animator.get(), "egs2"); }, [this] { Arm(_tapOnSugar); });
    _tapOnSugar = TapOn(sugarCollider.get(), &CakeDoughController::AddSugar,
                        [this] { return 2.0f * Len(sugarAnimator.get(), "saxarloska"); }, [this] { Arm(_tapOnMixer); });
    _tapOnMixer = TapOn(
        mixerCollider.get(), &CakeDoughController::MixIt,
        [this] {
            auto* m = mixerAnimator.get();
            return Len(m, "mikser") + Len(m, "mikservzbitie") + Len(m, "stopmikser");
        },
        [this] { Arm(_tapOnFlour); });
    // This delay also covers the ShakeIt phrase, so the sieve can be dragged only once it has been
    // said. With 2 seconds to the bowl, a 3 second flour clip and a 1.5 second phrase, speech
    // starts at 2 + 6 = 8 and the drag is armed at 9.5.
    _tapOnFlour = TapOn(
        flourCollider.get(), &CakeDoughController::TakeFlour,
        [this] {
            return Len(sieveAnimator.get(), "sitokmiske") + 2.0f * Len(flourAnimator.get(), "mukasito") +
                   Phrazes::Length(PName::ShakeIt);
        },
        [this] { Arm(_sieve->action()); });
    BuildSieve();
    BuildStir();
}

void CakeDoughController::SStart() {
    SayThen(PName::OneEgg, [this] { Arm(_tapOnEgg1); });
}

// Hides the egg's shadow child while its clip runs and shows it again at the end, when the next
// phrase starts. The delayed callback keeps `shadow` as a bare pointer, so callers must pass text
// that lives on, such as a literal.
void CakeDoughController::PourEgg(engine::Animator* egg, engine::Animator* bowlLayer, const char* shadow,
                                  const char* eggState, const char* bowlState, PName next) {
    SetChildActive(egg, shadow, false);
    // Has to come before SayAfter below, since stopping speech also drops a phrase that is still
    // waiting.
    StopAndKillSpeech(0.0f);
    EnableAndPlay(egg, eggState);
    EnableAndPlay(bowlLayer, bowlState);
    float length = Len(egg, eggState);
    // The callback asks the Ref again when it fires, in case the egg is gone by then;
    // SetChildActive accepts the null.
    engine::Ref<engine::Animator> eggRef = egg;
    After(length, [eggRef, shadow] { SetChildActive(eggRef.get(), shadow, true); });
    SayAfter(length, next);
}

void CakeDoughController::PourEgg1() {
    PourEgg(egg1Animator.get(), bowlEgg1Animator.get(), "яйцотень", "egs1", "egstort", PName::More);
}

void CakeDoughController::PourEgg2() {
    PourEgg(egg2Animator.get(), bowlEgg2Animator.get(), "яйцотень1", "egs2", "egstort1", PName::AddSugar);
}

void CakeDoughController::AddSugar() {
    StopAndKillSpeech(0.0f);
    EnableAndPlay(sugarAnimator.get(), "saxarloska");
    float a = Len(sugarAnimator.get(), "saxarloska");
    // A fixed time, not a share of the clip, so a new sugar clip means checking this number too.
    After(3.0f, [this] { EnableAndPlay(bowlSugarAnimator.get(), "saxar"); });
    // The second phrase is timed from the first and falls at 2a, the delay that the sugar tap and
    // the video script also use. For a 4 second clip, More comes at 4 and the mixing phrase at 8.
    WaitToSay(a, [this, a] {
        Say(PName::More);
        SayAfter(a, PName::LetsMixItUpCake);
    });
}

// Three mixer clips run back to back, with the callbacks set from the start of the step. With
// lengths 1, 4 and 1, the ingredients shrink from 1 to 5, the stopping clip starts at 5, and the
// mixer goes off and the sieve phrase starts at 6.
void CakeDoughController::MixIt() {
    StopAndKillSpeech(0.0f);
    engine::Animator* mixer = mixerAnimator.get();
    float m1 = Len(mixer, "mikser"), m2 = Len(mixer, "mikservzbitie"), m3 = Len(mixer, "stopmikser");
    EnableAndPlay(mixer, "mikser");
    After(m1, [this, m2] {
        for (auto* layer : {bowlEgg1Animator.get(), bowlEgg2Animator.get(), bowlSugarAnimator.get()}) {
            if (!layer) continue;
            // Switched off before the scale tween starts, so that the layer's clip and the tween
            // do not both drive it.
            layer->SetEnabled(false);
            engine::tweens::Scale(layer->transform(), 0.0f, m2);
        }
        EnableAndPlay(bowlDoughAnimator.get(), "pema");
        if (auto* m = mixerAnimator.get()) m->Play("mikservzbitie", 0, 0.0f);
    });
    After(m1 + m2, [this] {
        if (auto* m = mixerAnimator.get()) m->Play("stopmikser", 0, 0.0f);
    });
    After(m1 + m2 + m3, [this] {
        if (auto* m = mixerAnimator.get()) m->SetEnabled(false);
    });
    SayAfter(m1 + m2 + m3, PName::LetsPutTheFlourThroughASieve);
}

void CakeDoughController::TakeFlour() {
    StopAndKillSpeech(0.0f);
    EnableAndPlay(sieveAnimator.get(), "sitokmiske");
    // SieveTakeBack passes the matching -10 when the sieve goes back; change the two values
    // together.
    After(1.0f, [this] {
        if (auto* s = sieveAnimator.get()) Extensions::ETransform::ChangeOrder(s->transform(), 10);
    });
    float toBowl = Len(sieveAnimator.get(), "sitokmiske");
    After(toBowl, [this] {
        if (auto* f = flourAnimator.get()) f->SetEnabled(true);
        if (auto* b = flourBankAnimator.get()) b->SetEnabled(true);
        if (auto* s = sieveAnimator.get()) s->Play("mukavsite", 0, 0.0f);
        if (auto* f = flourAnimator.get()) f->Play("mukasito", 0, 0.0f);
        if (auto* b = flourBankAnimator.get()) b->Play("mukabanka", 0, 0.0f);
    });
    SayAfter(toBowl + 2.0f * Len(flourAnimator.get(), "mukasito"), PName::ShakeIt);
}

// Looked up on each call, and null without a sieve, so callers test the result. FakeSieve uses the
// particleSystem field instead.
engine::ParticleSystem* CakeDoughController::SieveParticles() const {
    auto* s = sieveAnimator.get();
    return s ? s->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
}

engine::SpriteRenderer* CakeDoughController::SpoonSprite() const {
    auto* s = bowlSpoonAnimator.get();
    return s ? s->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Ends a fade still running on the sprite, so that a fade-out and a fade-in cannot pull its alpha
// in two directions.
void CakeDoughController::FadeSpoon(float alpha) {
    if (auto* sprite = SpoonSprite()) {
        engine::Tweens::Kill(sprite);
        engine::tweens::Fade(sprite, alpha, 0.5f);
    }
}

void CakeDoughController::BuildSieve() {
    StirDrag::Settings st;
    st.collider = sieveDragCollider.get();
    st.budget = _sieveDragDeltaLeft;
    st.stirAnimator = sieveAnimator.get();
    st.stirState = "sitosip";
    st.bowlAnimator = bowlFlourAnimator.get();
    st.bowlState = "muka1";
    st.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    st.onTaken = [this] {
        // The sieve's own playback is stopped for the drag; SieveSpent sets the speed back to 1.
        SetSpeed(sieveAnimator.get(), 0.0f);
        if (auto* p = SieveParticles()) p->Play();
        if (auto* heap = sieveFlourTransform.get()) heap->gameObject()->SetActive(true);
        if (auto* f = bowlFlourAnimator.get()) f->SetEnabled(true);
    };
    st.onDropped = [this] {
        SetSpeed(bowlDoughAnimator.get(), 0.0f);
        if (auto* p = SieveParticles()) p->Stop();
    };
    st.onSpent = [this] { SieveSpent(); };
    _sieve = std::make_unique<StirDrag>(st);
    // The heap follows the budget left on every held frame.
    _sieve->action()->OnDragged = [this](engine::Collider2D*) {
        // Advance comes first, so the budget read back and the heap drawn from it include this
        // frame's movement.
        _sieve->Advance(GetMouseDeltaWorld());
        _sieveDragDeltaLeft = _sieve->budgetLeft();
        SieveVisuals();
    };
}

// Scales and lowers the heap in proportion to the budget left. With 1.5 left, c is 0.5, the scale
// is about (0.538, 0.119, 0.5) and the height is 0.11 * 0.5 + 0.1 = 0.155; at zero the heap has no
// size and sits at 0.1.
void CakeDoughController::SieveVisuals() {
    auto* heap = sieveFlourTransform.get();
    if (!heap) return;
    // The divisor equals the default budget in the header. A different starting budget needs a
    // different divisor, or c does not start at 1.
    float c = _sieveDragDeltaLeft / 3.0f;
    heap->SetLocalScale({kHeapScale.x * c, kHeapScale.y * c, c});
    heap->SetLocalPosition({0.02f, kHeapRiseY * c + kHeapBaseY, 0.0f});
}

void CakeDoughController::SieveSpent() {
    if (auto* f = bowlFlourAnimator.get()) f->SetEnabled(false);
    // Must precede SieveTakeBack: at the drag's speed of 0 the return clip would stay on its first
    // frame.
    SetSpeed(sieveAnimator.get(), 1.0f);
    if (auto* p = SieveParticles()) p->Stop();
    FadeSpoon(0.0f);
    SieveTakeBack();
    // SieveTakeBack speaks when the return clip ends, so clip plus phrase is when the speech is
    // over and the stir may begin.
    ArmAfter(Len(sieveAnimator.get(), "sitonamesto") + Phrazes::Length(PName::LetsMixItUpCake), _stirDough->action());
}

void CakeDoughController::SieveTakeBack() {
    StopAndKillSpeech(0.0f);
    // Leaves time for the half-second fade-out started in SieveSpent to finish before the spoon is
    // shown again.
    After(0.7f, [this] {
        if (auto* s = sieveAnimator.get()) Extensions::ETransform::ChangeOrder(s->transform(), -10);
        if (auto* spoon = bowlSpoonAnimator.get()) spoon->gameObject()->SetActive(true);
        // Alpha is forced to 0 so the spoon also fades in from nothing in the replay, where
        // SieveSpent has not run.
        if (auto* sprite = SpoonSprite()) {
            auto c = sprite->color();
            c.a = 0.0f;
            sprite->SetColor(c);
        }
        FadeSpoon(1.0f);
    });
    if (auto* s = sieveAnimator.get()) s->Play("sitonamesto", 0, 0.0f);
    SayAfter(Len(sieveAnimator.get(), "sitonamesto"), PName::LetsMixItUpCake);
}

void CakeDoughController::BuildStir() {
    StirDrag::Settings st;
    st.collider = bowlDragCollider.get();
    st.budget = _dragStirDoughDistanceLeft;
    st.stirAnimator = bowlSpoonAnimator.get();
    st.stirState = "mloshka";
    st.bowlAnimator = bowlDoughAnimator.get();
    st.bowlState = "miskamixing";
    st.mouseDeltaWorld = [this] { return GetMouseDeltaWorld(); };
    // The dough plays at normal speed while the spoon is held, and onDropped freezes it. The
    // spoon's animator is enabled but kept at speed 0, so its clip does not run on by itself.
    st.onTaken = [this] {
        if (auto* dough = bowlDoughAnimator.get()) {
            dough->SetSpeed(1.0f);
            dough->Play("razmes", 0, 0.0f);
        }
        if (auto* spoon = bowlSpoonAnimator.get()) {
            spoon->SetEnabled(true);
            spoon->SetSpeed(0.0f);
        }
    };
    st.onDropped = [this] { SetSpeed(bowlDoughAnimator.get(), 0.0f); };
    st.onSpent = [this] {
        // Written back once, when the stir is spent; the sieve's budget is copied back on every
        // held frame.
        _dragStirDoughDistanceLeft = _stirDough->budgetLeft();
        FadeSpoon(0.0f);
        if (auto* p = Parent()) p->SwitchScene2();
    };
    _stirDough = std::make_unique<StirDrag>(st);
}

// Stands in for the drag without touching its budget: the heap shrinks by a tween, not through
// SieveVisuals. The 3 seconds here match the length the video script gives this step.
void CakeDoughController::FakeSieve() {
    if (auto* s = sieveAnimator.get()) s->Play("Sieve", 0, 0.0f);
    if (auto* heap = sieveFlourTransform.get()) engine::tweens::Scale(heap, 0.0f, 3.0f);
    if (auto* p = particleSystem.get()) {
        p->Play();
        engine::Ref<engine::ParticleSystem> ref = p;
        After(3.0f, [ref] {
            if (auto* q = ref.get()) q->Stop();
        });
    }
}

void CakeDoughController::FakeMix() {
    if (auto* spoon = bowlSpoonAnimator.get()) {
        spoon->SetEnabled(true);
        spoon->SetSpeed(1.0f);
        spoon->Play("mloshka", 0, 0.0f);
    }
    if (auto* dough = bowlDoughAnimator.get()) dough->Play("miskamixing", 0, 0.0f);
}

// The names are the keys the visitor sees, so renaming one breaks its link to stored scene data.
// SAwake hands both budgets to the drags, so values from the visitor must be in place before it
// runs.
void CakeDoughController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("egg1Collider", egg1Collider);
    v.Field("egg2Collider", egg2Collider);
    v.Field("sugarCollider", sugarCollider);
    v.Field("mixerCollider", mixerCollider);
    v.Field("flourCollider", flourCollider);
    v.Field("sieveDragCollider", sieveDragCollider);
    v.Field("bowlDragCollider", bowlDragCollider);
    v.Field("egg1Animator", egg1Animator);
    v.Field("egg2Animator", egg2Animator);
    v.Field("sugarAnimator", sugarAnimator);
    v.Field("mixerAnimator", mixerAnimator);
    v.Field("sieveAnimator", sieveAnimator);
    v.Field("flourAnimator", flourAnimator);
    v.Field("flourBankAnimator", flourBankAnimator);
    v.Field("bowlEgg1Animator", bowlEgg1Animator);
    v.Field("bowlEgg2Animator", bowlEgg2Animator);
    v.Field("bowlSugarAnimator", bowlSugarAnimator);
    v.Field("bowlFlourAnimator", bowlFlourAnimator);
    v.Field("bowlDoughAnimator", bowlDoughAnimator);
    v.Field("bowlSpoonAnimator", bowlSpoonAnimator);
    v.Field("sieveFlourTransform", sieveFlourTransform);
    v.Field("particleSystem", particleSystem);
    v.Field("_sieveDragDeltaLeft", _sieveDragDeltaLeft);
    v.Field("_dragStirDoughDistanceLeft", _dragStirDoughDistanceLeft);
}

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::CakeDoughController);
