/*
 * Runs the sorting as a loop of three taps: bucket, fruit, bowl, each handler arming the next one.
 * DropItem files the new items by name into _fruitsInBowl and _trashInBowl; PickFruit empties the
 * first and DropTrash carries out the second. An empty fruit list ends the picking, and
 * _fruitsLeftToTake decides after the trash whether another batch follows or the parent switches
 * to the stove. The replay uses the same drop, pick and trash steps but brings its own timing and
 * order.
 */
#include "recipes/jam/JamController.h"

#include "engine/object/ComponentRegistry.h"
#include "audio/PName.h"
#include "engine/log/Log.h"
#include "engine/object/Object.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "gameplay/input/AInputMain.h"
#include "gameplay/input/BaseInfo.h"
#include "recipes/jam/JamParentController.h"
#include "recipes/jam/JamTweens.h"

namespace KIV::Recipes {

using engine::Vector3;
using namespace jam;

void JamController::VisitFields(engine::FieldVisitor& v) {
    RecipeSubScene::VisitFields(v);
    v.Field("cameraStatePositions", cameraStatePositions);
    v.Field("fruitBucketsCollider", fruitBucketsCollider);
    v.Field("bottleCollider", bottleCollider);
    v.Field("bowlCollider", bowlCollider);
    v.Field("fruitSpawnPos", fruitSpawnPos);
    v.Field("fruitBucketStartPos", fruitBucketStartPos);
    v.Field("fruitBucketEndPos", fruitBucketEndPos);
    v.Field("bowlStartPos", bowlStartPos);
    v.Field("bowlEndPos", bowlEndPos);
    v.Field("bottleDropPos", bottleDropPos);
    v.Field("fruitPrefabs", fruitPrefabs);
    v.Field("trashPrefabs", trashPrefabs);
}

void JamController::SAwake() {
    // Built here because the prefab lists are scene data, not yet filled when the object is
    // constructed.
    _fruitRandom = std::make_unique<Extensions::RandomList<std::shared_ptr<engine::Prefab>>>(fruitPrefabs);
    _trashRandom = std::make_unique<Extensions::RandomList<std::shared_ptr<engine::Prefab>>>(trashPrefabs);
    _tapBucketDropFruits = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(fruitBucketsCollider.get(), nullptr), nullptr,
        [this](engine::Collider2D*) { OnBucketTap(); });
    // Items are matched by full object name: "trash" gets the refusing phrase, "fruit" goes to the
    // pick. The rename in PickFruit takes a picked fruit out of this match.
    _tapFruitTakeToBottle = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::FullNamesInfo>(std::vector<std::string>{"fruit"}, std::vector<std::string>{"trash"}),
        [this](engine::Collider2D*) { Say(PName::WeDontNeedItJam); },
        [this](engine::Collider2D* c) { OnFruitTap(c); });
    _tapBowlDropTrash = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(bowlCollider.get(), nullptr), nullptr,
        [this](engine::Collider2D*) { OnBowlTap(); });
}

// The bucket is armed in the innermost step, so it cannot be tapped before the three phrases are
// through.
void JamController::SStart() {
    SayThen(PName::JiHasPluckedALotOfFruits, [this] {
        SayThen(PName::WeNeedToSortTheFruit,
                [this] { SayThen(PName::PourSomeFruitsIntoThePlate, [this] { Arm(_tapBucketDropFruits); }); });
    });
}

engine::Tween JamController::ChangeState(JamState state, float seconds) {
    State(state);
    // The old camera tweens are stopped before the marker is looked up, so two moves never pull at
    // the camera together, and a state without a marker also ends a move still running.
    _camOrthoTween.Kill(false);
    _camMoveTween.Kill(false);
    auto* cam = engine::Camera::main();
    const StatePositionCamera* marker = cameraStatePositions.GetByState(state);
    if (!marker || !marker->obj.get()) {
        // The state is kept; the camera stays where it is.
        engine::Log::Warning("JamController: no camera marker for the state " + std::to_string(static_cast<int>(state)));
        return {};
    }
    if (!cam) return {};
    // Zoom and move share one duration and end together; the move is returned to stand for both.
    _camOrthoTween = engine::tweens::OrthoSize(cam, marker->obj->orthographicSize(), seconds);
    _camMoveTween = engine::tweens::Move(cam->transform(), marker->obj->transform()->position(), seconds);
    return _camMoveTween;
}

// --- Live handlers

void JamController::OnBucketTap() {
    // Without this a second tap could start another batch while this one is still falling.
    AInput::AInputMain::ClearActions();
    DropRandomFruits();
    // The bucket needs 3.5 s in all (0.5 + 0.5 + 1.5 + 0.5 + 0.5) and the last live item leaves
    // before 2.5 s, so the rest is time to settle before picking.
    After(4.5f, [this] {
        ChangeState(JamState::PickFruits, 1.0f);
        Arm(_tapFruitTakeToBottle);
    });
}

