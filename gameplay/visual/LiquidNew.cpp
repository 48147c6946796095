/*
 * Turns taps into spawned drops and keeps them in instances, whose size drives the finish rule.
 * Init or InitUnsafe must build touchAction before StartTouch arms it; a tap then goes to TryDrop
 * or DropWithDelay, which check the spacing and call UnsafeDrawAction. That method does no spacing
 * check itself, so DrawAll can use it at its own pace. The tap handler captures this, so the
 * object must stay at its address while the action can fire.
 */
#include "gameplay/visual/LiquidNew.h"

#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "gameplay/input/AInputMain.h"

namespace KIV {

void LiquidNew::BuildTap(bool withFinishRule) {
    nextDropTime = 0.0f;
    // Only forgets the earlier drops; their objects stay in the scene unless DestroyAll ran first.
    instances.clear();
    auto onTap = [this, withFinishRule](engine::Collider2D*) {
        AInput::BaseInputController* core = AInput::AInputMain::Controller();
        // Without a pointer position the tap leaves no drop.
        if (!core->currMouseWorldPos()) return;
        engine::Vector2 p = *core->currMouseWorldPos();
        withFinishRule ? TryDrop(p) : DropWithDelay(p);
    };
    touchAction = std::make_shared<AInput::TapAction>(
        std::make_shared<AInput::CollidersInfo>(touchCollider.get(), nullptr), nullptr, onTap);
}

void LiquidNew::Init(std::function<void()> done) {
    onDone = std::move(done);
    BuildTap(true);
}

void LiquidNew::InitUnsafe() { BuildTap(false); }

void LiquidNew::StartTouch() { AInput::AInputMain::SetAction(touchAction); }

bool LiquidNew::Spaced() const { return nextDropTime < engine::Time::time(); }

void LiquidNew::UnsafeDrawAction(engine::Vector2 p) {
    // The event and the new waiting time come before the spawn, so they take effect even if no
    // object is created.
    OnDrop.Invoke(p);
    nextDropTime = engine::Time::time() + 0.2f;
    engine::GameObject* drop = engine::Instantiate(dropPrefab, {p.x, p.y, 0.0f}, engine::Quaternion::identity());
    if (!drop) return;
    instances.emplace_back(drop);
    if (drop->transform()->childCount() == 0) return;
    if (auto* r = drop->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()) {
        r->SetColor(color);
        r->SetSortingOrder(order);
    }
}

void LiquidNew::DropWithDelay(engine::Vector2 p) {
    if (Spaced()) UnsafeDrawAction(p);
}

void LiquidNew::TryDrop(engine::Vector2 p) {
    if (!Spaced()) return;
    UnsafeDrawAction(p);
    if (onDone && instances.size() > 3) {
        // Cleared before onDone, so an action armed inside onDone survives.
        AInput::AInputMain::ClearActions();
        onDone();
    }
}

void LiquidNew::DropRandom() {
    engine::Collider2D* target = touchCollider.get();
    if (!target) return;
    engine::Vector3 at = target->transform()->position();
    float x = engine::Random::Range(-0.15f, 0.15f);
    float y = engine::Random::Range(-0.1f, 0.1f);
    // Goes through TryDrop, so a random drop obeys the spacing and counts towards the finish.
    TryDrop({at.x + x, at.y + y});
}

// The points are taken by value because the routine outlives the call that started it, and a
// reference could dangle at the first wait.
engine::Routine LiquidNew::DrawAll(std::vector<engine::Vector3> points) {
    for (const engine::Vector3& p : points) {
        UnsafeDrawAction({p.x, p.y});
        // The wait also follows the last drop, so onDone runs half a second after it.
        co_await engine::WaitSeconds(0.5f);
    }
    if (onDone) onDone();
}

void LiquidNew::DestroyAll() {
    for (const auto& drop : instances)
        if (engine::GameObject* go = drop.get()) engine::Destroy(go);
    instances.clear();
}

void LiquidNew::VisitFields(engine::FieldVisitor& v) {
    v.Field("dropPrefab", dropPrefab);
    v.Field("touchCollider", touchCollider);
}

}  // namespace KIV
