#pragma once
// A poured liquid as a trail of drop sprites: each tap on the target collider
// (at most one every 0.2 s of game time) leaves a tinted drop where it
// touched. A scene keeps one as a field, sets it up with scene data and arms
// its tap through the gesture core.

#include <functional>
#include <memory>
#include <vector>

#include "core/AEvent.h"
#include "engine/object/FieldVisitor.h"
#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Prefab.h"
#include "engine/tasks/Routine.h"
#include "gameplay/input/TapAction.h"

namespace KIV {

class LiquidNew {
  public:
    // Scene data: one drop (its first child carries the sprite) and the tap target.
    std::shared_ptr<engine::Prefab> dropPrefab;
    engine::Ref<engine::Collider2D> touchCollider;

    std::function<void()> onDone;
    float nextDropTime = 0.0f;  // game time
    std::vector<engine::Ref<engine::GameObject>> instances;
    engine::Color color{0, 0, 0, 0};
    int order = 0;
    Extensions::AEvent<engine::Vector2> OnDrop;
    std::shared_ptr<AInput::TapAction> touchAction;

    // A new series whose taps drop with the finish rule (the done action after every drop from the fourth on).
    void Init(std::function<void()> done = {});
    // A new series whose taps drop without the finish rule; the done action stays as it was.
    void InitUnsafe();
    void SetColor(engine::Color tint, int sortingOrder) { color = tint, order = sortingOrder; }
    // The tap becomes the only armed input action.
    void StartTouch();

    void TryDrop(engine::Vector2 point);
    void DropWithDelay(engine::Vector2 point);
    void UnsafeDrawAction(engine::Vector2 point);
    void DropRandom();
    // A drop at each point, 0.5 s of game time apart, then the done action; start it on a task host.
    engine::Routine DrawAll(std::vector<engine::Vector3> points);
    // Destroys every drop and forgets them, so a new count of drops starts.
    void DestroyAll();

    void VisitFields(engine::FieldVisitor& v);

  private:
    void BuildTap(bool withFinishRule);
    bool Spaced() const;
};

}  // namespace KIV