void JamController::OnFruitTap(engine::Collider2D* fruit) {
    PickFruit(fruit ? fruit->gameObject() : nullptr);
    // PickFruit has already taken the fruit off the list, so an empty list means this was the last
    // one.
    if (_fruitsInBowl.empty()) {
        ChangeState(JamState::DropFruits, 1.0f);
        Arm(_tapBowlDropTrash);
    }
}

void JamController::OnBowlTap() {
    AInput::AInputMain::ClearActions();
    DropTrash();
    // 3.5 s is the bowl's way out (1.5), its tilt (0.5) and the wait while tilted (1.5); the bowl
    // is still to turn back and return.
    After(3.5f, [this] {
        // A live batch holds 2 to 4 fruits, so the count can pass zero: with 1 left, a batch of 4
        // ends at -3. Hence the test is not for exactly 0.
        if (_fruitsLeftToTake <= 0) {
            After(SayItsDone(), [] {
                if (auto* p = Parent()) p->SwitchScene2();
            });
        } else {
            ArmAfter(SayNotEnough(), _tapBucketDropFruits);
        }
    });
}

// --- Batch drop

void JamController::DropRandomFruits() { Drop(0); }

// Three fruits each time, plus the one or two pieces of trash that are still drawn at random.
void JamController::DropSetCountFruits() { Drop(3); }

// fruitsCount 0: the live batch (a − n fruits); otherwise that many fruits,
// still spaced by the drawn a.
void JamController::Drop(int fruitsCount) {
    auto* bucket = fruitBucketsCollider ? fruitBucketsCollider->transform() : nullptr;
    // A missing bucket or end position costs only the animation; the items still fall.
    if (bucket && fruitBucketEndPos && fruitBucketStartPos) {
        auto seq = NewSequence(bucket);
        seq.Append(engine::tweens::Move(bucket, fruitBucketEndPos->position(), 0.5f));
        seq.Append(TurnBy(bucket, 75.0f, 0.5f));
        seq.AppendInterval(1.5f);
        seq.Append(TurnBy(bucket, -75.0f, 0.5f));
        seq.AppendCallback([this] { ChangeState(JamState::PickFruits, 1.0f); });
        seq.Append(engine::tweens::Move(bucket, fruitBucketStartPos->position(), 0.5f));
    }
    // 1.0 s is the bucket's move plus its tilt, so the first item falls when the bucket is fully
    // tipped.
    After(1.0f, [this, fruitsCount] {
        int a = _randomItemsCount.Get();
        int n = _randomTrashCount.Get();
        // Live, a = 4 and n = 2 give 2 fruits and 2 trash; in replay the same draw gives 3 fruits
        // and 2 trash.
        int fruits = fruitsCount > 0 ? fruitsCount : a - n;
        std::vector<std::shared_ptr<engine::Prefab>> list;
        for (int i = 0; i < n; ++i) list.push_back(_trashRandom->Get());
        for (int i = 0; i < fruits; ++i) list.push_back(_fruitRandom->Get());
        // Both lists describe the current batch only; _dropped keeps the items of earlier ones.
        _fruitsInBowl.clear();
        _trashInBowl.clear();
        int count = static_cast<int>(list.size());
        if (count == 0) return;
        // A bag of one cannot be built; a single item needs no shuffling.
        std::shared_ptr<Extensions::RandomList<std::shared_ptr<engine::Prefab>>> bag;
        // The list is trash first, then fruit, so the bag is what mixes them. It is shared because
        // the timers below still draw from it after this callback has returned.
        if (count >= 2) bag = std::make_shared<Extensions::RandomList<std::shared_ptr<engine::Prefab>>>(list);
        for (int i = 0; i < count; ++i) {
            auto first = list.front();
            // The gap is 1.5 / a: for a = 4 the items leave at 0, 0.375, 0.75 and 1.125 s, and a
            // fifth one in replay at 1.5 s.
            After(static_cast<float>(i) * 1.5f / static_cast<float>(a), [this, bag, first] {
                DropItem(bag ? bag->Get() : first);
            });
        }
    });
}

void JamController::DropItem(const std::shared_ptr<engine::Prefab>& prefab) {
    if (!prefab) return;
    engine::GameObject* copy = engine::Instantiate(prefab.get(), transform(), false);
    if (!copy) return;
    // The copy must carry the prefab root's exact name, as the lists below and the tap filter both
    // go by it.
    copy->SetName(prefab->root() ? prefab->root()->name() : copy->name());
    if (fruitSpawnPos) copy->transform()->SetPosition(fruitSpawnPos->position());
    _dropped.emplace_back(copy);
    if (auto* rb = copy->GetComponent<engine::Rigidbody2D>()) rb->AddForce({-100.0f, -100.0f}, engine::ForceMode2D::Force);
    if (copy->name() == "fruit") _fruitsInBowl.emplace_back(copy);
    else if (copy->name() == "trash") _trashInBowl.emplace_back(copy);
    else engine::Log::Error("Dropped item isn't recognized.");
}

