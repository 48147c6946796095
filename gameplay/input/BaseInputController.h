#pragma once
// The pointer state of the gesture core and the armed actions. Every frame it
// reads the primary pointer once (through the main camera for world points)
// and then runs each armed action in list order.
//
// The armed list holds weak references: scene code owns its actions, so an
// action whose owner is gone (its scene unloaded) is skipped, never called.

#include <memory>
#include <optional>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Math.h"
#include "engine/physics2d/Collider2D.h"
#include "gameplay/input/BaseAction.h"

namespace engine {
class Camera;
}

namespace AInput {

class AInputMain;

class BaseInputController : public engine::Behaviour {
  public:
    const std::optional<engine::Vector2>& prevMouseScreenPos() const { return prevMouseScreenPos_; }
    const std::optional<engine::Vector2>& currMouseScreenPos() const { return currMouseScreenPos_; }
    const std::optional<engine::Vector2>& prevMouseWorldPos() const { return prevMouseWorldPos_; }
    const std::optional<engine::Vector2>& currMouseWorldPos() const { return currMouseWorldPos_; }
    engine::Vector2 currentDragDeltaVectorWorld() const { return currentDragDeltaVectorWorld_; }
    engine::Vector2 currentDragDeltaVectorScreen() const { return currentDragDeltaVectorScreen_; }
    engine::Vector2 dragDeltaVectorWorld() const { return dragDeltaVectorWorld_; }
    engine::Vector2 dragDeltaVectorScreen() const { return dragDeltaVectorScreen_; }
    float dragDeltaLengthWorld() const { return dragDeltaLengthWorld_; }
    float dragDeltaLengthScreen() const { return dragDeltaLengthScreen_; }
    bool mouseDown() const { return mouseDown_; }
    bool mouseDrag() const { return mouseDrag_; }
    bool mouseUp() const { return mouseUp_; }
    const std::vector<std::weak_ptr<BaseAction>>& currentActions() const { return currentActions_; }

    // Colliders under the current world point, in the engine's query order;
    // none without a point.
    std::vector<engine::Collider2D*> TouchedCollidersWorld() const;
    // The same without `skip` (a held object's own collider), so it never
    // counts as touched and need not be switched off for the query.
    std::vector<engine::Collider2D*> TouchedCollidersWorldExcept(const engine::Collider2D* skip) const;
    engine::Collider2D* TouchedColliderWorld() const;
    bool IsTouchingColliderWorld(const engine::Collider2D* collider) const;
    engine::Vector2 GetMouseDeltaWorld() const;
    engine::Vector2 GetMouseDeltaScreen() const;

    void Awake() override { IAwake(); }
    void Start() override { IStart(); }
    void Update() override;
    void OnDestroy() override { IOnDestroy(); }

  protected:
    virtual void IAwake() {}
    virtual void IStart() {}
    virtual void IUpdate() {}
    virtual void IOnDestroy() {}

  private:
    friend class AInputMain;
    void ReadPointer(const engine::Camera& camera);
    void RunActions();

    std::optional<engine::Vector2> prevMouseScreenPos_, currMouseScreenPos_;
    std::optional<engine::Vector2> prevMouseWorldPos_, currMouseWorldPos_;
    engine::Vector2 currentDragDeltaVectorWorld_{}, currentDragDeltaVectorScreen_{};
    engine::Vector2 dragDeltaVectorWorld_{}, dragDeltaVectorScreen_{};
    float dragDeltaLengthWorld_ = 0.0f, dragDeltaLengthScreen_ = 0.0f;
    bool mouseDown_ = false, mouseDrag_ = false, mouseUp_ = false;
    std::vector<std::weak_ptr<BaseAction>> currentActions_;
};

}  // namespace AInput
