#pragma once
// Pointer event data and the handler interfaces components implement to hear
// pointer events from the EventSystem. A handler is looked up from the object
// under the pointer up through its parents; the first active and enabled
// component implementing the interface receives the event.

#include "engine/object/GameObject.h"
#include "engine/object/Math.h"
#include "engine/object/Ref.h"

namespace engine {

class BaseRaycaster;

struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;  // valid for the frame of the raycast only
    float distance = 0;
    int sortingOrder = 0;
    int depth = 0;  // draw order inside a canvas; higher is drawn later (on top)
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
  public:
    virtual ~BaseEventData() = default;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    // The object selected when the event was made.
    Ref<GameObject> selectedObject;

  private:
    bool used_ = false;
};

enum class PointerButton : int { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
  public:
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;
    float clickTime = 0;  // unscaled time of the last click
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     // object under the pointer (bottom of the hover chain)
    Ref<GameObject> pointerPress;     // object that received the down (or will get the click)
    Ref<GameObject> rawPointerPress;  // object under the pointer at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;  // object receiving drag events
    Ref<GameObject> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // every object that got an enter and no exit yet

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

// --- Handler interfaces.
class IEventSystemHandler {
  public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnCancel(BaseEventData& eventData) = 0;
};

// Sending events (the engine's equivalent of "execute events").
namespace ExecuteEvents {

// Components of `go` that implement H and may receive events (active and enabled).
template <class H>
std::vector<H*> GetHandlers(GameObject* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (!c || c->destroyPending() || !c->enabledSelf()) continue;
        if (H* h = dynamic_cast<H*>(c)) out.push_back(h);
    }
    return out;
}

template <class H>
bool CanHandle(GameObject* go) {
    return !GetHandlers<H>(go).empty();
}

// The object itself or its nearest parent that can handle H; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* go);

// Calls fn on every handler of H on go; false when there was none. Exceptions
// from a handler are logged and swallowed.
template <class H, class Fn>
bool Execute(GameObject* go, Fn&& fn);

// Execute on the first object up the hierarchy that handles H; answers it.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine

#include "engine/ui/EventInterfaces.inl"