// --- Picking

void JamController::PickFruit(engine::GameObject* item) {
    auto it = std::find_if(_fruitsInBowl.begin(), _fruitsInBowl.end(),
                           [item](const engine::Ref<engine::GameObject>& r) { return item && r.get() == item; });
    // Null, or an item not in the current batch, changes nothing, so a fruit is counted once at
    // most.
    if (it == _fruitsInBowl.end()) return;
    _fruitsInBowl.erase(it);
    --_fruitsLeftToTake;
    if (!Replaying()) Say(_fruitsInBowl.empty() ? PName::WeHavePluckedAllFruitsAndBerries : PName::GreatJam);
    item->SetName(item->name() + "_picked");
    auto* collider = item->GetComponent<engine::Collider2D>();
    auto* rb = item->GetComponent<engine::Rigidbody2D>();
    // Without collider and gravity the fruit flies straight to the jar and bumps into nothing;
    // both come back on arrival.
    if (collider) collider->SetEnabled(false);
    if (rb) rb->SetGravityScale(0.0f);
    // As a child of the jar the fruit travels with it when the parent hands the jar to the stove.
    if (bottleCollider) item->transform()->SetParent(bottleCollider->transform(), true);
    if (!bottleDropPos) return;
    // Held as references, since the bodies may be destroyed during the two-second flight.
    engine::Ref<engine::Collider2D> c(collider);
    engine::Ref<engine::Rigidbody2D> body(rb);
    engine::tweens::Move(item->transform(), bottleDropPos->position(), 2.0f).OnComplete([c, body] {
        if (c) c->SetEnabled(true);
        if (body) body->SetGravityScale(1.0f);
    });
}

void JamController::PickAllFruits() {
    ChangeState(JamState::PickFruits, 1.0f);
    // The fruit as listed now: each pick shrinks the live list.
    auto fruits = _fruitsInBowl;
    float s = static_cast<float>(fruits.size());
    for (std::size_t i = 0; i < fruits.size(); ++i) {
        engine::Ref<engine::GameObject> fruit = fruits[i];
        // The picks are spread over 3 s: three fruits go at 0, 1 and 2 s. With no fruit the loop
        // does not run, so s = 0 is never a divisor.
        After(3.0f * static_cast<float>(i) / s, [this, fruit] { PickFruit(fruit.get()); });
    }
    After(3.0f, [this] {
        After(Say(PName::WeHavePluckedAllFruitsAndBerries), [this] { ChangeState(JamState::DropFruits, 1.0f); });
    });
}

// --- Tipping the trash out

void JamController::DropTrash() {
    // A copy, because the callback below runs later and must see this batch's trash whatever
    // happens to the member list.
    auto trash = _trashInBowl;
    auto* bowl = bowlCollider ? bowlCollider->transform() : nullptr;
    for (auto& item : trash) {
        if (!item) continue;
        // With collider and body gone the trash rides along as plain children of the bowl.
        if (auto* c = item->GetComponent<engine::Collider2D>()) c->SetEnabled(false);
        // Carried out at the end of this frame: no fixed step runs before it.
        if (auto* rb = item->GetComponent<engine::Rigidbody2D>()) engine::Destroy(rb);
        if (bowl) item->transform()->SetParent(bowl, true);
    }
    if (!bowl) return;
    auto seq = NewSequence(bowl);
    if (bowlEndPos) seq.Append(engine::tweens::Move(bowl, bowlEndPos->position(), 1.5f));
    // Runs between the move and the tilt: the trash gets its physics back and leaves the bowl's
    // hierarchy, so that it falls out instead of turning with the bowl.
    seq.AppendCallback([this, trash] {
        for (auto& item : trash) {
            if (!item) continue;
            if (auto* c = item->GetComponent<engine::Collider2D>()) c->SetEnabled(true);
            item->AddComponent<engine::Rigidbody2D>();
            item->transform()->SetParent(transform(), true);
        }
    });
    seq.Append(TurnBy(bowl, -85.0f, 0.5f));
    seq.AppendInterval(1.5f);
    seq.Append(TurnBy(bowl, 85.0f, 0.5f));
    if (bowlStartPos) seq.Append(engine::tweens::Move(bowl, bowlStartPos->position(), 0.5f));
}

// --- Phrase steps

void JamController::SayLetsDevideEatableAndUneatable() { Say(PName::LetsDevideEatableAndUneatable); }
void JamController::SayChooseAllTheEatable() { Say(PName::ChooseAllTheEatable); }
// The returned length is the delay OnBowlTap waits before the next step; the replay ignores it.
float JamController::SayNotEnough() { return Say(PName::GoodButTheJarIsStillNotFullWithFruits); }
float JamController::SayItsDone() { return Say(PName::DoneEnough); }

}  // namespace KIV::Recipes

ENGINE_REGISTER_COMPONENT(KIV::Recipes::JamController);
