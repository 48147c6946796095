/*
 * Drives the jar filling and then the lid closing by two tap actions, one over the jar colliders
 * and one over the lids. A tapped collider is turned into its index, and that index picks the
 * spoon setting, the collider to switch off and the animator to play. Two countdowns decide when a
 * stage is over: the last jar arms the lids, the last lid starts the closing phrases.
 * _cantFillBottle turns away jar taps while the shared spoon is busy. The replay calls FillBottle
 * and CloseCap directly, without the taps.
 */
#include "recipes/jam/JamCloseBanks.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/object/ComponentRegistry.h"
#include "audio/PName.h"
#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/PrototypeHelpers.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/jam/JamParentController.h"

namespace KIV::Recipes {

namespace {

// In each row waterOrder is two above spoonOrder, so the drops sort over the spoon that carries
// them.
struct SpoonSetting {
    const char* state;
    int spoonOrder;
    int waterOrder;
};
// Per jar: the spoon's state and sorting orders, fitted to the jars' own orders.
constexpr std::array<SpoonSetting, 4> kSpoon{{{"spoonJam", 48, 50},
                                              {"spoonJam1", 52, 54},
                                              {"spoonJam2", 50, 52},
                                              {"spoonJam3", 54, 56}}};

// Gives -1 for a null item, even when the list holds empty references, and for an item not in the
// list; callers must check the range.
template <class T>
int IndexOf(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (item && list[i].get() == item) return static_cast<int>(i);
    return -1;
}

std::vector<engine::Collider2D*> Raw(const std::vector<engine::Ref<engine::Collider2D>>& list) {
    std::vector<engine::Collider2D*> out;
    for (auto& c : list) out.push_back(c.get());
    return out;
}

// The null check lets SetChildOrder pass on a child it did not find.
void SetOrder(engine::Transform* t, int order) {
    if (!t) return;
    if (auto* r = t->gameObject()->GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(order);
}

// A missing drop is told, and the fill goes on without it.
void SetChildOrder(engine::Transform* spoon, const char* child, int order) {
    engine::Transform* t = spoon->Find(child);
    if (!t) engine::Log::Error(std::string("JamCloseBanks: the spoon has no child \"") + child + "\".");
    SetOrder(t, order);
}

}  // namespace

void JamCloseBanks::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("bottleAnimators", bottleAnimators);
    v.Field("bottleColliders", bottleColliders);
    v.Field("capAnimators", capAnimators);
    v.Field("capColliders", capColliders);
    v.Field("spoonAnimator", spoonAnimator);
}

void JamCloseBanks::SAwake() {
    // The countdowns follow the lengths of the scene lists, not the size of kSpoon.
    _bottlesLeft = static_cast<int>(bottleColliders.size());
    _capsLeft = static_cast<int>(capColliders.size());
    _tapBottles = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(Raw(bottleColliders), std::vector<engine::Collider2D*>{}), nullptr,
        [this](engine::Collider2D* c) { OnBottleTap(c); });
    _tapCaps = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(Raw(capColliders), std::vector<engine::Collider2D*>{}), nullptr,
        [this](engine::Collider2D* c) { OnCapTap(c); });
}

void JamCloseBanks::SStart() {
    SayThen(PName::WeNeedToFillJarsWithJam, [this] { Arm(_tapBottles); });
}

void JamCloseBanks::OnBottleTap(engine::Collider2D* jar) {
    // A tap during a fill is dropped, not queued.
    if (_cantFillBottle) return;
    FillBottle(IndexOf(bottleColliders, jar));
    // FillBottle has already lowered the count, so the last jar arms the lids at once, before its
    // own fill time has run out.
    if (_bottlesLeft <= 0) Arm(_tapCaps);
}

void JamCloseBanks::OnCapTap(engine::Collider2D* lid) { CloseCap(IndexOf(capColliders, lid)); }

void JamCloseBanks::FillBottle(int index) {
    _cantFillBottle = true;
    --_bottlesLeft;
    if (!Replaying()) {
        // A plain timer: the lids may be closed before it, and it then cuts their first phrase.
        PName next = _bottlesLeft <= 0 ? PName::DoneWithJarsAlmoustReady : PName::FillOneMoreJar;
        After(kFillTime, [this, next] { Say(next); });
    }
    // An index past the four settings leaves the spoon as it is, but the jar below can still be
    // filled.
    if (index >= 0 && index < static_cast<int>(kSpoon.size())) {
        const SpoonSetting& s = kSpoon[static_cast<std::size_t>(index)];
        if (auto* spoon = spoonAnimator.get()) {
            spoon->Play(s.state, 0, 0.0f);
            auto* t = spoon->transform();
            SetChildOrder(t, "water (1)", s.waterOrder);
            SetChildOrder(t, "water (2)", s.waterOrder);
            SetOrder(t, s.spoonOrder);
        }
    }
    if (index < 0 || index >= static_cast<int>(bottleColliders.size())) {
        // The lock is already set, so it must be released here too, or later jar taps would stay
        // blocked.
        After(kFillTime, [this] { _cantFillBottle = false; });
        return;
    }
    // A filled jar stops taking taps, so it is not counted twice.
    if (auto* c = bottleColliders[static_cast<std::size_t>(index)].get()) c->SetEnabled(false);
    engine::Ref<engine::Animator> jar =
        index < static_cast<int>(bottleAnimators.size()) ? bottleAnimators[static_cast<std::size_t>(index)] : nullptr;
    // The jar's clip starts 0.83 s into the fill, 1.84 s before the lock opens. The reference is
    // checked again then, as the animator may be gone.
    After(kJamDelay, [jar] {
        if (jar) jar->Play("jamSize", 0, 0.0f);
    });
    After(kFillTime, [this] { _cantFillBottle = false; });
}

void JamCloseBanks::CloseCap(int index) {
    --_capsLeft;
    if (index >= 0 && index < static_cast<int>(capColliders.size()))
        if (auto* c = capColliders[static_cast<std::size_t>(index)].get()) c->SetEnabled(false);
    if (index >= 0 && index < static_cast<int>(capAnimators.size()))
        if (auto* a = capAnimators[static_cast<std::size_t>(index)].get()) a->Play("upBank", 0, 0.0f);
    // With four lids the count goes 3, 2, 1 and stops here; the fourth brings it to 0 and goes on
    // to the phrases.
    if (_capsLeft > 0) return;
    // Plain waits: the fill phrase still pending on the speech delay must not cut the chain.
    SayThen(PName::JarsWithJamWillBeHidden, [this] {
        SayThen(PName::ButWeWillEatOneJarNow, [this] {
            SayThen(PName::ButItCouldBeYoucky, [this] {
                if (Replaying()) PrototypeHelpers::ChangeLevel(Scenes::RecipeSelection);
                else if (auto* p = Parent()) p->ActivateEndMenu();
            });
        });
    });
}

// FillBottle is silent in replay, so the script speaks these phrases as steps of their own.
void JamCloseBanks::SayFillOneMoreJar() { Say(PName::FillOneMoreJar); }
void JamCloseBanks::SayDoneWithJarsAlmoustReady() { Say(PName::DoneWithJarsAlmoustReady); }
void JamCloseBanks::SayWeNeedToCloseTheLids() { Say(PName::WeNeedToCloseTheLids); }

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::JamCloseBanks);
