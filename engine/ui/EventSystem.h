#pragma once
// EventSystem: turns the primary pointer into UI events. Each frame (Input
// phase, after the input state is updated) the current event system raycasts
// at the pointer: overlay canvases from the highest sorting order down (their
// GraphicRaycaster), then 2D colliders (a Physics2DRaycaster on a camera). It
// sends enter/exit along the hovered hierarchy, down/up/click to the pressed
// object, begin-drag/drag/end-drag once the pointer moved past the drag
// threshold, and update-selected to the selected object. A click needs the
// press and the release on the same click handler. The raw pointer state in
// Input is never consumed: gesture code reads it whether or not UI was hit.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class BaseRaycaster : public Behaviour {
  public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) = 0;
    // Higher first: canvases use their sorting order; 2D physics comes after all canvases.
    virtual int sortOrderPriority() const = 0;
    virtual bool isCanvasRaycaster() const { return true; }
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<BaseRaycaster*>& All();
};

class EventSystem : public Behaviour {
  public:
    static EventSystem* current();
    static void SetCurrent(EventSystem* es);

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Ref<GameObject> firstSelectedGameObject;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }
    // Whether the pointer is over a UI object (any raycast hit) this frame.
    bool IsPointerOverGameObject() const { return overUI_; }

    // All hits at a screen point, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void VisitFields(FieldVisitor& v) override;

    // One frame of pointer processing (called by the UI system).
    void Process();
    static void ProcessCurrent();
    const PointerEventData& pointerData() const { return pointer_; }

  private:
    void ProcessPress(bool pressed, bool released);
    void ProcessMove();
    void ProcessDrag();
    void HandleEnterExit(GameObject* newEnter);

    Ref<GameObject> selected_;
    bool selecting_ = false;
    bool overUI_ = false;
    bool hadPointer_ = false;
    PointerEventData pointer_;
    std::vector<RaycastResult> hits_;
};

// Standard pointer and keyboard input module: a marker kept for scene data;
// the EventSystem itself processes the pointer.
class StandaloneInputModule : public Behaviour {};

}  // namespace engine
